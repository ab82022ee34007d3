#pragma once

#include "ReportBuilder.h"

class QChartView;
class HeatMapView;

// The whole report as a PDF: its title, range and filter, the chart, the heat map, then the
// table with its totals over as many pages as it needs. False when the file cannot be written.
bool WriteReportPdf(const QString& path, const QString& title, const Report& report,
                    QChartView* chart, const HeatMapView* heatMap, bool decimalHours);
