/*
 * Unit tests for the encryption and machine-key module. They cover StrEncrypt and StrDecrypt round
 * trips over many keys, salt lengths and texts, and the modes of EncryptString. They also cover
 * the three-digit character codes that StringToChar and CharToString convert between, and the
 * number GetLongFromString derives from a text. MachineIdFrom is tested for how it chooses between
 * a volume number, a product number and a number kept in the registry. init gives each test
 * function a fresh TempRegistry, so a kept machine number never carries over. Texts are built from
 * codes through the module's own CharToString, so codes above 127 use the same code page mapping
 * as the code under test.
 */
#include "TestSupport.h"

#include "settings/modEncrypt.h"
#include "settings/modRegistry.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Pads each code to three digits and lets CharToString make the characters. For example, {65, 7}
// becomes "065007". This way no test has to know which Unicode character a code maps to.
QString fromCodes(std::initializer_list<int> codes) {
    QString digits;
    for (const int code : codes)
        digits += u"%1"_s.arg(code, 3, 10, QLatin1Char('0'));
    return CharToString(digits);
}

// Codes where the code page is least regular: the ends, the control characters, and the
// bytes 0x80 to 0xA0 with the five the code page leaves free.
const QList<int> edgeCodes{0, 1, 2, 65, 127, 128, 129, 141, 143, 144, 157, 159, 160, 254, 255};

// Holds the empty text, each of the 256 single codes, and every pair and triple of the 15 edge
// codes (225 + 3375). It ends with one text holding all 256 codes, 3858 texts in all.
QStringList shortTexts() {
    QStringList texts{QString()};
    for (int code = 0; code < 256; ++code)
        texts << fromCodes({code});
    for (const int a : edgeCodes) {
        for (const int b : edgeCodes) {
            texts << fromCodes({a, b});
            for (const int c : edgeCodes)
                texts << fromCodes({a, b, c});
        }
    }
    QString every;
    for (int code = 0; code < 256; ++code)
        every += fromCodes({code});
    return texts << every;
}

QString storedMachineNumber() {
    return Reg_QueryValue(HKEY_CLASSES_ROOT, MachineNumberKey, MachineNumberValue, true).toString();
}

} // namespace

class tst_modEncrypt : public QObject {
    Q_OBJECT
private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void sameTextDiffersEachTime();
    void modes_data();
    void modes();
    void charCodes_data();
    void charCodes();
    void charCodeText_data();
    void charCodeText();
    void longFromString_data();
    void longFromString();
    void windowsIdFromMachineId();
    void machineIdSources_data();
    void machineIdSources();
    void drawnMachineNumberIsKept();
    void unkeepableMachineNumberGivesFixedKey();

private:
    std::unique_ptr<TempRegistry> m_registry;
};

void tst_modEncrypt::init() {
    // The old registry is destroyed before the new one is made, so the two never exist at the same
    // time.
    m_registry.reset();
    m_registry = std::make_unique<TempRegistry>();
}

void tst_modEncrypt::roundTrip_data() {
    QTest::addColumn<qint64>("key");
    QTest::addColumn<int>("saltLength");
    // The keys include 0, the largest signed 32-bit value and one past it. With salts 0 to 6 that
    // makes 49 rows.
    for (const qint64 key : {0LL, 1LL, 232LL, 60060LL, 3498713LL, 2147483647LL, 2147483648LL}) {
        for (int salt = 0; salt <= 6; ++salt)
            QTest::addRow("key %lld salt %d", key, salt) << key << salt;
    }
}

// Every text of up to three characters from the edge codes, every single code, and all 256
// codes in one text come back; the cipher text is the text and its salt.
void tst_modEncrypt::roundTrip() {
    QFETCH(qint64, key);
    QFETCH(int, saltLength);
    // Static, so the 3858 texts are built once and shared by all 49 rows.
    static const QStringList texts = shortTexts();
    for (const QString& text : texts) {
        const QString cipher = StrEncrypt(text, key, saltLength);
        // The cipher is the text's length plus the salt length, for example "Ab" with salt 3 gives
        // 5 characters. An empty text stays empty whatever the salt.
        QCOMPARE(cipher.size(), text.isEmpty() ? 0 : text.size() + saltLength);
        QCOMPARE(StrDecrypt(cipher, key, saltLength), text);
    }
}

