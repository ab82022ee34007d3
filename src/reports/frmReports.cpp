/*
 * Shows reports in a window. The range, filter and grouping controls reload through refresh, which
 * works out the range, loads ReportData from the ReportSource, builds the Report, and fills the
 * table, chart, heat map, stopwatch and event views. The decimal box only redraws text. Nothing
 * loads until openDataFile has given the window a source. Problems go through showProblem, which
 * fills the notice line, opens a warning box and records m_lastProblem, so showTable keeps the
 * problem in view. Exports write the Report last built.
 */
#include "frmReports.h"

#include "HeatMapView.h"
#include "ReportChart.h"
#include "ReportExport.h"
#include "ReportPdf.h"
#include "ReportSource.h"
#include "ReportText.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString WindowTitle = QStringLiteral("Tickwell Reports");

// Every table is read-only, selects whole rows and stretches its columns to fill the width.
QTableWidget* newTable(const QString& name, const QStringList& header) {
    auto* table = new QTableWidget(0, static_cast<int>(header.size()));
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(header);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// The first cell is a label and stays left-aligned, while the rest are times and shares aligned
// right. A flagged row gets a tint and a tooltip on every cell.
void fillRow(QTableWidget* table, int row, const QStringList& cells, bool flagged) {
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        if (column > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (flagged) {
            item->setBackground(QColor(255, 225, 200));
            item->setToolTip(QStringLiteral("Holds hour values below 0 or beyond 3600 seconds, "
                                            "counted as they are"));
        }
        table->setItem(row, column, item);
    }
}

// flags.value returns false past the end of the list, so an empty flags list, as showEvents
// passes, flags no row.
void fillTable(QTableWidget* table, const QList<QStringList>& lines, const QList<bool>& flags) {
    table->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row)
        fillRow(table, row, lines[row], flags.value(row));
}

QString periodLabel(const ReportRow& row, Grouping by) {
    if (by == Grouping::Week)
        return QStringLiteral("Week of %1").arg(row.label);
    return row.label;
}

} // namespace

// m_today is fixed when the window is made, and preset ranges stay relative to it until setToday
// changes it.
frmReports::frmReports(QWidget* parent) : QMainWindow(parent), m_today(QDate::currentDate()) {
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(WindowTitle);
    buildControls();
    buildMenus();
    resize(960, 680);
}

frmReports::~frmReports() = default;

