#pragma once

#include "MessageBoxObject.h"
#include "MessageStyle.h"

#include <QDialog>
#include <QMap>
#include <QTimer>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;

namespace lmMsgErr {

// The window of MessageBoxObject: prompt and icon, the style's buttons (or large buttons with
// the custom texts), a check box, expandable details and a timed wait that closes the box
// when it has run its length. No help button: the program's help is one page, opened from its
// menu, so callers pass no help file.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    explicit MessageDialog(const MessageRequest& request, QWidget* parent = nullptr);

    MessageOutcome outcome() const { return m_outcome; }

    // MessageBoxObject's responder: shows the request modally over its owner, or over the
    // active window when it has none, and reports that window as the owner.
    static void respond(const MessageRequest& request, MessageOutcome& outcome);

public slots:
    // Escape and the title bar's close give the style's Escape answer, or nothing at all.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addPrompt(QBoxLayout* layout, const MessageRequest& request);
    void addWaitLabel(QBoxLayout* layout, const MessageRequest& request);
    void addCommandLinks(QBoxLayout* layout, const MessageRequest& request);
    void addCheckBox(QBoxLayout* layout, const MessageRequest& request);
    void addButtonRow(QBoxLayout* layout, const MessageRequest& request);
    void addDetails(QBoxLayout* buttonRow, QBoxLayout* layout, const QString& text);
    void standFor(QPushButton* button, int answer);
    void showSecondsLeft();
    void countDown();
    void finish(int answer);

    MessageStyle m_style;
    QMap<int, QPushButton*> m_buttons;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_waitLabel = nullptr;
    QString m_waitText;
    int m_secondsLeft = 0;
    QTimer m_waitTimer;
    MessageOutcome m_outcome;
};

} // namespace lmMsgErr
