/*
 * Turns a key event into the one character the entries' key filters test, so typing, Backspace and
 * Ctrl-letter keys are judged alike.
 */
#include "TypedCharacter.h"

#include <QKeyEvent>

namespace {

bool isControlLetter(const QKeyEvent& key) {
    return key.modifiers().testFlag(Qt::ControlModifier) && key.key() >= Qt::Key_A &&
           key.key() <= Qt::Key_Z;
}

} // namespace

bool TypesCharacter(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        // Backspace counts even when its event text is empty.
        return isControlLetter(key) || key.key() == Qt::Key_Backspace || !key.text().isEmpty();
    }
}

QChar TypedCharacter(const QKeyEvent& key) {
    if (isControlLetter(key))
        return QChar(char16_t(key.key() - Qt::Key_A + 1));
    if (key.key() == Qt::Key_Backspace)
        return QChar(8);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return QChar(13);
    return key.text().isEmpty() ? QChar() : key.text().front();
}
