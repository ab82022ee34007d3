/*
 * Tests how errors travel up and get reported: `passOn` runs a routine and adds its name to the
 * source of any `AppError` raised inside it, turning other exceptions into an internal error.
 * `reported` runs a routine's steps and, when one throws, hands an `ErrorReport` to the global
 * `ErrorReporter`, whose answer decides whether the step runs again, the routine goes on or the
 * routine is left. `init` installs a new reporter and a responder that records each report and
 * replies with the next scripted answer; `cleanup` removes both, so each test starts without them.
 */
#include "app/AppError.h"
#include "app/SharedObjects.h"
#include "msglib/ErrorReporter.h"

#include <QTest>

namespace {

double libraryInner() {
    // Raises error 13 with source "origin"; the `passOn` around it turns the source into
    // "Inner&origin".
    return passOn(QStringLiteral("Inner&"), []() -> double {
        raiseError(13, QStringLiteral("Type mismatch"), QStringLiteral("origin"));
    });
}

double libraryOuter() {
    // Adds a second level, so the error leaves here with source "Outer&Inner&origin".
    return passOn(QStringLiteral("Outer&"), [] { return libraryInner(); });
}

// Raises an error with its own source, passed up through the routines, outermost first.
void raiseThrough(QStringList routines, const QString& source) {
    // With no routines left, the error is raised at the innermost level with the given source.
    if (routines.isEmpty())
        raiseError(5, QStringLiteral("Invalid procedure call"), source);
    const QString outer = routines.takeFirst();
    // `routines` is a copy at each level, so taking the first name leaves the caller's list
    // intact; each level wraps the rest, so the first name ends up outermost in the source.
    passOn(outer, [&] { raiseThrough(routines, source); });
}

} // namespace

class tst_appError : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void passOnNamesTheChain();
    void passOnWrapsForeignExceptions();
    void passOnReturnsTheValue();
    void reportedAnswers_data();
    void reportedAnswers();
    void withoutReporterTheRoutineIsLeft();
    void reportNamesEachRoutine_data();
    void reportNamesEachRoutine();

private:
    // Owned here, but reached by the code under test only through the global `ErrorReporter`
    // pointer set in `init`.
    std::unique_ptr<lmMsgErr::ErrorReporter> m_reporter;
    // Answers the responder hands out in order, one per report.
    QStringList m_answers;
    QList<lmMsgErr::ErrorReport> m_reports;
};

void tst_appError::init() {
    m_reporter = std::make_unique<lmMsgErr::ErrorReporter>();
    // The global is pointed at the new reporter before any test runs `reported`.
    ErrorReporter = m_reporter.get();
    m_reports.clear();
    lmMsgErr::ErrorReporter::setResponder([this](const lmMsgErr::ErrorReport& r) {
        m_reports << r;
        // When the scripted answers run out, "2" is returned, which the `reportedAnswers` rows
        // name cancel, so an unexpected extra report ends the routine instead of looping.
        return m_answers.isEmpty() ? QStringLiteral("2") : m_answers.takeFirst();
    });
}

void tst_appError::cleanup() {
    // The global and the responder are cleared before the reporter is freed, so the global never
    // points at a destroyed object.
    ErrorReporter = nullptr;
    lmMsgErr::ErrorReporter::setResponder(nullptr);
    m_reporter.reset();
}

void tst_appError::passOnNamesTheChain() {
    try {
        libraryOuter();
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.number, 13L);
        QCOMPARE(e.description, QStringLiteral("Type mismatch"));
        // Each `passOn` level puts its name before the source it receives: "Outer&" + "Inner&" +
        // "origin".
        QCOMPARE(e.source, QStringLiteral("Outer&Inner&origin"));
    }
}

void tst_appError::passOnWrapsForeignExceptions() {
    try {
        passOn(QStringLiteral("Routine&"), [] { throw std::runtime_error("disk on fire"); });
        QFAIL("no error");
    } catch (const AppError& e) {
        // An exception that is not an `AppError` becomes `ErrInternal` with its `what()` text, and
        // takes only the name of the routine it crossed as source.
        QCOMPARE(e.number, long(ErrInternal));
        QCOMPARE(e.description, QStringLiteral("disk on fire"));
        QCOMPARE(e.source, QStringLiteral("Routine&"));
    }
}

void tst_appError::passOnReturnsTheValue() {
    // Without an error, `passOn` returns what the routine returns.
    QCOMPARE(passOn(QStringLiteral("R&"), [] { return 42; }), 42);
}

void tst_appError::reportedAnswers_data() {
    // Answers as the row names use them: "4" retry, "5" ignore, "2" cancel, "3" quit.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("ran");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("reports");
    QTest::addRow("retry runs the step again")
        << QStringList{"4"} << QStringList{"first", "failing", "failing", "last"} << true << 1;
    QTest::addRow("ignore goes on after it")
        << QStringList{"5"} << QStringList{"first", "failing", "last"} << true << 1;
    QTest::addRow("cancel leaves the routine")
        << QStringList{"2"} << QStringList{"first", "failing"} << false << 1;
    QTest::addRow("quit leaves the routine")
        << QStringList{"3"} << QStringList{"first", "failing"} << false << 1;
}

