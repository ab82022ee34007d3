#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Small file-system services with POSIX paths: "/" separates folders and the folder part of
// "/b.twd" is "/".

// Attribute filters of a file lookup: ordinary files only, or folders as well. Hidden files
// (a name starting with ".") never count.
inline constexpr int vbNormal = 0;
inline constexpr int vbDirectory = 16;

// Whether anything the filter admits exists at the path; a last part with "*" or "?" is true
// when anything matches it. Shows the busy mouse pointer while it looks.
bool DoesFileExist(const QString& path, int attributeFilter);
// The same lookup, quietly: no pointer, no report.
bool PathExists(const QString& path, int attributeFilter);

// The text without any NUL character and without leading and trailing spaces.
QString TrimNull(const QString& text);
// The folder part of a path: the text before its last "/", "/" for a file in the root, and ""
// for a bare file name.
QString GetFilePath(const QString& path);
// The full path a typed path stands for: "~" alone or before a "/" is the home folder, and a
// path from the root stays as it is. Anything else ("timedata/work.twd", "~bob/work.twd")
// would depend on the folder the program happened to start in, and gives "".
QString FullPath(const QString& typed);
// The text up to and including the last "/"; "" when there is none.
QString ExtractFolder(const QString& path);
// The browse control's rules. Where its Open dialog starts for the typed text (trimmed, double
// quotes removed): the text itself when anything is there, else its folder part when that
// exists, else the fallback.
QString BrowseStartFolder(const QString& typedText, const QString& fallback);
// The Open dialog's filters from the form "Description|pattern;pattern|...", "*.*" meaning
// any file at all.
QStringList DialogNameFilters(const QString& filter);

// Creates every missing folder on the way, the last one included. Stops with a report at the
// first folder it cannot create; the caller checks the result itself.
void MakeDirPath(const QString& folderPath);

// Raises the failure of a file operation: what failed, and the system's reason for error.
[[noreturn]] void raiseFileError(const QString& what, int error);

// The busy mouse pointer belongs to the windows, which install how it is shown and restored.
void setBusyPointer(std::function<void()> show, std::function<void()> restore);
