/*
 * Tests for the registry-style settings store kept in hive files. They cover how text with control
 * characters is encoded, defaults for empty or missing values, boolean and check-box parsing,
 * user-to-machine hive fallback, DWORD values, section creation, batch writes, deletion and error
 * reporting. Each test gets its own TempRegistry in an optional, emplaced in init and reset in
 * cleanup, so values never carry over between rows. Several tests read the raw stored value or the
 * hive file itself to check what is written, not only the round trip.
 */
#include "TestSupport.h"

#include "app/AppError.h"
#include "settings/modRegistry.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString timers = u"Timers"_s;
// Single-character strings holding codes 1 and 0, the two characters the stored form escapes.
const QString one = QString(QChar(1));
const QString zero = QString(QChar(0));

QString joined(std::initializer_list<QString> parts) {
    QString text;
    for (const QString& part : parts)
        text += part;
    return text;
}

// Overwrites a hive file with UTF-8 text. The test fails if the file cannot be opened or not every
// byte is written.
void writeHive(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class tst_modRegistry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textRoundTrip_data();
    void textRoundTrip();
    void storedForm_data();
    void storedForm();
    void decodeOrder_data();
    void decodeOrder();
    void emptyOrMissingGivesDefault_data();
    void emptyOrMissingGivesDefault();
    void booleanWords_data();
    void booleanWords();
    void setRegBooleanStoresDigit_data();
    void setRegBooleanStoresDigit();
    void checkBox_data();
    void checkBox();
    void hiveFallback_data();
    void hiveFallback();
    void dwordReadsAsText_data();
    void dwordReadsAsText();
    void missingSectionCreated();
    void severalSettingsInOneWrite_data();
    void severalSettingsInOneWrite();
    void namesIgnoreCase();
    void cleanedRemovesZeros();
    void dwordWrittenFromText();
    void unsupportedTypeStoresNothing();
    void deleteValue();
    void errorsNameTheRoutines();

private:
    std::optional<TempRegistry> m_registry;
};

void tst_modRegistry::init() {
    m_registry.emplace();
}

void tst_modRegistry::cleanup() {
    m_registry.reset();
}

void tst_modRegistry::textRoundTrip_data() {
    QTest::addColumn<QString>("text");
    // Every code from 0 to 255, placed between two letters so that leading and trailing handling
    // cannot hide a loss.
    for (int code = 0; code < 256; ++code)
        QTest::addRow("code %d", code) << u"A"_s + QChar(code) + u"B"_s;
    QString order = joined({zero, one, QString(QChar(2)), QString(QChar(3))});
    // The string starts in sorted order, so next_permutation visits all 24 orders of codes 0 to 3
    // before returning false.
    do {
        QTest::addRow("order %d%d%d%d", order[0].unicode(), order[1].unicode(), order[2].unicode(),
                      order[3].unicode())
            << order;
    } while (std::next_permutation(order.begin(), order.end()));
    // Text that already looks like encoded pairs must be escaped again on the way in, not taken as
    // encoded.
    QTest::addRow("pairs that look encoded") << joined({one, u"\3"_s, one, u"\2"_s, zero});
}

// Through the real store and back, encoded on the way in and decoded on the way out.
void tst_modRegistry::textRoundTrip() {
    QFETCH(QString, text);
    QVERIFY(SetRegSetting(u"Value"_s, text, timers));
    QCOMPARE(GetRegSetting(u"Value"_s, u"default"_s, timers), text);
}

// Code 1 is stored as 1 then 2, and code 0 as 1 then 3, so "A", 0, "B" becomes "A", 1, 3, "B".
// Codes 2 and 3 on their own pass unchanged.
void tst_modRegistry::storedForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addRow("A 1 B") << joined({u"A"_s, one, u"B"_s})
                           << joined({u"A"_s, one, u"\2"_s, u"B"_s});
    QTest::addRow("A 0 B") << joined({u"A"_s, zero, u"B"_s})
                           << joined({u"A"_s, one, u"\3"_s, u"B"_s});
    QTest::addRow("0 1") << joined({zero, one}) << joined({one, u"\3"_s, one, u"\2"_s});
    QTest::addRow("2 and 3 alone") << u"\2\3"_s << u"\2\3"_s;
    QTest::addRow("plain") << u"plain text"_s << u"plain text"_s;
}

