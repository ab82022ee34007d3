#pragma once

#include <QString>

// The options and exit passwords, kept per user in section "PSec" under the names "Options"
// and "Exit", encrypted with the computer's key and written as digits. An empty stored value,
// or one that cannot be read, means that no password is set. Passwords are compared without
// their spaces, and case matters.

inline const QString PasswordSection = QStringLiteral("PSec");
inline const QString OptionsPasswordName = QStringLiteral("Options");
inline const QString ExitPasswordName = QStringLiteral("Exit");

// True when text, without its spaces, is the stored password (an empty text when none is set).
bool CheckValidPassword(const QString& text, const QString& valueName);
// Stores text without its spaces (empty text clears the password); false when it could not be
// written, and the password stored before is kept.
bool StoreValidPassword(const QString& text, const QString& valueName);
// The stored password in plain text, empty when none is set.
QString GetValidPassword(const QString& valueName);

// What the password prompt compares: both texts without their spaces, exactly.
bool PasswordsMatch(const QString& expected, const QString& typed);
// After this many failed attempts in a row the prompt makes the user wait before the next.
inline constexpr int FailedAttemptsBeforeWait = 6;
