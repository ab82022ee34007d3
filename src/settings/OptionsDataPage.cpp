/*
 * Shows the data file in use in a read-only entry with a Change button. Fill puts the path from
 * GetDataPath into the entry, and each text change copies it into the tooltip so a long path can
 * be read in full. Change runs the data selection dialog modally, then fills the entry again.
 */
#include "OptionsDataPage.h"

#include "app/AppError.h"
#include "data/frmSelectData.h"
#include "data/modDataPath.h"
#include "ui/WidgetNames.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OptionsDataPage::OptionsDataPage(QWidget* parent) : QWidget(parent) {
    fraDataFile =
        named(new QGroupBox(QStringLiteral("Data file"), this), QStringLiteral("fraDataFile"));
    txtDataPath = named(new QLineEdit(fraDataFile), QStringLiteral("txtDataPath"));
    // Only the dialog behind Change alters the path.
    txtDataPath->setReadOnly(true);
    cmdChangeDataPath = named(new QPushButton(QStringLiteral("Change"), fraDataFile),
                              QStringLiteral("cmdChangeDataPath"));
    cmdChangeDataPath->setToolTip(QStringLiteral("Click to change data file"));
    cmdChangeDataPath->setAutoDefault(false);
    auto* row = new QHBoxLayout(fraDataFile);
    row->addWidget(txtDataPath, 1);
    row->addWidget(cmdChangeDataPath);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraDataFile);
    layout->addStretch(1);

    connect(txtDataPath, &QLineEdit::textChanged, this, &OptionsDataPage::txtDataPath_Change);
    connect(cmdChangeDataPath, &QPushButton::clicked, this,
            &OptionsDataPage::cmdChangeDataPath_Click);
}

void OptionsDataPage::Fill() {
    txtDataPath->setText(GetDataPath(DataFileName));
}

void OptionsDataPage::txtDataPath_Change() {
    txtDataPath->setToolTip(txtDataPath->text());
}

void OptionsDataPage::cmdChangeDataPath_Click() {
    reported(QStringLiteral("cmdChangeDataPath_Click&"), QString(), [&](Step& step) {
        step([&] {
            frmSelectData dialog(window());
            dialog.exec();
        });
        // Fill runs whatever exec returned, so the entry shows the path in use after both choosing
        // and cancelling.
        step([&] { Fill(); });
    });
}
