/*
 * Unit tests for the module that finds, stores and opens the data file. GetDataPath chooses
 * between the user setting, the machine setting, a file in the documents folder and a file in the
 * program folder. SaveDataPath returns whether the location was stored. The tests also cover the
 * connection string built from a path and how CheckData, OpenCN and CloseCN treat good and bad
 * files. init gives each test function a new temporary registry and program folder and calls
 * ResetData, so a path cached by one test function never reaches the next. ReportRecorder captures
 * error reports and can answer them from a list, so failure paths run without any dialog.
 */
#include "DataSupport.h"
#include "Responders.h"
#include "TestSupport.h"

#include "data/modDataPath.h"
#include "data/modSpecialFolders.h"
#include "settings/modRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes the parent folders first so writeFile can create a file whose folder does not exist yet. A
// failed QVERIFY here returns only from the helper, but QTest still records the failure.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(writeFile(path, "x"));
}

// The path is put into the text with arg and no escaping, so it must contain no backslash or
// double quote. Every row passes a plain forward-slash path.
void writeMachineHive(const QString& registryDir, const QString& dataPath) {
    QVERIFY(writeFile(registryDir + QStringLiteral("/machine.reg"),
                      QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                     "[HKEY_LOCAL_MACHINE\\Software\\Larchmere\\Tickwell]\n"
                                     "\"DatabasePath\"=\"%1\"\n")
                          .arg(dataPath)
                          .toUtf8()));
}

} // namespace

class tst_modDataPath : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void getDataPath_data();
    void getDataPath();
    void savedPathIsReadAfterReset();
    void saveSaysWhetherItStored_data();
    void saveSaysWhetherItStored();
    void connectionString_data();
    void connectionString();
    void checkData_data();
    void checkData();
    void openFailureIsNeverSuccess_data();
    void openFailureIsNeverSuccess();
    void closeReleases();

private:
    // Both are replaced in init and released in cleanup, so each test function starts from an
    // empty registry and an empty program folder.
    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<QTemporaryDir> m_program;
};

void tst_modDataPath::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_program = std::make_unique<QTemporaryDir>();
    // Points the program-folder fallback at the temporary folder, so a data.twd that a test writes
    // there is what GetDataPath can find.
    setProgramFolder(m_program->path());
    // Clears any cached data path. Without this, GetDataPath could answer from a value found
    // before the current settings were written.
    ResetData();
}

// Tears down in reverse order of init: first the cached path, then the program folder setting, and
// only then the folders themselves.
void tst_modDataPath::cleanup() {
    ResetData();
    setProgramFolder(QString());
    m_program.reset();
    m_registry.reset();
}

void tst_modDataPath::getDataPath_data() {
    QTest::addColumn<QString>("userValue");
    QTest::addColumn<QString>("machineValue");
    QTest::addColumn<bool>("documents");
    QTest::addColumn<bool>("documentsFile");
    QTest::addColumn<bool>("programFile");
    QTest::addColumn<QString>("expected"); // <documents> and <program> stand for the defaults
    // The rows follow precedence. The user setting wins over the machine setting, and either
    // setting wins over any file. Next comes an existing file in documents, then one in the
    // program folder. With no file anywhere, the documents location is the answer, even when the
    // documents folder does not exist.
    QTest::addRow("stored for the user")
        << "/srv/mine.twd"
        << "/srv/all.twd" << true << true << true << "/srv/mine.twd";
    QTest::addRow("stored for the machine")
        << ""
        << "/srv/all.twd" << true << true << true << "/srv/all.twd";
    QTest::addRow("file in the documents folder") << ""
                                                  << "" << true << true << true << "<documents>";
    QTest::addRow("file only in the program folder") << ""
                                                     << "" << true << false << true << "<program>";
    QTest::addRow("no file anywhere") << ""
                                      << "" << true << false << false << "<documents>";
    QTest::addRow("no documents folder, file in the program folder")
        << ""
        << "" << false << false << true << "<program>";
    QTest::addRow("no documents folder yet, no file")
        << ""
        << "" << false << false << false << "<documents>";
}

