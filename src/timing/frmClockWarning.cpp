/*
 * Shows a non-modal warning that the tick clock and the system clock have drifted apart, offering
 * to reset the since-start-up counters or to close. ShowWarning keeps one visible dialog through
 * shownWarning: a visible one is reloaded and brought forward, otherwise a new one is built. The
 * constructor lays out the widgets and loads the texts. Reset calls RestartSinceStartup and asks
 * the host view to redraw its counters. A click on the dialog, or any key other than a lone
 * modifier, closes it, and closing deletes it.
 */
#include "frmClockWarning.h"

#include "RefreshCycle.h"
#include "app/AppError.h"
#include "modSlew.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// This guarded pointer becomes null once the dialog closes and deletes itself, so ShowWarning then
// builds a fresh one.
QPointer<frmClockWarning> shownWarning;

const QString InfoText = QStringLiteral(
    "There is a significant difference between the Tickwell internal clock and your computer "
    "system clock. The counters have been adjusted to compensate for this change. To ensure "
    "Tickwell displays the most accurate elapsed time you may want to reset all the counters by "
    "clicking the 'Reset counters' button. This has the same effect as restarting Tickwell.");

bool isModifierOnly(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

QLabel* wrappedLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Without a minimum width, the word-wrapped labels could shrink to a narrow, tall column.
    label->setMinimumWidth(360);
    return label;
}

} // namespace

frmClockWarning* frmClockWarning::ShowWarning(QWidget* owner, RefreshView& host) {
    // Raised before anything is built, so a modal window leaves no new dialog behind; the refresh
    // cycle catches 401 and beeps instead.
    if (QApplication::activeModalWidget())
        raiseError(401, QStringLiteral("Can't show non-modal form when modal form is displayed"));
    if (!shownWarning || !shownWarning->isVisible())
        shownWarning = new frmClockWarning(owner, host);
    else
        shownWarning->Form_Load();
    shownWarning->show();
    shownWarning->raise();
    shownWarning->activateWindow();
    return shownWarning;
}

frmClockWarning::frmClockWarning(QWidget* owner, RefreshView& host) : QDialog(owner), m_host(host) {
    setObjectName(QStringLiteral("frmClockWarning"));
    // Closing deletes the dialog, which clears shownWarning.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Clock has changed"));

    auto* picture = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size));
    lblInfo = wrappedLabel(QStringLiteral("lblInfo"), this);
    auto* lblAdvice = wrappedLabel(QStringLiteral("lblAdvice"), this);
    lblAdvice->setText(QStringLiteral("Please make sure your clock remains set to the correct "
                                      "time or your counters may show incorrect information"));
    lblCompensationValue = wrappedLabel(QStringLiteral("lblCompensationValue"), this);
    cmdReset = new QPushButton(QStringLiteral("&Reset counters"), this);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdclose = new QPushButton(QStringLiteral("&Close"), this);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblInfo);
    texts->addWidget(lblAdvice);
    texts->addWidget(lblCompensationValue);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdReset);
    buttons->addWidget(cmdclose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized, so the wrapped labels set its
    // height.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter closes; the reset needs its button or its access key.
    cmdclose->setFocus();
    connect(cmdReset, &QPushButton::clicked, this, &frmClockWarning::cmdReset_Click);
    connect(cmdclose, &QPushButton::clicked, this, &frmClockWarning::Unload);
    Form_Load();
}

void frmClockWarning::Form_Load() {
    reported(QStringLiteral("frmClockWarning_Load&"), QString(), [&](Step& step) {
        step([&] { lblInfo->setText(InfoText); });
        step([&] { lblCompensationValue->setText(QStringLiteral("No compensation")); });
    });
}

// The counters since start-up and the clock comparison begin again, as at a restart, so
// that the difference is gone and a later one is warned about again; today's, this week's
// and the custom timer stay.
void frmClockWarning::cmdReset_Click() {
    reported(QStringLiteral("cmdReset_Click&"), QString(), [&](Step& step) {
        step([&] { RestartSinceStartup(); });
        step([&] { m_host.RefreshCounters(); });
        step([&] { lblCompensationValue->setText(QStringLiteral("Counters reset")); });
    });
}

void frmClockWarning::Unload() {
    close();
}

void frmClockWarning::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    // Presses that reach the dialog itself, rather than those taken by the buttons, close it.
    Unload();
}

void frmClockWarning::keyPressEvent(QKeyEvent* event) {
    // Lone modifier presses go to the dialog as usual, so holding Alt for the reset's access key
    // does not close the dialog first.
    if (isModifierOnly(event->key())) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Any other key, Enter and Escape included, is consumed and closes the dialog.
    event->accept();
    Unload();
}