void tst_modRegistry::storedForm() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(EncodeRegText(text), stored);
    QVERIFY(SetRegSetting(u"Value"_s, text, timers));
    // The raw read, with cleaning off, shows that the encoded form is what actually reaches the
    // store.
    QCOMPARE(Reg_QueryValue(HKEY_CURRENT_USER, REG_APPROOT + u"\\Timers"_s, u"Value"_s, false),
             QVariant(stored));
}

// Stored 1, 2, 3 must decode to 1, 3. If the 1, 2 pair were replaced first, the result 1, 3 would
// then be taken as a pair and become 0. A lone 1 with nothing after it stays as it is.
void tst_modRegistry::decodeOrder_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addRow("1 3") << joined({one, u"\3"_s}) << zero;
    QTest::addRow("1 2") << joined({one, u"\2"_s}) << one;
    QTest::addRow("1 2 3: pairs with 3 go first")
        << joined({one, u"\2\3"_s}) << joined({one, u"\3"_s});
    QTest::addRow("1 1 3") << joined({one, one, u"\3"_s}) << joined({one, zero});
    QTest::addRow("lone 1") << joined({u"a"_s, one}) << joined({u"a"_s, one});
}

void tst_modRegistry::decodeOrder() {
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QCOMPARE(DecodeRegText(stored), text);
}

// An unknown hive refuses the write and reads as the default. With decoding off, zero characters
// are removed on reading, so a value of two zeros reads as empty and gives the default.
void tst_modRegistry::emptyOrMissingGivesDefault_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("decode");
    QTest::addColumn<HKEY>("hive");
    QTest::addRow("never written") << std::optional<QString>() << true << HKEY_CURRENT_USER;
    QTest::addRow("written empty") << std::optional<QString>(u""_s) << true << HKEY_CURRENT_USER;
    QTest::addRow("written empty, not decoded")
        << std::optional<QString>(u""_s) << false << HKEY_CURRENT_USER;
    QTest::addRow("only zero characters, not decoded")
        << std::optional<QString>(zero + zero) << false << HKEY_CURRENT_USER;
    QTest::addRow("unknown hive") << std::optional<QString>(u"x"_s) << true << HKEY(0x1234);
}

void tst_modRegistry::emptyOrMissingGivesDefault() {
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, decode);
    QFETCH(HKEY, hive);
    if (stored)
        QCOMPARE(SetRegSetting(u"Value"_s, *stored, timers, decode, hive), hive != 0x1234);
    QCOMPARE(GetRegSetting(u"Value"_s, u"default"_s, timers, decode, hive), u"default"_s);
}

// A leading space, a trailing space, any letter case, a nonzero number such as -1 or 0.5, and text
// starting with a number all read as true. A leading tab, extra words after yes, zero and unknown
// words read as false. An absent or empty value keeps the default.
void tst_modRegistry::booleanWords_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    const auto word = [](const QString& text, bool expected) {
        // The default is the opposite, so a value that was not read shows.
        QTest::addRow("\"%s\"", qPrintable(text)) << std::optional(text) << !expected << expected;
    };
    for (const QString& text : {u" Yes"_s, u"ON"_s, u"ok"_s, u"t"_s, u"2"_s, u"true "_s, u"Valid"_s,
                                u"y"_s, u"ENABLED"_s, u"-1"_s, u"0.5"_s, u"3abc"_s})
        word(text, true);
    for (const QString& text :
         {u"no"_s, u"false"_s, u"0"_s, u"0.0"_s, u"abc"_s, u"\tyes"_s, u"yes please"_s, u"off"_s})
        word(text, false);
    QTest::addRow("absent, default true") << std::optional<QString>() << true << true;
    QTest::addRow("absent, default false") << std::optional<QString>() << false << false;
    QTest::addRow("empty, default true") << std::optional<QString>(u""_s) << true << true;
}

void tst_modRegistry::booleanWords() {
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    if (stored)
        QVERIFY(SetRegSetting(u"Flag"_s, *stored, timers));
    QCOMPARE(GetRegBoolean(u"Flag"_s, defaultValue, timers), expected);
}

