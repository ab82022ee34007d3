#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about window: the product, its version and its maker, with links to both web sites.
// Shown without modality over the main window; closing it unloads it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void cmdOK_Click();
    void imgLogo_DblClick();
    void lblLarchmereURL_Click();
    void BrowseToWebSite(const QString& address);

    QLabel* imgLogo = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblLarchmereFront = nullptr;
    QLabel* lblLarchmereURL = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblIdleDetection = nullptr;
    QPushButton* cmdOK = nullptr;
};
