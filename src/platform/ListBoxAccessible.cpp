#include "platform/ListBoxAccessible.h"

#include "platform/ListBox.h"
#include "platform/ReadOnlyText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace {

// The width of what the list shows of its rows. A list not yet laid out
// (never shown) has a viewport of no size yet: what it will be is its own
// size less the frame and the scroll bar always shown.
int ViewportWidth(const ListBox &list)
{
    return list.isVisible() ? list.viewport()->width() : list.maximumViewportSize().width();
}

// The columns a sighted user can see, left to right by their place in the
// model: of some width, and starting inside the list's viewport. A hidden
// column has no width (the header gives it none), so one test leaves out
// both. The lists never scroll sideways, so a column past the right edge (a
// number kept beside the last shown column, a blank filler) is never seen.
QList<int> ShownColumns(const ListBox &list)
{
    QList<int> shown;
    const QHeaderView *h = list.horizontalHeader();
    const int right = ViewportWidth(list);
    for (int c = 0; c < list.model()->columnCount(); ++c)
        if (h->sectionSize(c) > 0 && h->sectionViewportPosition(c) < right)
            shown << c;
    return shown;
}

bool IsShown(const ListBox &list, int column)
{
    return ShownColumns(list).contains(column);
}

int HeaderRows(const ListBox &list)
{
    return list.hasHeading() ? 1 : 0;
}

class Table;

