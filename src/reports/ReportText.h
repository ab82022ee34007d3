#pragma once

#include "ReportBuilder.h"

#include <QString>

// Times as the counters read them ("3 hours 12 minutes"), or as decimal hours ("3.20 h").
QString DurationText(double seconds, bool decimalHours);
// The active share as a whole percentage; a dash without a total.
QString ShareText(const ReportRow& row);
