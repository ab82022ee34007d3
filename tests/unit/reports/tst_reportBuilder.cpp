/*
 * Tests the report layer against data files built from SQL fixtures: date range choices, grouped
 * reports, week, hour and heat-map breakdowns, stopwatch rows, events, name lists, out-of-range
 * hour values, empty ranges and duration text. `initTestCase` builds two data files in a temporary
 * folder, and every later slot reads them through `dataOf`, which opens a `ReportSource` and loads
 * one range under one filter. `reportOf` passes that data to `BuildReport` with a grouping and a
 * first day of the week. Most checks flatten a report with `linesOf`, so each expected list is
 * readable text, one line per row and a closing Total line.
 */
#include "DataSupport.h"

#include "app/Numbers.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportSource.h"
#include "reports/ReportText.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Folder of the SQL fixture scripts, fixed at build time by the `REPORT_FIXTURES` definition.
const QString Fixtures = QStringLiteral(REPORT_FIXTURES);

// "label active total" for each row, then the totals as "Total active total".
QStringList linesOf(const Report& report) {
    QStringList lines;
    // Appending the totals row after the rows makes every expected list end in a Total line, even
    // when the report has no rows at all ("Total 0 0").
    for (const ReportRow& row : report.rows + QList<ReportRow>{report.totals})
        lines << QStringLiteral("%1 %2 %3")
                     .arg(row.label, ShortestText(row.active), ShortestText(row.total));
    return lines;
}

// Both ends are inclusive ISO dates; a string that does not parse gives an invalid `QDate` here
// rather than failing the test at this point.
DateRange range(const QString& from, const QString& to) {
    return {QDate::fromString(from, Qt::ISODate), QDate::fromString(to, Qt::ISODate)};
}

} // namespace

// QTest runs each private slot as a test; each `xxx_data` slot fills the table of rows that its
// slot of the same name fetches with `QFETCH`.
class tst_reportBuilder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rangeChoices_data();
    void rangeChoices();
    void reports_data();
    void reports();
    void weekRowsCoverOnlyTheRange();
    void hourOfDay();
    void heatMapByWeekdayAndHour();
    void stopwatchesPerDay();
    void eventsInRangeAndFilter();
    void namesFilledFromTheData();
    void valuesOutOfRangeAreCountedAndFlagged();
    void emptyRangeSaysSo();
    void durations_data();
    void durations();

private:
    // The default `firstDay` of 2 starts weeks on Monday, as the range rows below show (1 is
    // Sunday, 7 is Saturday).
    Report reportOf(const QString& file, const DateRange& within, const ReportFilter& filter,
                    Grouping by, int firstDay = 2);
    // An empty filter matches every user and computer.
    ReportData dataOf(const QString& file, const DateRange& within,
                      const ReportFilter& filter = {});

    // Holds both generated data files and deletes them when the test object goes away.
    QTemporaryDir m_dir;
    QString m_yearChange;
    QString m_badValues;
};

void tst_reportBuilder::initTestCase() {
    // The space in the name checks that paths with spaces open.
    m_yearChange = m_dir.filePath(QStringLiteral("year change.twd"));
    m_badValues = m_dir.filePath(QStringLiteral("bad.twd"));
    // `dataFileFromSql` returns an empty string on success and the error text otherwise, so a
    // failure shows its message in the comparison.
    QCOMPARE(dataFileFromSql(m_yearChange, Fixtures + QStringLiteral("/year_change.sql")),
             QString());
    QCOMPARE(dataFileFromSql(m_badValues, Fixtures + QStringLiteral("/bad_values.sql")), QString());
}

ReportData tst_reportBuilder::dataOf(const QString& file, const DateRange& within,
                                     const ReportFilter& filter) {
    ReportSource source;
    ReportData data;
    // A failure is only warned about; whatever `data` holds is returned, so the test goes on and
    // fails on its comparisons with the warning printed above them.
    if (!source.open(file) || !source.load(within, filter, data))
        qWarning("%s", qPrintable(source.error()));
    return data;
}

Report tst_reportBuilder::reportOf(const QString& file, const DateRange& within,
                                   const ReportFilter& filter, Grouping by, int firstDay) {
    return BuildReport(dataOf(file, within, filter), by, firstDay);
}

