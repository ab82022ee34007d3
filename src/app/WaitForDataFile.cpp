#include "WaitForDataFile.h"

#include "AppGlobals.h"
#include "data/frmSelectData.h"
#include "data/modDataPath.h"
#include "ui/modMessage.h"

namespace {

constexpr long vbYesNoQuestion = 36;
constexpr int vbYes = 6;

bool confirmShutdown() {
    QWidget* owner = nullptr;
    return MsgBox(ProductName +
                      QStringLiteral(" needs a data file to operate. Are you sure you want to "
                                     "close ") +
                      ProductName + u'?',
                  vbYesNoQuestion, QStringLiteral("Confirm shutdown"), QString(), 0, QString(),
                  owner) == vbYes;
}

} // namespace

bool WaitForDataFile() {
    while (!CheckData(QString())) {
        DataSelectCancelled = false;
        frmSelectData dialog;
        dialog.exec();
        if (DataSelectCancelled && confirmShutdown())
            return false;
    }
    return true;
}
