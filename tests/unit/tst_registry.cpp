/*
 * Tests a registry API that keeps each hive as a text file in the .reg export format, and covers
 * escaping, parsing, damage recovery, locking, permissions, autostart entries and hive paths. init
 * gives every test row a fresh TempRegistry and cleanup drops it, so the helpers below act on an
 * empty registry folder each time. The setValue, deleteValue and queryValue helpers open a key,
 * make one call, close the key and return the status. Some tests run this program again with
 * "--child" (main passes that to runChild) so that a call happens in a fresh process, as another
 * user or in parallel, and the call's status comes back as the exit code.
 */
#include "DataSupport.h"
#include "TestSupport.h"

#include "platform/AtomicFile.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTest>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Path of the app's own key; linesThatReadAreUsed reads DatabasePath from it.
const QString appKey = u"Software\\Larchmere\\Tickwell"_s;
// Key that most tests write into; its section line in the file is timersSection.
const QString timersKey = u"Software\\Larchmere\\Tickwell\\Timers"_s;
// Values under this Run key are expected as desktop files in the autostart folder, never as lines
// in user.reg.
const QString runKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run"_s;
// The first two lines of every hive file the tests expect.
const QString header = u"Windows Registry Editor Version 5.00\n\n"_s;
const QString timersSection = u"[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell\\Timers]\n"_s;
// Used as both the uid and gid that an unprivileged child drops to, and as the owner that
// readOnlyHive gives the hive files when running as root.
constexpr uid_t nobody = 65534;

// Text given code unit by code unit, lone surrogates included.
QString units(std::initializer_list<char16_t> codes) {
    // char16_t and QChar are both 16-bit units, so the list is copied unit for unit. Nothing is
    // checked, which lets tests build NULs, controls and unpaired surrogates that a string literal
    // could not hold.
    return QString(reinterpret_cast<const QChar*>(codes.begin()), qsizetype(codes.size()));
}

// A missing or unreadable file gives an empty array, so comparing "before" and "after" bytes also
// works when no hive exists yet.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates and rewrites the same file in place rather than replacing it. readsSeeEditsInPlace
// depends on this to keep the inode. A failed check here fails the test and returns from this
// helper only.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList folderEntries(const QString& dir) {
    // Hidden files are listed too, so temporary and lock files left by a write show up. Sorting by
    // name gives the fixed order that tests compare against.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Creates the key if needed, so a first write also creates the hive file. The status is that of
// the create, or of the set when the create succeeded.
long setValue(HKEY hive, const QString& path, const QString& name, const QVariant& data,
              quint32 type = REG_SZ) {
    HKEY key = 0;
    long status = RegCreateKeyEx(hive, path, KEY_ALL_ACCESS, &key);
    if (status == ERROR_SUCCESS)
        status = RegSetValueEx(key, name, type, data);
    // Runs on every path, also when the create failed and key is still 0. Its status is ignored.
    RegCloseKey(key);
    return status;
}

// A missing key fails at the open with that error, so deleting from an absent key reports the same
// status as deleting an absent value.
long deleteValue(HKEY hive, const QString& path, const QString& name) {
    HKEY key = 0;
    long status = RegOpenKeyEx(hive, path, KEY_ALL_ACCESS, &key);
    if (status == ERROR_SUCCESS)
        status = RegDeleteValue(key, name);
    RegCloseKey(key);
    return status;
}

// status starts as success, type as 0 and data invalid. dwordRange expects type 0 and invalid data
// when no value was stored.
struct Query {
    long status = ERROR_SUCCESS;
    quint32 type = 0;
    QVariant data;
};

Query queryValue(HKEY hive, const QString& path, const QString& name) {
    HKEY key = 0;
    Query query;
    // KEY_READ access is enough for queries, and the helper never needs write rights to read.
    query.status = RegOpenKeyEx(hive, path, KEY_READ, &key);
    if (query.status == ERROR_SUCCESS)
        query.status = RegQueryValueEx(key, name, &query.type, &query.data);
    RegCloseKey(key);
    return query;
}

// A user's hive with the data file's location, two saved counters with damage between them
// (from line 8 on), and a key after them.
QByteArray hiveAround(const QByteArray& damage) {
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\n"
           "\"DatabasePath\"=\"/home/u/data.twd\"\n\n"
           "[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell\\Timers]\n"
           "\"ActiveToday\"=\"5000\"\n" +
           damage +
           "\n\"TotalToday\"=\"7000\"\n\n"
           "[HKEY_CURRENT_USER\\Other]\n"
           "\"Kept\"=\"yes\"\n";
}

// What hiveAround leaves in the file once its damage is left out.
QString cleanHive(bool totalTodayKept) {
    // Matches the layout the writer produces: one blank line closes each section, including the
    // last, and the blank line after the damage is gone. With totalTodayKept false, the Timers
    // section holds ActiveToday alone.
    return header +
           u"[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\n"
           u"\"DatabasePath\"=\"/home/u/data.twd\"\n\n"_s +
           timersSection + u"\"ActiveToday\"=\"5000\"\n"_s +
           (totalTodayKept ? u"\"TotalToday\"=\"7000\"\n"_s : QString()) +
           u"\n[HKEY_CURRENT_USER\\Other]\n\"Kept\"=\"yes\"\n\n"_s;
}

// Bytes from a fixed seed; the first is never part of UTF-8 text.
QByteArray randomBytes(qsizetype size) {
    // Seed 7 makes every run produce the same bytes, so a failing row can be repeated.
    QRandomGenerator generator(7);
    QByteArray bytes(size, '\0');
    // bounded(256) gives 0 to 255, so any byte value, '\n' and NUL included, can appear.
    // linesThatReadAreUsed replaces '\n' so the damage stays on one line.
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    bytes[0] = '\xFF';
    return bytes;
}

// Inclusive at both ends: lineNumbers(8, 27) gives 20 numbers. If first is greater than last the
// list is empty.
QList<int> lineNumbers(int first, int last) {
    QList<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers << number;
    return numbers;
}

// Runs this test program again as a child that does one registry call (see runChild), as
// the unprivileged user when unprivileged is set and this process is root.
QProcess* startChild(const QStringList& arguments, bool unprivileged = false) {
    // The caller owns the returned process. Callers hold it in a unique_ptr.
    auto* child = new QProcess;
    child->setProgram(QCoreApplication::applicationFilePath());
    child->setArguments(QStringList{u"--child"_s} + arguments);
    if (unprivileged && ::geteuid() == 0) {
        // The modifier runs in the forked child before exec. Groups must be cleared and the gid
        // set before setuid, because once the uid is no longer root neither call is allowed. Exit
        // code 120 reports that dropping privileges failed.
        child->setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(120);
        });
    }
    // Not waited on here. concurrentWritersLoseNothing starts several children before waiting for
    // any of them.
    child->start();
    return child;
}

// Gives -1 when the child does not finish within 60 seconds or crashes, so a hang or a crash never
// matches a registry status.
int childStatus(const QStringList& arguments, bool unprivileged = false) {
    std::unique_ptr<QProcess> child(startChild(arguments, unprivileged));
    if (!child->waitForFinished(60000) || child->exitStatus() != QProcess::NormalExit)
        return -1;
    return child->exitCode();
}

// Problems the registry reports while the object lives.
class ProblemLog {
public:
    ProblemLog() {
        // The handler captures this, so it stays valid only while the object lives. The destructor
        // clears it again.
        RegSetProblemHandler([this](long status, const QString& description) {
            // Each report is kept as its status code and its text, so tests can check both the
            // error code and which file and lines the text names.
            problems.append({status, description});
        });
    }
    ~ProblemLog() { RegSetProblemHandler(nullptr); }
    QList<std::pair<long, QString>> problems;
};

// Sets environment variables for the life of the object; a null value unsets one.
class EnvironmentGuard {
public:
    // The earlier state is saved before each change, including whether the variable was set at
    // all. qgetenv alone cannot tell unset from set-to-empty.
    void set(const char* name, const QString& value) {
        m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        // A null QString unsets the variable. hiveFilePaths uses this for the "unset" rows. An
        // empty but non-null string would set it to empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~EnvironmentGuard() {
        // Restores in reverse order. If one name was set twice, the first saved entry, holding the
        // state from before the guard, is applied last and wins.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        // Kept as a raw pointer, so the name must outlive the guard. All callers pass string
        // literals.
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

} // namespace

// Every slot runs on a fresh registry folder from init. Rows that pass files between steps rely on
// that folder starting empty.
class tst_registry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textRoundTrip_data();
    void textRoundTrip();
    void storedLine_data();
    void storedLine();
    void fileLayout();
    void readsOtherWriters_data();
    void readsOtherWriters();
    void uninterpretedValueKeptOnWrite();
    void namesIgnoreCase();
    void trailingBackslashNamesKey();
    void missingKeyOpensOnlyAfterCreation();
    void invalidHandles_data();
    void invalidHandles();
    void readHandleCannotWrite();
    void unsupportedTypeStoresNothing_data();
    void unsupportedTypeStoresNothing();
    void dwordRange_data();
    void dwordRange();
    void deleteMissingValue();
    void writeCreatesFolder();

