#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace lmMsgErr {

// Answers in the system's numbering.
enum MessageAnswer {
    AnswerOK = 1,
    AnswerCancel = 2,
    AnswerAbort = 3,
    AnswerRetry = 4,
    AnswerIgnore = 5,
    AnswerYes = 6,
    AnswerNo = 7,
};

// Everything one ShowMessage call shows: the arguments and the options set before it.
struct MessageRequest {
    QString prompt;
    long buttons = 0; // the system's message box style: buttons, icon, default button, modality
    QString title;
    QString helpFile;
    long helpContext = 0;
    QString rememberKey;
    QWidget* owner = nullptr;

    long styleOption = 0;
    bool customButtons = false;
    QMap<int, QString> customButtonTexts; // answer -> long custom text ("Close Tickwell. ...")
    QMap<int, QString> buttonCaptions;    // answer -> short caption of the answer's button
    bool checkBox = false;
    QString checkBoxCaption;
    int checkBoxAnswer = 0; // the answer tied to the check box, 0 when none
    QString okButtonCaption;
    bool details = false;
    QString detailsText;
    bool timedWait = false;
    int waitLength = 0; // seconds
    QString waitLabel;

    bool operator==(const MessageRequest&) const = default;
};

// What the user did with one message.
struct MessageOutcome {
    int answer = AnswerCancel;
    bool checkBoxTicked = false;
    bool waitCompleted = false;
    QWidget* owner = nullptr; // the window the message was shown over
};

// A message box richer than the system's: custom buttons, a check box whose answer is
// remembered per key under the registry root, details, and a timed wait. The options set on
// the object apply to the next ShowMessage only; the style option and registry root stay.
class MessageBoxObject : public QObject {
    Q_OBJECT
public:
    // Shows a request and fills the outcome. The widget part installs the real dialog; tests
    // install a responder that answers in code.
    using Responder = std::function<void(const MessageRequest&, MessageOutcome&)>;
    static void setResponder(Responder responder);
    static bool hasResponder();

    explicit MessageBoxObject(QObject* parent = nullptr);

    void setStyleOption(long option) { m_styleOption = option; }
    long StyleOption() const { return m_styleOption; }
    // Key path under HKEY_CURRENT_USER where remembered answers are kept.
    void setRegistryRoot(const QString& keyPath) { m_registryRoot = keyPath; }
    QString RegistryRoot() const { return m_registryRoot; }

    void setCustomButtons(bool on) { m_next.customButtons = on; }
    void setCustomButton1Caption(const QString& text) {
        m_next.customButtonTexts[AnswerYes] = text;
    }
    void setCustomButton2Caption(const QString& text) { m_next.customButtonTexts[AnswerNo] = text; }
    void setCustomButtonText(int answer, const QString& text) {
        m_next.customButtonTexts[answer] = text;
    }
    void setButtonCaption(int answer, const QString& caption) {
        m_next.buttonCaptions[answer] = caption;
    }
    void setCheckBox(bool on) { m_next.checkBox = on; }
    void setCheckBoxCaption(const QString& caption) { m_next.checkBoxCaption = caption; }
    void setCheckBoxAnswer(int answer) { m_next.checkBoxAnswer = answer; }
    void setOKButtonCaption(const QString& caption) { m_next.okButtonCaption = caption; }
    void setDetails(bool on) { m_next.details = on; }
    void setDetailsText(const QString& text) { m_next.detailsText = text; }
    void setTimedWait(bool on) { m_next.timedWait = on; }
    void setWaitLength(int seconds) { m_next.waitLength = seconds; }
    void setWaitLabel(const QString& label) { m_next.waitLabel = label; }

    // True when the last timed wait ran its full length.
    bool WaitCompleted() const { return m_waitCompleted; }

    // Returns the button pressed (1 OK ... 7 No). A remembered answer for rememberKey is
    // returned without showing anything. owner comes back as the window the message was
    // shown over. Returns 0 when the message could not be shown because no responder is
    // installed; the caller then falls back to a plain message box.
    // Once the check box is ticked on a message with a remember key, that key answers with
    // the answer chosen from then on. A check box tied to an answer speaks for that answer
    // alone: ticked with another one, nothing is remembered and the next message asks again.
    // Remembered answers live under <RegistryRoot>\MessageAnswers, one value a key. Without a
    // registry root nothing is remembered.
    int ShowMessage(const QString& prompt, long buttons, const QString& title,
                    const QString& helpFile, long helpContext, const QString& rememberKey,
                    QWidget*& owner);

private:
    int rememberedAnswer(const QString& rememberKey) const;
    void rememberAnswer(const QString& rememberKey, int answer) const;
    QString answersKey() const;

    long m_styleOption = 0;
    QString m_registryRoot;
    MessageRequest m_next;
    bool m_waitCompleted = false;
};

} // namespace lmMsgErr