// The boolean is stored as the digit 1 or 0 and read back with the opposite default, so a failed
// read shows.
void tst_modRegistry::setRegBooleanStoresDigit_data() {
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("stored");
    QTest::addRow("true") << true << u"1"_s;
    QTest::addRow("false") << false << u"0"_s;
}

void tst_modRegistry::setRegBooleanStoresDigit() {
    QFETCH(bool, value);
    QFETCH(QString, stored);
    QVERIFY(SetRegBoolean(u"Flag"_s, value, timers));
    QCOMPARE(GetRegSetting(u"Flag"_s, u"default"_s, timers), stored);
    QCOMPARE(GetRegBoolean(u"Flag"_s, !value, timers), value);
}

// The rows match the absolute value of the number, rounded half to even, modulo 3. So 4 and -1
// give 1, 3.5 rounds to 4 and gives 1, and 2.6 rounds to 3 and gives 0. The default is folded the
// same way (4 gives 1). Text without a leading number gives 0, but an empty or absent value gives
// the default.
void tst_modRegistry::checkBox_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("expected");
    const std::optional<QString> absent;
    QTest::addRow("1") << std::optional(u"1"_s) << 0 << 1;
    QTest::addRow("2") << std::optional(u"2"_s) << 0 << 2;
    QTest::addRow("4") << std::optional(u"4"_s) << 0 << 1;
    QTest::addRow("-1") << std::optional(u"-1"_s) << 0 << 1;
    QTest::addRow("2.5 rounds to even") << std::optional(u"2.5"_s) << 1 << 2;
    QTest::addRow("3.5 rounds to even") << std::optional(u"3.5"_s) << 0 << 1;
    QTest::addRow("2.6") << std::optional(u"2.6"_s) << 1 << 0;
    QTest::addRow("trailing text") << std::optional(u"2 boxes"_s) << 0 << 2;
    QTest::addRow("not a number") << std::optional(u"abc"_s) << 1 << 0;
    QTest::addRow("absent") << absent << 2 << 2;
    QTest::addRow("absent, default 4") << absent << 4 << 1;
    QTest::addRow("empty") << std::optional(u""_s) << 1 << 1;
}

void tst_modRegistry::checkBox() {
    QFETCH(std::optional<QString>, stored);
    QFETCH(int, defaultValue);
    QFETCH(int, expected);
    if (stored)
        QVERIFY(SetRegSetting(u"Box"_s, *stored, timers));
    QCOMPARE(GetRegCheckBox(u"Box"_s, defaultValue, timers), expected);
}

// The user hive wins unless its value is absent, empty or equal to DEFAULT_SETTING_TEST. Then the
// machine hive is read, and an empty or absent machine value gives the default.
void tst_modRegistry::hiveFallback_data() {
    QTest::addColumn<std::optional<QString>>("user");
    QTest::addColumn<std::optional<QString>>("machine");
    QTest::addColumn<QString>("expected");
    const std::optional<QString> absent;
    const std::optional<QString> machine(u"machine's"_s);
    QTest::addRow("both") << std::optional(u"user's"_s) << machine << u"user's"_s;
    QTest::addRow("user empty") << std::optional(u""_s) << machine << u"machine's"_s;
    QTest::addRow("user absent") << absent << machine << u"machine's"_s;
    QTest::addRow("neither") << absent << absent << u"default"_s;
    QTest::addRow("machine empty") << absent << std::optional(u""_s) << u"default"_s;
    QTest::addRow("user holds the marker")
        << std::optional(DEFAULT_SETTING_TEST) << machine << u"machine's"_s;
    QTest::addRow("marker, no machine")
        << std::optional(DEFAULT_SETTING_TEST) << absent << u"default"_s;
}

void tst_modRegistry::hiveFallback() {
    QFETCH(std::optional<QString>, user);
    QFETCH(std::optional<QString>, machine);
    QFETCH(QString, expected);
    if (user)
        QVERIFY(SetRegSetting(u"DataPath"_s, *user, {}, true, HKEY_CURRENT_USER));
    if (machine)
        QVERIFY(SetRegSetting(u"DataPath"_s, *machine, {}, true, HKEY_LOCAL_MACHINE));
    QCOMPARE(GetRegSettingHiveFallback(u"DataPath"_s, u"default"_s, {}), expected);
}

