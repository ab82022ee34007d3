#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// The middle value of times measured one by one.
double median(std::vector<double> times);

// Runs body `runs` times and returns the median wall time of one run in nanoseconds; prepare,
// when given, runs before each run and is not timed.
double medianNanoseconds(int runs, const std::function<void()>& body,
                         const std::function<void()>& prepare = {});

// The medians of body and baseline run one after the other, runs times, so that a disk or a
// machine whose speed drifts during the run weighs on both alike.
std::pair<double, double> interleavedMedians(int runs, const std::function<void()>& body,
                                             const std::function<void()>& baseline);

// Prints "name: median X, baseline Y, ratio Z".
void printFigure(const QString& name, double nanoseconds, double baselineNanoseconds);

// What replacing a file cannot do without: write a temporary file, fsync it, rename it over
// path. False when any step failed.
bool bareReplace(const QByteArray& path, const QByteArray& temporary, const QByteArray& bytes);

// Writes a hive file of about targetBytes at path: the settings key padded with values that
// nothing reads, in the CR LF lines a Windows tool writes. False when it cannot be written.
bool writePaddedHive(const QString& path, qsizetype targetBytes);

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// "1 KB", "100 KB", "10 MB": a size as the figures name it.
QString sizeName(qsizetype bytes);

// A copy of the empty data file template at dir/name, for its owner alone; its path.
QString CopyOfTemplate(const QString& dir, const QString& name);
// Every day of the years before 5 December 2026 for every user and computer (user0 on pc0 ...),
// in both time tables, as years of use by a team would leave them: 3000, 3600 and 1200 seconds
// in hours 9, 10 and 11. False when it cannot be written.
bool FillYearsOfRows(const QString& path, int years, int users);
