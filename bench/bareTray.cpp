// The floor a tray program stands on: a Qt Widgets program holding an icon in the notification
// area and a one-second timer that sets its tip, as Tickwell's refresh does, and nothing else.
// With --window it also shows a window whose one label shows the seconds as a counter's digits,
// changing every second: the floor of any program that shows a running time.
// bench_idleCpu measures Tickwell against both.
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QSystemTrayIcon tray(QIcon(QStringLiteral(TICKWELL_ICON_PATH)));
    tray.show();
    // Made only for the window's run, so that the tray-only floor holds no widget it never shows.
    std::unique_ptr<QLabel> digits;
    if (QApplication::arguments().contains(QStringLiteral("--window"))) {
        digits = std::make_unique<QLabel>(QStringLiteral("00 00 00"));
        digits->setFont(QFont(QStringLiteral("Arial"), 20));
        digits->show();
    }
    qint64 seconds = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &tray, [&] {
        ++seconds;
        tray.setToolTip(QStringLiteral("Running %1 seconds").arg(seconds));
        if (digits)
            digits->setText(QStringLiteral("%1 %2 %3")
                                .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    });
    timer.start(1000);
    return QApplication::exec();
}