void frmReports::buildControls() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* bar = new QHBoxLayout;
    m_range = new QComboBox;
    m_range->setObjectName(QStringLiteral("range"));
    // Each item carries its enum value as int data, which refresh reads back.
    for (const RangeChoice choice : RangeChoices())
        m_range->addItem(RangeChoiceName(choice), static_cast<int>(choice));
    // The default is set before any signal is connected, so no refresh runs during construction
    // and the handler that toggles the date edits never fires. That is why the edits are disabled
    // by hand at the end.
    m_range->setCurrentIndex(static_cast<int>(RangeChoices().indexOf(RangeChoice::ThisWeek)));
    m_from = new QDateEdit;
    m_from->setObjectName(QStringLiteral("from"));
    m_to = new QDateEdit;
    m_to->setObjectName(QStringLiteral("to"));
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_user = new QComboBox;
    m_user->setObjectName(QStringLiteral("user"));
    m_computer = new QComboBox;
    m_computer->setObjectName(QStringLiteral("computer"));
    m_grouping = new QComboBox;
    m_grouping->setObjectName(QStringLiteral("grouping"));
    m_grouping->addItem(QStringLiteral("Day"), static_cast<int>(Grouping::Day));
    m_grouping->addItem(QStringLiteral("Week"), static_cast<int>(Grouping::Week));
    m_grouping->addItem(QStringLiteral("Month"), static_cast<int>(Grouping::Month));
    m_grouping->addItem(QStringLiteral("Hour of the day"), static_cast<int>(Grouping::Hour));
    m_decimal = new QCheckBox(QStringLiteral("&Decimal hours"));
    m_decimal->setObjectName(QStringLiteral("decimalHours"));
    const QList<QPair<QString, QWidget*>> labelled{{QStringLiteral("&Range:"), m_range},
                                                   {QStringLiteral("&From:"), m_from},
                                                   {QStringLiteral("&To:"), m_to},
                                                   {QStringLiteral("&User:"), m_user},
                                                   {QStringLiteral("&Computer:"), m_computer},
                                                   {QStringLiteral("&By:"), m_grouping}};
    for (const auto& [text, widget] : labelled) {
        auto* label = new QLabel(text);
        label->setBuddy(widget);
        bar->addWidget(label);
        bar->addWidget(widget);
    }
    bar->addWidget(m_decimal);
    bar->addStretch();
    layout->addLayout(bar);
    m_notice = new QLabel;
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    layout->addWidget(m_notice);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("views"));
    m_table = newTable(QStringLiteral("table"),
                       {QStringLiteral("Period"), QStringLiteral("Active"), QStringLiteral("Total"),
                        QStringLiteral("Active share")});
    m_tabs->addTab(m_table, QStringLiteral("T&able"));
    m_chart = new QChartView;
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_tabs->addTab(m_chart, QStringLiteral("C&hart"));
    m_heatMap = new HeatMapView;
    m_tabs->addTab(m_heatMap, QStringLiteral("Heat &map"));
    auto* stopwatches = new QWidget;
    auto* stopwatchLayout = new QVBoxLayout(stopwatches);
    const QStringList timeColumns{QStringLiteral("Active"), QStringLiteral("Total"),
                                  QStringLiteral("Active share")};
    m_stopwatchTotals = newTable(QStringLiteral("stopwatchTotals"),
                                 QStringList{QStringLiteral("Stopwatch")} + timeColumns);
    m_stopwatchDays =
        newTable(QStringLiteral("stopwatchDays"),
                 QStringList{QStringLiteral("Day"), QStringLiteral("Stopwatch")} + timeColumns);
    stopwatchLayout->addWidget(m_stopwatchTotals);
    stopwatchLayout->addWidget(m_stopwatchDays);
    m_tabs->addTab(stopwatches, QStringLiteral("&Stopwatches"));
    m_events = newTable(QStringLiteral("events"),
                        {QStringLiteral("Time"), QStringLiteral("Event"), QStringLiteral("User"),
                         QStringLiteral("Computer"), QStringLiteral("Description")});
    // A tab only while the range holds events; out of the tabs it still belongs to the window.
    m_events->setParent(m_tabs);
    // The widget is hidden so that, while it has no tab, it is not drawn loose inside the tab
    // widget that parents it.
    m_events->hide();
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);

    // The date edits can be changed only for Custom, and any change of range choice reloads.
    connect(m_range, &QComboBox::currentIndexChanged, this, [this] {
        const bool custom = m_range->currentData().toInt() == static_cast<int>(RangeChoice::Custom);
        m_from->setEnabled(custom);
        m_to->setEnabled(custom);
        refresh();
    });
    for (QDateEdit* edit : {m_from, m_to})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (m_from->isEnabled())
                refresh();
        });
    // Each of these reloads the data as well as regrouping it, because refresh always calls load.
    for (QComboBox* box : {m_user, m_computer, m_grouping})
        connect(box, &QComboBox::currentIndexChanged, this, &frmReports::refresh);
    // The decimal setting only changes how times are written, so the table and stopwatch tables
    // are redrawn from the loaded data without a reload.
    connect(m_decimal, &QCheckBox::toggled, this, [this] {
        showTable();
        showStopwatches();
    });
    m_from->setEnabled(false);
    m_to->setEnabled(false);
}

void frmReports::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open data file..."), QKeySequence::Open, this,
                    &frmReports::chooseDataFile);
    file->addSeparator();
    // Each export passes its file filter, and the member that writes the file, to askExport.
    file->addAction(QStringLiteral("Export table as &CSV..."), this, [this] {
        askExport(QStringLiteral("CSV files (*.csv)"), &frmReports::exportCsv);
    });
    file->addAction(QStringLiteral("Export table as &JSON..."), this, [this] {
        askExport(QStringLiteral("JSON files (*.json)"), &frmReports::exportJson);
    });
    file->addAction(QStringLiteral("Export report as &PDF..."), QKeySequence::Print, this, [this] {
        askExport(QStringLiteral("PDF files (*.pdf)"), &frmReports::exportPdf);
    });
    file->addSeparator();
    file->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, &QWidget::close);
}

bool frmReports::openDataFile(const QString& path) {
    // The file is opened in a local source first, so a failed open leaves the window on the file
    // it already showed. The result is false if the open or the refresh that follows reported a
    // problem.
    auto source = std::make_unique<ReportSource>();
    if (!source->open(path)) {
        showProblem(source->error());
        return false;
    }
    m_source = std::move(source);
    m_path = path;
    setWindowTitle(QStringLiteral("%1 - %2").arg(WindowTitle, QFileInfo(path).fileName()));
    fillFilters();
    refresh();
    return m_lastProblem.isEmpty();
}

