/*
 * Tests the event logging functions. Each event goes to a system log socket when one is listening
 * and is otherwise appended to the file given to StartLogging, and LogEvent returns whether the
 * event was written. init gives each test a fresh temporary folder holding the socket path and the
 * log file, points the system log at that socket and starts file logging. A FakeSystemLog bound at
 * the socket path keeps the datagrams sent to it, and the FakeClock held for each test fixes the
 * times in the output.
 */
#include "DataSupport.h"
#include "TestSupport.h"

#include "platform/EventLogging.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// A system log of the test's own: a datagram socket that keeps what reaches it.
class FakeSystemLog {
public:
    explicit FakeSystemLog(const QString& path) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // The address is zero-filled first, so the bytes after the copied path are nulls.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~FakeSystemLog() { ::close(m_fd); }
    bool bound() const { return m_bound; }
    QString next() {
        char buffer[4096];
        // MSG_DONTWAIT makes an empty socket return at once, so a datagram that never came shows
        // as an empty string and a failed comparison rather than a hang.
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        return got < 0 ? QString() : QString::fromUtf8(buffer, got);
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_eventLogging : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void systemLogGetsTheEvent_data();
    void systemLogGetsTheEvent();
    void fileWhereThereIsNoSystemLog();
    void fileIsTheUsersAlone_data();
    void fileIsTheUsersAlone();
    void nowhereToWrite();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeClock> m_clock;
    QString m_socket;
    QString m_file;
};

void tst_eventLogging::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_clock = std::make_unique<FakeClock>();
    m_socket = m_dir->path() + QStringLiteral("/log");
    m_file = m_dir->path() + QStringLiteral("/dataDebug.Log");
    // Nothing listens at this path until a test binds a FakeSystemLog, so the other tests fall
    // back to the file.
    setSystemLogSocket(m_socket);
    StartLogging(m_file);
}

void tst_eventLogging::cleanup() {
    // An empty path stops file logging, so later tests do not write into this test's folder.
    StartLogging(QString());
    setSystemLogSocket(QStringLiteral("/dev/log"));
    m_clock.reset();
}

void tst_eventLogging::systemLogGetsTheEvent_data() {
    QTest::addColumn<long>("eventType");
    QTest::addColumn<QString>("priority"); // the user facility and the severity
    // Each priority is the user facility, 1 × 8, plus the syslog severity: error gives 8 + 3 = 11,
    // and the audit type is sent at severity 5.
    QTest::addRow("error") << vbLogEventTypeError << "<11>";
    QTest::addRow("warning") << vbLogEventTypeWarning << "<12>";
    QTest::addRow("information") << vbLogEventTypeInformation << "<14>";
    QTest::addRow("audit") << 8L << "<13>";
}

void tst_eventLogging::systemLogGetsTheEvent() {
    QFETCH(long, eventType);
    QFETCH(QString, priority);
    FakeSystemLog systemLog(m_socket);
    QVERIFY(systemLog.bound());
    // The message keeps its apostrophe and CR LF, so its text goes out unescaped.
    QVERIFY(LogEvent(QStringLiteral("EventID: 2 User Name: O'Brien\r\ncan't"), eventType));
    QCOMPARE(systemLog.next(),
             priority + QStringLiteral("Dec  5 10:00:00 Tickwell[%1]: EventID: 2 User Name: "
                                       "O'Brien\r\ncan't")
                            .arg(::getpid()));
    // Where the system has a log, the file is not used.
    QVERIFY(!QFile::exists(m_file));
}

void tst_eventLogging::fileWhereThereIsNoSystemLog() {
    QVERIFY(LogEvent(QStringLiteral("first"), vbLogEventTypeInformation));
    // 61000 ms moves the clock one minute and one second, which the second stamp must show; the
    // type written is the event type, 4 for information and 1 for error.
    m_clock->advance(61000);
    QVERIFY(LogEvent(QStringLiteral("second"), vbLogEventTypeError));
    QCOMPARE(fileText(m_file), QStringLiteral("2026-12-05T10:00:00 type 4: first\n"
                                              "2026-12-05T10:01:01 type 1: second\n"));
}

void tst_eventLogging::fileIsTheUsersAlone_data() {
    QTest::addColumn<int>("before"); // the mode of the file before, -1 when there is none
    QTest::addColumn<int>("after");
    // A file the user already set to 0640 keeps that mode; only a new file is made 0600.
    QTest::addRow("a new file") << -1 << 0600;
    QTest::addRow("a file the user opened to the group") << 0640 << 0640;
}

// The events name the user and their hours; a permissive umask must not open them to others.
void tst_eventLogging::fileIsTheUsersAlone() {
    QFETCH(int, before);
    QFETCH(int, after);
    const Umask permissive(0);
    if (before >= 0) {
        QVERIFY(writeFile(m_file, "earlier\n"));
        QVERIFY(::chmod(QFile::encodeName(m_file).constData(), mode_t(before)) == 0);
    }
    QVERIFY(
        LogEvent(QStringLiteral("Surplus active for hour 10 was 1500"), vbLogEventTypeInformation));
    QCOMPARE(fileMode(m_file), after);
    QVERIFY(fileText(m_file).endsWith(QStringLiteral("Surplus active for hour 10 was 1500\n")));
}

void tst_eventLogging::nowhereToWrite() {
    // A path in a folder that does not exist makes LogEvent report failure, and so does logging
    // with no path at all.
    StartLogging(m_dir->path() + QStringLiteral("/missing folder/dataDebug.Log"));
    QVERIFY(!LogEvent(QStringLiteral("lost"), vbLogEventTypeInformation));
    StartLogging(QString());
    QVERIFY(!LogEvent(QStringLiteral("lost"), vbLogEventTypeInformation));
}

QTEST_GUILESS_MAIN(tst_eventLogging)
#include "tst_eventLogging.moc"
