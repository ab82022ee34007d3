/*
 * Emulates the Windows registry calls over hive files. Opening a key checks that it exists,
 * creates its section when asked, checks write access, and hands out a numeric handle kept in a
 * mutex-guarded map. Values go to the hive store by the handle's path, with two exceptions. The
 * current user's Run key maps to autostart entries, and the machine's ProductId is read from the
 * machine-id file and cannot be changed.
 */
#include "Registry.h"

#include "AtomicFile.h"
#include "Autostart.h"
#include "HiveStore.h"

#include <QMutex>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace {

const QString runKeyPath = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString currentVersionPath = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion");
const QString productIdName = QStringLiteral("ProductId");
const QString machineIdFile = QStringLiteral("/etc/machine-id");

// What a handle stands for; the access mask is fixed at opening and checked on every value call.
struct OpenKey {
    HKEY hive = 0;
    QString path; // below the hive, without a trailing backslash
    quint32 access = 0;
};

QMutex handlesMutex;
std::map<HKEY, OpenKey> openKeys;
// Handles count up from 1 and are never reused after closing.
HKEY nextHandle = 1; // far below the hive handles

QString rootName(HKEY hive) {
    switch (hive) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    default:
        return {};
    }
}

QString keyName(const OpenKey& key) {
    // Example: HKEY_CURRENT_USER with path Software\App gives HKEY_CURRENT_USER\Software\App, the
    // section name the hive file uses.
    return key.path.isEmpty() ? rootName(key.hive) : rootName(key.hive) + u'\\' + key.path;
}

QString joinedPath(const QString& parent, QString subKey) {
    // Trailing backslashes on the subkey are dropped, and an empty side yields the other
    // unchanged. Example: "Software" and "App\\" give "Software\App".
    while (subKey.endsWith(u'\\'))
        subKey.chop(1);
    if (parent.isEmpty() || subKey.isEmpty())
        return parent + subKey;
    return parent + u'\\' + subKey;
}

// A key name becomes a line of its own in the hive file.
bool isUsablePath(const QString& path) {
    return std::none_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x20; });
}

std::optional<OpenKey> findKey(HKEY key) {
    // A root handle is answered without the map and with KEY_ALL_ACCESS; any other value must be a
    // handle still open.
    if (!rootName(key).isEmpty())
        return OpenKey{key, {}, KEY_ALL_ACCESS};
    const QMutexLocker locker(&handlesMutex);
    const auto found = openKeys.find(key);
    return found == openKeys.end() ? std::nullopt : std::optional(found->second);
}

