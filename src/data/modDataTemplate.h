#pragma once

#include <QString>

// New data files: byte-for-byte copies of the program's empty template.

// The program's file empty.twt, beside it or in the installed share folder.
QString TemplatePath();
// The path with ".twd" put after it, unless it ends in ".twd" or ".mdb" already, in any case.
QString WithDataFileExtension(const QString& path);
// Copies the template to path, replacing any file there. The copy is complete or not made at
// all: on a full disk the file at path keeps its old bytes. A new file is readable by its
// owner alone; a replaced one keeps the mode it had. Raises the failure.
void CopyTemplate(const QString& path);