// One cell, or with row -1 one heading, read from the list whenever asked. A
// tick box offers the toggle action, which ticks or unticks it as Space and
// a click do.
class Cell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    Cell(ListBox *list, int row, int column) : m_row(row), m_column(column), m_list(list) { }

    bool isValid() const override
    {
        return m_list && IsShown(*m_list, m_column)
            && (m_row < 0 ? m_list->hasHeading() : m_row < m_list->model()->rowCount());
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }

    QModelIndex index() const { return m_list ? m_list->model()->index(m_row, m_column) : QModelIndex(); }
    bool checkBox() const { return m_list->columnType(m_column) == ListBox::ColumnType::CheckBox; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        if (m_row < 0)
            return m_list->heading(m_column).trimmed();
        // A tick box's text is a blank: its heading names it (a screen
        // reader says the heading of a tick with no text of its own) and
        // its state says whether it is ticked.
        if (checkBox())
            return {};
        // A source may say a cell otherwise than it shows it ("Exp" said
        // "Expense").
        const QVariant spoken = m_list->model()->data(index(), Qt::AccessibleTextRole);
        if (spoken.isValid())
            return spoken.toString();
        const QString shown = m_list->model()->data(index(), Qt::DisplayRole).toString();
        // A decimal-aligned column holds figures.
        return m_list->columnAlignment(m_column) == ListBox::Align::Decimal ? accessible::SpokenFigure(shown) : shown;
    }

    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        const QRect shown = m_list->viewport()->rect();
        if (m_row >= 0) {
            const QModelIndex i = index();
            st.selectable = true;
            st.focusable = true;
            st.selected = m_list->selectionModel() && m_list->selectionModel()->isSelected(i);
            st.focused = m_list->hasFocus() && m_list->currentIndex() == i;
            if (checkBox()) {
                st.checkable = true;
                st.checked = m_list->model()->data(i, Qt::CheckStateRole).toInt() == Qt::Checked;
            }
            st.invisible = !m_list->visualRect(i).intersects(shown);
        }
        return st;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (m_row < 0) {
            QHeaderView *h = m_list->horizontalHeader();
            const QRect r(h->sectionViewportPosition(m_column), 0, h->sectionSize(m_column), h->height());
            return r.translated(h->viewport()->mapToGlobal(QPoint(0, 0)));
        }
        return m_list->visualRect(index()).translated(m_list->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (t == QAccessible::ActionInterface && m_row >= 0 && isValid() && checkBox())
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // The toggle action of a tick box. Named as the desktop's screen
    // readers look for it ("toggle"); Qt's own name ("Toggle") is taken too.
    QStringList actionNames() const override
    {
        return isValid() && m_row >= 0 && checkBox() ? QStringList {kToggle} : QStringList {};
    }
    QString localizedActionDescription(const QString &name) const override
    {
        return isToggle(name) ? QStringLiteral("Ticks or unticks %1").arg(m_list->heading(m_column).trimmed())
                              : QString();
    }
    void doAction(const QString &name) override
    {
        if (isToggle(name) && isValid() && m_row >= 0 && checkBox())
            m_list->toggleCheck(m_row, m_column);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The cell among the table's columns: hidden ones are not counted.
    int columnIndex() const override { return m_list ? int(ShownColumns(*m_list).indexOf(m_column)) : -1; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    QAccessibleInterface *table() const override { return parent(); }

    const int m_row, m_column;

private:
    static inline const QString kToggle = QStringLiteral("toggle");
    static bool isToggle(const QString &name)
    {
        return name == kToggle || name == QAccessibleActionInterface::toggleAction();
    }

    QPointer<ListBox> m_list;
};

class Table : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit Table(ListBox *list) : QAccessibleWidget(list, QAccessible::Table) { }
    ~Table() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    ListBox *list() const { return static_cast<ListBox *>(widget()); }

    // Made once per cell and kept; a cell reads the list whenever asked.
    QAccessibleInterface *cell(int row, int column) const
    {
        const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(column);
        if (const auto found = m_cells.constFind(key); found != m_cells.constEnd())
            if (QAccessibleInterface *kept = QAccessible::accessibleInterface(*found))
                return kept;
        auto *made = new Cell(list(), row, column);
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int childCount() const override
    {
        return (list()->model()->rowCount() + HeaderRows(*list())) * int(ShownColumns(*list()).size());
    }

    QAccessibleInterface *child(int number) const override
    {
        const QList<int> shown = ShownColumns(*list());
        if (number < 0 || shown.isEmpty() || number >= childCount())
            return nullptr;
        const int row = number / int(shown.size()) - HeaderRows(*list());
        return cell(row, shown[number % shown.size()]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *c = dynamic_cast<const Cell *>(child);
        if (!c || !c->isValid())
            return -1;
        const QList<int> shown = ShownColumns(*list());
        return (c->m_row + HeaderRows(*list())) * int(shown.size()) + int(shown.indexOf(c->m_column));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = list()->indexAt(at);
        return i.isValid() && IsShown(*list(), i.column()) ? cell(i.row(), i.column()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex i = list()->currentIndex();
        return list()->hasFocus() && i.isValid() && IsShown(*list(), i.column()) ? cell(i.row(), i.column())
                                                                                       : nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The table's rows and the columns it shows.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const QList<int> shown = ShownColumns(*list());
        if (row < 0 || row >= rowCount() || column < 0 || column >= shown.size())
            return nullptr;
        return cell(row, shown[column]);
    }
    int columnCount() const override { return int(ShownColumns(*list()).size()); }
    int rowCount() const override { return list()->model()->rowCount(); }
    QString columnDescription(int column) const override
    {
        const QList<int> shown = ShownColumns(*list());
        return column >= 0 && column < shown.size() ? list()->heading(shown[column]).trimmed() : QString();
    }
    QString rowDescription(int) const override { return {}; }

    // Choosing is by whole rows.
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (list()->selectionModel())
            for (const QModelIndex &i : list()->selectionModel()->selectedRows())
                rows << i.row();
        return rows;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    bool isRowSelected(int row) const override
    {
        return list()->selectionModel() && list()->selectionModel()->isRowSelected(row, QModelIndex());
    }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const QList<int> shown = ShownColumns(*list());
        for (int row : selectedRows())
            for (int column : shown)
                cells << cell(row, column);
        return cells;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        list()->setListIndex(row);
        return true;
    }
    bool unselectRow(int row) override
    {
        if (list()->listIndex() != row)
            return false;
        list()->setListIndex(-1);
        return true;
    }
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells read the list whenever asked: nothing to bring up to date.
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

private:
    mutable QHash<quint64, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface *> Cell::columnHeaderCells() const
{
    if (!m_list || !m_list->hasHeading())
        return {};
    auto *t = static_cast<Table *>(QAccessible::queryAccessibleInterface(m_list.data()));
    return {t->cell(-1, m_column)};
}

// A box that shows one figure (a balance, a total): a field whose text is
// the figure, never edited. Named by its label as any field; its text and
// value are the figure, as a screen reader is to say it.
class FigureBox : public QAccessibleWidget, public ReadOnlyTextInterface, public QAccessibleValueInterface {
public:
    explicit FigureBox(ListBox *list) : QAccessibleWidget(list, QAccessible::EditableText) { }

    ListBox *list() const { return static_cast<ListBox *>(widget()); }
    QString figure() const { return accessible::SpokenFigure(list()->cell(0, 0).trimmed()); }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.readOnly = true;
        st.editable = false;
        return st;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? figure() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The figure as text that cannot be chosen or edited.
    QString text(int startOffset, int endOffset) const override
    {
        const QString f = figure();
        startOffset = std::clamp(startOffset, 0, int(f.size()));
        endOffset = endOffset < 0 ? int(f.size()) : std::clamp(endOffset, startOffset, int(f.size()));
        return f.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(figure().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint &) const override { return 0; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = std::max(offset, characterCount());
        return {};
    }

    // The figure as a number: its digits, with the sign and the cents. A
    // screen reader follows the value to tell a change of it; the box takes
    // none.
    QVariant currentValue() const override
    {
        const QString f = figure();
        QString digits;
        const QString decimal = list()->decimalSymbol();
        const int point = decimal.isEmpty() ? -1 : int(f.lastIndexOf(decimal));
        for (int i = 0; i < f.size(); ++i) {
            if (f[i].isDigit())
                digits += f[i];
            else if (i == point)
                digits += QLatin1Char('.');
        }
        bool ok = false;
        const double value = digits.toDouble(&ok);
        if (!ok)
            return {};
        return f.startsWith(QLatin1Char('-')) ? -value : value;
    }
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }
};

}   // namespace

namespace accessible {

QAccessibleInterface *ListBoxFactory(const QString &, QObject *object)
{
    auto *list = qobject_cast<ListBox *>(object);
    if (!list)
        return nullptr;
    if (list->isFigureBox())
        return new FigureBox(list);
    return new Table(list);
}

QList<int> ListBoxColumns(const ListBox &list)
{
    return ShownColumns(list);
}

QString SpokenFigure(const QString &shown)
{
    const QString figure = shown.trimmed();
    if (figure.size() < 3 || !figure.startsWith(QLatin1Char('(')) || !figure.endsWith(QLatin1Char(')')))
        return shown;
    const QString inside = figure.mid(1, figure.size() - 2).trimmed();
    if (!std::any_of(inside.begin(), inside.end(), [](QChar c) { return c.isDigit(); }))
        return shown;
    return QLatin1Char('-') + inside;
}

void TellFigureChanged(ListBox &list)
{
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(&list);
    if (!box || !box->valueInterface())
        return;
    QAccessibleValueChangeEvent event(&list, box->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&event);
}

int ListBoxChild(const ListBox &list, const QModelIndex &index)
{
    // A figure box is one field: it has no cells to tell.
    if (list.isFigureBox())
        return -1;
    const QList<int> shown = ShownColumns(list);
    const qsizetype column = shown.indexOf(index.column());
    if (!index.isValid() || column < 0)
        return -1;
    return (index.row() + HeaderRows(list)) * int(shown.size()) + int(column);
}

}   // namespace accessible
