/*
 * One cell of a ListBox table as a screen reader sees it; a negative row stands for the column
 * heading. Nothing from the model is stored: each query reads the list again through the row and
 * column. A cell therefore keeps answering after the list changes, and it reports itself invalid
 * once its column is hidden or its row is gone. Tick-box body cells add a toggle action that calls
 * the list's toggleCheck. The heading cell is fetched from the list's Table object.
 */
#include "platform/AccessibleTableCell.h"

#include "platform/AccessibleSpokenFigure.h"
#include "platform/AccessibleTable.h"
#include "platform/ListBox.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace accessible {

namespace {

const QString kToggle = QStringLiteral("toggle");

bool IsToggle(const QString &name)
{
    // Accepts both this file's own action name and Qt's standard toggle name, so either caller
    // reaches doAction.
    return name == kToggle || name == QAccessibleActionInterface::toggleAction();
}

}   // namespace

TableCell::TableCell(ListBox *list, int row, int column) : Leaf(list), m_row(row), m_column(column) { }

ListBox *TableCell::list() const
{
    // control() is the list handed to Leaf, cast back to its own type.
    return static_cast<ListBox *>(control());
}

QModelIndex TableCell::index() const
{
    return list() ? list()->model()->index(m_row, m_column) : QModelIndex();
}

bool TableCell::checkBox() const
{
    return list()->columnType(m_column) == ListBox::ColumnType::CheckBox;
}

bool TableCell::isValid() const
{
    // For example, with 3 model rows, row 2 is valid but row 3 is not (3 < 3 fails); row -1 is
    // valid only while the list shows a heading.
    return list() && list()->isColumnShown(m_column)
        && (m_row < 0 ? list()->hasHeading() : m_row < list()->model()->rowCount());
}

QString TableCell::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    // The heading row is named by its column heading, with surrounding spaces removed.
    if (m_row < 0)
        return list()->heading(m_column).trimmed();
    // A tick box's text is a blank: its heading names it (a screen reader
    // says the heading of a tick with no text of its own) and its state says
    // whether it is ticked.
    if (checkBox())
        return {};
    // A source or a column of marks may say a cell otherwise than it
    // shows it ("Exp" said "Expense").
    const QVariant spoken = list()->model()->data(index(), Qt::AccessibleTextRole);
    // A model's AccessibleTextRole value takes precedence over the shown text.
    if (spoken.isValid())
        return spoken.toString();
    const QString shown = list()->model()->data(index(), Qt::DisplayRole).toString();
    // A decimal-aligned column holds figures.
    return list()->columnAlignment(m_column) == ListBox::Align::Decimal ? SpokenFigure(shown) : shown;
}

QAccessible::Role TableCell::role() const
{
    return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State TableCell::state() const
{
    QAccessible::State st;
    if (!isValid()) {
        st.invalid = true;
        return st;
    }
    ListBox *const l = list();
    if (m_row >= 0) {
        const QModelIndex i = index();
        st.selectable = true;
        st.focusable = true;
        st.selected = l->selectionModel() && l->selectionModel()->isSelected(i);
        // Focused only when the list has focus and this cell is its current index.
        st.focused = l->hasFocus() && l->currentIndex() == i;
        if (checkBox()) {
            st.checkable = true;
            st.checked = l->model()->data(i, Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        // A cell scrolled out of the viewport is marked invisible, judged by whether its visual
        // rectangle meets the viewport.
        st.invisible = !l->visualRect(i).intersects(l->viewport()->rect());
    }
    return st;
}

QRect TableCell::rect() const
{
    if (!isValid())
        return {};
    ListBox *const l = list();
    if (m_row < 0) {
        QHeaderView *h = l->horizontalHeader();
        // The heading cell spans its section's position and width and the header's whole height.
        // Both branches are mapped to screen coordinates from their viewport's origin.
        const QRect r(h->sectionViewportPosition(m_column), 0, h->sectionSize(m_column), h->height());
        return r.translated(h->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    return l->visualRect(index()).translated(l->viewport()->mapToGlobal(QPoint(0, 0)));
}

void *TableCell::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    // The action interface is offered only for a valid tick-box body cell, the same cases in which
    // actionNames lists the toggle.
    if (t == QAccessible::ActionInterface && m_row >= 0 && isValid() && checkBox())
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList TableCell::actionNames() const
{
    return isValid() && m_row >= 0 && checkBox() ? QStringList {kToggle} : QStringList {};
}

QString TableCell::localizedActionDescription(const QString &name) const
{
    return IsToggle(name) && list() ? QStringLiteral("Ticks or unticks %1").arg(list()->heading(m_column).trimmed())
                                    : QString();
}

void TableCell::doAction(const QString &name)
{
    if (IsToggle(name) && isValid() && m_row >= 0 && checkBox())
        list()->toggleCheck(m_row, m_column);
}

int TableCell::columnIndex() const
{
    // The position among shown columns, not the model column. With shownColumns [0, 1, 3], model
    // column 3 reports 2, and a hidden column reports -1.
    return list() ? int(list()->shownColumns().indexOf(m_column)) : -1;
}

QList<QAccessibleInterface *> TableCell::columnHeaderCells() const
{
    if (!list() || !list()->hasHeading())
        return {};
    // The list's accessible object is taken as the Table, whose cell(-1, column) is that column's
    // heading cell.
    auto *t = static_cast<Table *>(QAccessible::queryAccessibleInterface(list()));
    return {t->cell(-1, m_column)};
}

}   // namespace accessible
