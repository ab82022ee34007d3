#include "platform/Clock.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

// The wall clock carries its offset from UTC, worked out once for each second: its fields must
// read as the local time does at every moment, across the changes of daylight saving, and a
// zone the user chooses counts from the next minute.
class tst_wallClock : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void readsAsLocalTime_data();
    void readsAsLocalTime();
    void newZoneFromTheNextMinute();
    void differencesNeedNoConversion();

private:
    // Only the variable: the clock must look for a changed zone itself.
    static void useZone(const char* zone) { qputenv("TZ", zone); }
};

void tst_wallClock::cleanup() {
    qunsetenv("TZ");
    tzset();
}

void tst_wallClock::readsAsLocalTime_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("utc");
    const auto utc = [](int year, int month, int day, int hour, int minute, int second, int ms) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
    };
    // Summer time in central Europe starts at 01:00 UTC on 29 March 2026 and ends at 01:00 UTC
    // on 25 October 2026; one millisecond apart, the two readings fall in two seconds.
    QTest::addRow("last moment of winter time")
        << QByteArray("Europe/Berlin") << utc(2026, 3, 29, 0, 59, 59, 999);
    QTest::addRow("first moment of summer time")
        << QByteArray("Europe/Berlin") << utc(2026, 3, 29, 1, 0, 0, 0);
    QTest::addRow("last moment of summer time")
        << QByteArray("Europe/Berlin") << utc(2026, 10, 25, 0, 59, 59, 999);
    QTest::addRow("the repeated hour")
        << QByteArray("Europe/Berlin") << utc(2026, 10, 25, 1, 0, 0, 0);
    QTest::addRow("west of UTC") << QByteArray("America/New_York")
                                 << utc(2026, 12, 12, 3, 30, 0, 500);
    QTest::addRow("a half-hour zone")
        << QByteArray("Asia/Kolkata") << utc(2026, 6, 1, 18, 29, 59, 1);
    QTest::addRow("before 1970") << QByteArray("Europe/Berlin")
                                 << utc(1969, 7, 20, 20, 17, 40, 250);
}

void tst_wallClock::readsAsLocalTime() {
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, utc);
    useZone(zone.constData());
    const qint64 ms = utc.toMSecsSinceEpoch();
    // Read the second before first, so that a cached offset would be the earlier one.
    LocalWallTime(ms - 1000);
    const QDateTime wall = LocalWallTime(ms);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    QCOMPARE(wall.date(), local.date());
    QCOMPARE(wall.time(), local.time());
    QCOMPARE(wall.offsetFromUtc(), local.offsetFromUtc());
    QCOMPARE(wall.toMSecsSinceEpoch(), ms);
}

void tst_wallClock::newZoneFromTheNextMinute() {
    const qint64 ms = QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    useZone("Europe/Berlin");
    QCOMPARE(LocalWallTime(ms).time(), QTime(13, 0));
    useZone("Asia/Tokyo");
    // Within the minute the zone read at its start holds; from the next, the new one.
    QCOMPARE(LocalWallTime(ms + 59000).time(), QTime(13, 0, 59));
    QCOMPARE(LocalWallTime(ms + 60000).time(), QTime(21, 1));
    useZone("UTC");
    QCOMPARE(LocalWallTime(ms + 120500).time(), QTime(12, 2, 0, 500));
}

void tst_wallClock::differencesNeedNoConversion() {
    useZone("Europe/Berlin");
    const qint64 ms = QDateTime(QDate(2026, 3, 29), QTime(0, 59, 30), Qt::UTC).toMSecsSinceEpoch();
    const QDateTime winter = LocalWallTime(ms);
    const QDateTime summer = LocalWallTime(ms + 60000);
    // An hour apart on the wall, a minute apart in time.
    QCOMPARE(winter.time(), QTime(1, 59, 30));
    QCOMPARE(summer.time(), QTime(3, 0, 30));
    QCOMPARE(winter.msecsTo(summer), 60000);
    QCOMPARE(winter.secsTo(summer), 60);
}

QTEST_GUILESS_MAIN(tst_wallClock)
#include "tst_wallClock.moc"
