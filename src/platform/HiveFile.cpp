#include "HiveFile.h"

#include "Registry.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

const QByteArray headerLine = QByteArrayLiteral("Windows Registry Editor Version 5.00");
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QString dwordPrefix = QStringLiteral("dword:");
constexpr qsizetype excerptLength = 40;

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

bool isPairAt(QStringView text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

bool needsEscape(char16_t c) {
    return c == u'\\' || c == u'"' || isControl(c) || QChar::isSurrogate(c);
}

// Characters that need no escape are copied in runs: a character at a time made writing a
// large hive slow.
void appendQuoted(QString& out, QStringView text) {
    out += u'"';
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!needsEscape(c))
            continue;
        if (isPairAt(text, i)) {
            ++i;
            continue;
        }
        out += text.mid(run, i - run);
        run = i + 1;
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += QChar(c);
        } else if (isControl(c)) {
            out += QStringLiteral("\\x") + hexDigits(c, 2);
        } else {
            out += QStringLiteral("\\u") + hexDigits(c, 4); // UTF-8 cannot carry a lone half
        }
    }
    out += text.mid(run);
    out += u'"';
}

void appendValueLine(QString& out, const HiveValue& value) {
    if (value.name.isEmpty())
        out += u'@';
    else
        appendQuoted(out, value.name);
    out += u'=';
    if (value.type == REG_SZ)
        appendQuoted(out, value.data.toString());
    else if (value.type == REG_DWORD)
        out += dwordPrefix + hexDigits(static_cast<quint32>(value.data.toInt()), 8);
    else
        out += value.data.toString();
    out += u'\n';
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
    for (qsizetype run = ++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c != u'"' && c != u'\\')
            continue;
        out += line.mid(run, pos - run);
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (!readEscape(line, ++pos, out))
            return std::nullopt;
        run = pos + 1;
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

// A value line split at its "=": the name read, the data still as written.
struct ValueText {
    QString name;
    QStringView data;
};

std::optional<ValueText> splitValue(QStringView line) {
    qsizetype pos = 1;
    std::optional<QString> name = QString();
    if (!line.startsWith(u'@')) {
        pos = 0;
        name = readQuoted(line, pos);
    }
    if (!name || pos >= line.size() || line[pos] != u'=')
        return std::nullopt;
    return ValueText{*name, line.mid(pos + 1)};
}

std::optional<HiveValue> readValue(QStringView line) {
    const std::optional<ValueText> text = splitValue(line);
    std::optional<HiveValue> value = text ? readData(text->data) : std::nullopt;
    if (value)
        value->name = text->name;
    return value;
}

bool isValueLine(QStringView line) {
    return line.startsWith(u'"') || line.startsWith(u'@');
}

// Long data of another type goes on over the next lines, each but the last ending in "\".
// A string never does: one cut off after an escape's backslash must not take in the next line.
bool continuesOnNextLine(QStringView line) {
    if (!line.endsWith(u'\\') || !isValueLine(line))
        return false;
    const std::optional<ValueText> value = splitValue(line);
    return value && hasTypePrefix(value->data);
}

bool startsEntry(QStringView line) {
    return isValueLine(line) || line.startsWith(u'[') || line.startsWith(u';');
}

QString excerpt(QStringView line) {
    QString out;
    for (const QChar c : line.left(excerptLength)) {
        if (isControl(c.unicode()))
            out += QStringLiteral("\\x") + hexDigits(c.unicode(), 2);
        else
            out += c;
    }
    return line.size() > excerptLength ? out + QStringLiteral("...") : out;
}

// Case-folded code point by code point, as sameRegistryName compares, so that names it finds
// the same hash alike; no folded copy of the name is made.
size_t foldedHash(QStringView name) {
    size_t hash = 14695981039346656037ULL;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (isPairAt(name, i)) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        hash = (hash ^ QChar::toCaseFolded(c)) * 1099511628211ULL;
    }
    return hash;
}

// The lines of the file, without their line ends, numbered from 1: as bytes, so that a line
// that is not UTF-8 is found, and as text decoded into one buffer that serves every line.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes) : m_rest(bytes) {}

    bool next() {
        if (m_done)
            return false;
        const qsizetype end = m_rest.indexOf('\n');
        m_done = end < 0;
        m_bytes = m_done ? m_rest : m_rest.first(end);
        m_rest = m_done ? QByteArrayView() : m_rest.sliced(end + 1);
        if (m_bytes.endsWith('\r'))
            m_bytes.chop(1);
        ++m_number;
        return true;
    }

    QByteArrayView bytes() const { return m_bytes; }
    int number() const { return m_number; }

    // Valid until the next line is read. UTF-8 never takes more units than bytes.
    QStringView text() {
        if (m_buffer.size() < m_bytes.size())
            m_buffer.resize(m_bytes.size());
        const QChar* end = m_decoder.appendToBuffer(m_buffer.data(), m_bytes);
        return QStringView(m_buffer.constData(), end - m_buffer.constData());
    }

private:
    QByteArrayView m_rest;
    QByteArrayView m_bytes;
    bool m_done = false;
    int m_number = 0;
    QString m_buffer;
    // Each line alone, a byte order mark at its start kept as text.
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                       QStringDecoder::Flag::ConvertInitialBom};
};

