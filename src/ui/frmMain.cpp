#include "frmMain.h"

#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "timing/frmClockWarning.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {

QString clockText(double ms) {
    const auto seconds = static_cast<long long>(std::llround(ms / 1000.0));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProductName);
    auto* layout = new QFormLayout(this);
    lblTotal = new QLabel(this);
    lblActive = new QLabel(this);
    lblCustom = new QLabel(this);
    lblState = new QLabel(this);
    layout->addRow(QStringLiteral("Total time today:"), lblTotal);
    layout->addRow(QStringLiteral("Active time today:"), lblActive);
    layout->addRow(QStringLiteral("Custom timer:"), lblCustom);
    layout->addRow(QStringLiteral("You are:"), lblState);
    resize(320, 140);
    Form_Load();
}

void frmMain::Form_Load() {
    RefreshCounters();
    PauseActiveCounter();
    timRefresh = new QTimer(this);
    timRefresh->setInterval(RefreshInterval);
    connect(timRefresh, &QTimer::timeout, this, [this] { m_cycle.timRefresh_Timer(); });
    timRefresh->start();
}

void frmMain::HideForm(bool hide) {
    if (!hide) {
        showNormal();
        raise();
        activateWindow();
    } else {
        // Without an icon in the notification area the window could not be found again.
        showMinimized();
    }
}

void frmMain::StartActiveCounter() {
    lblState->setText(QStringLiteral("active"));
}

void frmMain::PauseActiveCounter() {
    lblState->setText(QStringLiteral("idle"));
}

void frmMain::ShowClockWarning() {
    frmClockWarning::ShowWarning(this, *this);
}

void frmMain::Beep() {
    QApplication::beep();
}

void frmMain::RefreshCounters() {
    lblTotal->setText(clockText(TotalToday));
    lblActive->setText(clockText(ActiveToday));
    lblCustom->setText(clockText(TotalCustom));
}

void frmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    if (ShuttingDown)
        return;
    reported(QStringLiteral("Form_Unload&"), QString(),
             [](Step& step) { step([] { FinishUp(true); }); });
}
