#pragma once

#include "app/AppError.h"
#include "platform/Connection.h"

#include <QString>

#include <functional>
#include <memory>

// Which file holds the data, and the connections to it. No connection is held between
// operations: each one opens its own, runs its statements and closes it again.

// The data file's name, always with its leading "/".
inline const QString DataFileName = QStringLiteral("/data.twd");

// The full path of the data file, possibly empty: the stored "DatabasePath", else data.twd in
// a Tickwell folder in the documents folder, else the one in the program folder when only that
// exists. Fixed for the run once found.
QString GetDataPath(const QString& fileName);
// Stores the path for the current user; ResetData makes the next GetDataPath read it back.
// False, after a report, when it could not be stored.
bool SaveDataPath(const QString& path);
void ResetData();

// The connection string for the path; an empty path means the current data file.
QString ConnectionString(const QString& path);
// Opens a new connection into cn; false, after a report, when the file cannot be opened. With an
// empty path, a team database that cannot be reached opens its spool instead.
bool OpenCN(std::unique_ptr<Connection>& cn, const QString& path);
// Closes and releases the connection.
bool CloseCN(std::unique_ptr<Connection>& cn);
// A connection to the current data file; not open when OpenCN failed and said why.
std::unique_ptr<Connection> OpenConnection();

// In steps of the calling routine: opens a connection to the current data file, runs body on it
// in one transaction and closes it again. True when body's statements took effect; when the file
// could not be opened, OpenCN has said why, and body does not run.
bool InDataFileTransaction(Step& step, const std::function<void(Connection&)>& body);

// Whether the path (empty: the current data file) can serve as the data file. A missing file is
// false without a word; one that exists but does not open is reported first. A team database
// (a postgresql:// URL) must answer and hold the tables, except the one in use, whose spool
// takes the hours while its server is away.
bool CheckData(const QString& path);
