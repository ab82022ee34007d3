/*
 * Shows a modal password prompt and checks the typed text against the caller's PCompare with
 * PasswordsMatch. A match accepts the dialog. A mismatch asks whether to try again, and once
 * m_FailedAttempts has reached FailedAttemptsBeforeWait it first shows a timed wait. The caller
 * reads PasswordOK after exec returns, and every way out except a match leaves it false.
 * CheckPassword builds the prompt, runs it and returns that flag.
 */
#include "frmPassword.h"

#include "app/AppError.h"
#include "msglib/MessageBoxObject.h"
#include "passwords.h"
#include "ui/MsgBoxStyle.h"
#include "ui/modMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int TooManyWaitSeconds = 10;

} // namespace

// CustomizeWindowHint turns off Qt's default title-bar hints, so only the title and the close
// button listed here appear.
frmPassword::frmPassword(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password required"));
    lblMessage = new QLabel(QStringLiteral("Please enter the password."), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblLabels = new QLabel(QStringLiteral("&Password:"), this);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // With the buddy set, the "&" in the label makes Alt+P move the focus into the entry.
    lblLabels->setBuddy(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default off, Cancel never becomes the default when it has the focus, so Enter
    // always goes to OK.
    cmdCancel->setAutoDefault(false);

    auto* entry = new QHBoxLayout;
    entry->addWidget(lblLabels);
    entry->addWidget(txtPassword, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    // The fixed-size constraint keeps the dialog at its layout's size hint. The minimum width
    // below gives a wrapped message a steady width of about 40 average characters.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblMessage->setMinimumWidth(fontMetrics().averageCharWidth() * 40);

    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    // Cancel goes through the reject override so that PasswordOK is cleared on this path too.
    connect(cmdCancel, &QPushButton::clicked, this, &frmPassword::reject);
    // Starts each prompt with no failed attempts counted and no password given.
    Form_Load();
}

void frmPassword::setTitle(const QString& title) {
    if (!title.isEmpty())
        setWindowTitle(title);
}

void frmPassword::setMessage(const QString& message) {
    if (!message.isEmpty())
        lblMessage->setText(message);
}

void frmPassword::Form_Load() {
    m_FailedAttempts = 0;
    PasswordOK = false;
}

// Clears the flag before closing, so a caller that reads PasswordOK after Escape or the close
// button sees false.
void frmPassword::reject() {
    PasswordOK = false;
    QDialog::reject();
}

// Empties the entry before closing, so the wrong text does not stay in the widget.
void frmPassword::GiveUp() {
    txtPassword->clear();
    reject();
}

void frmPassword::cmdOK_Click() {
    reported(QStringLiteral("cmdOK_Click&"), QString(), [&](Step& step) {
        step([&] {
            if (PasswordsMatch(PCompare, txtPassword->text())) {
                PasswordOK = true;
                accept();
                return;
            }
            PasswordOK = false;
            // The limit is checked before asking again. After a wait that ran to its end the count
            // starts from zero, and a wait ended early closes the prompt.
            if (m_FailedAttempts >= FailedAttemptsBeforeWait) {
                if (!WaitedAfterTooMany()) {
                    GiveUp();
                    return;
                }
                m_FailedAttempts = 0;
            }
            AskToTryAgain();
        });
    });
}

bool frmPassword::WaitedAfterTooMany() {
    // The options object is shared, so it is set up before MsgBox runs and read again afterwards
    // through WaitCompleted.
    lmMsgErr::MessageBoxObject& box = MessageBoxOptions();
    box.setTimedWait(true);
    box.setWaitLength(TooManyWaitSeconds);
    box.setWaitLabel(QStringLiteral("Waiting for"));
    box.setOKButtonCaption(QStringLiteral("Cancel"));
    QWidget* owner = this;
    MsgBox(QStringLiteral("You have made too many failed password attempts!"),
           vbOKOnly + vbExclamation, QStringLiteral("Too many invalid passwords!"), QString(), -1,
           QString(), owner);
    return MessageBoxOptions().WaitCompleted();
}

void frmPassword::AskToTryAgain() {
    QWidget* owner = this;
    const int answer = MsgBox(QStringLiteral("Sorry, that is not the correct password! Would you "
                                             "like to try again?"),
                              vbYesNo + vbQuestion, QStringLiteral("Invalid password"), QString(),
                              0, QString(), owner);
    // Any answer other than Yes, including closing the box, closes the prompt as a refusal.
    if (answer != lmMsgErr::AnswerYes) {
        GiveUp();
        return;
    }
    // The count grows only when the user chooses to try again. Selecting all the text lets the
    // next typing replace the wrong entry.
    ++m_FailedAttempts;
    txtPassword->setFocus();
    txtPassword->selectAll();
}

bool CheckPassword(const QString& title, const QString& message, const QString& expected,
                   QWidget* owner) {
    return passOn(QStringLiteral("CheckPassword&"), [&] {
        if (expected.isEmpty())
            return true;
        frmPassword prompt(owner);
        prompt.setTitle(title);
        prompt.setMessage(message);
        prompt.PCompare = expected;
        prompt.exec();
        return prompt.PasswordOK;
    });
}
