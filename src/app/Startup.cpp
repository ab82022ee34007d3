#include "Startup.h"

#include "AppError.h"
#include "AppGlobals.h"
#include "Counters.h"
#include "SavedState.h"
#include "Settings.h"
#include "SharedObjects.h"
#include "Trace.h"
#include "WaitForDataFile.h"
#include "data/modFileUtils.h"
#include "data/modSpecialFolders.h"
#include "data/modTimeDatabase.h"
#include "msglib/ErrorReporter.h"
#include "msglib/MessageBoxObject.h"
#include "platform/Connection.h"
#include "platform/IdleTracker.h"
#include "platform/SingleInstance.h"
#include "platform/TermSignals.h"
#include "settings/modRegistry.h"
#include "timing/RefreshCycle.h"
#include "timing/modIdle.h"
#include "ui/NotifyIcon.h"
#include "ui/frmMain.h"
#include "ui/modMessage.h"
#include "ui/modXPLook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTextStream>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<SingleInstance> instanceLock;
std::unique_ptr<TermSignals> termSignals;
frmMain* mainForm = nullptr;

std::function<void(int)> processEnd = [](int exitCode) {
    QTextStream(stderr).flush();
    std::_Exit(exitCode);
};

// How long a second start's message stays up when nobody answers it.
constexpr int SecondStartMessageSeconds = 8;

// How long the end's save waits for another program's lock on the data file.
constexpr int EndingBusyTimeoutMs = 250;

// From an event: the system or the user has asked for the end, and whoever asked will not
// wait for it. Nothing waits for a person: errors go to the error log without a dialog, and
// the process ends all the same.
void finishFromEvent(bool save) {
    const QuietReports quiet;
    Connection::setBusyTimeoutMs(EndingBusyTimeoutMs);
    reported(QStringLiteral("FinishUp&"), QString(),
             [&](Step& step) { step([&] { FinishUp(save); }); });
    processEnd(0);
}

void showMessage(const QString& prompt, long buttons, const QString& title) {
    QWidget* owner = nullptr;
    MsgBox(prompt, buttons, title, QString(), 0, QString(), owner);
}

void createErrorReporter() {
    try {
        ErrorReporter = new lmMsgErr::ErrorReporter;
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("There was a problem starting the error handler. You may need "
                                   "to reinstall %1\r\n\r\nError description: %2")
                        .arg(ProductName, QString::fromLocal8Bit(e.what())),
                    0, QStringLiteral("~NoTitle~"));
        return;
    }
    ErrorReporter->setApplicationName(ProductName);
    ErrorReporter->setSupportAddress(SupportAddress);
    QObject::connect(ErrorReporter, &lmMsgErr::ErrorReporter::Abort,
                     [] { finishFromEvent(false); });
}

} // namespace

// Problems the registry and the idle source find on their own reach the user here.
void RoutePlatformNotices() {
    RegSetProblemHandler([](long status, const QString& description) {
        if (ErrorReporter)
            ErrorReporter->ReportError(!QuietReports::active(), description, status,
                                       QStringLiteral("Registry&"), 0,
                                       QStringLiteral("reading the settings"));
        else
            QTextStream(stderr) << description << '\n';
    });
    IdleTrackerSetNoticeHandler(
        [](const QString& notice) { showMessage(notice, 64, QStringLiteral("~NoTitle~")); });
    IdleTrackerSetLogHandler([](const QString& line) {
        if (ErrorReporter)
            ErrorReporter->ReportError(false, line, 0, QStringLiteral("IdleTracker&"), 0,
                                       QStringLiteral("reading the idle time"));
        else
            QTextStream(stderr) << line << '\n';
    });
}