// The reference day is a Saturday, so `firstDay` values 1 to 7 (Sunday to Saturday) each start the
// current week on a different day.
void tst_reportBuilder::rangeChoices_data() {
    QTest::addColumn<RangeChoice>("choice");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Today is Saturday 2 January 2027: weeks, months and the year all begin across the change.
    QTest::addRow("today") << RangeChoice::Today << 2 << "2027-01-02"
                           << "2027-01-02";
    QTest::addRow("yesterday, last year") << RangeChoice::Yesterday << 2 << "2027-01-01"
                                          << "2027-01-01";
    QTest::addRow("this week from Monday") << RangeChoice::ThisWeek << 2 << "2026-12-28"
                                           << "2027-01-02";
    QTest::addRow("this week from Sunday") << RangeChoice::ThisWeek << 1 << "2026-12-27"
                                           << "2027-01-02";
    // With weeks starting on Saturday, this week begins today, so the range is one day long.
    QTest::addRow("this week from Saturday, today") << RangeChoice::ThisWeek << 7 << "2027-01-02"
                                                    << "2027-01-02";
    QTest::addRow("last week from Monday") << RangeChoice::LastWeek << 2 << "2026-12-21"
                                           << "2026-12-27";
    // With weeks starting on Friday, this week began on Friday 1 January, so last week runs from
    // Friday 25 to Thursday 31 December.
    QTest::addRow("last week from Friday") << RangeChoice::LastWeek << 6 << "2026-12-25"
                                           << "2026-12-31";
    // Ranges for this month and this year end today, not at the end of the period.
    QTest::addRow("this month") << RangeChoice::ThisMonth << 2 << "2027-01-01"
                                << "2027-01-02";
    QTest::addRow("last month") << RangeChoice::LastMonth << 2 << "2026-12-01"
                                << "2026-12-31";
    QTest::addRow("this year") << RangeChoice::ThisYear << 2 << "2027-01-01"
                               << "2027-01-02";
}

void tst_reportBuilder::rangeChoices() {
    QFETCH(RangeChoice, choice);
    QFETCH(int, firstDay);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // `range` builds the expected `DateRange` from the ISO strings, so the comparison covers both
    // ends at once.
    QCOMPARE(RangeFor(choice, QDate(2027, 1, 2), firstDay), range(from, to));
}

