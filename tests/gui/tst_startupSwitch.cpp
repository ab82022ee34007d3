/*
 * Checks HasStartupSwitch on whole argument lists, the program's own path included, through a
 * single data-driven test.
 */
#include "app/Startup.h"

#include <QTest>

class tst_startupSwitch : public QObject {
    Q_OBJECT
private slots:
    void startupSwitch_data();
    void startupSwitch();
};

void tst_startupSwitch::startupSwitch_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("startedAtLogon");
    QTest::addRow("alone") << QStringList{"tickwell", "/startup"} << true;
    QTest::addRow("capitals") << QStringList{"tickwell", "/STARTUP"} << true;
    QTest::addRow("mixed case amid others")
        << QStringList{"tickwell", "-x", "/StartUp", "--y"} << true;
    // The switch counts even inside a longer word, so the match is a case-insensitive search for
    // the text and not a comparison of the whole argument.
    QTest::addRow("inside a longer word") << QStringList{"tickwell", "a/startupz"} << true;
    QTest::addRow("shortened") << QStringList{"tickwell", "/start"} << false;
    QTest::addRow("without the slash") << QStringList{"tickwell", "startup"} << false;
    QTest::addRow("nothing") << QStringList{"tickwell"} << false;
    // The first item is the program itself and is not searched: its path holds /Startup, yet the
    // result is false.
    QTest::addRow("program under a Startup folder")
        << QStringList{"/home/ann/Startup/tickwell"} << false;
    // Here the result comes from the second item alone.
    QTest::addRow("program under a startup folder, with the switch")
        << QStringList{"/opt/startup/tickwell", "/startup"} << true;
}

void tst_startupSwitch::startupSwitch() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, startedAtLogon);
    QCOMPARE(HasStartupSwitch(arguments), startedAtLogon);
}

QTEST_GUILESS_MAIN(tst_startupSwitch)
#include "tst_startupSwitch.moc"
