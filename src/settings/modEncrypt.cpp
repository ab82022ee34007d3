/*
 * Encrypts strings by turning each character into a byte code, adding salt codes at the end, and
 * running four reversible mixing passes whose multipliers come from a 64-bit key. Decryption runs
 * the passes backwards and drops the salt. The key depends on the mode: mode 1 draws a random key
 * and carries it in the cipher text, mode 2 uses the machine number, and mode 3 derives the key
 * from a key text. The salt vector outlives each call, because a slice of every cipher text seeds
 * the next salt. Finding the machine number may write a drawn number to the registry.
 */
#include "modEncrypt.h"

#include "app/AppError.h"
#include "app/Numbers.h"
#include "modRegistry.h"
#include "platform/Clock.h"
#include "platform/VolumeSerial.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using Codes = std::vector<int>;

constexpr qint64 LongModulus = 2147483647;
constexpr int MaxMachineNumber = 2147483647;
constexpr int MaxKeyWithText = 3498712;
constexpr int SaltWithKey = 6;
constexpr int KeyedModeSalt = 4;
// Where neither the system nor the classes hive gives a number.
const QString FixedMachineText = QStringLiteral("4820913357102846639215078836410729");
const QString ProductIdKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion");

// Windows-1252 bytes 0x80 to 0x9F; the five the code page leaves free stand for the control
// characters of the same number, so that every byte has a character and back.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
constexpr int UnmappedCode = '?';

// ASCII and the 0xA0 to 0xFF range map to themselves, because Windows-1252 matches Unicode there.
// Only 0x80 to 0x9F need the table, so U+20AC gives 0x80. Any other character becomes "?", so such
// text does not come back unchanged.
int codeOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < int(HighControlRange.size()); ++i) {
        if (HighControlRange[i] == u)
            return 0x80 + i;
    }
    return UnmappedCode;
}

// The inverse of codeOf for codes 0 to 255; for example, 0x80 gives U+20AC again.
QChar charOf(int code) {
    if (code >= 0x80 && code < 0xA0)
        return QChar(HighControlRange[code - 0x80]);
    return QChar(char16_t(code));
}

Codes codesOf(const QString& text) {
    Codes codes;
    codes.reserve(text.size());
    for (const QChar c : text)
        codes.push_back(codeOf(c));
    return codes;
}

QString textOf(const Codes& codes) {
    QString text;
    text.reserve(qsizetype(codes.size()));
    for (const int code : codes)
        text += charOf(code);
    return text;
}

double randomFraction() {
    return QRandomGenerator::global()->generateDouble();
}

// Kept between calls: a piece of the last cipher text seeds the next salt.
Codes salt;

// A change in length refills the salt with one drawn value. Otherwise each pass starts from the
// previous salt, including the slice StrEncrypt left behind. For c = 9, grown is (9 + 1) * 90 =
// 900, which is then scaled by a random fraction and by the second of the day plus one, rounded
// and reduced modulo 256. The largest grown value, 256 * 90 = 23040, still fits in qint16.
void renewSalt(int length) {
    if (int(salt.size()) != length)
        salt.assign(length, int(RoundHalfEven(randomFraction() * 255)));
    const float secondsOfDay = float(currentClock().Now().time().msecsSinceStartOfDay() / 1000);
    for (int& c : salt) {
        const auto grown = static_cast<qint16>((c + 1) * 90);
        const float mixed = float(grown) * float(randomFraction()) * (secondsOfDay + 1.0f);
        c = int(static_cast<qint64>(RoundHalfEven(mixed)) % 256);
    }
}

// The moduli give four different multipliers from one key. For key 1000: k1 = 68 + 11 = 79, k2 =
// 44 + 7 = 51, k3 = 36 + 5 = 41 and k4 = 247 + 3 = 250. A negative key would make them negative.
struct Multipliers {
    int k1, k2, k3, k4;
    explicit Multipliers(qint64 key)
        : k1(int(key % 233) + 11), k2(int(key % 239) + 7), k3(int(key % 241) + 5),
          k4(int(key % 251) + 3) {}
};

// On codes 0 to 255 the result stays in 0 to 255. XOR undoes itself, so the same function both
// mixes and unmixes.
int mixed(int neighbour, int k, int other, int own) {
    return ((neighbour * k) % 256) ^ other ^ own;
}

