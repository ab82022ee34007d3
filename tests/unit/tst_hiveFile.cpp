// The reader of hive files on what no one writes on purpose: valid files mutated from a fixed
// seed for a bounded time (TICKWELL_FUZZ_SECONDS, 3 by default), and a table of inputs that
// once went wrong or sit on an edge. An input that crashes the reader is printed before the
// process ends, to be kept as a row of the table.

#include "platform/HiveFile.h"
#include "platform/Registry.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every seed and table row starts with this line; its length also lets seedFiles cut the header
// off a file's text.
const QByteArray header = "Windows Registry Editor Version 5.00\n";
// A fixed seed gives the same sequence of mutated inputs on every run, so a failing input number
// can be reproduced.
constexpr quint32 fuzzSeed = 20261205;
constexpr int mostMutationsAtOnce = 4;
// An excerpt of up to 40 characters, each shown escaped, takes 40 × 4 = 160 characters; the 3 of
// the ellipsis makes 163.
constexpr int longestExcerpt = 40 * 4 + 3; // every character shown as \xNN, then "..."

// The input being read, for the crash handler.
const QByteArray* currentInput = nullptr;

void writeText(const char* text) {
    // write() is used instead of stdio because it may be called from a signal handler; a short or
    // failed write is ignored.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// Only calls that are safe in a signal handler: the input as hexadecimal text, then the
// default action of the signal.
void printCrashingInput(int signalNumber) {
    if (currentInput) {
        writeText("\nThe hive reader crashed on this input (hexadecimal):\n");
        const char digits[] = "0123456789abcdef";
        // Each byte becomes two digits, high half first. The & 0xF drops the sign bits of a
        // negative char, so a byte 0xC3 held as -61 shifts to -4, masks to c and prints c3.
        for (const char byte : *currentInput) {
            const char pair[2] = {digits[(byte >> 4) & 0xF], digits[byte & 0xF]};
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, pair, 2);
        }
        writeText("\n");
    }
    // Restoring the default action and raising again ends the process with the original signal
    // once the input is printed.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

QString escaped(const QByteArray& bytes) {
    QString text;
    // Only the first 300 bytes are shown: printable ASCII stays as it is and any other byte
    // becomes \x with two lowercase hex digits, so a line feed shows as \x0a.
    for (const char byte : bytes.left(300)) {
        const auto unit = static_cast<uchar>(byte);
        text += unit >= 0x20 && unit < 0x7F ? QString(QChar(unit))
                                            : u"\\x%1"_s.arg(uint(unit), 2, 16, QLatin1Char('0'));
    }
    return bytes.size() > 300 ? text + u"..."_s : text;
}

// What any input must give: either nothing read and a reason, or every line that reads in a
// hive that writes out as a clean file and reads back the same; dropped lines in order and
// within the file, each shown by a short excerpt.
QString problemWith(const QByteArray& input) {
    // currentInput is set only while parseHive runs, so the handler prints an input only for a
    // crash inside that parse.
    currentInput = &input;
    const HiveParse parse = parseHive(input);
    currentInput = nullptr;
    // A rejected file must have given neither keys nor dropped lines.
    if (!parse.problem.isEmpty())
        return parse.hive.keys.empty() && parse.dropped.empty()
                   ? QString()
                   : u"a file that is not read still gave values or dropped lines"_s;
    // Lines are counted as line feeds plus one, so a, line feed, b, line feed counts three, and a
    // dropped line may be the empty last one.
    const int lines = int(input.count('\n')) + 1;
    int previous = 1;
    for (const DroppedLine& dropped : parse.dropped) {
        if (dropped.number <= previous || dropped.number > lines)
            return u"dropped line %1 out of place"_s.arg(dropped.number);
        if (dropped.excerpt.size() > longestExcerpt || dropped.reason.isEmpty())
            return u"dropped line %1 shown as \"%2\""_s.arg(dropped.number).arg(dropped.excerpt);
        previous = dropped.number;
    }
    // The hive is written out, read again and written again, and the two writes must match byte
    // for byte, so the written form reads back to itself.
    const QByteArray written = serialiseHive(parse.hive);
    const HiveParse again = parseHive(written);
    if (!again.problem.isEmpty() || !again.dropped.empty())
        return u"the clean file does not read: "_s + escaped(written);
    if (serialiseHive(again.hive) != written)
        return u"the clean file reads back otherwise: "_s + escaped(written);
    return {};
}

// Valid files of every kind of line the reader knows.
QList<QByteArray> seedFiles() {
    Hive hive;
    // The values cover quotes, backslashes and non-ASCII text, control characters with a null and
    // line breaks, a DWORD, the unnamed default value and uninterpreted data, plus a lone
    // surrogate under a second key.
    HiveKey& timers = ensureHiveKey(hive, u"HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell"_s);
    setHiveValue(timers, {u"DatabasePath"_s, REG_SZ, u"/home/\"u\"/data \\ é.twd"_s});
    setHiveValue(timers, {u"Controls"_s, REG_SZ, QString(u"a\x01\x00\r\n\x85😀"_s)});
    setHiveValue(timers, {u"Interval"_s, REG_DWORD, 60000});
    setHiveValue(timers, {QString(), REG_SZ, u"default"_s});
    setHiveValue(timers, {u"Blob"_s, HiveValue::Uninterpreted, u"hex:01,02,03"_s});
    HiveKey& other = ensureHiveKey(hive, u"HKEY_CURRENT_USER\\Software\\Other Key"_s);
    setHiveValue(other, {u"Lone"_s, REG_SZ, QString(QChar(0xD800))});
    // The hand-written files below share this header, blank line and key line.
    const QByteArray start = header + "\n[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\n";
    // Besides the written hive, the texts use CR LF line ends with a comment line, a byte order
    // mark with a value continued by trailing backslashes, and a key given twice;
    // start.mid(header.size() + 1) skips the header and blank line to repeat just the key line.
    return {
        serialiseHive(hive),
        QByteArray(start).replace('\n', "\r\n") + "\"S\"=\"x\"\r\n; a note\r\n",
        "\xEF\xBB\xBF" + start + "\"B\"=hex(2):41,00,\\\n  42,00,\\\n  00,00\n\"S\"=\"x\"\n",
        start + "\"S\"=\"old\"\n\"s\"=\"new\"\n\n" + start.mid(header.size() + 1) +
            "@=dword:ffffffff\n",
    };
}

class Mutator {
public:
    explicit Mutator(QList<QByteArray> seeds) : m_seeds(std::move(seeds)) {}

    QByteArray next() {
        // Each input starts from a freshly picked seed, so mutations never pile up from one input
        // to the next.
        QByteArray bytes = m_seeds.at(below(m_seeds.size()));
        // The upper bound is excluded, giving 1 to 4 mutations.
        const int mutations = int(m_random.bounded(1, mostMutationsAtOnce + 1));
        for (int i = 0; i < mutations; ++i)
            mutate(bytes);
        return bytes;
    }

private:
    qsizetype below(qsizetype end) { return qsizetype(m_random.bounded(qint64(end))); }
    // Positions run from 0 to the size inclusive, so an insert can land at the end, and an empty
    // input gives 0.
    qsizetype position(const QByteArray& bytes) { return below(bytes.size() + 1); }

    char interestingByte() {
        // The length is given so that the null byte inside the literal is kept rather than ending
        // it.
        static const QByteArray bytes("\"\\\n\r[]=@:;-\0\xC3\xFF\x80xu0", 18);
        return bytes.at(below(bytes.size()));
    }

    void mutate(QByteArray& bytes) {
        const qsizetype at = position(bytes);
        // The run length is 1 to 16, cut to the bytes left after the position; at the end of the
        // input it is 0.
        const qsizetype length = std::min<qsizetype>(m_random.bounded(1, 17), bytes.size() - at);
        // Seven kinds: flip one bit, replace a byte, insert a byte, remove a run, truncate, copy a
        // run elsewhere, or insert a whole line from a seed; the first two do nothing at the end
        // position.
        switch (m_random.bounded(7)) {
        case 0:
            if (at < bytes.size())
                bytes[at] = char(bytes.at(at) ^ (1 << m_random.bounded(8)));
            break;
        case 1:
            if (at < bytes.size())
                bytes[at] = interestingByte();
            break;
        case 2:
            bytes.insert(at, interestingByte());
            break;
        case 3:
            bytes.remove(at, length);
            break;
        case 4:
            bytes.truncate(at);
            break;
        case 5:
            // The copy is made before the insert, and the insert position is drawn afresh, so the
            // run may land before or after its source.
            bytes.insert(position(bytes), bytes.mid(at, length));
            break;
        default: {
            const QList<QByteArray> lines = m_seeds.at(below(m_seeds.size())).split('\n');
            bytes.insert(at, lines.at(below(lines.size())) + '\n');
        }
        }
    }

    QList<QByteArray> m_seeds;
    // Seeded once for each Mutator, so the stream of inputs depends only on fuzzSeed and the seed
    // files.
    QRandomGenerator m_random{fuzzSeed};
};

} // namespace