void tst_appError::reportedAnswers() {
    QFETCH(QStringList, answers);
    QFETCH(QStringList, ran);
    QFETCH(bool, completed);
    QFETCH(int, reports);
    m_answers = answers;
    QStringList steps;
    // The failing step throws only while this count is above 0, so a retry runs it a second time
    // and it succeeds, giving "failing" twice in the list.
    int failures = 1;
    const bool done =
        reported(QStringLiteral("Routine&"), QStringLiteral("testing"), [&](Step& step) {
            step([&] { steps << QStringLiteral("first"); });
            step([&] {
                steps << QStringLiteral("failing");
                if (failures-- > 0)
                    libraryOuter();
            });
            step([&] { steps << QStringLiteral("last"); });
        });
    QCOMPARE(done, completed);
    QCOMPARE(steps, ran);
    QCOMPARE(m_reports.size(), reports);
    // The reporting routine's name goes before the chain the error carried up.
    QCOMPARE(m_reports.first().routine, QStringLiteral("Routine&Outer&Inner&origin"));
    QCOMPARE(m_reports.first().activity, QStringLiteral("testing"));
    QCOMPARE(m_reports.first().number, 13L);
}

void tst_appError::withoutReporterTheRoutineIsLeft() {
    // With no reporter, the first failure leaves the routine: the later step does not run, and the
    // responder is never asked.
    ErrorReporter = nullptr;
    bool after = false;
    const bool done = reported(QStringLiteral("Routine&"), QString(), [&](Step& step) {
        step([] { libraryOuter(); });
        step([&] { after = true; });
    });
    QVERIFY(!done);
    QVERIFY(!after);
    QVERIFY(m_reports.isEmpty());
}

void tst_appError::reportNamesEachRoutine_data() {
    QTest::addColumn<QString>("reporting");
    QTest::addColumn<QStringList>("passing"); // outermost first
    // May be empty, in which case nothing follows the innermost routine's "&".
    QTest::addColumn<QString>("source");      // given where the error is raised
    QTest::addColumn<QString>("routine");     // as the reporter receives it
    QTest::addColumn<QString>("shown");       // as the log shows it
    QTest::addRow("every text ends in &")
        << "Routine&" << QStringList{"Outer&", "Inner&"} << "origin"
        << "Routine&Outer&Inner&origin"
        << "Routine > Outer > Inner > origin";
    // A name without a closing "&" gets one, so "GetDataPath" and "GetRegSettingHiveFallback&" do
    // not run together.
    QTest::addRow("a reporting routine without &")
        << "GetDataPath" << QStringList{"GetRegSettingHiveFallback&", "GetRegSetting&"} << ""
        << "GetDataPath&GetRegSettingHiveFallback&GetRegSetting&"
        << "GetDataPath > GetRegSettingHiveFallback > GetRegSetting";
    QTest::addRow("a passing routine without &")
        << "Routine&" << QStringList{"CheckNT", "Inner&"} << ""
        << "Routine&CheckNT&Inner&"
        << "Routine > CheckNT > Inner";
    QTest::addRow("innermost without &, with a source")
        << "ApplyChanges" << QStringList{"CheckNT"} << "origin"
        << "ApplyChanges&CheckNT&origin"
        << "ApplyChanges > CheckNT > origin";
    // With nothing passed up and an empty source, the reporting name stays as given, with no "&"
    // added.
    QTest::addRow("nothing passed up keeps the text as it is")
        << "GetDataPath" << QStringList{} << ""
        << "GetDataPath"
        << "GetDataPath";
    // The whole declaration, spaces and parentheses included, counts as one name; only "&"
    // separates names.
    QTest::addRow("a declaration")
        << "Public Sub UpdateStopwatch(ThisActive As Double, TickDiff As Double)&"
        << QStringList{"SetRegSetting&"} << ""
        << "Public Sub UpdateStopwatch(ThisActive As Double, TickDiff As Double)&SetRegSetting&"
        << "Public Sub UpdateStopwatch(ThisActive As Double, TickDiff As Double) > SetRegSetting";
}

// A routine text without its closing "&" must not run into the next name of the chain.
void tst_appError::reportNamesEachRoutine() {
    QFETCH(QString, reporting);
    QFETCH(QStringList, passing);
    QFETCH(QString, source);
    QFETCH(QString, routine);
    QFETCH(QString, shown);
    reported(reporting, QString(),
             [&](Step& step) { step([&] { raiseThrough(passing, source); }); });
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.first().routine, routine);
    // `routineChainText` splits the chain at each "&", drops the empty piece after a final "&" and
    // joins the names with " > ".
    QCOMPARE(lmMsgErr::routineChainText(m_reports.first().routine), shown);
}

QTEST_GUILESS_MAIN(tst_appError)
#include "tst_appError.moc"
