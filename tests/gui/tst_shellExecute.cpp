/*
 * Runs ShellExecute on small shell scripts written into temporary folders, and on addresses, and
 * checks the result code it returns for each case. The programs cases pass a bare file name with
 * the folder as the working place, so the file is looked for there and, when the folder has none,
 * on the PATH. Scripts made by recorder write their argument count, their arguments and their
 * working folder to a file that the test reads back. The program may still be running when
 * ShellExecute returns, so the checks poll until that file has content. The address case sends
 * https to openAddress through QDesktopServices, so no browser starts.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// A program that writes how many arguments it got, each on a line, and where it ran.
QByteArray recorder(const QString& outFile) {
    // The output path sits in single quotes, so a path with spaces stays one word to the shell.
    // Quoting "$a" keeps each argument whole, so a parameter with spaces comes out on one line.
    return "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd; } > '" +
           outFile.toLocal8Bit() + "'\n";
}

// A failing QVERIFY returns from this void helper only, so the caller carries on, but the failure
// is still recorded against the running test.
void writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// Owner-only permissions: ReadWrite leaves the execute bit off for the access-denied row, and
// Runnable adds it.
constexpr QFile::Permissions ReadWrite = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions Runnable = ReadWrite | QFile::ExeOwner;

} // namespace

class tst_shellExecute : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by the slot name given in addressesOpenInTheirProgram, so it
    // must stay a slot for that lookup by name to find it.
    void openAddress(const QUrl& url) { m_opened << url.toString(); }

private slots:
    void programs_data();
    void programs();
    void programGetsOneArgumentInItsFolder();
    void programWithoutArguments();
    void addressesOpenInTheirProgram();
    void addressWithoutProgramFails();

private:
    QStringList m_opened;
};

void tst_shellExecute::programs_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: no file is written
    QTest::addColumn<bool>("executable");
    QTest::addColumn<long>("result");
    QTest::addRow("missing") << "tickwellreports" << QByteArray() << false << SE_ERR_FNF;
    QTest::addRow("may not be run")
        << "tickwellreports" << QByteArray("#!/bin/sh\n") << false << SE_ERR_ACCESSDENIED;
    // This file is runnable, but its content is not something the system can start, so the call
    // reports a format error rather than access denied.
    QTest::addRow("cannot be started")
        << "tickwellreports" << QByteArray("\x7f\x45LF garbage") << true << ERROR_BAD_FORMAT;
    QTest::addRow("starts") << "tickwellreports" << QByteArray("#!/bin/sh\nexit 0\n") << true
                            << ShellSuccess;
    // No file is written, so the folder holds nothing by that name and the search falls through to
    // the PATH, where the standard true command is found.
    QTest::addRow("found on the PATH") << "true" << QByteArray() << false << ShellSuccess;
}

void tst_shellExecute::programs() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(long, result);
    QTemporaryDir folder;
    // The missing and PATH rows have empty content, so they leave the folder empty.
    if (!content.isEmpty())
        writeFile(folder.filePath(file), content, executable ? Runnable : ReadWrite);
    QCOMPARE(ShellExecute(file, QStringLiteral("datapath=/x.twd"), folder.path()), result);
}

void tst_shellExecute::programGetsOneArgumentInItsFolder() {
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString out = elsewhere.filePath(QStringLiteral("out.txt"));
    writeFile(folder.filePath(QStringLiteral("tickwellreports")), recorder(out), Runnable);
    // The spaces check that the whole parameter string arrives as a single argument and is not
    // split at blanks: the script must report a count of 1.
    const QString parameters = QStringLiteral("datapath=/home/a b/my data.twd");
    QCOMPARE(ShellExecute(QStringLiteral("tickwellreports"), parameters, folder.path()),
             ShellSuccess);
    // Polls, because the program may still be running when ShellExecute returns.
    QTRY_VERIFY(QFileInfo(out).size() > 0);
    QFile result(out);
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(result.readAll()).split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("1"));
    QCOMPARE(lines.value(1), parameters);
    // The paths are compared in canonical form because the temporary folder may be reached through
    // a symbolic link, while pwd reports another form of the same folder.
    QCOMPARE(QFileInfo(lines.value(2)).canonicalFilePath(),
             QFileInfo(folder.path()).canonicalFilePath());
}

void tst_shellExecute::programWithoutArguments() {
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("out.txt"));
    writeFile(folder.filePath(QStringLiteral("prog")), recorder(out), Runnable);
    // A full path with no parameters and no folder. The first line the recorder writes is the
    // argument count, which must be 0.
    QCOMPARE(ShellExecute(folder.filePath(QStringLiteral("prog")), QString(), QString()),
             ShellSuccess);
    QTRY_VERIFY(QFileInfo(out).size() > 0);
    QFile result(out);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readLine().trimmed(), QByteArray("0"));
}

void tst_shellExecute::addressesOpenInTheirProgram() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openAddress");
    m_opened.clear();
    QCOMPARE(ShellExecute(QStringLiteral("https://www.larchmere.co.uk/a b"), QString(), QString()),
             ShellSuccess);
    // The handler is unset before the comparison, because a failing QCOMPARE returns at once and
    // would otherwise leave the handler pointing at this object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(m_opened, QStringList{QStringLiteral("https://www.larchmere.co.uk/a b")});
}

void tst_shellExecute::addressWithoutProgramFails() {
    // No handler and no desktop to ask: nothing opens it, and that is said.
    QCOMPARE(ShellExecute(QStringLiteral("mailto:someone@example.com"), QString(), QString()),
             SE_ERR_NOASSOC);
}

// The guiless main opens no display, which addressWithoutProgramFails depends on, since no desktop
// can be asked.
QTEST_GUILESS_MAIN(tst_shellExecute)
#include "tst_shellExecute.moc"
