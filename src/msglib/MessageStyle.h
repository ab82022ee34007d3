#pragma once

#include <QList>

namespace lmMsgErr {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

// What the system's message box style value asks of a message box.
struct MessageStyle {
    QList<int> answers; // the buttons' answers, in the order the buttons stand
    MessageIcon icon = MessageIcon::None;
    int defaultAnswer = 0; // the button Enter presses
    int escapeAnswer = 0;  // what Escape answers; 0 when Escape does nothing
    bool systemModal = false;

    bool operator==(const MessageStyle&) const = default;
};

// Reads the value as the system does: the low four bits choose the buttons, the next four the
// icon, the next four the default button, then the modality. Unknown buttons mean OK alone,
// unknown icons none, and a default beyond the last button the first.
MessageStyle decodeMessageStyle(long style);

} // namespace lmMsgErr
