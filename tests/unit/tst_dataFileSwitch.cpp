/*
 * Tests SwitchDataFile, which moves the counting of the current hour from one data file to
 * another. Seconds counted before the switch go to the old file, and those counted after it go to
 * the new one, added to any amount the new file already holds for that hour. A refused switch
 * keeps counting in the old file, and if the old file cannot take its part, the whole hour goes to
 * the new one. init gives each test a temporary registry, an old data file, a copy of the template
 * as the new file, and a fake clock at 10:20, and it clears the global hour state.
 */
#include "DataSupport.h"
#include "TestSupport.h"

#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "data/modDataPath.h"
#include "data/modTimeDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The seconds of 10:00 to 11:00 on the fake clock's day in the table, "" without a row.
QString hourTen(const QString& data, const QString& table) {
    // trimmed drops the newline the shell prints, so a missing row compares as an empty string.
    return sqliteShell(data, u"SELECT H10 FROM %1 WHERE ActiveDay = 9835"_s.arg(table)).trimmed();
}

// What a refresh adds to the hour.
void count(double activeMs, double totalMs) {
    // The counters are in milliseconds and the hour is written in seconds, so count(600000,
    // 900000) becomes 600 active and 900 total.
    HourActiveTicks += activeMs;
    HourTotalTicks += totalMs;
}

} // namespace

class tst_dataFileSwitch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondsSplitAtTheChange_data();
    void secondsSplitAtTheChange();
    void refusedChangeKeepsCounting();
    void hourTheOldFileCouldNotTakeGoesWhole();
    void beforeTheHourStartsNothingIsWritten();

private:
    bool switchTo(const QString& path);

    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<TempDataFile> m_old;
    std::unique_ptr<QTemporaryDir> m_newDir;
    QString m_new;
    std::unique_ptr<FakeClock> m_clock;
};

void tst_dataFileSwitch::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_old = std::make_unique<TempDataFile>();
    m_newDir = std::make_unique<QTemporaryDir>();
    m_new = m_newDir->filePath(u"new.twd"_s);
    QVERIFY(copyTemplate(m_new));
    m_clock = std::make_unique<FakeClock>();
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(10, 20));
    LastRefreshTime = m_clock->now;
    UserName = u"alice"_s;
    ComputerName = u"pc"_s;
    // The globals carry over between tests, so leftover surplus, unwritten hours or prepared rows
    // from an earlier test would change what this one writes.
    HourActiveSurplus = HourTotalSurplus = 0;
    UnwrittenHours.clear();
    HourRowsPrepared = false;
}

void tst_dataFileSwitch::cleanup() {
    // The objects are freed in reverse order of creation; m_newDir is kept until the next init
    // replaces it.
    m_clock.reset();
    m_old.reset();
    m_registry.reset();
}

bool tst_dataFileSwitch::switchTo(const QString& path) {
    // The lambda saves the path and resets the data, and it returns false when the path cannot be
    // saved, which refuses the switch.
    return SwitchDataFile([&] {
        if (!SaveDataPath(path))
            return false;
        ResetData();
        return true;
    });
}

void tst_dataFileSwitch::secondsSplitAtTheChange_data() {
    QTest::addColumn<QString>("storedInNew"); // the new file's hour before the change, "" none
    QTest::addColumn<QString>("newActive");
    QTest::addColumn<QString>("newTotal");
    // With nothing stored, the new file gets only the later 300 seconds active and 420 total.
    QTest::addRow("new file without the hour") << QString() << u"300"_s << u"420"_s;
    // With 100 already stored in both tables, the new file gets 100 + 300 = 400 active and 100 +
    // 420 = 520 total.
    QTest::addRow("new file already counted in the hour") << u"100"_s << u"400"_s << u"520"_s;
}

void tst_dataFileSwitch::secondsSplitAtTheChange() {
    QFETCH(QString, storedInNew);
    QFETCH(QString, newActive);
    QFETCH(QString, newTotal);
    if (!storedInNew.isEmpty()) {
        for (const QString& table : {u"Activity"_s, u"RunningTime"_s})
            sqliteShell(m_new, u"INSERT INTO %1 (ActiveDay, UserName, ComputerName, H10) "
                               u"VALUES (9835, 'alice', 'pc', %2)"_s.arg(table, storedInNew));
    }
    // This starts the hour on the fake clock, so the 600 and 900 seconds before the switch belong
    // to the old file.
    ResetHourTotals(m_clock->now);
    count(600000, 900000);
    QVERIFY(switchTo(m_new));
    QCOMPARE(GetDataPath(DataFileName), m_new);
    count(300000, 420000);
    // This writes the seconds counted after the switch, which now go to the new file.
    UpdateDatabaseCounters();
    QCOMPARE(hourTen(m_old->path(), u"Activity"_s), u"600"_s);
    QCOMPARE(hourTen(m_old->path(), u"RunningTime"_s), u"900"_s);
    QCOMPARE(hourTen(m_new, u"Activity"_s), newActive);
    QCOMPARE(hourTen(m_new, u"RunningTime"_s), newTotal);
}

void tst_dataFileSwitch::refusedChangeKeepsCounting() {
    ResetHourTotals(m_clock->now);
    count(600000, 600000);
    // A refused switch leaves both the path and the hour as they were, so the old file gets 600 +
    // 60 = 660 seconds and the new file no row.
    QVERIFY(!SwitchDataFile([] { return false; }));
    count(60000, 60000);
    UpdateDatabaseCounters();
    QCOMPARE(GetDataPath(DataFileName), m_old->path());
    QCOMPARE(hourTen(m_old->path(), u"Activity"_s), u"660"_s);
    QCOMPARE(hourTen(m_new, u"Activity"_s), QString());
}

// Never booked in the old file, the seconds before the change are not lost with it.
void tst_dataFileSwitch::hourTheOldFileCouldNotTakeGoesWhole() {
    ResetHourTotals(m_clock->now);
    count(600000, 600000);
    // With the old file removed, its part of the hour cannot be written at the switch.
    QVERIFY(QFile::remove(m_old->path()));
    {
        // The failed write to the old file reports an error, and QuietReports keeps that report
        // out of the test run.
        const QuietReports quiet;
        QVERIFY(switchTo(m_new));
    }
    count(60000, 60000);
    UpdateDatabaseCounters();
    // The 600 seconds from before and the 60 after both go to the new file: 660.
    QCOMPARE(hourTen(m_new, u"Activity"_s), u"660"_s);
}

void tst_dataFileSwitch::beforeTheHourStartsNothingIsWritten() {
    // No hour was started with ResetHourTotals, so the switch writes nothing to either file.
    QVERIFY(switchTo(m_new));
    QCOMPARE(hourTen(m_old->path(), u"Activity"_s), QString());
    QCOMPARE(hourTen(m_new, u"Activity"_s), QString());
}

QTEST_GUILESS_MAIN(tst_dataFileSwitch)
#include "tst_dataFileSwitch.moc"
