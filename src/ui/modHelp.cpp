/*
 * Opens the local help page through the desktop shell. A missing file or a failed launch is shown
 * over owner, together with the page's path.
 */
#include "modHelp.h"

#include "MsgBoxStyle.h"
#include "app/AppGlobals.h"
#include "data/modFileUtils.h"
#include "modMessage.h"
#include "platform/Shell.h"

#include <QUrl>

namespace {

constexpr long ExclamationOK = vbOKOnly + vbExclamation;

void sayHelpProblem(const QString& problem, QWidget* owner) {
    // The title ~NoTitle~ lets MsgBox use the product name, and the help path follows the problem
    // after a blank line.
    MsgBox(problem + QStringLiteral("\r\n\r\n") + HelpFile, ExclamationOK,
           QStringLiteral("~NoTitle~"), QString(), 0, QString(), owner);
}

} // namespace

void ShowHelpContents(QWidget* owner) {
    if (!DoesFileExist(HelpFile, vbNormal)) {
        sayHelpProblem(QStringLiteral("The help page cannot be found. It should be here:"), owner);
        return;
    }
    const QString address = QUrl::fromLocalFile(HelpFile).toString();
    // Following the ShellExecute convention, a result of 32 or below means the launch failed.
    if (ShellExecute(address, QString(), QString()) <= 32)
        sayHelpProblem(QStringLiteral("No program on this desktop could open the help page. You "
                                      "can open it in your web browser yourself:"),
                       owner);
}
