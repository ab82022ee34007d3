/*
 * Drives the reports window through its choosers (preset range, custom range, user, computer,
 * grouping, decimal hours) and checks the tables, notices, tabs and export files that result.
 * initTestCase builds two data files once in a temporary folder: one from year_change.sql, which
 * every test opens, and one from bad_values.sql, which only the out-of-range test opens. init
 * makes a fresh window for each test and row, fixes today at 2 January 2027 and the week start
 * before opening the good file, and cleanup destroys it, so no choice carries over from one row to
 * the next.
 */
#include "DataSupport.h"

#include "reports/frmReports.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both folders come from build-time macros: the SQL fixtures are read from the first, and the
// reference export files that exports are compared against from the second.
const QString Fixtures = QStringLiteral(REPORT_FIXTURES);
const QString Expected = QStringLiteral(REPORT_EXPECTED);

// The first column of the table, the totals line included.
QStringList firstColumn(const QTableWidget* table) {
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << table->item(row, 0)->text();
    return cells;
}

// Mnemonic markers are stripped so comparisons use the visible name, e.g. "&Event log" is compared
// as "Event log".
QStringList tabNames(const QTabWidget* tabs) {
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i).remove(u'&');
    return names;
}

} // namespace

// QtTest runs each private slot as a test, calling init before and cleanup after each one, and
// runs a test once for every row its _data slot adds.
class tst_frmReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowTitleAndSize();
    void rangeChoices_data();
    void rangeChoices();
    void filtersFilledFromTheData();
    void filters_data();
    void filters();
    void groupings_data();
    void groupings();
    void decimalHours();
    void stopwatchesView();
    void eventLogOnlyWhenItHoldsSomething();
    void emptyRangeSaysSo();
    void outOfRangeValuesAreFlagged();
    void exportsMatchTheCommandLine_data();
    void exportsMatchTheCommandLine();
    void pdfExport();
    void unreadableFilesGiveAMessage_data();
    void unreadableFilesGiveAMessage();

private:
    // Looked up by object name on every call, so it always returns the table of the current
    // window; it is null if no child has that name.
    QTableWidget* table() const {
        return m_window->findChild<QTableWidget*>(QStringLiteral("table"));
    }

    // Holds both data files and every export written by the tests; it lasts for the whole run and
    // is removed with the test object.
    QTemporaryDir m_dir;
    QString m_data;
    QString m_bad;
    // Owned through a pointer so cleanup can destroy the window and init can build a new one for
    // every test.
    std::unique_ptr<frmReports> m_window;
};

// An empty string from dataFileFromSql means the file was built; any other text fails the whole
// run before the first test.
void tst_frmReports::initTestCase() {
    m_data = m_dir.filePath(QStringLiteral("data.twd"));
    m_bad = m_dir.filePath(QStringLiteral("bad.twd"));
    QCOMPARE(dataFileFromSql(m_data, Fixtures + QStringLiteral("/year_change.sql")), QString());
    QCOMPARE(dataFileFromSql(m_bad, Fixtures + QStringLiteral("/bad_values.sql")), QString());
}

// Today and the week start are set before the data file opens, so every range choice in every test
// resolves against 2 January 2027 and not the real date.
void tst_frmReports::init() {
    m_window = std::make_unique<frmReports>();
    m_window->setToday(QDate(2027, 1, 2));
    m_window->setFirstDayOfWeek(2);
    m_window->show();
    // A file that does not open fails the test here, in init, before the test body runs.
    QVERIFY(m_window->openDataFile(m_data));
}

void tst_frmReports::cleanup() {
    m_window.reset();
}

void tst_frmReports::windowTitleAndSize() {
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Tickwell Reports")));
    QVERIFY(m_window->windowTitle().contains(QStringLiteral("data.twd")));
    QVERIFY(m_window->width() >= 800 && m_window->height() >= 500);
    // Every control of the top row is reached by a mnemonic on its label.
    for (QLabel* label : m_window->findChildren<QLabel*>()) {
        // Only labels tied to a control through a buddy are checked; a label without '&' names
        // itself in the failure message.
        if (label->buddy())
            QVERIFY2(label->text().contains(u'&'), qPrintable(label->text()));
    }
}

