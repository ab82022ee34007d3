#pragma once

#include <QFrame>

class QLabel;

// The face of a counter: the digit groups in one label, each unit heading centred above its
// group, and a line between neighbouring groups.
class CounterFace : public QFrame {
    Q_OBJECT
public:
    explicit CounterFace(QWidget* parent = nullptr);

    QLabel* digitLabel() const { return lblCounter; }
    // Rewrites the digit label only when the text differs, so that an unchanged counter is
    // not drawn again.
    void setDigitText(const QString& text);
    QString headings() const { return m_headings; }
    void setHeadings(const QString& headings);
    // Lines stand between neighbouring groups: the first, after the days, only while days
    // are shown.
    int partitionCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Group {
        qreal left = 0;
        qreal right = 0;
    };
    QList<Group> groups() const;

    QLabel* lblCounter = nullptr;
    QString m_headings;
};
