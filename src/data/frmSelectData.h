#pragma once

#include <QDialog>

class BrowseButton;
class QLabel;
class QPushButton;

// Where the user points the program at a data file, or makes a new one from the template. A
// file becomes the data file only when it opens as one; it is then stored for the user.
// Cancel sets DataSelectCancelled; closing the window does not.
class frmSelectData : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectData(QWidget* parent = nullptr);

private:
    void Form_Load();
    void brsDataPath_Change();
    void cmdNew_Click();
    // Asks before it creates the missing tables of a team database; raises a failure.
    void NewTeamDatabase(const QString& url);
    // Asks what a new file needs asked and makes its folder; false when the user stopped.
    bool PrepareNewFile(const QString& path);
    bool ApplyChanges();
    void cmdOK_Click();
    void cmdApply_Click();
    void cmdCancel_Click();

    QLabel* imgLogo = nullptr;
    QLabel* lblExplanation = nullptr;
    BrowseButton* brsDataPath = nullptr;
    QLabel* lblDetails = nullptr;
    QLabel* lblNewData = nullptr;
    QLabel* lblNote = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdApply = nullptr;
};
