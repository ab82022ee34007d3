#pragma once

#include <QString>

// The system's special folders and the program's own.

// The system's number for the user's documents folder, the only one the program asks for.
inline constexpr int CSIDL_PERSONAL = 5;

// The folder's path, whether or not it exists yet, or "" when the system names none; CreateIt
// creates a missing one.
QString GetSpecialFolder(int SpecialFolderID, bool CreateIt = false);
// True when a folder exists at the path.
bool FolderExists(const QString& path);

// The folder that holds the program's executable, without a trailing "/".
QString ProgramFolder();
// Tests put the program folder where they like; an empty folder goes back to the real one.
void setProgramFolder(const QString& folder);
