#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class RefreshView;

// Tells the user that the wall clock and the tick clock differ by too much to slew, and offers
// to reset the counters as a restart would. Shown without blocking, over the main window.
class frmClockWarning : public QDialog {
    Q_OBJECT
public:
    // Shows the warning over owner, or brings the open one forward with fresh texts. While a
    // modal window is open the warning could not be reached, so it is not shown: error 401.
    // host shows the counters again after a reset.
    static frmClockWarning* ShowWarning(QWidget* owner, RefreshView& host);

protected:
    // A click on the window or any key closes it; the buttons and their access keys keep
    // their own meaning.
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmClockWarning(QWidget* owner, RefreshView& host);

    void Form_Load();
    void cmdReset_Click();
    void Unload();

    RefreshView& m_host;
    QLabel* lblInfo = nullptr;
    QLabel* lblCompensationValue = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdclose = nullptr;
};
