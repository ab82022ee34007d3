#pragma once

#include <QString>

class QWidget;

// The reports program, beside this one.
inline const QString ReportsProgram = QStringLiteral("tickwellreports");

// Starts the reports program on the data file. A missing program, or one that does not start,
// is said with the offer to try again until the user cancels.
void ViewReports(QWidget* owner);
