/*
 * Trims only spaces from both ends of the text.
 */
#include "Text.h"

#include <algorithm>

QString TrimBlanks(const QString& text) {
    const auto notBlank = [](QChar c) { return c != u' '; };
    const auto first = std::find_if(text.cbegin(), text.cend(), notBlank);
    const auto end = std::find_if(text.crbegin(), text.crend(), notBlank).base();
    // Text of nothing but spaces leaves end at or before first, which gives an empty string.
    return first < end ? QString(first, end - first) : QString();
}
