#pragma once

#include "ReportBuilder.h"

#include <QString>
#include <QStringList>

class QTextStream;

// The program's arguments: "datapath=<path>" names the data file (alone, it opens the window
// on it); the options below ask for a report on standard output instead:
//   --from YYYY-MM-DD --to YYYY-MM-DD [--by day|week|month|hour|stopwatch]
//   [--format csv|json] [--user NAME] [--computer NAME]
struct ReportArguments {
    QString dataPath;
    bool commandLine = false; // an option was given: no window
    bool help = false;
    DateRange range;
    Grouping by = Grouping::Day;
    QString format = QStringLiteral("csv");
    ReportFilter filter;
    QString error; // why the arguments cannot be followed; empty when they can
};

// Reads the arguments after the program's name. A data path with spaces that reached the
// program cut at its spaces (a caller that split the line) is put together again.
ReportArguments ParseReportArguments(const QStringList& arguments);

// The usage lines printed for --help.
QString ReportUsage();

// Makes the report the arguments ask for and prints it to out; a problem is one line on err.
// Returns the exit code: 0 done, 1 the data file could not be read, 2 the arguments were wrong.
int RunCommandLineReport(const ReportArguments& arguments, QTextStream& out, QTextStream& err);
