/*
 * Builds the message box requests for a stopwatch's save and load questions. The question function
 * fills in the common fields: prompt, style, title, remember key and an always-shown "don't ask
 * again" check box. The answer function then gives chosen answers custom captions and
 * descriptions. The overwrite questions add a note that the remembered choice covers all
 * stopwatches. Each answer's description ends with the time the stopwatch will show afterwards.
 */
#include "StopwatchQuestions.h"

#include "MsgBoxStyle.h"
#include "StopwatchText.h"

namespace {

const QString AskAgainCaption =
    QStringLiteral("Don't ask me this again, always use the answer I choose now.");

lmMsgErr::MessageRequest question(const QString& prompt, long buttons, const QString& title,
                                  const QString& rememberKey, const QString& checkBoxCaption) {
    lmMsgErr::MessageRequest request;
    request.prompt = prompt;
    request.buttons = buttons;
    request.title = title;
    // Every question built here uses the same help context value.
    request.helpContext = -1;
    request.rememberKey = rememberKey;
    // The check box is always on. Its remembered answer is stored under rememberKey, which is a
    // fixed string, so all stopwatches share one key per question.
    request.checkBox = true;
    request.checkBoxCaption = checkBoxCaption;
    return request;
}

// Each answer's button gets a short caption and, beside it, what the answer will do.
void answer(lmMsgErr::MessageRequest& request, int answer, const QString& caption,
            const QString& text) {
    // Any single call switches the request to custom buttons. Answers that are never given a
    // caption are left empty in both maps.
    request.customButtons = true;
    request.buttonCaptions[answer] = caption;
    request.customButtonTexts[answer] = text;
}

lmMsgErr::MessageRequest overwriteQuestion(const QString& prompt, long buttons,
                                           const QString& rememberKey) {
    return question(prompt, buttons, QStringLiteral("Confirm overwrite"), rememberKey,
                    AskAgainCaption + QStringLiteral(" (This will apply to all stopwatches!)"));
}

} // namespace

lmMsgErr::MessageRequest SaveOnCloseQuestion(const QString& caption) {
    // vbYesNo + vbQuestion adds up to 36: Yes and No buttons with the question icon.
    return question(QStringLiteral("Do you want to save the time on %1?").arg(caption),
                    vbYesNo + vbQuestion, QStringLiteral("Save %1?").arg(caption),
                    QStringLiteral("Confirm stopwatch save"), AskAgainCaption);
}

lmMsgErr::MessageRequest LowerValueQuestion(const QString& caption, double saved, double current) {
    // Both times are written once and reused. The saved one appears in the prompt and in the No
    // answer, the current one in the prompt, Yes and Cancel.
    const QString savedText = TrimmedDescription(saved);
    const QString currentText = TrimmedDescription(current);
    lmMsgErr::MessageRequest request = overwriteQuestion(
        QStringLiteral("The saved value for stopwatch '%1' was %2. This is higher than the value "
                       "of %3 which you are about to save. \r\n\r\nWhat do you want to do?")
            .arg(caption, savedText, currentText),
        vbYesNoCancel + vbQuestion, QStringLiteral("Confirm stopwatch overwrite lower value"));
    const QString willContinue = QStringLiteral(" The stopwatch will continue at ");
    answer(request, lmMsgErr::AnswerYes, QStringLiteral("Overwrite"),
           QStringLiteral("Overwrite the saved value.") + willContinue + currentText);
    answer(request, lmMsgErr::AnswerNo, QStringLiteral("Reload"),
           QStringLiteral("Reload the saved value into the stopwatch.") + willContinue + savedText);
    answer(request, lmMsgErr::AnswerCancel, QStringLiteral("Cancel"),
           QStringLiteral("Leave the stopwatch as it is, don't save or load anything.") +
               willContinue + currentText);
    return request;
}

lmMsgErr::MessageRequest LoadQuestion(double saved, double current) {
    lmMsgErr::MessageRequest request = overwriteQuestion(
        QStringLiteral("Do you want to overwrite the current stopwatch value or add the saved "
                       "value to the current value?"),
        vbYesNoCancel, QStringLiteral("Confirm stopwatch overwrite or add"));
    const QString willContinue = QStringLiteral(" The stopwatch will continue at ");
    answer(request, lmMsgErr::AnswerYes, QStringLiteral("Overwrite"),
           QStringLiteral("Overwrite the current value.") + willContinue +
               TrimmedDescription(saved));
    answer(request, lmMsgErr::AnswerNo, QStringLiteral("Add"),
           QStringLiteral("Add the saved value to the current value.") + willContinue +
               TrimmedDescription(current + saved));
    answer(request, lmMsgErr::AnswerCancel, QStringLiteral("Cancel"),
           QStringLiteral("Leave the stopwatch as it is.") + willContinue +
               TrimmedDescription(current));
    return request;
}
