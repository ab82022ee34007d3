#include "HiveFile.h"

#include "Registry.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <optional>

namespace {

const QString headerLine = QStringLiteral("Windows Registry Editor Version 5.00");
const QString dwordPrefix = QStringLiteral("dword:");

template <class Items>
auto findNamed(Items& items, const QString& name) -> decltype(&*items.begin()) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) {
        return sameRegistryName(item.name, name);
    });
    return found == items.end() ? nullptr : &*found;
}

QString hexDigits(uint value, int width) {
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0'));
}

// C0 and C1 controls, so that no line break or other invisible character reaches the file.
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isPairAt(const QString& text, qsizetype i) {
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (isPairAt(text, i)) {
            out += text.mid(i++, 2);
        } else if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += QChar(c);
        } else if (isControl(c)) {
            out += QStringLiteral("\\x") + hexDigits(c, 2);
        } else if (QChar::isSurrogate(c)) {
            out +=
                QStringLiteral("\\u") + hexDigits(c, 4); // UTF-8 cannot carry a lone half of a pair
        } else {
            out += QChar(c);
        }
    }
    return out + u'"';
}

QString valueLine(const HiveValue& value) {
    QString line = value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
    line += u'=';
    if (value.type == REG_SZ)
        return line + quoted(value.data.toString());
    if (value.type == REG_DWORD)
        return line + dwordPrefix + hexDigits(static_cast<quint32>(value.data.toInt()), 8);
    return line + value.data.toString();
}

// Reads the escape after a backslash at pos; pos is left on its last character.
bool readEscape(QStringView line, qsizetype& pos, QString& out) {
    if (pos >= line.size())
        return false;
    const QChar c = line[pos];
    if (c == u'\\' || c == u'"') {
        out += c;
        return true;
    }
    const qsizetype digits = c == u'x' ? 2 : c == u'u' ? 4 : 0;
    const QStringView code = line.mid(pos + 1, digits);
    bool ok = false;
    const uint unit = code.toUInt(&ok, 16);
    if (digits == 0 || code.size() != digits || !ok)
        return false;
    out += QChar(static_cast<char16_t>(unit));
    pos += digits;
    return true;
}

// Reads the quoted string that starts at pos and leaves pos past its closing quote.
std::optional<QString> readQuoted(QStringView line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] == u'"') {
            ++pos;
            return out;
        }
        if (line[pos] != u'\\')
            out += line[pos];
        else if (!readEscape(line, ++pos, out))
            return std::nullopt;
    }
    return std::nullopt;
}

// Data of another type starts with a word naming it: hex:, hex(2):, qword:
bool hasTypePrefix(QStringView data) {
    const QStringView type = data.left(data.indexOf(u':'));
    return !type.isEmpty() && type.size() < data.size() && type.front().isLetter() &&
           std::all_of(type.begin(), type.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c == u'(' || c == u')'; });
}

std::optional<HiveValue> readData(QStringView data) {
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        const std::optional<QString> text = readQuoted(data, pos);
        if (!text || !data.mid(pos).trimmed().isEmpty())
            return std::nullopt;
        return HiveValue{{}, REG_SZ, *text};
    }
    if (data.startsWith(dwordPrefix, Qt::CaseInsensitive)) {
        const QStringView digits = data.mid(dwordPrefix.size()).trimmed();
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        if (!ok || digits.size() != 8)
            return std::nullopt;
        return HiveValue{{}, REG_DWORD, static_cast<qint32>(number)};
    }
    if (!hasTypePrefix(data))
        return std::nullopt;
    return HiveValue{{}, HiveValue::Uninterpreted, data.toString()};
}

std::optional<HiveValue> readValue(QStringView line) {
    qsizetype pos = 1;
    std::optional<QString> name = QString();
    if (!line.startsWith(u'@')) {
        pos = 0;
        name = readQuoted(line, pos);
    }
    if (!name || pos >= line.size() || line[pos] != u'=')
        return std::nullopt;
    std::optional<HiveValue> value = readData(line.mid(pos + 1));
    if (value)
        value->name = *name;
    return value;
}

// One line of the file, continuation lines of long hex data joined to the line they continue.
struct LogicalLine {
    QString text;
    int number = 0;
    bool continues = false;
};

bool isValueLine(QStringView line) {
    line = line.trimmed();
    return line.startsWith(u'"') || line.startsWith(u'@');
}

