#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
struct OptionValues;

// Page 0 of the options dialog: the tray icon, run at log-on, start hidden, days in counters.
class OptionsGeneralPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsGeneralPage(QWidget* parent = nullptr);

    void Fill(const OptionValues& values);
    void Take(OptionValues& values) const;
    void RenameStartMenu();

signals:
    // A control changed by the user.
    void changed();

private:
    void chkMinToTray_Click();
    void chkRunOnStartup_Click();
    void chkStartMin_Click();

    QGroupBox* fraApplication = nullptr;
    QCheckBox* chkMinToTray = nullptr;
    QCheckBox* chkRunOnStartup = nullptr;
    QCheckBox* chkStartMin = nullptr;
    QCheckBox* chkShowDays = nullptr;
};
