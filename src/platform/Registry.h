#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

// A registry of our own, with the calls and status codes of the Windows registry. Each hive is
// one text file in regedit-export syntax:
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/tickwell/user.reg
//   HKEY_LOCAL_MACHINE  <first of $XDG_CONFIG_DIRS, default /etc/xdg>/tickwell/machine.reg
//   HKEY_CLASSES_ROOT   $XDG_DATA_HOME/tickwell/classes.reg
// or all three in $TICKWELL_REGISTRY_DIR when it is set. Key paths and value names match
// without regard to case. Every write replaces its file atomically under an advisory lock.
// A file with lines that do not parse is kept aside under another name and reported, never
// overwritten; its other lines are still used.
// The Run key of the current user maps onto XDG autostart entries, and the ProductId of the
// local machine's CurrentVersion key is answered from /etc/machine-id.

using HKEY = std::uintptr_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_UNSUPPORTED_TYPE = 7; // a value type the store does not keep
inline constexpr long ERROR_WRITE_FAULT = 29;
inline constexpr long ERROR_INVALID_PARAMETER = 87; // a name or value the store cannot hold
inline constexpr long ERROR_DISK_FULL = 112;
inline constexpr long ERROR_BADDB = 1009; // the hive file could not be read

inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_BINARY = 3; // found in files other tools wrote; never written here
inline constexpr quint32 REG_DWORD = 4;

inline constexpr quint32 KEY_QUERY_VALUE = 0x0001;
inline constexpr quint32 KEY_SET_VALUE = 0x0002;
inline constexpr quint32 KEY_READ = 0x20019;
inline constexpr quint32 KEY_ALL_ACCESS = 0x3F;

// A key handle names a key path and the access it was opened with; the hive handles above
// serve as open keys too, and any open key can be the parent of a sub-key. A trailing
// backslash names the key itself. Opening for KEY_SET_VALUE where the process may not write
// gives ERROR_ACCESS_DENIED.
long RegOpenKeyEx(HKEY hive, const QString& subKey, quint32 access, HKEY* result);
long RegCreateKeyEx(HKEY hive, const QString& subKey, quint32 access, HKEY* result);
long RegCloseKey(HKEY key);

// With data null only the type is asked for (ERROR_FILE_NOT_FOUND when the value is absent).
// REG_SZ comes back as a QString, REG_DWORD as a qint32; a value of a type the store does not
// keep reads as absent.
long RegQueryValueEx(HKEY key, const QString& valueName, quint32* type, QVariant* data);
// REG_SZ takes the text form of data, REG_DWORD its integer form; other types give
// ERROR_UNSUPPORTED_TYPE and store nothing.
long RegSetValueEx(HKEY key, const QString& valueName, quint32 type, const QVariant& data);

// A value as RegSetValueEx takes it.
struct RegValue {
    QString name;
    quint32 type = REG_SZ;
    QVariant data;
};

// Sets several values of the key subKey names below key, creating that key when it is missing,
// in one replacement of the hive file: all are stored or none, and a periodic save of many
// values costs one write. Each value is checked as RegSetValueEx checks it, with its status
// codes. The Run key's entries are files of their own, set one after the other.
long RegSetKeyValues(HKEY key, const QString& subKey, const std::vector<RegValue>& values);
long RegDeleteValue(HKEY key, const QString& valueName);

// The file that holds a hive (empty for an unknown hive).
QString RegHiveFilePath(HKEY hive);

// Problems the caller never sees through a status, such as a damaged hive file that was
// renamed aside. Without a handler they go to stderr.
using RegProblemHandler = std::function<void(long status, const QString& description)>;
void RegSetProblemHandler(RegProblemHandler handler);