    void damagedFileKeptAside_data();
    void damagedFileKeptAside();
    void linesThatReadAreUsed_data();
    void linesThatReadAreUsed();
    void damagedHiveOnFullDisk();
    void readsSeeEditsInPlace();
    void severalValuesInOneWrite();
    void severalValuesAllOrNone_data();
    void severalValuesAllOrNone();
    void severalAutostartEntries();
    void interruptedWritesRemoved();
    void damagedFilesDoNotOverwriteEachOther();
    void damageWithoutHandlerGoesToStderr();
    void unmovableDamageReportedOnce();
    void readOnlyHive_data();
    void readOnlyHive();
    void concurrentWritersLoseNothing();
    void fullDiskLeavesHiveUntouched();

    void autostartRoundTrip_data();
    void autostartRoundTrip();
    void autostartNamesIgnoreCase();
    void autostartSwitchedOff_data();
    void autostartSwitchedOff();
    void autostartRefuses_data();
    void autostartRefuses();
    void productIdFromMachineId();
    void hiveFilePaths_data();
    void hiveFilePaths();

private:
    // optional so that each test row can destroy and rebuild the temporary registry through init
    // and cleanup.
    std::optional<TempRegistry> m_registry;
};

void tst_registry::init() {
    // Qt calls init before every data row, not just every function, so each row starts with no
    // hive files.
    m_registry.emplace();
}

void tst_registry::cleanup() {
    // Destroys the folder's owner after each row. Tests that chmod the folder restore a writable
    // mode first through a scope guard.
    m_registry.reset();
}

void tst_registry::textRoundTrip_data() {
    QTest::addColumn<QString>("text");
    // Backslashes must be doubled on disk. A trailing backslash would otherwise read as an escaped
    // closing quote.
    QTest::addRow("backslashes") << u"C:\\Program Files\\\\x\\"_s;
    QTest::addRow("quotes") << u"say \"hi\" \"\""_s;
    QTest::addRow("line breaks") << u"one\r\ntwo\nthree\r"_s;
    // Text with embedded and trailing NULs must keep its full length, and a NUL must not end the
    // string.
    QTest::addRow("zero character") << units({u'a', 0, u'b', 0});
    QTest::addRow("other controls") << units({1, u'\t', 0x1F, 0x7F});
    QTest::addRow("C1 control") << units({u'x', 0x85, 0x9F});
    QTest::addRow("looks escaped") << u"\\x41\\u0042\\\""_s;
    QTest::addRow("Cyrillic and CJK") << u"Привет, 世界"_s;
    QTest::addRow("surrogate pair") << u"smile 😀"_s;
    // Unpaired surrogates cannot be written as UTF-8, so they must go into the file escaped. The
    // decoder check in textRoundTrip catches raw bytes.
    QTest::addRow("lone surrogates") << units({0xD800, u'a', 0xDC00});
    QTest::addRow("Latin-1") << u"café ÿ"_s;
    // Bracketed text in a value or a name must not be read back as a section header.
    QTest::addRow("brackets") << u"[HKEY_CURRENT_USER\\x]"_s;
}

// The text goes into the file both as a value's data and as a value's name.
void tst_registry::textRoundTrip() {
    QFETCH(QString, text);
    // The value "Data" carries the text as data. The second call uses the text as the value's
    // name.
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"Data"_s, text), ERROR_SUCCESS);
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, text, u"named"_s), ERROR_SUCCESS);

    const Query data = queryValue(HKEY_CURRENT_USER, timersKey, u"Data"_s);
    QCOMPARE(data.status, ERROR_SUCCESS);
    QCOMPARE(data.type, REG_SZ);
    QCOMPARE(data.data.toString(), text);
    // Reading by the same odd name must find the value, which checks that names are escaped and
    // unescaped the same way as data.
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, text).data.toString(), u"named"_s);

    // A stateful decoder is used so hasError can show whether any byte sequence in the file was
    // not valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString file = decoder(fileBytes(m_registry->userHive()));
    QVERIFY(!decoder.hasError());
    // Six newlines means no line break in the text was written raw. Any raw CR or LF, in data or
    // in the name, would add lines or split one.
    QCOMPARE(file.count(u'\n'), 6); // header, blank, section, two values, blank
}

void tst_registry::storedLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // Each row gives the exact line the file must hold for value V. For example, CR LF must become
    // the four-character escapes \x0d and \x0a, and a NUL must become \x00.
    QTest::addRow("plain") << u"plain text"_s << u"\"V\"=\"plain text\""_s;
    QTest::addRow("backslash") << u"a\\b"_s << u"\"V\"=\"a\\\\b\""_s;
    QTest::addRow("quote") << u"a\"b"_s << u"\"V\"=\"a\\\"b\""_s;
    QTest::addRow("CR LF") << u"\r\n"_s << u"\"V\"=\"\\x0d\\x0a\""_s;
    QTest::addRow("zero") << units({u'a', 0, u'b'}) << u"\"V\"=\"a\\x00b\""_s;
    // Non-ASCII text is stored as raw UTF-8, not escaped.
    QTest::addRow("UTF-8") << u"é世"_s << u"\"V\"=\"é世\""_s;
    // A null QString is stored as an empty quoted string.
    QTest::addRow("empty") << QString() << u"\"V\"=\"\""_s;
}

void tst_registry::storedLine() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"V"_s, text), ERROR_SUCCESS);
    const QString file = QString::fromUtf8(fileBytes(m_registry->userHive()));
    // Only one line of the file is checked, so this row stays apart from the section layout that
    // fileLayout covers.
    QVERIFY2(file.split(u'\n').contains(line), qPrintable(file));
}

void tst_registry::fileLayout() {
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"Name"_s, u"text"_s), ERROR_SUCCESS);
    // 60000 is 0xea60, so the line must read dword:0000ea60, with eight lower-case hex digits.
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"Interval"_s, 60000, REG_DWORD),
             ERROR_SUCCESS);
    // A null name means the key's default value, written as @ on disk.
    QCOMPARE(setValue(HKEY_CURRENT_USER, u"Software\\Larchmere\\Tickwell"_s, QString(), u"d"_s),
             ERROR_SUCCESS);
    HKEY key = 0;
    // A key created with no values still gets its own section followed by a blank line.
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Empty"_s, KEY_ALL_ACCESS, &key),
             ERROR_SUCCESS);
    RegCloseKey(key);

    // Sections appear in the order they were first written, not sorted or nested. Timers comes
    // before its parent. Parents that only appear in paths, such as Software, get no section of
    // their own.
    const QString expected = header + timersSection +
                             u"\"Name\"=\"text\"\n\"Interval\"=dword:0000ea60\n\n"
                             u"[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\n@=\"d\"\n\n"
                             u"[HKEY_CURRENT_USER\\Software\\Empty]\n\n"_s;
    QCOMPARE(QString::fromUtf8(fileBytes(m_registry->userHive())), expected);
    // After writes finish, only the hive and its lock file may remain: no temporary or backup
    // files.
    QCOMPARE(folderEntries(m_registry->dir()), (QStringList{u"user.reg"_s, u"user.reg.lock"_s}));
}

