#pragma once

#include "platform/Registry.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The application's key; every setting lives under it, in a section (a sub-key, or the key
// itself for the empty section).
inline const QString REG_APPROOT = QStringLiteral("Software\\Larchmere\\Tickwell");

// Returned by the user's hive when a value is not set there.
inline const QString DEFAULT_SETTING_TEST = QStringLiteral("DEFAULT_SETTING~TEST");

// The hive every setting is read from and written to; set at start-up.
inline HKEY SettingsHive = HKEY_CURRENT_USER;

QString GetRegSetting(const QString& valueName, const QString& defaultText = {},
                      const QString& section = {}, bool decode = true,
                      HKEY hive = HKEY_CURRENT_USER);
QString GetRegSettingHiveFallback(const QString& valueName, const QString& defaultText,
                                  const QString& section, bool decode = true);
bool GetRegBoolean(const QString& valueName, bool defaultValue, const QString& section = {},
                   HKEY hive = HKEY_CURRENT_USER);
int GetRegCheckBox(const QString& valueName, int defaultValue, const QString& section = {},
                   HKEY hive = HKEY_CURRENT_USER);
bool SetRegSetting(const QString& valueName, const QString& text, const QString& section = {},
                   bool encode = true, HKEY hive = HKEY_CURRENT_USER);
bool SetRegBoolean(const QString& valueName, bool value, const QString& section = {},
                   HKEY hive = HKEY_CURRENT_USER);
// Several values of one section, name and text, in one write of the hive: true when all were
// written, and then nothing of them is lost to a crash in between.
bool SetRegSettings(const std::vector<std::pair<QString, QString>>& values,
                    const QString& section = {}, bool encode = true, HKEY hive = HKEY_CURRENT_USER);

// General routines on any key path; the value comes back as text, an integer, or nothing.
QVariant Reg_QueryValue(HKEY hive, const QString& keyPath, const QString& valueName, bool clean);
long RegSetKeyValue(HKEY hive, const QString& keyPath, const QString& valueName,
                    const QVariant& value, quint32 type, bool create);
long Reg_DeleteValue(HKEY hive, const QString& keyPath, const QString& valueName);

// The escaping that lets any text, the zero character included, be stored.
QString EncodeRegText(const QString& text);
QString DecodeRegText(const QString& text);

// The boolean words: "true", "yes", "on", ... or a leading number that is not zero.
bool RegTextIsTrue(const QString& text);
