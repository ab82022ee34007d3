#include "PrivateXServer.h"

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

PrivateXServer::PrivateXServer() {
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    // The server writes the display's number there once it accepts connections. Made before
    // the fork: a child of a process with threads may only call what signal handlers may.
    const std::string fd = std::to_string(ready[1]);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                 "640x480x24", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char buffer[32];
    ssize_t got = 0;
    QByteArray number;
    // Read until the line ends, or the server ends without one.
    while (m_pid > 0 && !number.contains('\n') &&
           (got = ::read(ready[0], buffer, sizeof buffer)) > 0)
        number.append(buffer, got);
    ::close(ready[0]);
    if (number.trimmed().isEmpty())
        return;
    m_display = ':' + number.trimmed();
}

PrivateXServer::~PrivateXServer() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}
