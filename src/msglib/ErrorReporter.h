#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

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
// Named apart from the message box answers, which share this namespace.
inline constexpr QLatin1String ReportRetry{"4"};
inline constexpr QLatin1String ReportIgnore{"5"};
inline constexpr QLatin1String ReportCancel{"2"};
inline constexpr QLatin1String ReportQuit{"3"};

// The report as plain text, one field a line: for the log, the terminal and the clipboard.
QString formatReport(const ErrorReport& report);

// The routines of a routine text ("Outer&Inner&"), outermost first.
QStringList routineChain(const QString& routine);
// The same on one line, for the log and the terminal: "Outer > Inner".
QString routineChainText(const QString& routine);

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
    // sets AbortRequested and emits Abort before returning. Without showDialog, or before any
    // responder is installed (no window yet), the report goes to stderr and the answer is
    // Cancel. Every report reaches the log, and a log that cannot be written stops nothing.
    QString ReportError(bool showDialog, const QString& description, long number,
                        const QString& routine, long helpContext, const QString& activity);

    // $XDG_STATE_HOME/tickwell/errors.log, by default under ~/.local/state.
    static QString logFilePath();

signals:
    void Abort();

private:
    void appendToLog(const QString& entry) const;

    QString m_applicationName;
    QString m_supportAddress;
    QString m_userName;
    bool m_abortRequested = false;
};

} // namespace lmMsgErr
