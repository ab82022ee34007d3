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

// Where the program's own file of this name (the template, the help page) is: beside the
// program, as in the build folder, else in the installed tree's share folder. When neither holds
// it, the place it should be: the share folder for a program installed in a bin folder, else
// beside the program.
QString ProgramFile(const QString& name);
// The same for a program in programFolder.
QString ProgramFileFor(const QString& programFolder, const QString& name);