void tst_registry::readsOtherWriters_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<long>("status");
    QTest::addColumn<QVariant>("data");
    // The start of a valid hive: header, blank line, Timers section. Rows append value lines to
    // it.
    const QByteArray start = (header + timersSection).toUtf8();
    QTest::addRow("dword") << start + "\"I\"=dword:0000ea60\n"
                           << u"I"_s << ERROR_SUCCESS << QVariant(60000);
    // ffffffff reads back as -1, the signed view of the 32 bits.
    QTest::addRow("negative dword") << start + "\"I\"=dword:ffffffff\n"
                                    << u"I"_s << ERROR_SUCCESS << QVariant(-1);
    QTest::addRow("upper-case dword") << start + "\"I\"=DWORD:0000EA60\n"
                                      << u"I"_s << ERROR_SUCCESS << QVariant(60000);
    // Lines ended by CR LF, as other writers produce them, must read the same as LF lines.
    QTest::addRow("CR LF lines") << QByteArray(start).replace('\n', "\r\n") + "\"S\"=\"x\"\r\n\r\n"
                                 << u"S"_s << ERROR_SUCCESS << QVariant(u"x"_s);
    // A leading UTF-8 byte order mark must be skipped before the header is matched.
    QTest::addRow("byte order mark") << "\xEF\xBB\xBF" + start + "\"S\"=\"x\"\n"
                                     << u"S"_s << ERROR_SUCCESS << QVariant(u"x"_s);
    QTest::addRow("comment") << start + "; a note\n\"S\"=\"x\"\n"
                             << u"S"_s << ERROR_SUCCESS << QVariant(u"x"_s);
    // A comment ending in a backslash must not join the next line to it. S still has to be found.
    QTest::addRow("comment ending in backslash") << start + "; kept in C:\\\n\"S\"=\"x\"\n"
                                                 << u"S"_s << ERROR_SUCCESS << QVariant(u"x"_s);
    // Binary values are kept in the file but read as absent.
    QTest::addRow("binary reads absent") << start + "\"B\"=hex:01,02\n\"S\"=\"x\"\n"
                                         << u"B"_s << ERROR_FILE_NOT_FOUND << QVariant();
    // hex(2) data continued over two lines with a trailing backslash must be consumed as one
    // value, so the following S line still parses.
    QTest::addRow("value after long binary")
        << start + "\"B\"=hex(2):41,00,\\\n  42,00,\\\n  00,00\n\"S\"=\"x\"\n"
        << u"S"_s << ERROR_SUCCESS << QVariant(u"x"_s);
    // Names ignore case, and the later of two lines wins: "s" replaces "S".
    QTest::addRow("last of two") << start + "\"S\"=\"old\"\n\"s\"=\"new\"\n"
                                 << u"S"_s << ERROR_SUCCESS << QVariant(u"new"_s);
    // start.mid(start.indexOf('[')) is just the section line. A repeated section adds to the same
    // key.
    QTest::addRow("section twice") << start + "\n" + start.mid(start.indexOf('[')) + "\"S\"=\"x\"\n"
                                   << u"S"_s << ERROR_SUCCESS << QVariant(u"x"_s);
    // The other section between the two Timers sections must not break the rule that the later
    // line wins.
    QTest::addRow("last of two, another section between")
        << start + "\"S\"=\"old\"\n\n[HKEY_CURRENT_USER\\Other]\n\"S\"=\"other\"\n\n" +
               start.mid(start.indexOf('[')) + "\"s\"=\"new\"\n"
        << u"S"_s << ERROR_SUCCESS << QVariant(u"new"_s);
}

void tst_registry::readsOtherWriters() {
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(long, status);
    QFETCH(QVariant, data);
    // Any report from a file written by another writer counts as a failure: all of these rows are
    // valid input.
    const ProblemLog log;
    writeBytes(m_registry->userHive(), content);
    const Query query = queryValue(HKEY_CURRENT_USER, timersKey, name);
    QCOMPARE(query.status, status);
    QCOMPARE(query.data, data);
    QVERIFY(log.problems.isEmpty());
}

void tst_registry::uninterpretedValueKeptOnWrite() {
    // The binary data spans two lines, joined by a trailing backslash and an indented
    // continuation.
    const QByteArray binary = "\"B\"=hex:01,02,\\\n  03,04\n";
    writeBytes(m_registry->userHive(), (header + timersSection).toUtf8() + binary);
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"S"_s, u"x"_s), ERROR_SUCCESS);
    const QByteArray file = fileBytes(m_registry->userHive());
    // The uninterpreted value survives the rewrite caused by setting S, with its continuation
    // joined onto one line.
    QVERIFY2(file.contains("\"B\"=hex:01,02,03,04\n"), file.constData());
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"B"_s).status, ERROR_FILE_NOT_FOUND);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"S"_s).data.toString(), u"x"_s);
}

void tst_registry::namesIgnoreCase() {
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"MyValue"_s, u"one"_s), ERROR_SUCCESS);
    // The same key path as timersKey with different case in each part.
    const QString otherCase = u"SOFTWARE\\larchmere\\TICKWELL\\timers"_s;
    QCOMPARE(queryValue(HKEY_CURRENT_USER, otherCase, u"MYVALUE"_s).data.toString(), u"one"_s);
    QCOMPARE(setValue(HKEY_CURRENT_USER, otherCase, u"myvalue"_s, u"two"_s), ERROR_SUCCESS);
    // The rewrite keeps the first spelling of the key and of the name, and only the data changes.
    // No second value line appears.
    QCOMPARE(QString::fromUtf8(fileBytes(m_registry->userHive())),
             header + timersSection + u"\"MyValue\"=\"two\"\n\n"_s);
}

void tst_registry::trailingBackslashNamesKey() {
    // A trailing backslash on the path names the same key, not a child with an empty name.
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey + u"\\"_s, u"V"_s, u"x"_s), ERROR_SUCCESS);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"V"_s).data.toString(), u"x"_s);
    QVERIFY(fileBytes(m_registry->userHive()).contains(timersSection.toUtf8()));
}

void tst_registry::missingKeyOpensOnlyAfterCreation() {
    // Starts non-zero so the check below shows that a failed open clears the handle.
    HKEY key = 123;
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, timersKey, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    QCOMPARE(key, HKEY(0));
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, timersKey, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, timersKey, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // A key that exists only as part of a longer path can be opened, and a child path can then be
    // opened relative to it.
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Larchmere"_s, KEY_READ, &key),
             ERROR_SUCCESS);
    HKEY child = 0;
    QCOMPARE(RegOpenKeyEx(key, u"Tickwell\\Timers"_s, KEY_READ, &child), ERROR_SUCCESS);
    RegCloseKey(child);
    RegCloseKey(key);
    // "Larch" is a prefix of "Larchmere" but not a whole path part, so it must not match.
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Larch"_s, KEY_READ, &key),
             ERROR_FILE_NOT_FOUND);
}

void tst_registry::invalidHandles_data() {
    QTest::addColumn<bool>("closedBefore");
    QTest::addRow("never opened") << false;
    QTest::addRow("closed") << true;
}

void tst_registry::invalidHandles() {
    QFETCH(bool, closedBefore);
    // A value no open or create call returned. In the "closed" row it is overwritten with a real
    // handle that is then closed.
    HKEY key = 0x7777;
    if (closedBefore) {
        QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, timersKey, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
    }
    QVariant data;
    HKEY child = 0;
    // Every call on a bad handle must fail with ERROR_INVALID_HANDLE and leave its output alone.
    // In the "closed" row the second close fails too.
    QCOMPARE(RegQueryValueEx(key, u"V"_s, nullptr, &data), ERROR_INVALID_HANDLE);
    QCOMPARE(RegSetValueEx(key, u"V"_s, REG_SZ, u"x"_s), ERROR_INVALID_HANDLE);
    QCOMPARE(RegDeleteValue(key, u"V"_s), ERROR_INVALID_HANDLE);
    QCOMPARE(RegOpenKeyEx(key, u"Sub"_s, KEY_READ, &child), ERROR_INVALID_HANDLE);
    QCOMPARE(RegCloseKey(key), ERROR_INVALID_HANDLE);
    QVERIFY(!data.isValid());
}

void tst_registry::readHandleCannotWrite() {
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"V"_s, u"x"_s), ERROR_SUCCESS);
    const QByteArray before = fileBytes(m_registry->userHive());
    HKEY key = 0;
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, timersKey, KEY_READ, &key), ERROR_SUCCESS);
    // A handle opened with KEY_READ refuses both set and delete.
    QCOMPARE(RegSetValueEx(key, u"V"_s, REG_SZ, u"y"_s), ERROR_ACCESS_DENIED);
    QCOMPARE(RegDeleteValue(key, u"V"_s), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // Byte-for-byte equality shows the refused calls did not even rewrite the file with the same
    // content.
    QCOMPARE(fileBytes(m_registry->userHive()), before);
}

void tst_registry::unsupportedTypeStoresNothing_data() {
    QTest::addColumn<quint32>("type");
    // Raw type codes stand for types the API may not name as constants. Each must be refused.
    QTest::addRow("REG_NONE") << quint32(0);
    QTest::addRow("REG_EXPAND_SZ") << quint32(2);
    QTest::addRow("REG_BINARY") << REG_BINARY;
    QTest::addRow("REG_MULTI_SZ") << quint32(7);
    QTest::addRow("REG_QWORD") << quint32(11);
}

void tst_registry::unsupportedTypeStoresNothing() {
    QFETCH(quint32, type);
    // Writes another value first, so the hive exists and "before" is a real file to compare
    // against.
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"Other"_s, u"x"_s), ERROR_SUCCESS);
    const QByteArray before = fileBytes(m_registry->userHive());
    // Two raw bytes as data, so only the type is at fault.
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"V"_s, QByteArray("\1\2"), type),
             ERROR_UNSUPPORTED_TYPE);
    QCOMPARE(fileBytes(m_registry->userHive()), before);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"V"_s).status, ERROR_FILE_NOT_FOUND);
}

