#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// The middle value of times measured one by one.
double median(std::vector<double> times);

// Runs body `runs` times and returns the median wall time of one run in nanoseconds.
double medianNanoseconds(int runs, const std::function<void()>& body);

// The medians of body and baseline run one after the other, runs times, so that a disk or a
// machine whose speed drifts during the run weighs on both alike.
std::pair<double, double> interleavedMedians(int runs, const std::function<void()>& body,
                                             const std::function<void()>& baseline);

// Prints "name: median X, baseline Y, ratio Z".
void printFigure(const QString& name, double nanoseconds, double baselineNanoseconds);

// What replacing a file cannot do without: write a temporary file, fsync it, rename it over
// path. False when any step failed.
bool bareReplace(const QByteArray& path, const QByteArray& temporary, const QByteArray& bytes);
