/*
 * Tests, through a StopwatchFixture, how a stopwatch window saves and reloads its totals, which
 * questions it asks when saving, loading and closing, and how its per-hour rows reach the data
 * file. init gives each test, and each data row, a fresh fixture. cleanup fails the test if the
 * fixture collected any error reports. answerWith installs a callback that answers each question
 * from a scripted list and records the question's remember key in m_asked, so a row can compare
 * the exact sequence of questions. Data-driven slots pair a _data method that lists rows with a
 * method that fetches them by column name.
 */
#include "StopwatchFixture.h"

#include "app/AppError.h"
#include "app/SavedState.h"
#include "data/modDataPath.h"
#include "ui/StopwatchQuestions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace lmMsgErr;

namespace {

// One minute in milliseconds, the unit that totals and saved strings use: 20 * Minute is saved as
// "1200000", and a one-minute count becomes an hour row of 60 seconds.
constexpr quint32 Minute = 60000;
// Saved-totals key of the first stopwatch opened under its default name. As the pasted-name rows
// show, keys are lowercased and spaces become %20.
const QString Key = u"stopwatch%201"_s;

// The ways the close test ends a stopwatch. Q_DECLARE_METATYPE lets it be a QTest data column.
enum class Close { Button, TitleBar, PopupItem, ProgramExit, SessionEnd };

// Writes a saved total and active time under key before a stopwatch opens. A failing QVERIFY marks
// the test failed but returns only from this helper, so the caller carries on.
void store(const QString& key, double total, double active) {
    QVERIFY(SaveStopwatchTotals(key, {total, active}));
}

} // namespace

Q_DECLARE_METATYPE(Close)

class tst_frmStopWatchSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void save_data();
    void save();
    void load_data();
    void load();
    void close_data();
    void close();
    void rememberedAnswerSpeaksForEveryStopwatch();
    void autoSaveAtThePeriodicSave();
    void periodicSaveWritesTheHourRows();
    void pauseWritesTheHourUnderItsName();
    void withoutHistoryNoRows();
    void pastedNamesAreStoredSafely_data();
    void pastedNamesAreStoredSafely();
    void unwritableDataFileLeavesTheSavedTotal();
    void anotherDataFileSplitsTheHour();

private:
    // Valid only between init and cleanup, when m_fixture holds a fixture.
    StopwatchFixture& f() { return *m_fixture; }
    // Answers the questions in turn, and notes their titles.
    void answerWith(const QList<int>& answers, bool tickBox = false);

    std::unique_ptr<StopwatchFixture> m_fixture;
    // Remember keys of the questions asked since the last init, in order; compared against each
    // row's expected list.
    QStringList m_asked;
    bool m_shownWhenAsked = true; // every stopwatch question came over its window, in sight
};

void tst_frmStopWatchSave::init() {
    m_fixture = std::make_unique<StopwatchFixture>();
    m_asked.clear();
    m_shownWhenAsked = true;
}

void tst_frmStopWatchSave::cleanup() {
    // A test that expects a report must clear reports itself, as
    // unwritableDataFileLeavesTheSavedTotal does, or this fails with the reports joined one per
    // line.
    QVERIFY2(f().reports.isEmpty(), qPrintable(f().reports.join(u'\n')));
    m_fixture.reset();
}

void tst_frmStopWatchSave::answerWith(const QList<int>& answers, bool tickBox) {
    // The n-th question gets answers[n-1]; any question past the end of the list gets
    // AnswerCancel. For example, {AnswerNo, AnswerYes} answers No, then Yes, then cancels a third
    // question.
    f().answer = [this, answers, tickBox](const MessageRequest& request, MessageOutcome& outcome) {
        m_asked << request.rememberKey;
        // Only stopwatch questions are checked for visibility; the program's shutdown question
        // also reaches this callback but is not tested here.
        if (request.rememberKey.startsWith(u"Confirm stopwatch"_s))
            m_shownWhenAsked = m_shownWhenAsked && request.owner->isVisible();
        outcome.answer = answers.value(m_asked.size() - 1, AnswerCancel);
        outcome.checkBoxTicked = tickBox;
    };
}

