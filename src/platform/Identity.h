#pragma once

#include <QString>

// The login name of the effective user; false when the system cannot tell.
bool GetUserName(QString& name);
// The host name; false when the system cannot tell.
bool GetComputerName(QString& name);
