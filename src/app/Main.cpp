#include "CommandLine.h"
#include "Startup.h"
#include "msglib/DialogResponders.h"
#include "platform/Display.h"
#include "platform/Memory.h"
#include "ui/modXPLook.h"

#include <QApplication>
#include <QPixmapCache>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Once started, before the program settles into its refreshes for the rest of the day: the
// icon's renderings for the notification area's own window wait in the pixmap cache for nobody,
// and what start-up alone needed goes back to the system.
void settle() {
    QPixmapCache::clear();
    ReturnFreeMemory();
}

} // namespace

int main(int argc, char* argv[]) {
    // Answered before anything else: a command-line user may have no display, and a running
    // Tickwell's lock and settings are none of this answer's business.
    if (const std::optional<QString> answer = CommandLineAnswer(argumentsOf(argc, argv))) {
        QTextStream(stdout) << *answer;
        return 0;
    }
    const QString problem = DisplayProblem();
    if (!problem.isEmpty()) {
        QTextStream(stderr) << "Tickwell cannot start: " << problem << '\n';
        return 1;
    }
    UseWholeScaleFactors();
    auto directRepaints = std::make_unique<SmallRepaintsDirect>();
    QApplication app(argc, argv);
    directRepaints.reset();
    QApplication::setApplicationName(QStringLiteral("Tickwell"));
    // No display name: the desktop would put it after every window's own caption, which names
    // the program already ("Tickwell - project" would read "Tickwell - project — Tickwell").
    QApplication::setApplicationVersion(QStringLiteral(TICKWELL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    lmMsgErr::installDialogResponders();
    if (!Main())
        return 0;
    QTimer::singleShot(0, &settle);
    return QApplication::exec();
}
