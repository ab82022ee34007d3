/*
 * Runs the data file dialog. The path box starts from the stored data path, and OK and Apply
 * follow whether the path names an existing file. New copies the template to the typed path, and
 * OK or Apply check the file and switch the program to it. Each handler runs its work in steps
 * under reported, and flags set at the end of a step (prepared, copied, applied) tell the code
 * after it whether that step finished. Cancel sets DataSelectCancelled for the caller before
 * closing the dialog.
 */
#include "frmSelectData.h"

#include "BrowseButton.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "modDataPath.h"
#include "modDataTemplate.h"
#include "modFileUtils.h"
#include "modSpecialFolders.h"
#include "modTimeDatabase.h"
#include "msglib/MessageBoxObject.h"
#include "settings/modRegistry.h"
#include "ui/MsgBoxStyle.h"
#include "ui/modMessage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Registry value read with true as its default, so a missing value counts as the first showing.
const QString FirstTimeValue = QStringLiteral("FirstTime");
// Two of these make the blank line between the paragraphs of the details text.
const QString CRLF = QStringLiteral("\r\n");

// Every message here has no owner window and the same fixed title; the result is compared with the
// lmMsgErr answers.
int message(const QString& prompt, long buttons) {
    QWidget* owner = nullptr;
    return MsgBox(prompt, buttons, QStringLiteral("~NoTitle~"), QString(), 0, QString(), owner);
}

// Whether the typed path, read as a full path, names an ordinary file.
bool fileAt(const QString& typed) {
    return DoesFileExist(FullPath(typed), vbNormal);
}

// The typed path as a full path. A relative one would land wherever the program happened to
// start, so the user is asked for the whole of it instead, and the answer is "".
QString fullPathOrRefuse(const QString& typed) {
    // A path that is not full gives empty text, and the user is told why before the caller stops.
    const QString path = FullPath(typed);
    if (path.isEmpty())
        message(QStringLiteral("The path ") + typed +
                    QStringLiteral(" is not a full path. Please type the full path to the file, "
                                   "starting with / or with ~ for your home folder."),
                vbExclamation + vbOKOnly);
    return path;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* push = new QPushButton(text, parent);
    push->setObjectName(name);
    // Enter must not press a button the user did not choose.
    push->setAutoDefault(false);
    return push;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* shown = new QLabel(text, parent);
    shown->setObjectName(name);
    shown->setWordWrap(true);
    return shown;
}

} // namespace

// Builds the widgets and layouts, connects the signals, and only then runs Form_Load, so the path
// it sets already reaches brsDataPath_Change.
frmSelectData::frmSelectData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectData"));
    setWindowTitle(QStringLiteral("Tickwell data file"));
    // Made in the order of the Tab key: OK, Cancel, the path, Browse, New, Apply.
    cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    brsDataPath = new BrowseButton(this);
    brsDataPath->setObjectName(QStringLiteral("brsDataPath"));
    cmdNew = button(QStringLiteral("cmdNew"), QStringLiteral("New"), this);
    cmdApply = button(QStringLiteral("cmdApply"), QStringLiteral("Apply"), this);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // The logo is the application's window icon, drawn at 48 by 48.
    imgLogo->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    lblExplanation = label(QStringLiteral("lblExplanation"),
                           QStringLiteral("Please provide the location of the file that contains "
                                          "your Tickwell data"),
                           this);
    lblDetails = label(QStringLiteral("lblDetails"),
                       QStringLiteral("To choose an existing data file, please type the full path "
                                      "to the file here, or click on the 'Browse' button to "
                                      "locate the file."),
                       this);
    lblNewData = label(QStringLiteral("lblNewData"),
                       QStringLiteral("To create a new file, enter the full path and file name in "
                                      "the box above and click the 'new' button"),
                       this);
    lblNote = label(QStringLiteral("lblNote"),
                    QStringLiteral("NOTE: You must have sufficient system privileges to open or "
                                   "create a data file"),
                    this);

    auto* heading = new QHBoxLayout;
    heading->addWidget(imgLogo, 0, Qt::AlignTop);
    heading->addWidget(lblExplanation, 1);
    // New stands apart on the left, and the stretch pushes OK, Apply and Cancel to the right.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNew);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(brsDataPath);
    layout->addWidget(lblDetails);
    layout->addWidget(lblNewData);
    layout->addWidget(lblNote);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(brsDataPath, &BrowseButton::Change, this, &frmSelectData::brsDataPath_Change);
    connect(cmdNew, &QPushButton::clicked, this, &frmSelectData::cmdNew_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectData::cmdOK_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmSelectData::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectData::cmdCancel_Click);
    // Runs last, once every widget it changes exists and every signal is connected.
    Form_Load();
}

