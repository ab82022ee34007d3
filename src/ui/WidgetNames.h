#pragma once

#include <QMenu>
#include <QString>

// A control created with its design name, by which tests and the accessibility tree find it.
template <class Widget> Widget* named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A menu item created with its design name.
inline QAction* item(QMenu* menu, const QString& name, const QString& caption) {
    return named(menu->addAction(caption), name);
}