void tst_reportBuilder::reports_data() {
    QTest::addColumn<DateRange>("within");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<Grouping>("by");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QStringList>("lines");
    // The range runs from Monday 28 December to Monday 4 January inclusive; the data on 25
    // December falls outside it, which is why only the month and single-day rows include it.
    const DateRange change = range(QStringLiteral("2026-12-28"), QStringLiteral("2027-01-04"));
    // Only days that hold data get a row: 29 and 30 December and 2 and 3 January have none, so
    // four rows appear.
    QTest::addRow("days across the year change")
        << change << ""
        << "" << Grouping::Day << 2
        << QStringList{"2026-12-28 4500 5200", "2026-12-31 3000 3600", "2027-01-01 150 260",
                       "2027-01-04 1000 2000", "Total 8650 11060"};
    // Each first day of the week cuts the same days differently.
    const QList<QStringList> weeks{
        {"2026-12-27 7650 9060", "2027-01-03 1000 2000"}, // Sunday
        {"2026-12-28 7650 9060", "2027-01-04 1000 2000"}, // Monday
        {"2026-12-22 4500 5200", "2026-12-29 4150 5860"}, // Tuesday
        {"2026-12-23 4500 5200", "2026-12-30 4150 5860"}, // Wednesday
        {"2026-12-24 4500 5200", "2026-12-31 4150 5860"}, // Thursday
        {"2026-12-25 7500 8800", "2027-01-01 1150 2260"}, // Friday
        {"2026-12-26 7650 9060", "2027-01-02 1000 2000"}, // Saturday
    };
    // Each week row sums the days above that fall in it and is labelled with the week's first day,
    // even when that day is before the range. For Tuesday: 22 December takes 28 December
    // (4500/5200), and 29 December takes 31 December, 1 January and 4 January (3000+150+1000=4150,
    // 3600+260+2000=5860).
    for (int firstDay = 1; firstDay <= 7; ++firstDay)
        QTest::addRow("weeks beginning on day %d", firstDay)
            << change << ""
            << "" << Grouping::Week << firstDay
            << weeks[firstDay - 1] + QStringList{"Total 8650 11060"};
    // December adds 25 December (5400/7200) to 28 and 31 December: 4500+3000+5400=12900 and
    // 5200+3600+7200=16000.
    QTest::addRow("months") << range(QStringLiteral("2026-12-01"), QStringLiteral("2027-01-31"))
                            << ""
                            << "" << Grouping::Month << 2
                            << QStringList{"2026-12 12900 16000", "2027-01 1150 2260",
                                           "Total 14050 18260"};
    // The two numbers on each line are the active and total seconds; 28 December drops from
    // 4500/5200 to ann's 900/1600.
    QTest::addRow("one user, other users' rows left out")
        << change << "ann"
        << "" << Grouping::Day << 2
        << QStringList{"2026-12-28 900 1600", "2026-12-31 3000 3600", "2027-01-01 100 200",
                       "2027-01-04 1000 2000", "Total 5000 7400"};
    QTest::addRow("one computer") << change << ""
                                  << "pc2" << Grouping::Day << 2
                                  << QStringList{"2026-12-28 300 400", "Total 300 400"};
    // "BOB" and "PC1" match rows stored in lower case, so the filter ignores case.
    QTest::addRow("user and computer, named in another case")
        << change << "BOB"
        << "PC1" << Grouping::Day << 2
        << QStringList{"2026-12-28 3600 3600", "2027-01-01 50 60", "Total 3650 3660"};
    // A filter that matches nothing still gives a Total line of zeros.
    QTest::addRow("a user with no rows") << change << "nobody"
                                         << "" << Grouping::Day << 2 << QStringList{"Total 0 0"};
    // Names differing only in case merge into one row: "Project X" 507/1009 on 28 December plus
    // "project x" 100/200 on 31 December give 607/1209, as `stopwatchesPerDay` shows day by day.
    QTest::addRow("stopwatches, names in any case as one")
        << change << ""
        << "" << Grouping::Stopwatch << 2
        << QStringList{"Project X 607 1209", "Say \"hi\", then 10 20", "Total 617 1229"};
    QTest::addRow("one user's stopwatches")
        << change << "bob"
        << "" << Grouping::Stopwatch << 2 << QStringList{"Project X 7 9", "Total 7 9"};
    // A range before every other day in the data gives just that day's row.
    QTest::addRow("a range of one day before the others")
        << range(QStringLiteral("2026-12-25"), QStringLiteral("2026-12-25")) << ""
        << "" << Grouping::Day << 2 << QStringList{"2026-12-25 5400 7200", "Total 5400 7200"};
}

void tst_reportBuilder::reports() {
    QFETCH(DateRange, within);
    QFETCH(QString, user);
    QFETCH(QString, computer);
    QFETCH(Grouping, by);
    QFETCH(int, firstDay);
    QFETCH(QStringList, lines);
    // The `{user, computer}` pair is the `ReportFilter`; an empty string in either place matches
    // all.
    QCOMPARE(linesOf(reportOf(m_yearChange, within, {user, computer}, by, firstDay)), lines);
}

// A week row's `from` and `to` are cut to the range: with Monday weeks and a range from Tuesday 29
// December, the first row covers 29 December to Sunday 3 January and the last ends on Tuesday 5
// January, not on Sunday.
void tst_reportBuilder::weekRowsCoverOnlyTheRange() {
    const Report report =
        reportOf(m_yearChange, range(QStringLiteral("2026-12-29"), QStringLiteral("2027-01-05")),
                 {}, Grouping::Week, 2);
    QCOMPARE(report.rows.size(), 2);
    QCOMPARE(report.rows[0].from, QDate(2026, 12, 29));
    QCOMPARE(report.rows[0].to, QDate(2027, 1, 3));
    QCOMPARE(report.rows[1].from, QDate(2027, 1, 4));
    QCOMPARE(report.rows[1].to, QDate(2027, 1, 5));
}

