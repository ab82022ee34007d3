/*
 * Builds a stopwatch window and readies it to count. The constructor creates the widgets and
 * connects their signals, builds the menu, hands the tray window callbacks that read this window's
 * state at each use, and lays everything out in twips converted to pixels at the screen's logical
 * dpi. Form_Load must come last: it either shows a limit message and stops, leaving the window
 * without a number, or takes a number, registers the window as a saver, sets the caption, resets
 * the count to a paused zero, restores the icon setting and narrows the window, which layOut left
 * wide, so the advanced settings start hidden.
 */
#include "frmStopWatch.h"

#include "MsgBoxStyle.h"
#include "NameKeyFilter.h"
#include "NotifyIcon.h"
#include "StopwatchNumbers.h"
#include "StopwatchText.h"
#include "TrayWindow.h"
#include "WidgetNames.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "data/StopwatchValues.h"
#include "data/modTimeDatabase.h"
#include "modMessage.h"
#include "platform/EventLogging.h"
#include "settings/modRegistry.h"
#include "ucCounterDisplay.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window's widths with its advanced settings shown and hidden, and the room its name box
// and frame leave at its sides, in twips as the window was designed.
constexpr int WideTwips = 5655;
constexpr int NarrowTwips = 2865;
constexpr int NameBoxInsetTwips = 450;
constexpr int NameFrameInsetTwips = 300;
// A twip is a twentieth of a point, so 1440 make an inch.
constexpr int TwipsPerInch = 1440;

// Each helper creates the widget under its parent, which deletes it, and gives it an object name.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    return named(new QPushButton(caption, parent), name);
}

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent) {
    return named(new QCheckBox(caption, parent), name);
}

} // namespace

// Qt::Window makes this a top-level window of its own even though the main window is its parent;
// WA_DeleteOnClose makes it delete itself once closed, so no pointer to it may be used after that.
frmStopWatch::frmStopWatch(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmStopWatch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Stopwatch"));
    setWindowIcon(QIcon(QStringLiteral(":/stopwatch.svg")));
    createControls();
    createMenu();
    // The lambdas read mnuPopup, the check box and m_Closing each time they are called, so the
    // tray window always sees their current values.
    m_Tray = new TrayWindow(this, m_TrayIcon, [this] { return mnuPopup; },
                            {[this] { return chkUseTrayIcon->isChecked(); },
                             [this] { return m_Closing; }, [this] { RenameMenus(); }});
    layOut();
    Form_Load();
}

void frmStopWatch::createControls() {
    uCountCustom = named(new ucCounterDisplay(this), QStringLiteral("uCountCustom"));
    uCountCustomActive = named(new ucCounterDisplay(this), QStringLiteral("uCountCustomActive"));
    picButtonHolder = named(new QWidget(this), QStringLiteral("picButtonHolder"));
    cmdCustomStart =
        button(QStringLiteral("cmdCustomStart"), QStringLiteral("&Start"), picButtonHolder);
    cmdCustomPause =
        button(QStringLiteral("cmdCustomPause"), QStringLiteral("&Pause"), picButtonHolder);
    cmdCustomReset =
        button(QStringLiteral("cmdCustomReset"), QStringLiteral("&Reset"), picButtonHolder);
    fraProjectName = named(new QGroupBox(QStringLiteral("Stopwatch name"), this),
                           QStringLiteral("fraProjectName"));
    txtProjectName = named(new QLineEdit(fraProjectName), QStringLiteral("txtProjectName"));
    txtProjectName->setToolTip(
        QStringLiteral("The stopwatch name can only contain letters and numbers"));
    txtProjectName->setAccessibleName(QStringLiteral("Stopwatch name"));
    new NameKeyFilter(txtProjectName);
    lblNameTip =
        named(new QLabel(QStringLiteral("Pause the stopwatch to change the name"), fraProjectName),
              QStringLiteral("lblNameTip"));
    lblNameTip->setWordWrap(true);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this);
    // The caption matches the wide window that layOut builds; Form_Load's call to
    // cmdShowSettings_Click flips it to "Show advanced".
    cmdShowSettings =
        button(QStringLiteral("cmdShowSettings"), QStringLiteral("&Hide advanced <<<"), this);
    fraAdvanced = named(new QWidget(this), QStringLiteral("fraAdvanced"));
    chkSaveData = checkBox(QStringLiteral("chkSaveData"), QStringLiteral("Save stopwatch history"),
                           fraAdvanced);
    // History saving starts on, matching m_SaveHistory's initial value; Form_Load copies the box
    // into the flag.
    chkSaveData->setChecked(true);
    chkAutoSave =
        checkBox(QStringLiteral("chkAutoSave"), QStringLiteral("A&uto save"), fraAdvanced);
    chkShowActive = checkBox(QStringLiteral("chkShowActive"),
                             QStringLiteral("Show &active time in tip"), fraAdvanced);
    chkShowActive->setToolTip(QStringLiteral("Show active time in the tip that is displayed when "
                                             "you hover over the notification icon"));
    chkUseTrayIcon = checkBox(QStringLiteral("chkUseTrayIcon"),
                              QStringLiteral("Show &notification icon"), fraAdvanced);
    chkUseTrayIcon->setToolTip(
        QStringLiteral("Show an icon for this stopwatch in the notification area (system tray)"));
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("Sa&ve"), fraAdvanced);
    cmdLoadLast =
        button(QStringLiteral("cmdLoadLast"), QStringLiteral("&Load last saved"), fraAdvanced);
    m_TrayIcon = new NotifyIcon(windowIcon(), this);

    connect(cmdCustomStart, &QPushButton::clicked, this, &frmStopWatch::cmdCustomStart_Click);
    connect(cmdCustomPause, &QPushButton::clicked, this, &frmStopWatch::cmdCustomPause_Click);
    connect(cmdCustomReset, &QPushButton::clicked, this, &frmStopWatch::cmdCustomReset_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmStopWatch::CloseForm);
    connect(cmdShowSettings, &QPushButton::clicked, this, &frmStopWatch::cmdShowSettings_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmStopWatch::cmdSave_Click);
    connect(cmdLoadLast, &QPushButton::clicked, this, &frmStopWatch::cmdLoadLast_Click);
    // clicked is emitted only for user clicks, not setChecked, so Form_Load setting chkUseTrayIcon
    // does not run chkUseTrayIcon_Click.
    connect(chkSaveData, &QCheckBox::clicked, this, &frmStopWatch::chkSaveData_Click);
    connect(chkAutoSave, &QCheckBox::clicked, this, &frmStopWatch::chkAutoSave_Click);
    connect(chkShowActive, &QCheckBox::clicked, this, &frmStopWatch::chkShowActive_Click);
    connect(chkUseTrayIcon, &QCheckBox::clicked, this, &frmStopWatch::chkUseTrayIcon_Click);
    // textChanged also fires when the text is set from code, so loading a name updates the caption
    // too.
    connect(txtProjectName, &QLineEdit::textChanged, this, &frmStopWatch::txtProjectName_Change);
}

