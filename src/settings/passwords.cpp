#include "passwords.h"

#include "app/AppError.h"
#include "modEncrypt.h"
#include "modRegistry.h"
#include "platform/HivePrivacy.h"

namespace {

// The passwords' own mode: keyed by the computer.
constexpr int PasswordMode = 2;

QString withoutSpaces(const QString& text) {
    return QString(text).remove(u' ');
}

} // namespace

bool PasswordsMatch(const QString& expected, const QString& typed) {
    return withoutSpaces(expected) == withoutSpaces(typed);
}

bool CheckValidPassword(const QString& text, const QString& valueName) {
    return passOn(QStringLiteral("CheckValidPassword&"),
                  [&] { return GetValidPassword(valueName) == withoutSpaces(text); });
}

bool StoreValidPassword(const QString& text, const QString& valueName) {
    return passOn(QStringLiteral("StoreValidPassword&"), [&] {
        const QString digits =
            StringToChar(EncryptString(withoutSpaces(text), PasswordMode, QString()));
        // The file may have been made readable to others since it was written.
        if (RegKeepHivePrivate(HKEY_CURRENT_USER) != ERROR_SUCCESS)
            return false;
        return SetRegSetting(valueName, digits, PasswordSection, true, HKEY_CURRENT_USER);
    });
}

QString GetValidPassword(const QString& valueName) {
    return passOn(QStringLiteral("GetValidPassword&"), [&] {
        const QString digits =
            GetRegSetting(valueName, QString(), PasswordSection, true, HKEY_CURRENT_USER);
        // A damaged value cannot be read, and so holds no password.
        if (!IsCharCodeText(digits))
            return QString();
        return withoutSpaces(DecryptString(CharToString(digits), PasswordMode, QString()));
    });
}
