#include "modHelp.h"

#include "app/AppGlobals.h"
#include "modMessage.h"
#include "platform/Shell.h"

#include <QFileInfo>
#include <QUrl>

namespace {

constexpr long ExclamationOK = 48;

void sayHelpProblem(const QString& problem, QWidget* owner) {
    MsgBox(problem + QStringLiteral("\r\n\r\n") + HelpFile, ExclamationOK,
           QStringLiteral("~NoTitle~"), QString(), 0, QString(), owner);
}

} // namespace

void ShowHelpContents(QWidget* owner) {
    if (!QFileInfo(HelpFile).isFile()) {
        sayHelpProblem(QStringLiteral("The help page cannot be found. It should be here:"), owner);
        return;
    }
    const QString address = QUrl::fromLocalFile(HelpFile).toString();
    if (ShellExecute(address, QString(), QString()) <= 32)
        sayHelpProblem(QStringLiteral("No program on this desktop could open the help page. You "
                                      "can open it in your web browser yourself:"),
                       owner);
}
