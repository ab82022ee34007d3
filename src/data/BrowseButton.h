#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// A path box with a button that opens the Open dialog to fill it. Disabling the control
// disables box and button alike.
class BrowseButton : public QWidget {
    Q_OBJECT
public:
    // One entry: any file at all.
    static inline const QString AllFilesFilter = QStringLiteral("All Files (*.*)|*.*|");

    explicit BrowseButton(QWidget* parent = nullptr);

    QString Path() const;
    void setPath(const QString& New_Path);
    QString Caption() const;
    void setCaption(const QString& New_Caption);
    // 1 for the first filter.
    qint16 FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(qint16 New_FilterIndex) { m_filterIndex = New_FilterIndex; }
    // "Description|pattern|Description|pattern|"
    QString Filter() const { return m_filter; }
    void setFilter(const QString& New_Filter) { m_filter = New_Filter; }
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& New_DialogTitle) { m_dialogTitle = New_DialogTitle; }

signals:
    // The path changed: typed, set, or chosen in the Open dialog.
    void Change();

private:
    void cmdBrowse_Click();

    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QString m_filter = AllFilesFilter;
    qint16 m_filterIndex = 1;
    QString m_dialogTitle = QStringLiteral("Open");
};
