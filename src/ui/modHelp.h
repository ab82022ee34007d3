#pragma once

class QWidget;

// Opens the help page (HelpFile, the program's tickwell.html) in the desktop's browser. A missing
// page, or a desktop that cannot open it, is said over owner.
void ShowHelpContents(QWidget* owner);
