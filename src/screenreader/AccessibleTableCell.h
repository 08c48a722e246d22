#pragma once
// One cell of a list's table (accessible::Table), or one heading, read from
// the list whenever asked. A cell follows its row as rows above it come and
// go (a persistent index, as Qt's own table cells do), and is invalid once
// its row is gone or the list is refilled: it never reads another row's
// text. A tick box cell has no text
// of its own (a screen reader says its heading), says whether it is ticked
// and offers the toggle action, which ticks it as Space and a click do. A
// cell of a decimal-aligned column is a figure, said with a minus where the
// screen shows parentheses (SpokenFigure).

#include "screenreader/AccessibleLeaf.h"

#include <QPersistentModelIndex>

class ListBox;

namespace accessible {

class TableCell : public Leaf, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    // The cell of the list's model `index`.
    TableCell(ListBox *list, const QModelIndex &index);
    // The heading of the model's `column`.
    TableCell(ListBox *list, int column);

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // The toggle action of a tick box. Named as the desktop's screen
    // readers look for it ("toggle"); Qt's own name ("Toggle") is taken too.
    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &name) const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The cell among the table's columns: those not shown are not counted.
    int columnIndex() const override;
    int rowIndex() const override { return row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    QAccessibleInterface *table() const override { return parent(); }

    // The list's row where the cell stands now (-1: the heading, or a row
    // gone) and its model column.
    int row() const { return m_heading ? -1 : m_index.row(); }
    int column() const { return m_column; }
    bool isHeading() const { return m_heading; }

private:
    ListBox *list() const;
    bool checkBox() const;

    const bool m_heading;
    const int m_column;
    const QPersistentModelIndex m_index;   // none for a heading
};

}   // namespace accessible
