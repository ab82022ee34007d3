#pragma once

#include "platform/Clock.h"
#include "platform/IdleSource.h"
#include "timing/RefreshCycle.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <functional>

// A clock the test steps by hand. Ticks, the latest input and the wall clock move only when
// the test moves them.
class FakeClock : public Clock {
public:
    FakeClock();
    ~FakeClock() override;

    quint32 tick = 0;
    quint32 lastInput = 0;
    bool lastInputQuery = true;
    bool lastInputFails = false;
    QDateTime now = QDateTime(QDate(2026, 12, 5), QTime(10, 0, 0));
    int idleTrackerInits = 0;
    int idleTrackerTerms = 0;
    QString idleSource = QStringLiteral("X11 screen saver extension");

    // Moves the tick and the wall clock on together.
    void advance(quint32 ms);
    // Records an input at the current tick.
    void input() { lastInput = tick; }

    quint32 GetTickCount() override { return tick; }
    QDateTime Now() override { return now; }
    bool HasLastInputQuery() override { return lastInputQuery; }
    bool GetLastInputInfo(quint32& t) override;
    void IdleTrackerInit() override { ++idleTrackerInits; }
    quint32 IdleTrackerGetLastTickCount() override { return lastInput; }
    void IdleTrackerTerm() override { ++idleTrackerTerms; }
    QString IdleSourceName() override { return idleSource; }
};

// An idle source that answers what the test's function says, at every reading.
class ScriptedIdleSource final : public IdleSource {
public:
    using Answer = std::function<std::optional<quint64>()>;
    ScriptedIdleSource(QString name, Answer answer)
        : m_name(std::move(name)), m_answer(std::move(answer)) {}
    QString name() const override { return m_name; }
    std::optional<quint64> idleMilliseconds() override { return m_answer(); }

private:
    QString m_name;
    Answer m_answer;
};

// Points the registry at a fresh temporary folder for the life of the object.
class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();
    QString dir() const { return m_dir.path(); }
    QString userHive() const;

private:
    QTemporaryDir m_dir;
};

// Counts the files renamed onto the user's hive while the object lives: each rename is one
// replacement of the whole file. The registry folder must exist when the object is made.
// Renames away from the folder's files are watched too: the system merges a rename onto the
// same name with the one before it unless another event lies between them.
class HiveReplacements {
public:
    HiveReplacements();
    ~HiveReplacements();
    HiveReplacements(const HiveReplacements&) = delete;
    HiveReplacements& operator=(const HiveReplacements&) = delete;

    // The replacements so far.
    int count();

private:
    int m_fd = -1;
    int m_count = 0;
    QByteArray m_name;
};

// Points the registry, for the life of the object, at a folder below a regular file: every
// write fails, the superuser's too, and reads find nothing. The registry in force before comes
// back afterwards.
class BlockedRegistry {
public:
    BlockedRegistry();
    ~BlockedRegistry();
    BlockedRegistry(const BlockedRegistry&) = delete;
    BlockedRegistry& operator=(const BlockedRegistry&) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};

// The registry folder as a user who may read it but not write it. Root writes anything, so
// root acts as an ordinary user meanwhile: files only root may read cannot be read either.
class UnwritableRegistry {
public:
    explicit UnwritableRegistry(const QString& dir);
    ~UnwritableRegistry();
    UnwritableRegistry(const UnwritableRegistry&) = delete;
    UnwritableRegistry& operator=(const UnwritableRegistry&) = delete;
    bool inForce() const;

private:
    QByteArray m_dir;
    bool m_dropped = false;
};

// A main window that shows nothing: for tests and benchmarks that need only the counting.
class SilentView : public RefreshView {
public:
    bool CustomTimerEnabled() override { return false; }
    bool CustomOnlyActive() override { return false; }
    bool CustomPaused() override { return true; }
    void StartActiveCounter() override {}
    void PauseActiveCounter() override {}
    void StartCustomCounter() override {}
    void PauseCustomCounter() override {}
    void ShowClockWarning() override {}
    void Beep() override {}
    void ProcessStopwatches(double, double) override {}
    void RefreshCounters() override {}
    void MakeTip() override {}
};