void tst_modDataPath::getDataPath() {
    QFETCH(QString, userValue);
    QFETCH(QString, machineValue);
    QFETCH(bool, documents);
    QFETCH(bool, documentsFile);
    QFETCH(bool, programFile);
    QFETCH(QString, expected);
    // The flag decides whether the temporary home has a documents folder at all. That lets the
    // last two rows check the answer for a new account.
    const TempHome home(documents);
    const QString inDocuments = home.documents() + QStringLiteral("/Tickwell/data.twd");
    const QString inProgram = m_program->path() + QStringLiteral("/data.twd");
    // An empty column means the setting is absent, not set to an empty string.
    if (!userValue.isEmpty())
        QVERIFY(SetRegSetting(QStringLiteral("DatabasePath"), userValue));
    if (!machineValue.isEmpty())
        writeMachineHive(m_registry->dir(), machineValue);
    if (documentsFile)
        touch(inDocuments);
    if (programFile)
        touch(inProgram);
    // The placeholders become real paths only here, because the temporary home and program folder
    // exist only once the row runs.
    expected.replace(QStringLiteral("<documents>"), inDocuments);
    expected.replace(QStringLiteral("<program>"), inProgram);

    // The first call works the path out and caches it. ResetData before the second call makes that
    // call search again rather than reuse the cache.
    QCOMPARE(GetDataPath(QStringLiteral("/data.twd")), expected);
    // The name may come without its slash.
    ResetData();
    QCOMPARE(GetDataPath(QStringLiteral("data.twd")), expected);
    // A default is never stored, and no folder is made for it.
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), userValue);
    // The subfolder under documents may exist only because touch made it. Looking up the default
    // must create neither it nor the documents folder itself.
    QCOMPARE(QFileInfo::exists(home.documents() + QStringLiteral("/Tickwell")), documentsFile);
    QCOMPARE(QFileInfo::exists(home.documents()), documents || documentsFile);
}

// A saved location takes effect only after ResetData. Until then GetDataPath keeps returning the
// path it cached first. The apostrophes and spaces check that the text is stored and read back
// unchanged.
void tst_modDataPath::savedPathIsReadAfterReset() {
    const TempHome home(true);
    const QString first = GetDataPath(DataFileName);
    SaveDataPath(QStringLiteral("/srv/o'brien's data.twd"));
    QCOMPARE(GetDataPath(DataFileName), first);
    ResetData();
    QCOMPARE(GetDataPath(DataFileName), QStringLiteral("/srv/o'brien's data.twd"));
    // Reading from HKEY_CURRENT_USER explicitly shows the location went into the user's settings,
    // not the machine's.
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath"), QString(), QString(), true,
                           HKEY_CURRENT_USER),
             QStringLiteral("/srv/o'brien's data.twd"));
}

void tst_modDataPath::saveSaysWhetherItStored_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("stored");
    QTest::addRow("cancel") << QStringList{"2"} << false;
    QTest::addRow("ignore") << QStringList{"5"} << false;
    // In this row the report's handler lifts the block, so the retry finds the settings writable
    // and the save succeeds.
    QTest::addRow("retry once the settings can be written") << QStringList{"4"} << true;
}

// A location that was not stored must not pass for one that was: the caller would go on with
// the old data file now and without the new one at the next start.
void tst_modDataPath::saveSaysWhetherItStored() {
    QFETCH(QStringList, answers);
    QFETCH(bool, stored);
    const QString path = QStringLiteral("/srv/chosen.twd");
    // The registry refuses writes until whenReported destroys this object, which happens as soon
    // as the first report is made.
    auto unwritable = std::make_unique<BlockedRegistry>();
    ReportRecorder recorder;
    recorder.answers = answers;
    recorder.whenReported = [&] { unwritable.reset(); };

    // SaveDataPath returns true only when the value really reached the registry. Cancel and ignore
    // return false.
    QCOMPARE(SaveDataPath(path), stored);
    // There is exactly one report in every row: a retry that succeeds does not report again.
    QCOMPARE(recorder.routines(), QStringList{QStringLiteral("SaveDataPath")});
    QCOMPARE(recorder.reports.first().activity, QStringLiteral("Storing the data file location"));
    QCOMPARE(GetRegSetting(QStringLiteral("DatabasePath")), stored ? path : QString());
}

