/*
 * Keeps one shared message-library box, made when first needed, and shows messages through it.
 * When the library returns 0 or throws, a plain QMessageBox built from the same button style is
 * shown instead. Errors from that fallback are raised again with an "lm MsgBox Override" prefix.
 */
#include "modMessage.h"

#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/SharedObjects.h"
#include "msglib/MessageBoxObject.h"
#include "msglib/MessageStyle.h"
#include "settings/modRegistry.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString NoTitle = QStringLiteral("~NoTitle~");

// A style without an icon, or any icon not listed, shows no icon.
QMessageBox::Icon systemIcon(lmMsgErr::MessageIcon icon) {
    switch (icon) {
    case lmMsgErr::MessageIcon::Critical:
        return QMessageBox::Critical;
    case lmMsgErr::MessageIcon::Question:
        return QMessageBox::Question;
    case lmMsgErr::MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case lmMsgErr::MessageIcon::Information:
        return QMessageBox::Information;
    case lmMsgErr::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Any answer not listed, OK among them, becomes Qt's Ok button.
QMessageBox::StandardButton systemButton(int answer) {
    switch (answer) {
    case lmMsgErr::AnswerCancel:
        return QMessageBox::Cancel;
    case lmMsgErr::AnswerAbort:
        return QMessageBox::Abort;
    case lmMsgErr::AnswerRetry:
        return QMessageBox::Retry;
    case lmMsgErr::AnswerIgnore:
        return QMessageBox::Ignore;
    case lmMsgErr::AnswerYes:
        return QMessageBox::Yes;
    case lmMsgErr::AnswerNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// The system's own box, for when the library fails.
int systemMessageBox(const QString& prompt, long buttons, const QString& title, QWidget* owner) {
    // Without a QApplication there is no display to show a box on, so this is raised as an
    // internal error.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        raiseError(ErrInternal, QStringLiteral("no message box can be shown without a display"));
    const lmMsgErr::MessageStyle style = lmMsgErr::decodeMessageStyle(buttons);
    QString text = prompt;
    // Qt's box takes plain newlines, so the CRLF pairs used in prompts are converted.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(systemIcon(style.icon), title, text, QMessageBox::NoButton, owner);
    for (int answer : style.answers) {
        QPushButton* button = box.addButton(systemButton(answer));
        // Each button stores the library's answer number, so the click maps back to it rather than
        // to Qt's enum.
        button->setProperty("answer", answer);
        if (answer == style.defaultAnswer)
            box.setDefaultButton(button);
        if (answer == style.escapeAnswer)
            box.setEscapeButton(button);
    }
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    // A box closed without any button returns the style's escape answer.
    return clicked ? clicked->property("answer").toInt() : style.escapeAnswer;
}

} // namespace

void InitMessageBox() {
    // Any earlier box object is deleted first, so calling this again replaces the shared object
    // rather than leaking it.
    delete MessageBoxObject;
    MessageBoxObject = new lmMsgErr::MessageBoxObject;
    MessageBoxObject->setStyleOption(2);
    MessageBoxObject->setRegistryRoot(REG_APPROOT);
}

lmMsgErr::MessageBoxObject& MessageBoxOptions() {
    if (!MessageBoxObject)
        InitMessageBox();
    return *MessageBoxObject;
}

int MsgBox(const QString& prompt, long buttons, QString title, const QString& helpFile,
           long helpContext, const QString& rememberKey, QWidget*& owner) {
    // The ~NoTitle~ marker becomes the product name.
    if (title == NoTitle)
        title = ProductName;
    int answer = 0;
    try {
        answer = MessageBoxOptions().ShowMessage(prompt, buttons, title, helpFile, helpContext,
                                                 rememberKey, owner);
    } catch (...) {
        // A throwing library is handled like one that showed nothing: 0 sends the message on to
        // the system box.
        answer = 0;
    }
    if (answer != 0)
        return answer;
    try {
        return systemMessageBox(prompt, buttons, title, owner);
    } catch (const AppError& e) {
        // An application error keeps its number and source, and only its description gets the
        // prefix.
        raiseError(e.number, QStringLiteral("lm MsgBox Override ") + e.description, e.source);
    } catch (const std::exception& e) {
        raiseError(ErrInternal,
                   QStringLiteral("lm MsgBox Override ") + QString::fromLocal8Bit(e.what()));
    }
}
