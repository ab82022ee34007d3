/*
 * Keeps autostart entries as desktop files in one folder. Each query, set or delete first rejects
 * unusable names, then finds the file through entryPath, which matches an existing file without
 * regard to case. Writes go through replaceFileAtomically with escaped text; reads go through
 * readWholeFile and enabledCommand, which unescapes the Exec line and drops entries the desktop
 * has switched off. Errno values pass through statusFromErrno.
 */
#include "Autostart.h"

#include "AtomicFile.h"
#include "HiveStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

const QString entrySuffix = QStringLiteral(".desktop");
const QString entryGroup = QStringLiteral("[Desktop Entry]");

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Line breaks and tabs have escapes in a desktop entry; other control characters cannot be
// written there at all.
bool isWritable(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return isControl(c) && c != u'\n' && c != u'\r' && c != u'\t';
    });
}

// Refuses names that are empty, "." or "..", or that hold a slash or any control character, so the
// name stays one file inside the folder.
bool isUsableName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           std::none_of(name.begin(), name.end(), isControl);
}

// The escapes of a desktop entry's strings, besides \s for a space.
struct Escape {
    char16_t character;
    char16_t code;
};
constexpr Escape escapes[] = {{u'\\', u'\\'}, {u'\n', u'n'}, {u'\r', u'r'}, {u'\t', u't'}};

QString escaped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const auto* escape = std::find_if(std::begin(escapes), std::end(escapes),
                                          [&](const Escape& e) { return e.character == c; });
        if (escape != std::end(escapes))
            out += u'\\';
        // A tab in "a<tab>b" comes out as a, backslash, t, b; every other character is kept as it
        // is.
        out += escape == std::end(escapes) ? c : QChar(escape->code);
    }
    if (out.startsWith(u' ')) // a reader drops the blanks after "="
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QChar unescapedChar(QChar code) {
    if (code == u's')
        return u' ';
    const auto* escape = std::find_if(std::begin(escapes), std::end(escapes),
                                      [&](const Escape& e) { return e.code == code; });
    return escape == std::end(escapes) ? code : QChar(escape->character);
}

QString unescaped(QStringView text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i)
        out += text[i] == u'\\' && i + 1 < text.size() ? unescapedChar(text[++i]) : text[i];
    return out;
}

// The command of an entry that the desktop would start.
std::optional<QString> enabledCommand(const QString& content) {
    std::optional<QString> command;
    bool enabled = true;
    bool inEntry = false;
    for (QStringView line : QStringView(content).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'['))
            inEntry = line == entryGroup;
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || equals < 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        const QStringView value = line.mid(equals + 1).trimmed();
        if (key == u"Exec")
            command = unescaped(value);
        else if ((key == u"Hidden" && value == u"true") ||
                 (key == u"X-GNOME-Autostart-enabled" && value == u"false"))
            enabled = false;
    }
    // A later Exec line replaces an earlier one, and Hidden or a disabled flag anywhere in the
    // group hides the command whatever order the lines come in.
    return enabled ? command : std::nullopt;
}

// The entry of an existing value keeps the spelling it was first written with.
QString entryPath(const QString& name) {
    const QString folder = autostartFolder();
    const QString exact = folder + u'/' + name + entrySuffix;
    if (QFileInfo::exists(exact))
        return exact;
    // Otherwise the first desktop file whose name matches without regard to case is taken, so
    // setting "myapp" rewrites an existing MyApp.desktop instead of adding a second entry.
    const QStringList files = QDir(folder).entryList({u'*' + entrySuffix}, QDir::Files);
    for (const QString& file : files) {
        if (file.chopped(entrySuffix.size()).compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + file;
    }
    return exact;
}

// The icon is the installed program's; a program run from its build folder shows the desktop's
// generic one in a list of log-on programs.
QByteArray entryContent(const QString& name, const QString& command) {
    return (entryGroup + QStringLiteral("\nType=Application\nName=") + escaped(name) +
            QStringLiteral("\nExec=") + escaped(command) +
            QStringLiteral("\nIcon=" TICKWELL_APP_ID "\nX-GNOME-Autostart-enabled=true\n"))
        .toUtf8();
}

} // namespace

QString autostartFolder() {
    const QString dir = registryDirOverride();
    return (dir.isEmpty() ? xdgConfigHome() : dir) + QStringLiteral("/autostart");
}

long queryAutostart(const QString& name, QString& command) {
    if (!isUsableName(name))
        return ERROR_FILE_NOT_FOUND;
    QByteArray content;
    if (const int error = readWholeFile(entryPath(name), content))
        return statusFromErrno(error, ERROR_BADDB);
    const std::optional<QString> found = enabledCommand(QString::fromUtf8(content));
    // An entry that exists but has no Exec line or is switched off also counts as not found.
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    command = *found;
    return ERROR_SUCCESS;
}

long setAutostart(const QString& name, const QString& command) {
    // Commands holding control characters other than line breaks and tabs are refused, since they
    // could not be written back readably.
    if (!isUsableName(name) || !isWritable(command))
        return ERROR_INVALID_PARAMETER;
    if (const int error = makeFolders(autostartFolder()))
        return statusFromErrno(error, ERROR_WRITE_FAULT);
    const QString path = entryPath(name);
    // The Name line uses the file's own spelling, so MyApp.desktop keeps Name=MyApp when set as
    // "myapp".
    const QString spelling = QFileInfo(path).fileName().chopped(entrySuffix.size());
    // 0644 applies only to a new file; a replaced entry keeps its own mode.
    return statusFromErrno(replaceFileAtomically(path, entryContent(spelling, command), 0644),
                           ERROR_WRITE_FAULT);
}

long deleteAutostart(const QString& name) {
    if (!isUsableName(name))
        return ERROR_FILE_NOT_FOUND;
    return statusFromErrno(removeFileDurably(entryPath(name)), ERROR_WRITE_FAULT);
}
