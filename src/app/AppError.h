#pragma once

#include <QString>

#include <utility>

// Every unexpected error travels as an AppError. A library routine passes it on with its own
// routine text put in front of the source ("GetRegSetting&" + the previous source); a routine
// that reports hands it to the error reporter, whose answer decides whether the failing step
// runs again ("4"), is skipped ("5"), or the routine is left (anything else).
struct AppError {
    long number = 0;
    QString description;
    QString source;
};

// Error numbers raised by the program itself.
enum : long {
    ErrOverflow = 6,
    ErrTypeMismatch = 13,
    ErrInternal = 51,
    ErrPathFileAccess = 75, // a file the program keeps could not be written
};

[[noreturn]] void raiseError(long number, const QString& description, const QString& source = {});

namespace detail {
[[noreturn]] void rethrowWithRoutine(const QString& routine);
}

// A library routine: runs body and passes any error on to the caller with routine in front
// of its source.
template <class Body> decltype(auto) passOn(const QString& routine, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        detail::rethrowWithRoutine(routine);
    }
}

// One statement of a reporting routine. Retry runs it again, Ignore goes on after it, and any
// other answer leaves the routine.
class Step {
public:
    Step(QString routine, QString activity)
        : m_routine(std::move(routine)), m_activity(std::move(activity)) {}

    template <class Statement> void operator()(Statement&& statement) {
        for (;;) {
            try {
                statement();
                return;
            } catch (const Leave&) {
                throw;
            } catch (...) {
                if (!retryAfterFailure())
                    return;
            }
        }
    }

    struct Leave {};

private:
    // Reports the error in flight; true for Retry, false for Ignore, throws Leave otherwise.
    bool retryAfterFailure();

    QString m_routine;
    QString m_activity;
};

// A routine that reports its own errors; each statement given to step is retried, skipped or
// ends the routine as the user answers. Returns false when the routine was left early.
template <class Body> bool reported(const QString& routine, const QString& activity, Body&& body) {
    Step step(routine, activity);
    try {
        step([&] { body(step); });
    } catch (const Step::Leave&) {
        return false;
    }
    return true;
}

// While one lives, reports go to the error log only, without a dialog, and leave the routine:
// an end by signal or by the session waits for nobody, and what runs while another report is
// up must not pile a second one on it.
class QuietReports {
public:
    QuietReports();
    ~QuietReports();
    QuietReports(const QuietReports&) = delete;
    QuietReports& operator=(const QuietReports&) = delete;

    static bool active();
};

// Asks the error reporter about the error in flight (an AppError or any other exception) and
// returns its answer; without a reporter the error goes to stderr and the answer is to leave.
QString reportCurrentError(const QString& routine, const QString& activity);
