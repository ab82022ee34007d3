/*
 * Parses the program's arguments into a ReportArguments and, when options were given, builds the
 * report and writes it as CSV or JSON. Parsing never stops at a problem: it keeps the first error
 * and goes on. Only when there is no error and no help request does it check for a data path, both
 * dates and an ordered range. RunCommandLineReport then turns help, an argument error, or a data
 * file that cannot be opened or loaded into output and an exit code.
 */
#include "ReportCommandLine.h"

#include "ReportExport.h"
#include "app/Settings.h"
#include "timing/modRollover.h"

#include <QTextStream>

namespace {

const QString DataPathKey = QStringLiteral("datapath=");

constexpr int ExitDataFile = 1;
constexpr int ExitUsage = 2;

// Options that take a value: --name value or --name=value.
const QStringList ValueOptions{QStringLiteral("--from"), QStringLiteral("--to"),
                               QStringLiteral("--by"),   QStringLiteral("--format"),
                               QStringLiteral("--user"), QStringLiteral("--computer")};

QDate dateOption(const QString& name, const QString& text, QString& error) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Only the first error is kept, so the message names the earliest bad argument.
    if (!date.isValid() && error.isEmpty())
        error = QStringLiteral("%1 takes a date as YYYY-MM-DD, not \"%2\"").arg(name, text);
    return date;
}

void setOption(ReportArguments& parsed, const QString& name, const QString& value) {
    if (name == QStringLiteral("--from")) {
        parsed.range.from = dateOption(name, value, parsed.error);
    } else if (name == QStringLiteral("--to")) {
        parsed.range.to = dateOption(name, value, parsed.error);
    } else if (name == QStringLiteral("--by")) {
        const std::optional<Grouping> by = GroupingFromName(value);
        if (by)
            parsed.by = *by;
        else if (parsed.error.isEmpty())
            parsed.error = QStringLiteral("--by takes day, week, month, hour or stopwatch, not "
                                          "\"%1\"")
                               .arg(value);
    } else if (name == QStringLiteral("--format")) {
        parsed.format = value;
        if (value != QStringLiteral("csv") && value != QStringLiteral("json") &&
            parsed.error.isEmpty())
            parsed.error = QStringLiteral("--format takes csv or json, not \"%1\"").arg(value);
    } else if (name == QStringLiteral("--user")) {
        parsed.filter.user = value;
    } else {
        parsed.filter.computer = value;
    }
}

// The first problem of arguments that were all understood.
QString missingPart(const ReportArguments& parsed) {
    if (parsed.dataPath.isEmpty())
        return QStringLiteral("No data file is named: give datapath=<path>");
    if (!parsed.range.from.isValid())
        return QStringLiteral("No start date: give --from YYYY-MM-DD");
    if (!parsed.range.to.isValid())
        return QStringLiteral("No end date: give --to YYYY-MM-DD");
    if (!parsed.range.isValid())
        return QStringLiteral("The range ends (--to) before it begins (--from)");
    return {};
}

} // namespace

ReportArguments ParseReportArguments(const QStringList& arguments) {
    ReportArguments parsed;
    bool inDataPath = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Any argument starting with '-' ends a data path that is being put back together.
        if (argument.startsWith(u'-'))
            inDataPath = false;
        if (argument.startsWith(DataPathKey, Qt::CaseInsensitive)) {
            parsed.dataPath = argument.mid(DataPathKey.size());
            inDataPath = true;
            continue;
        }
        if (inDataPath) {
            // Pieces are joined with one space each: "datapath=C:/My" followed by "Files/x.dat"
            // gives "C:/My Files/x.dat". A run of spaces in the real path comes back as a single
            // space.
            parsed.dataPath += u' ' + argument;
            continue;
        }
        // Any argument other than the data path, even an unknown option, sends the report to
        // standard output instead of a window.
        parsed.commandLine = true;
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            parsed.help = true;
            continue;
        }
        // The option name is the part before any '=', so "--by=week" and "--by week" end up the
        // same.
        const QString name = argument.section(u'=', 0, 0);
        if (!ValueOptions.contains(name)) {
            if (parsed.error.isEmpty())
                parsed.error = QStringLiteral("Unknown option \"%1\" (see --help)").arg(argument);
            continue;
        }
        QString value;
        if (argument.contains(u'=')) {
            value = argument.section(u'=', 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it is, so "--by --format" makes
            // "--format" the value of --by, which then fails.
            value = arguments[++i];
        } else {
            if (parsed.error.isEmpty())
                parsed.error = QStringLiteral("%1 needs a value").arg(name);
            continue;
        }
        setOption(parsed, name, value);
    }
    // Missing parts are checked only after every given option was understood. A data path given
    // alone is never checked, because it opens the window.
    if (parsed.commandLine && !parsed.help && parsed.error.isEmpty())
        parsed.error = missingPart(parsed);
    return parsed;
}

QString ReportUsage() {
    return QStringLiteral(
        "Usage: tickwellreports [datapath=<data file>]\n"
        "       tickwellreports datapath=<data file> --from YYYY-MM-DD --to YYYY-MM-DD\n"
        "           [--by day|week|month|hour|stopwatch] [--format csv|json]\n"
        "           [--user NAME] [--computer NAME]\n"
        "Without options the reports window opens. With them the report is printed to\n"
        "standard output: CSV (RFC 4180, UTF-8) or JSON, times in seconds. Weeks begin on\n"
        "the first day of the week set in Tickwell's options.\n");
}

int RunCommandLineReport(const ReportArguments& arguments, QTextStream& out, QTextStream& err) {
    // A help request takes precedence over any argument error.
    if (arguments.help) {
        out << ReportUsage();
        return 0;
    }
    if (!arguments.error.isEmpty()) {
        err << "tickwellreports: " << arguments.error << '\n';
        return ExitUsage;
    }
    ReportSource source;
    ReportData data;
    // Loading is not tried when opening fails; either way the source's own message is printed.
    if (!source.open(arguments.dataPath) || !source.load(arguments.range, arguments.filter, data)) {
        err << "tickwellreports: " << source.error() << '\n';
        return ExitDataFile;
    }
    const Report report = BuildReport(data, arguments.by, EffectiveFirstDayOfWeek());
    // A script reads the rows; a person running it sees why there are none, or what to doubt.
    if (const QString notice = ReportNotice(report); !notice.isEmpty())
        err << "tickwellreports: " << notice << '\n';
    // Any format other than json is treated as csv here, since parsing rejects every other value.
    if (arguments.format == QStringLiteral("json"))
        out << QString::fromUtf8(JsonText(report));
    else
        out << QString::fromUtf8(CsvText(MachineTable(report)));
    out.flush();
    return 0;
}