void tst_registry::dwordRange_data() {
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<long>("status");
    QTest::addColumn<QVariant>("stored");
    // Each row gives the data passed, the expected status, and what a query then returns. An
    // invalid "stored" means nothing was written.
    QTest::addRow("60000") << QVariant(60000) << ERROR_SUCCESS << QVariant(60000);
    QTest::addRow("-1") << QVariant(-1) << ERROR_SUCCESS << QVariant(-1);
    // 4294967295 fits in 32 unsigned bits and reads back as -1. Numbers from -2^31 up to 2^32-1
    // are accepted.
    QTest::addRow("unsigned top") << QVariant(qlonglong(0xFFFFFFFF)) << ERROR_SUCCESS
                                  << QVariant(-1);
    // Decimal text is converted to a number.
    QTest::addRow("decimal text") << QVariant(u"42"_s) << ERROR_SUCCESS << QVariant(42);
    // 2^32 needs a 33rd bit and is refused.
    QTest::addRow("33 bits") << QVariant(qlonglong(0x100000000)) << ERROR_INVALID_PARAMETER
                             << QVariant();
    // One below -2^31, the lowest signed 32-bit value, and refused.
    QTest::addRow("below range") << QVariant(qlonglong(-2147483649LL)) << ERROR_INVALID_PARAMETER
                                 << QVariant();
    QTest::addRow("word") << QVariant(u"abc"_s) << ERROR_INVALID_PARAMETER << QVariant();
}

void tst_registry::dwordRange() {
    QFETCH(QVariant, data);
    QFETCH(long, status);
    QFETCH(QVariant, stored);
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"D"_s, data, REG_DWORD), status);
    const Query query = queryValue(HKEY_CURRENT_USER, timersKey, u"D"_s);
    QCOMPARE(query.data, stored);
    // When nothing was stored, queryValue leaves type at its starting 0.
    QCOMPARE(query.type, stored.isValid() ? REG_DWORD : quint32(0));
}

void tst_registry::deleteMissingValue() {
    // No key yet, so the open inside deleteValue fails.
    QCOMPARE(deleteValue(HKEY_CURRENT_USER, timersKey, u"V"_s), ERROR_FILE_NOT_FOUND);
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"V"_s, u"x"_s), ERROR_SUCCESS);
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"W"_s, u"y"_s), ERROR_SUCCESS);
    const QByteArray before = fileBytes(m_registry->userHive());
    QCOMPARE(deleteValue(HKEY_CURRENT_USER, timersKey, u"Missing"_s), ERROR_FILE_NOT_FOUND);
    // Deleting an absent value must not rewrite the file.
    QCOMPARE(fileBytes(m_registry->userHive()), before);
    // Lower-case "v" deletes "V", and W stays.
    QCOMPARE(deleteValue(HKEY_CURRENT_USER, timersKey, u"v"_s), ERROR_SUCCESS);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"V"_s).status, ERROR_FILE_NOT_FOUND);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"W"_s).data.toString(), u"y"_s);
    QCOMPARE(deleteValue(HKEY_CURRENT_USER, timersKey, u"V"_s), ERROR_FILE_NOT_FOUND);
}

void tst_registry::writeCreatesFolder() {
    EnvironmentGuard environment;
    // Two folder levels that do not exist yet.
    const QString nested = m_registry->dir() + u"/a/b"_s;
    // The guard restores the variable when the test ends, before cleanup runs.
    environment.set("TICKWELL_REGISTRY_DIR", nested);
    // The classes hive is written under the overridden folder. The write must create every missing
    // level.
    QCOMPARE(setValue(HKEY_CLASSES_ROOT, u"Sub"_s, u"V"_s, u"x"_s), ERROR_SUCCESS);
    QVERIFY(QFile::exists(nested + u"/classes.reg"_s));
    QCOMPARE(queryValue(HKEY_CLASSES_ROOT, u"Sub"_s, u"V"_s).data.toString(), u"x"_s);
}

void tst_registry::damagedFileKeptAside_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("writeFirst");
    const QByteArray start = (header + timersSection).toUtf8();
    // Each damaged file is checked twice: once met by a read first, once by a write first. Both
    // paths must move it aside the same way.
    const auto both = [](const char* name, const QByteArray& content) {
        QTest::addRow("%s, read first", name) << content << false;
        QTest::addRow("%s, write first", name) << content << true;
    };
    both("no header", "\"V\"=\"x\"\n");
    both("empty file", "");
    both("truncated header", "Windows Registry Ed");
    // Eight bytes, taken with an explicit size because the data holds NULs.
    both("UTF-16", QByteArray("\xFF\xFEW\0i\0n\0", 8));
    both("unterminated string", start + "\"V\"=\"abc");
    both("unterminated name", start + "\"Na");
    both("text after string", start + "\"V\"=\"a\"b\n");
    both("unknown escape", start + "\"V\"=\"\\q\"\n");
    both("short hex escape", start + "\"V\"=\"\\x4\"\n");
    both("short dword", start + "\"V\"=dword:0000\n");
    both("cut in long binary", start + "\"B\"=hex:01,02,\\\n");
    // A value line before any section cannot belong to a key.
    both("value before key", (header + u"\"V\"=\"x\"\n"_s).toUtf8());
    // "=-" is a delete line, and it is not accepted in a stored hive.
    both("deletion", start + "\"V\"=-\n");
    both("stray text", start + "V=x\n");
    both("broken section", start + "[HKEY_CURRENT_USER\\x\n");
    // C3 starts a two-byte UTF-8 sequence, but 0x28 cannot continue it.
    both("invalid UTF-8", start + "\"V\"=\"\xC3\x28\"\n");
    both("random bytes", randomBytes(4096));
    both("zero bytes", QByteArray(4096, '\0'));
}

void tst_registry::damagedFileKeptAside() {
    QFETCH(QByteArray, content);
    QFETCH(bool, writeFirst);
    const ProblemLog log;
    const QString hive = m_registry->userHive();
    writeBytes(hive, content);

    if (writeFirst)
        QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"New"_s, u"n"_s), ERROR_SUCCESS);
    // Nothing in the damaged file is used as a value.
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"V"_s).status, ERROR_FILE_NOT_FOUND);
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"New"_s, u"n"_s), ERROR_SUCCESS);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"New"_s).data.toString(), u"n"_s);

    // The damaged bytes go to a file named user.reg.damaged- plus a suffix in the registry folder.
    const QStringList aside = QDir(m_registry->dir()).entryList({u"user.reg.damaged-*"_s});
    QCOMPARE(aside.size(), 1);
    // The aside file is the original content, byte for byte, including NULs and invalid UTF-8.
    QCOMPARE(fileBytes(m_registry->dir() + u'/' + aside.first()), content);
    // Exactly one report, even in the write-first rows that make two writes: damage is reported
    // once, with ERROR_BADDB and the aside file's name.
    QCOMPARE(log.problems.size(), 1);
    QCOMPARE(log.problems.first().first, ERROR_BADDB);
    QVERIFY2(log.problems.first().second.contains(aside.first()),
             qPrintable(log.problems.first().second));
    // The new hive holds only what was written after the damage was found.
    QCOMPARE(QString::fromUtf8(fileBytes(hive)), header + timersSection + u"\"New\"=\"n\"\n\n"_s);
}

