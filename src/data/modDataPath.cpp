#include "modDataPath.h"

#include "Statements.h"
#include "app/AppError.h"
#include "modFileUtils.h"
#include "modSpecialFolders.h"
#include "platform/ServerDatabase.h"
#include "settings/modRegistry.h"

namespace {

QString dataPathCache;

const QString DatabasePathValue = QStringLiteral("DatabasePath");

// Nothing stored: the Tickwell folder in the documents folder, also while that folder does not
// exist yet, unless only the program folder holds a data file. The default is never stored and
// no folder is made for it: New makes them.
QString defaultDataPath(const QString& fileName) {
    const QString inProgramFolder = ProgramFolder() + fileName;
    const QString documents = GetSpecialFolder(CSIDL_PERSONAL, false);
    if (documents.size() < 4)
        return DoesFileExist(inProgramFolder, vbNormal) ? inProgramFolder : QString();
    const QString inDocuments = documents + QStringLiteral("/Tickwell") + fileName;
    if (!DoesFileExist(inDocuments, vbNormal) && DoesFileExist(inProgramFolder, vbNormal))
        return inProgramFolder;
    return inDocuments;
}

} // namespace

QString GetDataPath(const QString& fileName) {
    reported(QStringLiteral("GetDataPath"), QString(), [&](Step& step) {
        step([&] {
            if (dataPathCache.size() >= 2)
                return;
            const QString name = fileName.startsWith(u'/') ? fileName : u'/' + fileName;
            dataPathCache =
                GetRegSettingHiveFallback(DatabasePathValue, QString(), QString(), true);
            if (dataPathCache.isEmpty())
                dataPathCache = defaultDataPath(name);
        });
    });
    return dataPathCache;
}

bool SaveDataPath(const QString& path) {
    bool stored = false;
    reported(
        QStringLiteral("SaveDataPath"), QStringLiteral("Storing the data file location"),
        [&](Step& step) {
            step([&] {
                if (!SetRegSetting(DatabasePathValue, path, QString(), true, HKEY_CURRENT_USER))
                    raiseError(ERROR_ACCESS_DENIED,
                               QStringLiteral("The data file location could not be stored"));
                stored = true;
            });
        });
    return stored;
}

void ResetData() {
    dataPathCache.clear();
}

QString ConnectionString(const QString& path) {
    const QString source = path.isEmpty() ? GetDataPath(DataFileName) : path;
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + source +
           QStringLiteral("; Jet OLEDB:Database Password = ");
}

bool OpenCN(std::unique_ptr<Connection>& cn, const QString& path) {
    cn = std::make_unique<Connection>();
    // Only the data file in use may stand in its spool while its server is away: a path being
    // chosen has to answer itself.
    cn->SetSpoolAllowed(path.isEmpty());
    reported(QStringLiteral("OpenCN"), QString(), [&](Step& step) {
        step([&] {
            if (!cn->Open(ConnectionString(path), QString(), QString(), -1))
                raiseError(cn->Error().number, cn->Error().description);
        });
    });
    // Only an open connection is success, whatever the answer to a report was.
    return cn->State() == Connection::adStateOpen;
}

bool CloseCN(std::unique_ptr<Connection>& cn) {
    if (cn && cn->State() != Connection::adStateClosed)
        cn->Close();
    cn.reset();
    return true;
}

std::unique_ptr<Connection> OpenConnection() {
    std::unique_ptr<Connection> cn;
    OpenCN(cn, QString());
    return cn;
}

bool InDataFileTransaction(Step& step, const std::function<void(Connection&)>& body) {
    std::unique_ptr<Connection> cn;
    bool done = false;
    step([&] { cn = OpenConnection(); });
    if (IsOpen(cn)) {
        step([&] {
            InTransaction(*cn, [&] { body(*cn); });
            done = true;
        });
    }
    step([&] { CloseCN(cn); });
    return done;
}

bool CheckData(const QString& path) {
    const QString file = path.isEmpty() ? GetDataPath(DataFileName) : path;
    if (!IsServerUrl(file) && !DoesFileExist(file, vbNormal))
        return false;
    std::unique_ptr<Connection> test;
    if (!OpenCN(test, path))
        return false;
    return CloseCN(test);
}
