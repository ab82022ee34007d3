#include "TestSupport.h"

#include "app/AppGlobals.h"
#include "platform/Registry.h"
#include "settings/modOptions.h"
#include "settings/modRegistry.h"

#include <QProcess>
#include <QTest>

// The log-on entry that "Run when user logs on" writes is one the desktop accepts, wherever the
// program lives: installed, or in a build folder whose path holds a space or a quote.
class tst_autostartEntry : public QObject {
    Q_OBJECT
private slots:
    void desktopAcceptsTheEntry_data();
    void desktopAcceptsTheEntry();
};

void tst_autostartEntry::desktopAcceptsTheEntry_data() {
    QTest::addColumn<QString>("programPath");
    QTest::addRow("installed") << "/usr/bin/tickwell";
    QTest::addRow("space in the path") << "/home/ann/my builds/tickwell";
    QTest::addRow("shell characters") << "/home/ann/\"q\" $HOME `x` 100%/tickwell";
    QTest::addRow("backslash") << "/home/ann/a\\b/tickwell";
    QTest::addRow("non-Latin") << QString::fromUtf8("/home/яна/tickwell");
}

void tst_autostartEntry::desktopAcceptsTheEntry() {
    QFETCH(QString, programPath);
    TempRegistry registry;
    QCOMPARE(RegSetKeyValue(HKEY_CURRENT_USER, RunKeyPath, ProductName, StartupCommand(programPath),
                            REG_SZ, true),
             ERROR_SUCCESS);

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"),
                   {registry.dir() + QStringLiteral("/autostart/Tickwell.desktop")});
    QVERIFY(validate.waitForFinished(10000));
    const QByteArray said = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());
}

QTEST_GUILESS_MAIN(tst_autostartEntry)
#include "tst_autostartEntry.moc"
