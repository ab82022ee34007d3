/*
 * Reads and writes the application's settings as registry text values under REG_APPROOT, with
 * wrappers for booleans, three-state check boxes and a user-then-machine fallback. Setting reads
 * go through Reg_QueryValue, and writes go through RegSetKeyValue or RegSetKeyValues. The general
 * routines each open the key, act on one value and close the key through KeyHandle. Text can be
 * escaped on write and unescaped on read so that zero characters survive storage, and booleans are
 * stored as "1" or "0" but can be read back from many words. Each routine runs its body through
 * passOn under its own name.
 */
#include "modRegistry.h"

#include "app/AppError.h"
#include "app/Numbers.h"
#include "app/Text.h"

#include <QStringList>

#include <cmath>

namespace {

// The escape mark starts two stored pairs: the mark itself and the zero character are each stored
// as the mark followed by a distinct second code.
const QChar escapeMark(1);
const QString storedOne = QString(escapeMark) + QChar(2);
const QString storedZero = QString(escapeMark) + QChar(3);

// Compared after trimming and lower-casing, so "Yes" or " ON " read as true.
const QStringList trueWords = {
    QStringLiteral("true"),    QStringLiteral("yes"), QStringLiteral("on"),
    QStringLiteral("valid"),   QStringLiteral("y"),   QStringLiteral("t"),
    QStringLiteral("enabled"), QStringLiteral("ok"),
};

// Closes the key however the routine ends.
struct KeyHandle {
    HKEY key = 0;
    KeyHandle() = default;
    // Copying is deleted so that each opened key is closed by exactly one destructor.
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    ~KeyHandle() { RegCloseKey(key); }
};

QString sectionPath(const QString& section) {
    return REG_APPROOT + u'\\' + section;
}

QString Cleaned(const QString& text) {
    return passOn(QStringLiteral("Cleaned&"), [&] { return QString(text).remove(QChar(0)); });
}

long QueryValueEx(HKEY key, const QString& valueName, QVariant& value) {
    return passOn(QStringLiteral("QueryValueEx&"), [&] {
        quint32 type = 0;
        // The first query passes no value and only learns the type; values of any type other than
        // text or a 32-bit number are never read and leave value empty.
        const long status = RegQueryValueEx(key, valueName, &type, nullptr);
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_DWORD))
            return status;
        // A read that fails after the type was learned empties value, yet the first query's
        // success status is still returned.
        if (RegQueryValueEx(key, valueName, &type, &value) != ERROR_SUCCESS)
            value = QVariant();
        return status;
    });
}

long SetValueEx(HKEY key, const QString& valueName, quint32 type, const QVariant& value) {
    return passOn(QStringLiteral("SetValueEx&"), [&] {
        // A number is written from the value's text through ToLong, so an integer QVariant goes
        // through its text form.
        if (type == REG_DWORD)
            return RegSetValueEx(key, valueName, type, ToLong(value.toString()));
        return RegSetValueEx(key, valueName, type, value.toString());
    });
}

} // namespace

// The mark is replaced first; if the zeros were replaced first, the mark that begins each zero's
// pair would then be escaped again. Example: a, zero, b becomes a, mark, 3, b.
QString EncodeRegText(const QString& text) {
    return QString(text).replace(escapeMark, storedOne).replace(QChar(0), storedZero);
}

QString DecodeRegText(const QString& text) {
    // Undoes EncodeRegText in reverse order. If mark pairs were restored first, a restored mark
    // followed by the code 3 would then be taken as a zero pair.
    return QString(text).replace(storedZero, QString(QChar(0))).replace(storedOne, escapeMark);
}

bool RegTextIsTrue(const QString& text) {
    // Any text whose leading number is not zero also counts as true.
    return trueWords.contains(TrimBlanks(text).toLower()) || LeadingNumber(text) != 0;
}

QString GetRegSetting(const QString& valueName, const QString& defaultText, const QString& section,
                      bool decode, HKEY hive) {
    return passOn(QStringLiteral("GetRegSetting&"), [&] {
        // Zero characters are stripped from text before decoding; a missing key or value gives
        // empty text here.
        QString text = Reg_QueryValue(hive, sectionPath(section), valueName, true).toString();
        if (decode)
            text = DecodeRegText(text);
        // Empty text after decoding, whether stored or missing, yields defaultText.
        return text.isEmpty() ? defaultText : text;
    });
}

