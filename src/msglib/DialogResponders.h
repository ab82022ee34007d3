#pragma once

namespace lmMsgErr {

// Makes the error reporter and the message box object ask through their windows. Called once,
// after the QApplication exists; until then reports go to stderr and messages are not shown.
void installDialogResponders();

} // namespace lmMsgErr
