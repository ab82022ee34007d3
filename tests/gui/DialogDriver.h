#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

// Drives a modal dialog from inside its own event loop: the action runs once the dialog is up
// and must end it (a mnemonic clicks its button a moment later, hence the wait). A dialog the
// action leaves open fails the test and is closed, so that a failing check never leaves the
// test waiting.
inline void whenModal(std::function<void(QDialog*)> action) {
    QTimer::singleShot(0, qApp, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no modal dialog is up");
        action(dialog);
        if (QTest::qWaitFor([dialog] { return !dialog->isVisible(); }))
            return;
        dialog->done(QDialog::Rejected);
        QFAIL("the dialog is still open");
    });
}

template <typename Button = QAbstractButton>
Button* buttonWithText(const QWidget* parent, const QString& text) {
    const QList<Button*> buttons = parent->findChildren<Button*>();
    const auto found = std::find_if(buttons.begin(), buttons.end(), [&text](const Button* button) {
        return button->text() == text;
    });
    return found == buttons.end() ? nullptr : *found;
}

inline void clickButton(const QWidget* parent, const QString& text) {
    QAbstractButton* button = buttonWithText(parent, text);
    QVERIFY2(button, qPrintable(QStringLiteral("no button \"%1\"").arg(text)));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Through the window, as the user's keys come: shortcuts and mnemonics get their turn before
// the focused control.
inline void pressKey(QDialog* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(dialog->windowHandle(), key, modifiers);
}
