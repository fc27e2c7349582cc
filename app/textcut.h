#pragma once

#include <QString>

namespace TextCut {

// The text cut to at most max UTF-16 units, never between the two halves of
// a character.
inline QString cut(const QString &text, int max)
{
    if (text.size() <= max)
        return text;
    QString head = text.left(max);
    if (!head.isEmpty() && head.at(head.size() - 1).isHighSurrogate())
        head.chop(1);
    return head;
}

} // namespace TextCut
