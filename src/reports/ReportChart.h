#pragma once

#include "ReportSource.h"

class QChart;

// A stacked bar of active and idle hours for each day of the range that holds any time.
// The chart is new; the caller owns it.
QChart* NewActivityChart(const ReportData& data);
