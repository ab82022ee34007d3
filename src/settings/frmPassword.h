#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt. A wrong entry offers another try; after six wrong entries in a row the
// seventh makes the user wait ten seconds before the next try.
class frmPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* owner = nullptr);

    QString PCompare;        // the expected password, set by the caller
    bool PasswordOK = false; // whether it was given, read by the caller

    // Given a text, the caption or the message replaces the prompt's own.
    void setTitle(const QString& title);
    void setMessage(const QString& message);

public slots:
    // Cancel, Escape and the title bar's close: no password given.
    void reject() override;

private:
    void Form_Load();
    void cmdOK_Click();
    // The wait after too many wrong entries; false when the user ended it early.
    bool WaitedAfterTooMany();
    // Another try? Hides the prompt on No.
    void AskToTryAgain();
    void GiveUp();

    QLabel* lblMessage = nullptr;
    QLabel* lblLabels = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    int m_FailedAttempts = 0;
};

// Asks for expected over owner; true at once when expected is empty, otherwise true when the
// user typed it.
bool CheckPassword(const QString& title, const QString& message, const QString& expected,
                   QWidget* owner);
