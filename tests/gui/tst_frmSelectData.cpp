/*
 * Tests the data-file selection dialog with QtTest. Each test gets a fresh temporary settings
 * store and a temporary folder whose "program" subfolder holds a copy of the template as
 * empty.twt. Message boxes and error reports go to recorders that the tests read back afterwards.
 * A test opens the dialog, types into the line edit inside the path control, clicks buttons by
 * object name, then checks the files on disk, the stored DatabasePath setting, the buttons'
 * enabled state and the recorded prompts. QTest calls init before every test and cleanup after it,
 * and each _data slot supplies the rows that its test fetches.
 */
#include "DataSupport.h"
#include "DialogDriver.h"
#include "Responders.h"
#include "ServerSupport.h"
#include "TestSupport.h"

#include "app/AppGlobals.h"
#include "data/BrowseButton.h"
#include "data/frmSelectData.h"
#include "data/modDataPath.h"
#include "data/modSpecialFolders.h"
#include "settings/modRegistry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The first pair of texts is expected on the first open, while FirstTime has not yet been set.
// firstTimeTexts shows that open setting FirstTime to "0", so the next open shows the ordinary
// pair.
const QString FirstExplanation =
    QStringLiteral("Tickwell needs to make a file to store your time data.");
const QString OrdinaryExplanation =
    QStringLiteral("Please provide the location of the file that contains your Tickwell data");
// The paragraph breaks are "\r\n\r\n" and are compared byte for byte, so the label must carry
// exactly these characters.
const QString FirstDetails = QStringLiteral(
    "If you are installing Tickwell for the first time, click 'new' to create a new data file "
    "in the location shown, then click 'OK' to continue.\r\n\r\nIf you already have a Tickwell "
    "data file, enter the full path to the file here, or click on the 'Browse' button to locate "
    "the file, then click OK to continue.");
const QString OrdinaryDetails = QStringLiteral(
    "To choose an existing data file, please type the full path to the file here, or click on "
    "the 'Browse' button to locate the file.\r\n\r\nThis will permanently change the default "
    "Tickwell data file.");

