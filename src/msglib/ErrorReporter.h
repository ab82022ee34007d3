#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace lmMsgErr {

// What one report shows the user.
struct ErrorReport {
    QString applicationName;
    QString supportAddress;
    QString userName;
    QString description;
    long number = 0;
    QString routine;
    QString activity;
};

// The answers of a report: Retry runs the failing statement again, Ignore goes on after it,
// Cancel leaves the routine, Quit leaves it and asks the program to end without saving.
inline constexpr auto AnswerRetry = "4";
inline constexpr auto AnswerIgnore = "5";
inline constexpr auto AnswerCancel = "2";
inline constexpr auto AnswerQuit = "3";

// Receives unexpected errors, asks the user what to do and appends every report to a log file
// (errors.log under $XDG_STATE_HOME/tickwell) so that it outlives the dialog.
class ErrorReporter : public QObject {
    Q_OBJECT
public:
    // Answers a report with one of the answers above. The widget part of the library installs
    // the report dialog; tests install a responder that answers in code.
    using Responder = std::function<QString(const ErrorReport&)>;
    static void setResponder(Responder responder);

    explicit ErrorReporter(QObject* parent = nullptr);

    QString ApplicationName() const { return m_applicationName; }
    void setApplicationName(const QString& name) { m_applicationName = name; }
    QString SupportAddress() const { return m_supportAddress; }
    void setSupportAddress(const QString& address) { m_supportAddress = address; }
    QString UserName() const { return m_userName; }
    void setUserName(const QString& name) { m_userName = name; }

    // True once a report has ended in Quit.
    bool AbortRequested() const { return m_abortRequested; }

    // Returns "4" (retry), "5" (ignore) or another answer (leave the routine). A Quit answer
    // sets AbortRequested and emits Abort before returning.
    QString ReportError(bool showDialog, const QString& description, long number,
                        const QString& routine, long helpContext, const QString& activity);

    static QString logFilePath();

signals:
    void Abort();

private:
    void appendToLog(const ErrorReport& report, const QString& answer) const;

    QString m_applicationName;
    QString m_supportAddress;
    QString m_userName;
    bool m_abortRequested = false;
};

} // namespace lmMsgErr
