#pragma once
// The one search for the pieces of a text a screen reader asks for (the
// character, word, sentence, line or paragraph before, at or after an
// offset), which every text object of the program answers through.
// Qt's own search (QAccessibleTextInterface's defaults, which its line edit
// uses too) never ends where it runs past either end of a text: the word at
// the end of "10", at the start of "-$18,000.00" or at the end of "All
// Accounts", the sentence at the end of "1,500.00". The program's main
// thread then spins under a screen reader that asked (Orca's mouse review,
// its word keys) and nothing more is heard or done. This search finds the
// places where pieces start and end once, from the first character to the
// last, and answers from them: every question ends, at every offset.

#include <QAccessible>
#include <QString>

namespace accessible {

enum class PieceSide { Before, At, After };

// A piece of a text: [start, end) and its characters; start and end -1 and
// no text where there is none.
struct TextPiece {
    int start = -1;
    int end = -1;
    QString text;
};

// The piece of `boundary` at `offset` of `text` (-1 stands for its end), or
// the one just before or after that one. Within the text the pieces are as
// Qt's own search finds them: a character; a word, or the run of spaces and
// signs between two words; a sentence; a line with its line break (a
// paragraph is a line). At the end of the text there is no character, and
// the word, sentence or line there is the last one; before the first piece
// and after the last there is none, nor at an offset outside the text.
// NoBoundary: the whole text at any offset, nothing before or after it.
TextPiece PieceOfText(const QString &text, int offset, QAccessible::TextBoundaryType boundary, PieceSide side);

// A text object's questions about its pieces, answered by PieceOfText from
// its whole text (text(0, characterCount())): an object that shows no text
// to a reader (a password) answers none. An offset of -2 is the cursor.
class TextPieces : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const final;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const final;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const final;

protected:
    // A text a reader takes as one word whatever signs it holds (a figure:
    // "-$8,051.64" is one amount, not "-$" and digits): its word at every
    // offset is the whole text.
    virtual bool isOneWord() const { return false; }

private:
    QString piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side, int *startOffset,
                  int *endOffset) const;
};

}   // namespace accessible