// The folder the program was started from, for the life of the object.
class StartedIn {
public:
    // Saves the current folder before switching, so the destructor can put it back. The tests
    // about relative names use this to control what a bare name would resolve against.
    explicit StartedIn(const QString& folder) : m_before(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~StartedIn() { QDir::setCurrent(m_before); }
    // Copying is deleted so that exactly one object restores the folder, exactly once.
    StartedIn(const StartedIn&) = delete;
    StartedIn& operator=(const StartedIn&) = delete;

private:
    QString m_before;
};

// One row for each button that applies the path.
void okAndApplyRows() {
    // Shared by two _data slots. Its single column holds the object name of the button to press,
    // so one test body covers both OK and Apply.
    QTest::addColumn<QString>("pressed");
    QTest::addRow("OK") << "cmdOK";
    QTest::addRow("Apply") << "cmdApply";
}

// The typed text is inserted as it stands. For "mine" the prompt reads "The path mine is not a
// full path..."; for an empty entry it has two spaces after "path".
QString notAFullPath(const QString& typed) {
    return QStringLiteral("The path ") + typed +
           QStringLiteral(" is not a full path. Please type the full path to the file, starting "
                          "with / or with ~ for your home folder.");
}

// A file that cannot be opened yields an empty array, so a missing file compares equal to an empty
// one.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each private slot is a test, run in declaration order. A slot named with _data adds rows for the
// test of the same name, and that test runs once per row.
class tst_frmSelectData : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The title that newAsksToMakeTheFolder expects on its prompt
    // matches this display name.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Tickwell")); }
    void init();
    void cleanup();
    void firstTimeTexts();
    void buttonsAtLoad_data();
    void buttonsAtLoad();
    void typingEnablesOkAndApply_data();
    void typingEnablesOkAndApply();
    void newCopiesTheTemplate_data();
    void newCopiesTheTemplate();
    void newAsksToMakeTheFolder_data();
    void newAsksToMakeTheFolder();
    void newAsksBeforeOverwriting_data();
    void newAsksBeforeOverwriting();
    void newWithABareName();
    void newRefusesARelativePath_data();
    void newRefusesARelativePath();
    void newInTheHomeFolder();
    void newWithoutDocumentsFolder();
    void newWithoutTemplate();
    void newOnAFullDisk();
    void okOnATextFile();
    void applyStoresAndStaysOpen();
    void okStoresAndCloses();
    void okAndApplyInTheHomeFolder_data();
    void okAndApplyInTheHomeFolder();
    void relativePathIsRefused();
    void pathThatCannotBeStored_data();
    void pathThatCannotBeStored();
    void cancelAndCloseBox();
    void tabOrder();
    void newOnATeamDatabaseAsksFirst_data();
    void newOnATeamDatabaseAsksFirst();

private:
    // Assigning to the unique_ptr destroys any dialog already open, so a second call in one test,
    // as in firstTimeTexts, loads a new dialog from the current settings.
    frmSelectData* openDialog();
    // These lookups go by object name and give nullptr when no child has that name.
    QLabel* label(const QString& name) const { return m_dialog->findChild<QLabel*>(name); }
    QPushButton* button(const QString& name) const {
        return m_dialog->findChild<QPushButton*>(name);
    }
    BrowseButton* pathBox() const {
        return m_dialog->findChild<BrowseButton*>(QStringLiteral("brsDataPath"));
    }
    void typePath(const QString& path);
    void click(const QString& name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Each member is made anew in init. cleanup releases the dialog first, then the recorders, and
    // the settings store last.
    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ReportRecorder> m_reports;
    std::unique_ptr<frmSelectData> m_dialog;
    // The template copy lives here as empty.twt. Tests delete it to make the template missing.
    QString m_program;
};

// The settings store is created first, so the setting reads made by ResetData and by the dialog go
// to it rather than to the user's settings.
void tst_frmSelectData::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_dir = std::make_unique<QTemporaryDir>();
    // Because the program folder sits inside the temporary folder, the rows of
    // typingEnablesOkAndApply can name "program/empty.twt" as an existing file and "program" as a
    // folder.
    m_program = m_dir->path() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(m_program));
    QVERIFY(QFile::copy(templatePath(), m_program + QStringLiteral("/empty.twt")));
    setProgramFolder(m_program);
    ResetData();
    m_messages = std::make_unique<MessageRecorder>();
    m_reports = std::make_unique<ReportRecorder>();
    // A global flag that Cancel sets. Clearing it here keeps one test's Cancel from showing up in
    // the next test.
    DataSelectCancelled = false;
}

void tst_frmSelectData::cleanup() {
    m_dialog.reset();
    m_reports.reset();
    m_messages.reset();
    // Clearing the program folder and the data state here means no later test finds a folder that
    // is about to be deleted.
    setProgramFolder(QString());
    ResetData();
    m_registry.reset();
}

frmSelectData* tst_frmSelectData::openDialog() {
    m_dialog = std::make_unique<frmSelectData>();
    m_dialog->show();
    return m_dialog.get();
}

// Clears the box, then sends one key event per character, so the dialog's handling of text changes
// runs as it would for a user typing.
void tst_frmSelectData::typePath(const QString& path) {
    auto* box = pathBox()->findChild<QLineEdit*>(QStringLiteral("txtPath"));
    box->clear();
    QTest::keyClicks(box, path);
}

