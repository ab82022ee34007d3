// The floor a tray program stands on: a Qt Widgets program holding an icon in the notification
// area and a one-second timer that sets its tip, as Tickwell's refresh does, and nothing else.
// bench_idleCpu measures Tickwell against it.
#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QSystemTrayIcon tray(QIcon(QStringLiteral(TICKWELL_ICON_PATH)));
    tray.show();
    qint64 seconds = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &tray, [&] {
        ++seconds;
        tray.setToolTip(QStringLiteral("Running %1 seconds").arg(seconds));
    });
    timer.start(1000);
    return QApplication::exec();
}
