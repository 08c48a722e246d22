/*
 * Holds a ListBox's cells, either in its own rows or by asking a source, and hands them to Qt's
 * views by role. Appended rows are stored at once but told to the view in one batch by a flush
 * queued on the event loop. m_committed is the row count the view knows, and column changes and
 * moves flush before they start. With a source, cell texts are cached in m_shown until the owner
 * reports a change, or a removal, move or reset clears them. A click on a check box comes back
 * through setData and goes on to the owner's screen-reader call and its cellAction signal.
 */
#include "controls/ListBoxModel.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QTimer>

QVariant ListBoxModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_committed, or past what the source still holds, answer nothing, so a view never
    // reads a pending or vanished row.
    if (!index.isValid() || index.row() >= (m_source ? sourceRows() : m_rows.size()))
        return {};
    const Column &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        if (m_source)
            return shownText(index.row(), index.column());
        // A row shorter than the column count shows empty text in the cells it lacks: a row
        // appended as {"a"} in a three-column list shows "" in columns 1 and 2.
        return index.column() < m_rows[index.row()].cells.size() ? m_rows[index.row()].cells[index.column()]
                                                                 : QString();
    case Qt::AccessibleTextRole:
        // Only where the source or the column says a cell otherwise than
        // it shows it.
        if (m_source && index.row() < sourceRows())
            if (const QString spoken = m_source->spokenCell(index.row(), index.column()); !spoken.isEmpty())
                return spoken;
        // The shown text is trimmed before the lookup, so padding around a mark still finds its
        // words.
        if (!c.words.isEmpty())
            if (const auto word = c.words.constFind(data(index, Qt::DisplayRole).toString().trimmed());
                word != c.words.cend())
                return *word;
        return {};
    case Qt::CheckStateRole:
        // Only check-box columns answer the check role, so no box is drawn in text cells.
        if (c.type != ListBox::ColumnType::CheckBox)
            return {};
        if (m_source)
            return m_source->cellCheck(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
        return isChecked(m_rows[index.row()], index.column()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        switch (c.align) {
        case ListBox::Align::Center:
            return int(Qt::AlignCenter);
        case ListBox::Align::Right:
        // Decimal columns are right-aligned here; the delegate then places the figure by its
        // decimal symbol.
        case ListBox::Align::Decimal:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

bool ListBoxModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the user's click on a check box comes this way.
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    if (m_source) {
        if (index.row() >= sourceRows())
            return false;
        m_source->setCellCheck(index.row(), index.column(), value.toInt() == Qt::Checked);
    } else {
        setChecked(m_rows[index.row()], index.column(), value.toInt() == Qt::Checked);
    }
    // The view repaints first, then screen readers hear the new state, then the owner's cellAction
    // reports the click.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    m_owner->tellCheckChanged(index.row(), index.column());
    emit m_owner->cellAction(index.row(), index.column());
    return true;
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // An invalid index is the empty space of the view: it accepts drops only while drag reordering
    // is on, so a row can be dropped past the last one.
    if (!index.isValid())
        return m_owner->m_dragReorder ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    if (m_columns[index.column()].type == ListBox::ColumnType::CheckBox)
        f |= Qt::ItemIsUserCheckable;
    if (m_owner->m_dragReorder)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].heading;
    // Only where the heading is said otherwise than it shows.
    if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole && section < m_columns.size()
        && !m_columns[section].saidHeading.isEmpty())
        return m_columns[section].saidHeading;
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QMimeData *ListBoxModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The payload is the tag, the owning list's address as an integer, and the row of the first
    // index only, so a row whose several cells are selected travels as that one row.
    out << kRowMimeTag << quintptr(m_owner) << indexes.first().row();
    mime->setData(QString::fromLatin1(kRowMime), bytes);
    return mime;
}

void ListBoxModel::setChecked(Row &r, int column, bool on)
{
    // The checks grow on demand: ticking column 3 of a row with no checks resizes them to 4, with
    // columns 0 to 2 unticked.
    if (column >= r.checks.size())
        r.checks.resize(column + 1);
    r.checks[column] = on;
}

