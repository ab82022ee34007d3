/*
 * Sets the application icon from resources, reporting whether it renders, and chooses floor
 * rounding for display scaling.
 */
#include "modXPLook.h"

#include <QApplication>
#include <QIcon>

qint32 InitXPLook() {
    const QIcon icon(QStringLiteral(":/tickwell.svg"));
    QApplication::setWindowIcon(icon);
    return icon.pixmap(32).isNull() ? 0 : 1;
}

void UseWholeScaleFactors() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}
