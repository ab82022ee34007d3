/*
 * Qt Test cases for the main window's project name box: which typed characters it keeps, how its
 * editing keys work, how the typed name sets the caption and the stored ProjectName value, and how
 * a name stored before loading appears. Each test loads the window through a new
 * MainWindowFixture, finds the box by its object name, and types into it. Cleanup fails the test
 * on any collected report.
 */
#include "MainWindowFixture.h"

#include <QLineEdit>

namespace {

// Each character as a key of its own, letters beyond ASCII too.
void type(QWidget* widget, const QString& text) {
    // Each QChar goes as a key event with Key_unknown and the character as its text, so the box
    // can judge it only by its text. Characters like é have no key code of their own.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class tst_frmMainProject : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<MainWindowFixture>(); }
    void cleanup();
    void typedCharacters_data();
    void typedCharacters();
    void editingKeysStillWork();
    void captionAndStoredName_data();
    void captionAndStoredName();
    void storedNameGivesTheCaption();

private:
    // Looked up anew on each call, so it returns null before the box exists.
    QLineEdit* projectName() const {
        return m_fixture->child<QLineEdit>(QStringLiteral("txtProjectName"));
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void tst_frmMainProject::cleanup() {
    QVERIFY2(m_fixture->reports.isEmpty(), qPrintable(m_fixture->reports.join(u'\n')));
    m_fixture.reset();
}

void tst_frmMainProject::typedCharacters_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addRow("letters and digits") << "Audit 2026"
                                        << "Audit 2026";
    QTest::addRow("every accepted sign") << "a-b.c/d:e;f@g\\h_i~j"
                                         << "a-b.c/d:e;f@g\\h_i~j";
    // Refused signs vanish and the letters keep their order: "a!b" gives "ab".
    QTest::addRow("signs outside the set change nothing")
        << "a!b\"c#d$e%f&g'h(i)j*k+l,m<n=o>p?q[r]s^t`u{v|w}x"
        << "abcdefghijklmnopqrstuvwx";
    // é and ü are dropped, the space between the words is kept: "café über" gives "caf ber".
    QTest::addRow("letters outside the set") << "caf\u00e9 \u00fcber"
                                             << "caf ber";
    // A run of nothing but refused characters leaves the box empty.
    QTest::addRow("only refused characters") << "<>?"
                                             << "";
}

void tst_frmMainProject::typedCharacters() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    m_fixture->loadShown();
    QLineEdit* box = projectName();
    box->setFocus();
    type(box, typed);
    QCOMPARE(box->text(), text);
}

void tst_frmMainProject::editingKeysStillWork() {
    m_fixture->loadShown();
    QLineEdit* box = projectName();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("draft"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("draf"));
    // Ctrl+A selects everything, so the typing that follows replaces "draf" outright.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("final"));
    QCOMPARE(box->text(), QStringLiteral("final"));
    // Home puts the cursor before the first letter, and Delete removes it: "final" becomes "inal".
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QStringLiteral("inal"));
}

void tst_frmMainProject::captionAndStoredName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    // The caption takes the text exactly as typed after "Tickwell - ", while the stored value is
    // trimmed.
    QTest::addRow("a name") << "Audit"
                            << "Tickwell - Audit"
                            << "Audit";
    // "  Audit 2 " keeps its three leading spaces in the caption, after the separator's own space,
    // but is stored as "Audit 2".
    QTest::addRow("stored without outer spaces") << "  Audit 2 "
                                                 << "Tickwell -   Audit 2 "
                                                 << "Audit 2";
    // Spaces alone still show in the caption but trim to empty, and nothing is stored.
    QTest::addRow("spaces alone store nothing") << "   "
                                                << "Tickwell -    "
                                                << "";
}

void tst_frmMainProject::captionAndStoredName() {
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    m_fixture->loadShown();
    // With no name typed, the caption is the product name with no separator.
    QCOMPARE(m_fixture->window->windowTitle(), QStringLiteral("Tickwell"));
    QLineEdit* box = projectName();
    box->setFocus();
    type(box, typed);
    QCOMPARE(m_fixture->window->windowTitle(), caption);
    // An empty value reads as the default: nothing stored.
    QCOMPARE(m_fixture->stored(QStringLiteral("ProjectName")),
             stored.isEmpty() ? QStringLiteral("<none>") : stored);
    // Emptied, the caption is the product name alone.
    box->selectAll();
    // Backspace on the full selection empties the box, which clears both the separator in the
    // caption and the stored value.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(m_fixture->window->windowTitle(), QStringLiteral("Tickwell"));
    QCOMPARE(m_fixture->stored(QStringLiteral("ProjectName")), QStringLiteral("<none>"));
}

// The stored name gives the caption at once; the box, made when the window is first shown,
// shows the name loaded while it was hidden.
void tst_frmMainProject::storedNameGivesTheCaption() {
    SetRegSetting(QStringLiteral("ProjectName"), QStringLiteral("Annual report"));
    // load without show, so the box does not exist yet.
    m_fixture->load();
    QCOMPARE(m_fixture->window->windowTitle(), QStringLiteral("Tickwell - Annual report"));
    QVERIFY(!projectName());
    m_fixture->window->show();
    QCOMPARE(projectName()->text(), QStringLiteral("Annual report"));
    QCOMPARE(m_fixture->window->windowTitle(), QStringLiteral("Tickwell - Annual report"));
    // Showing the window leaves the stored name as it was loaded.
    QCOMPARE(m_fixture->stored(QStringLiteral("ProjectName")), QStringLiteral("Annual report"));
}

QTEST_MAIN(tst_frmMainProject)
#include "tst_frmMainProject.moc"
