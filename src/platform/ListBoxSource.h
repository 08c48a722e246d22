#pragma once
// Where a list box reads its rows when it keeps none of its own: a list of
// hundreds of thousands of rows (a year's register) costs what is shown, not
// what is stored, when each row's texts are made only as the row is drawn or
// asked for (ListBox::cell, a printed report).
//
// The owner changes the source's rows itself and then tells the list what
// changed (ListBox::resetFromSource, removeRow, or the list's drag handler
// moving the row): the view's row count follows those calls, never the
// source's count on its own. A row's texts follow from the source's data,
// so nothing writes a text into a source. QtCore only, so the document's
// rules can provide one.

#include <QString>

class ListBoxSource {
public:
    virtual ~ListBoxSource() = default;

    virtual int rowCount() const = 0;
    // The text of a cell, also of the cells beyond the shown columns the
    // row keeps; "" where the row has none.
    virtual QString cell(int row, int column) const = 0;
    // How many cells the row keeps (ListBox::rowCells).
    virtual int cellCount(int row) const = 0;
    // What a screen reader says for a cell, where the screen's text is a
    // mark the eye reads at a glance ("Exp" said "Expense"); "" for the
    // cell's own text.
    virtual QString spokenCell(int /*row*/, int /*column*/) const { return {}; }
    virtual bool cellCheck(int /*row*/, int /*column*/) const { return false; }
    // A check mark set by code or by the user's click on a check-box cell.
    virtual void setCellCheck(int /*row*/, int /*column*/, bool /*checked*/) { }
};
