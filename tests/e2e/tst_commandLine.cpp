#include "E2eSupport.h"

#include <QTest>

// The real program answers --version and --help on standard output, with no display at all,
// and touches none of the user's files: not the settings, not the lock of a running Tickwell.
class tst_commandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void answersBesideARunningTickwell();
};

void tst_commandLine::answersWithoutADisplay_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("firstLine");
    QTest::addRow("version") << "--version"
                             << "tickwell " TICKWELL_VERSION;
    QTest::addRow("help") << "--help"
                          << "Usage: tickwell [/startup]";
}

void tst_commandLine::answersWithoutADisplay() {
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);
    E2eHome home;
    home.writeSettings(QuickSettings);
    const QMap<QString, QByteArray> before = home.snapshot();
    QProcess tickwell;
    QProcessEnvironment env = home.environment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    tickwell.setProcessEnvironment(env);
    tickwell.start(qEnvironmentVariable("TICKWELL_BINARY"), {argument});
    QVERIFY(tickwell.waitForFinished(10000));

    QCOMPARE(tickwell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tickwell.exitCode(), 0);
    QCOMPARE(tickwell.readAllStandardError(), QByteArray());
    const QString out = QString::fromLocal8Bit(tickwell.readAllStandardOutput());
    QCOMPARE(out.section(u'\n', 0, 0), firstLine);
    QVERIFY(out.endsWith(u'\n'));
    QCOMPARE(home.snapshot(), before);
}

// A running Tickwell holds the lock; asking another for its version neither says that one
// runs already nor calls it forward.
void tst_commandLine::answersBesideARunningTickwell() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess running(home);
    running.start();
    QVERIFY2(!running.nextRefresh(15000).isEmpty(), qPrintable(running.otherLines().join(u'\n')));

    QProcess asked;
    asked.setProcessEnvironment(home.environment());
    asked.start(qEnvironmentVariable("TICKWELL_BINARY"), {QStringLiteral("--version")});
    QVERIFY(asked.waitForFinished(10000));
    QCOMPARE(asked.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(asked.readAllStandardOutput()),
             QStringLiteral("tickwell " TICKWELL_VERSION "\n"));
    QVERIFY(waitForWindow(QStringLiteral("Tickwell is already running"), 1500).isEmpty());
    QVERIFY(running.process().state() == QProcess::Running);
}

QTEST_GUILESS_MAIN(tst_commandLine)
#include "tst_commandLine.moc"
