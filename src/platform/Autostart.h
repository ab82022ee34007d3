#pragma once

#include <QString>

// The Run key of the current user, kept where a Linux desktop looks for programs to start at
// log-on: value N is the XDG autostart entry N.desktop, and the value's text is its Exec line.
// Names match without regard to case, as registry names do. Results are registry statuses.

QString autostartFolder();

// ERROR_FILE_NOT_FOUND when there is no entry or the desktop has it switched off.
long queryAutostart(const QString& name, QString& command);
long setAutostart(const QString& name, const QString& command);
long deleteAutostart(const QString& name);
