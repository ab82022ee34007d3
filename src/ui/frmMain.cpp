#include "frmMain.h"

#include "MainWindowText.h"
#include "NameKeyFilter.h"
#include "NotifyIcon.h"
#include "TrayWindow.h"
#include "WidgetNames.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "app/Settings.h"
#include "app/StopwatchSavers.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "settings/modRegistry.h"
#include "timing/frmClockWarning.h"
#include "ucCounterDisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int DefaultRefreshInterval = 1000;

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProductName);
    createControls();
    createMenus();
    m_Tray = new TrayWindow(
        this, m_TrayIcon, mnuPopup,
        {[] { return UseTrayIcon; }, [] { return ShuttingDown; }, [this] { RenameMenus(); }});
    layOut();
    Form_Load();
}

void frmMain::createControls() {
    Frame1 = named(new QGroupBox(this), QStringLiteral("Frame1"));
    cboSelectTimer = named(new QComboBox(Frame1), QStringLiteral("cboSelectTimer"));
    cboSelectTimer->addItems(PeriodItems());
    cboSelectTimer->setAccessibleName(QStringLiteral("Period"));
    uCountTotal = named(new ucCounterDisplay(Frame1), QStringLiteral("uCountTotal"));
    uCountActive = named(new ucCounterDisplay(Frame1), QStringLiteral("uCountActive"));
    Frame3 = named(new QGroupBox(this), QStringLiteral("Frame3"));
    Frame2 = named(new QGroupBox(this), QStringLiteral("Frame2"));
    uCountCustom = named(new ucCounterDisplay(Frame2), QStringLiteral("uCountCustom"));
    uCountCustom->setCaption(QStringLiteral("Custom timer"));
    chkCustomOnlyActive = named(new QCheckBox(QStringLiteral("Only count &active time"), Frame2),
                                QStringLiteral("chkCustomOnlyActive"));
    picButtonHolder = named(new QWidget(Frame2), QStringLiteral("picButtonHolder"));
    cmdCustomStart = named(new QPushButton(QStringLiteral("&Start"), picButtonHolder),
                           QStringLiteral("cmdCustomStart"));
    cmdCustomPause = named(new QPushButton(QStringLiteral("&Pause"), picButtonHolder),
                           QStringLiteral("cmdCustomPause"));
    cmdCustomReset = named(new QPushButton(QStringLiteral("&Reset"), picButtonHolder),
                           QStringLiteral("cmdCustomReset"));
    lblUserName =
        named(new QLabel(QStringLiteral("Not logged in"), this), QStringLiteral("lblUserName"));
    timRefresh = named(new QTimer(this), QStringLiteral("timRefresh"));
    m_TrayIcon = new NotifyIcon(QApplication::windowIcon(), this);
    Connection::setServerAwayNotice([icon = QPointer<NotifyIcon>(m_TrayIcon)] {
        if (icon)
            icon->ShowBalloon(ProductName,
                              QStringLiteral("The team database cannot be reached. Your hours "
                                             "are kept on this computer and written to it as "
                                             "soon as it answers again."));
    });
    connect(m_TrayIcon, &NotifyIcon::tipWanted, this, &frmMain::tipWanted);

    connect(cboSelectTimer, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_Loading)
            cboSelectTimer_Click();
    });
    connect(cmdCustomStart, &QPushButton::clicked, this, &frmMain::cmdCustomStart_Click);
    connect(cmdCustomPause, &QPushButton::clicked, this, &frmMain::cmdCustomPause_Click);
    connect(cmdCustomReset, &QPushButton::clicked, this, &frmMain::cmdCustomReset_Click);
    connect(chkCustomOnlyActive, &QCheckBox::clicked, this, &frmMain::chkCustomOnlyActive_Click);
    // Qt never delivers a timer's event again while its handler still runs, and a refresh that
    // waits for a report or a question runs the dialog inside it. Started afresh before each
    // refresh, the timer is a new one that goes on refreshing behind the dialog. (A handler
    // called from a queued event would do the same, at the price of a second wake-up of the
    // program every second.)
    connect(timRefresh, &QTimer::timeout, this, [this] {
        timRefresh->start();
        timRefresh_Timer();
    });
}

