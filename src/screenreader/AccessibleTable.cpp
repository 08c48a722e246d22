/*
 * Makes a ListBox a screen reader table of only the columns it shows, with a row of headings first
 * when the list has a heading. Child numbers run row by row over the shown columns, the heading
 * row included. cellAt, rowCount and the selection questions count model rows without it. Cells
 * and headings are made on first asking and kept in one cache keyed by CellKey. The cache is
 * refiled when the model reports a change, or when a kept cell is found to stand at another row.
 */
#include "screenreader/AccessibleTable.h"

#include "controls/ListBox.h"
#include "screenreader/AccessibleTableCell.h"

#include <QItemSelectionModel>

namespace accessible {

namespace {

int HeaderRows(const ListBox &list)
{
    return list.hasHeading() ? 1 : 0;
}

quint64 CellKey(int row, int column)
{
    // The row is moved up by one so a heading's row -1 becomes 0: row 2, column 5 gives (3 << 32)
    // | 5, and the heading of column 5 gives 5.
    return (quint64(quint32(row + 1)) << 32) | quint32(column);
}

}   // namespace

Table::Table(ListBox *list) : QAccessibleWidget(list, QAccessible::Table) { }

ListBox *Table::list() const
{
    return static_cast<ListBox *>(widget());
}

int Table::childNumber(const ListBox &list, const QModelIndex &index)
{
    // A figure box is one field: it has no cells to tell.
    if (list.isFigureBox())
        return -1;
    const QList<int> shown = list.shownColumns();
    const qsizetype column = shown.indexOf(index.column());
    if (!index.isValid() || column < 0)
        return -1;
    // With a heading and shown columns {0, 2, 4}, the model index at row 3, column 4 is child (3 +
    // 1) * 3 + 2 = 14.
    return (index.row() + HeaderRows(list)) * int(shown.size()) + int(column);
}

QAccessibleInterface *Table::cell(int row, int column) const
{
    const quint64 key = CellKey(row, column);
    // Rows moved while no screen reader was told (accessibility off): the
    // cells kept are filed anew before one is taken for another.
    if (const auto *kept = static_cast<const TableCell *>(m_cells.find(key)); kept && kept->row() != row)
        refileCells();
    return m_cells.get(key, [&] { return new TableCell(list(), list()->model()->index(row, column)); });
}

QAccessibleInterface *Table::heading(int column) const
{
    // Headings share the cells' cache, keyed as row -1.
    return m_cells.get(CellKey(-1, column), [&] { return new TableCell(list(), column); });
}

void Table::modelChange(QAccessibleTableModelChangeEvent *)
{
    refileCells();
}

void Table::refileCells() const
{
    m_cells.refile([](QAccessibleInterface *part) -> std::optional<quint64> {
        const auto *c = static_cast<const TableCell *>(part);
        // A data cell whose row is gone (row below 0) is let go; every other kept part is filed
        // under the key of where it now stands.
        if (!c->isHeading() && c->row() < 0)
            return std::nullopt;
        return CellKey(c->row(), c->column());
    });
}

int Table::childCount() const
{
    // Rows, plus the heading row, times the shown columns: 10 rows, a heading and 3 shown columns
    // give 33.
    return (list()->model()->rowCount() + HeaderRows(*list())) * int(list()->shownColumns().size());
}

QAccessibleInterface *Table::child(int number) const
{
    const QList<int> shown = list()->shownColumns();
    if (number < 0 || shown.isEmpty() || number >= childCount())
        return nullptr;
    // With 3 shown columns and a heading, number 4 is model row 4 / 3 - 1 = 0 in column shown[1];
    // numbers 0 to 2 are headings.
    const int row = number / int(shown.size()) - HeaderRows(*list());
    return row < 0 ? heading(shown[number % shown.size()]) : cell(row, shown[number % shown.size()]);
}

int Table::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *c = dynamic_cast<const TableCell *>(child);
    if (!c || !c->isValid())
        return -1;
    const QList<int> shown = list()->shownColumns();
    // A valid cell's column is always shown (isValid checks it), so indexOf finds it.
    return (c->row() + HeaderRows(*list())) * int(shown.size()) + int(shown.indexOf(c->column()));
}

QAccessibleInterface *Table::childAt(int x, int y) const
{
    // The point comes in screen coordinates; indexAt takes viewport ones.
    const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex i = list()->indexAt(at);
    return i.isValid() && list()->isColumnShown(i.column()) ? cell(i.row(), i.column()) : nullptr;
}

QAccessibleInterface *Table::focusChild() const
{
    const QModelIndex i = list()->currentIndex();
    return list()->hasFocus() && i.isValid() && list()->isColumnShown(i.column()) ? cell(i.row(), i.column())
                                                                                   : nullptr;
}

void *Table::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface *Table::cellAt(int row, int column) const
{
    const QList<int> shown = list()->shownColumns();
    if (row < 0 || row >= rowCount() || column < 0 || column >= shown.size())
        return nullptr;
    // Here `column` counts shown columns only and `row` counts model rows without the heading; the
    // shown column is turned into the model's.
    return cell(row, shown[column]);
}

int Table::columnCount() const
{
    return int(list()->shownColumns().size());
}

int Table::rowCount() const
{
    return list()->model()->rowCount();
}

QString Table::columnDescription(int column) const
{
    const QList<int> shown = list()->shownColumns();
    return column >= 0 && column < shown.size() ? list()->spokenHeading(shown[column]) : QString();
}

QList<int> Table::selectedRows() const
{
    QList<int> rows;
    if (list()->selectionModel())
        for (const QModelIndex &i : list()->selectionModel()->selectedRows())
            rows << i.row();
    return rows;
}

bool Table::isRowSelected(int row) const
{
    // The model is flat, so rows are asked of the root index.
    return list()->selectionModel() && list()->selectionModel()->isRowSelected(row, QModelIndex());
}

QList<QAccessibleInterface *> Table::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    const QList<int> shown = list()->shownColumns();
    for (int row : selectedRows())
        for (int column : shown)
            cells << cell(row, column);
    return cells;
}

bool Table::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // Choosing goes through the list's own index, which replaces any row chosen before.
    list()->setListIndex(row);
    return true;
}

bool Table::unselectRow(int row)
{
    // Only the row the list has chosen can be unchosen; any other gives false.
    if (list()->listIndex() != row)
        return false;
    list()->setListIndex(-1);
    return true;
}

}   // namespace accessible