void tst_frmStopWatchSave::save_data() {
    // The -1 sentinel skips store entirely, so the key holds nothing before the save.
    QTest::addColumn<double>("saved"); // -1: nothing saved
    QTest::addColumn<quint32>("current");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("total"); // after
    QTest::addColumn<bool>("loadOffered");
    const QString lower = u"Confirm stopwatch overwrite lower value"_s;
    const QString load = u"Confirm stopwatch overwrite or add"_s;
    // 30 minutes saved and 20 counted: the lower-value question comes first, and Yes writes the 20
    // minutes (1200000) over it.
    QTest::addRow("lower value, Overwrite")
        << 30.0 * Minute << 20 * Minute << QList<int>{AnswerYes} << QStringList{lower} << "1200000"
        << 20.0 * Minute << true;
    // No on the lower-value question leads to the load question, where Yes overwrites the
    // stopwatch with the saved 30 minutes and leaves the saved value as it was.
    QTest::addRow("lower value, Reload, Overwrite")
        << 30.0 * Minute << 20 * Minute << QList<int>{AnswerNo, AnswerYes}
        << QStringList{lower, load} << "1800000" << 30.0 * Minute << true;
    // Add puts the saved 30 minutes onto the counted 20, giving 50, and still leaves the saved
    // 1800000.
    QTest::addRow("lower value, Reload, Add")
        << 30.0 * Minute << 20 * Minute << QList<int>{AnswerNo, AnswerNo}
        << QStringList{lower, load} << "1800000" << 50.0 * Minute << true;
    QTest::addRow("lower value, Cancel")
        << 30.0 * Minute << 20 * Minute << QList<int>{AnswerCancel} << QStringList{lower}
        << "1800000" << 20.0 * Minute << true;
    QTest::addRow("equal value, no question")
        << 20.0 * Minute << 20 * Minute << QList<int>{} << QStringList{} << "1200000"
        << 20.0 * Minute << true;
    QTest::addRow("higher value, no question")
        << 5.0 * Minute << 20 * Minute << QList<int>{} << QStringList{} << "1200000"
        << 20.0 * Minute << true;
    // With nothing saved, a zero total is written as "0" without a question, and Load last stays
    // disabled.
    QTest::addRow("zero with nothing saved")
        << -1.0 << 0u << QList<int>{} << QStringList{} << "0" << 0.0 << false;
    // A zero count over a saved 5 minutes still counts as lower and asks; Cancel keeps the saved
    // 300000.
    QTest::addRow("zero over a saved value, Cancel")
        << 5.0 * Minute << 0u << QList<int>{AnswerCancel} << QStringList{lower} << "300000" << 0.0
        << true;
}

void tst_frmStopWatchSave::save() {
    QFETCH(double, saved);
    QFETCH(quint32, current);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, stored);
    QFETCH(double, total);
    QFETCH(bool, loadOffered);
    // The saved active time is half the total; save does not check it.
    if (saved >= 0)
        store(Key, saved, saved / 2);
    answerWith(answers);
    frmStopWatch* stopwatch = f().open();
    // Zero rows count nothing, so the stopwatch is never started.
    if (current > 0)
        f().countFor(stopwatch, current);
    StopwatchFixture::click(stopwatch, u"cmdSave"_s);
    QCOMPARE(m_asked, asked);
    QCOMPARE(StopwatchFixture::savedTotal(Key), stored);
    QCOMPARE(StopwatchFixture::total(stopwatch), total);
    QCOMPARE(StopwatchFixture::part<QPushButton>(stopwatch, u"cmdLoadLast"_s)->isEnabled(),
             loadOffered);
    // Every question is asked over the stopwatch.
    for (const MessageRequest& message : std::as_const(f().messages))
        QCOMPARE(message.owner, stopwatch);
}

