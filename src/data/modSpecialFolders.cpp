#include "modSpecialFolders.h"

#include "app/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString programFolderOverride;

} // namespace

QString GetSpecialFolder(int SpecialFolderID, bool CreateIt) {
    QString folder;
    reported(QStringLiteral("GetSpecialFolder(SpecialFolderID As SpecialFolderEnum, Optional "
                            "CreateIt As Boolean = False)"),
             QString(), [&](Step& step) {
                 step([&] {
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
    programFolderOverride = folder;
}
