/*
 * Builds a path box and a Browse button side by side. Every text change in the box is sent on as
 * Change. The button runs an Open dialog and writes the choice into the box, so that choice
 * reaches Change by the same path. Filter, filter index and title are plain fields, read only when
 * the dialog opens.
 */
#include "BrowseButton.h"

#include "modFileUtils.h"
#include "modSpecialFolders.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

BrowseButton::BrowseButton(QWidget* parent) : QWidget(parent) {
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    cmdBrowse = new QPushButton(QStringLiteral("Browse"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(txtPath, 1);
    layout->addWidget(cmdBrowse);
    // Focus given to the control goes to the path box.
    setFocusProxy(txtPath);
    // Typing, setPath and a choice in the dialog all change the box's text, so each of them raises
    // Change here.
    connect(txtPath, &QLineEdit::textChanged, this, &BrowseButton::Change);
    connect(cmdBrowse, &QPushButton::clicked, this, &BrowseButton::cmdBrowse_Click);
}

QString BrowseButton::Path() const {
    return txtPath->text();
}

void BrowseButton::setPath(const QString& New_Path) {
    txtPath->setText(New_Path);
}

QString BrowseButton::Caption() const {
    return cmdBrowse->text();
}

void BrowseButton::setCaption(const QString& New_Caption) {
    cmdBrowse->setText(New_Caption);
}

// Cancelling leaves the box as it was; choosing the file already in it raises no Change.
void BrowseButton::cmdBrowse_Click() {
    // An emptied filter falls back to any file, and an index below 1 to the first filter; both
    // fixes are stored in the fields.
    if (m_filter.isEmpty())
        m_filter = AllFilesFilter;
    if (m_filterIndex < 1)
        m_filterIndex = 1;
    const QStringList filters = DialogNameFilters(m_filter);
    // The dialog starts from a folder worked out from the box's current text, with the program's
    // folder as the fallback.
    QFileDialog dialog(this, m_dialogTitle, BrowseStartFolder(txtPath->text(), ProgramFolder()));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed in the dialog need not exist yet: it may be the place for a new file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // An index past the last filter selects none, and the dialog keeps its own default.
    if (m_filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(m_filterIndex - 1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    // Writing the same text would raise no textChanged anyway; the check keeps the box untouched.
    if (txtPath->text() != chosen)
        txtPath->setText(chosen);
}
