#pragma once

#include <QMenu>
#include <QString>

// Controls carry their design names as object names, so that tests and a reader of the
// design find them by the same name.
template <class Widget> Widget* named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// An action created with its design name, put into menus later.
inline QAction* action(QObject* owner, const QString& name, const QString& caption) {
    return named(new QAction(caption, owner), name);
}

// A menu item created with its design name.
inline QAction* item(QMenu* menu, const QString& name, const QString& caption) {
    return named(menu->addAction(caption), name);
}
