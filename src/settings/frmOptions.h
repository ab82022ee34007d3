#pragma once

#include <QDialog>

class OptionsDataPage;
class OptionsGeneralPage;
class OptionsSecurityPage;
class OptionsTimingPage;
class QPushButton;
class QTabWidget;
class frmMain;

// Where the user changes the program's settings, on four pages. Apply and OK save them and put
// them into the running program at once; Cancel and Escape close without saving. Shown
// modally over the main window, whose refresh timer and icon it changes.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(frmMain* main);

    void SaveGlobalSettings();

public slots:
    // Escape and the title bar's close are Cancel.
    void reject() override;

protected:
    // Key preview: the dialog sees Ctrl+Tab before any of its controls.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ValChanged();
    void cmdOK_Click();
    void cmdApply_Click();
    void cmdClose_Click();
    // Ctrl+Tab: the next page, after the last the first. True when the key was used.
    bool Form_KeyDown(const QKeyEvent& key);

    frmMain* m_Main;
    bool m_Loading = false;
    QTabWidget* tbsOptions = nullptr;
    OptionsGeneralPage* m_General = nullptr;
    OptionsTimingPage* m_Timing = nullptr;
    OptionsDataPage* m_Data = nullptr;
    OptionsSecurityPage* m_Security = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdApply = nullptr;
};
