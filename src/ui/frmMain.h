#pragma once

#include "MainWindowText.h"
#include "timing/RefreshCycle.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class NotifyIcon;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TrayWindow;
class frmAbout;
class ucCounterDisplay;

// The program's one permanent window: total and active time for the chosen period, the custom
// timer, the project name and who is logged in. It hosts the refresh timer that drives the
// whole program, the menus, the notification icon and its popup, and the exit question.
// Hiding it to the notification area does not unload it.
class frmMain : public QMainWindow, public RefreshView {
    Q_OBJECT
public:
    // Why the window is closing, in the system's numbering.
    enum UnloadMode {
        vbFormControlMenu = 0, // the title bar's close button or the window menu
        vbFormCode = 1,        // the program's own Exit
        vbAppWindows = 2,      // the session is ending, or the program is ending anyway
    };

    explicit frmMain(QWidget* parent = nullptr);

    RefreshCycle& cycle() { return m_cycle; }

    bool CustomTimerEnabled() override;
    bool CustomOnlyActive() override;
    bool CustomPaused() override;
    void StartActiveCounter() override;
    void PauseActiveCounter() override;
    void StartCustomCounter() override;
    void PauseCustomCounter() override;
    void ShowClockWarning() override;
    void Beep() override;
    void ProcessStopwatches(double ThisActive, double TickDiff) override;
    void RefreshCounters() override;
    void MakeTip() override;

    void ChangeCounterCaptions();
    void RedrawCounters();
    // Who is logged in, and whether active time is being detected.
    void ShowUserLine();
    void EnableCustomStartButtons();
    // The exit question; true when the program may close.
    bool ExitWarning();
    // The common end of both Exit menu items.
    void UnloadForm();
    // Decides a close: true cancels it.
    bool Form_QueryUnload(UnloadMode mode);
    // Hides the window to the notification area (toggle true) or shows it again.
    void HideForm(bool toggle);
    void RenameMenus();
    // A new stopwatch window, owned by this one, unless a limit keeps it from opening.
    void OpenStopwatch();
    // The icon in the notification area, or the window brought back and no icon.
    void ShowTrayIcon(bool on);
    // The refresh timer runs at the RefreshInterval setting.
    void ApplyRefreshInterval();
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void createPeriodGroup();
    void createProjectGroup();
    void createCustomGroup();
    void createMenus();
    void createMenuBar();
    void barMenu(const QString& name, const QString& title, const QList<QAction*>& items);
    QMenu* popupMenu();
    void layOut();
    void buildFace();
    void setProjectName(const QString& name);
    QString userLine() const;
    void Form_Load();
    void Form_Unload();
    void addTrayIcon();
    void timRefresh_Timer();
    void cboSelectTimer_Click();
    void cmdCustomStart_Click();
    void cmdCustomPause_Click();
    void cmdCustomReset_Click();
    void chkCustomOnlyActive_Click();
    void txtProjectName_Change();
    void mnuHide_Click();
    void mnuExit_Click();
    void mnuStopwatch_Click();
    void mnuViewReports_Click();
    void mnuOptions_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();
    bool shownOnScreen() const;
    bool tipToBeMade() const;
    void tipWanted();

    RefreshCycle m_cycle{*this};
    bool m_Loading = false;
    bool m_Unloading = false; // inside UnloadForm's close

    // What the window shows, kept while it is not made: the period, the custom timer's
    // settings and the project name.
    Period m_Period = PeriodFor(DefaultPeriod);
    bool m_CustomOnlyActive = false;
    bool m_CustomRunning = false;
    QString m_ProjectName;

    ucCounterDisplay* uCountTotal = nullptr;
    ucCounterDisplay* uCountActive = nullptr;
    ucCounterDisplay* uCountCustom = nullptr;
    QTimer* timRefresh = nullptr;

    // Made when the window is first shown.
    QGroupBox* Frame1 = nullptr;
    QComboBox* cboSelectTimer = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtProjectName = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkCustomOnlyActive = nullptr;
    QWidget* picButtonHolder = nullptr;
    QPushButton* cmdCustomStart = nullptr;
    QPushButton* cmdCustomPause = nullptr;
    QPushButton* cmdCustomReset = nullptr;
    QLabel* lblUserName = nullptr;

    QAction* mnuHide = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuViewReports = nullptr;
    QAction* mnuStopwatch = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QMenu* mnuPopup = nullptr; // made when the icon is first right-clicked
    QAction* mnuPopupStopwatch = nullptr;
    QAction* mnuPopupHide = nullptr;
    QAction* mnuPopupExit = nullptr;

    NotifyIcon* m_TrayIcon = nullptr;
    // Set while the tray waits for the tip it is about to show.
    bool m_tipWanted = false;
    // Whether the user line shown says active time is detected; nothing before it is shown.
    std::optional<bool> m_userLineDetected;
    TrayWindow* m_Tray = nullptr;
    QPointer<frmAbout> m_About;
};