class tst_hiveFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void knownInputs_data();
    void knownInputs();
    void mutatedFiles();
};

void tst_hiveFile::initTestCase() {
    // The handler stays installed for the whole test case, so a crash in any test prints the input
    // being parsed.
    for (const int signalNumber : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signalNumber, printCrashingInput);
}

void tst_hiveFile::cleanupTestCase() {
    // Default actions are restored so that crashes after the test case are not reported as hive
    // inputs.
    for (const int signalNumber : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signalNumber, SIG_DFL);
}

void tst_hiveFile::knownInputs_data() {
    // No row needs an expected result, because problemWith checks the same rules for every input.
    QTest::addColumn<QByteArray>("input");
    const QByteArray key = header + "[K]\n";
    QTest::addRow("nothing") << QByteArray();
    QTest::addRow("byte order mark alone") << QByteArray("\xEF\xBB\xBF");
    QTest::addRow("header without line end") << header.chopped(1);
    QTest::addRow("carriage return alone") << header + "\r";
    QTest::addRow("backslash alone") << key + "\\";
    QTest::addRow("at sign alone") << key + "@";
    QTest::addRow("at sign and equals") << key + "@=";
    QTest::addRow("empty brackets") << header + "[]\n\"V\"=\"x\"";
    QTest::addRow("bracket alone") << header + "[";
    QTest::addRow("escape at the end") << key + "\"V\"=\"\\";
    QTest::addRow("unicode escape cut short") << key + "\"V\"=\"\\u12\"";
    QTest::addRow("continued type without data") << key + "\"V\"=hex:\\";
    QTest::addRow("continued into a blank line") << key + "\"V\"=hex:\\\n\n\"W\"=\"x\"";
    QTest::addRow("continued into invalid UTF-8") << key + "\"V\"=hex:01,\\\n\xC3\x28\n";
    QTest::addRow("quote in a type name") << key + "\"V\"=he\"x:01";
    QTest::addRow("type name only") << key + "\"V\"=:";
    QTest::addRow("dword of nine digits") << key + "\"V\"=dword:000000001";
    QTest::addRow("key name of a control character") << header + "[\x01]\n\"V\"=\"x\"";
    QTest::addRow("two names of one case") << key + "\"\xC3\x89\"=\"1\"\n\"\xC3\xA9\"=\"2\"";
    QTest::addRow("zero bytes after the header") << header + QByteArray(64, '\0');
}

