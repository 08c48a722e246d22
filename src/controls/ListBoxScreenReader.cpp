// What a ListBox tells screen readers as it changes: the focus and the
// chosen row under the numbers of its accessible table, a tick's new
// state, a figure box's new figure (screenreader/AccessibleTable.h,
// AccessibleFigureBox.h).

#include "controls/ListBox.h"

#include "controls/ListBoxModel.h"
#include "controls/ScreenReaderTellers.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The first of `cells` in a shown column; nothing where all are hidden.
void TellScreenReaders(ListBox *list, const QModelIndexList &cells, QAccessible::Event what)
{
    for (const QModelIndex &cell : cells) {
        const int child = TableChildNumber(*list, cell);
        if (child < 0)
            continue;
        QAccessibleEvent event(list, what);
        event.setChild(child);
        QAccessible::updateAccessibility(&event);
        return;
    }
}

}   // namespace

void ListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // QTableView's own would number the cell among every column of the
    // model, and would tell it as the focus also while another control has
    // the keys (a register chosen from a sheet would speak over the sheet).
    // Told as QTableView tells it: before the list scrolls to the cell.
    if (QAccessible::isActive() && hasFocus())
        TellScreenReaders(this, {current}, QAccessible::Focus);
    QAbstractItemView::currentChanged(current, previous);
}

void ListBox::tellCurrent()
{
    if (QAccessible::isActive() && hasFocus() && listIndex() >= 0)
        TellScreenReaders(this, {currentIndex()}, QAccessible::Focus);
}

void ListBox::tellCheckChanged(int row, int column)
{
    if (!QAccessible::isActive())
        return;
    const int child = TableChildNumber(*this, m_model->index(row, column));
    if (child < 0)
        return;
    QAccessible::State checked;
    checked.checked = true;
    QAccessibleStateChangeEvent event(this, checked);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void ListBox::setFigureBox(bool on)
{
    if (on == m_figureBox)
        return;
    m_figureBox = on;
    // A screen reader's object of the list made before now is of the other
    // kind: the next one asked for is made anew.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    if (!on)
        return;
    m_toldFigure = cell(0, 0);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListBox::figureMayHaveChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ListBox::figureMayHaveChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ListBox::figureMayHaveChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ListBox::figureMayHaveChanged);
}

void ListBox::figureMayHaveChanged()
{
    // A box is filled in steps (emptied, then its row): screen readers hear
    // the figure it ends with, once the steps are done.
    if (m_figureCheckQueued)
        return;
    m_figureCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_figureCheckQueued = false;
        const QString now = cell(0, 0);
        if (now == m_toldFigure)
            return;
        m_toldFigure = now;
        TellFigureChanged(*this);
    });
}

void ListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    if (m_heldSelection.holding) {
        for (const QModelIndex &cell : selected.indexes())
            m_heldSelection.selected << cell;
        for (const QModelIndex &cell : deselected.indexes())
            m_heldSelection.deselected << cell;
        return;
    }
    TellScreenReaders(this, selected.indexes(), QAccessible::SelectionAdd);
    TellScreenReaders(this, deselected.indexes(), QAccessible::SelectionRemove);
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    // An arrow key that moves the focus to a row tells that row as the
    // focus (currentChanged), which a screen reader reads with its state,
    // chosen. The row chosen and the row let go, which Qt's own table tells
    // besides, are held back: the desktop's bridge makes three events of the
    // focus, and a reader that takes five for every row of a fast run down
    // the register falls seconds behind the keys, still reading a row the
    // user has left (Delete then takes a row never heard). Where the focus
    // stays where it was, the choice is told after all.
    static const Qt::Key moves[] = {Qt::Key_Up,     Qt::Key_Down, Qt::Key_PageUp,
                                    Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    const bool move = std::find(std::begin(moves), std::end(moves), event->key()) != std::end(moves);
    if (!move || !QAccessible::isActive() || !hasFocus()) {
        keyPressed(event);
        return;
    }
    const QModelIndex before = currentIndex();
    m_heldSelection = {true, {}, {}};
    keyPressed(event);
    const HeldSelection held = std::exchange(m_heldSelection, {});
    if (currentIndex() == before) {
        const auto cells = [](const QList<QPersistentModelIndex> &held) {
            return QModelIndexList(held.cbegin(), held.cend());
        };
        TellScreenReaders(this, cells(held.selected), QAccessible::SelectionAdd);
        TellScreenReaders(this, cells(held.deselected), QAccessible::SelectionRemove);
    }
}

void ListBox::showFigure(const QString &shown, std::optional<qint64> hundredths)
{
    deleteAllRows();
    addRow(shown);
    m_figureHundredths = hundredths;
}
