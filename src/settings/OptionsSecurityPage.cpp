/*
 * Builds two password rows, options then exit, each from a RowTexts through addRow, and keeps them
 * in m_Rows. Fill loads each entry with the stored password; every edit reruns EnableChange, which
 * enables the row's Change while the entry does not match the stored value. A key filter lets only
 * password characters, editing keys and Enter into the entries. Change, or CompletePendingChanges
 * when the dialog saves, runs SavePassword: confirm the typed text, store it, report the outcome,
 * then reload the entry and recompute the button.
 */
#include "OptionsSecurityPage.h"

#include "TypedCharacter.h"
#include "app/AppError.h"
#include "frmPassword.h"
#include "modOptions.h"
#include "passwords.h"
#include "ui/MsgBoxStyle.h"
#include "ui/WidgetNames.h"
#include "ui/modMessage.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// What differs between the two rows: names, captions and messages.
struct OptionsSecurityPage::RowTexts {
    QString valueName; // "Options" or "Exit", also in the controls' names
    QString caption;
    QString toolTip;
    QString confirm;
    QString cleared;
    QString set;
    QString storeFailed;
    QString notConfirmed;
};

// One password row: its texts and its three widgets, which fraPasswords owns as their Qt parent.
struct OptionsSecurityPage::Row {
    RowTexts texts;
    QLabel* label = nullptr;
    QLineEdit* entry = nullptr;
    QPushButton* change = nullptr;
};

