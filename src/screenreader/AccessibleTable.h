#pragma once
// What a screen reader is told of a list box: a table of the columns the
// list shows (ListBox::shownColumns), under their headings. A column a
// sighted user cannot see is no column of it: hidden (width 0: the
// register's positions, its sort key and account number) or past the list's
// right edge (the register's position in narrow mode, the categories' flags,
// a blank filler). Qt's own table would list every column of the model,
// hidden or not, and name a tick box by the blank its cell holds. Its cells
// are TableCells; a figure box is no table but a FigureBox.

#include "screenreader/AccessibleChildCache.h"

#include <QAccessibleWidget>

class ListBox;
class QModelIndex;

namespace accessible {

class Table : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit Table(ListBox *list);

    // The child number under which the table lists the cell at `index`, as
    // the list's focus and selection events name it; -1 for a column not
    // shown, or a list that is a figure box.
    static int childNumber(const ListBox &list, const QModelIndex &index);

    // The cell of the model's `row` and `column`, and the heading of its
    // `column`, each made once and kept.
    QAccessibleInterface *cell(int row, int column) const;
    QAccessibleInterface *heading(int column) const;

    int childCount() const override;
    QAccessibleInterface *child(int number) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // The table's rows and the columns it shows.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }

    // Choosing is by whole rows.
    QList<int> selectedRows() const override;
    int selectedRowCount() const override { return int(selectedRows().size()); }
    bool isRowSelected(int row) const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    int selectedCellCount() const override { return int(selectedCells().size()); }
    bool selectRow(int row) override;
    bool unselectRow(int row) override;
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Rows came, went or moved: each cell kept follows its row to its new
    // number, and a cell whose row is gone is let go.
    void modelChange(QAccessibleTableModelChangeEvent *) override;

private:
    ListBox *list() const;
    void refileCells() const;

    // By (row + 1) << 32 | column; a heading as row -1.
    mutable ChildCache<quint64> m_cells;
};

}   // namespace accessible
