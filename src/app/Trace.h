#pragma once

#include <QString>

// A diagnostic line on stderr when TICKWELL_TRACE is set, so that the counting and the
// shutdown can be watched from outside the program.
bool TraceOn();
void Trace(const QString& line);