void frmMain::layOut() {
    auto* left = new QVBoxLayout(Frame1);
    left->addWidget(cboSelectTimer);
    left->addWidget(uCountTotal);
    left->addWidget(uCountActive);
    left->addStretch(1);
    new QVBoxLayout(Frame3);
    auto* buttons = new QHBoxLayout(picButtonHolder);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(cmdCustomStart);
    buttons->addWidget(cmdCustomPause);
    buttons->addWidget(cmdCustomReset);
    auto* custom = new QVBoxLayout(Frame2);
    custom->addWidget(uCountCustom);
    custom->addWidget(chkCustomOnlyActive);
    custom->addWidget(picButtonHolder);
    auto* right = new QVBoxLayout;
    right->addWidget(Frame3);
    right->addWidget(Frame2);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addWidget(Frame1);
    columns->addLayout(right);
    auto* Shape1 = named(new QFrame(this), QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    (new QHBoxLayout(Shape1))->addWidget(lblUserName);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(columns);
    layout->addWidget(Shape1);
    setCentralWidget(central);
    setTabOrder(chkCustomOnlyActive, cmdCustomStart);
    setTabOrder(cmdCustomStart, cmdCustomPause);
    setTabOrder(cmdCustomPause, cmdCustomReset);
    // As large as its contents, which the user line decides only once loaded.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The parts of the window that measure their text are made when it is first shown: a window
// that stays in the notification area never loads the fonts.
void frmMain::setVisible(bool visible) {
    if (visible)
        buildFace();
    QMainWindow::setVisible(visible);
}

void frmMain::buildFace() {
    if (txtProjectName)
        return;
    Frame1->setTitle(QStringLiteral("Show elapsed time..."));
    Frame3->setTitle(QStringLiteral("Project name"));
    Frame2->setTitle(QStringLiteral("Custom"));
    txtProjectName = named(new QLineEdit(m_ProjectName, Frame3), QStringLiteral("txtProjectName"));
    txtProjectName->setAccessibleName(QStringLiteral("Project name"));
    new NameKeyFilter(txtProjectName);
    connect(txtProjectName, &QLineEdit::textChanged, this, &frmMain::setProjectName);
    Frame3->layout()->addWidget(txtProjectName);
    setTabOrder(cboSelectTimer, txtProjectName);
    setTabOrder(txtProjectName, chkCustomOnlyActive);
    for (QMenu* menu : std::as_const(m_barMenus))
        menuBar()->addMenu(menu);
}

void frmMain::Form_Load() {
    reported(QStringLiteral("Form_Load&"), QString(), [&](Step& step) {
        step([&] { m_Loading = true; });
        step([&] { ShowUserLine(); });
        step([&] {
            // Until a project name of their own is stored, a start at log-on says so.
            const QString stored = GetRegSetting(QStringLiteral("ProjectName"));
            setProjectName(stored.isEmpty() && StartedAtLogon ? LogonProjectName(UserName)
                                                              : stored);
        });
        step([&] {
            uCountTotal->Start();
            uCountActive->Pause();
        });
        step([&] {
            chkCustomOnlyActive->setChecked(
                GetRegBoolean(QStringLiteral("CustomOnlyActive"), false));
        });
        step([&] {
            if (GetRegBoolean(QStringLiteral("CustomPaused"), true))
                uCountCustom->Pause();
            else
                uCountCustom->Start();
            EnableCustomStartButtons();
        });
        step([&] {
            const QString stored = GetRegSetting(QStringLiteral("CurrentCounter"), DefaultPeriod);
            cboSelectTimer->setCurrentIndex(cboSelectTimer->findText(PeriodFor(stored).name));
            cboSelectTimer_Click();
        });
        step([&] { addTrayIcon(); });
        step([&] {
            ApplyRefreshInterval();
            timRefresh->start();
        });
        step([&] { m_Loading = false; });
    });
    m_Loading = false;
}

void frmMain::ApplyRefreshInterval() {
    // A stored interval of 0 or less would refresh without pause, or never.
    timRefresh->setInterval(RefreshInterval > 0 ? RefreshInterval : DefaultRefreshInterval);
}

void frmMain::timRefresh_Timer() {
    m_cycle.timRefresh_Timer();
}

bool frmMain::CustomTimerEnabled() {
    return cmdCustomPause->isEnabled();
}

bool frmMain::CustomOnlyActive() {
    return chkCustomOnlyActive->isChecked();
}

bool frmMain::CustomPaused() {
    return uCountCustom->Paused();
}

void frmMain::StartActiveCounter() {
    uCountActive->Start();
}

void frmMain::PauseActiveCounter() {
    uCountActive->Pause();
}

void frmMain::StartCustomCounter() {
    uCountCustom->Start();
}

void frmMain::PauseCustomCounter() {
    uCountCustom->Pause();
}

void frmMain::ProcessStopwatches(double ThisActive, double TickDiff) {
    ::ProcessStopwatches(ThisActive, TickDiff);
}

void frmMain::ShowClockWarning() {
    frmClockWarning::ShowWarning(this, *this);
}

void frmMain::Beep() {
    QApplication::beep();
}

void frmMain::RefreshCounters() {
    reported(QStringLiteral("RefreshCounters&"), QString(), [&](Step& step) {
        step([&] {
            const Period period = PeriodFor(cboSelectTimer->currentText());
            uCountTotal->setTickCount(*period.total);
            uCountActive->setTickCount(*period.active);
            uCountCustom->setTickCount(TotalCustom);
        });
        step([&] { RedrawCounters(); });
        // The idle source may give up at any refresh.
        step([&] { ShowUserLine(); });
    });
}

void frmMain::ShowUserLine() {
    // Who and where stay as they were loaded: the line is written again only when the idle
    // source gives up, not formatted anew at every refresh.
    const bool detected = !currentClock().IdleSourceName().isEmpty();
    if (m_userLineDetected == detected)
        return;
    m_userLineDetected = detected;
    lblUserName->setText(UserLine(UserName, ComputerName, StartedAtLogon, StartTime) +
                         ActiveTimeNote(detected));
}

void frmMain::ChangeCounterCaptions() {
    reported(QStringLiteral("ChangeCounterCaptions&"), QString(), [&](Step& step) {
        step([&] {
            const Period period = PeriodFor(cboSelectTimer->currentText());
            uCountTotal->setCaption(period.totalCaption);
            uCountActive->setCaption(period.activeCaption);
        });
    });
}

void frmMain::RedrawCounters() {
    reported(QStringLiteral("RedrawCounters&"), QString(), [&](Step& step) {
        for (ucCounterDisplay* counter : {uCountTotal, uCountActive, uCountCustom}) {
            // Hidden counters keep their descriptions current for the tip without drawing.
            step([&] {
                if (shownOnScreen())
                    counter->RefreshDisplay();
                else
                    counter->CalcParts();
            });
        }
    });
}

void frmMain::cboSelectTimer_Click() {
    reported(QStringLiteral("cboSelectTimer_Click&"), QString(), [&](Step& step) {
        step([&] { RefreshCounters(); });
        step([&] { ChangeCounterCaptions(); });
        step([&] {
            SetRegSetting(QStringLiteral("CurrentCounter"), cboSelectTimer->currentText());
        });
    });
}
