/*
 * Writes trace lines to stderr.
 */
#include "Trace.h"

#include <QTextStream>

bool TraceOn() {
    // The variable is read once, at the first call; setting it later has no effect.
    static const bool on = qEnvironmentVariableIsSet("TICKWELL_TRACE");
    return on;
}

void Trace(const QString& line) {
    if (TraceOn())
        QTextStream(stderr) << "tickwell-trace " << line << Qt::endl;
}
