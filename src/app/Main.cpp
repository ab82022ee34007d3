#include "Startup.h"
#include "msglib/DialogResponders.h"
#include "platform/Display.h"
#include "ui/modXPLook.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    const QString problem = DisplayProblem();
    if (!problem.isEmpty()) {
        QTextStream(stderr) << "Tickwell cannot start: " << problem << '\n';
        return 1;
    }
    UseWholeScaleFactors();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tickwell"));
    // No display name: the desktop would put it after every window's own caption, which names
    // the program already ("Tickwell - project" would read "Tickwell - project — Tickwell").
    QApplication::setApplicationVersion(QStringLiteral(TICKWELL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    lmMsgErr::installDialogResponders();
    if (!Main())
        return 0;
    return QApplication::exec();
}