// The same text, key and salt length give a different cipher on each call, yet both ciphers
// decrypt to the original.
void tst_modEncrypt::sameTextDiffersEachTime() {
    const QString first = StrEncrypt(u"secret"_s, 4711, 4);
    const QString second = StrEncrypt(u"secret"_s, 4711, 4);
    QVERIFY(first != second);
    QCOMPARE(StrDecrypt(first, 4711, 4), u"secret"_s);
    QCOMPARE(StrDecrypt(second, 4711, 4), u"secret"_s);
}

void tst_modEncrypt::modes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<int>("extra"); // characters beyond the text's own in the cipher text
    // -1 marks mode 1, whose length is checked by a formula instead. Mode 7 is not one the
    // function handles, so the text passes through with 0 extra characters.
    QTest::addRow("1: its own key") << 1 << QString() << -1;
    QTest::addRow("2: the machine's key") << 2 << QString() << 4;
    QTest::addRow("3: a key text") << 3 << u"Larchmere"_s << 4;
    QTest::addRow("another: unchanged") << 7 << QString() << 0;
}

void tst_modEncrypt::modes() {
    QFETCH(int, mode);
    QFETCH(QString, keyText);
    QFETCH(int, extra);
    // The euro sign has code 128 (see charCodes), so the text also exercises the upper half of the
    // code page.
    const QString text = u"Pass word 42 \u20ac"_s;
    const QString cipher = EncryptString(text, mode, keyText);
    if (extra >= 0)
        QCOMPARE(cipher.size(), text.size() + extra);
    else // seven key digits around three digits a character
        QCOMPARE(cipher.size(), 7 + 3 * (text.size() + 6));
    QCOMPARE(DecryptString(cipher, mode, keyText), text);
    QCOMPARE(EncryptString(QString(), mode, keyText), QString());
    if (mode == 3)
        QCOMPARE(DecryptString(cipher, mode, keyText.toUpper()), text);
}

void tst_modEncrypt::charCodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    // Each character becomes exactly three digits, and the conversion must run both ways. A byte
    // the code page leaves free keeps its own number, 129.
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("letters") << u"Ab"_s << u"065098"_s;
    QTest::addRow("zero character") << QString(QChar(0)) << u"000"_s;
    QTest::addRow("euro sign is 128") << u"\u20ac"_s << u"128"_s;
    QTest::addRow("a free byte keeps its number") << QString(QChar(0x81)) << u"129"_s;
    QTest::addRow("y diaeresis is 255") << u"\u00ff"_s << u"255"_s;
}

void tst_modEncrypt::charCodes() {
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(StringToChar(text), digits);
    QCOMPARE(CharToString(digits), text);
}

void tst_modEncrypt::charCodeText_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("valid");
    // Only texts whose length is a multiple of three and that hold only digits are accepted, with
    // each group at most 255. An empty text counts as valid.
    QTest::addRow("empty") << QString() << true;
    QTest::addRow("codes") << u"065255000"_s << true;
    QTest::addRow("length not a multiple of three") << u"06525"_s << false;
    QTest::addRow("letters") << u"06a255"_s << false;
    QTest::addRow("sign") << u"+65"_s << false;
    QTest::addRow("code above 255") << u"256"_s << false;
}

void tst_modEncrypt::charCodeText() {
    QFETCH(QString, digits);
    QFETCH(bool, valid);
    QCOMPARE(IsCharCodeText(digits), valid);
}

