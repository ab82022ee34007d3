// What a stopwatch keeps of its count: the total saved under its name, with the questions that
// guard it, and its hour rows.
#include "frmStopWatch.h"

#include "StopwatchQuestions.h"
#include "app/AppError.h"
#include "data/StopwatchValues.h"
#include "modMessage.h"
#include "msglib/MessageBoxObject.h"
#include "settings/modRegistry.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScopedValueRollback>

// A forced save or auto-save skips the close question. After that, a total lower than the stored
// one is asked about. Yes writes both totals, No loads the stored ones back, and Cancel changes
// nothing.
void frmStopWatch::SaveStopWatchState(bool force) {
    // A periodic auto-save that comes while a question of this save is up saves nothing.
    if (m_Saving)
        return;
    // m_Saving is set back when the function leaves, on any path, so a later save is not shut out.
    const QScopedValueRollback saving(m_Saving, true);
    reported(
        QStringLiteral("Sub SaveStopWatchState(Force As Boolean)"), QString(), [&](Step& step) {
            bool save = force || chkAutoSave->isChecked();
            // Only a closing stopwatch with time on it asks. An unforced save outside closing,
            // without auto-save, saves nothing, and a zero total closes without a question.
            if (!save && m_Count.Total > 0 && m_Closing) {
                step([&] {
                    HideForm(false);
                    save = askQuestion(SaveOnCloseQuestion(windowTitle())) == lmMsgErr::AnswerYes;
                });
            }
            if (!save)
                return;
            // The values are taken before any question is shown, so what gets saved is the count
            // at the moment of the request.
            const StopwatchTotals current{m_Count.Total, m_Count.Active};
            const QString key = StopWatchName();
            double saved = 0;
            step([&] { saved = ReadSavedStopwatch(key).total; });
            int answer = lmMsgErr::AnswerYes;
            // For example, with 5000 stored and 3000 counted, the user is asked before the lower
            // value replaces it. An equal or higher value is saved without asking.
            if (current.total < saved) {
                step([&] {
                    HideForm(false);
                    answer = askQuestion(LowerValueQuestion(windowTitle(), saved, current.total));
                });
            }
            step([&] {
                if (answer == lmMsgErr::AnswerYes) {
                    if (!SaveStopwatchTotals(key, current))
                        raiseError(ErrPathFileAccess,
                                   QStringLiteral("The stopwatch's time could not be saved in %1")
                                       .arg(RegHiveFilePath(HKEY_CURRENT_USER)));
                    // Keeping the new total here lets the Load button's state below follow what
                    // was just written.
                    saved = current.total;
                    MakelastLoadToolTip(current.total, current.active);
                } else if (answer == lmMsgErr::AnswerNo) {
                    // Answering No loads the stored totals, which may ask LoadLastSaved's own
                    // question when time is counted.
                    LoadLastSaved();
                }
            });
            // Loading is offered while anything is saved under the name.
            step([&] { cmdLoadLast->setEnabled(saved > 0); });
        });
}

// The user is asked only when something is counted. Yes replaces the count with the stored one, No
// adds the two, and Cancel leaves it. For example, with 2000 stored, 500 counted and No, the total
// becomes 2500.
void frmStopWatch::LoadLastSaved() {
    reported(QStringLiteral("LoadLastSaved"), QString(), [&](Step& step) {
        StopwatchTotals saved;
        step([&] { saved = ReadSavedStopwatch(StopWatchName()); });
        int answer = lmMsgErr::AnswerYes;
        if (m_Count.Total > 0)
            step([&] { answer = askQuestion(LoadQuestion(saved.total, m_Count.Total)); });
        // What was counted while the question was up is kept by Add.
        step([&] {
            if (answer == lmMsgErr::AnswerYes) {
                m_Count.Total = saved.total;
                m_Count.Active = saved.active;
            } else if (answer == lmMsgErr::AnswerNo) {
                m_Count.Total += saved.total;
                m_Count.Active += saved.active;
            }
        });
        step([&] { showCount(); });
    });
}

// The periodic save is forced, so it never asks the close question, and it does nothing while
// auto-save is off.
void frmStopWatch::AutoSave() {
    reported(QStringLiteral("AutoSave"), QString(), [&](Step& step) {
        step([&] {
            if (chkAutoSave->isChecked())
                SaveStopWatchState(true);
        });
    });
}

void frmStopWatch::cmdSave_Click() {
    reported(QStringLiteral("Private Sub cmdSave_Click()"), QString(), [&](Step& step) {
        step([&] { SaveStopWatchState(true); });
        step([&] { focusClose(); });
    });
}

void frmStopWatch::cmdLoadLast_Click() {
    reported(QStringLiteral("Private Sub cmdLoadLast_Click()"), QString(), [&](Step& step) {
        step([&] { LoadLastSaved(); });
        step([&] { focusClose(); });
    });
}

// The request's check box, custom buttons and captions are copied onto the shared box before it is
// shown over this window.
int frmStopWatch::askQuestion(const lmMsgErr::MessageRequest& request) {
    // An end by signal or by the session waits for nobody: the question goes unasked, and
    // nothing is changed.
    if (QuietReports::active())
        return lmMsgErr::AnswerCancel;
    lmMsgErr::MessageBoxObject& box = MessageBoxOptions();
    box.setCheckBox(request.checkBox);
    box.setCheckBoxCaption(request.checkBoxCaption);
    box.setCustomButtons(request.customButtons);
    for (auto it = request.customButtonTexts.cbegin(); it != request.customButtonTexts.cend(); ++it)
        box.setCustomButtonText(it.key(), it.value());
    for (auto it = request.buttonCaptions.cbegin(); it != request.buttonCaptions.cend(); ++it)
        box.setButtonCaption(it.key(), it.value());
    QWidget* owner = this;
    const int answer =
        box.ShowMessage(request.prompt, request.buttons, request.title, request.helpFile,
                        request.helpContext, request.rememberKey, owner);
    // A question that could not be shown changes nothing either.
    return answer ? answer : lmMsgErr::AnswerCancel;
}

// Both hour-row calls pass the name in use, the history switch and the count's hour rows to
// m_History.
void frmStopWatch::UpdateStopwatchDatabase() {
    m_History.UpdateStopwatchDatabase(StopWatchName(), m_SaveHistory, m_Count.Hours);
}

void frmStopWatch::ResetStopwatchHourTotals(double elapsed) {
    m_History.ResetStopwatchHourTotals(StopWatchName(), elapsed, m_SaveHistory, m_Count.Hours);
}