void tst_frmStopWatchSave::load_data() {
    QTest::addColumn<quint32>("current");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("active");
    // Saved: 10 minutes, 4 of them active; the stopwatch counts all its time as active.
    QTest::addRow("at 0, overwritten without asking")
        << 0u << QList<int>{} << false << 10.0 * Minute << 4.0 * Minute;
    QTest::addRow("Add 10 onto 5 minutes")
        << 5 * Minute << QList<int>{AnswerNo} << true << 15.0 * Minute << 9.0 * Minute;
    QTest::addRow("Overwrite 5 minutes with 10")
        << 5 * Minute << QList<int>{AnswerYes} << true << 10.0 * Minute << 4.0 * Minute;
    QTest::addRow("Cancel") << 5 * Minute << QList<int>{AnswerCancel} << true << 5.0 * Minute
                            << 5.0 * Minute;
}

void tst_frmStopWatchSave::load() {
    QFETCH(quint32, current);
    QFETCH(QList<int>, answers);
    QFETCH(bool, asked);
    QFETCH(double, total);
    QFETCH(double, active);
    store(Key, 10.0 * Minute, 4.0 * Minute);
    answerWith(answers);
    frmStopWatch* stopwatch = f().open();
    if (current > 0)
        f().countFor(stopwatch, current);
    // Counting leaves the stopwatch running, so Pause should be enabled exactly when time was
    // counted.
    const bool running = current > 0;
    StopwatchFixture::click(stopwatch, u"cmdLoadLast"_s);
    QCOMPARE(m_asked.size(), asked ? 1 : 0);
    if (asked) {
        // The expected question is built by LoadQuestion from the same saved and current values,
        // so the wording is compared with a single source, not with copied text.
        const MessageRequest expected = LoadQuestion(10.0 * Minute, current);
        QCOMPARE(f().messages.first().prompt, expected.prompt);
        QCOMPARE(f().messages.first().customButtonTexts, expected.customButtonTexts);
        QCOMPARE(f().messages.first().buttonCaptions, expected.buttonCaptions);
        QCOMPARE(f().messages.first().title, expected.title);
    }
    QCOMPARE(StopwatchFixture::total(stopwatch), total);
    QCOMPARE(StopwatchFixture::active(stopwatch), active);
    // Loading neither starts nor pauses the stopwatch, and saves nothing.
    QCOMPARE(StopwatchFixture::part<QPushButton>(stopwatch, u"cmdCustomPause"_s)->isEnabled(),
             running);
    // 600000 is the 10 minutes stored above, untouched by any answer.
    QCOMPARE(StopwatchFixture::savedTotal(Key), u"600000"_s);
}

void tst_frmStopWatchSave::close_data() {
    QTest::addColumn<Close>("way");
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<quint32>("current");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("stored");
    const QString save = u"Confirm stopwatch save"_s;
    const QString lower = u"Confirm stopwatch overwrite lower value"_s;
    QTest::addRow("at 0: nothing asked, nothing saved")
        << Close::Button << false << 0u << QList<int>{} << QStringList{} << "<none>";
    QTest::addRow("at 5 minutes, Yes") << Close::Button << false << 5 * Minute
                                       << QList<int>{AnswerYes} << QStringList{save} << "300000";
    QTest::addRow("at 5 minutes, No") << Close::Button << false << 5 * Minute
                                      << QList<int>{AnswerNo} << QStringList{save} << "<none>";
    QTest::addRow("title bar at 5 minutes, Yes")
        << Close::TitleBar << false << 5 * Minute << QList<int>{AnswerYes} << QStringList{save}
        << "300000";
    QTest::addRow("popup at 5 minutes, Yes")
        << Close::PopupItem << false << 5 * Minute << QList<int>{AnswerYes} << QStringList{save}
        << "300000";
    // Exiting the program asks its own shutdown question first, then the stopwatch's save
    // question.
    QTest::addRow("with the program at 5 minutes, Yes")
        << Close::ProgramExit << false << 5 * Minute << QList<int>{AnswerYes, AnswerYes}
        << QStringList{u"TickwellShutDown"_s, save} << "300000";
    QTest::addRow("auto-save at 5 minutes: saved without asking")
        << Close::Button << true << 5 * Minute << QList<int>{} << QStringList{} << "300000";
    QTest::addRow("auto-save at 0: saved without asking")
        << Close::TitleBar << true << 0u << QList<int>{} << QStringList{} << "0";
    QTest::addRow("session end: nothing asked, nothing saved")
        << Close::SessionEnd << false << 5 * Minute << QList<int>{} << QStringList{} << "<none>";
    QTest::addRow("auto-save at a session end: saved without asking")
        << Close::SessionEnd << true << 5 * Minute << QList<int>{} << QStringList{} << "300000";
    // With auto-save on, a zero count over a saved 5 minutes still asks the lower-value question;
    // Yes writes "0".
    QTest::addRow("auto-save at 0 over a saved total asks")
        << Close::Button << true << 0u << QList<int>{AnswerYes} << QStringList{lower} << "0";
}