void tst_registry::linesThatReadAreUsed_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("dropped");
    QTest::addColumn<bool>("totalTodayKept");
    const QList<int> eighth{8};
    QTest::addRow("value cut off") << hiveAround("\"TotalCustom\"=\"90") << eighth << true;
    QTest::addRow("value cut off at the end of the file")
        << hiveAround({}) + "\"TotalCustom\"=\"90" << QList<int>{13} << true;
    QTest::addRow("broken escape") << hiveAround("\"V\"=\"a\\q\"") << eighth << true;
    QTest::addRow("short hex escape") << hiveAround("\"V\"=\"\\x4\"") << eighth << true;
    QTest::addRow("string cut off after a backslash")
        << hiveAround("\"V\"=\"C:\\") << eighth << true;
    QTest::addRow("random bytes") << hiveAround(randomBytes(300).replace('\n', 'x')) << eighth
                                  << true;
    QTest::addRow("NUL bytes") << hiveAround(QByteArray(64, '\0')) << eighth << true;
    QTest::addRow("a line in UTF-16")
        << hiveAround(QByteArray("\"\0V\0\"\0=\0\"\0x\0\"\0", 14)) << eighth << true;
    QTest::addRow("invalid UTF-8") << hiveAround("\"V\"=\"\xC3\x28\"") << eighth << true;
    QTest::addRow("1 MB line cut off")
        << hiveAround("\"Big\"=\"" + QByteArray(1 << 20, 'x')) << eighth << true;
    QTest::addRow("binary data cut off by a blank line")
        << hiveAround("\"B\"=hex:01,02,\\\n") << eighth << true;
    // The continuation would be the TotalToday line. The test expects that line to be read as a
    // value of its own and kept.
    QTest::addRow("binary data cut off by the next value")
        << hiveAround("\"B\"=hex:01,02,\\") << eighth << true;
    QTest::addRow("key name cut off")
        << hiveAround("[HKEY_CURRENT_USER\\Softw") << QList<int>{8, 9} << false;
    QTest::addRow("many bad lines") << hiveAround(QByteArray("garbage\n").repeated(20).chopped(1))
                                    << lineNumbers(8, 27) << true;
    // A complete 1 MB value is valid. Nothing may be dropped or reported.
    QTest::addRow("1 MB value") << hiveAround("\"Big\"=\"" + QByteArray(1 << 20, 'x') + '"')
                                << QList<int>() << true;
    QByteArray padding;
    // Adds numbered values until the padding reaches at least 50 MiB. This checks that large valid
    // files parse without loss and without a report.
    for (int i = 0; padding.size() < 50 * 1024 * 1024; ++i)
        padding += u"\"Pad%1\"=\"%2\"\n"_s.arg(i).arg(i * 1000).toUtf8();
    QTest::addRow("50 MB of valid values")
        << hiveAround(padding.chopped(1)) << QList<int>() << true;
}

// A bad line costs that line: the data file's location and the counters on the other lines
// are still used. The lines left out are named in one report, the file as it was is kept
// aside, and the file in its place holds the good lines alone.
void tst_registry::linesThatReadAreUsed() {
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, dropped);
    QFETCH(bool, totalTodayKept);
    const ProblemLog log;
    const QString hive = m_registry->userHive();
    writeBytes(hive, content);

    // Run before and after a later write, to show that the good lines are used when first read and
    // still there after the file has been rewritten.
    const auto checkGoodValues = [&] {
        QCOMPARE(queryValue(HKEY_CURRENT_USER, appKey, u"DatabasePath"_s).data.toString(),
                 u"/home/u/data.twd"_s);
        QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"ActiveToday"_s).data.toString(),
                 u"5000"_s);
        QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"TotalToday"_s).status,
                 totalTodayKept ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        QCOMPARE(queryValue(HKEY_CURRENT_USER, u"Other"_s, u"Kept"_s).data.toString(), u"yes"_s);
    };
    checkGoodValues();
    const QStringList aside = QDir(m_registry->dir()).entryList({u"user.reg.damaged-*"_s});
    // A file with nothing dropped must stay exactly as it was: no aside copy and no report.
    if (dropped.isEmpty()) {
        QVERIFY(log.problems.isEmpty());
        QVERIFY(aside.isEmpty());
        QVERIFY(fileBytes(hive) == content);
    } else {
        QCOMPARE(aside.size(), 1);
        QVERIFY(fileBytes(m_registry->dir() + u'/' + aside.first()) == content);
        QCOMPARE(log.problems.size(), 1);
        const QString report = log.problems.first().second;
        QCOMPARE(log.problems.first().first, ERROR_BADDB);
        QVERIFY2(report.contains(aside.first()), qPrintable(report));
        for (int line : dropped.mid(0, 5))
            QVERIFY2(report.contains(u"line %1 ("_s.arg(line)), qPrintable(report));
        if (dropped.size() > 5)
            QVERIFY2(report.contains(u"and %1 more lines"_s.arg(dropped.size() - 5)),
                     qPrintable(report));
        // The report stays under 1000 characters even when a dropped line is 1 MB, so a report
        // cannot quote whole lines.
        QVERIFY2(report.size() < 1000, qPrintable(report.left(1000)));
        // The file put in place holds the good lines, laid out as the writer lays them out.
        QCOMPARE(QString::fromUtf8(fileBytes(hive)), cleanHive(totalTodayKept));
    }

    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"New"_s, u"n"_s), ERROR_SUCCESS);
    checkGoodValues();
    // The write must not report the damage again, and it must not touch the aside copy.
    QCOMPARE(log.problems.size(), dropped.isEmpty() ? 0 : 1);
    if (!dropped.isEmpty())
        QVERIFY(fileBytes(m_registry->dir() + u'/' + aside.first()) == content);
}

// With no room for a clean copy the damaged file stays where it is, its good lines in use,
// until a write finds room.
void tst_registry::damagedHiveOnFullDisk() {
    // Skips where no filled-up disk can be made. The listing below expects a .filler entry in the
    // folder while the disk is full.
    FullDisk disk(m_registry->dir());
    if (!disk.problem().isEmpty())
        QSKIP(qPrintable(disk.problem()));
    const ProblemLog log;
    const QString hive = m_registry->userHive();
    const QByteArray content = hiveAround("\"V\"=\"a\\q\"");
    writeBytes(hive, content);
    disk.fill();
    QCOMPARE(queryValue(HKEY_CURRENT_USER, appKey, u"DatabasePath"_s).data.toString(),
             u"/home/u/data.twd"_s);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"TotalToday"_s).data.toString(), u"7000"_s);
    // With no room for a clean copy, the damaged file stays unchanged and nothing is moved aside.
    QCOMPARE(fileBytes(hive), content);
    QCOMPARE(folderEntries(m_registry->dir()),
             (QStringList{u".filler"_s, u"user.reg"_s, u"user.reg.lock"_s}));
    QCOMPARE(log.problems.size(), 1);
    QVERIFY2(log.problems.first().second.contains(u"line 8 ("_s),
             qPrintable(log.problems.first().second));

    disk.freeUp();
    // Once there is room, the first write moves the original aside and reports again, which makes
    // two reports in all.
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"New"_s, u"n"_s), ERROR_SUCCESS);
    const QStringList aside = QDir(m_registry->dir()).entryList({u"user.reg.damaged-*"_s});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fileBytes(m_registry->dir() + u'/' + aside.first()), content);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, appKey, u"DatabasePath"_s).data.toString(),
             u"/home/u/data.twd"_s);
    QCOMPARE(log.problems.size(), 2);
}

// However reads are made quicker, an edit that keeps the file's size and inode is seen.
void tst_registry::readsSeeEditsInPlace() {
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"V"_s, u"aaaa"_s), ERROR_SUCCESS);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"V"_s).data.toString(), u"aaaa"_s);
    // writeBytes keeps the inode, and "bbbb" is the same length as "aaaa", so only the content
    // tells the two versions apart.
    writeBytes(m_registry->userHive(), fileBytes(m_registry->userHive()).replace("aaaa", "bbbb"));
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"V"_s).data.toString(), u"bbbb"_s);
}

void tst_registry::severalValuesInOneWrite() {
    // An earlier section that the combined write must keep, in its place.
    QCOMPARE(setValue(HKEY_CURRENT_USER, u"Software\\Other"_s, u"Before"_s, u"b"_s), ERROR_SUCCESS);
    HKEY software = 0;
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software"_s, KEY_ALL_ACCESS, &software),
             ERROR_SUCCESS);
    // Counts the hive file being replaced while it lives. The check below expects exactly one
    // replacement for all three values.
    HiveReplacements replacements;
    // The relative path ends in a backslash and names keys that do not exist yet. "S" and "s" are
    // the same value, so the later "y" wins and the first spelling, "S", is kept.
    QCOMPARE(RegSetKeyValues(
                 software, u"Larchmere\\Tickwell\\Timers\\"_s,
                 {{u"S"_s, REG_SZ, u"x"_s}, {u"D"_s, REG_DWORD, 60000}, {u"s"_s, REG_SZ, u"y"_s}}),
             ERROR_SUCCESS);
    RegCloseKey(software);
    QCOMPARE(replacements.count(), 1);
    QCOMPARE(QString::fromUtf8(fileBytes(m_registry->userHive())),
             header + u"[HKEY_CURRENT_USER\\Software\\Other]\n\"Before\"=\"b\"\n\n"_s +
                 timersSection + u"\"S\"=\"y\"\n\"D\"=dword:0000ea60\n\n"_s);
}

void tst_registry::severalValuesAllOrNone_data() {
    QTest::addColumn<quint32>("access");
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<long>("status");
    const QString timers = u"Larchmere\\Tickwell\\Timers"_s;
    // In each row the second value is bad, so the first value, New, must not be stored either.
    QTest::addRow("unsupported type") << KEY_ALL_ACCESS << timers << REG_BINARY
                                      << QVariant(QByteArray("\1")) << ERROR_UNSUPPORTED_TYPE;
    QTest::addRow("DWORD out of range")
        << KEY_ALL_ACCESS << timers << REG_DWORD << QVariant(qlonglong(0x100000000))
        << ERROR_INVALID_PARAMETER;
    QTest::addRow("read-only handle")
        << KEY_READ << timers << REG_SZ << QVariant(u"x"_s) << ERROR_ACCESS_DENIED;
    // A line break in a key name would break the section line, so it is refused.
    QTest::addRow("line break in the key name") << KEY_ALL_ACCESS << u"Larch\nmere"_s << REG_SZ
                                                << QVariant(u"x"_s) << ERROR_INVALID_PARAMETER;
}

