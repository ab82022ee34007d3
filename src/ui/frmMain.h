#pragma once

#include "timing/RefreshCycle.h"

#include <QWidget>

class QLabel;
class QTimer;

// The main window. For now a plain window that shows the counters of today and the custom
// timer, and hosts the refresh timer.
class frmMain : public QWidget, public RefreshView {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // Hides the window (to the notification area) or shows it again.
    void HideForm(bool hide);

    RefreshCycle& cycle() { return m_cycle; }

    bool CustomTimerEnabled() override { return false; }
    bool CustomOnlyActive() override { return false; }
    bool CustomPaused() override { return true; }
    void StartActiveCounter() override;
    void PauseActiveCounter() override;
    void StartCustomCounter() override {}
    void PauseCustomCounter() override {}
    void ShowClockWarning() override;
    void Beep() override;
    void ProcessStopwatches(double /*ThisActive*/, double /*TickDiff*/) override {}
    void RefreshCounters() override;
    void MakeTip() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();

    RefreshCycle m_cycle{*this};
    QTimer* timRefresh = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblActive = nullptr;
    QLabel* lblCustom = nullptr;
    QLabel* lblState = nullptr;
};
