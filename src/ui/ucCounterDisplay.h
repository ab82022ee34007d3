#pragma once

#include <optional>

#include <QFrame>

class ActiveLight;
class CounterFace;
class QHBoxLayout;
class QLabel;

// Shows one counter: a caption, the time as digit groups under their unit headings, a light
// that is green while the counter runs and red while it is paused, and the time in words as
// the digits' tip. It keeps the value but never counts by itself: its owner sets the value or
// adds to it, and says when to draw.
class ucCounterDisplay : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    // The light's colours in the system's numbering (blue * 65536 + green * 256 + red).
    static constexpr int PausedColour = 255;
    static constexpr int RunningColour = 65280;

    explicit ucCounterDisplay(QWidget* parent = nullptr);

    // The time in words, or "0 seconds" before the first calculation.
    QString TimeDescription() const;
    // The digits' tip, which a screen reader also reads as their description.
    QString DigitsTip() const;
    // Takes the value as the one the description tells, without drawing anything.
    void CalcParts();
    // Adds to the value while the counter runs; nothing for an amount of 0 or less.
    void AddTicks(double AdditionalTicks);
    // Recomputes and shows the value.
    void RefreshDisplay();
    QString Caption() const;
    void setCaption(const QString& caption);
    void Pause();
    void Start();
    // Sets the value to 0 and shows it; running or paused stays as it was.
    void Reset();
    bool Paused() const { return m_Paused; }
    double ElapsedSeconds() const;
    void setElapsedSeconds(double seconds);
    double TickCount() const { return m_TickCount; }
    // Sets the value without recomputing or drawing.
    void setTickCount(double ticks);

    int ActiveColour() const { return m_ActiveColour; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Makes the caption, the light and the digits, showing what the counter holds; its window
    // calls it before it first shows the counter, and drawing the value makes them too. A
    // counter that is never shown makes none of them: a window that stays in the notification
    // area loads none of their code.
    void buildFace();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showActiveColour(int colour);
    void paintLight();
    void fitToFont() const;

    // The words and parts of the value last worked out, made when first read; nothing before
    // the first calculation.
    mutable std::optional<QString> m_TimeDescription = QString();
    double m_DescribedTicks = 0;
    double m_TickCount = 0;
    mutable double m_Days = 0;
    mutable double m_Hours = 0;
    mutable double m_Minutes = 0;
    mutable double m_Seconds = 0;
    // The value and the days setting the face shows, once it has shown them.
    struct Shown {
        double ticks = 0;
        bool showDays = false;
    };
    std::optional<Shown> m_Shown;
    bool m_Paused = false;
    int m_ActiveColour = RunningColour;

    QString m_Caption;
    // Whether the room around the caption, which comes from its font, is measured yet.
    mutable bool m_fitted = false;
    // Made by buildFace.
    QHBoxLayout* m_captionRow = nullptr;
    ActiveLight* shpActive = nullptr;
    QLabel* lblCaption = nullptr;
    CounterFace* ShpCounter = nullptr;
};