void frmSelectData::Form_Load() {
    reported(QStringLiteral("Form_Load"), QString(), [&](Step& step) {
        // setPath raises Change, so brsDataPath_Change runs here and sets OK and Apply from
        // whether the file exists.
        step([&] { brsDataPath->setPath(GetDataPath(DataFileName)); });
        // Starts as true: when the registry read fails, the first-time wording is shown.
        bool firstTime = true;
        step([&] { firstTime = GetRegBoolean(FirstTimeValue, true); });
        step([&] {
            if (firstTime) {
                lblExplanation->setText(
                    QStringLiteral("Tickwell needs to make a file to store your time data."));
                lblDetails->setText(
                    QStringLiteral("If you are installing Tickwell for the first time, click "
                                   "'new' to create a new data file in the location shown, then "
                                   "click 'OK' to continue.") +
                    CRLF + CRLF +
                    QStringLiteral("If you already have a Tickwell data file, enter the full "
                                   "path to the file here, or click on the 'Browse' button to "
                                   "locate the file, then click OK to continue."));
                // Cleared as soon as the first-time text is shown, so any later showing, even in
                // the same run, gets the other wording.
                SetRegBoolean(FirstTimeValue, false);
            } else {
                lblDetails->setText(
                    QStringLiteral("To choose an existing data file, please type the full path "
                                   "to the file here, or click on the 'Browse' button to locate "
                                   "the file.") +
                    CRLF + CRLF +
                    QStringLiteral("This will permanently change the default Tickwell data "
                                   "file."));
            }
        });
        // Runs after the path was loaded, whose Change may have switched Apply on. It is switched
        // off again because the path just loaded has nothing to apply yet.
        step([&] {
            cmdOK->setEnabled(fileAt(brsDataPath->Path()));
            cmdApply->setEnabled(false);
            const bool canMakeNew = DoesFileExist(TemplatePath(), vbNormal);
            cmdNew->setEnabled(canMakeNew);
            // Without it New stays off, and the user learns why rather than guessing.
            if (!canMakeNew)
                lblNewData->setText(
                    QStringLiteral("New data files are copies of %1, which is missing. Reinstall "
                                   "Tickwell to make new ones; an existing data file can still "
                                   "be chosen.")
                        .arg(TemplatePath()));
        });
    });
}

void frmSelectData::brsDataPath_Change() {
    reported(QStringLiteral("brsDataPath_Change"), QString(), [&](Step& step) {
        step([&] {
            const bool exists = fileAt(brsDataPath->Path());
            cmdOK->setEnabled(exists);
            cmdApply->setEnabled(exists);
        });
    });
}

void frmSelectData::cmdNew_Click() {
    reported(QStringLiteral("cmdNew_Click"), QString(), [&](Step& step) {
        // Checked again at the click, because the template may have gone since the dialog opened.
        if (!DoesFileExist(TemplatePath(), vbNormal)) {
            message(QStringLiteral("I can't create a new data file, the template file is missing "
                                   "or has been damaged. Please reinstall Tickwell to rectify "
                                   "this problem"),
                    vbCritical + vbOKOnly);
            return;
        }
        const QString typed = fullPathOrRefuse(brsDataPath->Path());
        if (typed.isEmpty())
            return;
        // The data file extension is added, if needed, before any check, so the existence test and
        // the copy both use the final name.
        const QString path = WithDataFileExtension(typed);
        bool prepared = false;
        step([&] { prepared = PrepareNewFile(path); });
        // A No, a Cancel, a folder that could not be made or a failing step all stop here with the
        // box unchanged.
        if (!prepared)
            return;
        // The box and the buttons change only once the copy is really there.
        bool copied = false;
        step([&] {
            CopyTemplate(path);
            copied = true;
        });
        if (!copied)
            return;
        // The box may already hold this path, and then no Change comes, so OK and Apply are
        // switched on here directly.
        brsDataPath->setPath(path);
        cmdApply->setEnabled(true);
        cmdOK->setEnabled(true);
    });
}

