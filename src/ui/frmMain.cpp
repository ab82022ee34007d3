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
        this, m_TrayIcon, [this] { return popupMenu(); },
        {[] { return UseTrayIcon; }, [] { return ShuttingDown; }, [this] { RenameMenus(); }});
    // As large as its contents, which the user line decides only once loaded.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);
    Form_Load();
}

// What the program needs while the window stays in the notification area: the counters, which
// hold the values and words of the tip, the refresh timer and the icon. The rest of the window
// is made when it is first shown.
void frmMain::createControls() {
    uCountTotal = named(new ucCounterDisplay(this), QStringLiteral("uCountTotal"));
    uCountActive = named(new ucCounterDisplay(this), QStringLiteral("uCountActive"));
    uCountCustom = named(new ucCounterDisplay(this), QStringLiteral("uCountCustom"));
    uCountCustom->setCaption(QStringLiteral("Custom timer"));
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

// The parts of the window nobody sees while it stays in the notification area, made when it
// is first shown from the state the program kept for them.
void frmMain::setVisible(bool visible) {
    if (visible)
        buildFace();
    QMainWindow::setVisible(visible);
}

void frmMain::buildFace() {
    if (Frame1)
        return;
    for (ucCounterDisplay* counter : {uCountTotal, uCountActive, uCountCustom})
        counter->buildFace();
    createPeriodGroup();
    createProjectGroup();
    createCustomGroup();
    lblUserName = named(new QLabel(userLine(), this), QStringLiteral("lblUserName"));
    layOut();
    createMenuBar();
}

void frmMain::createPeriodGroup() {
    Frame1 = named(new QGroupBox(QStringLiteral("Show elapsed time..."), this),
                   QStringLiteral("Frame1"));
    cboSelectTimer = named(new QComboBox(Frame1), QStringLiteral("cboSelectTimer"));
    cboSelectTimer->addItems(PeriodItems());
    cboSelectTimer->setCurrentIndex(cboSelectTimer->findText(m_Period.name));
    cboSelectTimer->setAccessibleName(QStringLiteral("Period"));
    connect(cboSelectTimer, &QComboBox::currentIndexChanged, this, [this] {
        m_Period = PeriodFor(cboSelectTimer->currentText());
        cboSelectTimer_Click();
    });
}

void frmMain::createProjectGroup() {
    Frame3 = named(new QGroupBox(QStringLiteral("Project name"), this), QStringLiteral("Frame3"));
    txtProjectName = named(new QLineEdit(m_ProjectName, Frame3), QStringLiteral("txtProjectName"));
    txtProjectName->setAccessibleName(QStringLiteral("Project name"));
    new NameKeyFilter(txtProjectName);
    connect(txtProjectName, &QLineEdit::textChanged, this, &frmMain::setProjectName);
}

void frmMain::createCustomGroup() {
    Frame2 = named(new QGroupBox(QStringLiteral("Custom"), this), QStringLiteral("Frame2"));
    chkCustomOnlyActive = named(new QCheckBox(QStringLiteral("Only count &active time"), Frame2),
                                QStringLiteral("chkCustomOnlyActive"));
    chkCustomOnlyActive->setChecked(m_CustomOnlyActive);
    picButtonHolder = named(new QWidget(Frame2), QStringLiteral("picButtonHolder"));
    cmdCustomStart = named(new QPushButton(QStringLiteral("&Start"), picButtonHolder),
                           QStringLiteral("cmdCustomStart"));
    cmdCustomPause = named(new QPushButton(QStringLiteral("&Pause"), picButtonHolder),
                           QStringLiteral("cmdCustomPause"));
    cmdCustomReset = named(new QPushButton(QStringLiteral("&Reset"), picButtonHolder),
                           QStringLiteral("cmdCustomReset"));
    EnableCustomStartButtons();
    connect(cmdCustomStart, &QPushButton::clicked, this, &frmMain::cmdCustomStart_Click);
    connect(cmdCustomPause, &QPushButton::clicked, this, &frmMain::cmdCustomPause_Click);
    connect(cmdCustomReset, &QPushButton::clicked, this, &frmMain::cmdCustomReset_Click);
    connect(chkCustomOnlyActive, &QCheckBox::clicked, this, &frmMain::chkCustomOnlyActive_Click);
}

void frmMain::layOut() {
    auto* left = new QVBoxLayout(Frame1);
    left->addWidget(cboSelectTimer);
    left->addWidget(uCountTotal);
    left->addWidget(uCountActive);
    left->addStretch(1);
    (new QVBoxLayout(Frame3))->addWidget(txtProjectName);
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
    setTabOrder(cboSelectTimer, txtProjectName);
    setTabOrder(txtProjectName, chkCustomOnlyActive);
    setTabOrder(chkCustomOnlyActive, cmdCustomStart);
    setTabOrder(cmdCustomStart, cmdCustomPause);
    setTabOrder(cmdCustomPause, cmdCustomReset);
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
        step(
            [&] { m_CustomOnlyActive = GetRegBoolean(QStringLiteral("CustomOnlyActive"), false); });
        step([&] {
            if (GetRegBoolean(QStringLiteral("CustomPaused"), true))
                uCountCustom->Pause();
            else
                uCountCustom->Start();
            EnableCustomStartButtons();
        });
        step([&] {
            m_Period = PeriodFor(GetRegSetting(QStringLiteral("CurrentCounter"), DefaultPeriod));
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
    return m_CustomRunning;
}

bool frmMain::CustomOnlyActive() {
    return m_CustomOnlyActive;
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
            uCountTotal->setTickCount(*m_Period.total);
            uCountActive->setTickCount(*m_Period.active);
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
    if (lblUserName)
        lblUserName->setText(userLine());
}

QString frmMain::userLine() const {
    return UserLine(UserName, ComputerName, StartedAtLogon, StartTime) +
           ActiveTimeNote(m_userLineDetected.value_or(true));
}

void frmMain::ChangeCounterCaptions() {
    reported(QStringLiteral("ChangeCounterCaptions&"), QString(), [&](Step& step) {
        step([&] {
            uCountTotal->setCaption(m_Period.totalCaption);
            uCountActive->setCaption(m_Period.activeCaption);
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
        step([&] { SetRegSetting(QStringLiteral("CurrentCounter"), m_Period.name); });
    });
}
