#pragma once

#include <QString>
#include <QtGlobal>

// The stopwatch window's rules that need no widget: its caption and key name, its tip and the
// tool tips that follow the saved values and the save interval.

// The name typed without its outer spaces, or "Stopwatch <number>" when that leaves nothing.
QString StopwatchCaption(const QString& typedName, qint32 number);

// The key of a stopwatch's saved values and hour rows: its caption in lower case with every
// space written as "%20", so "Tea Break" is "tea%20break".
QString StopwatchKeyName(const QString& caption);

// "<caption> paused at <time>" or "<caption> running for <time>", the time being the total's
// description, or the active one's followed by " (active time) ".
QString StopwatchTipText(const QString& caption, bool paused, bool showActive,
                         const QString& totalDescription, const QString& activeDescription);

// Whether auto-save can be offered at this save interval (seconds), and the check box's tool tip.
struct AutoSaveOffer {
    bool enabled = false;
    QString toolTip;
};
AutoSaveOffer AutoSaveTip(qint32 saveInterval);

// The Load button's tool tip: the saved total and active time in words.
QString LastLoadToolTip(double total, double active);

// A time in words without its outer spaces, as the questions show it.
QString TrimmedDescription(double ms);