void tst_frmStopWatchSave::close() {
    QFETCH(Close, way);
    QFETCH(bool, autoSave);
    QFETCH(quint32, current);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, stored);
    // Only rows that expect the lower-value question get a saved 5-minute total, so that question
    // has something to be lower than.
    if (asked.contains(u"Confirm stopwatch overwrite lower value"_s))
        store(Key, 5.0 * Minute, Minute);
    frmStopWatch* stopwatch = f().open();
    if (autoSave)
        StopwatchFixture::click(stopwatch, u"chkAutoSave"_s);
    if (current > 0)
        f().countFor(stopwatch, current);
    // Installed only after setup, so m_asked holds only the questions raised by the close itself.
    answerWith(answers);
    // Held by QPointer because closing may delete the icon; the last check accepts a deleted icon
    // or a hidden one.
    const QPointer<QSystemTrayIcon> icon = StopwatchFixture::trayIcon(stopwatch);
    // Hidden first, so that m_shownWhenAsked proves a question brought the window back.
    stopwatch->hide();
    switch (way) {
    case Close::Button:
        StopwatchFixture::click(stopwatch, u"cmdClose"_s);
        break;
    case Close::TitleBar:
        StopwatchFixture::closeFromTitleBar(stopwatch);
        break;
    case Close::PopupItem:
        StopwatchFixture::part<QAction>(stopwatch, u"mnuClose"_s)->trigger();
        break;
    case Close::ProgramExit:
        f().action(u"mnuExit"_s)->trigger();
        // Exit should reach the fixture's end count exactly once.
        QCOMPARE(f().ends, 1);
        break;
    case Close::SessionEnd: {
        const QuietReports quiet;
        FinishUp(true);
        break;
    }
    }
    QCOMPARE(m_asked, asked);
    QCOMPARE(StopwatchFixture::savedTotal(Key), stored);
    // A question brings the window back into sight first.
    QVERIFY(m_shownWhenAsked);
    // After any way of closing, no stopwatch is counted open and no saver is registered.
    QCOMPARE(OpenStopwatchCount, 0);
    QVERIFY(StopwatchSavers().empty());
    QVERIFY(!icon || !icon->isVisible());
}

// A ticked "Don't ask me this again" answers for every stopwatch after it.
void tst_frmStopWatchSave::rememberedAnswerSpeaksForEveryStopwatch() {
    // Starting the second stopwatch gives it time of its own, so its close would ask the save
    // question if the remembered answer did not cover it.
    frmStopWatch* first = f().open();
    frmStopWatch* second = f().open();
    StopwatchFixture::click(second, u"cmdCustomStart"_s);
    f().countFor(first, Minute);
    answerWith({AnswerNo}, true);
    StopwatchFixture::click(first, u"cmdClose"_s);
    StopwatchFixture::click(second, u"cmdClose"_s);
    // Only one question: the first close ticked the box, and the second close reused its No
    // without asking.
    QCOMPARE(m_asked, QStringList{u"Confirm stopwatch save"_s});
    QCOMPARE(StopwatchFixture::savedTotal(u"stopwatch%202"_s), u"<none>"_s);
}

