/*
 * Loops on the data file check and shows the selection dialog once per failed check, until a file
 * opens or the user cancels and confirms closing.
 */
#include "WaitForDataFile.h"

#include "AppGlobals.h"
#include "data/frmSelectData.h"
#include "data/modDataPath.h"
#include "msglib/MessageBoxObject.h"
#include "ui/MsgBoxStyle.h"
#include "ui/modMessage.h"

namespace {

bool confirmShutdown() {
    QWidget* owner = nullptr;
    return MsgBox(ProductName +
                      QStringLiteral(" needs a data file to operate. Are you sure you want to "
                                     "close ") +
                      ProductName + u'?',
                  vbYesNo + vbQuestion, QStringLiteral("Confirm shutdown"), QString(), 0, QString(),
                  owner) == lmMsgErr::AnswerYes;
}

} // namespace

bool WaitForDataFile() {
    while (!CheckData(QString())) {
        // Cleared before each showing, so only a Cancel in this showing counts.
        DataSelectCancelled = false;
        frmSelectData dialog;
        dialog.exec();
        // Cancel followed by No shows the dialog again.
        if (DataSelectCancelled && confirmShutdown())
            return false;
    }
    return true;
}