// The rows column is the first column expected after the choice, with Total last; an empty list
// means no rows at all, not even Total, as for today, which has no recorded time.
void tst_frmReports::rangeChoices_data() {
    QTest::addColumn<RangeChoice>("choice");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows");
    // Today is Saturday 2 January 2027; weeks begin on Monday.
    QTest::addRow("today") << RangeChoice::Today << QDate(2027, 1, 2) << QDate(2027, 1, 2)
                           << QStringList{};
    QTest::addRow("yesterday") << RangeChoice::Yesterday << QDate(2027, 1, 1) << QDate(2027, 1, 1)
                               << QStringList{"2027-01-01", "Total"};
    // This week crosses the year change: Monday 28 December 2026 to Saturday 2 January 2027, six
    // days, of which only the three with data become rows.
    QTest::addRow("this week") << RangeChoice::ThisWeek << QDate(2026, 12, 28) << QDate(2027, 1, 2)
                               << QStringList{"2026-12-28", "2026-12-31", "2027-01-01", "Total"};
    QTest::addRow("last week") << RangeChoice::LastWeek << QDate(2026, 12, 21)
                               << QDate(2026, 12, 27) << QStringList{"2026-12-25", "Total"};
    // Last month is the whole of December 2026, although today falls in January.
    QTest::addRow("last month") << RangeChoice::LastMonth << QDate(2026, 12, 1)
                                << QDate(2026, 12, 31)
                                << QStringList{"2026-12-25", "2026-12-28", "2026-12-31", "Total"};
    // This year stops at today, so it covers only 1 and 2 January 2027.
    QTest::addRow("this year") << RangeChoice::ThisYear << QDate(2027, 1, 1) << QDate(2027, 1, 2)
                               << QStringList{"2027-01-01", "Total"};
}

void tst_frmReports::rangeChoices() {
    QFETCH(RangeChoice, choice);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    m_window->chooseRange(choice);
    QCOMPARE(m_window->findChild<QDateEdit*>(QStringLiteral("from"))->date(), from);
    QCOMPARE(m_window->findChild<QDateEdit*>(QStringLiteral("to"))->date(), to);
    // Preset ranges lock the date edits; only the from edit's enabled state is checked.
    QVERIFY(!m_window->findChild<QDateEdit*>(QStringLiteral("from"))->isEnabled());
    QCOMPARE(firstColumn(table()), rows);
}

void tst_frmReports::filtersFilledFromTheData() {
    const auto* users = m_window->findChild<QComboBox*>(QStringLiteral("user"));
    const auto* computers = m_window->findChild<QComboBox*>(QStringLiteral("computer"));
    QStringList userItems;
    for (int i = 0; i < users->count(); ++i)
        userItems << users->itemText(i);
    // Both combos are filled from the open data file; the user list starts with the "All users"
    // entry.
    QCOMPARE(userItems, (QStringList{"All users", "ann", "bob"}));
    // Only the count and the third entry of the computer list are checked.
    QCOMPARE(computers->count(), 3);
    QCOMPARE(computers->itemText(2), QStringLiteral("pc2"));
}

void tst_frmReports::filters_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("totalActive");
    // An empty user or computer means no filter on it. The totalActive value is column 1 of the
    // Total row: 2 hours 24 minutes 10 seconds is 7200 + 1440 + 10 = 8650 seconds.
    QTest::addRow("everyone") << ""
                              << ""
                              << QStringList{"2026-12-28", "2026-12-31", "2027-01-01", "2027-01-04",
                                             "Total"}
                              << "2 hours 24 minutes 10 seconds";
    QTest::addRow("bob") << "bob"
                         << "" << QStringList{"2026-12-28", "2027-01-01", "Total"}
                         << "1 hour 50 seconds";
    QTest::addRow("pc2") << ""
                         << "pc2" << QStringList{"2026-12-28", "Total"} << "5 minutes";
    // No data matches both filters, so the table is empty and has no Total row to check.
    QTest::addRow("bob on pc2") << "bob"
                                << "pc2" << QStringList{} << "";
}