OptionsSecurityPage::OptionsSecurityPage(QWidget* parent) : QWidget(parent) {
    fraPasswords =
        named(new QGroupBox(QStringLiteral("Passwords"), this), QStringLiteral("fraPasswords"));
    // Row 0 is added first, so m_Rows.front() is the options row and back() the exit row, which
    // SaveOptionsPassword, SaveExitPassword and CompletePendingChanges rely on.
    addRow({OptionsPasswordName, QStringLiteral("Options password"),
            QStringLiteral("Password required to change options"),
            QStringLiteral("Please confirm the new options password"),
            QStringLiteral("The options password has been cleared. No password is required to "
                           "change options"),
            QStringLiteral("New options password set"),
            QStringLiteral("There was a problem saving the options password. The password was "
                           "not changed!"),
            QStringLiteral("Options password not changed")},
           0);
    addRow({ExitPasswordName, QStringLiteral("Exit password"),
            QStringLiteral("Password required to exit the program"),
            QStringLiteral("Please confirm the new exit password here"),
            QStringLiteral("The exit password has been cleared. No password is required to exit "
                           "the program"),
            QStringLiteral("New exit password set"),
            QStringLiteral("There was a problem saving the exit password. The password was not "
                           "changed!"),
            QStringLiteral("Exit password not changed")},
           1);
    lblNote = named(new QLabel(QStringLiteral("Passwords only apply to the user you are logged in "
                                              "as.  If you don't want to use a password leave "
                                              "the box blank."),
                               this),
                    QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblwarning = named(
        new QLabel(QStringLiteral("WARNING: If you decide to use password protection, please make "
                                  "sure you record these passwords in a safe place.  If you "
                                  "forget the options password you will have to reinstall the "
                                  "software to reset it!"),
                   this),
        QStringLiteral("lblwarning"));
    lblwarning->setWordWrap(true);
    lblwarning->setStyleSheet(QStringLiteral("color: red"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPasswords);
    layout->addWidget(lblNote);
    layout->addWidget(lblwarning);
    layout->addStretch(1);
}

OptionsSecurityPage::~OptionsSecurityPage() = default;

OptionsSecurityPage::Row& OptionsSecurityPage::addRow(const RowTexts& texts, int line) {
    auto row = std::make_unique<Row>();
    row->texts = texts;
    // With a valueName of Exit the controls become lblExitPassword, txtExitPassword and
    // cmdConfirmExitPassword.
    const QString name = texts.valueName + QStringLiteral("Password");
    row->label = named(new QLabel(texts.caption, fraPasswords), QStringLiteral("lbl") + name);
    row->label->setToolTip(texts.toolTip);
    row->entry = named(new QLineEdit(fraPasswords), QStringLiteral("txt") + name);
    row->entry->setToolTip(texts.toolTip);
    row->entry->setEchoMode(QLineEdit::Password);
    // Pasted or dropped text would pass by the key filter.
    row->entry->setContextMenuPolicy(Qt::NoContextMenu);
    row->entry->setAcceptDrops(false);
    row->entry->installEventFilter(this);
    row->label->setBuddy(row->entry);
    row->change = named(new QPushButton(QStringLiteral("Change"), fraPasswords),
                        QStringLiteral("cmdConfirm") + name);
    row->change->setAutoDefault(false);
    // Fill's setText fires textChanged, so EnableChange sets the real state once a password is
    // loaded.
    row->change->setEnabled(false);
    // The first row creates the grid on the frame; the second finds it through layout().
    auto* grid = qobject_cast<QGridLayout*>(fraPasswords->layout());
    if (!grid)
        grid = new QGridLayout(fraPasswords);
    grid->addWidget(row->label, line, 0);
    grid->addWidget(row->entry, line, 1);
    grid->addWidget(row->change, line, 2);

    Row& added = *row;
    // The lambdas hold a reference to the Row; it stays valid because each Row lives on the heap
    // under its unique_ptr, and growing the vector moves only the pointers.
    connect(added.entry, &QLineEdit::textChanged, this, [this, &added] { EnableChange(added); });
    connect(added.change, &QPushButton::clicked, this, [this, &added] { SavePassword(added); });
    m_Rows.push_back(std::move(row));
    return added;
}

void OptionsSecurityPage::Fill() {
    for (const auto& row : m_Rows)
        row->entry->setText(GetValidPassword(row->texts.valueName));
}

void OptionsSecurityPage::EnableChange(Row& row) {
    reported(row.entry->objectName() + QStringLiteral("_Change&"), QString(), [&](Step& step) {
        step([&] {
            // Enabled exactly when CheckValidPassword rejects the typed text for this row's stored
            // password.
            row.change->setEnabled(!CheckValidPassword(row.entry->text(), row.texts.valueName));
        });
    });
}

bool OptionsSecurityPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Only key presses in one of the two entries are filtered; everything else goes to the base
    // class.
    for (const auto& row : m_Rows) {
        if (row->entry == watched)
            return KeyPress(*row, static_cast<const QKeyEvent&>(*event));
    }
    return QWidget::eventFilter(watched, event);
}

bool OptionsSecurityPage::KeyPress(Row& row, const QKeyEvent& key) {
    // Keys that type nothing, such as Tab or the arrows, are left to the entry and the dialog.
    if (!TypesCharacter(key))
        return false;
    const QChar typed = TypedCharacter(key);
    if (IsPasswordCharacter(typed))
        return false;
    // Return and Enter arrive as 13, and Ctrl+M and Ctrl+J as 13 and 10 (M is the 13th letter, J
    // the 10th). All are swallowed so the dialog never sees them; they press Change only while it
    // is enabled.
    if (typed == QChar(13) || typed == QChar(10)) {
        if (row.change->isEnabled()) {
            row.change->setFocus();
            row.change->click();
        }
        return true;
    }
    // Any other character, such as Ctrl+V (22) or punctuation, beeps and is dropped.
    QApplication::beep();
    return true;
}

void OptionsSecurityPage::SaveOptionsPassword() {
    SavePassword(*m_Rows.front());
}

void OptionsSecurityPage::SaveExitPassword() {
    SavePassword(*m_Rows.back());
}

void OptionsSecurityPage::SavePassword(Row& row) {
    const RowTexts& texts = row.texts;
    reported(QStringLiteral("Save") + texts.valueName + QStringLiteral("Password&"), QString(),
             [&](Step& step) {
                 // Read once, so the prompt and the store both see the same text.
                 const QString typed = row.entry->text();
                 QString title;
                 QString message;
                 step([&] {
                     if (!CheckPassword(QStringLiteral("Confirm password"), texts.confirm, typed,
                                        window())) {
                         title = QStringLiteral("Password not changed");
                         message = texts.notConfirmed;
                     } else if (!StoreValidPassword(typed, texts.valueName)) {
                         title = QStringLiteral("Password not changed");
                         message = texts.storeFailed;
                     } else if (GetValidPassword(texts.valueName).isEmpty()) {
                         title = QStringLiteral("Password cleared");
                         message = texts.cleared;
                     } else {
                         title = QStringLiteral("Password changed");
                         message = texts.set;
                     }
                 });
                 step([&] {
                     if (message.isEmpty())
                         return;
                     QWidget* owner = window();
                     MsgBox(message, vbOKOnly, title, QString(), 0, QString(), owner);
                 });
                 // The entry is reset to what is stored whatever the outcome, so a failed
                 // confirmation drops the typed text; EnableChange then recomputes the button even
                 // when setText left the text as it was.
                 step([&] { row.entry->setText(GetValidPassword(texts.valueName)); });
                 step([&] { EnableChange(row); });
             });
}

void OptionsSecurityPage::CompletePendingChanges() {
    // An enabled button means the entry still differs from the stored password, so each pending
    // row goes through the same confirm-and-store path as a click.
    if (m_Rows.back()->change->isEnabled())
        SaveExitPassword();
    if (m_Rows.front()->change->isEnabled())
        SaveOptionsPassword();
}
