#pragma once

#include "ReportRange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class Connection;

// Seconds of one day, hour by hour, summed over the rows the filter lets through. Values are
// taken as the file holds them; outOfRange counts the hour values below 0 or beyond an hour,
// which no counter writes, so that a report can say where its sums rest on them.
struct DayHours {
    qint32 day = 0;
    std::array<double, 24> active{};
    std::array<double, 24> total{};
    int outOfRange = 0;
};

// One stopwatch's seconds of one day.
struct StopwatchDay {
    QString name;
    qint32 day = 0;
    double active = 0;
    double total = 0;
    int outOfRange = 0;
};

struct EventRow {
    QString time;
    qint64 id = 0;
    QString user;
    QString computer;
    QString description;
};

// Whose rows a report counts; an empty name lets every one through. Names compare without
// regard to case, as the data file compares them.
struct ReportFilter {
    QString user;
    QString computer;
};

// Everything a report is made from, for one range and filter.
struct ReportData {
    DateRange range;
    ReportFilter filter;
    QList<DayHours> days; // in day order
    QList<StopwatchDay> stopwatches;
    QList<EventRow> events;
};

// The data file opened for reading only: a running Tickwell is never held up and nothing is
// ever written. Each call reports failure by returning false, error() saying why in one line.
class ReportSource {
public:
    ReportSource();
    ~ReportSource();
    ReportSource(const ReportSource&) = delete;
    ReportSource& operator=(const ReportSource&) = delete;

    bool open(const QString& path);
    QString error() const { return m_error; }

    // The names in the time tables, sorted, each once.
    bool users(QStringList& names);
    bool computers(QStringList& names);
    bool load(const DateRange& range, const ReportFilter& filter, ReportData& data);

private:
    bool names(const QString& column, QStringList& names);
    bool loadHours(const QString& table, bool active, const DateRange& range,
                   const ReportFilter& filter, QList<DayHours>& days);
    bool loadStopwatches(const DateRange& range, const ReportFilter& filter,
                         QList<StopwatchDay>& rows);
    bool loadEvents(const DateRange& range, const ReportFilter& filter, QList<EventRow>& rows);
    bool failed(const QString& what, long number, const QString& description);

    std::unique_ptr<Connection> m_cn;
    QString m_path;
    QString m_error;
};
