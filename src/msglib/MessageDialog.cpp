/*
 * Renders a MessageRequest as a modal window and reports the answer given, whether the check box
 * was ticked and whether a timed wait ran out. Layout and behaviour follow a style decoded from
 * the request's buttons value. Its answer list decides which buttons appear, its default answer
 * gets focus and is chosen when the countdown ends, and a non-zero escape answer is what Escape
 * and the title-bar close give. Answers with custom text become command links; the rest become
 * push buttons in the bottom row. Every answer passes through finish, which fills the outcome and
 * accepts.
 */
#include "MessageDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lmMsgErr {

namespace {

constexpr int PromptWidthInChars = 50;
constexpr int DetailsHeightInLines = 8;

// The system's captions, with its mnemonics.
QString standardCaption(int answer) {
    switch (answer) {
    case AnswerOK:
        return QStringLiteral("OK");
    case AnswerCancel:
        return QStringLiteral("Cancel");
    case AnswerAbort:
        return QStringLiteral("&Abort");
    case AnswerRetry:
        return QStringLiteral("&Retry");
    case AnswerIgnore:
        return QStringLiteral("&Ignore");
    case AnswerYes:
        return QStringLiteral("&Yes");
    default:
        return QStringLiteral("&No");
    }
}

// The caller's own caption for the answer's button, empty when it gave none.
QString givenCaption(const MessageRequest& request, int answer) {
    // The OK caption set through its own option wins over any caption stored for answer 1 in the
    // per-answer map.
    if (answer == AnswerOK && !request.okButtonCaption.isEmpty())
        return request.okButtonCaption;
    // QMap::value returns an empty string when no caption was stored for this answer.
    return request.buttonCaptions.value(answer);
}

QString captionFor(const MessageRequest& request, int answer) {
    const QString caption = givenCaption(request, answer);
    return caption.isEmpty() ? standardCaption(answer) : caption;
}

Qt::WindowFlags windowFlagsFor(const MessageStyle& style) {
    // CustomizeWindowHint drops the default title-bar buttons, so only the hints added below
    // appear.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // A box that Escape cannot answer cannot be closed from the title bar either.
    if (style.escapeAnswer != 0)
        flags |= Qt::WindowCloseButtonHint;
    // The system keeps these boxes above every window.
    if (style.systemModal)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

bool hasCustomText(const MessageRequest& request, int answer) {
    // Custom text counts only while custom buttons are switched on. Such an answer becomes a
    // command link and is skipped in the button row, so each answer gets exactly one control.
    return request.customButtons && !request.customButtonTexts.value(answer).isEmpty();
}

// Callers write line breaks the system's way.
QString withPlainLineBreaks(QString text) {
    // For example "One\r\nTwo" becomes "One\nTwo", so the label shows one line break instead of a
    // stray carriage return.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QStyle::StandardPixmap pixmapOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Exclamation:
        return QStyle::SP_MessageBoxWarning;
    default:
        // Any other icon value falls back to the information pixmap; the None case is filtered out
        // before this is called.
        return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

MessageDialog::MessageDialog(const MessageRequest& request, QWidget* parent)
    : QDialog(parent), m_style(decodeMessageStyle(request.buttons)) {
    setWindowTitle(request.title);
    setWindowFlags(windowFlagsFor(m_style));
    auto* layout = new QVBoxLayout(this);
    // The box grows and shrinks with its details.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    addPrompt(layout, request);
    // Top to bottom: prompt, countdown label, command links, check box, then the button row with
    // the details box under it.
    if (request.timedWait)
        addWaitLabel(layout, request);
    addCommandLinks(layout, request);
    if (request.checkBox)
        addCheckBox(layout, request);
    addButtonRow(layout, request);
    // value returns null when the default answer has no button, and then no button is made
    // default.
    if (QPushButton* defaultButton = m_buttons.value(m_style.defaultAnswer)) {
        defaultButton->setDefault(true);
        defaultButton->setFocus();
    }
    // The timer ticks once a second but is only started in showEvent.
    m_waitTimer.setInterval(1000);
    connect(&m_waitTimer, &QTimer::timeout, this, &MessageDialog::countDown);
}

void MessageDialog::respond(const MessageRequest& request, MessageOutcome& outcome) {
    // The window actually used is written back into the outcome, so ShowMessage can hand it to its
    // caller through the owner parameter.
    QWidget* owner = request.owner ? request.owner : QApplication::activeWindow();
    MessageDialog dialog(request, owner);
    dialog.exec();
    outcome = dialog.outcome();
    outcome.owner = owner;
}

void MessageDialog::reject() {
    // With an escape answer of 0, Escape does nothing and the dialog stays open; otherwise it
    // finishes with that answer, just as a button click would.
    if (m_style.escapeAnswer != 0)
        finish(m_style.escapeAnswer);
}

void MessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Starting on show keeps the countdown from running before the box is visible; the isActive
    // check stops a repeated show from restarting it.
    if (m_waitLabel && !m_waitTimer.isActive())
        m_waitTimer.start();
}

void MessageDialog::addPrompt(QBoxLayout* layout, const MessageRequest& request) {
    auto* row = new QHBoxLayout;
    if (m_style.icon != MessageIcon::None) {
        auto* icon = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(pixmapOf(m_style.icon), nullptr, this).pixmap(size));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* prompt = new QLabel(withPlainLineBreaks(request.prompt), this);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    prompt->setMinimumWidth(fontMetrics().averageCharWidth() * PromptWidthInChars);
    row->addWidget(prompt, 1);
    layout->addLayout(row);
}

void MessageDialog::addWaitLabel(QBoxLayout* layout, const MessageRequest& request) {
    m_waitText = request.waitLabel;
    // Negative lengths are clamped to 0.
    m_secondsLeft = qMax(request.waitLength, 0);
    m_waitLabel = new QLabel(this);
    layout->addWidget(m_waitLabel);
    // The label gets its first text at once, before the first tick.
    showSecondsLeft();
}

void MessageDialog::addCommandLinks(QBoxLayout* layout, const MessageRequest& request) {
    for (const int answer : std::as_const(m_style.answers)) {
        if (!hasCustomText(request, answer))
            continue;
        const QString text = request.customButtonTexts.value(answer);
        const QString caption = givenCaption(request, answer);
        // Without a short caption of its own the long text is the button's title.
        auto* button = caption.isEmpty() ? new QCommandLinkButton(text, this)
                                         : new QCommandLinkButton(caption, text, this);
        layout->addWidget(button);
        standFor(button, answer);
    }
}

void MessageDialog::addCheckBox(QBoxLayout* layout, const MessageRequest& request) {
    const QString caption = request.checkBoxCaption.isEmpty()
                                ? QStringLiteral("&Don't ask me this again")
                                : request.checkBoxCaption;
    m_checkBox = new QCheckBox(caption, this);
    layout->addWidget(m_checkBox);
}

void MessageDialog::addButtonRow(QBoxLayout* layout, const MessageRequest& request) {
    auto* row = new QHBoxLayout;
    // The row is added before the details box, so the details appear below the buttons.
    layout->addLayout(row);
    if (request.details)
        addDetails(row, layout, withPlainLineBreaks(request.detailsText));
    // The stretch keeps the details toggle on the left and pushes the answer buttons to the right.
    row->addStretch(1);
    for (const int answer : std::as_const(m_style.answers)) {
        if (hasCustomText(request, answer))
            continue;
        auto* button = new QPushButton(captionFor(request, answer), this);
        row->addWidget(button);
        standFor(button, answer);
    }
}

void MessageDialog::addDetails(QBoxLayout* buttonRow, QBoxLayout* layout, const QString& text) {
    auto* toggle = new QPushButton(QStringLiteral("Show &Details..."), this);
    toggle->setCheckable(true);
    // The toggle is not auto-default, so Enter keeps going to the default answer instead of
    // toggling the details.
    toggle->setAutoDefault(false);
    buttonRow->addWidget(toggle);
    auto* details = new QPlainTextEdit(text, this);
    details->setReadOnly(true);
    details->setFixedHeight(fontMetrics().lineSpacing() * DetailsHeightInLines);
    details->hide();
    layout->addWidget(details);
    // Because the layout has a fixed size, showing or hiding the box resizes the dialog around it.
    connect(toggle, &QPushButton::toggled, this, [toggle, details](bool shown) {
        details->setVisible(shown);
        toggle->setText(shown ? QStringLiteral("Hide &Details...")
                              : QStringLiteral("Show &Details..."));
    });
}

void MessageDialog::standFor(QPushButton* button, int answer) {
    // m_buttons is where the constructor looks up the default answer's button.
    m_buttons.insert(answer, button);
    connect(button, &QPushButton::clicked, this, [this, answer] { finish(answer); });
}

void MessageDialog::showSecondsLeft() {
    // Only a count of exactly 1 is singular; 0 reads "0 seconds".
    const QString unit = m_secondsLeft == 1 ? QStringLiteral("second") : QStringLiteral("seconds");
    const QString count = QStringLiteral("%1 %2").arg(m_secondsLeft).arg(unit);
    // With the label "Closing in" and 5 seconds left, the text reads "Closing in 5 seconds".
    m_waitLabel->setText(m_waitText.isEmpty() ? count : m_waitText + QLatin1Char(' ') + count);
}

void MessageDialog::countDown() {
    // With a length of 3, the ticks show 2 and then 1, and the third tick finishes. With a length
    // of 0, the label shows 0 and the first tick finishes.
    if (--m_secondsLeft > 0) {
        showSecondsLeft();
        return;
    }
    // Only this path sets waitCompleted, so an answer clicked before the end leaves it false.
    m_outcome.waitCompleted = true;
    finish(m_style.defaultAnswer);
}

void MessageDialog::finish(int answer) {
    // Stopping the timer first keeps a pending tick from finishing a second time with the default
    // answer.
    m_waitTimer.stop();
    m_outcome.answer = answer;
    // The check box is read at the moment of answering and counts as unticked when the request had
    // none.
    m_outcome.checkBoxTicked = m_checkBox && m_checkBox->isChecked();
    accept();
}

} // namespace lmMsgErr
