#pragma once
// What a screen reader may read of a control's text but never choose, edit or
// move a cursor through: the figure boxes and the popups, which show a figure
// or a chosen row as text of their own.

#include <QAccessibleInterface>

class ReadOnlyTextInterface : public QAccessibleTextInterface {
public:
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
};
