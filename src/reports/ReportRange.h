#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The ranges a report covers: whole days, both ends included.
struct DateRange {
    QDate from;
    QDate to;
    bool isValid() const { return from.isValid() && to.isValid() && from <= to; }
    bool operator==(const DateRange&) const = default;
};

enum class RangeChoice {
    Today,
    Yesterday,
    ThisWeek,
    LastWeek,
    ThisMonth,
    LastMonth,
    ThisYear,
    Custom
};

// The choices in the order the window offers them, and their names there.
QList<RangeChoice> RangeChoices();
QString RangeChoiceName(RangeChoice choice);

// The range of a choice seen on today, weeks beginning on firstDay (1 Sunday ... 7 Saturday).
// The periods that have begun end today; Custom keeps the range given.
DateRange RangeFor(RangeChoice choice, const QDate& today, int firstDay,
                   const DateRange& custom = {});
