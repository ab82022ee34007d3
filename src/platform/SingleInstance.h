#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One running instance per user: a lock file in the user's runtime folder. The lock of a live
// instance never goes stale; that of a crashed one is taken over.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // True when this process now holds the lock; false when another instance holds it.
    bool tryLock();
    static QString lockFilePath();

private:
    std::unique_ptr<QLockFile> m_lock;
};
