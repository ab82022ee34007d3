#include "ErrorReporter.h"

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

namespace lmMsgErr {

namespace {

ErrorReporter::Responder& installedResponder() {
    static ErrorReporter::Responder responder;
    return responder;
}

QString answerName(const QString& answer) {
    if (answer == ReportRetry)
        return QStringLiteral("Retry");
    if (answer == ReportIgnore)
        return QStringLiteral("Ignore");
    if (answer == ReportCancel)
        return QStringLiteral("Cancel");
    if (answer == ReportQuit)
        return QStringLiteral("Quit");
    return QStringLiteral("unknown");
}

// With the offset, so that entries written on either side of a clock change still sort.
QString timestampNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
}

// Returns why the text could not be appended, empty when it was. The reports name the user
// and what they were doing, so a new log is the user's alone to read.
QString appendText(const QString& path, const QString& text) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(folder);
    if (const int error = appendToFile(path, text.toUtf8(), PrivateFileMode))
        return QString::fromLocal8Bit(std::strerror(error));
    return {};
}

// Before the first window there is nobody to ask; the terminal is the only witness.
QString reportToTerminal(const ErrorReport& report) {
    QTextStream(stderr) << "Unexpected error, the task is abandoned:\n"
                        << formatReport(report) << '\n';
    return ReportCancel;
}

} // namespace

QString formatReport(const ErrorReport& report) {
    QString text;
    QTextStream out(&text);
    out << "Application: " << report.applicationName << '\n'
        << "User: " << report.userName << '\n'
        << "Error " << report.number << ": " << report.description << '\n'
        << "Routine: " << routineChainText(report.routine) << '\n';
    if (!report.activity.isEmpty())
        out << "Activity: " << report.activity << '\n';
    return text;
}

QStringList routineChain(const QString& routine) {
    QStringList chain = routine.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (QString& name : chain)
        name = name.trimmed();
    chain.removeAll(QString());
    return chain;
}

QString routineChainText(const QString& routine) {
    return routineChain(routine).join(QStringLiteral(" > "));
}

void ErrorReporter::setResponder(Responder responder) {
    installedResponder() = std::move(responder);
}

ErrorReporter::ErrorReporter(QObject* parent) : QObject(parent) {}

// The help context is accepted for the callers' sake; reports have no help pages.
QString ErrorReporter::ReportError(bool showDialog, const QString& description, long number,
                                   const QString& routine, long /*helpContext*/,
                                   const QString& activity) {
    const ErrorReport report{m_applicationName, m_supportAddress, m_userName, description, number,
                             routine,           activity};
    // Logged before it is shown: a report still on screen when the program is killed is kept.
    appendToLog(timestampNow() + QLatin1Char('\n') + formatReport(report));
    const Responder& responder = installedResponder();
    const QString answer = showDialog && responder ? responder(report) : reportToTerminal(report);
    appendToLog(QStringLiteral("Answer to error %1: %2 (%3)\n\n")
                    .arg(number)
                    .arg(answer, answerName(answer)));
    if (answer == ReportQuit) {
        m_abortRequested = true;
        emit Abort();
    }
    return answer;
}

QString ErrorReporter::logFilePath() {
    // Relative values are invalid by the XDG rules and must be ignored.
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty() || QDir::isRelativePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    return stateHome + QStringLiteral("/tickwell/errors.log");
}

void ErrorReporter::appendToLog(const QString& entry) const {
    const QString problem = appendText(logFilePath(), entry);
    // Once is enough: a log that fails tends to fail for every report after it.
    static bool problemNoted = false;
    if (problem.isEmpty() || problemNoted)
        return;
    problemNoted = true;
    QTextStream(stderr) << "Error reports cannot be written to " << logFilePath() << ": " << problem
                        << '\n';
}

} // namespace lmMsgErr