// Opens the dialog twice in one test: once to see the first-run texts, and once to see the
// ordinary texts after FirstTime has been stored.
void tst_frmSelectData::firstTimeTexts() {
    openDialog();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Tickwell data file"));
    QCOMPARE(label(QStringLiteral("lblExplanation"))->text(), FirstExplanation);
    QCOMPARE(label(QStringLiteral("lblDetails"))->text(), FirstDetails);
    QCOMPARE(GetRegSetting(QStringLiteral("FirstTime")), QStringLiteral("0"));
    openDialog();
    QCOMPARE(label(QStringLiteral("lblExplanation"))->text(), OrdinaryExplanation);
    QCOMPARE(label(QStringLiteral("lblDetails"))->text(), OrdinaryDetails);
    QCOMPARE(label(QStringLiteral("lblNote"))->text(),
             QStringLiteral("NOTE: You must have sufficient system privileges to open or create a "
                            "data file"));
}

// The stored path always points at data.twd, which exists only when the dataFile column is true.
void tst_frmSelectData::buttonsAtLoad_data() {
    QTest::addColumn<bool>("dataFile");
    QTest::addColumn<bool>("templateFile");
    QTest::addRow("data file and template") << true << true;
    QTest::addRow("no data file yet") << false << true;
    QTest::addRow("no template") << true << false;
}

// At load, the box shows the stored path even when no file is there. OK is enabled only if the
// file exists, Apply never is because nothing has changed yet, and New depends only on the
// template.
void tst_frmSelectData::buttonsAtLoad() {
    QFETCH(bool, dataFile);
    QFETCH(bool, templateFile);
    const QString data = m_dir->path() + QStringLiteral("/data.twd");
    if (dataFile)
        QVERIFY(copyTemplate(data));
    if (!templateFile)
        QVERIFY(QFile::remove(m_program + QStringLiteral("/empty.twt")));
    QVERIFY(SetRegSetting(QStringLiteral("DatabasePath"), data));
    openDialog();
    QCOMPARE(pathBox()->Path(), data);
    QCOMPARE(button(QStringLiteral("cmdOK"))->isEnabled(), dataFile);
    QVERIFY(!button(QStringLiteral("cmdApply"))->isEnabled());
    QCOMPARE(button(QStringLiteral("cmdNew"))->isEnabled(), templateFile);
    // A missing template is named where the way to make a new file would be.
    const QString newData = label(QStringLiteral("lblNewData"))->text();
    // Without the template, the label names the template's full path followed by ", which is
    // missing". With it, the label starts with the usual invitation.
    QCOMPARE(newData.contains(m_program + QStringLiteral("/empty.twt, which is missing")),
             !templateFile);
    QCOMPARE(newData.startsWith(QStringLiteral("To create a new file")), templateFile);
    // No message box appears at load, even when the data file or the template is missing.
    QVERIFY(m_messages->messages.isEmpty());
}

void tst_frmSelectData::typingEnablesOkAndApply_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    // Each row is relative to the temporary folder, and the test prefixes that folder, so every
    // typed path is absolute. Both a folder and a missing file leave OK and Apply disabled.
    QTest::addRow("an existing file") << "program/empty.twt" << true;
    QTest::addRow("a folder") << "program" << false;
    QTest::addRow("a missing file") << "program/none.twd" << false;
}

void tst_frmSelectData::typingEnablesOkAndApply() {
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    openDialog();
    typePath(m_dir->path() + u'/' + typed);
    QCOMPARE(button(QStringLiteral("cmdOK"))->isEnabled(), enabled);
    QCOMPARE(button(QStringLiteral("cmdApply"))->isEnabled(), enabled);
}

// Traced through the rows: "mine" gets ".twd" added, "mine.txt" becomes "mine.txt.twd", and ".MDB"
// and ".TWD" are kept. So the known extensions are matched without regard to case, and any other
// extension gets ".twd" added after it.
void tst_frmSelectData::newCopiesTheTemplate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("made");
    QTest::addRow("no extension") << "mine"
                                  << "mine.twd";
    QTest::addRow("data file extension") << "mine.twd"
                                         << "mine.twd";
    QTest::addRow("old extension in capitals") << "mine.MDB"
                                               << "mine.MDB";
    QTest::addRow("extension in capitals") << "Mine.TWD"
                                           << "Mine.TWD";
    QTest::addRow("another extension") << "mine.txt"
                                       << "mine.txt.twd";
}

