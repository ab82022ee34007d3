/*
 * Connects the error reporter and the message box object to their dialog windows as responders.
 */
#include "DialogResponders.h"

#include "ErrorReportDialog.h"
#include "MessageDialog.h"

namespace lmMsgErr {

void installDialogResponders() {
    ErrorReporter::setResponder(&ErrorReportDialog::respond);
    MessageBoxObject::setResponder(&MessageDialog::respond);
}

} // namespace lmMsgErr