// Asks before overwriting an existing file, with No as the default button, and before making a
// missing folder. The result is true only when the file may be written into a folder that exists.
bool frmSelectData::PrepareNewFile(const QString& path) {
    if (DoesFileExist(path, vbNormal) &&
        message(QStringLiteral("There is already a file named ") + path +
                    QStringLiteral(" Are you sure you want to overwrite it? This will permanently "
                                   "destroy all data in the existing file. "),
                vbYesNo + vbQuestion + vbDefaultButton2) == lmMsgErr::AnswerNo)
        return false;
    const QString folder = GetFilePath(path);
    // An existing folder needs no question.
    if (FolderExists(folder))
        return true;
    if (message(QStringLiteral("The folder ") + folder +
                    QStringLiteral(" does not exist. Would you like to create it?"),
                vbOKCancel + vbQuestion) == lmMsgErr::AnswerCancel)
        return false;
    // Whether making the folder worked is judged by checking for the folder again afterwards.
    MakeDirPath(folder);
    if (FolderExists(folder))
        return true;
    message(QStringLiteral("I was not able to make the folder. Please make sure you have the "
                           "enough system privileges to create a folder."),
            vbOKOnly);
    return false;
}

// Returns true only when the path was full, passed CheckData and was stored by SwitchDataFile's
// callback. Every refusal leaves it false, and the user has already been told why.
bool frmSelectData::ApplyChanges() {
    bool applied = false;
    reported(QStringLiteral("ApplyChanges"), QString(), [&](Step& step) {
        step([&] {
            const QString path = fullPathOrRefuse(brsDataPath->Path());
            if (path.isEmpty())
                return;
            // CheckData both tests the file and shows whether it can be opened, so a file that
            // exists but is not a data file is refused here.
            if (!CheckData(path)) {
                message(QStringLiteral("The path ") + path +
                            QStringLiteral(" is not a valid Tickwell data file, or you do not "
                                           "have sufficient system privileges to open the file. "
                                           "Please choose a valid file that you have read and "
                                           "write access to."),
                        vbExclamation + vbOKOnly);
                return;
            }
            // Going on as if it were stored would leave the old file in use, and the next
            // start without the new one.
            const bool switched = SwitchDataFile([&] {
                // Data is reset only after the new path was stored, so a failed store leaves the
                // old file and its data in use.
                if (SaveDataPath(path)) {
                    ResetData();
                    return true;
                }
                message(QStringLiteral("I was not able to store ") + path +
                            QStringLiteral(" as the location of your data file, so it is not in "
                                           "use. Please make sure you have the rights to change "
                                           "your Tickwell settings, then try again."),
                        vbExclamation + vbOKOnly);
                return false;
            });
            if (!switched)
                return;
            // Apply stays off until the path changes again.
            cmdApply->setEnabled(false);
            applied = true;
        });
    });
    return applied;
}

void frmSelectData::cmdOK_Click() {
    // The dialog closes only after a successful apply, so a bad path keeps it open.
    if (ApplyChanges())
        accept();
}

void frmSelectData::cmdApply_Click() {
    ApplyChanges();
}

void frmSelectData::cmdCancel_Click() {
    // Set before reject so that WaitForDataFile, once exec returns, can tell a Cancel. A rejection
    // that does not come through this button, such as Escape or the title bar, leaves the flag
    // false, and the dialog is shown again.
    DataSelectCancelled = true;
    reject();
}
