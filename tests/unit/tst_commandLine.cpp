/*
 * Tests what CommandLineAnswer gives for an argument list: nothing when the program should start,
 * or else text ending in a newline whose first line is the version or the usage. The rows show
 * that the first argument is never read as a switch, that a switch after /startup still counts,
 * that the first switch asked for wins, and that matching is exact and case-sensitive. A separate
 * check makes sure the usage text names every switch.
 */
#include "app/CommandLine.h"

#include <QTest>

// The answers a command-line user gets without the program starting.
class tst_commandLine : public QObject {
    Q_OBJECT
private slots:
    void answer_data();
    void answer();
    void usageNamesEverySwitch();
};

void tst_commandLine::answer_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine"); // empty: the program starts

    // TICKWELL_VERSION must expand to a string literal, because it is joined to the text at
    // compile time.
    const QString version = QStringLiteral("tickwell " TICKWELL_VERSION);
    const QString usage = QStringLiteral("Usage: tickwell [/startup]");
    QTest::addRow("no arguments") << QStringList{"tickwell"} << QString();
    QTest::addRow("log-on start") << QStringList{"/usr/bin/tickwell", "/startup"} << QString();
    QTest::addRow("version") << QStringList{"tickwell", "--version"} << version;
    QTest::addRow("help") << QStringList{"tickwell", "--help"} << usage;
    QTest::addRow("short help") << QStringList{"tickwell", "-h"} << usage;
    QTest::addRow("after the log-on switch")
        << QStringList{"tickwell", "/startup", "--version"} << version;
    QTest::addRow("the first one asked") << QStringList{"tickwell", "--help", "--version"} << usage;
    // The first argument is the program's path, so "--version" in that place is no switch and the
    // program starts.
    QTest::addRow("a program named like a switch") << QStringList{"--version"} << QString();
    QTest::addRow("a longer word is no switch")
        << QStringList{"tickwell", "--versions", "--helpful"} << QString();
    QTest::addRow("switches match exactly") << QStringList{"tickwell", "--VERSION"} << QString();
}

void tst_commandLine::answer() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);

    const std::optional<QString> answer = CommandLineAnswer(arguments);
    // An answer comes back exactly when the row expects a first line, so every empty firstLine
    // must mean that no answer is given.
    QCOMPARE(answer.has_value(), !firstLine.isEmpty());
    if (!answer)
        return;
    QVERIFY2(answer->endsWith(u'\n'), qPrintable(*answer));
    // section(u'\n', 0, 0) takes the text before the first newline; any later lines, such as the
    // rest of the usage, are not compared.
    QCOMPARE(answer->section(u'\n', 0, 0), firstLine);
}

void tst_commandLine::usageNamesEverySwitch() {
    // value_or turns a missing answer into an empty string, so each switch check below fails
    // instead of throwing bad_optional_access.
    const QString usage = CommandLineAnswer({"tickwell", "--help"}).value_or(QString());
    for (const char* switchName : {"/startup", "--version", "--help", "-h"})
        QVERIFY2(usage.contains(QLatin1String(switchName)), switchName);
}

QTEST_GUILESS_MAIN(tst_commandLine)
#include "tst_commandLine.moc"