// The name's frame spans the window; below it the counters and buttons keep to the narrow
// window's width, and the advanced settings stand beyond it, shown only in the wide window.
void frmStopWatch::layOut() {
    uCountCustom->buildFace();
    uCountCustomActive->buildFace();
    auto* nameLayout = new QVBoxLayout(fraProjectName);
    // The name box stands as far inside its frame as the frame inside the window.
    const int inset = twips((NameBoxInsetTwips - NameFrameInsetTwips) / 2);
    const QMargins frame = fraProjectName->contentsMargins();
    const QMargins room = nameLayout->contentsMargins();
    nameLayout->setContentsMargins(qMax(0, inset - frame.left()), room.top(),
                                   qMax(0, inset - frame.right()), room.bottom());
    nameLayout->addWidget(txtProjectName);
    nameLayout->addWidget(lblNameTip);
    // The window keeps its height whether the tip shows or not.
    QSizePolicy keepRoom = lblNameTip->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblNameTip->setSizePolicy(keepRoom);

    auto* buttons = new QHBoxLayout(picButtonHolder);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {cmdCustomStart, cmdCustomPause, cmdCustomReset}) {
        // Three abreast in the narrow window, narrower than the style would have them.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    auto* mainArea = new QWidget(this);
    auto* main = new QVBoxLayout(mainArea);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(uCountCustom);
    main->addWidget(uCountCustomActive);
    main->addWidget(picButtonHolder);
    main->addStretch(1);
    main->addWidget(cmdClose);
    main->addWidget(cmdShowSettings);
    // 2865 − 300 = 2565 twips, 171 pixels at 96 dpi: the narrow window less its two side margins.
    mainArea->setFixedWidth(twips(NarrowTwips - NameFrameInsetTwips));

    auto* advanced = new QVBoxLayout(fraAdvanced);
    advanced->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkSaveData, chkAutoSave, chkShowActive, chkUseTrayIcon})
        advanced->addWidget(w);
    advanced->addStretch(1);
    advanced->addWidget(cmdSave);
    advanced->addWidget(cmdLoadLast);

    auto* body = new QHBoxLayout;
    body->addWidget(mainArea);
    // The advanced column takes any room left beside the fixed-width main area.
    body->addWidget(fraAdvanced, 1);
    auto* layout = new QVBoxLayout(this);
    // 150 twips each side, 300 in all, the same amount cmdShowSettings_Click takes off the name
    // frame's width.
    const int side = twips(NameFrameInsetTwips / 2);
    layout->setContentsMargins(side, side, side, side);
    // Left-aligned so the frame keeps the fixed width it is given instead of stretching.
    layout->addWidget(fraProjectName, 0, Qt::AlignLeft);
    layout->addLayout(body);
    // Designed wide: the load narrows it.
    setFixedWidth(twips(WideTwips));
}