void ListBoxModel::setColumnCount(int n)
{
    // Pending rows are told first, so the view's row count matches the model when it hears of the
    // columns.
    flush();
    if (n == m_columns.size())
        return;
    if (n > m_columns.size()) {
        // Growing from 2 to 5 columns announces columns 2 to 4.
        beginInsertColumns({}, int(m_columns.size()), n - 1);
        m_columns.resize(n);
        endInsertColumns();
    } else {
        beginRemoveColumns({}, n, int(m_columns.size()) - 1);
        m_columns.resize(n);
        endRemoveColumns();
    }
}

void ListBoxModel::append(QStringList cells)
{
    // An empty list becomes one empty cell, so the row has a cell to show.
    if (cells.isEmpty())
        cells << QString();
    m_rows.push_back(Row {std::move(cells), {}});
    scheduleFlush();
}

void ListBoxModel::flush()
{
    // With a source m_rows stays empty, so this returns at once.
    if (m_committed >= m_rows.size())
        return;
    // Committed 10 with 13 stored: one notice inserts rows 10 to 12.
    beginInsertRows({}, m_committed, int(m_rows.size()) - 1);
    m_committed = int(m_rows.size());
    endInsertRows();
}

void ListBoxModel::scheduleFlush()
{
    // All appends made in one pass of the event loop share one queued flush. The model is the
    // timer's context, so the call is dropped if the model is destroyed.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_flushQueued = false;
        flush();
    });
}

void ListBoxModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_committed = 0;
    // Cached source texts belong to the rows just dropped.
    m_shown.clear();
    endResetModel();
}

void ListBoxModel::setSource(ListBoxSource *source)
{
    beginResetModel();
    m_rows.clear();
    m_source = source;
    // A source's rows are committed all at once, not queued.
    m_committed = source ? source->rowCount() : 0;
    m_shown.clear();
    endResetModel();
}

void ListBoxModel::resetFromSource()
{
    beginResetModel();
    // Without a source the count is kept; only the cache and the views are reset.
    m_committed = m_source ? m_source->rowCount() : m_committed;
    m_shown.clear();
    endResetModel();
}

void ListBoxModel::removeAt(int row)
{
    if (m_source) {
        // The source has already let the row go.
        if (row < 0 || row >= m_committed)
            return;
        beginRemoveRows({}, row, row);
        --m_committed;
        m_shown.clear();
        endRemoveRows();
        return;
    }
    if (row < 0 || row >= m_rows.size())
        return;
    // A pending row the view never heard of goes without any notice.
    if (row >= m_committed) {
        m_rows.remove(row);
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.remove(row);
    --m_committed;
    endRemoveRows();
}

void ListBoxModel::cellChanged(int row, int column, int role)
{
    // Only display text is cached, so no other role needs an eviction.
    if (role == Qt::DisplayRole)
        m_shown.remove(shownKey(row, column));
    // Pending rows are not yet known to the view; nothing to repaint.
    if (row < m_committed && column < m_columns.size()) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {role});
        if (role == Qt::CheckStateRole)
            m_owner->tellCheckChanged(row, column);
    }
}

bool ListBoxModel::move(int from, int to)
{
    // The flush comes first, so the row count n includes the rows just appended.
    flush();
    const int n = m_source ? m_committed : int(m_rows.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    // Qt's destination is the index before which the row goes, counted
    // before the move.
    const int dest = to > from ? to + 1 : to;
    beginMoveRows({}, from, from, {}, dest);
    // A source's rows were moved by the list's drag handler already.
    if (!m_source)
        m_rows.move(from, to);
    // A move shifts the rows under the cached keys.
    m_shown.clear();
    endMoveRows();
    return true;
}

QString ListBoxModel::shownText(int row, int column) const
{
    const quint64 key = shownKey(row, column);
    const auto it = m_shown.constFind(key);
    if (it != m_shown.constEnd())
        return *it;
    // The cache is emptied all at once when it reaches kShownCells entries, not entry by entry.
    if (m_shown.size() >= kShownCells)
        m_shown.clear();
    const QString text = m_source->cell(row, column);
    m_shown.insert(key, text);
    return text;
}