void tst_frmStopWatchSave::autoSaveAtThePeriodicSave() {
    frmStopWatch* stopwatch = f().open();
    // Ticked, it saves at once.
    StopwatchFixture::click(stopwatch, u"chkAutoSave"_s);
    QCOMPARE(StopwatchFixture::savedTotal(Key), u"0"_s);
    f().countFor(stopwatch, Minute);
    // Running the main window's refresh timer handler directly stands in for the periodic save.
    f().window->cycle().timRefresh_Timer();
    QCOMPARE(StopwatchFixture::savedTotal(Key), u"60000"_s);
    QCOMPARE(StopwatchFixture::savedActive(Key), u"60000"_s);
    QCOMPARE(f().messages.size(), 0);
    // Without auto-save the periodic save leaves the value alone.
    StopwatchFixture::click(stopwatch, u"chkAutoSave"_s);
    // After unticking, a further minute is counted: the total reaches 120000, but the saved value
    // stays at 60000.
    f().refreshAfter(Minute, true);
    f().window->cycle().timRefresh_Timer();
    QCOMPARE(StopwatchFixture::total(stopwatch), 120000.0);
    QCOMPARE(StopwatchFixture::savedTotal(Key), u"60000"_s);
}

void tst_frmStopWatchSave::periodicSaveWritesTheHourRows() {
    frmStopWatch* stopwatch = f().open();
    f().countFor(stopwatch, 2 * Minute);
    f().window->cycle().timRefresh_Timer();
    // Rows hold seconds per hour column; two minutes in the fixture's hour 10 give H10=120.
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), Key + u" H10=120"_s);
    QCOMPARE(f().rows(u"StopwatchActivity"_s), Key + u" H10=120"_s);
    // Across the hour: the hour that ended is written as it ends, the refresh that crosses into
    // the new one counts there.
    IdlePeriod = 7200000;
    // 120 s plus 3450 s gives H10=3570; the next 60 s refresh crosses the hour and all of it lands
    // in H11.
    f().refreshAfter(57 * Minute + 30000, true);
    f().refreshAfter(Minute, true);
    SaveState(true, true);
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), Key + u" H10=3570 H11=60"_s);
    QCOMPARE(f().rows(u"StopwatchActivity"_s), Key + u" H10=3570 H11=60"_s);
}

void tst_frmStopWatchSave::pauseWritesTheHourUnderItsName() {
    frmStopWatch* stopwatch = f().open();
    StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s)->setText(u"Tea"_s);
    f().countFor(stopwatch, Minute);
    StopwatchFixture::click(stopwatch, u"cmdCustomPause"_s);
    // Pausing writes the hour's row at once, under the lowercased name "tea".
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), u"tea H10=60"_s);
    // Paused, an unchanged count is not written again, under this name or another.
    StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s)->setText(u"Lunch"_s);
    f().refreshAfter(Minute, true);
    SaveState(true, true);
    // Renaming while paused and saving again adds no row for the new name and changes nothing for
    // the old one.
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), u"tea H10=60"_s);
    // The next start begins the new name's rows.
    f().countFor(stopwatch, Minute);
    StopwatchFixture::click(stopwatch, u"cmdCustomPause"_s);
    // The restarted count is written under "lunch"; the old "tea" row remains alongside it.
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), u"lunch H10=60\ntea H10=60"_s);
}

void tst_frmStopWatchSave::withoutHistoryNoRows() {
    frmStopWatch* stopwatch = f().open();
    StopwatchFixture::click(stopwatch, u"cmdShowSettings"_s);
    // The settings panel is opened first; clicking chkSaveData toggles off history saving, so
    // neither the save nor the close writes rows.
    StopwatchFixture::click(stopwatch, u"chkSaveData"_s);
    f().countFor(stopwatch, Minute);
    SaveState(true, true);
    StopwatchFixture::click(stopwatch, u"cmdClose"_s);
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), QString());
    QCOMPARE(f().rows(u"StopwatchActivity"_s), QString());
}

void tst_frmStopWatchSave::pastedNamesAreStoredSafely_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addRow("apostrophes") << "O'Brien's tea"
                                 << "o'brien's%20tea";
    QTest::addRow("quotes and a backslash") << "\"a\" \\ b"
                                            << "\"a\"%20\\%20b";
    QTest::addRow("statement text") << "x'); DROP TABLE StopwatchActivity; --"
                                    << "x');%20drop%20table%20stopwatchactivity;%20--";
    QTest::addRow("a section header") << "[HKEY_CURRENT_USER\\x]"
                                      << "[hkey_current_user\\x]";
}

