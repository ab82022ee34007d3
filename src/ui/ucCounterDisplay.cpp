#include "ucCounterDisplay.h"

#include "ActiveLight.h"
#include "CounterFace.h"
#include "TimeDescription.h"
#include "app/AppError.h"
#include "app/Settings.h"

#include <QAccessibleWidget>
#include <QColor>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The system's colour number as a colour: red in the low byte.
QColor colourOf(int number) {
    return QColor(number & 0xff, (number >> 8) & 0xff, (number >> 16) & 0xff);
}

// The digits as a screen reader reads them: the digits, and the time in words as their
// description. The words are made when the reader asks, as the tip's are when the pointer rests.
class DigitsAccessible final : public QAccessibleWidget {
public:
    DigitsAccessible(QLabel* digits, ucCounterDisplay* counter)
        : QAccessibleWidget(digits, QAccessible::StaticText), m_counter(counter) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        if (kind == QAccessible::Description && m_counter)
            return m_counter->DigitsTip();
        return QAccessibleWidget::text(kind);
    }

private:
    QPointer<ucCounterDisplay> m_counter;
};

QAccessibleInterface* digitsAccessible(const QString& /*className*/, QObject* object) {
    auto* digits = qobject_cast<QLabel*>(object);
    auto* face = digits ? qobject_cast<CounterFace*>(digits->parentWidget()) : nullptr;
    auto* counter = face ? qobject_cast<ucCounterDisplay*>(face->parentWidget()) : nullptr;
    if (!counter || face->digitLabel() != digits)
        return nullptr;
    return new DigitsAccessible(digits, counter);
}

} // namespace

ucCounterDisplay::ucCounterDisplay(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("shpBoarder"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    static const bool accessible = [] {
        QAccessible::installFactory(digitsAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
}

// Not at the first polish: the toolkit polishes every widget soon after it is made, shown or
// not.
void ucCounterDisplay::buildFace() {
    if (ShpCounter)
        return;
    lblCaption = new QLabel(m_Caption, this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    shpActive = new ActiveLight(this);
    shpActive->setObjectName(QStringLiteral("shpActive"));
    ShpCounter = new CounterFace(this);
    ShpCounter->digitLabel()->installEventFilter(this);

    m_captionRow = new QHBoxLayout;
    m_captionRow->addWidget(shpActive);
    m_captionRow->addWidget(lblCaption, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_captionRow);
    layout->addWidget(ShpCounter);
    paintLight();
    RefreshDisplay();
}

// The light stands as tall as the caption's letters, and the room around them grows with the
// caption's font, at any font resolution. Measured when the counter is first laid out rather
// than when it is made: a window that stays in the notification area never loads the fonts.
void ucCounterDisplay::fitToFont() const {
    if (m_fitted || !lblCaption)
        return;
    m_fitted = true;
    const QFontMetrics caption = lblCaption->fontMetrics();
    const int gap = caption.height() / 3;
    shpActive->setFixedSize(caption.ascent(), caption.ascent());
    m_captionRow->setSpacing(gap);
    layout()->setContentsMargins(gap, gap, gap, gap);
    layout()->setSpacing(gap);
}

QSize ucCounterDisplay::sizeHint() const {
    fitToFont();
    return QFrame::sizeHint();
}

QSize ucCounterDisplay::minimumSizeHint() const {
    fitToFont();
    return QFrame::minimumSizeHint();
}

QString ucCounterDisplay::TimeDescription() const {
    if (!m_TimeDescription) {
        reported(QStringLiteral("CalcParts&"), QString(), [&](Step& step) {
            step([&] {
                m_TimeDescription =
                    CalcTimeDescription(m_DescribedTicks, m_Days, m_Hours, m_Minutes, m_Seconds);
            });
        });
    }
    return m_TimeDescription.value_or(QString()).isEmpty() ? QStringLiteral("0 seconds")
                                                           : *m_TimeDescription;
}

// The words are made when they are read: while the window is hidden, only a tip that the tray
// is about to show reads them.
void ucCounterDisplay::CalcParts() {
    m_DescribedTicks = m_TickCount;
    m_TimeDescription.reset();
}

void ucCounterDisplay::AddTicks(double AdditionalTicks) {
    reported(QStringLiteral("AddTicks&"), QString(), [&](Step& step) {
        step([&] {
            if (m_Paused || !(AdditionalTicks > 0))
                return;
            m_TickCount += AdditionalTicks;
            CalcParts();
        });
    });
}

void ucCounterDisplay::RefreshDisplay() {
    // A counter that stands still, as the active time does while nobody works, shows what it
    // shows already: nothing is worked out again.
    if (m_Shown && m_Shown->ticks == m_TickCount && m_Shown->showDays == ShowDays &&
        m_DescribedTicks == m_TickCount)
        return;
    buildFace();
    reported(QStringLiteral("RefreshDisplay&"), QString(), [&](Step& step) {
        bool digitsShown = false;
        step([&] {
            CalcParts();
            CalcTimeParts(m_DescribedTicks, m_Days, m_Hours, m_Minutes, m_Seconds);
        });
        step([&] {
            ShpCounter->setDigitText(
                CounterDigitText(m_Days, m_Hours, m_Minutes, m_Seconds, ShowDays));
            ShpCounter->setHeadings(CounterHeadings(ShowDays));
            digitsShown = true;
        });
        step([&] {
            if (digitsShown)
                m_Shown = Shown{m_TickCount, ShowDays};
        });
    });
}

// The digits' tip is the time in words, made when the pointer rests on them rather than at
// every second the counter runs.
bool ucCounterDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && ShpCounter && watched == ShpCounter->digitLabel()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), DigitsTip(),
                           ShpCounter->digitLabel());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

QString ucCounterDisplay::DigitsTip() const {
    return TimeDescription() + u' ';
}

QString ucCounterDisplay::Caption() const {
    return m_Caption;
}

void ucCounterDisplay::setCaption(const QString& caption) {
    m_Caption = caption;
    if (lblCaption)
        lblCaption->setText(caption);
    setAccessibleName(caption);
}

void ucCounterDisplay::Pause() {
    m_Paused = true;
    showActiveColour(PausedColour);
}

void ucCounterDisplay::Start() {
    m_Paused = false;
    showActiveColour(RunningColour);
}

void ucCounterDisplay::Reset() {
    reported(QStringLiteral("Reset&"), QString(), [&](Step& step) {
        step([&] { m_TickCount = 0; });
        step([&] { RefreshDisplay(); });
    });
}

double ucCounterDisplay::ElapsedSeconds() const {
    return m_TickCount / 1000.0;
}

void ucCounterDisplay::setElapsedSeconds(double seconds) {
    m_TickCount = seconds * 1000.0;
}

void ucCounterDisplay::setTickCount(double ticks) {
    m_TickCount = ticks;
}

// Called at every refresh: the light and its tip are set only when the colour changes.
void ucCounterDisplay::showActiveColour(int colour) {
    if (colour == m_ActiveColour)
        return;
    m_ActiveColour = colour;
    if (shpActive)
        paintLight();
}

void ucCounterDisplay::paintLight() {
    shpActive->setColour(colourOf(m_ActiveColour));
    shpActive->setToolTip(m_ActiveColour == RunningColour ? QStringLiteral("Counting")
                                                          : QStringLiteral("Paused"));
}
