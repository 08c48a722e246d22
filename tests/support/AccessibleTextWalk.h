#pragma once
// Every question a screen reader asks a text object about its pieces, asked
// of every text object of a window through Qt's accessibility interface, as
// the desktop's bridge asks them (AT-SPI's text at, before and after an
// offset: Orca's word keys, its mouse review, a braille display): each
// boundary at every offset, the cursor's, the end's (-1) and one past the
// text included. A question that never ends never returns here either: run
// the walk in a child process that a timer ends (support/ChildProcess.h).

#include "screenreader/AccessibleTextPieces.h"
#include "support/Accessible.h"

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace accessible_check {

// What is wrong with one answer of `text` (its whole text `whole`) about the
// piece of `boundary` on `side` of `offset`; empty: nothing.
inline QString PieceFault(QAccessibleTextInterface *text, const QString &whole, int offset,
                          QAccessible::TextBoundaryType boundary, int side)
{
    int start = -7, end = -7;
    const QString piece = side < 0   ? text->textBeforeOffset(offset, boundary, &start, &end)
                          : side > 0 ? text->textAfterOffset(offset, boundary, &start, &end)
                                     : text->textAtOffset(offset, boundary, &start, &end);
    const int length = int(whole.size());
    const auto said = [&] {
        return QStringLiteral("\"%1\" %2-%3").arg(piece).arg(start).arg(end);
    };
    if (start == -1 && end == -1)
        return piece.isEmpty() ? QString() : QStringLiteral("no piece, yet %1").arg(said());
    if (start < 0 || start >= end || end > length || piece != whole.mid(start, end - start))
        return QStringLiteral("%1 is no piece of the text").arg(said());
    // The piece at an offset inside the text holds it.
    if (side == 0 && offset >= 0 && offset < length && (offset < start || offset >= end))
        return QStringLiteral("%1 does not hold the offset").arg(said());
    return {};
}

// Asks `iface`'s text every question; counts the questions in `asked`.
inline void AskEveryPiece(QAccessibleInterface *iface, QStringList &faults, int &asked)
{
    QAccessibleTextInterface *text = iface->textInterface();
    const int length = text->characterCount();
    const QString whole = text->text(0, length);
    // Qt's own search answers pieces of no text, or not at the offset, and
    // never ends at the end of a text: each object answers by the program's.
    if (!dynamic_cast<accessible::TextPieces *>(text))
        faults << QStringLiteral("%1 \"%2\" answers by Qt's own search").arg(ControlName(iface), whole);
    static const char *const sides[] = {"before", "at", "after"};
    for (QAccessible::TextBoundaryType boundary :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
          QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary})
        for (int offset = -2; offset <= length + 1; ++offset)
            for (int side = -1; side <= 1; ++side) {
                ++asked;
                const QString fault = PieceFault(text, whole, offset, boundary, side);
                if (!fault.isEmpty())
                    faults << QStringLiteral("%1 \"%2\": the %3 %4 offset %5: %6")
                                  .arg(ControlName(iface), whole)
                                  .arg(int(boundary))
                                  .arg(QLatin1String(sides[side + 1]))
                                  .arg(offset)
                                  .arg(fault);
            }
}

inline void WalkTexts(QAccessibleInterface *iface, QStringList &faults, int &asked, int depth)
{
    if (!iface || !iface->isValid() || depth > 40)
        return;
    if (iface->textInterface())
        AskEveryPiece(iface, faults, asked);
    for (int i = 0; i < iface->childCount(); ++i)
        WalkTexts(iface->child(i), faults, asked, depth + 1);
}

}   // namespace accessible_check

// How many questions the walks below have asked, in this process.
inline int &TextPiecesAsked()
{
    static int asked = 0;
    return asked;
}

// Every answer of a text object under `window` that is no piece of its text
// (a piece inside it, holding the offset where asked at one, or none).
inline QStringList TextPieceFaults(QWidget *window)
{
    QStringList faults;
    accessible_check::WalkTexts(QAccessible::queryAccessibleInterface(window), faults, TextPiecesAsked(), 0);
    return faults;
}
