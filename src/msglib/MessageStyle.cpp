/*
 * Turns a packed style number into a MessageStyle: decodeMessageStyle masks out each field, hands
 * it to a small lookup, then derives the Escape answer from the buttons it chose.
 */
#include "MessageStyle.h"

#include "MessageBoxObject.h"

namespace lmMsgErr {

namespace {

constexpr long ButtonsMask = 0x000F;
constexpr long IconMask = 0x00F0;
constexpr long DefaultMask = 0x0F00;
constexpr int DefaultShift = 8;
constexpr long ModalityMask = 0x3000;
constexpr long SystemModal = 0x1000;

QList<int> answersOf(long style) {
    switch (style & ButtonsMask) {
    case 1:
        return {AnswerOK, AnswerCancel};
    case 2:
        return {AnswerAbort, AnswerRetry, AnswerIgnore};
    case 3:
        return {AnswerYes, AnswerNo, AnswerCancel};
    case 4:
        return {AnswerYes, AnswerNo};
    case 5:
        return {AnswerRetry, AnswerCancel};
    default:
        return {AnswerOK};
    }
}

MessageIcon iconOf(long style) {
    switch (style & IconMask) {
    case 0x10:
        return MessageIcon::Critical;
    case 0x20:
        return MessageIcon::Question;
    case 0x30:
        return MessageIcon::Exclamation;
    case 0x40:
        return MessageIcon::Information;
    default:
        return MessageIcon::None;
    }
}

// As the system does: Escape means Cancel, or OK when OK is the only way out.
int escapeAnswerOf(const QList<int>& answers) {
    if (answers.contains(AnswerCancel))
        return AnswerCancel;
    // Yes/No and Abort/Retry/Ignore have neither Cancel nor a lone OK, so Escape gives 0 there.
    return answers == QList<int>{AnswerOK} ? AnswerOK : 0;
}

} // namespace

MessageStyle decodeMessageStyle(long style) {
    MessageStyle decoded;
    decoded.answers = answersOf(style);
    decoded.icon = iconOf(style);
    // The default field is an index into answers, not an answer: 0x0103 picks Yes, No, Cancel and
    // index 1, so No; 0x0301 picks OK, Cancel and index 3, past the end, so OK.
    const auto defaultIndex = static_cast<qsizetype>((style & DefaultMask) >> DefaultShift);
    decoded.defaultAnswer = decoded.answers.value(defaultIndex, decoded.answers.constFirst());
    decoded.escapeAnswer = escapeAnswerOf(decoded.answers);
    // Only 0x1000 in the two modality bits counts; 0x2000 and 0x3000 do not.
    decoded.systemModal = (style & ModalityMask) == SystemModal;
    return decoded;
}

} // namespace lmMsgErr
