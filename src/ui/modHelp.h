#pragma once

class QWidget;

// Opens the help page (HelpFile, beside the program) in the desktop's browser. A missing page,
// or a desktop that cannot open it, is said over owner.
void ShowHelpContents(QWidget* owner);
