/*
 * Resolves the documents folder and the program's own files. ProgramFolder is the executable's
 * folder unless setProgramFolder has set an override. ProgramFile looks a name up beside that
 * folder, then in the installed share folder, which it reaches through the relative path
 * configured at build time.
 */
#include "modSpecialFolders.h"

#include "app/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString programFolderOverride;

// The installed tree's share folder seen from its bin folder, as the build configured them.
const QString installedFilesFromBin = QStringLiteral(TICKWELL_FILES_FROM_BIN);
const QString installedBinName = QStringLiteral(TICKWELL_BIN_NAME);

} // namespace

QString GetSpecialFolder(int SpecialFolderID, bool CreateIt) {
    QString folder;
    reported(QStringLiteral("GetSpecialFolder(SpecialFolderID As SpecialFolderEnum, Optional "
                            "CreateIt As Boolean = False)"),
             QString(), [&](Step& step) {
                 step([&] {
                     // Any other folder number returns "" without a report.
                     if (SpecialFolderID != CSIDL_PERSONAL)
                         return;
                     // A new account may have no documents folder yet; it still has a place
                     // for one, where New makes it.
                     folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                     if (CreateIt && !folder.isEmpty())
                         QDir().mkpath(folder);
                 });
             });
    return folder;
}

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString ProgramFolder() {
    return programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                           : programFolderOverride;
}

void setProgramFolder(const QString& folder) {
    // Setting an empty string removes the override, so ProgramFolder returns the executable's
    // folder again.
    programFolderOverride = folder;
}

QString ProgramFile(const QString& name) {
    return ProgramFileFor(ProgramFolder(), name);
}

QString ProgramFileFor(const QString& programFolder, const QString& name) {
    const QString beside = programFolder + u'/' + name;
    const QString installed =
        QDir::cleanPath(programFolder + u'/' + installedFilesFromBin + u'/' + name);
    if (QFileInfo(beside).isFile())
        return beside;
    if (QFileInfo(installed).isFile())
        return installed;
    // When neither file exists, a program whose folder has the configured bin name gets the share
    // path; a program in any other folder gets the path beside it.
    return QFileInfo(programFolder).fileName() == installedBinName ? installed : beside;
}