void tst_registry::severalValuesAllOrNone() {
    QFETCH(quint32, access);
    QFETCH(QString, subKey);
    QFETCH(quint32, type);
    QFETCH(QVariant, data);
    QFETCH(long, status);
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"Old"_s, u"o"_s), ERROR_SUCCESS);
    const QByteArray before = fileBytes(m_registry->userHive());
    HKEY software = 0;
    // Only the read-only row opens with KEY_READ. The open itself succeeds, and the write call is
    // the one refused.
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software"_s, access, &software), ERROR_SUCCESS);
    QCOMPARE(RegSetKeyValues(software, subKey, {{u"New"_s, REG_SZ, u"n"_s}, {u"V"_s, type, data}}),
             status);
    RegCloseKey(software);
    // All or nothing: the file is byte-identical and the Old value is untouched.
    QCOMPARE(fileBytes(m_registry->userHive()), before);
}

void tst_registry::severalAutostartEntries() {
    // Writes two Run values in one call. Both go to the autostart folder.
    QCOMPARE(
        RegSetKeyValues(HKEY_CURRENT_USER, runKey,
                        {{u"First"_s, REG_SZ, u"/bin/one"_s}, {u"Second"_s, REG_SZ, u"two"_s}}),
        ERROR_SUCCESS);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, runKey, u"First"_s).data.toString(), u"/bin/one"_s);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, runKey, u"Second"_s).data.toString(), u"two"_s);
    // Autostart values never create the user hive.
    QVERIFY(!QFile::exists(m_registry->userHive()));
}

// A process killed while it wrote the hive leaves a temporary file as large as the hive; the
// next process to use the hive removes it, but never the file of a write under way, which holds
// the lock, nor anything else in the folder.
void tst_registry::interruptedWritesRemoved() {
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"V"_s, u"kept"_s), ERROR_SUCCESS);
    const QString dir = m_registry->dir();
    // Names with the ".user.reg.writing-" prefix and a six-character suffix count as interrupted
    // writes. The entries in "others" differ in prefix, suffix length or name, and must survive.
    const QStringList interrupted{u".user.reg.writing-Ab12Cd"_s, u".user.reg.writing-x9Y8z7"_s};
    const QStringList others{u".user.reg.backup"_s, u".user.reg.writing-short"_s,
                             u"user.reg.damaged-20260101000000"_s};
    for (const QString& name : interrupted + others)
        writeBytes(dir + u'/' + name, "partial");
    // The child process runs one query, so the hive is first used in a fresh process. This process
    // has already used the hive in the setValue above.
    const QStringList query{u"query"_s, QString::number(HKEY_CURRENT_USER), timersKey, u"V"_s};
    {
        // Holding the hive's lock stands for a write under way. Its temporary files must then be
        // left alone.
        const FileLock writer(dir + u"/user.reg.lock"_s);
        QCOMPARE(writer.error(), 0);
        QCOMPARE(childStatus(query), int(ERROR_SUCCESS));
        for (const QString& name : interrupted)
            QVERIFY2(QFile::exists(dir + u'/' + name), qPrintable(name));
    }
    // With the lock released, a new child removes the interrupted files.
    QCOMPARE(childStatus(query), int(ERROR_SUCCESS));
    // What must remain: the other files, the hive and its lock, in the sorted order folderEntries
    // gives.
    QStringList left = others + QStringList{u"user.reg"_s, u"user.reg.lock"_s};
    left.sort();
    QCOMPARE(folderEntries(dir), left);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"V"_s).data.toString(), u"kept"_s);
}

void tst_registry::damagedFilesDoNotOverwriteEachOther() {
    // The fake clock makes both damaged files get the same time in their aside names.
    const FakeClock clock;
    const ProblemLog log;
    const QString hive = m_registry->userHive();
    // Each pass replaces the hive with new garbage. The query finds it damaged and moves it aside.
    for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
        writeBytes(hive, content);
        QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"V"_s).status, ERROR_FILE_NOT_FOUND);
    }
    QCOMPARE(fileBytes(hive + u".damaged-20261205100000"_s), QByteArray("first"));
    // The second aside name gets a "-1" suffix rather than overwriting the first.
    QCOMPARE(fileBytes(hive + u".damaged-20261205100000-1"_s), QByteArray("second"));
    QCOMPARE(log.problems.size(), 2);
}

void tst_registry::damageWithoutHandlerGoesToStderr() {
    writeBytes(m_registry->userHive(), "garbage");
    // The child installs no problem handler, so the report has to reach standard error.
    std::unique_ptr<QProcess> child(
        startChild({u"query"_s, QString::number(HKEY_CURRENT_USER), timersKey, u"V"_s}));
    QVERIFY(child->waitForFinished(60000));
    // The child's exit code is the query's status: the value is absent because the hive is
    // unreadable.
    QCOMPARE(child->exitCode(), int(ERROR_FILE_NOT_FOUND));
    const QString errors = QString::fromLocal8Bit(child->readAllStandardError());
    QVERIFY2(errors.contains(m_registry->userHive() + u" could not be read"_s), qPrintable(errors));
    // Exactly one line is written to stderr.
    QCOMPARE(errors.count(u'\n'), 1);
}

// Reads go on, each as if the hive were empty, but the user hears of it only once.
void tst_registry::unmovableDamageReportedOnce() {
    const QString dir = m_registry->dir();
    const QString hive = dir + u"/machine.reg"_s;
    writeBytes(hive, "damaged");
    // The hive is readable by everyone, but the 0555 folder allows no file to be created or
    // renamed in it, so the damaged file cannot be moved aside.
    QCOMPARE(::chmod(QFile::encodeName(hive).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0555), 0);
    // Makes the folder writable again on every exit path, so cleanup can remove it.
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(dir).constData(), 0700); });

    std::unique_ptr<QProcess> child(startChild(
        {u"query"_s, QString::number(HKEY_LOCAL_MACHINE), u"K"_s, u"V"_s, u"3"_s}, true));
    QVERIFY(child->waitForFinished(60000));
    QCOMPARE(child->exitCode(), int(ERROR_FILE_NOT_FOUND));
    const QString errors = QString::fromLocal8Bit(child->readAllStandardError());
    QVERIFY2(errors.contains(hive + u" could not be read"_s), qPrintable(errors));
    // Three reads in one process, but only one line of report.
    QCOMPARE(errors.count(u'\n'), 1);
    QCOMPARE(fileBytes(hive), QByteArray("damaged"));
}

void tst_registry::readOnlyHive_data() {
    QTest::addColumn<HKEY>("hive");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QStringList>("call");
    const QString machine = u"machine.reg"_s;
    const QString user = u"user.reg"_s;
    const QString machineHive = QString::number(HKEY_LOCAL_MACHINE);
    const QString userHive = QString::number(HKEY_CURRENT_USER);
    const int open = 0777;
    const int closed = 0555;
    // The machine hive is read-only as a file, in a folder anyone may write. The write must still
    // be refused, not done by replacing the file.
    QTest::addRow("machine hive, set") << HKEY_LOCAL_MACHINE << machine << open << 0444
                                       << QStringList{u"set"_s, machineHive, u"K"_s, u"V"_s};
    QTest::addRow("machine hive, new value in new key")
        << HKEY_LOCAL_MACHINE << machine << open << 0444
        << QStringList{u"set"_s, machineHive, u"New"_s, u"V"_s};
    QTest::addRow("machine hive, delete") << HKEY_LOCAL_MACHINE << machine << open << 0444
                                          << QStringList{u"delete"_s, machineHive, u"K"_s, u"V"_s};
    QTest::addRow("machine hive, create key") << HKEY_LOCAL_MACHINE << machine << open << 0444
                                              << QStringList{u"create"_s, machineHive, u"New"_s};
    // The user hive file is writable, but the 0555 folder prevents the replace through a temporary
    // file.
    QTest::addRow("read-only folder, set") << HKEY_CURRENT_USER << user << closed << 0644
                                           << QStringList{u"set"_s, userHive, u"K"_s, u"V"_s};
    QTest::addRow("read-only folder, delete") << HKEY_CURRENT_USER << user << closed << 0644
                                              << QStringList{u"delete"_s, userHive, u"K"_s, u"V"_s};
}