void tst_frmReports::filters() {
    QFETCH(QString, user);
    QFETCH(QString, computer);
    QFETCH(QStringList, rows);
    QFETCH(QString, totalActive);
    // The range runs from 28 December 2026 to 4 January 2027, across the year change, and is
    // chosen before the filters.
    m_window->chooseCustomRange({QDate(2026, 12, 28), QDate(2027, 1, 4)});
    m_window->chooseUser(user);
    m_window->chooseComputer(computer);
    QCOMPARE(firstColumn(table()), rows);
    // An empty table has no last row: rowCount() - 1 would be -1 and item() would return null.
    if (!rows.isEmpty())
        QCOMPARE(table()->item(table()->rowCount() - 1, 1)->text(), totalActive);
}

void tst_frmReports::groupings_data() {
    QTest::addColumn<Grouping>("by");
    QTest::addColumn<QStringList>("rows");
    // Weekly rows are named by the first day of the week; the range spans two weeks, starting on
    // 2026-12-28 and on 2027-01-04.
    QTest::addRow("weeks") << Grouping::Week
                           << QStringList{"Week of 2026-12-28", "Week of 2027-01-04", "Total"};
    QTest::addRow("months") << Grouping::Month << QStringList{"2026-12", "2027-01", "Total"};
}

// Whatever the grouping, the Total row must stay the same.
void tst_frmReports::groupings() {
    QFETCH(Grouping, by);
    QFETCH(QStringList, rows);
    m_window->chooseCustomRange({QDate(2026, 12, 28), QDate(2027, 1, 4)});
    m_window->chooseGrouping(by);
    QCOMPARE(firstColumn(table()), rows);
    // The active share of the totals: 8650 of 11060 seconds.
    QCOMPARE(table()->item(table()->rowCount() - 1, 3)->text(), QStringLiteral("78%"));
}

void tst_frmReports::decimalHours() {
    m_window->chooseCustomRange({QDate(2026, 12, 28), QDate(2026, 12, 28)});
    QCOMPARE(table()->item(0, 1)->text(), QStringLiteral("1 hour 15 minutes"));
    // The checkbox switches the duration columns to hours with two decimals: 1 hour 15 minutes
    // becomes 1.25 h.
    m_window->findChild<QCheckBox*>(QStringLiteral("decimalHours"))->click();
    QCOMPARE(table()->item(0, 1)->text(), QStringLiteral("1.25 h"));
    QCOMPARE(table()->item(0, 2)->text(), QStringLiteral("1.44 h"));
}

void tst_frmReports::stopwatchesView() {
    m_window->chooseCustomRange({QDate(2026, 12, 28), QDate(2027, 1, 4)});
    const auto* totals = m_window->findChild<QTableWidget*>(QStringLiteral("stopwatchTotals"));
    // One name holds a double quote and a comma; the table shows it exactly as stored.
    QCOMPARE(firstColumn(totals), (QStringList{"Project X", "Say \"hi\", then"}));
    QCOMPARE(totals->item(0, 2)->text(), QStringLiteral("20 minutes 9 seconds"));
    const auto* days = m_window->findChild<QTableWidget*>(QStringLiteral("stopwatchDays"));
    // The days table has one row per stopwatch and day, so the same date can appear on more than
    // one row.
    QCOMPARE(firstColumn(days), (QStringList{"2026-12-28", "2026-12-28", "2026-12-31"}));
}

// The Event log tab is added or removed with each range choice, depending on whether the range
// holds events; tab names are compared with their mnemonic '&' stripped.
void tst_frmReports::eventLogOnlyWhenItHoldsSomething() {
    const auto* tabs = m_window->findChild<QTabWidget*>(QStringLiteral("views"));
    m_window->chooseCustomRange({QDate(2026, 12, 28), QDate(2027, 1, 4)});
    QVERIFY(tabNames(tabs).contains(QStringLiteral("Event log")));
    QCOMPARE(m_window->findChild<QTableWidget*>(QStringLiteral("events"))->rowCount(), 2);
    m_window->chooseCustomRange({QDate(2027, 1, 3), QDate(2027, 1, 4)});
    QVERIFY(!tabNames(tabs).contains(QStringLiteral("Event log")));
}

