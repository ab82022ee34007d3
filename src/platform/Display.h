#pragma once

#include <QString>

// Why the windowing system cannot be reached, or empty when it can. Asked before any window
// exists, so that the user gets a clear line instead of an abort inside the toolkit.
QString DisplayProblem();
