#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP into a Qt signal on the user-interface thread, so that the program
// can end through its orderly shutdown with a save.
class TermSignals : public QObject {
    Q_OBJECT
public:
    explicit TermSignals(QObject* parent = nullptr);
    ~TermSignals() override;

signals:
    void ending(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
