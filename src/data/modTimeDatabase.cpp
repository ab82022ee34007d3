#include "modTimeDatabase.h"

#include "app/AppError.h"
#include "platform/Identity.h"

QString GetLoggedInUserName(const QString& defaultName) {
    QString name;
    reported(QStringLiteral("GetLoggedInUserName"), QString(), [&](Step& step) {
        step([&] {
            if (!GetUserName(name))
                name.clear();
        });
    });
    return name.isEmpty() ? defaultName : name;
}

QString GetLocalComputerName(const QString& defaultName) {
    QString name;
    reported(QStringLiteral("GetLocalComputerName"), QString(), [&](Step& step) {
        step([&] {
            if (!GetComputerName(name))
                name.clear();
        });
    });
    return name.isEmpty() ? defaultName : name;
}

// Not written yet: the data file is not opened, so the hour's rows are neither prepared nor
// written, and debug events go nowhere.
void ResetHourTotals(const QDateTime& /*t*/) {}

void UpdateDatabaseCounters() {}

void StartEventLogging(const QString& /*target*/) {}