void tst_frmSelectData::newCopiesTheTemplate() {
    QFETCH(QString, typed);
    QFETCH(QString, made);
    // Nothing taken away by the umask: the file holds the user's hours and is theirs alone.
    const Umask permissive(0);
    openDialog();
    typePath(m_dir->path() + u'/' + typed);
    click(QStringLiteral("cmdNew"));
    const QString path = m_dir->path() + u'/' + made;
    QCOMPARE(bytesOf(path), bytesOf(templatePath()));
    // With the umask cleared, a mode of exactly 0600 can only have been set by the dialog itself.
    QCOMPARE(fileMode(path), 0600);
    // After New, the box shows the full name with the added extension, and OK and Apply become
    // usable for the new file.
    QCOMPARE(pathBox()->Path(), path);
    QVERIFY(button(QStringLiteral("cmdOK"))->isEnabled());
    QVERIFY(button(QStringLiteral("cmdApply"))->isEnabled());
    // When the folder exists and the file does not, New asks nothing.
    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(m_reports->reports.size(), 0);
    // A new file is not yet the data file.
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), QString());
}

// Answers are stored as ints from the lmMsgErr enum. The recorder hands them out in order to the
// prompts that follow.
void tst_frmSelectData::newAsksToMakeTheFolder_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("made");
    QTest::addRow("OK") << int(lmMsgErr::AnswerOK) << true;
    QTest::addRow("Cancel") << int(lmMsgErr::AnswerCancel) << false;
}

void tst_frmSelectData::newAsksToMakeTheFolder() {
    QFETCH(int, answer);
    QFETCH(bool, made);
    // Two levels are missing, yet one prompt is expected, naming the deepest folder. Answering OK
    // makes both levels.
    const QString folder = m_dir->path() + QStringLiteral("/Time/sub");
    openDialog();
    typePath(folder + QStringLiteral("/mine"));
    // The answer must be queued before the click, because the prompt is raised inside the click
    // handler.
    m_messages->answers = {answer};
    click(QStringLiteral("cmdNew"));
    QCOMPARE(m_messages->prompts(),
             QStringList{QStringLiteral("The folder ") + folder +
                         QStringLiteral(" does not exist. Would you like to create it?")});
    QCOMPARE(m_messages->messages.first().buttons, 33L);
    QCOMPARE(m_messages->messages.first().title, QStringLiteral("Tickwell"));
    QCOMPARE(QFile::exists(folder + QStringLiteral("/mine.twd")), made);
    QCOMPARE(QFileInfo::exists(folder), made);
    // On Cancel the box keeps the typed name without the extension, since no file was made.
    QCOMPARE(pathBox()->Path(),
             folder + (made ? QStringLiteral("/mine.twd") : QStringLiteral("/mine")));
}

void tst_frmSelectData::newAsksBeforeOverwriting_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addRow("No") << int(lmMsgErr::AnswerNo) << false;
    QTest::addRow("Yes") << int(lmMsgErr::AnswerYes) << true;
}

void tst_frmSelectData::newAsksBeforeOverwriting() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    const QString path = m_dir->path() + QStringLiteral("/old.twd");
    QVERIFY(writeFile(path, "years of data"));
    openDialog();
    typePath(path);
    m_messages->answers = {answer};
    click(QStringLiteral("cmdNew"));
    QCOMPARE(m_messages->prompts(),
             QStringList{QStringLiteral("There is already a file named ") + path +
                         QStringLiteral(" Are you sure you want to overwrite it? This will "
                                        "permanently destroy all data in the existing file. ")});
    QCOMPARE(m_messages->messages.first().buttons, 4L + 32L + 256L);
    // No leaves the old bytes untouched; Yes replaces them with exactly the template's bytes.
    QCOMPARE(bytesOf(path), replaced ? bytesOf(templatePath()) : QByteArray("years of data"));
}

