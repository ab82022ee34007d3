#pragma once

#include "MainWindowFixture.h"

#include "app/SavedState.h"
#include "data/StopwatchValues.h"
#include "data/modTimeDatabase.h"
#include "ui/frmStopWatch.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest/qtestspontaneevent.h>

// A main window from which a test opens stopwatches, with the current hour's rows ready in its
// data file, a save interval of a minute and the numbers starting from nothing.
class StopwatchFixture : public MainWindowFixture {
public:
    StopwatchFixture() {
        OpenStopwatchCount = 0;
        LastStopwatchNumber = 0;
        SaveInterval = 60;
        LogDebugDatabase = LogDebugEventLog = LogDebug = false;
        UnwrittenHours.clear();
        LastSaved = QDateTime();
        ResetHourTotals(clock.now);
        load();
    }

    // Opens one from a main window's menu item: the new window, or none when it did not open.
    frmStopWatch* open(const QString& item = QStringLiteral("mnuStopwatch")) {
        const QList<frmStopWatch*> before = window->findChildren<frmStopWatch*>();
        action(item)->trigger();
        for (frmStopWatch* stopwatch : window->findChildren<frmStopWatch*>()) {
            if (!before.contains(stopwatch))
                return stopwatch;
        }
        return nullptr;
    }

    template <class Widget> static Widget* part(frmStopWatch* stopwatch, const QString& name) {
        return stopwatch->findChild<Widget*>(name);
    }
    static ucCounterDisplay* counter(frmStopWatch* stopwatch, const QString& name) {
        return part<ucCounterDisplay>(stopwatch, name);
    }
    static double total(frmStopWatch* stopwatch) {
        return counter(stopwatch, QStringLiteral("uCountCustom"))->TickCount();
    }
    static double active(frmStopWatch* stopwatch) {
        return counter(stopwatch, QStringLiteral("uCountCustomActive"))->TickCount();
    }
    // As the user clicks it, also while the advanced settings are out of sight.
    static void click(frmStopWatch* stopwatch, const QString& name) {
        QAbstractButton* button = part<QAbstractButton>(stopwatch, name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->isEnabled(), qPrintable(name + QStringLiteral(" is greyed")));
        button->click();
    }
    // As the desktop asks, from the title bar.
    static void closeFromTitleBar(frmStopWatch* stopwatch) {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(stopwatch, &close);
    }
    static QSystemTrayIcon* trayIcon(frmStopWatch* stopwatch) {
        return stopwatch->findChild<QSystemTrayIcon*>();
    }

    // A running stopwatch that has counted ms, all of it active.
    void countFor(frmStopWatch* stopwatch, quint32 ms) {
        if (part<QAbstractButton>(stopwatch, QStringLiteral("cmdCustomStart"))->isEnabled())
            click(stopwatch, QStringLiteral("cmdCustomStart"));
        IdlePeriod = static_cast<qint32>(ms) + 60000;
        refreshAfter(ms, true);
    }

    static QString savedTotal(const QString& key) {
        return GetRegSetting(key, QStringLiteral("<none>"), StopwatchValuesSection);
    }
    static QString savedActive(const QString& key) {
        return GetRegSetting(key, QStringLiteral("<none>"), StopwatchActiveValuesSection);
    }
    // The hour columns of a stopwatch table that are not 0, as "name H10=60".
    QString rows(const QString& table) const {
        QString columns;
        for (int hour = 0; hour < 24; ++hour)
            columns +=
                QStringLiteral(" || CASE WHEN H%1 <> 0 THEN ' H%1=' || H%1 ELSE '' END").arg(hour);
        return sqliteShell(
            dataFile.path(),
            QStringLiteral("SELECT StopwatchName%1 FROM %2 ORDER BY 1").arg(columns, table));
    }
};