QString GetRegSettingHiveFallback(const QString& valueName, const QString& defaultText,
                                  const QString& section, bool decode) {
    return passOn(QStringLiteral("GetRegSettingHiveFallback&"), [&] {
        // The sentinel comes back only when the user's value is missing or empty, or holds the
        // sentinel itself; only then is the machine hive read with the caller's default.
        const QString user =
            GetRegSetting(valueName, DEFAULT_SETTING_TEST, section, decode, HKEY_CURRENT_USER);
        if (user != DEFAULT_SETTING_TEST)
            return user;
        return GetRegSetting(valueName, defaultText, section, decode, HKEY_LOCAL_MACHINE);
    });
}

bool GetRegBoolean(const QString& valueName, bool defaultValue, const QString& section, HKEY hive) {
    return passOn(QStringLiteral("GetRegBoolean&"), [&] {
        // The default is passed as text, so it goes through the same word test as a stored value.
        const QString fallback = defaultValue ? QStringLiteral("1") : QStringLiteral("0");
        return RegTextIsTrue(GetRegSetting(valueName, fallback, section, true, hive));
    });
}

int GetRegCheckBox(const QString& valueName, int defaultValue, const QString& section, HKEY hive) {
    return passOn(QStringLiteral("GetRegCheckBox&"), [&] {
        const QString text =
            GetRegSetting(valueName, QString::number(defaultValue), section, true, hive);
        // Folds any number into 0, 1 or 2: its magnitude, rounded to a whole number, modulo 3. A
        // stored 5 reads as 2.
        const double whole = RoundHalfEven(std::abs(LeadingNumber(text)));
        return static_cast<int>(std::fmod(whole, 3.0));
    });
}

bool SetRegSetting(const QString& valueName, const QString& text, const QString& section,
                   bool encode, HKEY hive) {
    return passOn(QStringLiteral("SetRegSetting&"), [&] {
        const QString stored = encode ? EncodeRegText(text) : text;
        // create is true, so a missing section key is made before the value is written.
        return RegSetKeyValue(hive, sectionPath(section), valueName, stored, REG_SZ, true) ==
               ERROR_SUCCESS;
    });
}

bool SetRegBoolean(const QString& valueName, bool value, const QString& section, HKEY hive) {
    return passOn(QStringLiteral("SetRegBoolean&"), [&] {
        const QString text = value ? QStringLiteral("1") : QStringLiteral("0");
        return SetRegSetting(valueName, text, section, true, hive);
    });
}

bool SetRegSettings(const std::vector<std::pair<QString, QString>>& values, const QString& section,
                    bool encode, HKEY hive) {
    return passOn(QStringLiteral("SetRegSettings&"), [&] {
        std::vector<RegValue> stored;
        for (const auto& [name, text] : values)
            stored.push_back(RegValue{name, REG_SZ, encode ? EncodeRegText(text) : text});
        // All values go in one RegSetKeyValues call; success means that call returned
        // ERROR_SUCCESS.
        return RegSetKeyValues(hive, sectionPath(section), stored) == ERROR_SUCCESS;
    });
}

QVariant Reg_QueryValue(HKEY hive, const QString& keyPath, const QString& valueName, bool clean) {
    return passOn(QStringLiteral("Reg_QueryValue&"), [&] {
        KeyHandle handle;
        QVariant value;
        // A key that does not open leaves a handle the query refuses, so the value is nothing.
        RegOpenKeyEx(hive, keyPath, KEY_READ, &handle.key);
        QueryValueEx(handle.key, valueName, value);
        // Only text results are cleaned; integers and the empty result pass through.
        if (clean && value.typeId() == QMetaType::QString)
            value = Cleaned(value.toString());
        return value;
    });
}

long RegSetKeyValue(HKEY hive, const QString& keyPath, const QString& valueName,
                    const QVariant& value, quint32 type, bool create) {
    return passOn(QStringLiteral("RegSetKeyValue&"), [&] {
        KeyHandle handle;
        // Create opens an existing key or makes a new one. Otherwise a missing key fails here, and
        // its status is returned with nothing written.
        long status = create ? RegCreateKeyEx(hive, keyPath, KEY_ALL_ACCESS, &handle.key)
                             : RegOpenKeyEx(hive, keyPath, KEY_ALL_ACCESS, &handle.key);
        if (status == ERROR_SUCCESS)
            status = SetValueEx(handle.key, valueName, type, value);
        return status;
    });
}

long Reg_DeleteValue(HKEY hive, const QString& keyPath, const QString& valueName) {
    return passOn(QStringLiteral("Reg_DeleteValue&"), [&] {
        KeyHandle handle;
        long status = RegOpenKeyEx(hive, keyPath, KEY_ALL_ACCESS, &handle.key);
        if (status == ERROR_SUCCESS)
            status = RegDeleteValue(handle.key, valueName);
        return status;
    });
}
