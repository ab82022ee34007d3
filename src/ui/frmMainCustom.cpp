// The main window's own inputs: the custom timer's buttons and check box, and the project
// name with its key filter.
#include "frmMain.h"

#include "MainWindowText.h"
#include "app/AppError.h"
#include "app/Counters.h"
#include "settings/modRegistry.h"
#include "ucCounterDisplay.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

void frmMain::EnableCustomStartButtons() {
    cmdCustomStart->setEnabled(uCountCustom->Paused());
    cmdCustomPause->setEnabled(!uCountCustom->Paused());
}

void frmMain::cmdCustomStart_Click() {
    reported(QStringLiteral("cmdCustomStart_Click&"), QString(), [&](Step& step) {
        step([&] { uCountCustom->Start(); });
        step([&] { SetRegBoolean(QStringLiteral("CustomPaused"), false); });
        step([&] { uCountActive->setFocus(); });
        step([&] { EnableCustomStartButtons(); });
    });
}

void frmMain::cmdCustomPause_Click() {
    reported(QStringLiteral("cmdCustomPause_Click&"), QString(), [&](Step& step) {
        step([&] { uCountCustom->Pause(); });
        step([&] { uCountActive->setFocus(); });
        step([&] { EnableCustomStartButtons(); });
        step([&] { SetRegBoolean(QStringLiteral("CustomPaused"), true); });
    });
}

void frmMain::cmdCustomReset_Click() {
    reported(QStringLiteral("cmdCustomReset_Click&"), QString(), [&](Step& step) {
        step([&] { TotalCustom = 0; });
        step([&] { uCountCustom->Reset(); });
        step([&] { uCountActive->setFocus(); });
    });
}

void frmMain::chkCustomOnlyActive_Click() {
    reported(QStringLiteral("chkCustomOnlyActive_Click&"), QString(), [&](Step& step) {
        step([&] {
            SetRegBoolean(QStringLiteral("CustomOnlyActive"), chkCustomOnlyActive->isChecked());
        });
    });
}

void frmMain::txtProjectName_Change() {
    reported(QStringLiteral("txtProjectName_Change&"), QString(), [&](Step& step) {
        step([&] { setWindowTitle(MainCaption(txtProjectName->text())); });
        step([&] {
            if (!m_Loading)
                SetRegSetting(QStringLiteral("ProjectName"), txtProjectName->text().trimmed());
        });
    });
}

bool frmMain::txtProjectName_KeyPress(const QString& typed) {
    // Control characters (Enter, Tab, the editing shortcuts) are the line edit's own business.
    for (const QChar c : typed) {
        const int keyAscii = c.unicode();
        if (keyAscii >= 32 && keyAscii != 127 && !ProjectNameKeyAccepted(keyAscii)) {
            Beep();
            return false;
        }
    }
    return true;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtProjectName && event->type() == QEvent::KeyPress) {
        bool accepted = true;
        reported(QStringLiteral("txtProjectName_KeyPress&"),
                 QStringLiteral("processing key stroke"), [&](Step& step) {
                     step([&] {
                         accepted = txtProjectName_KeyPress(static_cast<QKeyEvent*>(event)->text());
                     });
                 });
        if (!accepted)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
