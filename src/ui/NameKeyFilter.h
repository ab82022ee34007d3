#pragma once

#include <QObject>

class QLineEdit;

// Keeps the characters a name does not take out of a text box as they are typed, with a beep:
// the main window's project name and the stopwatches' names take the same set. Control keys
// (Enter, Tab, the editing shortcuts) are the box's own business.
class NameKeyFilter : public QObject {
    Q_OBJECT
public:
    // Filters the box's keys for as long as the box lives.
    explicit NameKeyFilter(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool txtProjectName_KeyPress(const QString& typed);
};