void frmReports::fillFilters() {
    QStringList users;
    QStringList computers;
    // If a read fails the lists stay empty, and the boxes hold only their All entries, whose empty
    // data lets every name through.
    if (!m_source->users(users) || !m_source->computers(computers))
        showProblem(m_source->error());
    // Signals are blocked so that clearing and refilling do not refresh once per change. The first
    // item added becomes current, so both filters return to All.
    const QSignalBlocker blockUser(m_user);
    const QSignalBlocker blockComputer(m_computer);
    m_user->clear();
    m_user->addItem(QStringLiteral("All users"), QString());
    for (const QString& user : users)
        m_user->addItem(user, user);
    m_computer->clear();
    m_computer->addItem(QStringLiteral("All computers"), QString());
    for (const QString& computer : computers)
        m_computer->addItem(computer, computer);
}

void frmReports::setToday(const QDate& today) {
    m_today = today;
    refresh();
}

void frmReports::setFirstDayOfWeek(int firstDay) {
    m_firstDay = firstDay;
    refresh();
}

void frmReports::chooseRange(RangeChoice choice) {
    m_range->setCurrentIndex(static_cast<int>(RangeChoices().indexOf(choice)));
}

void frmReports::chooseCustomRange(const DateRange& range) {
    // The dates are set with signals blocked so they do not refresh twice. If Custom is already
    // chosen the range box will not signal, so refresh is called directly. Otherwise, switching to
    // Custom runs the box's handler, which enables the edits and refreshes.
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
    m_from->setDate(range.from);
    m_to->setDate(range.to);
    if (m_range->currentData().toInt() == static_cast<int>(RangeChoice::Custom))
        refresh();
    else
        chooseRange(RangeChoice::Custom);
}

void frmReports::chooseUser(const QString& user) {
    // findData matches without regard to case. A name not in the list gives -1, which max turns
    // into 0, the All users entry.
    m_user->setCurrentIndex(
        std::max(0, m_user->findData(user, Qt::UserRole, Qt::MatchFixedString)));
}

void frmReports::chooseComputer(const QString& computer) {
    m_computer->setCurrentIndex(
        std::max(0, m_computer->findData(computer, Qt::UserRole, Qt::MatchFixedString)));
}

void frmReports::chooseGrouping(Grouping by) {
    m_grouping->setCurrentIndex(m_grouping->findData(static_cast<int>(by)));
}

void frmReports::showDecimalHours(bool decimal) {
    m_decimal->setChecked(decimal);
}

void frmReports::refresh() {
    const auto choice = static_cast<RangeChoice>(m_range->currentData().toInt());
    const DateRange range =
        RangeFor(choice, m_today, m_firstDay, DateRange{m_from->date(), m_to->date()});
    // For preset choices the computed range is written back into the edits, with signals blocked,
    // so they show it without another refresh even before a source is open.
    if (choice != RangeChoice::Custom) {
        const QSignalBlocker blockFrom(m_from);
        const QSignalBlocker blockTo(m_to);
        m_from->setDate(range.from);
        m_to->setDate(range.to);
    }
    if (!m_source)
        return;
    // This is cleared before loading, so showTable shows a problem only if this refresh raised
    // one.
    m_lastProblem.clear();
    const ReportFilter filter{m_user->currentData().toString(),
                              m_computer->currentData().toString()};
    if (!range.isValid()) {
        // An invalid range empties the data rather than keeping the previous report.
        m_data = ReportData{range, filter, {}, {}, {}};
        showProblem(QStringLiteral("The range ends before it begins"));
    } else if (!m_source->load(range, filter, m_data)) {
        showProblem(m_source->error());
    }
    m_report =
        BuildReport(m_data, static_cast<Grouping>(m_grouping->currentData().toInt()), m_firstDay);
    showTable();
    // The view gives the chart it showed back to its caller.
    const std::unique_ptr<QChart> shown(m_chart->chart());
    // shown deletes the previous chart when refresh returns, after setChart has replaced it.
    m_chart->setChart(NewActivityChart(m_data));
    m_heatMap->setHeatMap(ActiveHeatMap(m_data), m_firstDay);
    showStopwatches();
    showEvents();
}