void tst_hiveFile::knownInputs() {
    QFETCH(QByteArray, input);
    const QString problem = problemWith(input);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_hiveFile::mutatedFiles() {
    // When the variable is set but is not a number, qEnvironmentVariableIntValue gives 0, which
    // leaves almost no time for mutated inputs.
    const int seconds = qEnvironmentVariableIsSet("TICKWELL_FUZZ_SECONDS")
                            ? qEnvironmentVariableIntValue("TICKWELL_FUZZ_SECONDS")
                            : 3;
    Mutator mutator(seedFiles());
    // The seeds themselves must read without dropped lines, so any dropped line later comes from a
    // mutation.
    for (const QByteArray& seed : seedFiles())
        QVERIFY2(parseHive(seed).dropped.empty(), qPrintable(escaped(seed)));
    QElapsedTimer timer;
    timer.start();
    int inputs = 0;
    while (!timer.hasExpired(seconds * 1000LL)) {
        const QByteArray input = mutator.next();
        const QString problem = problemWith(input);
        // The first failing input stops the test and is reported with its number in the stream and
        // its escaped bytes.
        QVERIFY2(problem.isEmpty(),
                 qPrintable(u"input %1 (%2): %3"_s.arg(inputs).arg(escaped(input), problem)));
        ++inputs;
    }
    qInfo("%d mutated files read", inputs);
}

QTEST_GUILESS_MAIN(tst_hiveFile)
#include "tst_hiveFile.moc"
