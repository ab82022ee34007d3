/*
 * Checks the text builders behind the stopwatch user interface: captions, settings key names, tray
 * tips, the auto-save tool tip, the last-load tool tip and the message requests that ask before
 * saving, overwriting or loading. Each data-driven test pairs a `_data` function that fills rows
 * with an input and the expected string, and a test function that fetches one row and compares.
 * The question tests compare each field of `lmMsgErr::MessageRequest` directly, including button
 * captions and button texts keyed by answer. `ShowDays` is shared global state, so `init` resets
 * it before every test function.
 */
#include "app/Settings.h"
#include "ui/MsgBoxStyle.h"
#include "ui/StopwatchQuestions.h"
#include "ui/StopwatchText.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One minute in milliseconds, so `30 * Minute` is 1800000 ms and should show as "30 minutes".
constexpr double Minute = 60000;

} // namespace

class tst_stopwatchText : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so the days setting turned on by `loadQuestion` does not
    // carry into the tests that run after it.
    void init() { ShowDays = false; }
    void caption_data();
    void caption();
    void keyName_data();
    void keyName();
    void tip_data();
    void tip();
    void autoSaveTip_data();
    void autoSaveTip();
    void lastLoadToolTip();
    void saveOnCloseQuestion();
    void lowerValueQuestion();
    void loadQuestion();
    void questionsAnswerForAllStopwatches();
};

// The caption falls back to "Stopwatch N" when the typed name is empty after trimming. Only spaces
// are trimmed: "  Tea  break " becomes "Tea  break", but a leading tab stays part of the name.
void tst_stopwatchText::caption_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("caption");
    QTest::addRow("nothing typed") << "" << 3 << "Stopwatch 3";
    QTest::addRow("only spaces") << "   " << 1 << "Stopwatch 1";
    QTest::addRow("a name") << "Tea" << 3 << "Tea";
    QTest::addRow("outer spaces go, inner ones stay") << "  Tea  break " << 2 << "Tea  break";
    QTest::addRow("a tab is part of the name") << "\tTea" << 2 << "\tTea";
}

void tst_stopwatchText::caption() {
    QFETCH(QString, typed);
    QFETCH(int, number);
    QFETCH(QString, caption);
    QCOMPARE(StopwatchCaption(typed, number), caption);
}

// The key name is the caption in lower case with every space written as "%20", so " a  b " gives
// four "%20" runs. Quotes, backslashes and a percent sign are left as they are.
void tst_stopwatchText::keyName_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::addRow("an unnamed stopwatch") << "Stopwatch 3"
                                          << "stopwatch%203";
    QTest::addRow("two words") << "Tea Break"
                               << "tea%20break";
    QTest::addRow("every space") << " a  b "
                                 << "%20a%20%20b%20";
    QTest::addRow("one word in capitals") << "AUDIT"
                                          << "audit";
    QTest::addRow("signs stay as they are") << "O'Brien \"x\" \\ 50%"
                                            << "o'brien%20\"x\"%20\\%2050%";
}

void tst_stopwatchText::keyName() {
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QCOMPARE(StopwatchKeyName(caption), key);
}

// Paused tips read "paused at" and running tips read "running for". With `showActive` the second
// time text is used instead of the first and " (active time) " is appended. The time texts already
// end in a space, which is why the expected strings have a double space before "(active".
void tst_stopwatchText::tip_data() {
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("showActive");
    QTest::addColumn<QString>("tip");
    QTest::addRow("paused") << true << false << "Tea paused at 5 minutes ";
    QTest::addRow("running") << false << false << "Tea running for 5 minutes ";
    QTest::addRow("paused, active time")
        << true << true << "Tea paused at 2 minutes  (active time) ";
    QTest::addRow("running, active time")
        << false << true << "Tea running for 2 minutes  (active time) ";
}