// A bare name would land in whatever folder the program was started from.
void tst_frmSelectData::newWithABareName() {
    openDialog();
    // The typed name is relative. The expected result is a refusal with no error report, no file
    // in the process's current folder, and the box left as typed.
    typePath(QStringLiteral("mine"));
    click(QStringLiteral("cmdNew"));
    QCOMPARE(m_messages->prompts(), QStringList{notAFullPath(QStringLiteral("mine"))});
    QCOMPARE(m_messages->messages.last().buttons, 48L);
    QCOMPARE(m_reports->reports.size(), 0);
    QVERIFY(!QFile::exists(QStringLiteral("mine.twd")));
    QCOMPARE(pathBox()->Path(), QStringLiteral("mine"));
}

// The rows cover a relative folder, a tilde followed by a user name, a name starting with "./",
// and an empty box. Each must get the same refusal.
void tst_frmSelectData::newRefusesARelativePath_data() {
    QTest::addColumn<QString>("typed");
    QTest::addRow("in a folder") << "timedata/work.twd";
    QTest::addRow("another user's home") << "~bob/work.twd";
    QTest::addRow("from the current folder") << "./work.twd";
    QTest::addRow("nothing typed") << "";
}

void tst_frmSelectData::newRefusesARelativePath() {
    QFETCH(QString, typed);
    // Moving the current folder into the temporary folder means anything made from a relative name
    // would appear next to "program". The entry list check below would then catch it.
    const StartedIn startedIn(m_dir->path());
    openDialog();
    typePath(typed);
    click(QStringLiteral("cmdNew"));
    QCOMPARE(m_messages->prompts(), QStringList{notAFullPath(typed)});
    QCOMPARE(m_reports->reports.size(), 0);
    // Nothing was made where the program happened to start.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("program")});
    // OK stays disabled because the refused text names no existing file.
    QVERIFY(!button(QStringLiteral("cmdOK"))->isEnabled());
}

// "~" is the home folder, never a folder of that name where the program was started.
void tst_frmSelectData::newInTheHomeFolder() {
    // home.path() gives the folder that "~" is expected to expand to for the rest of the test.
    const TempHome home(false);
    const StartedIn startedIn(m_dir->path());
    openDialog();
    typePath(QStringLiteral("~/timedata/work"));
    // One OK answer is enough: only the missing timedata folder is asked about.
    m_messages->answers = {lmMsgErr::AnswerOK};
    click(QStringLiteral("cmdNew"));
    const QString made = home.path() + QStringLiteral("/timedata/work.twd");
    QCOMPARE(m_messages->prompts(),
             QStringList{QStringLiteral("The folder ") + home.path() +
                         QStringLiteral("/timedata does not exist. Would you like to create it?")});
    QCOMPARE(bytesOf(made), bytesOf(templatePath()));
    QCOMPARE(pathBox()->Path(), made);
    // Confirms that no folder literally named "~" was made in the start folder.
    QVERIFY(!QFileInfo::exists(m_dir->path() + QStringLiteral("/~")));
    // OK stores the expanded path, not the "~" form that was typed.
    click(QStringLiteral("cmdOK"));
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), made);
}

// A new account without a documents folder gets the usual place all the same, and New makes
// the folders on the way.
void tst_frmSelectData::newWithoutDocumentsFolder() {
    const TempHome home(false);
    openDialog();
    // With no stored setting, the box starts on this path under the documents folder, even though
    // that folder does not exist. New then asks once, naming only the last missing level.
    const QString path = home.documents() + QStringLiteral("/Tickwell/data.twd");
    QCOMPARE(pathBox()->Path(), path);
    m_messages->answers = {lmMsgErr::AnswerOK};
    click(QStringLiteral("cmdNew"));
    QCOMPARE(m_messages->prompts(),
             QStringList{QStringLiteral("The folder ") + home.documents() +
                         QStringLiteral("/Tickwell does not exist. Would you like to create it?")});
    QCOMPARE(bytesOf(path), bytesOf(templatePath()));
    QVERIFY(button(QStringLiteral("cmdOK"))->isEnabled());
}

