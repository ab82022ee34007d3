#pragma once

#include <QChar>

class QKeyEvent;

// The character a key types, as an entry's key filter sees it: Backspace is 8 and Ctrl with a
// letter its control character (Ctrl+V is 22). Keys that move the cursor or the focus, or that
// the dialog answers (Tab, Escape, Delete, the arrows), type none.
bool TypesCharacter(const QKeyEvent& key);
QChar TypedCharacter(const QKeyEvent& key);
