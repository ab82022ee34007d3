#pragma once

#include "StopwatchCount.h"
#include "TrayTip.h"
#include "app/StopwatchSavers.h"
#include "data/StopwatchHistory.h"

#include <QWidget>

#include <functional>

class NotifyIcon;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TrayWindow;
class ucCounterDisplay;

namespace lmMsgErr {
struct MessageRequest;
}

// A stopwatch: a small window of its own, owned by the main window, that counts total and
// active time while it runs, under a name the user gives it. Its total can be saved under
// that name and loaded again, also by a later stopwatch of the same name; with history on,
// its seconds go into hour rows of their own. It has a notification icon of its own. It opens
// paused at zero, with its advanced settings hidden.
class frmStopWatch : public QWidget, public StopwatchSaver {
    Q_OBJECT
public:
    // Why the window is closing, in the system's numbering.
    enum UnloadMode {
        vbFormControlMenu = 0, // the title bar's close button or the window menu
        vbFormCode = 1,        // its own Close, which has saved already
        vbAppWindows = 2,      // the session is ending: nobody is there to ask
        vbFormOwner = 5,       // the program is closing with its main window
    };

    explicit frmStopWatch(QWidget* owner);
    ~frmStopWatch() override;

    // False when a limit kept the window from opening; its message has been shown, and the
    // window is to be deleted unseen.
    bool Opened() const { return StopWatchNumber > 0; }
    // The key of the saved values and hour rows: the caption in lower case, "%20" for spaces.
    QString StopWatchName() const;

    void UpdateStopwatch(double ThisActive, double TickDiff) override;
    void AutoSave() override;
    void UpdateStopwatchDatabase() override;
    void ResetStopwatchHourTotals(double elapsed) override;
    void ChangeAutoSaveTip() override;

    void EnableCustomStartButtons(bool loading);
    void RefreshDisplay();
    void MakeTip();
    void MakelastLoadToolTip(double total, double active);
    void HideForm(bool toggle);
    void RenameMenus();
    void CloseForm();
    void SaveStopWatchState(bool force);
    void LoadLastSaved();
    void Form_QueryUnload(UnloadMode mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void createMenu();
    void layOut();
    void Form_Load();
    void Form_Unload();
    // Counts the window as closed, once, however it goes.
    void release();
    void addTrayIcon();
    // The counters as the count has them: values and lights.
    void showCount();
    // One of the saving questions, over this window; a silent end answers none.
    int askQuestion(const lmMsgErr::MessageRequest& request);
    int twips(int value) const;
    void focusClose();

    // Start, Pause and Reset: the count changed and shown, then, for Start and Pause, the
    // buttons that now apply; the focus goes to Close.
    void counterButton(const QString& routine, const std::function<void()>& change,
                       bool startOrPause);
    void cmdCustomStart_Click();
    void cmdCustomPause_Click();
    void cmdCustomReset_Click();
    void cmdShowSettings_Click();
    void cmdSave_Click();
    void cmdLoadLast_Click();
    void chkSaveData_Click();
    void chkAutoSave_Click();
    void chkShowActive_Click();
    void chkUseTrayIcon_Click();
    void txtProjectName_Change();
    void mnuHide_Click();
    void mnuClose_Click();
    void Form_Resize();

    qint32 StopWatchNumber = 0;
    bool m_Closing = false;
    bool m_SaveHistory = true;
    bool m_Saving = false;   // a save is under way, perhaps waiting for a question
    bool m_Released = false; // no longer counted as open
    QString m_LastStoredName;
    StopwatchCount m_Count;
    StopwatchHistory m_History;
    NOTIFYICONDATA TrayIconData;

    ucCounterDisplay* uCountCustom = nullptr;
    ucCounterDisplay* uCountCustomActive = nullptr;
    QWidget* picButtonHolder = nullptr;
    QPushButton* cmdCustomStart = nullptr;
    QPushButton* cmdCustomPause = nullptr;
    QPushButton* cmdCustomReset = nullptr;
    QGroupBox* fraProjectName = nullptr;
    QLineEdit* txtProjectName = nullptr;
    QLabel* lblNameTip = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdShowSettings = nullptr;
    QWidget* fraAdvanced = nullptr;
    QCheckBox* chkSaveData = nullptr;
    QCheckBox* chkAutoSave = nullptr;
    QCheckBox* chkShowActive = nullptr;
    QCheckBox* chkUseTrayIcon = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdLoadLast = nullptr;

    QMenu* mnuPopup = nullptr;
    QAction* mnuStart = nullptr;
    QAction* mnuPause = nullptr;
    QAction* mnuReset = nullptr;
    QAction* mnuHide = nullptr;
    QAction* mnuClose = nullptr;

    NotifyIcon* m_TrayIcon = nullptr;
    TrayWindow* m_Tray = nullptr;
};