// Root may write anything, so the call runs in a child that has dropped to an ordinary user;
// the files belong to that user, and only the modes stand in the way.
void tst_registry::readOnlyHive() {
    QFETCH(HKEY, hive);
    QFETCH(QString, fileName);
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(QStringList, call);
    // The value K\V exists before permissions are tightened, so set and delete act on a real value
    // and the hive and lock files exist.
    QCOMPARE(setValue(hive, u"K"_s, u"V"_s, u"old"_s), ERROR_SUCCESS);
    const QString dir = m_registry->dir();
    const QString file = dir + u'/' + fileName;
    const QByteArray before = fileBytes(file);
    // As root, both the hive and its lock go to the unprivileged user, so the child owns them.
    for (const QString& path : {file, file + u".lock"_s}) {
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody, nobody), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), mode_t(folderMode)), 0);
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(dir).constData(), 0700); });

    // Every row expects ERROR_ACCESS_DENIED, not another failure code.
    QCOMPARE(childStatus(call, true), int(ERROR_ACCESS_DENIED));
    QCOMPARE(fileBytes(file), before);
    // A refused write leaves no temporary file behind.
    QCOMPARE(folderEntries(dir), (QStringList{fileName, fileName + u".lock"_s}));
}

void tst_registry::concurrentWritersLoseNothing() {
    const int writers = 3;
    const int values = 30;
    std::vector<std::unique_ptr<QProcess>> children;
    // Each writer runs in its own process and writes values "W<w>-0" to "W<w>-29" with data "0" to
    // "29", all into the same key.
    for (int w = 0; w < writers; ++w)
        children.emplace_back(startChild({u"writer"_s, u"W%1-"_s.arg(w), QString::number(values)}));
    for (const auto& child : children) {
        // Two minutes each, because three processes compete for the one hive lock.
        QVERIFY(child->waitForFinished(120000));
        QCOMPARE(child->exitCode(), 0);
    }
    for (int w = 0; w < writers; ++w) {
        for (int v = 0; v < values; ++v) {
            // All 90 values must be present: no writer's change was lost to another's rewrite.
            const Query query = queryValue(HKEY_CURRENT_USER, timersKey, u"W%1-%2"_s.arg(w).arg(v));
            QCOMPARE(query.data, QVariant(QString::number(v)));
        }
    }
}

void tst_registry::fullDiskLeavesHiveUntouched() {
    const QByteArray dir = QFile::encodeName(m_registry->dir());
    // Mounts a 64 KiB tmpfs over the registry folder, which needs privileges to mount. The empty
    // tmpfs hides whatever the folder held before.
    if (::mount("tmpfs", dir.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP(qPrintable(u"cannot mount a small tmpfs here: "_s +
                         QString::fromLocal8Bit(strerror(errno))));
    // A lazy detach, so the unmount succeeds even if something still holds a file open there.
    const auto unmount = qScopeGuard([&] { ::umount2(dir.constData(), MNT_DETACH); });
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"Kept"_s, u"old value"_s), ERROR_SUCCESS);
    const QString hive = m_registry->userHive();
    const QByteArray before = fileBytes(hive);

    const QString filler = m_registry->dir() + u"/filler"_s;
    {
        QFile file(filler);
        // Unbuffered, so each write reaches the file system at once and a short return shows the
        // disk is full.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Fills the 64 KiB in 4096-byte blocks until a write comes up short.
        while (file.write(block) == block.size()) {
        }
    }
    // A 3000-character value cannot fit in the space left, so the write fails with
    // ERROR_DISK_FULL.
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"New"_s, QString(3000, u'n')),
             ERROR_DISK_FULL);
    QCOMPARE(fileBytes(hive), before);
    // The failed write leaves no temporary file and no damaged copy behind.
    QCOMPARE(folderEntries(m_registry->dir()),
             (QStringList{u"filler"_s, u"user.reg"_s, u"user.reg.lock"_s}));

    QVERIFY(QFile::remove(filler));
    // After space is freed, writes succeed again, and the earlier value was never lost.
    QCOMPARE(setValue(HKEY_CURRENT_USER, timersKey, u"New"_s, u"n"_s), ERROR_SUCCESS);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, timersKey, u"Kept"_s).data.toString(), u"old value"_s);
}

void tst_registry::autostartRoundTrip_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("execLine");
    // Each row pairs a command with the Exec line expected in the desktop file. For example, a
    // backslash is doubled, a leading blank becomes \s, and a line break and a tab become \n and
    // \t.
    QTest::addRow("plain path") << u"/usr/bin/tickwell"_s << u"Exec=/usr/bin/tickwell"_s;
    QTest::addRow("quoted path") << u"\"/opt/my apps/tickwell\" --hidden"_s
                                 << u"Exec=\"/opt/my apps/tickwell\" --hidden"_s;
    QTest::addRow("backslash") << u"a\\b"_s << u"Exec=a\\\\b"_s;
    QTest::addRow("leading blank") << u" x"_s << u"Exec=\\sx"_s;
    QTest::addRow("line break and tab") << u"a\nb\tc"_s << u"Exec=a\\nb\\tc"_s;
    QTest::addRow("non-Latin") << u"/home/я/tickwell"_s << u"Exec=/home/я/tickwell"_s;
}

void tst_registry::autostartRoundTrip() {
    QFETCH(QString, command);
    QFETCH(QString, execLine);
    QCOMPARE(setValue(HKEY_CURRENT_USER, runKey, u"Tickwell"_s, command), ERROR_SUCCESS);
    // The Run value named Tickwell maps to this desktop file.
    const QString entry = m_registry->dir() + u"/autostart/Tickwell.desktop"_s;
    const QStringList lines = QString::fromUtf8(fileBytes(entry)).split(u'\n');
    QCOMPARE(lines.first(), u"[Desktop Entry]"_s);
    // TICKWELL_APP_ID is a string macro, so it joins the literal to form the Icon line.
    for (const QString& line : {u"Type=Application"_s, u"Name=Tickwell"_s, execLine,
                                u"Icon=" TICKWELL_APP_ID ""_s, u"X-GNOME-Autostart-enabled=true"_s})
        QVERIFY2(lines.contains(line), qPrintable(line));
    const Query query = queryValue(HKEY_CURRENT_USER, runKey, u"Tickwell"_s);
    QCOMPARE(query.status, ERROR_SUCCESS);
    QCOMPARE(query.type, REG_SZ);
    // Reading the Run value reverses the Exec escaping and returns the command as given.
    QCOMPARE(query.data.toString(), command);
    QVERIFY(!QFile::exists(m_registry->userHive()));
}

void tst_registry::autostartNamesIgnoreCase() {
    const QString folder = m_registry->dir() + u"/autostart"_s;
    QCOMPARE(setValue(HKEY_CURRENT_USER, runKey, u"Tickwell"_s, u"one"_s), ERROR_SUCCESS);
    // Run key path and value name both differ only in case, so the same file is rewritten rather
    // than a second one created.
    QCOMPARE(setValue(HKEY_CURRENT_USER, runKey.toUpper(), u"TICKWELL"_s, u"two"_s), ERROR_SUCCESS);
    // The file keeps the spelling of the first write.
    QCOMPARE(folderEntries(folder), QStringList{u"Tickwell.desktop"_s});
    QCOMPARE(queryValue(HKEY_CURRENT_USER, runKey, u"tickwell"_s).data.toString(), u"two"_s);
    QCOMPARE(deleteValue(HKEY_CURRENT_USER, runKey, u"tickWELL"_s), ERROR_SUCCESS);
    // Deleting removes the desktop file. A second delete finds nothing.
    QCOMPARE(folderEntries(folder), QStringList());
    QCOMPARE(deleteValue(HKEY_CURRENT_USER, runKey, u"Tickwell"_s), ERROR_FILE_NOT_FOUND);
    QCOMPARE(queryValue(HKEY_CURRENT_USER, runKey, u"Tickwell"_s).status, ERROR_FILE_NOT_FOUND);
}

void tst_registry::autostartSwitchedOff_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<long>("status");
    // Each row is a desktop file put in place by hand, with the status a query of the Tickwell Run
    // value must give.
    QTest::addRow("enabled") << QByteArray("[Desktop Entry]\nExec=x\n") << ERROR_SUCCESS;
    // Hidden=true, the autostart key set to false, a missing Exec, or an Exec only in another
    // group: each makes the entry read as absent.
    QTest::addRow("hidden") << QByteArray("[Desktop Entry]\nExec=x\nHidden=true\n")
                            << ERROR_FILE_NOT_FOUND;
    QTest::addRow("switched off in GNOME")
        << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\nExec=x\n")
        << ERROR_FILE_NOT_FOUND;
    QTest::addRow("no Exec") << QByteArray("[Desktop Entry]\nName=x\n") << ERROR_FILE_NOT_FOUND;
    QTest::addRow("Exec in another group")
        << QByteArray("[Desktop Entry]\nName=x\n[Desktop Action a]\nExec=x\n")
        << ERROR_FILE_NOT_FOUND;
}

