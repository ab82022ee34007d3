#pragma once

#include <QString>

// The text without its leading and trailing blanks. Only spaces count: a tab is part of a file
// name or a stored word.
QString TrimBlanks(const QString& text);
