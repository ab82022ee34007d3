// The main window's menus: the menu bar, and the popup of the notification icon.
#include "WidgetNames.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "frmStopWatch.h"
#include "modHelp.h"
#include "modReports.h"

#include "app/AppError.h"
#include "settings/frmOptions.h"
#include "settings/frmPassword.h"
#include "settings/passwords.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

// The items alone: the menus that hold them are made when first seen, the bar's at the window's
// first show and the popup at the icon's first right click.
void frmMain::createMenus() {
    mnuHide = action(this, QStringLiteral("mnuHide"), QStringLiteral("&Hide"));
    mnuExit = action(this, QStringLiteral("mnuExit"), QStringLiteral("E&xit"));
    mnuViewReports = action(this, QStringLiteral("mnuViewReports"), QStringLiteral("&Reports"));
    mnuStopwatch = action(this, QStringLiteral("mnuStopwatch"), QStringLiteral("&Stopwatch"));
    mnuOptions = action(this, QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    mnuHelpContents = action(this, QStringLiteral("mnuHelpContents"), QStringLiteral("&Contents"));
    // F1 opens the help from every window of the program.
    mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelpContents->setShortcutContext(Qt::ApplicationShortcut);
    mnuHelpAbout = action(this, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About"));

    // The popup has its own Stopwatch, Hide and Exit items, which reach the same slots as the
    // bar's items below, so both menus behave alike.
    mnuPopupStopwatch =
        action(this, QStringLiteral("mnuPopupStopwatch"), QStringLiteral("&New Stopwatch"));
    mnuPopupHide = action(this, QStringLiteral("mnuPopupHide"), QStringLiteral("&Hide"));
    mnuPopupExit = action(this, QStringLiteral("mnuPopupExit"), QStringLiteral("&Exit"));

    connect(mnuHide, &QAction::triggered, this, &frmMain::mnuHide_Click);
    connect(mnuPopupHide, &QAction::triggered, this, &frmMain::mnuHide_Click);
    connect(mnuExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
    connect(mnuPopupExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
    connect(mnuStopwatch, &QAction::triggered, this, &frmMain::mnuStopwatch_Click);
    connect(mnuPopupStopwatch, &QAction::triggered, this, &frmMain::mnuStopwatch_Click);
    connect(mnuViewReports, &QAction::triggered, this, &frmMain::mnuViewReports_Click);
    connect(mnuOptions, &QAction::triggered, this, &frmMain::mnuOptions_Click);
    connect(mnuHelpContents, &QAction::triggered, this, &frmMain::mnuHelpContents_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
}

void frmMain::createMenuBar() {
    // Each call adds new menus to the bar, so this must run only once.
    barMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"), {mnuHide, mnuExit});
    barMenu(QStringLiteral("mnuTools"), QStringLiteral("&Tools"),
            {mnuViewReports, mnuStopwatch, mnuOptions});
    barMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"), {mnuHelpContents, mnuHelpAbout});
}

// The menu is created by the bar and owned by it; the name lets it be found by object name.
void frmMain::barMenu(const QString& name, const QString& title, const QList<QAction*>& items) {
    QMenu* menu = named(menuBar()->addMenu(title), name);
    menu->addActions(items);
}

// Built on first use and kept: later calls return the same menu. Hide is its default action, which
// the style shows in bold.
QMenu* frmMain::popupMenu() {
    if (!mnuPopup) {
        mnuPopup = named(new QMenu(QStringLiteral("PopUp"), this), QStringLiteral("mnuPopup"));
        mnuPopup->addActions({mnuPopupStopwatch, mnuPopupHide, mnuPopupExit});
        mnuPopup->setDefaultAction(mnuPopupHide);
    }
    return mnuPopup;
}

void frmMain::mnuHide_Click() {
    // Whether the window is on screen now is passed to HideForm as its toggle.
    reported(QStringLiteral("mnuHide_Click&"), QStringLiteral("processing menu click"),
             [&](Step& step) { step([&] { HideForm(shownOnScreen()); }); });
}

void frmMain::mnuExit_Click() {
    // UnloadForm's close reaches closeEvent as vbFormCode, so the password and exit question in
    // ExitWarning still apply.
    reported(QStringLiteral("mnuExit_Click&"), QStringLiteral("processing menu click"),
             [&](Step& step) { step([&] { UnloadForm(); }); });
}

void frmMain::mnuStopwatch_Click() {
    reported(QStringLiteral("mnuStopwatch_Click&"), QStringLiteral("processing menu click"),
             [&](Step& step) { step([&] { OpenStopwatch(); }); });
}

void frmMain::OpenStopwatch() {
    // The constructor runs the stopwatch's load, so a window that hit a limit has already shown
    // its message and is deleted here without being shown; one that opened deletes itself when
    // closed.
    auto* stopwatch = new frmStopWatch(this);
    if (stopwatch->Opened())
        stopwatch->show();
    else
        delete stopwatch;
}

void frmMain::mnuViewReports_Click() {
    reported(QStringLiteral("mnuViewReports_Click&"),
             QStringLiteral("processing view reports click"),
             [&](Step& step) { step([&] { ViewReports(this); }); });
}

void frmMain::mnuOptions_Click() {
    reported(QStringLiteral("mnuOptions_Click&"), QStringLiteral("processing menu click"),
             [&](Step& step) {
                 step([&] {
                     // A refused password leaves the options closed.
                     if (!CheckPassword(QStringLiteral("Enter password"),
                                        QStringLiteral("Please enter the password for changing "
                                                       "options"),
                                        GetValidPassword(OptionsPasswordName), this))
                         return;
                     // Shown modally and destroyed when this step ends.
                     frmOptions options(this);
                     options.exec();
                 });
             });
}

void frmMain::mnuHelpContents_Click() {
    // The active window is passed so that help opened by F1 belongs to whichever program window
    // had the focus.
    reported(QStringLiteral("mnuHelpContents_Click&"), QStringLiteral("processing menu click"),
             [&](Step& step) { step([&] { ShowHelpContents(QApplication::activeWindow()); }); });
}

void frmMain::mnuHelpAbout_Click() {
    reported(QStringLiteral("mnuHelpAbout_Click&"), QStringLiteral("processing menu click"),
             [&](Step& step) {
                 step([&] {
                     // One about window at a time: asked again, the open one comes forward.
                     if (!m_About)
                         m_About = new frmAbout(this);
                     // Show, raise and activate together bring an existing about window to the
                     // front, even one that is minimised or behind others.
                     m_About->show();
                     m_About->raise();
                     m_About->activateWindow();
                 });
             });
}