// The template is removed after the dialog has loaded, so New is still enabled and the missing
// template is found only at click time.
void tst_frmSelectData::newWithoutTemplate() {
    openDialog();
    QVERIFY(QFile::remove(m_program + QStringLiteral("/empty.twt")));
    typePath(m_dir->path() + QStringLiteral("/mine"));
    click(QStringLiteral("cmdNew"));
    QCOMPARE(m_messages->prompts(),
             QStringList{QStringLiteral("I can't create a new data file, the template file is "
                                        "missing or has been damaged. Please reinstall Tickwell "
                                        "to rectify this problem")});
    QCOMPARE(m_messages->messages.first().buttons, 16L);
    // The refusal must leave nothing behind in the target folder.
    QVERIFY(!QFile::exists(m_dir->path() + QStringLiteral("/mine.twd")));
}

// The helper reports a problem string when it cannot set up a nearly full disk on this system; the
// test is then skipped instead of failing.
void tst_frmSelectData::newOnAFullDisk() {
    const QString small = m_dir->path() + QStringLiteral("/small");
    QVERIFY(QDir().mkpath(small));
    FullDisk disk(small);
    if (!disk.problem().isEmpty())
        QSKIP(qPrintable(disk.problem()));
    const QString path = small + QStringLiteral("/old.twd");
    // The old file is written before the disk is filled, so it exists with known bytes when New
    // tries to overwrite it.
    QVERIFY(writeFile(path, "years of data"));
    disk.fill();
    openDialog();
    typePath(path);
    m_messages->answers = {lmMsgErr::AnswerYes};
    click(QStringLiteral("cmdNew"));
    // The failure is reported under cmdNew_Click. The old bytes survive, and no other file is left
    // beside them.
    QCOMPARE(m_reports->routines(), QStringList{QStringLiteral("cmdNew_Click")});
    QCOMPARE(bytesOf(path), QByteArray("years of data"));
    QCOMPARE(QDir(small).entryList(QDir::Files), QStringList{QStringLiteral("old.twd")});
}

void tst_frmSelectData::okOnATextFile() {
    // The name has the data extension, so OK is enabled. The content is plain text, so opening it
    // fails inside OpenCN.
    const QString path = m_dir->path() + QStringLiteral("/x.twd");
    QVERIFY(writeFile(path, "not a data file"));
    openDialog();
    typePath(path);
    click(QStringLiteral("cmdOK"));
    QCOMPARE(m_reports->routines(), QStringList{QStringLiteral("OpenCN")});
    QCOMPARE(m_messages->prompts(),
             QStringList{QStringLiteral("The path ") + path +
                         QStringLiteral(" is not a valid Tickwell data file, or you do not have "
                                        "sufficient system privileges to open the file. Please "
                                        "choose a valid file that you have read and write access "
                                        "to.")});
    QCOMPARE(m_messages->messages.first().buttons, 48L);
    QVERIFY(m_dialog->isVisible());
    // Nothing is stored, and the dialog stays open for another choice.
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), QString());
}

void tst_frmSelectData::applyStoresAndStaysOpen() {
    const QString path = m_dir->path() + QStringLiteral("/chosen.twd");
    QVERIFY(copyTemplate(path));
    // The data path is read once before the dialog opens, so the check after Apply shows a change
    // to a value that has already been read, not only to the stored setting.
    GetDataPath(DataFileName);
    openDialog();
    typePath(path);
    click(QStringLiteral("cmdApply"));
    QVERIFY(m_dialog->isVisible());
    // Apply disables itself once the path is stored, until the text changes again.
    QVERIFY(!button(QStringLiteral("cmdApply"))->isEnabled());
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), path);
    QCOMPARE(GetDataPath(DataFileName), path);
    // A later Cancel does not undo it.
    click(QStringLiteral("cmdCancel"));
    QVERIFY(!m_dialog->isVisible());
    // Cancel still sets the flag after an Apply, but the stored setting is left as Apply wrote it.
    QVERIFY(DataSelectCancelled);
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), path);
    QCOMPARE(m_messages->messages.size(), 0);
}

