/*
 * Starts the reports program from the program folder, passing the data file's path as a datapath=
 * argument. Before each retry question, offerRetry sets details on the shared box and relabels its
 * OK button as Retry.
 */
#include "modReports.h"

#include "MainWindowText.h"
#include "MsgBoxStyle.h"
#include "data/modDataPath.h"
#include "data/modFileUtils.h"
#include "data/modSpecialFolders.h"
#include "modMessage.h"
#include "msglib/MessageBoxObject.h"
#include "platform/Shell.h"

namespace {

constexpr long StopOKCancelSystemModal = vbOKCancel + vbCritical + vbSystemModal;

// The next message offers Retry in place of OK, with details.
void offerRetry(const QString& details) {
    lmMsgErr::MessageBoxObject& box = MessageBoxOptions();
    box.setDetails(true);
    box.setDetailsText(details);
    box.setOKButtonCaption(QStringLiteral("Retry"));
}

bool retried(const QString& prompt, const QString& title, QWidget* owner) {
    // Any answer other than Cancel, including the relabelled OK, counts as a wish to try again.
    return MsgBox(prompt, StopOKCancelSystemModal, title, QString(), -1, QString(), owner) !=
           lmMsgErr::AnswerCancel;
}

} // namespace

void ViewReports(QWidget* owner) {
    const QString folder = ProgramFolder();
    const QString program = folder + u'/' + ReportsProgram;
    // This loops for as long as the program is missing and the user keeps choosing Retry.
    while (!DoesFileExist(program, vbNormal)) {
        offerRetry(ReportsMissingDetails(program));
        if (!retried(QStringLiteral("I can't find the reports application"),
                     QStringLiteral("Can't find reports application "), owner))
            return;
    }
    for (;;) {
        // The data path is read again on each attempt.
        const QString dataPath = GetDataPath(QStringLiteral("/data.twd"));
        const long result =
            ShellExecute(ReportsProgram, QStringLiteral("datapath=") + dataPath, folder);
        // ShellExecute results of 33 and above mean the program started.
        if (result >= 33)
            return;
        offerRetry(ReportsFailedDetails(result, program));
        if (!retried(QStringLiteral("There was a problem running the reports software."),
                     QStringLiteral("Problems running reports"), owner))
            return;
    }
}
