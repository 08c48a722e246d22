#include "screenreader/AccessibleTextPieces.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace accessible {

namespace {

// A screen reader's offset that stands for the cursor.
constexpr int kAtCursor = -2;
// And the one that stands for the end of the text.
constexpr int kAtEnd = -1;

// Where the pieces of `boundary` start and end, in order: the start and the
// end of the text and every place between where a piece starts or ends.
std::vector<int> Edges(const QString &text, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    std::vector<int> edges {0};
    if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary) {
        // A line ends after its line break.
        for (int i = 0; i + 1 < length; ++i)
            if (text.at(i) == QLatin1Char('\n'))
                edges.push_back(i + 1);
    } else {
        const QTextBoundaryFinder::BoundaryType type = boundary == QAccessible::WordBoundary
                                                           ? QTextBoundaryFinder::Word
                                                           : boundary == QAccessible::SentenceBoundary
                                                                 ? QTextBoundaryFinder::Sentence
                                                                 : QTextBoundaryFinder::Grapheme;
        QTextBoundaryFinder finder(type, text);
        // Each step lands further on, and past the last boundary on -1.
        for (qsizetype at = finder.toNextBoundary(); at > edges.back() && at < length; at = finder.toNextBoundary())
            if (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
                edges.push_back(int(at));
    }
    edges.push_back(length);
    return edges;
}

}   // namespace

TextPiece PieceOfText(const QString &text, int offset, QAccessible::TextBoundaryType boundary, PieceSide side)
{
    const int length = int(text.size());
    if (offset == kAtEnd)
        offset = length;
    if (length == 0 || offset < 0 || offset > length)
        return {};
    if (boundary == QAccessible::NoBoundary) {
        if (side != PieceSide::At)
            return {};
        return {0, length, text};
    }
    const std::vector<int> edges = Edges(text, boundary);
    // The pieces are [edges[i], edges[i + 1]); `holding` is the one the
    // character at the offset belongs to, or one past the last at the end.
    const int last = int(edges.size()) - 2;
    int holding = int(std::upper_bound(edges.begin(), edges.end(), offset) - edges.begin()) - 1;
    if (offset == length)
        holding = last + 1;
    int wanted = holding;
    switch (side) {
    case PieceSide::Before:
        wanted = holding - 1;
        break;
    case PieceSide::At:
        if (offset == length && boundary != QAccessible::CharBoundary)
            wanted = last;
        break;
    case PieceSide::After:
        wanted = holding + 1;
        break;
    }
    if (wanted < 0 || wanted > last)
        return {};
    const int start = edges[size_t(wanted)];
    const int end = edges[size_t(wanted) + 1];
    return {start, end, text.mid(start, end - start)};
}

QString TextPieces::piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side, int *startOffset,
                          int *endOffset) const
{
    if (boundary == QAccessible::WordBoundary && isOneWord())
        boundary = QAccessible::NoBoundary;
    const TextPiece found =
        PieceOfText(text(0, characterCount()), offset == kAtCursor ? cursorPosition() : offset, boundary, side);
    *startOffset = found.start;
    *endOffset = found.end;
    return found.text;
}

QString TextPieces::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                                     int *endOffset) const
{
    return piece(offset, boundary, PieceSide::Before, startOffset, endOffset);
}

QString TextPieces::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                                 int *endOffset) const
{
    return piece(offset, boundary, PieceSide::At, startOffset, endOffset);
}

QString TextPieces::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                                    int *endOffset) const
{
    return piece(offset, boundary, PieceSide::After, startOffset, endOffset);
}

}   // namespace accessible