void tst_registry::autostartSwitchedOff() {
    QFETCH(QByteArray, entry);
    QFETCH(long, status);
    QVERIFY(QDir().mkpath(m_registry->dir() + u"/autostart"_s));
    writeBytes(m_registry->dir() + u"/autostart/Tickwell.desktop"_s, entry);
    const Query query = queryValue(HKEY_CURRENT_USER, runKey, u"Tickwell"_s);
    QCOMPARE(query.status, status);
    // An entry that reads as absent also returns no data.
    QCOMPARE(query.data, status == ERROR_SUCCESS ? QVariant(u"x"_s) : QVariant());
}

void tst_registry::autostartRefuses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("command");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<long>("status");
    // A name with a slash, "..", or no name at all (the default value) cannot be a desktop file
    // name in the autostart folder.
    QTest::addRow("slash in name")
        << u"a/b"_s << QVariant(u"x"_s) << REG_SZ << ERROR_INVALID_PARAMETER;
    QTest::addRow("dot dot") << u".."_s << QVariant(u"x"_s) << REG_SZ << ERROR_INVALID_PARAMETER;
    QTest::addRow("default value")
        << QString() << QVariant(u"x"_s) << REG_SZ << ERROR_INVALID_PARAMETER;
    // A control character in the command is refused.
    QTest::addRow("control character")
        << u"T"_s << QVariant(units({u'a', 1})) << REG_SZ << ERROR_INVALID_PARAMETER;
    // Only string commands are accepted, so a DWORD is refused as an unsupported type.
    QTest::addRow("dword") << u"T"_s << QVariant(1) << REG_DWORD << ERROR_UNSUPPORTED_TYPE;
}

void tst_registry::autostartRefuses() {
    QFETCH(QString, name);
    QFETCH(QVariant, command);
    QFETCH(quint32, type);
    QFETCH(long, status);
    QCOMPARE(setValue(HKEY_CURRENT_USER, runKey, name, command, type), status);
    // A refused write creates nothing in the autostart folder.
    QCOMPARE(folderEntries(m_registry->dir() + u"/autostart"_s), QStringList());
    QCOMPARE(queryValue(HKEY_CURRENT_USER, runKey, name).status, ERROR_FILE_NOT_FOUND);
}

void tst_registry::productIdFromMachineId() {
    const QString key = u"Software\\Microsoft\\Windows\\CurrentVersion"_s;
    QFile machineId(u"/etc/machine-id"_s);
    // The lower-case name checks that this value, too, is found regardless of case.
    const Query query = queryValue(HKEY_LOCAL_MACHINE, key, u"productid"_s);
    if (!machineId.open(QIODevice::ReadOnly)) {
        QCOMPARE(query.status, ERROR_FILE_NOT_FOUND);
    } else {
        QCOMPARE(query.status, ERROR_SUCCESS);
        // The value is the machine-id file's content with the trailing newline trimmed.
        QCOMPARE(query.data.toString(), QString::fromUtf8(machineId.readAll()).trimmed());
    }
    // The value is read-only: set and delete are both refused.
    QCOMPARE(setValue(HKEY_LOCAL_MACHINE, key, u"ProductId"_s, u"x"_s), ERROR_ACCESS_DENIED);
    QCOMPARE(deleteValue(HKEY_LOCAL_MACHINE, key, u"ProductId"_s), ERROR_ACCESS_DENIED);
    // The refused calls must not create the machine hive.
    QVERIFY(!QFile::exists(m_registry->dir() + u"/machine.reg"_s));
}

void tst_registry::hiveFilePaths_data() {
    QTest::addColumn<QStringList>("environment"); // override, config home, config dirs, data home
    QTest::addColumn<HKEY>("hive");
    QTest::addColumn<QString>("path");
    const QString home = QDir::homePath();
    const QStringList overridden{u"/reg"_s, u"/c"_s, u"/d"_s, u"/e"_s};
    // XDG_CONFIG_DIRS holds a list. Only its first entry, /d1, is expected in the machine hive's
    // path.
    const QStringList xdg{QString(), u"/c"_s, u"/d1::/d2"_s, u"/e"_s};
    const QStringList unset{QString(), QString(), QString(), QString()};
    // Relative XDG paths are ignored, so the home-based defaults apply.
    const QStringList relative{QString(), u"c"_s, u"d"_s, u"e"_s};
    // The override folder replaces every XDG folder, and each hive keeps its own file name.
    QTest::addRow("override, user") << overridden << HKEY_CURRENT_USER << u"/reg/user.reg"_s;
    QTest::addRow("override, machine") << overridden << HKEY_LOCAL_MACHINE << u"/reg/machine.reg"_s;
    QTest::addRow("override, classes") << overridden << HKEY_CLASSES_ROOT << u"/reg/classes.reg"_s;
    // Without the override, the user hive sits under the config home, the machine hive under the
    // first config dir, and the classes hive under the data home, each in a tickwell folder.
    QTest::addRow("XDG, user") << xdg << HKEY_CURRENT_USER << u"/c/tickwell/user.reg"_s;
    QTest::addRow("XDG, machine") << xdg << HKEY_LOCAL_MACHINE << u"/d1/tickwell/machine.reg"_s;
    QTest::addRow("XDG, classes") << xdg << HKEY_CLASSES_ROOT << u"/e/tickwell/classes.reg"_s;
    QTest::addRow("defaults, user")
        << unset << HKEY_CURRENT_USER << home + u"/.config/tickwell/user.reg"_s;
    QTest::addRow("defaults, machine")
        << unset << HKEY_LOCAL_MACHINE << u"/etc/xdg/tickwell/machine.reg"_s;
    QTest::addRow("defaults, classes")
        << unset << HKEY_CLASSES_ROOT << home + u"/.local/share/tickwell/classes.reg"_s;
    QTest::addRow("relative ignored, user")
        << relative << HKEY_CURRENT_USER << home + u"/.config/tickwell/user.reg"_s;
    QTest::addRow("relative ignored, machine")
        << relative << HKEY_LOCAL_MACHINE << u"/etc/xdg/tickwell/machine.reg"_s;
    // A hive outside the three handled here gets an empty path.
    QTest::addRow("unknown hive") << overridden << HKEY(0x80000005) << QString();
}

void tst_registry::hiveFilePaths() {
    QFETCH(QStringList, environment);
    QFETCH(HKEY, hive);
    QFETCH(QString, path);
    EnvironmentGuard guard;
    const char* names[] = {"TICKWELL_REGISTRY_DIR", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                           "XDG_DATA_HOME"};
    // Four names for the four environment columns, in the same order. Null entries unset the
    // variable, and the guard restores all four when the test ends.
    for (int i = 0; i < 4; ++i)
        guard.set(names[i], environment.at(i));
    QCOMPARE(RegHiveFilePath(hive), path);
}

// Stops at the first failed write and returns its status as the exit code, so a child exits with 0
// only if all its writes succeeded.
static int runWriter(const QString& prefix, int count) {
    for (int v = 0; v < count; ++v) {
        if (const long status = setValue(HKEY_CURRENT_USER, timersKey, prefix + QString::number(v),
                                         QString::number(v)))
            return int(status);
    }
    return 0;
}

// A child's registry call; the status is the exit code.
static int runChild(const QStringList& arguments) {
    // The first argument picks the call. Anything other than writer, set, delete or create is a
    // query.
    const QString command = arguments.value(0);
    if (command == u"writer")
        return runWriter(arguments.value(1), arguments.value(2).toInt());
    // The hive arrives as the decimal number that QString::number produced in the parent.
    const HKEY hive = arguments.value(1).toULongLong();
    HKEY key = 0;
    if (command == u"set")
        return int(setValue(hive, arguments.value(2), arguments.value(3), u"new"_s));
    if (command == u"delete")
        return int(deleteValue(hive, arguments.value(2), arguments.value(3)));
    if (command == u"create")
        return int(RegCreateKeyEx(hive, arguments.value(2), KEY_ALL_ACCESS, &key));
    long status = ERROR_SUCCESS;
    // The fifth argument repeats the query, with at least one pass. Only the last status is
    // returned.
    for (int time = 0; time < std::max(1, arguments.value(4).toInt()); ++time)
        status = queryValue(hive, arguments.value(2), arguments.value(3)).status;
    return int(status);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    // "--child" must come right after the program path. Such runs perform one call and never start
    // the test runner.
    if (arguments.value(1) == u"--child")
        return runChild(arguments.mid(2));
    tst_registry test;
    // Other runs get the ordinary QTest command line.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registry.moc"
