/*
 * Answers for one cell of a Table. A data cell holds its model index; a heading holds only its
 * model column. Every answer is read from the ListBox when asked. A cell is valid only while its
 * column is shown and, for a data cell, its index is valid, or, for a heading, the list still has
 * a heading. Tick-box cells add a toggle action that calls the list's toggleCheck; a cell finds
 * its heading through the list's Table object.
 */
#include "screenreader/AccessibleTableCell.h"

#include "controls/ListBox.h"
#include "platform/SpokenFigure.h"
#include "screenreader/AccessibleTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace accessible {

namespace {

const QString kToggle = QStringLiteral("toggle");

bool IsToggle(const QString &name)
{
    // Both this cell's own action name and Qt's standard toggle name run the toggle, so a reader
    // asking by either gets it.
    return name == kToggle || name == QAccessibleActionInterface::toggleAction();
}

}   // namespace

TableCell::TableCell(ListBox *list, const QModelIndex &index)
    : Leaf(list), m_heading(false), m_column(index.column()), m_index(index)
{
}

TableCell::TableCell(ListBox *list, int column) : Leaf(list), m_heading(true), m_column(column) { }

ListBox *TableCell::list() const
{
    return static_cast<ListBox *>(control());
}

bool TableCell::checkBox() const
{
    return list()->columnType(m_column) == ListBox::ColumnType::CheckBox;
}

bool TableCell::isValid() const
{
    return list() && list()->isColumnShown(m_column) && (m_heading ? list()->hasHeading() : m_index.isValid());
}

QString TableCell::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    if (m_heading)
        return list()->spokenHeading(m_column);
    // A tick box's text is a blank: its heading names it (a screen reader
    // says the heading of a tick with no text of its own) and its state says
    // whether it is ticked.
    if (checkBox())
        return {};
    // A source or a column of marks may say a cell otherwise than it
    // shows it ("Exp" said "Expense").
    const QVariant spoken = m_index.data(Qt::AccessibleTextRole);
    // Text given for the screen reader comes before what the cell shows.
    if (spoken.isValid())
        return spoken.toString();
    const QString shown = m_index.data(Qt::DisplayRole).toString();
    // A decimal-aligned column holds figures.
    return list()->columnAlignment(m_column) == ListBox::Align::Decimal ? SpokenFigure(shown) : shown;
}

QAccessible::Role TableCell::role() const
{
    return m_heading ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State TableCell::state() const
{
    QAccessible::State st;
    if (!isValid()) {
        st.invalid = true;
        return st;
    }
    ListBox *const l = list();
    if (!m_heading) {
        const QModelIndex i = m_index;
        st.selectable = true;
        st.focusable = true;
        st.selected = l->selectionModel() && l->selectionModel()->isSelected(i);
        st.focused = l->hasFocus() && l->currentIndex() == i;
        if (checkBox()) {
            st.checkable = true;
            // Only Qt::Checked counts as ticked; a partly ticked box reads unticked.
            st.checked = l->model()->data(i, Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        // A cell scrolled out of the viewport is told as invisible, though it stays a child.
        st.invisible = !l->visualRect(i).intersects(l->viewport()->rect());
    }
    return st;
}

QRect TableCell::rect() const
{
    if (!isValid())
        return {};
    ListBox *const l = list();
    if (m_heading) {
        QHeaderView *h = l->horizontalHeader();
        // The section's position is in the header's viewport, so the box is moved to the screen
        // from there.
        const QRect r(h->sectionViewportPosition(m_column), 0, h->sectionSize(m_column), h->height());
        return r.translated(h->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    return l->visualRect(m_index).translated(l->viewport()->mapToGlobal(QPoint(0, 0)));
}

void *TableCell::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (t == QAccessible::ActionInterface && !m_heading && isValid() && checkBox())
        return static_cast<QAccessibleActionInterface *>(this);
    // Only the cell interface, and the action interface for a valid data tick box, are given; any
    // other asks get nullptr.
    return nullptr;
}

QStringList TableCell::actionNames() const
{
    return isValid() && !m_heading && checkBox() ? QStringList {kToggle} : QStringList {};
}

QString TableCell::localizedActionDescription(const QString &name) const
{
    // For a column headed "Paid" the toggle is described as "Ticks or unticks Paid".
    return IsToggle(name) && list() ? QStringLiteral("Ticks or unticks %1").arg(list()->spokenHeading(m_column))
                                    : QString();
}

void TableCell::doAction(const QString &name)
{
    if (IsToggle(name) && isValid() && !m_heading && checkBox())
        list()->toggleCheck(m_index.row(), m_column);
}

int TableCell::columnIndex() const
{
    // The cell's place among the shown columns, not its model column; -1 once its column is
    // hidden.
    return list() ? int(list()->shownColumns().indexOf(m_column)) : -1;
}

QList<QAccessibleInterface *> TableCell::columnHeaderCells() const
{
    if (!list() || !list()->hasHeading())
        return {};
    // The heading comes from the table's cache, so each ask gives the same heading object.
    auto *t = static_cast<Table *>(QAccessible::queryAccessibleInterface(list()));
    return {t->heading(m_column)};
}

}   // namespace accessible
