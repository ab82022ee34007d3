#pragma once

#include "msglib/ErrorReporter.h"
#include "msglib/MessageBoxObject.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

// Stands in for the user before the error report dialog for the life of the object: every
// report is kept, and answered with the queued answers in turn, then with Cancel.
class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    QList<lmMsgErr::ErrorReport> reports;
    QStringList answers;
    // Runs while a report is up, before it is answered.
    std::function<void()> whenReported;
    // The routine texts of the reports, in order.
    QStringList routines() const;

private:
    std::unique_ptr<lmMsgErr::ErrorReporter> m_reporter;
};

// Stands in for the user before every message box for the life of the object: every message
// is kept, and answered with the queued answers in turn, then with OK.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QList<lmMsgErr::MessageRequest> messages;
    QList<int> answers;
    QStringList prompts() const;
};
