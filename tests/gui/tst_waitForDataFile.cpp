/*
 * Checks WaitForDataFile, which keeps showing the data file dialog until a usable file is chosen
 * or the user confirms closing. DialogScript answers each showing of the dialog from a timer,
 * because WaitForDataFile blocks inside the dialog's own event loop and the test cannot act
 * between calls. init stores a path to a file that does not exist and copies a template to
 * chosen.twd, so the dialog is needed unless a test stores the real path. MessageRecorder answers
 * and records the closing question. cleanup undoes init's setup in reverse order, with the
 * registry last.
 */
#include "DataSupport.h"
#include "DialogDriver.h"
#include "Responders.h"
#include "TestSupport.h"

#include "app/AppGlobals.h"
#include "app/WaitForDataFile.h"
#include "data/frmSelectData.h"
#include "data/modDataPath.h"
#include "data/modSpecialFolders.h"
#include "settings/modRegistry.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Answers each data file dialog as it comes up with the next action; counts the showings.
class DialogScript {
public:
    explicit DialogScript(QList<std::function<void(QDialog*)>> actions)
        : m_actions(std::move(actions)) {
        // The timer keeps firing inside the modal dialog's event loop, which is how the actions
        // reach the dialog at all.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    int shown = 0;

private:
    void poll() {
        auto* dialog = qobject_cast<frmSelectData*>(QApplication::activeModalWidget());
        // m_last stops one showing from being answered again on later ticks, while the same dialog
        // is still up.
        if (!dialog || dialog == m_last || !dialog->isVisible())
            return;
        m_last = dialog;
        ++shown;
        if (m_actions.isEmpty()) {
            dialog->reject(); // more showings than the test expected: end them
            return;
        }
        // Each action is taken from the front and runs once, in the order the dialogs appear.
        m_actions.takeFirst()(dialog);
    }

    QList<std::function<void(QDialog*)>> m_actions;
    QPointer<QDialog> m_last;
    QTimer m_timer;
};

void typePath(QDialog* dialog, const QString& path) {
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPath"));
    // The box is cleared first so the typed path replaces any text the dialog already holds.
    box->clear();
    QTest::keyClicks(box, path);
}

// The prompts must match this question word for word.
const QString Question = QStringLiteral(
    "Tickwell needs a data file to operate. Are you sure you want to close Tickwell?");

} // namespace

class tst_waitForDataFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void usableFileShowsNothing();
    void cancelThenYesGivesUp();
    void cancelThenNoShowsTheDialogAgain();
    void applyThenCancelThenNoGoesOn();
    void closeBoxShowsTheDialogAgain();

private:
    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
    QString m_data;
};

void tst_waitForDataFile::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_dir = std::make_unique<QTemporaryDir>();
    setProgramFolder(m_dir->path());
    m_data = m_dir->path() + QStringLiteral("/chosen.twd");
    // The copied template gives the tests a usable file to pick.
    QVERIFY(copyTemplate(m_data));
    // Nothing stored and nothing at the default place: the dialog is needed.
    QVERIFY(
        SetRegSetting(QStringLiteral("DatabasePath"), m_dir->path() + QStringLiteral("/none.twd")));
    // ResetData follows each change of the stored path, here and in usableFileShowsNothing, before
    // WaitForDataFile looks at it.
    ResetData();
    m_messages = std::make_unique<MessageRecorder>();
}

void tst_waitForDataFile::cleanup() {
    // The teardown runs in reverse of init: the message recorder goes first and the registry last.
    m_messages.reset();
    setProgramFolder(QString());
    ResetData();
    m_registry.reset();
}

void tst_waitForDataFile::usableFileShowsNothing() {
    QVERIFY(SetRegSetting(QStringLiteral("DatabasePath"), m_data));
    ResetData();
    // An empty script rejects any dialog that appears. A dialog shown by mistake then ends instead
    // of blocking the test, and is still counted.
    DialogScript script({});
    QVERIFY(WaitForDataFile());
    QCOMPARE(script.shown, 0);
    QVERIFY(m_messages->messages.isEmpty());
}

void tst_waitForDataFile::cancelThenYesGivesUp() {
    // Cancel leads to the closing question, and Yes makes WaitForDataFile return false.
    m_messages->answers = {lmMsgErr::AnswerYes};
    DialogScript script({[](QDialog* dialog) { clickButton(dialog, QStringLiteral("Cancel")); }});
    QVERIFY(!WaitForDataFile());
    QCOMPARE(script.shown, 1);
    QCOMPARE(m_messages->prompts(), QStringList{Question});
    QCOMPARE(m_messages->messages.first().title, QStringLiteral("Confirm shutdown"));
    QCOMPARE(m_messages->messages.first().buttons, 36L);
}

void tst_waitForDataFile::cancelThenNoShowsTheDialogAgain() {
    // No keeps the program waiting, so the dialog comes back and the second action picks the file.
    m_messages->answers = {lmMsgErr::AnswerNo};
    DialogScript script({[](QDialog* dialog) { clickButton(dialog, QStringLiteral("Cancel")); },
                         [this](QDialog* dialog) {
                             typePath(dialog, m_data);
                             clickButton(dialog, QStringLiteral("OK"));
                         }});
    QVERIFY(WaitForDataFile());
    QCOMPARE(script.shown, 2);
    QCOMPARE(m_messages->prompts(), QStringList{Question});
    QCOMPARE(GetDataPath(DataFileName), m_data);
}

void tst_waitForDataFile::applyThenCancelThenNoGoesOn() {
    m_messages->answers = {lmMsgErr::AnswerNo};
    DialogScript script({[this](QDialog* dialog) {
        typePath(dialog, m_data);
        // Apply stores the typed path before Cancel. After No, the wait ends with that file and
        // the dialog is not shown a second time.
        clickButton(dialog, QStringLiteral("Apply"));
        clickButton(dialog, QStringLiteral("Cancel"));
    }});
    QVERIFY(WaitForDataFile());
    QCOMPARE(script.shown, 1);
    QCOMPARE(m_messages->prompts(), QStringList{Question});
    QCOMPARE(GetDataPath(DataFileName), m_data);
}

void tst_waitForDataFile::closeBoxShowsTheDialogAgain() {
    // Closing through the close box asks no question and shows the dialog again.
    DialogScript script({[](QDialog* dialog) { dialog->close(); },
                         [this](QDialog* dialog) {
                             typePath(dialog, m_data);
                             clickButton(dialog, QStringLiteral("OK"));
                         }});
    QVERIFY(WaitForDataFile());
    QCOMPARE(script.shown, 2);
    QVERIFY(m_messages->messages.isEmpty());
}

// The dialogs are widgets, so the full widget application main is used.
QTEST_MAIN(tst_waitForDataFile)
#include "tst_waitForDataFile.moc"