class Parser {
public:
    void take(LineReader& lines) {
        if (!lines.bytes().isValidUtf8()) {
            dropContinued();
            drop(lines.number(), lines.text(), QStringLiteral("it is not UTF-8 text"));
            return;
        }
        const QStringView line = lines.text().trimmed();
        if (m_continued && !line.isEmpty() && !startsEntry(line)) {
            continueValue(line);
            return;
        }
        dropContinued();
        if (continuesOnNextLine(line))
            m_continued = Continued{line.chopped(1).toString(), lines.number()};
        else
            takeLine(line, lines.number());
    }

    // The end of the file.
    void finish() { dropContinued(); }

    Hive& hive() { return m_hive; }
    std::vector<DroppedLine>& dropped() { return m_dropped; }

private:
    // A value whose data goes on over the following lines.
    struct Continued {
        QString text;
        int number = 0;
    };

    void continueValue(QStringView line) {
        if (line.endsWith(u'\\')) {
            m_continued->text += line.chopped(1);
            return;
        }
        m_continued->text += line;
        takeLine(m_continued->text, m_continued->number);
        m_continued.reset();
    }

    // A blank line, the next entry or the end of the file has come before the value's end.
    void dropContinued() {
        if (!m_continued)
            return;
        drop(m_continued->number, m_continued->text,
             QStringLiteral("a value cut off before its end"));
        m_continued.reset();
    }

    void takeLine(QStringView line, int number) {
        const QString problem = read(line);
        if (!problem.isEmpty())
            drop(number, line, problem);
    }

    void drop(int number, QStringView line, const QString& reason) {
        m_dropped.push_back({number, excerpt(line), reason});
    }

    // Empty when the line is fine, otherwise what is wrong with it.
    QString read(QStringView line) {
        if (line.isEmpty() || line.startsWith(u';'))
            return {};
        if (line.startsWith(u'['))
            return readSection(line);
        if (!isValueLine(line))
            return QStringLiteral("unexpected text");
        if (!m_key)
            return m_noKeyReason;
        std::optional<HiveValue> value = readValue(line);
        if (!value)
            return QStringLiteral("a value that cannot be read");
        addValue(std::move(*value));
        return {};
    }

    QString readSection(QStringView line) {
        const QStringView name = line.mid(1, line.size() - 2);
        if (!line.endsWith(u']') || name.isEmpty() || name.startsWith(u'-')) {
            m_key.reset();
            m_noKeyReason = QStringLiteral("a value below a key name that cannot be read");
            return QStringLiteral("a key name that cannot be read");
        }
        const QString folded = name.toString().toCaseFolded();
        const auto found = m_keyIndex.constFind(folded);
        if (found != m_keyIndex.cend()) {
            m_key = *found;
            return {};
        }
        m_key = m_hive.keys.size();
        m_keyIndex.insert(folded, *m_key);
        m_hive.keys.push_back(HiveKey{name.toString(), {}});
        m_valueIndex.emplace_back();
        return {};
    }

    // As setHiveValue, through an index of the names already read: a search of the values
    // for every line made reading a large hive take time in the square of its size. Two names
    // of one hash are rare enough to be told apart by a search.
    void addValue(HiveValue&& value) {
        HiveKey& key = m_hive.keys[*m_key];
        QHash<size_t, size_t>& names = m_valueIndex[*m_key];
        const size_t hash = foldedHash(value.name);
        const auto found = names.constFind(hash);
        HiveValue* existing = nullptr;
        if (found != names.cend()) {
            existing = sameRegistryName(key.values[*found].name, value.name)
                           ? &key.values[*found]
                           : findNamed(key.values, value.name);
        }
        if (!existing) {
            if (found == names.cend())
                names.insert(hash, key.values.size());
            key.values.push_back(std::move(value));
            return;
        }
        existing->type = value.type;
        existing->data = std::move(value.data);
    }

    Hive m_hive;
    std::vector<DroppedLine> m_dropped;
    std::optional<Continued> m_continued;
    std::optional<size_t> m_key; // the index of the key whose values are being read
    QString m_noKeyReason = QStringLiteral("a value before any key");
    QHash<QString, size_t> m_keyIndex;               // folded key name -> index
    std::vector<QHash<size_t, size_t>> m_valueIndex; // by key: folded name hash -> value index
};

} // namespace

HiveParse parseHive(const QByteArray& bytes) {
    QByteArrayView rest(bytes);
    if (rest.startsWith(byteOrderMark))
        rest = rest.sliced(byteOrderMark.size());
    LineReader lines(rest);
    if (!lines.next() || lines.bytes() != headerLine)
        return {
            {},
            QStringLiteral("it does not start with \"%1\"").arg(QString::fromLatin1(headerLine)),
            {}};
    Parser parser;
    while (lines.next())
        parser.take(lines);
    parser.finish();
    return {std::move(parser.hive()), {}, std::move(parser.dropped())};
}

QByteArray serialiseHive(const Hive& hive) {
    QString out = QString::fromLatin1(headerLine) + QStringLiteral("\n\n");
    for (const HiveKey& key : hive.keys) {
        out += u'[' + key.name + QStringLiteral("]\n");
        for (const HiveValue& value : key.values)
            appendValueLine(out, value);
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