long findKeyFor(HKEY key, quint32 right, OpenKey& open) {
    const std::optional<OpenKey> found = findKey(key);
    if (!found)
        return ERROR_INVALID_HANDLE;
    open = *found;
    // The handle grants the right when its mask shares any bit with it.
    return (open.access & right) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

HKEY addHandle(const OpenKey& key) {
    const QMutexLocker locker(&handlesMutex);
    const HKEY handle = nextHandle++;
    openKeys.emplace(handle, key);
    return handle;
}

bool isRunKey(const OpenKey& key) {
    return key.hive == HKEY_CURRENT_USER && sameRegistryName(key.path, runKeyPath);
}

bool isProductId(const OpenKey& key, const QString& name) {
    return key.hive == HKEY_LOCAL_MACHINE && sameRegistryName(key.path, currentVersionPath) &&
           sameRegistryName(name, productIdName);
}

bool isOnPathTo(const QString& path, const QString& builtIn) {
    // True for the hive root, the built-in key itself, and each ancestor of it, compared without
    // case. Example: "Software" is on the path to the Run key, while "Software\Other" and any key
    // below the Run key are not.
    return path.isEmpty() || sameRegistryName(path, builtIn) ||
           builtIn.startsWith(path + u'\\', Qt::CaseInsensitive);
}

// The keys answered from elsewhere exist whatever the hive file holds, as on Windows.
bool isBuiltIn(const OpenKey& key) {
    return (key.hive == HKEY_CURRENT_USER && isOnPathTo(key.path, runKeyPath)) ||
           (key.hive == HKEY_LOCAL_MACHINE && isOnPathTo(key.path, currentVersionPath));
}

long existenceStatus(const OpenKey& key) {
    if (isBuiltIn(key))
        return ERROR_SUCCESS;
    const HiveRead read = readHive(key.hive);
    if (read.status)
        return read.status;
    return hiveHasKey(*read.hive, keyName(key)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Asking for write access to a key the process may not change is refused at once.
long accessStatus(const OpenKey& key) {
    // Only KEY_SET_VALUE counts as write access, so read-only opens skip both checks.
    if (!(key.access & KEY_SET_VALUE))
        return ERROR_SUCCESS;
    // The Run key's values live in the autostart folder, so that folder's writability decides.
    // Errors about neither access nor space give access denied.
    if (isRunKey(key))
        return statusFromErrno(writeAccessError(autostartFolder()), ERROR_ACCESS_DENIED);
    return hiveWriteStatus(key.hive);
}

long createSection(const OpenKey& key) {
    // Adds the full key name's section under the hive's lock. The lambda always succeeds, so any
    // failure is the store's.
    return changeHive(key.hive, [&](Hive& hive) {
        ensureHiveKey(hive, keyName(key));
        return ERROR_SUCCESS;
    });
}

long openKey(HKEY parent, const QString& subKey, quint32 access, HKEY* result, bool create) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    const std::optional<OpenKey> base = findKey(parent);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const OpenKey key{base->hive, joinedPath(base->path, subKey), access};
    // Control characters, newlines among them, are refused before any hive is read.
    if (!isUsablePath(key.path))
        return ERROR_INVALID_PARAMETER;
    // Existence comes first, then creation when asked, then the write-access check, and only a key
    // passing all three gets a handle. A section just created stays even when the access check
    // then refuses.
    long status = existenceStatus(key);
    if (status == ERROR_FILE_NOT_FOUND && create)
        status = createSection(key);
    if (status == ERROR_SUCCESS)
        status = accessStatus(key);
    if (status == ERROR_SUCCESS)
        *result = addHandle(key);
    return status;
}

long readMachineId(QString& text) {
    QByteArray bytes;
    if (const int error = readWholeFile(machineIdFile, bytes))
        return statusFromErrno(error, ERROR_BADDB);
    text = QString::fromUtf8(bytes).trimmed();
    return text.isEmpty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

long queryHiveValue(const OpenKey& key, const QString& name, quint32& type, QVariant& data) {
    const HiveRead read = readHive(key.hive);
    if (read.status)
        return read.status;
    const HiveValue* value = findHiveValue(*read.hive, keyName(key), name);
    if (!value || value->type == HiveValue::Uninterpreted)
        return ERROR_FILE_NOT_FOUND;
    type = value->type;
    data = value->data;
    return ERROR_SUCCESS;
}

long queryValue(const OpenKey& key, const QString& name, quint32& type, QVariant& data) {
    QString text;
    long status = ERROR_SUCCESS;
    // The Run key and ProductId come back as REG_SZ text. Type and data are filled even when their
    // status fails, and RegQueryValueEx copies them out only on success.
    if (isRunKey(key))
        status = queryAutostart(name, text);
    else if (isProductId(key, name))
        status = readMachineId(text);
    else
        return queryHiveValue(key, name, type, data);
    type = REG_SZ;
    data = text;
    return status;
}

// A DWORD is 32 bits whichever way the caller counts them: -1 and 0xFFFFFFFF are the same.
std::optional<QVariant> storedForm(quint32 type, const QVariant& data) {
    if (type == REG_SZ)
        return QVariant(data.toString());
    bool ok = false;
    // Example: -1 and 4294967295 both store as the qint32 -1, while 4294967296 or a non-number is
    // refused.
    const qlonglong number = data.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return QVariant(static_cast<qint32>(static_cast<quint32>(number)));
}

// Each value in the form the hive stores, or the status that refuses one of them.
long storedValues(const std::vector<RegValue>& values, std::vector<HiveValue>& stored) {
    for (const RegValue& value : values) {
        // The first refused value stops the loop, so no value of the batch is written.
        if (value.type != REG_SZ && value.type != REG_DWORD)
            return ERROR_UNSUPPORTED_TYPE;
        const std::optional<QVariant> data = storedForm(value.type, value.data);
        if (!data)
            return ERROR_INVALID_PARAMETER;
        stored.push_back(HiveValue{value.name, value.type, *data});
    }
    return ERROR_SUCCESS;
}

long setAutostartValues(const std::vector<HiveValue>& values) {
    for (const HiveValue& value : values) {
        // Each value is written on its own, so a failure partway leaves the earlier ones set, and
        // a DWORD here is refused.
        const long status = value.type == REG_SZ ? setAutostart(value.name, value.data.toString())
                                                 : ERROR_UNSUPPORTED_TYPE;
        if (status)
            return status;
    }
    return ERROR_SUCCESS;
}

long setValues(const OpenKey& key, const std::vector<RegValue>& values) {
    std::vector<HiveValue> stored;
    if (const long status = storedValues(values, stored))
        return status;
    if (isRunKey(key))
        return setAutostartValues(stored);
    // A batch naming ProductId is refused whole, before anything is written.
    if (std::any_of(stored.begin(), stored.end(),
                    [&](const HiveValue& value) { return isProductId(key, value.name); }))
        return ERROR_ACCESS_DENIED;
    // All values of the batch are set in one change of the hive.
    return changeHive(key.hive, [&](Hive& hive) {
        HiveKey& section = ensureHiveKey(hive, keyName(key));
        for (const HiveValue& value : stored)
            setHiveValue(section, value);
        return ERROR_SUCCESS;
    });
}

long deleteValue(const OpenKey& key, const QString& name) {
    if (isRunKey(key))
        return deleteAutostart(name);
    if (isProductId(key, name))
        return ERROR_ACCESS_DENIED;
    return changeHive(key.hive, [&](Hive& hive) {
        // Not found comes from the lambda, so changeHive writes nothing back when the value is
        // absent.
        return removeHiveValue(hive, keyName(key), name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

} // namespace

long RegOpenKeyEx(HKEY hive, const QString& subKey, quint32 access, HKEY* result) {
    return openKey(hive, subKey, access, result, false);
}

long RegCreateKeyEx(HKEY hive, const QString& subKey, quint32 access, HKEY* result) {
    return openKey(hive, subKey, access, result, true);
}

long RegCloseKey(HKEY key) {
    // Closing a root handle always succeeds; an unknown or already closed handle gives
    // ERROR_INVALID_HANDLE.
    if (!rootName(key).isEmpty())
        return ERROR_SUCCESS;
    const QMutexLocker locker(&handlesMutex);
    return openKeys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

long RegQueryValueEx(HKEY key, const QString& valueName, quint32* type, QVariant* data) {
    OpenKey open;
    if (const long status = findKeyFor(key, KEY_QUERY_VALUE, open))
        return status;
    quint32 foundType = 0;
    QVariant found;
    const long status = queryValue(open, valueName, foundType, found);
    // The caller's type and data change only on success, and either pointer may be null.
    if (status == ERROR_SUCCESS && type)
        *type = foundType;
    if (status == ERROR_SUCCESS && data)
        *data = found;
    return status;
}

long RegSetValueEx(HKEY key, const QString& valueName, quint32 type, const QVariant& data) {
    OpenKey open;
    if (const long status = findKeyFor(key, KEY_SET_VALUE, open))
        return status;
    // No access check runs here beyond the handle's own mask.
    return setValues(open, {RegValue{valueName, type, data}});
}

long RegSetKeyValues(HKEY key, const QString& subKey, const std::vector<RegValue>& values) {
    OpenKey open;
    if (const long status = findKeyFor(key, KEY_SET_VALUE, open))
        return status;
    // The joined path was never opened, so it gets its own path and access checks here. It is not
    // checked for existence, because setValues creates its section.
    open.path = joinedPath(open.path, subKey);
    if (!isUsablePath(open.path))
        return ERROR_INVALID_PARAMETER;
    if (const long status = accessStatus(open))
        return status;
    return setValues(open, values);
}

long RegDeleteValue(HKEY key, const QString& valueName) {
    OpenKey open;
    if (const long status = findKeyFor(key, KEY_SET_VALUE, open))
        return status;
    // Deleting needs KEY_SET_VALUE. A missing value gives ERROR_FILE_NOT_FOUND, and ProductId
    // cannot be deleted.
    return deleteValue(open, valueName);
}