// The DWORD is read as signed, so ffffffff gives -1; ea60 in hex is 60000.
void tst_modRegistry::dwordReadsAsText_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("text");
    QTest::addRow("60000") << u"0000ea60"_s << u"60000"_s;
    QTest::addRow("-1") << u"ffffffff"_s << u"-1"_s;
    QTest::addRow("0") << u"00000000"_s << u"0"_s;
}

// As another tool would have placed it.
void tst_modRegistry::dwordReadsAsText() {
    QFETCH(QString, digits);
    QFETCH(QString, text);
    // The section line names the Timers section that the reads below use, so the value is found
    // without any write through the store.
    writeHive(m_registry->userHive(),
              u"Windows Registry Editor Version 5.00\n\n"
              u"[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell\\Timers]\n"
              u"\"Interval\"=dword:"_s +
                  digits + u"\n"_s);
    QCOMPARE(GetRegSetting(u"Interval"_s, u"default"_s, timers), text);
    // The check-box reading folds the DWORD like any number: 60000 % 3 = 0 and -1 gives 1.
    QCOMPARE(GetRegCheckBox(u"Interval"_s, 0, timers), int(std::abs(text.toInt()) % 3));
}

// SetRegSetting creates a missing section. RegSetKeyValue with its last argument false does not,
// and reports ERROR_FILE_NOT_FOUND instead.
void tst_modRegistry::missingSectionCreated() {
    const QString path = REG_APPROOT + u"\\Brand New"_s;
    HKEY key = 0;
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, path, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    QVERIFY(SetRegSetting(u"Value"_s, u"x"_s, u"Brand New"_s));
    // The key is closed only after this open succeeded; the first attempt left nothing to close.
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, path, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    QCOMPARE(RegSetKeyValue(HKEY_CURRENT_USER, REG_APPROOT + u"\\Other"_s, u"V"_s, u"x"_s, REG_SZ,
                            false),
             ERROR_FILE_NOT_FOUND);
}

void tst_modRegistry::severalSettingsInOneWrite_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("sectionBefore");
    QTest::addRow("main settings") << QString() << true;
    QTest::addRow("existing section") << timers << true;
    QTest::addRow("new section") << u"Brand New"_s << false;
}

// Encoded as SetRegSetting encodes them, all in one replacement of the file, and a value
// already there keeps its spelling.
void tst_modRegistry::severalSettingsInOneWrite() {
    QFETCH(QString, section);
    QFETCH(bool, sectionBefore);
    if (sectionBefore)
        QVERIFY(SetRegSetting(u"First"_s, u"old"_s, section));
    const std::vector<std::pair<QString, QString>> values{
        {u"FIRST"_s, joined({u"a"_s, one, u"b"_s})},
        {u"Second"_s, joined({zero, u"\\"_s, zero})},
        {u"Third"_s, u"plain"_s},
    };
    // Created just before the write, so the count reflects SetRegSettings alone: three values, one
    // replacement of the file.
    HiveReplacements replacements;
    QVERIFY(SetRegSettings(values, section));
    QCOMPARE(replacements.count(), 1);
    for (const auto& [name, text] : values)
        QCOMPARE(GetRegSetting(name, u"default"_s, section), text);
    const QVariant raw =
        Reg_QueryValue(HKEY_CURRENT_USER, REG_APPROOT + u'\\' + section, u"first"_s, false);
    QCOMPARE(raw, QVariant(joined({u"a"_s, one, QString(QChar(2)), u"b"_s})));
    QFile hive(m_registry->userHive());
    QVERIFY(hive.open(QIODevice::ReadOnly));
    // The upper-case spelling appears in the file only when no "First" value existed before the
    // batch.
    QCOMPARE(hive.readAll().contains("\"FIRST\""), !sectionBefore);
}

