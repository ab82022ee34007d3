#pragma once

#include "DialogDriver.h"
#include "MainWindowFixture.h"

#include "settings/frmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// A main window and its options dialog, shown and active so that keys reach it as the user's
// do; the message library answers in code.
class OptionsFixture {
public:
    frmOptions& open() {
        if (!main.window)
            main.load();
        dialog = std::make_unique<frmOptions>(main.window.get());
        dialog->show();
        dialog->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(dialog.get());
        return *dialog;
    }

    template <class Widget> Widget* child(const QString& name) const {
        Widget* found = dialog->findChild<Widget*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QCheckBox* check(const QString& name) const { return child<QCheckBox>(name); }
    QLineEdit* entry(const QString& name) const { return child<QLineEdit>(name); }
    QPushButton* button(const QString& name) const { return child<QPushButton>(name); }
    QTabWidget* tabs() const { return child<QTabWidget>(QStringLiteral("tbsOptions")); }
    // Shows the page that holds the control, as the user must before using it.
    void showPageOf(QWidget* control) const {
        for (int i = 0; i < tabs()->count(); ++i) {
            if (tabs()->widget(i)->isAncestorOf(control))
                tabs()->setCurrentIndex(i);
        }
    }
    void click(const QString& name) const {
        auto* control = child<QAbstractButton>(name);
        showPageOf(control);
        // On a check box's indicator: a box wider than its caption takes no click beyond it.
        const QPoint at = qobject_cast<QCheckBox*>(control)
                              ? QPoint(control->height() / 2, control->height() / 2)
                              : control->rect().center();
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
    }
    // Keys typed into an entry through the window, as the user's come, then the focus moved on.
    void type(const QString& name, const QString& keys, bool leave = true) const {
        QLineEdit* line = entry(name);
        showPageOf(line);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, keys);
        if (leave)
            line->clearFocus();
    }

    MainWindowFixture main;
    std::unique_ptr<frmOptions> dialog;
};