void tst_stopwatchText::tip() {
    QFETCH(bool, paused);
    QFETCH(bool, showActive);
    QFETCH(QString, tip);
    QCOMPARE(StopwatchTipText(u"Tea"_s, paused, showActive, u"5 minutes "_s, u"2 minutes "_s), tip);
}

// An interval of zero or below turns the offer off with a fixed refusal text. One second is
// written as "every second", and any larger count as "every N seconds".
void tst_stopwatchText::autoSaveTip_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toolTip");
    QTest::addRow("negative") << -5 << false << "Can't save automatically";
    QTest::addRow("0 seconds") << 0 << false << "Can't save automatically";
    QTest::addRow("1 second") << 1 << true
                              << "Save the total of this stopwatch automatically every second";
    QTest::addRow("2 seconds") << 2 << true
                               << "Save the total of this stopwatch automatically every 2 seconds";
    QTest::addRow("60 seconds")
        << 60 << true << "Save the total of this stopwatch automatically every 60 seconds";
}

void tst_stopwatchText::autoSaveTip() {
    QFETCH(int, interval);
    QFETCH(bool, enabled);
    QFETCH(QString, toolTip);
    const AutoSaveOffer offer = AutoSaveTip(interval);
    QCOMPARE(offer.enabled, enabled);
    QCOMPARE(offer.toolTip, toolTip);
}

// 3725000 ms is 3725 s, which is 1 hour, 2 minutes and 5 seconds. Non-zero times in words end with
// a space, which gives the double space before "Active time". Zero times show as "0 seconds" with
// no trailing space.
void tst_stopwatchText::lastLoadToolTip() {
    QCOMPARE(LastLoadToolTip(3725000, 60000),
             u" Last saved time: 1 hour 2 minutes 5 seconds  Active time: 1 minute "_s);
    QCOMPARE(LastLoadToolTip(0, 0), u" Last saved time: 0 seconds Active time: 0 seconds"_s);
}

void tst_stopwatchText::saveOnCloseQuestion() {
    // This is a plain yes/no question with no help file and no custom buttons. The remember key
    // and the check box let the answer be kept, and the check box starts unticked.
    const lmMsgErr::MessageRequest q = SaveOnCloseQuestion(u"Stopwatch 1"_s);
    QCOMPARE(q.prompt, u"Do you want to save the time on Stopwatch 1?"_s);
    QCOMPARE(q.title, u"Save Stopwatch 1?"_s);
    QCOMPARE(q.buttons, vbYesNo + vbQuestion);
    QCOMPARE(q.helpContext, -1L);
    QVERIFY(q.helpFile.isEmpty());
    QCOMPARE(q.rememberKey, u"Confirm stopwatch save"_s);
    QVERIFY(q.checkBox);
    QCOMPARE(q.checkBoxCaption, u"Don't ask me this again, always use the answer I choose now."_s);
    QCOMPARE(q.checkBoxAnswer, 0);
    QVERIFY(!q.customButtons);
    QVERIFY(q.customButtonTexts.isEmpty());
}