// Forward and backward sweeps, each using neighbours it has already changed, so a change at the
// end of the codes reaches every earlier position.
void encryptPasses(Codes& a, const Multipliers& m) {
    const int n = int(a.size());
    for (int i = 1; i < n; ++i)
        a[i] = mixed(a[i - 1], m.k1, a[i - 1], a[i]);
    for (int i = n - 2; i >= 0; --i)
        a[i] = mixed(a[i + 1], m.k2, a[i + 1], a[i]);
    for (int i = 2; i < n; ++i)
        a[i] = mixed(a[i - 1], m.k3, a[i - 2], a[i]);
    for (int i = n - 3; i >= 0; --i)
        a[i] = mixed(a[i + 1], m.k4, a[i + 2], a[i]);
}

// Undoes encryptPasses by running its four passes in reverse order and in the opposite direction.
// Each step then reads neighbours that still hold the values the matching encrypt step saw.
void decryptPasses(Codes& a, const Multipliers& m) {
    const int n = int(a.size());
    for (int i = 0; i <= n - 3; ++i)
        a[i] = mixed(a[i + 1], m.k4, a[i + 2], a[i]);
    for (int i = n - 1; i >= 2; --i)
        a[i] = mixed(a[i - 1], m.k3, a[i - 2], a[i]);
    for (int i = 0; i <= n - 2; ++i)
        a[i] = mixed(a[i + 1], m.k2, a[i + 1], a[i]);
    for (int i = n - 1; i >= 1; --i)
        a[i] = mixed(a[i - 1], m.k1, a[i - 1], a[i]);
}

qint64 storedMachineNumber() {
    const QVariant stored =
        Reg_QueryValue(HKEY_CLASSES_ROOT, MachineNumberKey, MachineNumberValue, true);
    return qint64(LeadingNumber(stored.toString()));
}

qint64 drawnMachineNumber() {
    const auto drawn = qint64(RoundHalfEven(randomFraction() * MaxMachineNumber));
    const long status = RegSetKeyValue(HKEY_CLASSES_ROOT, MachineNumberKey, MachineNumberValue,
                                       QString::number(drawn), REG_SZ, true);
    // If the drawn number cannot be stored, it would not be found on the next run, so a number
    // derived from the fixed text is used instead.
    return status == ERROR_SUCCESS ? drawn : GetLongFromString(FixedMachineText);
}

// The key of the modes without a key of their own; none for a mode that does not encrypt.
std::optional<qint64> keyOfMode(int mode, const QString& keyText) {
    if (mode == 2)
        return GetMachineID();
    // The key text is lowered first, so its case does not change the key.
    if (mode == 3)
        return GetLongFromString(keyText.toLower());
    return std::nullopt;
}

} // namespace

QString StrEncrypt(const QString& text, qint64 key, int saltLength) {
    return passOn(QStringLiteral("StrEncrypt&"), [&] {
        if (text.isEmpty())
            return QString();
        Codes a = codesOf(text);
        if (saltLength >= 1) {
            renewSalt(saltLength);
            a.insert(a.end(), salt.begin(), salt.end());
        }
        encryptPasses(a, Multipliers(key));
        const int n = int(a.size());
        // Keeps a middle slice of the cipher text as the next call's salt. For n = 10, start = 5 -
        // 1 = 4, and the length is saltLength, capped at 6. For n = 5, 2.5 rounds to 2, so start =
        // 1.
        if (n > 1) {
            const int start = int(RoundHalfEven(n / 2.0)) - 1;
            const int length = std::min(std::max(saltLength, 0), n - start);
            salt.assign(a.begin() + start, a.begin() + start + length);
        }
        return textOf(a);
    });
}

QString StrDecrypt(const QString& cipherText, qint64 key, int saltLength) {
    return passOn(QStringLiteral("StrDecrypt&"), [&] {
        if (cipherText.isEmpty())
            return QString();
        Codes a = codesOf(cipherText);
        decryptPasses(a, Multipliers(key));
        // Text no longer than the salt length is returned with nothing dropped.
        if (saltLength >= 1 && int(a.size()) > saltLength)
            a.resize(a.size() - saltLength);
        return textOf(a);
    });
}

QString StringToChar(const QString& text) {
    return passOn(QStringLiteral("StringToChar&"), [&] {
        QString digits;
        for (const int code : codesOf(text))
            digits += QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
        return digits;
    });
}

bool IsCharCodeText(const QString& digits) {
    if (digits.size() % 3 != 0)
        return false;
    for (qsizetype i = 0; i < digits.size(); i += 3) {
        bool ok = false;
        const QStringView group = QStringView(digits).mid(i, 3);
        const int code = group.toInt(&ok);
        // toInt accepts signs and spaces, so the digit test also rejects groups such as "+12" or "
        // 12". An empty text passes, and CharToString turns it into an empty string.
        if (!ok || code > 255 || !std::all_of(group.begin(), group.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            }))
            return false;
    }
    return true;
}

