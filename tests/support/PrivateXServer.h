#pragma once

#include <QByteArray>

#include <sys/types.h>

// An X server of the test's own (Xvfb on a free display), for a test that changes what other
// programs on the test run's display rely on, such as the owner of the tray. Started and
// stopped by its process id without any of the toolkit, so that it can be made before the
// application object that is to connect to it.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N" once the server accepts connections; empty when it did not start.
    QByteArray display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
};
