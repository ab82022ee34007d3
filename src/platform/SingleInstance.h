#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QSocketNotifier;

// One running instance per user: a lock file in the user's runtime folder. The lock of a live
// instance never goes stale; that of a crashed one is taken over. The instance that holds the
// lock listens on a local socket beside it, so that a later start can ask it to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    SingleInstance();
    ~SingleInstance() override;

    // True when this process now holds the lock; false when another instance holds it.
    bool tryLock();
    static QString lockFilePath();
    static QString socketPath();
    // From a start that found another instance running: asks that one to come forward. False
    // when it could not be reached. Touches nothing but the socket.
    static bool CallRunningInstance();

signals:
    // A later start of the program asked this instance to come forward.
    void calledByAnotherStart();

private:
    void listen();
    void acceptCalls();

    std::unique_ptr<QLockFile> m_lock;
    int m_listener = -1;
    QSocketNotifier* m_calls = nullptr;
};
