#pragma once

#include "DialogDriver.h"

#include "settings/frmPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

// Answers password prompts as they come up, in turn: with the queued text and OK, or Cancel
// for a null text or when nothing is queued, so that a prompt nobody expected never holds the
// test up. Keeps what each prompt said.
class PromptAnswerer {
public:
    PromptAnswerer() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOne(); });
        m_timer.start();
    }
    void queue(const QString& typed) { m_answers << typed; }
    QStringList prompts;

private:
    void answerOne() {
        auto* prompt = qobject_cast<frmPassword*>(QApplication::activeModalWidget());
        if (!prompt || !prompt->isVisible() || prompt->property("answered").toBool())
            return;
        prompt->setProperty("answered", true);
        prompts << prompt->windowTitle() + QStringLiteral(": ") +
                       prompt->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
        const QString typed = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        if (!typed.isNull())
            prompt->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(typed);
        clickButton(prompt, typed.isNull() ? QStringLiteral("Cancel") : QStringLiteral("OK"));
    }

    QTimer m_timer;
    QStringList m_answers;
};
