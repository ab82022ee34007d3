#pragma once

#include <QString>

class QWidget;

namespace lmMsgErr {
class MessageBoxObject;
}

// The program's message box: the message library's box, or the system's plain one when the
// library cannot show it. Returns the button pressed (1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes, 7 No). The title "~NoTitle~" stands for the application title.
int MsgBox(const QString& prompt, long buttons, QString title, const QString& helpFile,
           long helpContext, const QString& rememberKey, QWidget*& owner);

// Prepares the shared message box object; called once at start-up.
void InitMessageBox();

// The shared message box object, prepared first when it is missing: where the custom buttons,
// check box, details and captions of the next MsgBox are set.
lmMsgErr::MessageBoxObject& MessageBoxOptions();
