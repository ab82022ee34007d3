#include "AppError.h"

#include "SharedObjects.h"
#include "msglib/ErrorReporter.h"

#include <QTextStream>

#include <exception>
#include <new>

namespace {

AppError currentError() {
    try {
        throw;
    } catch (const AppError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return {7, QStringLiteral("Out of memory"), {}};
    } catch (const std::exception& e) {
        return {ErrInternal, QString::fromLocal8Bit(e.what()), {}};
    } catch (...) {
        return {ErrInternal, QStringLiteral("Unknown error"), {}};
    }
}

int quietDepth = 0;

// The routine text put in front of the source it was given. Most routine texts end in "&",
// which keeps the names of a chain apart; a text without one ("GetDataPath") gets it here,
// or its name would run into the next one in the report.
QString withRoutine(const QString& routine, const QString& source) {
    if (source.isEmpty() || routine.endsWith(u'&'))
        return routine + source;
    return routine + u'&' + source;
}

} // namespace

QuietReports::QuietReports() {
    ++quietDepth;
}

QuietReports::~QuietReports() {
    --quietDepth;
}

bool QuietReports::active() {
    return quietDepth > 0;
}

void raiseError(long number, const QString& description, const QString& source) {
    throw AppError{number, description, source};
}

void detail::rethrowWithRoutine(const QString& routine) {
    AppError e = currentError();
    e.source = withRoutine(routine, e.source);
    throw e;
}

QString reportCurrentError(const QString& routine, const QString& activity) {
    const AppError e = currentError();
    const QString where = withRoutine(routine, e.source);
    if (!ErrorReporter) {
        QTextStream(stderr) << "Error " << e.number << " in " << lmMsgErr::routineChainText(where)
                            << ": " << e.description << '\n';
        return {};
    }
    return ErrorReporter->ReportError(!QuietReports::active(), e.description, e.number, where, 0,
                                      activity);
}

bool Step::retryAfterFailure() {
    const QString answer = reportCurrentError(m_routine, m_activity);
    if (answer == QLatin1String("4"))
        return true;
    if (answer == QLatin1String("5"))
        return false;
    throw Leave{};
}
