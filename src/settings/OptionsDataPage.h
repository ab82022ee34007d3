#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

// Page 2 of the options dialog: the data file in use, and Change to choose another. A file
// chosen there is in use at once; it does not wait for Apply.
class OptionsDataPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsDataPage(QWidget* parent = nullptr);

    void Fill();

private:
    void cmdChangeDataPath_Click();
    void txtDataPath_Change();

    QGroupBox* fraDataFile = nullptr;
    QLineEdit* txtDataPath = nullptr;
    QPushButton* cmdChangeDataPath = nullptr;
};
