#pragma once

#include <QString>

#include <functional>

// The string encryption behind the stored passwords. It works on character codes 0 to 255,
// the characters' bytes in the Windows-1252 code page, so that a cipher text written as three
// digits a character reads back the same on every machine.

// Cipher text in the form of the mode: 1 carries its own random key (salt length 6), 2 is
// keyed by GetMachineID (salt length 4), 3 by GetLongFromString of the key text in lower case
// (salt length 4); any other mode leaves the text as it is.
QString EncryptString(const QString& text, int mode, const QString& keyText);
QString DecryptString(const QString& cipherText, int mode, const QString& keyText);
// Mode 1: three digits of the key reversed, the cipher text as digits, four digits of the key.
QString EncryptStringWithKey(const QString& text);
QString DecryptStringWithKey(const QString& cipherText);

// The text followed by saltLength salt characters, mixed in four passes so that the salt at
// the end spreads into every earlier character: the same text gives another cipher text each
// time. key must not be negative.
QString StrEncrypt(const QString& text, qint64 key, int saltLength);
QString StrDecrypt(const QString& cipherText, qint64 key, int saltLength);

// Each character's code as three digits ("000" to "255"), and back.
QString StringToChar(const QString& text);
QString CharToString(const QString& digits);
// Whether digits is what StringToChar gives: groups of three digits, none above 255.
bool IsCharCodeText(const QString& digits);

// A whole number from 0 to 2147483646 made from the text's character codes.
qint64 GetLongFromString(const QString& text);
// GetLongFromString of the system's product id without its hyphens; 0 without one.
qint64 GetWindowsIDLong();

// The computer's key: the first of the volume serial number of /, GetWindowsIDLong, and the
// number kept in the classes hive that is not 0. Without one, a number is drawn and kept
// there; where it cannot be kept, a fixed number serves. Never negative.
qint64 GetMachineID();
// GetMachineID with its two system sources given, so that each can be taken away.
qint64 MachineIdFrom(const std::function<qint64()>& volumeSerial,
                     const std::function<qint64()>& windowsId);

// The key of the classes hive where the drawn number is kept, and its value's name.
inline const QString MachineNumberKey =
    QStringLiteral("CLSID\\{C68DAEDD-D4C2-63C3-F810-83F4A846C42B}");
inline const QString MachineNumberValue = QStringLiteral("Default");
