#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

// One hive as it stands in its file, in the syntax of a regedit export:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Larchmere\Tickwell\Timers]
//   "Name"="text"
//   "Interval"=dword:0000ea60
//
// Strings escape \ and " as regedit does and every control character as \xNN (and a lone
// surrogate as \uNNNN), so any text survives the trip and each value stays on one line.
// Values of other types (hex:, hex(2):, ...) are kept as written but not interpreted.

struct HiveValue {
    // A type the store keeps but does not interpret; data then holds the text after "=".
    static constexpr quint32 Uninterpreted = 0xFFFFFFFF;

    QString name; // empty for the key's default value, written as @
    quint32 type = Uninterpreted;
    QVariant data; // QString for REG_SZ, qint32 for REG_DWORD
};

struct HiveKey {
    QString name; // the full path, hive included, as first written
    std::vector<HiveValue> values;
};

struct Hive {
    std::vector<HiveKey> keys;
};

// A line left out of a file that reads otherwise.
struct DroppedLine {
    int number = 0;  // counted from 1; the first line of a value continued over several
    QString excerpt; // its beginning, control characters shown as \xNN
    QString reason;
};

struct HiveParse {
    Hive hive;
    QString problem; // set when the file is no regedit export at all: nothing of it is read
    std::vector<DroppedLine> dropped; // lines that could not be read; all others were

    bool damaged() const { return !problem.isEmpty() || !dropped.empty(); }
};

// One bad line costs that line, not the file: a value cut off by a crash or a hand edit gone
// wrong must not take the data file's location and the saved counters with it. Values below
// a key name that cannot be read are left out too, as they belong to no known key.
HiveParse parseHive(const QByteArray& bytes);
QByteArray serialiseHive(const Hive& hive);

// Names compare without regard to case.
bool sameRegistryName(const QString& a, const QString& b);

// A key exists when it has a section of its own or lies on the path of one that has.
bool hiveHasKey(const Hive& hive, const QString& keyName);
const HiveValue* findHiveValue(const Hive& hive, const QString& keyName, const QString& name);

// Adds the key's section when it is missing; returns it.
HiveKey& ensureHiveKey(Hive& hive, const QString& keyName);
// Replaces the data of a value of that name, keeping its spelling, or adds the value.
void setHiveValue(HiveKey& key, const HiveValue& value);
// False when there was no such value.
bool removeHiveValue(Hive& hive, const QString& keyName, const QString& name);
