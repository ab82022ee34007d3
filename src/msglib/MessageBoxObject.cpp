#include "MessageBoxObject.h"

#include "platform/Registry.h"

#include <QDebug>
#include <QVariant>

#include <utility>

namespace lmMsgErr {

namespace {

MessageBoxObject::Responder& installedResponder() {
    static MessageBoxObject::Responder responder;
    return responder;
}

bool isAnswer(int answer) {
    return answer >= AnswerOK && answer <= AnswerNo;
}

// A check box tied to one answer ("Always close without asking") says nothing about the others:
// ticked and then answered otherwise ("Leave Tickwell running"), it must not turn every later
// question into the tied answer the user just refused.
bool speaksForCheckBox(const MessageRequest& request, int answer) {
    return isAnswer(answer) && (!request.checkBoxAnswer || answer == request.checkBoxAnswer);
}

} // namespace

void MessageBoxObject::setResponder(Responder responder) {
    installedResponder() = std::move(responder);
}

bool MessageBoxObject::hasResponder() {
    return static_cast<bool>(installedResponder());
}

MessageBoxObject::MessageBoxObject(QObject* parent) : QObject(parent) {}

int MessageBoxObject::ShowMessage(const QString& prompt, long buttons, const QString& title,
                                  const QString& helpFile, long helpContext,
                                  const QString& rememberKey, QWidget*& owner) {
    // The options belong to this message alone, whatever happens to it.
    MessageRequest request = std::exchange(m_next, MessageRequest{});
    m_waitCompleted = false;
    if (const int remembered = rememberedAnswer(rememberKey))
        return remembered;
    const Responder& responder = installedResponder();
    if (!responder)
        return 0;

    request.prompt = prompt;
    request.buttons = buttons;
    request.title = title;
    request.helpFile = helpFile;
    request.helpContext = helpContext;
    request.rememberKey = rememberKey;
    request.owner = owner;
    request.styleOption = m_styleOption;
    MessageOutcome outcome;
    outcome.owner = owner;
    responder(request, outcome);

    owner = outcome.owner;
    m_waitCompleted = outcome.waitCompleted;
    if (request.checkBox && outcome.checkBoxTicked && speaksForCheckBox(request, outcome.answer))
        rememberAnswer(rememberKey, outcome.answer);
    return outcome.answer;
}

QString MessageBoxObject::answersKey() const {
    QString root = m_registryRoot;
    while (root.endsWith(QLatin1Char('\\')))
        root.chop(1);
    return root + QStringLiteral("\\MessageAnswers");
}

int MessageBoxObject::rememberedAnswer(const QString& rememberKey) const {
    if (rememberKey.isEmpty() || m_registryRoot.isEmpty())
        return 0;
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, answersKey(), KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    quint32 type = 0;
    QVariant data;
    const long status = RegQueryValueEx(key, rememberKey, &type, &data);
    RegCloseKey(key);
    bool number = false;
    const int answer = data.toString().trimmed().toInt(&number);
    // A value edited by hand into something that is no answer asks the user again.
    return status == ERROR_SUCCESS && number && isAnswer(answer) ? answer : 0;
}

void MessageBoxObject::rememberAnswer(const QString& rememberKey, int answer) const {
    if (rememberKey.isEmpty() || m_registryRoot.isEmpty())
        return;
    HKEY key = 0;
    long status = RegCreateKeyEx(HKEY_CURRENT_USER, answersKey(), KEY_ALL_ACCESS, &key);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueEx(key, rememberKey, REG_SZ, QString::number(answer));
        RegCloseKey(key);
    }
    // The user has the answer already; only the next question will ask again.
    if (status != ERROR_SUCCESS)
        qWarning().noquote() << QStringLiteral("The answer for \"%1\" could not be remembered "
                                               "(registry status %2)")
                                    .arg(rememberKey)
                                    .arg(status);
}

} // namespace lmMsgErr