void frmStopWatch::Form_Load() {
    reported(QStringLiteral("Form_Load&"), QString(), [&](Step& step) {
        // The limit is checked before a number is taken, so a refused window keeps number 0 and
        // Opened() reports false.
        const StopwatchLimit limit = CheckStopwatchLimits();
        if (limit != StopwatchLimit::None) {
            step([&] {
                QWidget* owner = this;
                MsgBox(StopwatchLimitPrompt(limit), vbOKOnly, StopwatchLimitTitle(limit), QString(),
                       0, QString(), owner);
            });
            return;
        }
        step([&] { m_SaveHistory = chkSaveData->isChecked(); });
        // Taken before the caption is set, because the caption and the saved key include the
        // number.
        StopWatchNumber = TakeStopwatchNumber();
        AddStopwatchSaver(this);
        step([&] {
            uCountCustom->setCaption(QStringLiteral("Total time"));
            uCountCustomActive->setCaption(QStringLiteral("Active time"));
        });
        step([&] { txtProjectName_Change(); });
        // Written once the stopwatch has its number, so that it names the stopwatch as its
        // caption does.
        step([&] {
            if (!LogDebug)
                return;
            QString event = windowTitle() + QStringLiteral(" started");
            LogDebugEvent(event, 2, vbLogEventTypeInformation);
        });
        step([&] {
            // Paused and then reset, so a new stopwatch opens at zero and not counting; showCount
            // puts those values on the counters.
            m_Count.Pause();
            m_Count.Reset();
            showCount();
            EnableCustomStartButtons(true);
        });
        step([&] {
            // A stored value of 1 shows the icon; 1 is also what is used when nothing is stored.
            chkUseTrayIcon->setChecked(
                GetRegCheckBox(QStringLiteral("StopwatchNotificationIcon"), 1) == 1);
        });
        // Added after the check box has its stored value.
        step([&] { addTrayIcon(); });
        // The window is still at WideTwips from layOut, wider than NarrowTwips, so this call
        // narrows it and hides the advanced settings.
        step([&] { cmdShowSettings_Click(); });
        step([&] { ChangeAutoSaveTip(); });
    });
}

QString frmStopWatch::StopWatchName() const {
    return StopwatchKeyName(windowTitle());
}

int frmStopWatch::twips(int value) const {
    // Example: 2865 twips at 96 dpi give 2865 × 96 / 1440 = 191 pixels.
    return qRound(value * logicalDpiX() / double(TwipsPerInch));
}

void frmStopWatch::focusClose() {
    cmdClose->setFocus();
}

void frmStopWatch::txtProjectName_Change() {
    reported(QStringLiteral("txtProjectName_Change&"), QString(), [&](Step& step) {
        // The caption joins the typed name and the stopwatch's number, and the saved values' key
        // is derived from it.
        step([&] { setWindowTitle(StopwatchCaption(txtProjectName->text(), StopWatchNumber)); });
        step([&] {
            // The saved values are read again on every change of name, so Load last saved is
            // enabled only while the current name has a saved total above zero.
            const StopwatchTotals saved = ReadSavedStopwatch(StopWatchName());
            cmdLoadLast->setEnabled(saved.total > 0);
            MakelastLoadToolTip(saved.total, saved.active);
        });
    });
}

void frmStopWatch::cmdShowSettings_Click() {
    reported(QStringLiteral("cmdShowSettings_Click&"), QString(), [&](Step& step) {
        step([&] {
            // Toggles by the current width: at or below the narrow width it widens, otherwise it
            // narrows.
            const bool widen = width() <= twips(NarrowTwips);
            cmdShowSettings->setText(widen ? QStringLiteral("&Hide advanced <<<")
                                           : QStringLiteral("S&how advanced >>>"));
            // Out of sight is out of reach: hidden settings take no keys.
            fraAdvanced->setVisible(widen);
            // The name's frame and, inside it, the name box and its tip follow the width.
            const int wide = twips(widen ? WideTwips : NarrowTwips);
            // The frame spans the window less the 150-twip margins on each side.
            fraProjectName->setFixedWidth(wide - twips(NameFrameInsetTwips));
            setFixedWidth(wide);
            // As tall as the narrow window needs, whose name tip takes the most lines.
            QLayout* all = layout();
            // Height-for-width is used when available because the word-wrapped tip needs more
            // lines at the narrow width; otherwise the size hint gives the height.
            const int tall =
                all->hasHeightForWidth() ? all->totalHeightForWidth(wide) : sizeHint().height();
            setFixedHeight(qMax(minimumHeight(), tall));
        });
        step([&] { focusClose(); });
    });
}

void frmStopWatch::chkSaveData_Click() {
    // Only copies the box's state into the flag.
    m_SaveHistory = chkSaveData->isChecked();
}

void frmStopWatch::chkAutoSave_Click() {
    AutoSave();
}

void frmStopWatch::chkShowActive_Click() {
    MakeTip();
}

void frmStopWatch::ChangeAutoSaveTip() {
    // SaveInterval decides whether Auto save is offered at all and what its tip says.
    const AutoSaveOffer offer = AutoSaveTip(SaveInterval);
    chkAutoSave->setEnabled(offer.enabled);
    chkAutoSave->setToolTip(offer.toolTip);
}

void frmStopWatch::MakelastLoadToolTip(double total, double active) {
    cmdLoadLast->setToolTip(LastLoadToolTip(total, active));
}