// An empty path falls back to the location in DatabasePath. The password part of the string is
// always left empty in these rows.
void tst_modDataPath::connectionString_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::addRow("a path") << "/x/data.twd"
                            << "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=/x/data.twd; "
                               "Jet OLEDB:Database Password = ";
    QTest::addRow("empty means the data file")
        << ""
        << "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=/srv/current.twd; "
           "Jet OLEDB:Database Password = ";
}

void tst_modDataPath::connectionString() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QVERIFY(SetRegSetting(QStringLiteral("DatabasePath"), QStringLiteral("/srv/current.twd")));
    QCOMPARE(ConnectionString(path), expected);
}

// A missing file or a folder is refused without any report. A file that exists but does not open
// as a database is refused with one report, made by OpenCN.
void tst_modDataPath::checkData_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QStringList>("reportedBy");
    QTest::addRow("missing file") << "missing" << false << QStringList{};
    QTest::addRow("a folder") << "folder" << false << QStringList{};
    QTest::addRow("a text file") << "text" << false << QStringList{"OpenCN"};
    QTest::addRow("an empty file") << "empty" << false << QStringList{"OpenCN"};
    QTest::addRow("a data file") << "data" << true << QStringList{};
}

void tst_modDataPath::checkData() {
    QFETCH(QString, kind);
    QFETCH(bool, usable);
    QFETCH(QStringList, reportedBy);
    // Each row builds something different at the same path inside the temporary program folder.
    // The missing row builds nothing.
    const QString path = m_program->path() + QStringLiteral("/x.twd");
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("text"))
        QVERIFY(writeFile(path, "Tickwell\r\nH10=600\r\n"));
    else if (kind == QLatin1String("empty"))
        QVERIFY(writeFile(path, QByteArray()));
    else if (kind == QLatin1String("data"))
        QVERIFY(copyTemplate(path));

    ReportRecorder recorder;
    QCOMPARE(CheckData(path), usable);
    QCOMPARE(recorder.routines(), reportedBy);
    // An empty path checks the data file in use.
    SaveDataPath(path);
    ResetData();
    QCOMPARE(CheckData(QString()), usable);
    // The second check reports exactly what the first one did, so the count doubles. For example,
    // the text row has 2 reports and the data row has 0.
    QCOMPARE(recorder.reports.size(), 2 * reportedBy.size());
}

// Whatever the answer to the report, a file that did not open is not a usable file.
void tst_modDataPath::openFailureIsNeverSuccess_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("reports");
    // Retry makes OpenCN try again, which fails and reports a second time. The following cancel
    // then ends it with 2 reports.
    QTest::addRow("cancel") << QStringList{"2"} << 1;
    QTest::addRow("ignore") << QStringList{"5"} << 1;
    QTest::addRow("retry, then cancel") << QStringList{"4", "2"} << 2;
}

void tst_modDataPath::openFailureIsNeverSuccess() {
    QFETCH(QStringList, answers);
    QFETCH(int, reports);
    const QString path = m_program->path() + QStringLiteral("/x.twd");
    QVERIFY(writeFile(path, "not a database"));
    ReportRecorder recorder;
    recorder.answers = answers;
    std::unique_ptr<Connection> cn;
    // Even when opening fails, OpenCN leaves a Connection object in cn, and that object is in the
    // closed state.
    QVERIFY(!OpenCN(cn, path));
    QVERIFY(cn);
    QCOMPARE(cn->State(), Connection::adStateClosed);
    QCOMPARE(recorder.reports.size(), reports);
    QVERIFY(recorder.reports.first().description.contains(QStringLiteral("not a database")));
}

// CloseCN closes the connection and sets the pointer to null. A second call on the null pointer
// still returns true, so closing twice is harmless.
void tst_modDataPath::closeReleases() {
    const TempDataFile data;
    std::unique_ptr<Connection> cn = OpenConnection();
    QVERIFY(cn);
    QCOMPARE(cn->State(), Connection::adStateOpen);
    QVERIFY(CloseCN(cn));
    QVERIFY(!cn);
    QVERIFY(CloseCN(cn));
}

QTEST_GUILESS_MAIN(tst_modDataPath)
#include "tst_modDataPath.moc"