void frmReports::showTable() {
    const bool decimal = m_decimal->isChecked();
    QList<QStringList> lines;
    QList<bool> flags;
    for (const ReportRow& row : m_report.rows) {
        lines << QStringList{periodLabel(row, m_report.by), DurationText(row.active, decimal),
                             DurationText(row.total, decimal), ShareText(row)};
        flags << (row.outOfRange > 0);
    }
    // A totals row is added only when the report has rows. It is never flagged and is drawn in
    // bold as the last row.
    if (!m_report.isEmpty()) {
        lines << QStringList{m_report.totals.label, DurationText(m_report.totals.active, decimal),
                             DurationText(m_report.totals.total, decimal),
                             ShareText(m_report.totals)};
        flags << false;
    }
    fillTable(m_table, lines, flags);
    if (!m_report.isEmpty()) {
        QFont bold = m_table->font();
        bold.setBold(true);
        for (int column = 0; column < m_table->columnCount(); ++column)
            m_table->item(m_table->rowCount() - 1, column)->setFont(bold);
    }
    const QString notice = ReportNotice(m_report);
    // A problem from this refresh replaces the report's own notice, and the label hides when it
    // has no text.
    m_notice->setText(m_lastProblem.isEmpty() ? notice : m_lastProblem);
    m_notice->setVisible(!m_notice->text().isEmpty());
}

void frmReports::showStopwatches() {
    const bool decimal = m_decimal->isChecked();
    // The stopwatch totals always use the Stopwatch grouping, whatever the grouping box shows, and
    // leave m_report alone.
    const Report totals = BuildReport(m_data, Grouping::Stopwatch, m_firstDay);
    QList<QStringList> lines;
    QList<bool> flags;
    for (const ReportRow& row : totals.rows) {
        lines << QStringList{row.label, DurationText(row.active, decimal),
                             DurationText(row.total, decimal), ShareText(row)};
        flags << (row.outOfRange > 0);
    }
    fillTable(m_stopwatchTotals, lines, flags);
    lines.clear();
    flags.clear();
    for (const ReportRow& row : StopwatchDayRows(m_data)) {
        lines << QStringList{row.from.toString(Qt::ISODate), row.label,
                             DurationText(row.active, decimal), DurationText(row.total, decimal),
                             ShareText(row)};
        flags << (row.outOfRange > 0);
    }
    fillTable(m_stopwatchDays, lines, flags);
}

void frmReports::showEvents() {
    QList<QStringList> lines;
    for (const EventRow& event : m_data.events)
        lines << QStringList{event.time, QString::number(event.id), event.user, event.computer,
                             event.description};
    fillTable(m_events, lines, {});
    // removeTab only takes the page out of the tabs and does not delete it. m_events stays a child
    // of m_tabs and returns once a range holds events.
    const int at = m_tabs->indexOf(m_events);
    if (lines.isEmpty() && at >= 0)
        m_tabs->removeTab(at);
    else if (!lines.isEmpty() && at < 0)
        m_tabs->addTab(m_events, QStringLiteral("&Event log"));
}

void frmReports::showProblem(const QString& text) {
    m_lastProblem = text;
    m_notice->setText(text);
    m_notice->setVisible(true);
    // The box opens without blocking, so callers such as refresh carry on, and it deletes itself
    // once closed.
    auto* box = new QMessageBox(QMessageBox::Warning, WindowTitle, text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("problem"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool frmReports::writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit. A failed open, a short write or a failed
    // commit leaves any existing file as it was, and the save file's error is reported.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    showProblem(QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()));
    return false;
}

bool frmReports::exportCsv(const QString& path) {
    return writeFile(path, CsvText(MachineTable(m_report)));
}

bool frmReports::exportJson(const QString& path) {
    return writeFile(path, JsonText(m_report));
}

bool frmReports::exportPdf(const QString& path) {
    if (WriteReportPdf(path, windowTitle(), m_report, m_chart, m_heatMap, m_decimal->isChecked()))
        return true;
    // WriteReportPdf gives no reason for a failure, so the message names only the path.
    showProblem(QStringLiteral("%1 could not be written").arg(path));
    return false;
}

void frmReports::askExport(const QString& filter, bool (frmReports::*save)(const QString&)) {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(), filter);
    // A cancelled dialog gives an empty path, so nothing is written. The writers report their own
    // failures, so their result is not used here.
    if (!path.isEmpty())
        (this->*save)(path);
}

void frmReports::chooseDataFile() {
    // The dialog starts in the folder of the file now open, and a failed open keeps that file.
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open a Tickwell data file"), QFileInfo(m_path).absolutePath(),
        QStringLiteral("Tickwell data files (*.twd);;All files (*)"));
    if (!path.isEmpty())
        openDataFile(path);
}
