/*
 * Keeps four check boxes in step with an OptionValues: Fill copies the stored values in, Take
 * copies the boxes back out, and the owning dialog calls both. Each click emits changed. The tray
 * box also writes the global UseTrayIcon at once and retitles the start box through
 * RenameStartMenu. The start box carries a three-state value: Fill casts startHidden to a
 * Qt::CheckState and Take stores checkState() back, so 0, 1 and 2 map to unchecked, partial and
 * checked.
 */
#include "OptionsGeneralPage.h"

#include "app/AppError.h"
#include "app/Settings.h"
#include "modOptions.h"
#include "ui/WidgetNames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

OptionsGeneralPage::OptionsGeneralPage(QWidget* parent) : QWidget(parent) {
    fraApplication = named(new QGroupBox(QStringLiteral("Application settings"), this),
                           QStringLiteral("fraApplication"));
    chkMinToTray = named(new QCheckBox(QStringLiteral("Show system tray icon"), fraApplication),
                         QStringLiteral("chkMinToTray"));
    chkMinToTray->setToolTip(
        QStringLiteral("Just show tray icon when the application is minimised"));
    chkRunOnStartup = named(new QCheckBox(QStringLiteral("Run when user logs on"), fraApplication),
                            QStringLiteral("chkRunOnStartup"));
    chkStartMin = named(new QCheckBox(QStringLiteral("Start hidden if logging on"), fraApplication),
                        QStringLiteral("chkStartMin"));
    chkShowDays = named(new QCheckBox(QStringLiteral("Show days in counters"), fraApplication),
                        QStringLiteral("chkShowDays"));
    chkShowDays->setToolTip(QStringLiteral("Show days instead of only hours in counters"));

    auto* boxes = new QVBoxLayout(fraApplication);
    for (QCheckBox* box : {chkMinToTray, chkRunOnStartup, chkStartMin, chkShowDays})
        boxes->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraApplication);
    layout->addStretch(1);

    connect(chkMinToTray, &QCheckBox::clicked, this, &OptionsGeneralPage::chkMinToTray_Click);
    connect(chkRunOnStartup, &QCheckBox::clicked, this, &OptionsGeneralPage::chkRunOnStartup_Click);
    connect(chkStartMin, &QCheckBox::clicked, this, &OptionsGeneralPage::chkStartMin_Click);
    // Show days has no handler of its own; it only marks the page changed and takes effect when
    // the values are taken and saved.
    connect(chkShowDays, &QCheckBox::clicked, this, &OptionsGeneralPage::changed);
}

void OptionsGeneralPage::Fill(const OptionValues& values) {
    chkShowDays->setChecked(values.showDays);
    chkMinToTray->setChecked(values.useTrayIcon);
    chkRunOnStartup->setChecked(values.runOnStartup);
    chkStartMin->setEnabled(values.runOnStartup);
    // A PartiallyChecked value makes the box tristate, so a stored greyed state is shown as it is.
    chkStartMin->setCheckState(Qt::CheckState(values.startHidden));
}

void OptionsGeneralPage::Take(OptionValues& values) const {
    values.useTrayIcon = chkMinToTray->isChecked();
    values.runOnStartup = chkRunOnStartup->isChecked();
    values.startHidden = chkStartMin->checkState();
    values.showDays = chkShowDays->isChecked();
}

void OptionsGeneralPage::RenameStartMenu() {
    // The caption reads the global, not the box, so it must run after UseTrayIcon is set.
    chkStartMin->setText(UseTrayIcon ? QStringLiteral("Start hidden if logging on")
                                     : QStringLiteral("Start minimized if logging on"));
}

// The main window hides to the tray or minimises by the box at once, whether or not the
// change is saved.
void OptionsGeneralPage::chkMinToTray_Click() {
    reported(QStringLiteral("chkMinToTray_Click&"), QString(), [&](Step& step) {
        // Set first: the next step's caption depends on it.
        step([&] { UseTrayIcon = chkMinToTray->isChecked(); });
        step([&] { RenameStartMenu(); });
        step([&] { emit changed(); });
    });
}

void OptionsGeneralPage::chkRunOnStartup_Click() {
    reported(QStringLiteral("chkRunOnStartup_Click&"), QString(), [&](Step& step) {
        // Same rule as Fill: starting hidden is only offered while run at log-on is ticked.
        step([&] { chkStartMin->setEnabled(chkRunOnStartup->isChecked()); });
        step([&] { emit changed(); });
    });
}

// A greyed state comes only from the stored value; a click leaves the two plain states.
void OptionsGeneralPage::chkStartMin_Click() {
    chkStartMin->setTristate(false);
    emit changed();
}