void tst_frmSelectData::okStoresAndCloses() {
    const QString path = m_dir->path() + QStringLiteral("/chosen.twd");
    QVERIFY(copyTemplate(path));
    openDialog();
    typePath(path);
    click(QStringLiteral("cmdOK"));
    QVERIFY(!m_dialog->isVisible());
    // OK accepts the dialog, and the cancel flag stays false.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), path);
    QVERIFY(!DataSelectCancelled);
}

void tst_frmSelectData::okAndApplyInTheHomeFolder_data() {
    okAndApplyRows();
}

void tst_frmSelectData::okAndApplyInTheHomeFolder() {
    QFETCH(QString, pressed);
    const TempHome home(false);
    const QString path = home.path() + QStringLiteral("/timedata/work.twd");
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(copyTemplate(path));
    openDialog();
    // Typed with "~": the file is found through the home folder, so both buttons are enabled, and
    // either one stores the expanded path without any prompt.
    typePath(QStringLiteral("~/timedata/work.twd"));
    QVERIFY(button(QStringLiteral("cmdOK"))->isEnabled());
    QVERIFY(button(QStringLiteral("cmdApply"))->isEnabled());
    click(pressed);
    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), path);
    QCOMPARE(GetDataPath(DataFileName), path);
}

// A file found only from the folder the program was started in is no choice at all: the next
// start, from another folder, would not find it.
void tst_frmSelectData::relativePathIsRefused() {
    QVERIFY(copyTemplate(m_dir->path() + QStringLiteral("/here.twd")));
    const StartedIn startedIn(m_dir->path());
    openDialog();
    typePath(QStringLiteral("here.twd"));
    // The file exists relative to the current folder, yet both buttons stay disabled. Qt delivers
    // no mouse clicks to disabled widgets, so the two clicks below change nothing.
    QVERIFY(!button(QStringLiteral("cmdOK"))->isEnabled());
    QVERIFY(!button(QStringLiteral("cmdApply"))->isEnabled());
    click(QStringLiteral("cmdApply"));
    click(QStringLiteral("cmdOK"));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), QString());
}

void tst_frmSelectData::pathThatCannotBeStored_data() {
    okAndApplyRows();
}

// The file is fine but its location cannot be kept: going on would leave the old file in use
// now and the new one forgotten at the next start.
void tst_frmSelectData::pathThatCannotBeStored() {
    QFETCH(QString, pressed);
    const QString path = m_dir->path() + QStringLiteral("/chosen.twd");
    QVERIFY(copyTemplate(path));
    const QString before = GetDataPath(DataFileName);
    openDialog();
    typePath(path);
    {
        // The settings store is blocked only for the duration of the click. Leaving the block
        // unblocks it, so the reads at the end can see that nothing was written.
        const BlockedRegistry unwritable;
        click(pressed);
    }
    // The failed store is reported under SaveDataPath. Apply stays enabled so the user can try
    // again, and the data path in use is still the earlier one.
    QCOMPARE(m_reports->routines(), QStringList{QStringLiteral("SaveDataPath")});
    QCOMPARE(m_messages->prompts(),
             QStringList{QStringLiteral("I was not able to store ") + path +
                         QStringLiteral(" as the location of your data file, so it is not in "
                                        "use. Please make sure you have the rights to change "
                                        "your Tickwell settings, then try again.")});
    QCOMPARE(m_messages->messages.first().buttons, 48L);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(button(QStringLiteral("cmdApply"))->isEnabled());
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), QString());
    QCOMPARE(GetDataPath(DataFileName), before);
}