void tst_frmReports::emptyRangeSaysSo() {
    // A range with no data leaves the table with no rows, not even Total, and shows a notice
    // naming both dates in ISO form.
    m_window->chooseCustomRange({QDate(2025, 6, 1), QDate(2025, 6, 30)});
    QCOMPARE(table()->rowCount(), 0);
    const auto* notice = m_window->findChild<QLabel*>(QStringLiteral("notice"));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("No time was recorded from 2025-06-01 to 2025-06-30"));
}

void tst_frmReports::outOfRangeValuesAreFlagged() {
    // Opening the second file replaces the one init opened; the notice counts the values found out
    // of range in it.
    QVERIFY(m_window->openDataFile(m_bad));
    m_window->chooseCustomRange({QDate(2026, 12, 28), QDate(2026, 12, 29)});
    QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("notice"))
                ->text()
                .startsWith(QStringLiteral("6 hour values")));
    // A row holding such a value carries a tooltip on its first cell, while the row after it
    // carries none.
    QVERIFY(!table()->item(0, 0)->toolTip().isEmpty());
    QVERIFY(table()->item(1, 0)->toolTip().isEmpty());
}

void tst_frmReports::exportsMatchTheCommandLine_data() {
    QTest::addColumn<QString>("expected");
    // The file name both selects the export format, by its extension, and names the reference file
    // under Expected.
    QTest::addRow("CSV") << "days.csv";
    QTest::addRow("JSON") << "days.json";
}

void tst_frmReports::exportsMatchTheCommandLine() {
    QFETCH(QString, expected);
    m_window->chooseCustomRange({QDate(2026, 12, 28), QDate(2027, 1, 4)});
    // The export name holds a space, e.g. "export days.csv", inside the temporary folder.
    const QString path = m_dir.filePath(QStringLiteral("export ") + expected);
    QVERIFY(expected.endsWith(QStringLiteral(".csv")) ? m_window->exportCsv(path)
                                                      : m_window->exportJson(path));
    // The export and the reference must match byte for byte.
    QCOMPARE(readFile(path), readFile(Expected + u'/' + expected));
}

void tst_frmReports::pdfExport() {
    // The range covers two whole months, December 2026 and January 2027.
    m_window->chooseCustomRange({QDate(2026, 12, 1), QDate(2027, 1, 31)});
    const QString path = m_dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(m_window->exportPdf(path));
    const QByteArray pdf = readFile(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    // The trailer is checked after trimming, so a final newline after %%EOF still passes.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // Page objects, not the page tree (/Pages).
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    // fromLatin1 turns each byte into one character, so the binary parts of the PDF cannot stop
    // the pattern search.
    QVERIFY(QString::fromLatin1(pdf).count(page) >= 1);
    QVERIFY2(pdf.size() > 10000, "the chart and heat map are drawn into the PDF");
    // A folder that does not exist makes the export return false instead of creating it.
    QVERIFY(!m_window->exportPdf(m_dir.filePath(QStringLiteral("no folder/report.pdf"))));
}

void tst_frmReports::unreadableFilesGiveAMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The missing row has no content, so no file is written and the path never exists.
    QTest::addRow("missing") << "missing.twd" << QByteArray() << "does not exist";
    QTest::addRow("text") << "text.twd" << QByteArray("just some text\n") << "cannot be read";
}

void tst_frmReports::unreadableFilesGiveAMessage() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(name);
    // Only rows with content write a file; "text" writes plain text that is not a data file.
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));
    QVERIFY(!m_window->openDataFile(path));
    // The failure message is kept in lastProblem and shown in a message box named "problem"; both
    // must hold the expected words.
    QVERIFY2(m_window->lastProblem().contains(message), qPrintable(m_window->lastProblem()));
    const auto* box = m_window->findChild<QMessageBox*>(QStringLiteral("problem"));
    QVERIFY(box && box->isVisible());
    QVERIFY(box->text().contains(message));
    // The file that was open stays open.
    QVERIFY(m_window->windowTitle().endsWith(QStringLiteral("data.twd")));
}

// QTEST_MAIN supplies main, creating the application and running every slot; the moc include is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_frmReports)
#include "tst_frmReports.moc"
