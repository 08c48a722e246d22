#pragma once
// What a screen reader may read of a control's text but never choose, edit
// or move a cursor through: the figure boxes and the popups, which show a
// figure or a chosen row as text of their own. Every question is answered
// from the one text the control shows, laid in the control's box, so a box
// and a popup answer alike; its words, sentences and lines by the one search
// of every text object of the program (TextPieces).

#include "screenreader/AccessibleTextPieces.h"

namespace accessible {

class ReadOnlyTextInterface : public TextPieces {
public:
    // The text the control shows, as a screen reader is to say it.
    virtual QString shownText() const = 0;
    // Where it shows it, in screen coordinates.
    virtual QRect shownRect() const = 0;

    // From `startOffset` up to `endOffset` (-1: the end), inside the text.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    // Each character stands in the control's box; past the text, nowhere.
    QRect characterRect(int offset) const override;
    // The first character for a point in the box, -1 for a point outside it
    // or a box with no text.
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override { }
    // One run of the same look over the whole text: a reader that speaks
    // a text run by run gets it whole.
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
};

}   // namespace accessible
