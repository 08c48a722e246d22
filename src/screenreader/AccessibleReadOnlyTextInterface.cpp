/*
 * Answers every text question from shownText and shownRect alone, so a control gives only those
 * two.
 */
#include "screenreader/AccessibleReadOnlyTextInterface.h"

#include <QRect>

#include <algorithm>

namespace accessible {

QString ReadOnlyTextInterface::text(int startOffset, int endOffset) const
{
    const QString shown = shownText();
    const int count = int(shown.size());
    startOffset = std::clamp(startOffset, 0, count);
    // Offsets are held inside the text: for "abc", text(-2, 10) gives "abc", text(2, 1) gives ""
    // and text(1, -1) gives "bc".
    endOffset = endOffset < 0 ? count : std::clamp(endOffset, startOffset, count);
    return shown.mid(startOffset, endOffset - startOffset);
}

int ReadOnlyTextInterface::characterCount() const
{
    return int(shownText().size());
}

QRect ReadOnlyTextInterface::characterRect(int offset) const
{
    return offset >= 0 && offset < characterCount() ? shownRect() : QRect();
}

int ReadOnlyTextInterface::offsetAtPoint(const QPoint &point) const
{
    // Any point in the box maps to offset 0, the first character.
    return characterCount() > 0 && shownRect().contains(point) ? 0 : -1;
}

QString ReadOnlyTextInterface::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // No attributes: the one run is the whole text.
    return {};
}

}   // namespace accessible
