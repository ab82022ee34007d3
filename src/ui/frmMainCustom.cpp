// The main window's own inputs: the custom timer's buttons and check box, and the project
// name.
#include "frmMain.h"

#include "MainWindowText.h"
#include "app/AppError.h"
#include "app/Counters.h"
#include "settings/modRegistry.h"
#include "ucCounterDisplay.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

void frmMain::EnableCustomStartButtons() {
    m_CustomRunning = !uCountCustom->Paused();
    if (!cmdCustomStart)
        return;
    cmdCustomStart->setEnabled(!m_CustomRunning);
    cmdCustomPause->setEnabled(m_CustomRunning);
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
        step([&] { m_CustomOnlyActive = chkCustomOnlyActive->isChecked(); });
        step([&] { SetRegBoolean(QStringLiteral("CustomOnlyActive"), m_CustomOnlyActive); });
    });
}

// The name as typed or as loaded; the box shows it once the window is built.
void frmMain::setProjectName(const QString& name) {
    if (name == m_ProjectName)
        return;
    m_ProjectName = name;
    // Written back only when it did not come from the box: writing the same text again would
    // move the cursor to the end and forget the box's undo steps.
    if (txtProjectName && txtProjectName->text() != name)
        txtProjectName->setText(name);
    txtProjectName_Change();
}

void frmMain::txtProjectName_Change() {
    reported(QStringLiteral("txtProjectName_Change&"), QString(), [&](Step& step) {
        step([&] { setWindowTitle(MainCaption(m_ProjectName)); });
        step([&] {
            if (!m_Loading)
                SetRegSetting(QStringLiteral("ProjectName"), m_ProjectName.trimmed());
        });
    });
}
