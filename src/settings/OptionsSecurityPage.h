#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QKeyEvent;
class QPushButton;

// Page 3 of the options dialog: the options and exit passwords. An entry shows the stored
// password; a row's Change button is enabled while its entry differs from it, and runs the
// change: typed again in the prompt, stored, and said so. Letters and digits only.
class OptionsSecurityPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsSecurityPage(QWidget* parent = nullptr);
    ~OptionsSecurityPage() override;

    struct RowTexts;

    // Both entries from the stored passwords.
    void Fill();
    void SaveOptionsPassword();
    void SaveExitPassword();
    // The changes typed but not run by their Change buttons: the exit password's first.
    void CompletePendingChanges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row;
    Row& addRow(const RowTexts& texts, int line);
    void SavePassword(Row& row);
    void EnableChange(Row& row);
    // The key filter of an entry: true when the key is discarded.
    bool KeyPress(Row& row, const QKeyEvent& key);

    QGroupBox* fraPasswords = nullptr;
    QLabel* lblNote = nullptr;
    QLabel* lblwarning = nullptr;
    std::vector<std::unique_ptr<Row>> m_Rows; // the options row, then the exit row
};
