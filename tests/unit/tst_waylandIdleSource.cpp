#include "platform/WaylandIdleSource.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(WaylandIdleSource::Protocol)

// A compositor that cannot be reached is no source, whichever protocol is asked for; the
// answering compositor is tried end to end (e2e_tst_idleSources, against headless sway).
class tst_waylandIdleSource : public QObject {
    Q_OBJECT
private slots:
    void unreachableCompositorAnswersNothing_data();
    void unreachableCompositorAnswersNothing();
};

void tst_waylandIdleSource::unreachableCompositorAnswersNothing_data() {
    QTest::addColumn<QString>("display"); // relative to a fresh temporary folder
    QTest::addColumn<WaylandIdleSource::Protocol>("protocol");
    QTest::addRow("missing socket, ext-idle-notify-v1")
        << "wayland-9" << WaylandIdleSource::Protocol::IdleNotify;
    QTest::addRow("missing socket, org_kde_kwin_idle")
        << "wayland-9" << WaylandIdleSource::Protocol::KdeIdle;
    QTest::addRow("a plain file in its place") << "file" << WaylandIdleSource::Protocol::IdleNotify;
}

void tst_waylandIdleSource::unreachableCompositorAnswersNothing() {
    QFETCH(QString, display);
    QFETCH(WaylandIdleSource::Protocol, protocol);
    QTemporaryDir runtime;
    QFile file(runtime.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    qputenv("WAYLAND_DISPLAY", runtime.filePath(display).toLocal8Bit());
    WaylandIdleSource source(protocol);
    QCOMPARE(source.idleMilliseconds(), std::nullopt);
    QCOMPARE(source.idleMilliseconds(), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_waylandIdleSource)
#include "tst_waylandIdleSource.moc"
