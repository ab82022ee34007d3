#pragma once

#include <QProcessEnvironment>
#include <QSaveFile>
#include <QString>

// The program's wall clock under libfaketime, while its tick (CLOCK_BOOTTIME) and its timers
// stay real. Local time is UTC, so that the dates a test picks are the program's dates.

inline const QString FakeTimeLibrary =
    QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");

inline void fakeWallClock(QProcessEnvironment& env) {
    env.insert(QStringLiteral("LD_PRELOAD"), FakeTimeLibrary);
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
}

// The wall clock starts at start ("2026-12-03 09:00:00") and runs on from there.
inline QProcessEnvironment startingAt(QProcessEnvironment env, const QString& start) {
    fakeWallClock(env);
    env.insert(QStringLiteral("FAKETIME"), QLatin1Char('@') + start);
    return env;
}

// The wall clock runs offset by what the file says ("+900"), read afresh at every reading, so
// that rewriting the file moves the clock of the running program.
inline QProcessEnvironment offsetBy(QProcessEnvironment env, const QString& timestampFile) {
    fakeWallClock(env);
    env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), timestampFile);
    env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
    return env;
}

// Replaced whole, so that the program never reads a half-written offset.
inline bool writeOffset(const QString& timestampFile, const QString& offset) {
    QSaveFile file(timestampFile);
    return file.open(QIODevice::WriteOnly) && file.write(offset.toUtf8() + '\n') > 0 &&
           file.commit();
}
