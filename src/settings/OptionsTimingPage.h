#pragma once

#include "modOptions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

// Page 1 of the options dialog: clock synchronisation, the idle period, the save and refresh
// intervals, the first day of the week. The entries take digits and "." only, and are
// corrected when they lose the focus.
class OptionsTimingPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsTimingPage(QWidget* parent = nullptr);

    void Fill(const OptionValues& values);
    // Corrects what was typed and not corrected yet, then takes the values.
    void Take(OptionValues& values);

signals:
    // A control changed, by the user or by a correction.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* timingEntry(const QString& name, TimingEntry entry);
    // The key filter of the entries: true when the key is discarded.
    bool KeyNumeric(const QKeyEvent& key);
    void Validate(QLineEdit* entry);

    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkSlew = nullptr;
    QLineEdit* txtSlewCount = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtIdlePeriod = nullptr;
    QLineEdit* txtSaveInterval = nullptr;
    QLineEdit* txtRefreshInterval = nullptr;
    QComboBox* cboFirstDayOfWeek = nullptr;
    // The day shown when the stored first day was loaded: unchanged, the stored value stays,
    // so that the system's own first day (0) is not replaced by the day it stands for.
    int m_LoadedDayIndex = -1;
    int m_LoadedFirstDay = 0;
};
