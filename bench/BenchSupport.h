#pragma once

#include <QString>

#include <functional>
#include <vector>

// Runs body `runs` times and returns the median wall time of one run in nanoseconds.
double medianNanoseconds(int runs, const std::function<void()>& body);

// Prints "name: median X, baseline Y, ratio Z".
void printFigure(const QString& name, double nanoseconds, double baselineNanoseconds);
