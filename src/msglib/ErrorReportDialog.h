#pragma once

#include "ErrorReporter.h"

#include <QDialog>

class QBoxLayout;

namespace lmMsgErr {

// Shows one unexpected error and lets the user choose: Retry, Ignore, Cancel (leave the task)
// or Quit (end the program without saving). Escape and closing the window mean Cancel.
class ErrorReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ErrorReportDialog(const ErrorReport& report, QWidget* parent = nullptr);

    QString answer() const { return m_answer; }

    // ErrorReporter's responder: asks over the active window.
    static QString respond(const ErrorReport& report);

private:
    void addHeading(QBoxLayout* layout, const ErrorReport& report);
    void addFacts(QBoxLayout* layout, const ErrorReport& report);
    void addSupport(QBoxLayout* layout, const ErrorReport& report);
    void addButtons(QBoxLayout* layout, const ErrorReport& report);
    void addAnswer(QBoxLayout* row, const QString& caption, const QString& tip,
                   const QString& answer);

    QString m_answer = ReportCancel;
};

} // namespace lmMsgErr
