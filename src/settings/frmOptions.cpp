/*
 * Hosts the four option pages in a tab widget above OK, Cancel and Apply. Construction builds the
 * pages, connects the general and timing pages' changed signals to ValChanged, installs an
 * application-wide key filter for Ctrl+Tab and runs Form_Load, which fills every page with
 * m_Loading set so the filling does not enable Apply. OK and Apply both run SaveGlobalSettings,
 * which takes values from the general and timing pages, saves them, updates the main window and
 * last completes pending password changes. Cancel, Escape and the close button only reject.
 */
#include "frmOptions.h"

#include "OptionsDataPage.h"
#include "OptionsGeneralPage.h"
#include "OptionsSecurityPage.h"
#include "OptionsTimingPage.h"
#include "app/AppError.h"
#include "app/Settings.h"
#include "app/StopwatchSavers.h"
#include "modOptions.h"
#include "ui/WidgetNames.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* push = named(new QPushButton(caption, parent), name);
    // No default button: Enter presses nothing the user did not choose.
    push->setAutoDefault(false);
    return push;
}

} // namespace

// A fixed-size dialog whose title bar has only the close button.
frmOptions::frmOptions(frmMain* main)
    : QDialog(main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_Main(main) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    tbsOptions = named(new QTabWidget(this), QStringLiteral("tbsOptions"));
    m_General = named(new OptionsGeneralPage(tbsOptions), QStringLiteral("picOptions0"));
    m_Timing = named(new OptionsTimingPage(tbsOptions), QStringLiteral("picOptions1"));
    m_Data = named(new OptionsDataPage(tbsOptions), QStringLiteral("picOptions2"));
    m_Security = named(new OptionsSecurityPage(tbsOptions), QStringLiteral("picOptions3"));
    const QList<std::tuple<QWidget*, QString, QString>> tabs{
        {m_General, QStringLiteral("General"), QStringLiteral("General options")},
        {m_Timing, QStringLiteral("Timing"), QStringLiteral("System timing options")},
        {m_Data, QStringLiteral("Data"), QStringLiteral("Options for saving data")},
        {m_Security, QStringLiteral("Security"),
         QStringLiteral("Options for security passwords etc.")}};
    for (const auto& [page, caption, tip] : tabs) {
        const int index = tbsOptions->addTab(page, caption);
        tbsOptions->setTabToolTip(index, tip);
    }
    cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("&OK"), this);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("&Cancel"), this);
    cmdApply = button(QStringLiteral("cmdApply"), QStringLiteral("&Apply"), this);
    cmdApply->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbsOptions);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The data and security pages act through their own buttons, so they never enable Apply.
    connect(m_General, &OptionsGeneralPage::changed, this, &frmOptions::ValChanged);
    connect(m_Timing, &OptionsTimingPage::changed, this, &frmOptions::ValChanged);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmOptions::cmdClose_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
    // Installed on the application, the filter sees Ctrl+Tab before whichever control has the
    // focus; eventFilter narrows it to this dialog's widgets.
    qApp->installEventFilter(this);
    Form_Load();
}

void frmOptions::Form_Load() {
    reported(QStringLiteral("Options Form_Load"), QStringLiteral("loading options form"),
             [&](Step& step) {
                 // Set first so the changed signals that the Fill calls raise leave Apply
                 // disabled.
                 step([&] { m_Loading = true; });
                 step([&] { tbsOptions->setCurrentIndex(0); });
                 step([&] { LoadSettingsFromRegistry(); });
                 OptionValues values;
                 step([&] { values = LoadOptionValues(); });
                 step([&] { m_General->Fill(values); });
                 step([&] { m_Timing->Fill(values); });
                 // After the pages are filled, the start box takes the caption for the current
                 // UseTrayIcon.
                 step([&] { m_General->RenameStartMenu(); });
                 step([&] { m_Data->Fill(); });
                 step([&] { m_Security->Fill(); });
                 step([&] { m_Loading = false; });
             });
    // Cleared again outside the steps, so a load that stopped early cannot leave Apply blocked.
    m_Loading = false;
}

void frmOptions::ValChanged() {
    if (!m_Loading)
        cmdApply->setEnabled(true);
}

void frmOptions::SaveGlobalSettings() {
    reported(QStringLiteral("SaveGlobalSettings&"), QString(), [&](Step& step) {
        step([&] {
            OptionValues values;
            m_General->Take(values);
            m_Timing->Take(values);
            SaveOptionValues(values);
        });
        step([&] { ChangeStopwatchAutoSaveTips(); });
        // The tray state comes from the global UseTrayIcon, which a click on the general page
        // already set.
        step([&] { m_Main->ShowTrayIcon(UseTrayIcon); });
        step([&] { m_Main->ApplyRefreshInterval(); });
        // Apply is disabled before the password prompts and messages that the last step may show.
        step([&] { cmdApply->setEnabled(false); });
        step([&] { m_Security->CompletePendingChanges(); });
    });
}

void frmOptions::cmdOK_Click() {
    SaveGlobalSettings();
    accept();
}

void frmOptions::cmdApply_Click() {
    SaveGlobalSettings();
}

void frmOptions::cmdClose_Click() {
    // Nothing is saved; since reject comes here too, Escape and the close button behave like
    // Cancel.
    QDialog::reject();
}

void frmOptions::reject() {
    cmdClose_Click();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys for widgets in this dialog are considered, so other windows keep their own
    // Ctrl+Tab.
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this &&
        Form_KeyDown(static_cast<const QKeyEvent&>(*event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool frmOptions::Form_KeyDown(const QKeyEvent& key) {
    // Control must be the only modifier.
    if (key.key() != Qt::Key_Tab || key.modifiers() != Qt::ControlModifier)
        return false;
    // Wraps around: with four pages, index 3 goes to 0.
    tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
    // The keys go on where the user looks: the new page's first control.
    QWidget* page = tbsOptions->currentWidget();
    // Walks the focus chain from the page while it stays inside it, and focuses the first enabled,
    // visible control that takes Tab focus; if there is none, the focus stays where it was.
    for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    // The key is consumed even when no control took the focus.
    return true;
}