void tst_stopwatchText::lowerValueQuestion() {
    // The saved value, 30 minutes, comes before the value about to be saved, 20 minutes. Each
    // answer's text tells which value the stopwatch then continues at: Overwrite and Cancel give
    // 20 minutes, and Reload gives 30.
    const lmMsgErr::MessageRequest q = LowerValueQuestion(u"Tea"_s, 30 * Minute, 20 * Minute);
    QCOMPARE(q.prompt, u"The saved value for stopwatch 'Tea' was 30 minutes. This is higher than "
                       "the value of 20 minutes which you are about to save. \r\n\r\nWhat do you "
                       "want to do?"_s);
    QCOMPARE(q.title, u"Confirm overwrite"_s);
    QCOMPARE(q.buttons, vbYesNoCancel + vbQuestion);
    QCOMPARE(q.rememberKey, u"Confirm stopwatch overwrite lower value"_s);
    QVERIFY(q.customButtons);
    const QMap<int, QString> captions{{lmMsgErr::AnswerYes, u"Overwrite"_s},
                                      {lmMsgErr::AnswerNo, u"Reload"_s},
                                      {lmMsgErr::AnswerCancel, u"Cancel"_s}};
    QCOMPARE(q.buttonCaptions, captions);
    const QMap<int, QString> texts{
        {lmMsgErr::AnswerYes,
         u"Overwrite the saved value. The stopwatch will continue at 20 minutes"_s},
        {lmMsgErr::AnswerNo, u"Reload the saved value into the stopwatch. The stopwatch will "
                             "continue at 30 minutes"_s},
        {lmMsgErr::AnswerCancel, u"Leave the stopwatch as it is, don't save or load anything. "
                                 "The stopwatch will continue at 20 minutes"_s}};
    QCOMPARE(q.customButtonTexts, texts);
}

void tst_stopwatchText::loadQuestion() {
    // With days shown, 1500 minutes is 25 hours, which is "1 day 1 hour". The first argument is
    // the value that replaces the current one on Overwrite (10 minutes). The second stays on
    // Cancel (1500 minutes). Add gives their sum, 1510 minutes, which is "1 day 1 hour 10
    // minutes".
    ShowDays = true;
    const lmMsgErr::MessageRequest q = LoadQuestion(10 * Minute, 1500 * Minute);
    QCOMPARE(q.prompt, u"Do you want to overwrite the current stopwatch value or add the saved "
                       "value to the current value?"_s);
    QCOMPARE(q.title, u"Confirm overwrite"_s);
    // Unlike `LowerValueQuestion`, this question carries no question icon flag.
    QCOMPARE(q.buttons, vbYesNoCancel);
    QCOMPARE(q.rememberKey, u"Confirm stopwatch overwrite or add"_s);
    const QMap<int, QString> captions{{lmMsgErr::AnswerYes, u"Overwrite"_s},
                                      {lmMsgErr::AnswerNo, u"Add"_s},
                                      {lmMsgErr::AnswerCancel, u"Cancel"_s}};
    QCOMPARE(q.buttonCaptions, captions);
    // Times in words follow the days setting, without their outer spaces.
    const QMap<int, QString> texts{
        {lmMsgErr::AnswerYes,
         u"Overwrite the current value. The stopwatch will continue at 10 minutes"_s},
        {lmMsgErr::AnswerNo, u"Add the saved value to the current value. The stopwatch will "
                             "continue at 1 day 1 hour 10 minutes"_s},
        {lmMsgErr::AnswerCancel,
         u"Leave the stopwatch as it is. The stopwatch will continue at 1 day 1 hour"_s}};
    QCOMPARE(q.customButtonTexts, texts);
}

void tst_stopwatchText::questionsAnswerForAllStopwatches() {
    // Both multi-stopwatch questions share this check box caption, which warns that a remembered
    // answer applies to every stopwatch.
    const QString allStopwatches = u"Don't ask me this again, always use the answer I choose now. "
                                   "(This will apply to all stopwatches!)"_s;
    for (const lmMsgErr::MessageRequest& q :
         {LowerValueQuestion(u"a"_s, 2, 1), LoadQuestion(1, 2)}) {
        QVERIFY(q.checkBox);
        QCOMPARE(q.checkBoxCaption, allStopwatches);
        QCOMPARE(q.checkBoxAnswer, 0);
        QCOMPARE(q.helpContext, -1L);
    }
    // The key is the same whatever the stopwatch.
    QCOMPARE(LowerValueQuestion(u"a"_s, 2, 1).rememberKey,
             LowerValueQuestion(u"b"_s, 9, 3).rememberKey);
}

// No application object is created, since these builders only return text and request structures.
QTEST_APPLESS_MAIN(tst_stopwatchText)
#include "tst_stopwatchText.moc"
