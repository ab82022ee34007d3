/*
 * File lookups and path helpers for POSIX paths. DoesFileExist wraps PathExists in a report and in
 * the busy pointer, whose show and restore callbacks the windows install through setBusyPointer.
 * PathExists either tests one cleaned path or, for a wildcard last part, lists that part's folder.
 * The remaining functions reshape typed paths and dialog filters, while MakeDirPath and
 * raiseFileError turn failed folder and file operations into raised errors.
 */
#include "modFileUtils.h"

#include "app/AppError.h"
#include "app/Text.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// Both stay empty until setBusyPointer runs; until then BusyPointer shows and restores nothing.
std::function<void()> showBusyPointer;
std::function<void()> restoreBusyPointer;

// Shown for the life of the object, and restored however the lookup ends.
class BusyPointer {
public:
    BusyPointer() {
        if (showBusyPointer)
            showBusyPointer();
    }
    ~BusyPointer() {
        if (restoreBusyPointer)
            restoreBusyPointer();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

bool isHidden(const QString& name) {
    // "." and ".." are not hidden, so a path ending in ".." still counts as the folder it names.
    return name.startsWith(u'.') && name != QLatin1String(".") && name != QLatin1String("..");
}

bool admits(const QFileInfo& info, int attributeFilter) {
    if (isHidden(info.fileName()))
        return false;
    // A folder counts only when the filter includes vbDirectory; anything else only has to exist.
    if (info.isDir())
        return (attributeFilter & vbDirectory) != 0;
    return info.exists();
}

bool anyMatch(const QString& folder, const QString& pattern, int attributeFilter) {
    // Without QDir::Hidden the listing leaves out dot files, so a wildcard lookup skips them just
    // as isHidden does.
    QDir::Filters filters = QDir::Files;
    if (attributeFilter & vbDirectory)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    // A bare pattern with no folder part is matched in the current folder.
    return !QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                .entryList({pattern}, filters)
                .isEmpty();
}

} // namespace

bool PathExists(const QString& path, int attributeFilter) {
    // NUL characters and edge blanks are stripped first, so padded text still finds its file; text
    // that is blank after stripping is false.
    const QString clean = TrimNull(path);
    if (clean.isEmpty())
        return false;
    const QFileInfo info(QDir::cleanPath(clean));
    if (info.fileName().contains(u'*') || info.fileName().contains(u'?'))
        return anyMatch(info.path(), info.fileName(), attributeFilter);
    return admits(info, attributeFilter);
}

bool DoesFileExist(const QString& path, int attributeFilter) {
    bool exists = false;
    reported(QStringLiteral("DoesFileExist"), QString(), [&](Step& step) {
        step([&] {
            // Scoped to the step, so the pointer is restored however the lookup ends.
            const BusyPointer busy;
            exists = PathExists(path, attributeFilter);
        });
    });
    return exists;
}

QString TrimNull(const QString& text) {
    return TrimBlanks(QString(text).remove(QChar(u'\0')));
}

QString GetFilePath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    // For example, "/b.twd" gives "/", "/a/b.twd" gives "/a", and "b.twd" gives "".
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString FullPath(const QString& typed) {
    // For example, "~/work.twd" becomes the home folder followed by "/work.twd".
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        return QDir::homePath() + typed.mid(1);
    return typed.startsWith(u'/') ? typed : QString();
}

QString ExtractFolder(const QString& path) {
    // With no "/", lastIndexOf gives -1 and left(0) gives ""; "/a/b" gives "/a/".
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString BrowseStartFolder(const QString& typedText, const QString& fallback) {
    QString text = typedText.trimmed();
    text.remove(u'"');
    if (text.isEmpty())
        return fallback;
    // Files count here as well: a typed existing file is returned as it is. A missing
    // "/home/me/new.twd" falls through to "/home/me/" when that folder exists.
    if (PathExists(text, vbDirectory))
        return text;
    const QString folder = ExtractFolder(text);
    return folder.isEmpty() || !PathExists(folder, vbDirectory) ? fallback : folder;
}

QStringList DialogNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are taken as description and pattern pairs; a final description with no pattern part
    // is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // A description that shows its own patterns, as "All Files (*.*)" does, gets them
        // in the dialog's form instead of a second pair of brackets.
        QString description = parts.at(i);
        const QString shown = QStringLiteral(" (") + parts.at(i + 1) + u')';
        if (description.endsWith(shown))
            description.chop(shown.size());
        // For example, "All Files (*.*)|*.*" gives "All Files (*)", and "Data|*.twd;*.mdb" gives
        // "Data (*.twd *.mdb)".
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

void MakeDirPath(const QString& folderPath) {
    reported(QStringLiteral("MakeDirPath"), QString(), [&](Step& step) {
        step([&] {
            // An empty path is not an error; nothing is created.
            if (folderPath.isEmpty())
                return;
            if (const int error = makeFolders(folderPath))
                raiseFileError(QStringLiteral("The folder %1 could not be created").arg(folderPath),
                               error);
        });
    });
}

void raiseFileError(const QString& what, int error) {
    // strerror returns text in the locale's encoding, hence fromLocal8Bit.
    raiseError(ErrPathFileAccess,
               what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

void setBusyPointer(std::function<void()> show, std::function<void()> restore) {
    showBusyPointer = std::move(show);
    restoreBusyPointer = std::move(restore);
}
