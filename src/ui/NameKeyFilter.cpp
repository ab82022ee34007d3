/*
 * An event filter on a line edit. It swallows any key press whose text holds a printable character
 * the project name does not take, and beeps when it does. The filter is a child of the box, so it
 * lives exactly as long as the box.
 */
#include "NameKeyFilter.h"

#include "MainWindowText.h"
#include "app/AppError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

NameKeyFilter::NameKeyFilter(QLineEdit* box) : QObject(box) {
    box->installEventFilter(this);
}

bool NameKeyFilter::txtProjectName_KeyPress(const QString& typed) {
    for (const QChar c : typed) {
        const int keyAscii = c.unicode();
        // Codes below 32 and 127 are passed on untouched, so control keys keep working. The first
        // refused character rejects the whole press.
        if (keyAscii >= 32 && keyAscii != 127 && !ProjectNameKeyAccepted(keyAscii)) {
            QApplication::beep();
            return false;
        }
    }
    return true;
}

bool NameKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // accepted starts true, so a key goes through unless the check actually ran and refused
        // it. Returning true below swallows the event.
        bool accepted = true;
        reported(QStringLiteral("txtProjectName_KeyPress&"),
                 QStringLiteral("processing key stroke"), [&](Step& step) {
                     step([&] {
                         accepted = txtProjectName_KeyPress(static_cast<QKeyEvent*>(event)->text());
                     });
                 });
        if (!accepted)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