// Pasted, a name is not filtered by the keys: whatever it holds is stored as it is.
void tst_frmStopWatchSave::pastedNamesAreStoredSafely() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    frmStopWatch* stopwatch = f().open();
    auto* box = StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s);
    box->setText(name);
    // The key lowercases the name and turns spaces into %20, but keeps quotes, backslashes,
    // brackets and semicolons.
    QCOMPARE(stopwatch->StopWatchName(), key);
    f().countFor(stopwatch, Minute);
    StopwatchFixture::click(stopwatch, u"cmdCustomPause"_s);
    StopwatchFixture::click(stopwatch, u"cmdSave"_s);
    QCOMPARE(StopwatchFixture::savedTotal(key), u"60000"_s);
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), key + u" H10=60"_s);
    // The settings file still reads as a whole, and the next stopwatch of the name loads it.
    f().restart();
    f().load();
    OpenStopwatchCount = 0;
    frmStopWatch* later = f().open();
    StopwatchFixture::part<QLineEdit>(later, u"txtProjectName"_s)->setText(name);
    StopwatchFixture::click(later, u"cmdLoadLast"_s);
    // The reopened stopwatch loads the 60000 saved under the same odd key.
    QCOMPARE(StopwatchFixture::total(later), 60000.0);
}

// A data file that cannot be written loses the hour's write only, reported once; the saved
// total is written all the same.
void tst_frmStopWatchSave::unwritableDataFileLeavesTheSavedTotal() {
    frmStopWatch* stopwatch = f().open();
    StopwatchFixture::click(stopwatch, u"chkAutoSave"_s);
    f().countFor(stopwatch, Minute);
    // The trigger aborts every UPDATE of the running-time table; an empty shell output means it
    // was created.
    QCOMPARE(sqliteShell(f().dataFile.path(),
                         u"CREATE TRIGGER broken BEFORE UPDATE ON StopwatchRunningTime BEGIN "
                         "SELECT RAISE(ABORT, 'the disk failed'); END"_s),
             QString());
    SaveState(true, true);
    // A single save reports the failed write exactly once.
    QCOMPARE(f().reports.size(), 1);
    QVERIFY2(f().reports.first().startsWith(u"UpdateStopwatchDatabase: "_s),
             qPrintable(f().reports.first()));
    QCOMPARE(StopwatchFixture::savedTotal(Key), u"60000"_s);
    // The row exists but holds no hour value, because the failed update never added the minute.
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), Key);
    // Cleared so that cleanup does not fail on the expected report.
    f().reports.clear();
}

// Another data file taken in the middle of an hour: the old file gets the stopwatch's seconds
// up to the change, the new one those after it.
void tst_frmStopWatchSave::anotherDataFileSplitsTheHour() {
    frmStopWatch* stopwatch = f().open();
    f().countFor(stopwatch, Minute);
    const QString other = f().dataFile.dir() + u"/other.twd"_s;
    QVERIFY(copyTemplate(other));
    // SwitchDataFile runs the lambda to switch; the lambda returns false if the new path cannot be
    // saved, and otherwise resets the data to the new file.
    QVERIFY(SwitchDataFile([&] {
        if (!SaveDataPath(other))
            return false;
        ResetData();
        return true;
    }));
    f().countFor(stopwatch, 2 * Minute);
    SaveState(true, true);
    // The old file keeps only the minute counted before the switch; the new file gets the 120
    // seconds counted after it.
    QCOMPARE(f().rows(u"StopwatchRunningTime"_s), Key + u" H10=60"_s);
    QCOMPARE(sqliteShell(other, u"SELECT StopwatchName, H10 FROM StopwatchRunningTime"_s),
             Key + u"|120"_s);
}

QTEST_MAIN(tst_frmStopWatchSave)
#include "tst_frmStopWatchSave.moc"