std::vector<LogicalLine> logicalLines(const QString& text) {
    std::vector<LogicalLine> lines;
    int number = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++number;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!lines.empty() && lines.back().continues) {
            if (line.trimmed().isEmpty())
                break; // the value was cut off
            lines.back().text += line.trimmed();
        } else {
            lines.push_back({line.toString(), number});
        }
        lines.back().continues =
            isValueLine(lines.back().text) && lines.back().text.endsWith(u'\\');
        if (lines.back().continues)
            lines.back().text.chop(1);
    }
    return lines;
}

class Parser {
public:
    // Empty when the line is fine, otherwise what is wrong with it.
    QString take(QStringView line) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            return {};
        if (line.startsWith(u'['))
            return takeSection(line);
        if (!isValueLine(line))
            return QStringLiteral("unexpected text");
        if (!m_key)
            return QStringLiteral("a value before any key");
        const std::optional<HiveValue> value = readValue(line);
        if (!value)
            return QStringLiteral("a value that cannot be read");
        addValue(*value);
        return {};
    }

    Hive& hive() { return m_hive; }

private:
    QString takeSection(QStringView line) {
        const QStringView name = line.mid(1, line.size() - 2);
        if (!line.endsWith(u']') || name.isEmpty() || name.startsWith(u'-'))
            return QStringLiteral("a key name that cannot be read");
        m_key = &ensureHiveKey(m_hive, name.toString());
        m_keyIndex = static_cast<size_t>(m_key - m_hive.keys.data());
        return {};
    }

    // As setHiveValue, through an index of the names already read: a search of the values
    // for every line made reading a large hive take time in the square of its size.
    void addValue(const HiveValue& value) {
        auto& names = m_valueIndex[m_keyIndex];
        const QString folded = value.name.toCaseFolded();
        const auto found = names.constFind(folded);
        if (found == names.cend()) {
            names.insert(folded, m_key->values.size());
            m_key->values.push_back(value);
            return;
        }
        HiveValue& existing = m_key->values[*found];
        existing.type = value.type;
        existing.data = value.data;
    }

    Hive m_hive;
    HiveKey* m_key = nullptr;
    size_t m_keyIndex = 0;
    std::map<size_t, QHash<QString, size_t>> m_valueIndex; // by key, folded name -> value
};

HiveParse failed(const QString& problem) {
    return {{}, problem};
}

} // namespace

HiveParse parseHive(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return failed(QStringLiteral("it is not UTF-8 text"));
    const std::vector<LogicalLine> lines = logicalLines(text);
    if (lines.front().text != headerLine)
        return failed(QStringLiteral("it does not start with \"%1\"").arg(headerLine));
    if (lines.back().continues)
        return failed(
            QStringLiteral("line %1: cut off in the middle of a value").arg(lines.back().number));
    Parser parser;
    for (auto line = lines.begin() + 1; line != lines.end(); ++line) {
        const QString problem = parser.take(line->text);
        if (!problem.isEmpty())
            return failed(QStringLiteral("line %1: %2").arg(line->number).arg(problem));
    }
    return {std::move(parser.hive()), {}};
}

QByteArray serialiseHive(const Hive& hive) {
    QString out = headerLine + QStringLiteral("\n\n");
    for (const HiveKey& key : hive.keys) {
        out += u'[' + key.name + QStringLiteral("]\n");
        for (const HiveValue& value : key.values)
            out += valueLine(value) + u'\n';
        out += u'\n';
    }
    return out.toUtf8();
}

bool sameRegistryName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hiveHasKey(const Hive& hive, const QString& keyName) {
    const QString below = keyName + u'\\';
    return std::any_of(hive.keys.begin(), hive.keys.end(), [&](const HiveKey& key) {
        return sameRegistryName(key.name, keyName) ||
               key.name.startsWith(below, Qt::CaseInsensitive);
    });
}

const HiveValue* findHiveValue(const Hive& hive, const QString& keyName, const QString& name) {
    const HiveKey* key = findNamed(hive.keys, keyName);
    return key ? findNamed(key->values, name) : nullptr;
}

HiveKey& ensureHiveKey(Hive& hive, const QString& keyName) {
    if (HiveKey* key = findNamed(hive.keys, keyName))
        return *key;
    return hive.keys.emplace_back(HiveKey{keyName, {}});
}

void setHiveValue(HiveKey& key, const HiveValue& value) {
    if (HiveValue* existing = findNamed(key.values, value.name)) {
        existing->type = value.type;
        existing->data = value.data;
    } else {
        key.values.push_back(value);
    }
}

bool removeHiveValue(Hive& hive, const QString& keyName, const QString& name) {
    HiveKey* key = findNamed(hive.keys, keyName);
    const HiveValue* value = key ? findNamed(key->values, name) : nullptr;
    if (!value)
        return false;
    key->values.erase(key->values.begin() + (value - key->values.data()));
    return true;
}
