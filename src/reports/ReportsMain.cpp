#include "ReportCommandLine.h"
#include "app/AppError.h"
#include "app/Settings.h"
#include "data/modDataPath.h"
#include "frmReports.h"
#include "platform/Display.h"
#include "timing/modRollover.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The first day of the week and the way times read come from Tickwell's own settings; its
// defaults stand when they cannot be read.
void loadTickwellSettings() {
    try {
        LoadSettingsFromRegistry();
    } catch (const AppError& e) {
        QTextStream(stderr) << "tickwellreports: Tickwell's settings could not be read: "
                            << e.description << '\n';
    }
}

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Without a data path, the file Tickwell itself uses when there is one, else the user's pick.
QString dataPathToOpen(const QString& given) {
    if (!given.isEmpty())
        return given;
    const QString tickwells = GetDataPath(DataFileName);
    if (!tickwells.isEmpty() && QFileInfo(tickwells).isFile())
        return tickwells;
    return QFileDialog::getOpenFileName(
        nullptr, QStringLiteral("Open a Tickwell data file"), QFileInfo(tickwells).absolutePath(),
        QStringLiteral("Tickwell data files (*.twd);;All files (*)"));
}

} // namespace

int main(int argc, char* argv[]) {
    const ReportArguments arguments = ParseReportArguments(argumentsOf(argc, argv));
    // A report on standard output needs no display: decided before any application object.
    if (arguments.commandLine) {
        QCoreApplication app(argc, argv);
        loadTickwellSettings();
        QTextStream out(stdout);
        QTextStream err(stderr);
        return RunCommandLineReport(arguments, out, err);
    }
    const QString problem = DisplayProblem();
    if (!problem.isEmpty()) {
        QTextStream(stderr) << "tickwellreports: the window cannot open: " << problem
                            << " (options such as --from give a report without one)\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tickwell Reports"));
    QApplication::setApplicationVersion(QStringLiteral(TICKWELL_VERSION));
    loadTickwellSettings();
    frmReports window;
    window.setFirstDayOfWeek(EffectiveFirstDayOfWeek());
    window.show();
    const QString path = dataPathToOpen(arguments.dataPath);
    if (!path.isEmpty())
        window.openDataFile(path);
    return QApplication::exec();
}