QString CharToString(const QString& digits) {
    return passOn(QStringLiteral("CharToString&"), [&] {
        if (!IsCharCodeText(digits))
            raiseError(ErrTypeMismatch, QStringLiteral("Not a text of character codes"));
        Codes codes;
        for (qsizetype i = 0; i < digits.size(); i += 3)
            codes.push_back(QStringView(digits).mid(i, 3).toInt());
        return textOf(codes);
    });
}

// Joins the decimal codes and adds them up in chunks of eight digits modulo LongModulus. For
// "abc", the codes 97, 98 and 99 give "979899", which is a single chunk, so the result is 979899.
qint64 GetLongFromString(const QString& text) {
    return passOn(QStringLiteral("GetLongFromString&"), [&] {
        QString digits;
        for (const int code : codesOf(text))
            digits += QString::number(code);
        qint64 running = 0;
        for (qsizetype i = 0; i < digits.size(); i += 8)
            running = (QStringView(digits).mid(i, 8).toLongLong() + running) % LongModulus;
        return running;
    });
}

qint64 GetWindowsIDLong() {
    return passOn(QStringLiteral("GetWindowsIDLong&"), [&] {
        const QString id =
            Reg_QueryValue(HKEY_LOCAL_MACHINE, ProductIdKey, QStringLiteral("ProductId"), true)
                .toString();
        return GetLongFromString(QString(id).remove(u'-'));
    });
}

qint64 MachineIdFrom(const std::function<qint64()>& volumeSerial,
                     const std::function<qint64()>& windowsId) {
    return passOn(QStringLiteral("GetMachineID&"), [&] {
        // A source counts as missing when it gives 0, and the next source is tried.
        qint64 id = volumeSerial();
        if (id == 0)
            id = windowsId();
        if (id == 0)
            id = storedMachineNumber();
        if (id == 0)
            id = drawnMachineNumber();
        return std::abs(id);
    });
}

qint64 GetMachineID() {
    return MachineIdFrom([] { return qint64(GetVolumeSerialNumber(QStringLiteral("/"))); },
                         GetWindowsIDLong);
}

QString EncryptStringWithKey(const QString& text) {
    return passOn(QStringLiteral("EncryptStringWithKey&"), [&] {
        if (text.isEmpty())
            return QString();
        // The key runs from 1 to MaxKeyWithText + 1 and is written as seven zero-padded digits.
        // For key 123456, the digits are "0123456", so the result is "654", then the code digits,
        // then "0123".
        const auto key = qint64(RoundHalfEven(randomFraction() * MaxKeyWithText)) + 1;
        const QString keyDigits = QStringLiteral("%1").arg(key, 7, 10, QLatin1Char('0'));
        QString reversedTail = keyDigits.right(3);
        std::reverse(reversedTail.begin(), reversedTail.end());
        return reversedTail + StringToChar(StrEncrypt(text, key, SaltWithKey)) + keyDigits.left(4);
    });
}

QString DecryptStringWithKey(const QString& cipherText) {
    return passOn(QStringLiteral("DecryptStringWithKey&"), [&] {
        // Anything shorter than seven characters cannot hold the key digits. For "654…0123", the
        // key is "0123" + "456", which is 123456.
        if (cipherText.size() < 7)
            return QString();
        QString tail = cipherText.left(3);
        std::reverse(tail.begin(), tail.end());
        const qint64 key = (cipherText.right(4) + tail).toLongLong();
        return StrDecrypt(CharToString(cipherText.mid(3, cipherText.size() - 7)), key, SaltWithKey);
    });
}

QString EncryptString(const QString& text, int mode, const QString& keyText) {
    return passOn(QStringLiteral("EncryptString&"), [&] {
        if (mode == 1)
            return EncryptStringWithKey(text);
        const std::optional<qint64> key = keyOfMode(mode, keyText);
        return key ? StrEncrypt(text, *key, KeyedModeSalt) : text;
    });
}

QString DecryptString(const QString& cipherText, int mode, const QString& keyText) {
    return passOn(QStringLiteral("DecryptString&"), [&] {
        if (mode == 1)
            return DecryptStringWithKey(cipherText);
        const std::optional<qint64> key = keyOfMode(mode, keyText);
        return key ? StrDecrypt(cipherText, *key, KeyedModeSalt) : cipherText;
    });
}