void tst_modEncrypt::longFromString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    // Each character's code is written without leading zeros, the digits are cut into groups of
    // eight, and the groups are added. "ABCDE" gives 6566676869, so 65666768 + 69 = 65666837.
    // "A\n" gives 6510.
    QTest::addRow("empty") << QString() << 0LL;
    QTest::addRow("one character") << u"A"_s << 65LL;
    QTest::addRow("codes without leading zeros") << u"A\n"_s << 6510LL;
    QTest::addRow("groups of eight digits added") << u"ABCDE"_s << 65666768LL + 69;
    QTest::addRow("code page bytes") << u"\u20ac"_s << 128LL;
    // eight "z"s give 24 digits: three groups
    QTest::addRow("three groups") << u"zzzzzzzz"_s << 12212212LL + 21221221 + 22122122;
}

void tst_modEncrypt::longFromString() {
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QCOMPARE(GetLongFromString(text), number);
}

// On this platform the Windows id comes from /etc/machine-id, trimmed and with hyphens removed,
// then passed through GetLongFromString. The test is skipped where that file cannot be read.
void tst_modEncrypt::windowsIdFromMachineId() {
    QFile file(u"/etc/machine-id"_s);
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("this machine has no machine id");
    const QString id = QString::fromUtf8(file.readAll()).trimmed().remove(u'-');
    QCOMPARE(GetWindowsIDLong(), GetLongFromString(id));
}

void tst_modEncrypt::machineIdSources_data() {
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<qint64>("windows");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("key");
    // The volume number is used first, and a negative one is made positive. With no volume number
    // the product number is used, and with neither the kept number is used. No row changes the
    // kept value: a non-zero source never writes one.
    QTest::addRow("the volume first") << 1234LL << 5678LL << u"4321"_s << 1234LL;
    QTest::addRow("a negative number made positive") << -1234LL << 5678LL << QString() << 1234LL;
    QTest::addRow("without a volume, the product id") << 0LL << 5678LL << u"4321"_s << 5678LL;
    QTest::addRow("then the kept number") << 0LL << 0LL << u"4321"_s << 4321LL;
}

void tst_modEncrypt::machineIdSources() {
    QFETCH(qint64, volume);
    QFETCH(qint64, windows);
    QFETCH(QString, stored);
    QFETCH(qint64, key);
    if (!stored.isEmpty())
        QCOMPARE(RegSetKeyValue(HKEY_CLASSES_ROOT, MachineNumberKey, MachineNumberValue, stored,
                                REG_SZ, true),
                 ERROR_SUCCESS);
    // The two lambdas supply the volume number and the product number that MachineIdFrom reads.
    QCOMPARE(MachineIdFrom([=] { return volume; }, [=] { return windows; }), key);
    QCOMPARE(storedMachineNumber(), stored);
}

void tst_modEncrypt::drawnMachineNumberIsKept() {
    // With no volume and no product number, a number is drawn and kept. Both an absent value and
    // "0" count as nothing kept. A second call must return the same kept number.
    for (const QString& before : {QString(), u"0"_s}) {
        if (!before.isEmpty())
            RegSetKeyValue(HKEY_CLASSES_ROOT, MachineNumberKey, MachineNumberValue, before, REG_SZ,
                           true);
        const qint64 drawn = MachineIdFrom([] { return 0; }, [] { return 0; });
        QCOMPARE(storedMachineNumber(), QString::number(drawn));
        QCOMPARE(MachineIdFrom([] { return 0; }, [] { return 0; }), drawn);
        // Clears the kept value so the next pass starts from its own "before" state.
        QVERIFY(RegSetKeyValue(HKEY_CLASSES_ROOT, MachineNumberKey, MachineNumberValue, QString(),
                               REG_SZ, true) == ERROR_SUCCESS);
    }
}

// When the registry cannot be written, nothing is kept. MachineIdFrom still returns the same
// positive number on every call instead of a new draw each time.
void tst_modEncrypt::unkeepableMachineNumberGivesFixedKey() {
    const BlockedRegistry blocked;
    const qint64 first = MachineIdFrom([] { return 0; }, [] { return 0; });
    QVERIFY(first > 0);
    QCOMPARE(MachineIdFrom([] { return 0; }, [] { return 0; }), first);
    QVERIFY(storedMachineNumber().isEmpty());
}

QTEST_GUILESS_MAIN(tst_modEncrypt)
#include "tst_modEncrypt.moc"
