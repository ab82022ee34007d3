#pragma once

#include "ReportBuilder.h"

#include <QMainWindow>

#include <memory>

class QCheckBox;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTableWidget;
class HeatMapView;
class ReportSource;

// The reports window: a range, filters and a grouping chosen at the top; the table, chart,
// heat map, stopwatches and event log below. It only shows what the report logic made.
class frmReports : public QMainWindow {
    Q_OBJECT
public:
    explicit frmReports(QWidget* parent = nullptr);
    ~frmReports() override;

    // Opens the data file for reading and shows its report; false, after a message, when it
    // cannot be read.
    bool openDataFile(const QString& path);
    // today is the day the ranges are counted from; firstDay begins the weeks.
    void setToday(const QDate& today);
    void setFirstDayOfWeek(int firstDay);

    void chooseRange(RangeChoice choice);
    void chooseCustomRange(const DateRange& range);
    void chooseUser(const QString& user);         // empty: every user
    void chooseComputer(const QString& computer); // empty: every computer
    void chooseGrouping(Grouping by);
    void showDecimalHours(bool decimal);

    bool exportCsv(const QString& path);
    bool exportJson(const QString& path);
    bool exportPdf(const QString& path);

    const Report& report() const { return m_report; }
    const ReportData& data() const { return m_data; }
    // The last message the window showed, for a person who missed it and for tests.
    QString lastProblem() const { return m_lastProblem; }

private:
    void buildControls();
    void buildMenus();
    void refresh();
    void fillFilters();
    void showTable();
    void showStopwatches();
    void showEvents();
    void showProblem(const QString& text);
    bool writeFile(const QString& path, const QByteArray& bytes);
    void askExport(const QString& filter, bool (frmReports::*save)(const QString&));
    void chooseDataFile();

    std::unique_ptr<ReportSource> m_source;
    QString m_path;
    QDate m_today;
    int m_firstDay = 2;
    ReportData m_data;
    Report m_report;
    QString m_lastProblem;

    QComboBox* m_range = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_user = nullptr;
    QComboBox* m_computer = nullptr;
    QComboBox* m_grouping = nullptr;
    QCheckBox* m_decimal = nullptr;
    QLabel* m_notice = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_table = nullptr;
    QChartView* m_chart = nullptr;
    HeatMapView* m_heatMap = nullptr;
    QTableWidget* m_stopwatchTotals = nullptr;
    QTableWidget* m_stopwatchDays = nullptr;
    QTableWidget* m_events = nullptr;
};