namespace {

// Logout, SIGTERM and SIGHUP end the program with a save and without any question.
void endOnSessionEnd() {
    termSignals = std::make_unique<TermSignals>();
    QObject::connect(termSignals.get(), &TermSignals::ending, [] { finishFromEvent(true); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                     [](QSessionManager&) { finishFromEvent(true); });
}

bool anotherInstanceRuns() {
    instanceLock = std::make_unique<SingleInstance>();
    return !instanceLock->tryLock();
}

void showMainForm() {
    mainForm = new frmMain;
    // Whoever starts the program again wants to see it.
    QObject::connect(instanceLock.get(), &SingleInstance::calledByAnotherStart, mainForm,
                     [] { mainForm->HideForm(false); });
    // Hidden at log-on, the window goes to the tray without being shown first: it neither
    // flashes up on the desktop nor is laid out and drawn for nobody.
    if (StartedAtLogon && GetRegBoolean(QStringLiteral("StartHidden"), false))
        mainForm->HideForm(true);
    else
        mainForm->show();
}

} // namespace

bool HasStartupSwitch(const QStringList& arguments) {
    // The program's own path is no switch: kept under a folder named Startup, it would start
    // as if at log-on every time.
    return arguments.mid(1).join(u' ').contains(QLatin1String("/startup"), Qt::CaseInsensitive);
}

void setProcessEnd(std::function<void(int)> end) {
    processEnd = std::move(end);
}

bool Main() {
    createErrorReporter();
    InitXPLook();
    InitMessageBox();
    setBusyPointer([] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); },
                   [] { QGuiApplication::restoreOverrideCursor(); });
    HelpFile = ProgramFile(QStringLiteral("tickwell.html"));
    if (anotherInstanceRuns()) {
        // Started again from a login script that nobody watches, it must not stay behind.
        if (MessageBoxObject) {
            MessageBoxObject->setTimedWait(true);
            MessageBoxObject->setWaitLength(SecondStartMessageSeconds);
            MessageBoxObject->setWaitLabel(QStringLiteral("This message closes by itself in"));
        }
        showMessage(ProductName +
                        QStringLiteral(" is already running. You can only run one instance at a "
                                       "time."),
                    0, ProductName + QStringLiteral(" is already running"));
        SingleInstance::CallRunningInstance();
        FinishUp(false);
        return false;
    }
    RoutePlatformNotices();
    const bool started = reported(QStringLiteral("Main&"), QString(), [&](Step& step) {
        step([&] { AppInit(); });
        step([&] { endOnSessionEnd(); });
        step([&] { showMainForm(); });
    });
    if (!started && !mainForm) {
        FinishUp(false);
        return false;
    }
    return true;
}

void AppInit() {
    passOn(QStringLiteral("AppInit&"), [&] {
        SettingsHive = HKEY_CURRENT_USER;
        StartedAtLogon = HasStartupSwitch(QCoreApplication::arguments());
        // Taken before anything can fail, so that a start-up error answered with Ignore never
        // leaves the first refresh counting from nothing (the machine's whole uptime).
        TakeClockReferences();
        LoadSettingsFromRegistry();
        UserName = GetLoggedInUserName(UnknownName);
        ComputerName = GetLocalComputerName(UnknownName);
        if (ErrorReporter)
            ErrorReporter->setUserName(UserName);
        if (!WaitForDataFile()) {
            FinishUp(false);
            return;
        }
        // Taken again once the data file is open: the time spent choosing one is not counted,
        // and is no clock difference either.
        TakeClockReferences();
        ResetHourTotals(StartTime);
        LoadLastState();
        SaveState(true, true);
        OpenStopwatchCount = 0;
        LastStopwatchNumber = 0;
        InitIdleTracker();
    });
}

void FinishUp(bool save) {
    passOn(QStringLiteral("FinishUp&"), [&] {
        Trace(QStringLiteral("FinishUp save=%1").arg(int(save)));
        if (save) {
            if (mainForm)
                mainForm->cycle().CountToTheEnd();
            SaveState(true, true);
        }
        ShuttingDown = true;
        if (TrayIconData.hWnd > 0 && UseTrayIcon)
            NotifyIcon::Delete(TrayIconData);
        UnhookIdle();
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        delete MessageBoxObject;
        MessageBoxObject = nullptr;
        delete ErrorReporter;
        ErrorReporter = nullptr;
        termSignals.reset();
        instanceLock.reset();
    });
    processEnd(0);
}
