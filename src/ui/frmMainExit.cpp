// How the main window closes: hidden from the title bar while the icon is on, otherwise after
// the exit question, and the program ends with it.
#include "frmMain.h"

#include "MsgBoxStyle.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "modMessage.h"
#include "msglib/MessageBoxObject.h"
#include "settings/frmPassword.h"
#include "settings/passwords.h"

#include <QCloseEvent>

namespace {

// The exit question offers Yes and No, with the second button, No, as the default, so a stray
// Enter keeps the program running.
constexpr long YesNoQuestionSecondDefault = vbYesNo + vbQuestion + vbDefaultButton2;
// Passed to MsgBox along with the "Always close without asking" check box that ExitWarning sets up
// just before the question.
const QString ShutDownRememberKey = QStringLiteral("TickwellShutDown");

} // namespace

// m_Unloading is true only while close() runs, so closeEvent treats this close as the program's
// own (vbFormCode) rather than as the session ending.
void frmMain::UnloadForm() {
    ShuttingDown = true;
    m_Unloading = true;
    close();
    m_Unloading = false;
}

// Title bar or system closes are spontaneous; a non-spontaneous close while ShuttingDown is set,
// but outside UnloadForm, is taken as the whole program ending.
void frmMain::closeEvent(QCloseEvent* event) {
    UnloadMode mode = vbFormCode;
    if (event->spontaneous())
        mode = vbFormControlMenu;
    else if (ShuttingDown && !m_Unloading)
        mode = vbAppWindows;
    // The window closes only when Form_QueryUnload has run and returned false.
    bool cancel = true;
    reported(QStringLiteral("Form_QueryUnload&"), QString(),
             [&](Step& step) { step([&] { cancel = Form_QueryUnload(mode); }); });
    if (cancel) {
        // Clearing the flag keeps a later close from being read as the program ending.
        ShuttingDown = false;
        event->ignore();
        return;
    }
    event->accept();
    // When the program is ending anyway, its end is already under way.
    if (mode != vbAppWindows)
        Form_Unload();
}

// Returns true to keep the window open. When the program is ending, the user is never asked; with
// the tray icon on, the title bar's close only hides the window.
bool frmMain::Form_QueryUnload(UnloadMode mode) {
    if (mode == vbAppWindows)
        return false;
    if (mode == vbFormControlMenu && UseTrayIcon) {
        HideForm(true);
        return true;
    }
    return !ExitWarning();
}

void frmMain::Form_Unload() {
    reported(QStringLiteral("Form_Unload&"), QString(),
             [&](Step& step) { step([&] { FinishUp(true); }); });
}

// False when the password is refused or the answer is not Yes; the password comes first, so the
// question is never shown without it.
bool frmMain::ExitWarning() {
    bool mayClose = false;
    reported(QStringLiteral("ExitWarning&"), QString(), [&](Step& step) {
        bool passwordGiven = false;
        step([&] {
            passwordGiven = CheckPassword(QStringLiteral("Password required"),
                                          QStringLiteral("Please enter the password to exit"),
                                          GetValidPassword(ExitPasswordName), this);
        });
        if (!passwordGiven)
            return;
        step([&] {
            lmMsgErr::MessageBoxObject& box = MessageBoxOptions();
            box.setCustomButtons(true);
            box.setCustomButton1Caption(
                QStringLiteral("Close Tickwell. Your active time will not be recorded!"));
            box.setCustomButton2Caption(
                QStringLiteral("Leave Tickwell running and keep recording active time."));
            box.setCheckBox(true);
            box.setCheckBoxCaption(QStringLiteral("Always close without asking"));
            // The check box starts ticked.
            box.setCheckBoxAnswer(lmMsgErr::AnswerYes);
        });
        step([&] {
            QWidget* owner = this;
            mayClose = MsgBox(QStringLiteral("Closing will stop all your counters. Are you sure "
                                             "you want to close?"),
                              YesNoQuestionSecondDefault, ProductName + QStringLiteral(" closing"),
                              QString(), -1, ShutDownRememberKey, owner) == lmMsgErr::AnswerYes;
        });
    });
    return mayClose;
}
