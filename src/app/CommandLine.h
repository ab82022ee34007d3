#pragma once

#include <QStringList>

#include <optional>

// What a command-line user asks of the program without starting it: the text for --version or
// --help (-h), whichever comes first, to print on standard output; nothing when the program
// starts as usual. Other arguments (/startup) belong to the start.
std::optional<QString> CommandLineAnswer(const QStringList& arguments);
