/*
 * Holds the clock and timing options in two frames. Fill loads an OptionValues into the controls
 * and rebuilds the weekday list; Take corrects any entry still marked modified, then writes the
 * controls back. The three timing entries come from timingEntry, which tags each with its
 * TimingEntry kind and routes its events here: eventFilter drops keys KeyNumeric rejects and, on
 * focus loss, Validate replaces the text with CorrectedTimingText for that kind. Edits,
 * corrections, the slew box and a chosen weekday all emit changed.
 */
#include "OptionsTimingPage.h"

#include "TypedCharacter.h"
#include "app/AppError.h"
#include "app/Counters.h"
#include "ui/WidgetNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int EntryWidthInChars = 8;

} // namespace

OptionsTimingPage::OptionsTimingPage(QWidget* parent) : QWidget(parent) {
    Frame2 = named(new QGroupBox(QStringLiteral("Clock synchronisation"), this),
                   QStringLiteral("Frame2"));
    chkSlew =
        named(new QCheckBox(QStringLiteral("Keep counters synchronised with system clock"), Frame2),
              QStringLiteral("chkSlew"));
    txtSlewCount = named(new QLineEdit(Frame2), QStringLiteral("txtSlewCount"));
    txtSlewCount->setReadOnly(true);
    // An output only: it shows the slew compensation count set by Fill, so it is kept out of the
    // focus chain.
    txtSlewCount->setFocusPolicy(Qt::NoFocus);
    auto* clock = new QVBoxLayout(Frame2);
    clock->addWidget(chkSlew);
    clock->addWidget(txtSlewCount);

    Frame1 = named(new QGroupBox(QStringLiteral("System timing"), this), QStringLiteral("Frame1"));
    txtIdlePeriod = timingEntry(QStringLiteral("txtIdlePeriod"), TimingEntry::Idle);
    txtSaveInterval = timingEntry(QStringLiteral("txtSaveInterval"), TimingEntry::Save);
    txtRefreshInterval = timingEntry(QStringLiteral("txtRefreshInterval"), TimingEntry::Refresh);
    cboFirstDayOfWeek = named(new QComboBox(Frame1), QStringLiteral("cboFirstDayOfWeek"));
    auto* rows = new QGridLayout(Frame1);
    // Captions and fields pair by index; the combo has no unit, so its third column gets an empty
    // label.
    const QList<std::pair<QString, QString>> captions{
        {QStringLiteral("System is 'inactive' after "), QStringLiteral("seconds of no activity")},
        {QStringLiteral("Save counters every"), QStringLiteral("seconds ")},
        {QStringLiteral("Refresh counters every"), QStringLiteral("seconds")},
        {QStringLiteral("First day of the week is"), QString()}};
    const QList<QWidget*> fields{txtIdlePeriod, txtSaveInterval, txtRefreshInterval,
                                 cboFirstDayOfWeek};
    for (int row = 0; row < fields.size(); ++row) {
        auto* label = new QLabel(captions[row].first, Frame1);
        label->setBuddy(fields[row]);
        rows->addWidget(label, row, 0);
        rows->addWidget(fields[row], row, 1);
        rows->addWidget(new QLabel(captions[row].second, Frame1), row, 2);
    }
    // Only the unit column stretches, so the entries keep their narrow width at the left.
    rows->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame2);
    layout->addWidget(Frame1);
    layout->addStretch(1);

    connect(chkSlew, &QCheckBox::clicked, this, &OptionsTimingPage::changed);
    // activated fires only on a user's choice, not on Fill's setCurrentIndex.
    connect(cboFirstDayOfWeek, &QComboBox::activated, this, &OptionsTimingPage::changed);
}

QLineEdit* OptionsTimingPage::timingEntry(const QString& name, TimingEntry entry) {
    auto* line = named(new QLineEdit(Frame1), name);
    // Read back by Validate to pick the correction rule for this entry.
    line->setProperty("timingEntry", int(entry));
    line->setMaximumWidth(line->fontMetrics().averageCharWidth() * EntryWidthInChars);
    line->installEventFilter(this);
    // Fill's setText also emits this; the options dialog ignores it while loading.
    connect(line, &QLineEdit::textChanged, this, &OptionsTimingPage::changed);
    return line;
}

void OptionsTimingPage::Fill(const OptionValues& values) {
    chkSlew->setChecked(values.slewClock);
    txtIdlePeriod->setText(values.idlePeriod);
    txtSaveInterval->setText(values.saveInterval);
    txtRefreshInterval->setText(values.refreshInterval);
    cboFirstDayOfWeek->clear();
    for (int day = 1; day <= 7; ++day)
        cboFirstDayOfWeek->addItem(WeekdayName(day), day);
    m_LoadedFirstDay = values.firstDayOfWeek;
    // findData returns -1 when the shown day is not among 1 to 7, which leaves the combo with no
    // selection.
    m_LoadedDayIndex = cboFirstDayOfWeek->findData(ShownFirstDay(values.firstDayOfWeek));
    cboFirstDayOfWeek->setCurrentIndex(m_LoadedDayIndex);
    txtSlewCount->setText(SlewCountText(SlewCompensation));
}

void OptionsTimingPage::Take(OptionValues& values) {
    for (QLineEdit* entry : {txtIdlePeriod, txtSaveInterval, txtRefreshInterval}) {
        // setText clears the modified flag, so values loaded by Fill are not corrected; only
        // typing since the last correction is.
        if (entry->isModified())
            Validate(entry);
    }
    values.slewClock = chkSlew->isChecked();
    values.idlePeriod = txtIdlePeriod->text();
    values.saveInterval = txtSaveInterval->text();
    values.refreshInterval = txtRefreshInterval->text();
    // With a stored 0 shown as, say, the day at index 1, leaving index 1 saves 0 again; picking
    // index 3 saves its data, 4.
    values.firstDayOfWeek = cboFirstDayOfWeek->currentIndex() == m_LoadedDayIndex
                                ? m_LoadedFirstDay
                                : cboFirstDayOfWeek->currentData().toInt();
}

bool OptionsTimingPage::eventFilter(QObject* watched, QEvent* event) {
    auto* entry = qobject_cast<QLineEdit*>(watched);
    if (entry && event->type() == QEvent::KeyPress)
        return KeyNumeric(static_cast<const QKeyEvent&>(*event));
    // The focus-out event is not consumed: it still reaches the entry after the correction.
    if (entry && event->type() == QEvent::FocusOut)
        Validate(entry);
    return QWidget::eventFilter(watched, event);
}

bool OptionsTimingPage::KeyNumeric(const QKeyEvent& key) {
    if (!TypesCharacter(key) || IsNumericEntryCharacter(TypedCharacter(key)))
        return false;
    QApplication::beep();
    return true;
}

void OptionsTimingPage::Validate(QLineEdit* entry) {
    reported(entry->objectName() + QStringLiteral("_Validate&"), QString(), [&](Step& step) {
        step([&] {
            const auto kind = TimingEntry(entry->property("timingEntry").toInt());
            const QString corrected = CorrectedTimingText(kind, entry->text());
            // Setting only a different text avoids a needless changed signal; the modified flag is
            // cleared either way.
            if (corrected != entry->text())
                entry->setText(corrected);
            entry->setModified(false);
        });
    });
}
