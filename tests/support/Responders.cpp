/*
 * Installs test responders for the error reporter and the message box for the life of each
 * recorder, and removes them again on destruction. ReportRecorder also owns an ErrorReporter and
 * publishes it through the shared ErrorReporter pointer.
 */
#include "Responders.h"

#include "app/SharedObjects.h"

ReportRecorder::ReportRecorder() : m_reporter(std::make_unique<lmMsgErr::ErrorReporter>()) {
    ErrorReporter = m_reporter.get();
    lmMsgErr::ErrorReporter::setResponder([this](const lmMsgErr::ErrorReport& report) {
        reports << report;
        // whenReported runs before an answer is taken, so it may still queue the answer for this
        // very report.
        if (whenReported)
            whenReported();
        return answers.isEmpty() ? QString(lmMsgErr::ReportCancel) : answers.takeFirst();
    });
}

ReportRecorder::~ReportRecorder() {
    lmMsgErr::ErrorReporter::setResponder(nullptr);
    // Cleared here because m_reporter, which the pointer refers to, is destroyed only after this
    // body.
    ErrorReporter = nullptr;
}

QStringList ReportRecorder::routines() const {
    QStringList names;
    for (const lmMsgErr::ErrorReport& report : reports)
        names << report.routine;
    return names;
}

MessageRecorder::MessageRecorder() {
    lmMsgErr::MessageBoxObject::setResponder(
        [this](const lmMsgErr::MessageRequest& request, lmMsgErr::MessageOutcome& outcome) {
            messages << request;
            outcome.answer = answers.isEmpty() ? lmMsgErr::AnswerOK : answers.takeFirst();
        });
}

MessageRecorder::~MessageRecorder() {
    lmMsgErr::MessageBoxObject::setResponder(nullptr);
}

QStringList MessageRecorder::prompts() const {
    QStringList texts;
    for (const lmMsgErr::MessageRequest& message : messages)
        texts << message.prompt;
    return texts;
}
