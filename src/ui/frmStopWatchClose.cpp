// How a stopwatch closes: by its Close button or menu item, by its title bar, or with the
// program; each offers to save its time once.
#include "frmStopWatch.h"

#include "NotifyIcon.h"
#include "StopwatchNumbers.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"

#include <QCheckBox>
#include <QCloseEvent>

frmStopWatch::~frmStopWatch() {
    release();
}

void frmStopWatch::CloseForm() {
    reported(QStringLiteral("CloseForm&"), QString(), [&](Step& step) {
        step([&] {
            m_Closing = true;
            SaveStopWatchState(false);
        });
        step([&] { close(); });
    });
}

void frmStopWatch::closeEvent(QCloseEvent* event) {
    UnloadMode mode = vbFormCode;
    if (event->spontaneous())
        mode = vbFormControlMenu;
    else if (QuietReports::active())
        mode = vbAppWindows;
    else if (ShuttingDown)
        mode = vbFormOwner;
    reported(QStringLiteral("Form_QueryUnload&"), QString(),
             [&](Step& step) { step([&] { Form_QueryUnload(mode); }); });
    event->accept();
    Form_Unload();
}

void frmStopWatch::Form_QueryUnload(UnloadMode mode) {
    if (m_Closing || (mode != vbFormControlMenu && mode != vbFormOwner))
        return;
    m_Closing = true;
    SaveStopWatchState(false);
}

void frmStopWatch::Form_Unload() {
    reported(QStringLiteral("Form_Unload&"), QString(), [&](Step& step) {
        // What was counted since the last periodic save still goes into the hour's rows.
        step([&] { UpdateStopwatchDatabase(); });
        step([&] {
            if (TrayIconData.hWnd >= 1 && chkUseTrayIcon->isChecked())
                NotifyIcon::Delete(TrayIconData);
        });
    });
    release();
}

void frmStopWatch::release() {
    if (m_Released || !Opened())
        return;
    m_Released = true;
    RemoveStopwatchSaver(this);
    ReleaseStopwatchNumber();
}
