/*
 * Makes new data files by reading the template, found through ProgramFile, whole and writing its
 * bytes to the target in one atomic replace. WithDataFileExtension supplies the data file
 * extension for a typed name.
 */
#include "modDataTemplate.h"

#include "modFileUtils.h"
#include "modSpecialFolders.h"
#include "platform/AtomicFile.h"

QString TemplatePath() {
    return ProgramFile(QStringLiteral("empty.twt"));
}

QString WithDataFileExtension(const QString& path) {
    // The last four characters are compared lowercased, so "WORK.TWD" is returned unchanged; a
    // path shorter than four characters is compared whole and gets ".twd".
    const QString extension = path.right(4).toLower();
    if (extension == QLatin1String(".twd") || extension == QLatin1String(".mdb"))
        return path;
    return path + QStringLiteral(".twd");
}

void CopyTemplate(const QString& path) {
    QByteArray bytes;
    if (const int error = readWholeFile(TemplatePath(), bytes))
        raiseFileError(QStringLiteral("The template %1 could not be read").arg(TemplatePath()),
                       error);
    if (const int error = replaceFileAtomically(path, bytes, PrivateFileMode))
        raiseFileError(QStringLiteral("The data file %1 could not be written").arg(path), error);
}