// Hour grouping always gives 24 rows, one per hour of the day, over all days of the range, with
// zeros in the hours that hold no data.
void tst_reportBuilder::hourOfDay() {
    const Report report =
        reportOf(m_yearChange, range(QStringLiteral("2026-12-28"), QStringLiteral("2027-01-04")),
                 {QStringLiteral("ann"), {}}, Grouping::Hour);
    QCOMPARE(report.rows.size(), 24);
    // Hours missing from this map return the default pair {0, 0} from `value`, which is what the
    // empty hours must hold.
    const QMap<int, QPair<double, double>> expected{{0, {100, 200}},
                                                    {8, {1000, 2000}},
                                                    {14, {600, 1200}},
                                                    {15, {300, 400}},
                                                    {23, {3000, 3600}}};
    for (int hour = 0; hour < 24; ++hour) {
        const ReportRow& row = report.rows[hour];
        QCOMPARE(row.label, QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
        QCOMPARE(row.active, expected.value(hour).first);
        QCOMPARE(row.total, expected.value(hour).second);
    }
    // 100+1000+600+300+3000 = 5000, ann's day total from the "one user" row.
    QCOMPARE(report.totals.active, 5000.0);
}

// The heat map's weekday index starts at 0 for Monday and takes no first day, so index 4 is Friday
// and index 3 is Thursday.
void tst_reportBuilder::heatMapByWeekdayAndHour() {
    const HeatMap map = ActiveHeatMap(
        dataOf(m_yearChange, range(QStringLiteral("2026-12-25"), QStringLiteral("2027-01-04"))));
    // Fridays (index 4): 25 December at 9 and 10, 1 January at 0 and 10.
    QCOMPARE(map[4][9], 1800.0);
    QCOMPARE(map[4][10], 3600.0 + 50);
    QCOMPARE(map[4][0], 100.0);
    // Mondays: 28 December at 9, 14 and 15; 4 January at 8.
    QCOMPARE(map[0][9], 3600.0);
    QCOMPARE(map[0][14], 600.0);
    QCOMPARE(map[0][15], 300.0);
    QCOMPARE(map[0][8], 1000.0);
    QCOMPARE(map[3][23], 3000.0); // Thursday 31 December
    double all = 0;
    for (const auto& weekday : map)
        for (const double seconds : weekday)
            all += seconds;
    // The map holds every active second of the range: 5400 on 25 December plus the 8650 of 28
    // December to 4 January.
    QCOMPARE(all, 5400.0 + 8650);
}

// Unlike stopwatch grouping, per-day rows keep each spelling apart ("Project X" and "project x")
// and carry their day in `from`.
void tst_reportBuilder::stopwatchesPerDay() {
    const QList<ReportRow> rows = StopwatchDayRows(
        dataOf(m_yearChange, range(QStringLiteral("2026-12-28"), QStringLiteral("2027-01-04"))));
    QStringList lines;
    for (const ReportRow& row : rows)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(row.from.toString(Qt::ISODate), row.label, ShortestText(row.active),
                          ShortestText(row.total));
    QCOMPARE(lines,
             (QStringList{"2026-12-28 Project X 507 1009", "2026-12-28 Say \"hi\", then 10 20",
                          "2026-12-31 project x 100 200"}));
}

void tst_reportBuilder::eventsInRangeAndFilter() {
    const DateRange within = range(QStringLiteral("2026-12-28"), QStringLiteral("2027-01-01"));
    // Without a filter both events in the range are returned, in order.
    const ReportData all = dataOf(m_yearChange, within);
    QCOMPARE(all.events.size(), 2);
    QCOMPARE(all.events[0].description, QStringLiteral("Data file opened"));
    QCOMPARE(all.events[1].time, QStringLiteral("2027-01-01 00:00:01"));
    // "Bob" matches events recorded for "bob", so the event filter also ignores case; only event 2
    // belongs to that user.
    const ReportData bob = dataOf(m_yearChange, within, {QStringLiteral("Bob"), {}});
    QCOMPARE(bob.events.size(), 1);
    QCOMPARE(bob.events[0].id, 2);
}

void tst_reportBuilder::namesFilledFromTheData() {
    ReportSource source;
    // `users` and `computers` fill the lists and return false on failure, so each call is verified
    // before its list is compared.
    QVERIFY(source.open(m_yearChange));
    QStringList users;
    QStringList computers;
    QVERIFY(source.users(users));
    QVERIFY(source.computers(computers));
    QCOMPARE(users, (QStringList{"ann", "bob"}));
    QCOMPARE(computers, (QStringList{"pc1", "pc2"}));
}

// The bad-values file holds hour values below 0 or above 3600 seconds; each is counted in
// `outOfRange` and still added to the sums as stored.
void tst_reportBuilder::valuesOutOfRangeAreCountedAndFlagged() {
    const DateRange within = range(QStringLiteral("2026-12-28"), QStringLiteral("2026-12-29"));
    const Report days = reportOf(m_badValues, within, {}, Grouping::Day);
    QCOMPARE(days.rows.size(), 2);
    // Negative, beyond an hour, the largest integer and text in the first day's active row,
    // two of the largest in its running row; each is shown as the file holds it.
    QCOMPARE(days.rows[0].outOfRange, 6);
    // The largest 64-bit integer is compared as a double; `QCOMPARE` on doubles is a fuzzy
    // comparison, so rounding at that size does not fail it.
    QCOMPARE(days.rows[0].active, -500.0 + 7200 + 9223372036854775807.0);
    QCOMPARE(days.rows[0].total, 3600.0 + 2 * 9223372036854775807.0);
    QCOMPARE(days.rows[1].outOfRange, 0);
    QCOMPARE(days.rows[1].active, 1200.0);
    // The totals row carries the sum of the rows' counts, 6 + 0.
    QCOMPARE(days.totals.outOfRange, 6);
    // `ReportNotice` opens with the count, in plural for 6 and singular for 1 below.
    QVERIFY(ReportNotice(days).startsWith(QStringLiteral("6 hour values lie below 0")));
    // Stopwatch grouping counts only the stopwatch value out of range (-60), not the six hour
    // values.
    const Report stopwatches = reportOf(m_badValues, within, {}, Grouping::Stopwatch);
    QCOMPARE(stopwatches.rows.size(), 1);
    QCOMPARE(stopwatches.rows[0].active, -60.0);
    QCOMPARE(stopwatches.totals.outOfRange, 1);
    QVERIFY(ReportNotice(stopwatches).startsWith(QStringLiteral("1 hour value lies")));
}

void tst_reportBuilder::emptyRangeSaysSo() {
    const DateRange within = range(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"));
    // Every grouping must report an empty range the same way: no rows, zero totals and a notice
    // naming both ends of the range.
    for (const Grouping by : Groupings()) {
        const Report report = reportOf(m_yearChange, within, {}, by);
        QVERIFY(report.isEmpty());
        QCOMPARE(report.totals.total, 0.0);
        QVERIFY2(ReportNotice(report).contains(QStringLiteral("was recorded from 2025-03-01 to "
                                                              "2025-03-31")),
                 qPrintable(ReportNotice(report)));
    }
}

void tst_reportBuilder::durations_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<QString>("text");
    // 11520 seconds is 3×3600 + 12×60, so it reads as 3 hours 12 minutes; zero units are left out,
    // and a count of 1 takes the singular.
    QTest::addRow("hours and minutes") << 11520.0 << false << "3 hours 12 minutes";
    QTest::addRow("nothing") << 0.0 << false << "0 seconds";
    QTest::addRow("one of each") << 3661.0 << false << "1 hour 1 minute 1 second";
    // In decimal form 11520 / 3600 = 3.2 hours, always shown with two decimals; -1800 gives -0.50.
    QTest::addRow("decimal") << 11520.0 << true << "3.20 h";
    QTest::addRow("negative decimal") << -1800.0 << true << "-0.50 h";
}

void tst_reportBuilder::durations() {
    QFETCH(double, seconds);
    QFETCH(bool, decimal);
    QFETCH(QString, text);
    QCOMPARE(DurationText(seconds, decimal), text);
}

QTEST_GUILESS_MAIN(tst_reportBuilder)
#include "tst_reportBuilder.moc"