// Value names, section names and the full key path all compare without regard to case.
void tst_modRegistry::namesIgnoreCase() {
    QVERIFY(SetRegSetting(u"MyValue"_s, u"x"_s, timers));
    QCOMPARE(GetRegSetting(u"MYVALUE"_s, u"default"_s, u"TIMERS"_s), u"x"_s);
    QCOMPARE(Reg_QueryValue(HKEY_CURRENT_USER, u"software\\LARCHMERE\\tickwell\\timers"_s,
                            u"myvalue"_s, true),
             QVariant(u"x"_s));
}

// With decoding off, zeros are stored as given. Reading with the last argument true, or through
// GetRegSetting without decoding, strips them.
void tst_modRegistry::cleanedRemovesZeros() {
    const QString text = joined({u"a"_s, zero, u"b"_s, zero});
    QVERIFY(SetRegSetting(u"Raw"_s, text, {}, false));
    QCOMPARE(Reg_QueryValue(HKEY_CURRENT_USER, REG_APPROOT, u"Raw"_s, false), QVariant(text));
    QCOMPARE(Reg_QueryValue(HKEY_CURRENT_USER, REG_APPROOT, u"Raw"_s, true), QVariant(u"ab"_s));
    QCOMPARE(GetRegSetting(u"Raw"_s, u"default"_s, {}, false), u"ab"_s);
}

// Text written as REG_DWORD is stored as an int, and GetRegSetting turns it back into the same
// digits.
void tst_modRegistry::dwordWrittenFromText() {
    QCOMPARE(
        RegSetKeyValue(HKEY_CURRENT_USER, REG_APPROOT, u"Interval"_s, u"60000"_s, REG_DWORD, true),
        ERROR_SUCCESS);
    const QVariant value = Reg_QueryValue(HKEY_CURRENT_USER, REG_APPROOT, u"Interval"_s, true);
    QCOMPARE(value.typeId(), QMetaType::Int);
    QCOMPARE(value.toInt(), 60000);
    QCOMPARE(GetRegSetting(u"Interval"_s), u"60000"_s);
}

// An unsupported type returns an error code instead of throwing, and leaves no value behind.
void tst_modRegistry::unsupportedTypeStoresNothing() {
    QCOMPARE(RegSetKeyValue(HKEY_CURRENT_USER, REG_APPROOT, u"Blob"_s, u"x"_s, REG_BINARY, true),
             ERROR_UNSUPPORTED_TYPE);
    QVERIFY(!Reg_QueryValue(HKEY_CURRENT_USER, REG_APPROOT, u"Blob"_s, true).isValid());
}

// Deleting reports ERROR_FILE_NOT_FOUND before the value exists and again after it is gone, and a
// later read gives the default.
void tst_modRegistry::deleteValue() {
    QCOMPARE(Reg_DeleteValue(HKEY_CURRENT_USER, REG_APPROOT, u"Value"_s), ERROR_FILE_NOT_FOUND);
    QVERIFY(SetRegSetting(u"Value"_s, u"x"_s));
    QCOMPARE(Reg_DeleteValue(HKEY_CURRENT_USER, REG_APPROOT, u"Value"_s), ERROR_SUCCESS);
    QCOMPARE(Reg_DeleteValue(HKEY_CURRENT_USER, REG_APPROOT, u"Value"_s), ERROR_FILE_NOT_FOUND);
    QCOMPARE(GetRegSetting(u"Value"_s, u"default"_s), u"default"_s);
}

// Non-numeric text for a DWORD throws AppError with ErrTypeMismatch. Its source starts with the
// routine names joined by "&", and no value is stored.
void tst_modRegistry::errorsNameTheRoutines() {
    try {
        RegSetKeyValue(HKEY_CURRENT_USER, REG_APPROOT, u"Interval"_s, u"sixty"_s, REG_DWORD, true);
        // Reached only if the call returned without throwing.
        QFAIL("a DWORD from a word was accepted");
    } catch (const AppError& error) {
        QCOMPARE(error.number, long(ErrTypeMismatch));
        QVERIFY2(error.source.startsWith(u"RegSetKeyValue&SetValueEx&"_s),
                 qPrintable(error.source));
    }
    QVERIFY(!Reg_QueryValue(HKEY_CURRENT_USER, REG_APPROOT, u"Interval"_s, true).isValid());
}

QTEST_GUILESS_MAIN(tst_modRegistry)
#include "tst_modRegistry.moc"