// Closing the window through close() leaves the flag false. Only the Cancel button sets it, and
// Cancel also gives a Rejected result.
void tst_frmSelectData::cancelAndCloseBox() {
    openDialog();
    m_dialog->close();
    QVERIFY(!DataSelectCancelled);
    openDialog();
    click(QStringLiteral("cmdCancel"));
    QVERIFY(DataSelectCancelled);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
}

void tst_frmSelectData::tabOrder() {
    QVERIFY(copyTemplate(m_dir->path() + QStringLiteral("/data.twd")));
    QVERIFY(
        SetRegSetting(QStringLiteral("DatabasePath"), m_dir->path() + QStringLiteral("/data.twd")));
    openDialog();
    typePath(m_dir->path() + QStringLiteral("/data.twd"));
    QStringList order;
    // Starts at OK and follows the focus chain, which is a ring, until it comes back to OK. Only
    // widgets that accept Tab focus are kept, so the path's line edit and browse button are listed
    // by their own names.
    QWidget* widget = button(QStringLiteral("cmdOK"));
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != button(QStringLiteral("cmdOK")));
    QCOMPARE(order,
             (QStringList{"cmdOK", "cmdCancel", "txtPath", "cmdBrowse", "cmdNew", "cmdApply"}));
    // No button is pressed by Enter on its own.
    for (QPushButton* push : m_dialog->findChildren<QPushButton*>())
        QVERIFY2(!push->isDefault() && !push->autoDefault(), qPrintable(push->objectName()));
}

void tst_frmSelectData::newOnATeamDatabaseAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("created");
    QTest::addRow("Yes") << int(lmMsgErr::AnswerYes) << true;
    QTest::addRow("No") << int(lmMsgErr::AnswerNo) << false;
}

// A team database without the tables is refused with the usual message; New asks, creates them,
// and the URL is then taken as the data file.
void tst_frmSelectData::newOnATeamDatabaseAsksFirst() {
    // Without a server URL the test cannot run, so it is skipped with the variable's name in the
    // message.
    if (TestServer::adminUrl().isEmpty())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    QFETCH(int, answer);
    QFETCH(bool, created);
    // The name contains a space and an apostrophe, so the URL and the server commands must carry
    // both characters.
    const QString database = QStringLiteral("dialog's team");
    // The database starts without the tables, as the count of zero on a No answer shows.
    QVERIFY(TestServer::makeDatabase(database, false));
    const QString url = TestServer::urlOf(database);
    openDialog();
    typePath(url);
    // OK is enabled for a URL even though no file of that name exists.
    QVERIFY(button(QStringLiteral("cmdOK"))->isEnabled());
    // The OK answer dismisses the expected refusal that comes from trying to open a database
    // without the tables.
    m_messages->answers = {int(lmMsgErr::AnswerOK)};
    click(QStringLiteral("cmdOK"));
    QCOMPARE(m_messages->prompts().size(), 1);
    QVERIFY(m_messages->prompts().first().contains(QStringLiteral("is not a valid Tickwell")));
    // Clearing the recorded messages leaves only New's question for the checks that follow.
    m_messages->messages.clear();
    m_messages->answers = {answer};
    click(QStringLiteral("cmdNew"));
    QCOMPARE(m_messages->prompts().size(), 1);
    QVERIFY(m_messages->prompts().first().contains(QStringLiteral("Create the Tickwell tables")));
    // Counts the tables in the public schema: five after Yes, none after No.
    QCOMPARE(TestServer::psql(database, QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                       "schemaname = 'public'")),
             created ? QStringLiteral("5") : QStringLiteral("0"));
    if (!created)
        return;
    // Once the tables exist, Apply accepts the URL and makes it the current data path.
    click(QStringLiteral("cmdApply"));
    QCOMPARE(GetDataPath(DataFileName), url);
}

// Creates the application object and runs every slot of the class. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_frmSelectData)
#include "tst_frmSelectData.moc"
