/*
 * Runs ShellExecute's "open" in one of two ways. A file with a scheme of more than one letter goes
 * to the desktop's handler. Any other file is resolved by locateProgram and started detached. Each
 * failure on the way maps to one SE_ERR or ERROR code.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A scheme of one letter is a drive, not an address.
bool isAddress(const QString& file) {
    return QUrl(file).scheme().size() > 1;
}

QString locateProgram(const QString& file, const QString& directory) {
    const QString inDirectory = QDir(directory).absoluteFilePath(file);
    // A name holding a slash is never looked for on the PATH: if it is missing in directory,
    // startProgram gets a path that does not exist and returns SE_ERR_FNF.
    if (QFileInfo::exists(inDirectory) || file.contains(u'/'))
        return inDirectory;
    return QStandardPaths::findExecutable(file);
}

long startProgram(const QString& file, const QString& parameters, const QString& directory) {
    const QString program = locateProgram(file, directory);
    const QFileInfo info(program);
    if (program.isEmpty() || !info.exists())
        return SE_ERR_FNF;
    if (!info.isFile() || !info.isExecutable())
        return SE_ERR_ACCESSDENIED;
    const QStringList arguments = parameters.isEmpty() ? QStringList() : QStringList{parameters};
    return QProcess::startDetached(program, arguments, directory) ? ShellSuccess : ERROR_BAD_FORMAT;
}

} // namespace

long ShellExecute(const QString& file, const QString& parameters, const QString& directory) {
    if (isAddress(file))
        return QDesktopServices::openUrl(QUrl(file)) ? ShellSuccess : SE_ERR_NOASSOC;
    return startProgram(file, parameters, directory);
}
