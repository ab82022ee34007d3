#pragma once

#include <QString>

// Controls carry their design names as object names, so that tests and a reader of the
// design find them by the same name.
template <class Widget> Widget* named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}
