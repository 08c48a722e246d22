#include "platform/ListBox.h"

#include "platform/AccessibleFigureBox.h"
#include "platform/AccessibleTable.h"
#include "platform/FocusRing.h"
#include "platform/Fonts.h"
#include "platform/ListBoxSource.h"
#include "platform/PaletteInk.h"

#include <QAccessible>

#include <QApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kRowMimeTag = 0x4C42;   // marks our own drag data
const char *kRowMime = "application/x-coinharbor-listbox-row";
}   // namespace

// ---------------------------------------------------------------------------
// Model: rows of cells, plus per-column settings. Rows appended since the view
// last heard of them are "pending": they are stored, but rowCount() reports
// only the committed ones until flush() tells the view in one notification.
// With a source the model stores no rows: m_committed is the count the view
// was last told, and cells come from the source as they are drawn.
// ---------------------------------------------------------------------------
class ListBoxModel : public QAbstractTableModel {
public:
    struct Row {
        QStringList cells;
        QVector<bool> checks;   // by column; grows on demand
    };
    struct Column {
        QString heading;
        ListBox::Align align = ListBox::Align::Default;
        int offset = 0;
        ListBox::ColumnType type = ListBox::ColumnType::Text;
        QHash<QString, QString> words;   // a mark as shown, trimmed -> what it is said as
    };

    explicit ListBoxModel(ListBox *owner) : QAbstractTableModel(owner), m_owner(owner) { }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_committed; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= (m_source ? sourceRows() : m_rows.size()))
            return {};
        const Column &c = m_columns[index.column()];
        switch (role) {
        case Qt::DisplayRole:
            if (m_source)
                return shownText(index.row(), index.column());
            return index.column() < m_rows[index.row()].cells.size() ? m_rows[index.row()].cells[index.column()]
                                                                     : QString();
        case Qt::AccessibleTextRole:
            // Only where the source or the column says a cell otherwise than
            // it shows it.
            if (m_source && index.row() < sourceRows())
                if (const QString spoken = m_source->spokenCell(index.row(), index.column()); !spoken.isEmpty())
                    return spoken;
            if (!c.words.isEmpty())
                if (const auto word = c.words.constFind(data(index, Qt::DisplayRole).toString().trimmed());
                    word != c.words.cend())
                    return *word;
            return {};
        case Qt::CheckStateRole:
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
            case ListBox::Align::Decimal:
                return int(Qt::AlignRight | Qt::AlignVCenter);
            default:
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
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
        emit dataChanged(index, index, {Qt::CheckStateRole});
        m_owner->tellCheckChanged(index.row(), index.column());
        emit m_owner->cellAction(index.row(), index.column());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!index.isValid())
            return m_owner->m_dragReorder ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
        if (m_columns[index.column()].type == ListBox::ColumnType::CheckBox)
            f |= Qt::ItemIsUserCheckable;
        if (m_owner->m_dragReorder)
            f |= Qt::ItemIsDragEnabled;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
            return m_columns[section].heading;
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {QString::fromLatin1(kRowMime)}; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        if (indexes.isEmpty())
            return nullptr;
        auto *mime = new QMimeData;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << kRowMimeTag << quintptr(m_owner) << indexes.first().row();
        mime->setData(QString::fromLatin1(kRowMime), bytes);
        return mime;
    }

    static bool isChecked(const Row &r, int column) { return column < r.checks.size() && r.checks[column]; }
    static void setChecked(Row &r, int column, bool on)
    {
        if (column >= r.checks.size())
            r.checks.resize(column + 1);
        r.checks[column] = on;
    }

    void setColumnCount(int n)
    {
        flush();
        if (n == m_columns.size())
            return;
        if (n > m_columns.size()) {
            beginInsertColumns({}, int(m_columns.size()), n - 1);
            m_columns.resize(n);
            endInsertColumns();
        } else {
            beginRemoveColumns({}, n, int(m_columns.size()) - 1);
            m_columns.resize(n);
            endRemoveColumns();
        }
    }

    void append(QStringList cells)
    {
        if (cells.isEmpty())
            cells << QString();
        m_rows.push_back(Row {std::move(cells), {}});
        scheduleFlush();
    }

    void flush()
    {
        if (m_committed >= m_rows.size())
            return;
        beginInsertRows({}, m_committed, int(m_rows.size()) - 1);
        m_committed = int(m_rows.size());
        endInsertRows();
    }

    void scheduleFlush()
    {
        if (m_flushQueued)
            return;
        m_flushQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_flushQueued = false;
            flush();
        });
    }

    void clear()
    {
        beginResetModel();
        m_rows.clear();
        m_committed = 0;
        m_shown.clear();
        endResetModel();
    }

    void setSource(ListBoxSource *source)
    {
        beginResetModel();
        m_rows.clear();
        m_source = source;
        m_committed = source ? source->rowCount() : 0;
        m_shown.clear();
        endResetModel();
    }

    void resetFromSource()
    {
        beginResetModel();
        m_committed = m_source ? m_source->rowCount() : m_committed;
        m_shown.clear();
        endResetModel();
    }

    void removeAt(int row)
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
        if (row >= m_committed) {
            m_rows.remove(row);
            return;
        }
        beginRemoveRows({}, row, row);
        m_rows.remove(row);
        --m_committed;
        endRemoveRows();
    }

    void cellChanged(int row, int column, int role)
    {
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

    bool move(int from, int to)
    {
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
        m_shown.clear();
        endMoveRows();
        return true;
    }

    // The rows the source holds that the view knows of.
    int sourceRows() const { return std::min(m_committed, m_source->rowCount()); }

    static quint64 shownKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    // The texts a source gave for the cells drawn since the rows last
    // changed, kept until the owner says they changed: a repaint between a
    // change of the source's data and the owner's call shows what was shown.
    QString shownText(int row, int column) const
    {
        const quint64 key = shownKey(row, column);
        const auto it = m_shown.constFind(key);
        if (it != m_shown.constEnd())
            return *it;
        if (m_shown.size() >= kShownCells)
            m_shown.clear();
        const QString text = m_source->cell(row, column);
        m_shown.insert(key, text);
        return text;
    }
    // A few screens of cells.
    static constexpr int kShownCells = 8192;

    ListBox *m_owner;
    ListBoxSource *m_source = nullptr;
    mutable QHash<quint64, QString> m_shown;
    QVector<Row> m_rows;
    QVector<Column> m_columns;
    int m_committed = 0;
    bool m_flushQueued = false;
};

// ---------------------------------------------------------------------------
// Decimal alignment: the decimal symbol stands at the right edge + offset.
// ---------------------------------------------------------------------------
class ListBoxDelegate : public QStyledItemDelegate {
public:
    ListBoxDelegate(ListBox *owner) : QStyledItemDelegate(owner), m_owner(owner) { }

    QString decimal = QStringLiteral(".");

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto &col = m_owner->m_model->m_columns[index.column()];
        if (col.align != ListBox::Align::Decimal || col.type == ListBox::ColumnType::CheckBox) {
            QStyledItemDelegate::paint(painter, option, index);
            if (col.type == ListBox::ColumnType::CheckBox)
                outlineCheckBox(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        // A last column that reaches under the scroll bar keeps its text in
        // the part that shows.
        QRect r = opt.rect.adjusted(2, 0, -2, 0);
        r.setRight(qMin(r.right(), m_owner->viewport()->rect().right() - 2));
        // A figure wider than its column (a balance of many digits) is
        // drawn smaller, never cut: a cut amount reads as another figure.
        if (QFontMetrics(opt.font).horizontalAdvance(text) > r.width())
            opt.font = FontToFit(opt.font, text, r.width());
        const QFontMetrics fm(opt.font);
        const int anchor = r.right() + col.offset;   // where the decimal symbol goes
        const int dot = decimal.isEmpty() ? -1 : int(text.lastIndexOf(decimal));
        int x;
        if (dot >= 0)
            x = anchor - fm.horizontalAdvance(text.left(dot));
        else
            x = anchor - fm.horizontalAdvance(text);
        // Keep the text inside the cell when the offset would push it out.
        const int w = fm.horizontalAdvance(text);
        if (x + w > r.right())
            x = r.right() - w;
        if (x < r.left())
            x = r.left();
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        painter->drawText(QRect(x, r.top(), r.right() - x + 1, r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

private:
    // The styles draw an unticked box in shades of the window's colour,
    // which a dark palette leaves all but invisible on the list: its edge is
    // drawn once more in the text's colour, part way to the list's.
    void outlineCheckBox(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator))
            return;
        const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
        const QColor text = opt.palette.color(QPalette::Text);
        const QColor base = opt.palette.color(QPalette::Base);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Between(base, text, 0.6));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    ListBox *m_owner;
};

// ---------------------------------------------------------------------------

ListBox::ListBox(QWidget *parent) : QTableView(parent)
{
    m_model = new ListBoxModel(this);
    setModel(m_model);
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setSortingEnabled(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Tab moves between the window's controls, never from cell to cell.
    setTabKeyNavigation(false);
}

ListBox::~ListBox() = default;

namespace {

// The first of `cells` in a shown column; nothing where all are hidden.
void TellScreenReaders(ListBox *list, const QModelIndexList &cells, QAccessible::Event what)
{
    for (const QModelIndex &cell : cells) {
        const int child = accessible::Table::childNumber(*list, cell);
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
    const int child = accessible::Table::childNumber(*this, m_model->index(row, column));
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
        accessible::FigureBox::tellChanged(*this);
    });
}

void ListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (QAccessible::isActive()) {
        TellScreenReaders(this, selected.indexes(), QAccessible::SelectionAdd);
        TellScreenReaders(this, deselected.indexes(), QAccessible::SelectionRemove);
    }
}

void ListBox::setColumnCount(int count)
{
    m_model->setColumnCount(std::max(1, count));
    applyWidths();
}

int ListBox::columnCount() const
{
    return m_model->columnCount();
}

void ListBox::setColumnWidths(const QString &widths)
{
    m_widthsText = widths;
    m_widths.clear();
    for (const QString &part : widths.split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_widths.push_back(part.trimmed().toInt());
    applyWidths();
}

void ListBox::applyWidths()
{
    for (int c = 0; c < columnCount(); ++c) {
        if (c < m_widths.size()) {
            const int w = m_widths[c];
            setColumnHidden(c, w <= 0);
            if (w > 0)
                QTableView::setColumnWidth(c, w);
        } else {
            setColumnHidden(c, false);
        }
    }
}

int ListBox::columnWidth(int column) const
{
    if (column < 0 || column >= columnCount() || isColumnHidden(column))
        return 0;
    return QTableView::columnWidth(column);
}

QList<int> ListBox::shownColumns() const
{
    // What the list shows of its rows. A list not yet laid out (never shown)
    // has a viewport of no size yet: what it will be is its own size less the
    // frame and the scroll bar always shown.
    const int right = isVisible() ? viewport()->width() : maximumViewportSize().width();
    // A hidden column has no width (the header gives it none), so one test
    // leaves out both it and one squeezed to nothing.
    QList<int> shown;
    const QHeaderView *h = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c)
        if (h->sectionSize(c) > 0 && h->sectionViewportPosition(c) < right)
            shown << c;
    return shown;
}

bool ListBox::isColumnShown(int column) const
{
    return shownColumns().contains(column);
}

void ListBox::setHasHeading(bool on)
{
    horizontalHeader()->setVisible(on);
}
bool ListBox::hasHeading() const
{
    return !horizontalHeader()->isHidden();
}

void ListBox::setHeading(int column, const QString &text)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->m_columns[column].heading = text;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

QString ListBox::heading(int column) const
{
    return column >= 0 && column < columnCount() ? m_model->m_columns[column].heading : QString();
}

void ListBox::setColumnType(int column, ColumnType type)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->m_columns[column].type = type;
    viewport()->update();
}

ListBox::ColumnType ListBox::columnType(int column) const
{
    return column >= 0 && column < columnCount() ? m_model->m_columns[column].type : ColumnType::Text;
}

void ListBox::setColumnWords(int column, const QHash<QString, QString> &words)
{
    if (column >= 0 && column < columnCount())
        m_model->m_columns[column].words = words;
}

void ListBox::setColumnAlignment(int column, Align align)
{
    if (column < 0 || column >= columnCount())
        return;
    if (m_model->m_columns[column].align == align)
        return;
    m_model->m_columns[column].align = align;
    viewport()->update();
}

ListBox::Align ListBox::columnAlignment(int column) const
{
    return column >= 0 && column < columnCount() ? m_model->m_columns[column].align : Align::Default;
}

void ListBox::setColumnAlignmentOffset(int column, int pixels)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->m_columns[column].offset = pixels;
    viewport()->update();
}

int ListBox::columnAlignmentOffset(int column) const
{
    return column >= 0 && column < columnCount() ? m_model->m_columns[column].offset : 0;
}

void ListBox::setDecimalSymbol(const QString &symbol)
{
    static_cast<ListBoxDelegate *>(itemDelegate())->decimal = symbol;
    viewport()->update();
}

QString ListBox::decimalSymbol() const
{
    return static_cast<ListBoxDelegate *>(itemDelegate())->decimal;
}

void ListBox::setColumnSortable(int, bool) { }

int ListBox::rowCount() const
{
    return m_model->m_source ? m_model->m_committed : int(m_model->m_rows.size());
}

void ListBox::setSource(ListBoxSource *source)
{
    m_model->setSource(source);
}

ListBoxSource *ListBox::source() const
{
    return m_model->m_source;
}

void ListBox::resetFromSource()
{
    m_model->resetFromSource();
}

int ListBox::addRow(const QString &firstCell)
{
    return addRow(QStringList {firstCell});
}

int ListBox::addRow(const QStringList &cells)
{
    if (m_model->m_source)
        setSource(nullptr);
    m_model->append(cells);
    return rowCount() - 1;
}

void ListBox::addRows(const QVector<QStringList> &rows)
{
    if (m_model->m_source)
        setSource(nullptr);
    for (const QStringList &r : rows)
        m_model->append(r);
    m_model->flush();
}

void ListBox::removeRow(int row)
{
    m_model->removeAt(row);
}

void ListBox::deleteAllRows()
{
    m_figureHundredths.reset();
    m_model->clear();
}

void ListBox::showFigure(const QString &shown, std::optional<qint64> hundredths)
{
    deleteAllRows();
    addRow(shown);
    m_figureHundredths = hundredths;
}

void ListBox::setCell(int row, int column, const QString &text)
{
    // A source's texts follow from its data: nothing is written into them.
    if (row < 0 || row >= rowCount() || column < 0 || m_model->m_source)
        return;
    m_figureHundredths.reset();
    QStringList &cells = m_model->m_rows[row].cells;
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    m_model->cellChanged(row, column, Qt::DisplayRole);
}

QString ListBox::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    if (m_model->m_source)
        return row < m_model->sourceRows() ? m_model->m_source->cell(row, column) : QString();
    const QStringList &cells = m_model->m_rows[row].cells;
    return column < cells.size() ? cells[column] : QString();
}

QStringList ListBox::rowCells(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (ListBoxSource *source = m_model->m_source) {
        QStringList cells;
        if (row >= m_model->sourceRows())
            return cells;
        const int count = source->cellCount(row);
        cells.reserve(count);
        for (int c = 0; c < count; ++c)
            cells << source->cell(row, c);
        return cells;
    }
    return m_model->m_rows[row].cells;
}

void ListBox::setCellCheck(int row, int column, bool checked)
{
    if (row < 0 || row >= rowCount() || column < 0)
        return;
    if (ListBoxSource *source = m_model->m_source) {
        if (row < m_model->sourceRows())
            source->setCellCheck(row, column, checked);
        m_model->cellChanged(row, column, Qt::CheckStateRole);
        return;
    }
    ListBoxModel::setChecked(m_model->m_rows[row], column, checked);
    m_model->cellChanged(row, column, Qt::CheckStateRole);
}

bool ListBox::toggleCheck(int row, int column)
{
    if (row < 0 || row >= rowCount() || columnType(column) != ColumnType::CheckBox)
        return false;
    flushPendingRows();
    return m_model->setData(m_model->index(row, column), cellCheck(row, column) ? Qt::Unchecked : Qt::Checked,
                            Qt::CheckStateRole);
}

bool ListBox::cellCheck(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return false;
    if (m_model->m_source)
        return row < m_model->sourceRows() && m_model->m_source->cellCheck(row, column);
    return ListBoxModel::isChecked(m_model->m_rows[row], column);
}

int ListBox::listIndex() const
{
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    return cells.isEmpty() ? -1 : cells.first().row();
}

void ListBox::setListIndex(int row)
{
    flushPendingRows();
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    selectRow(row);
}

QString ListBox::text() const
{
    return cell(listIndex(), 0);
}

int ListBox::scrollPosition() const
{
    return verticalScrollBar()->value();
}

void ListBox::setScrollPosition(int row)
{
    flushPendingRows();
    verticalScrollBar()->setValue(std::max(0, row));
}

void ListBox::setVerticalScrollBarShown(Qt::ScrollBarPolicy policy)
{
    setVerticalScrollBarPolicy(policy);
}

void ListBox::setDragReorderRows(bool on)
{
    m_dragReorder = on;
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
}

bool ListBox::reorderRow(int from, int to)
{
    flushPendingRows();
    const int n = rowCount();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    // A source's rows move only through the handler, which moves them in
    // the source.
    if (m_model->m_source && !onDragReorderRows)
        return false;
    if (onDragReorderRows && onDragReorderRows(from, to))
        return true;
    if (!m_model->move(from, to))
        return false;
    selectRow(to);
    emit rowsReordered(from, to);
    return true;
}

void ListBox::flushPendingRows()
{
    m_model->flush();
}

bool ListBox::takesKey(const QKeyEvent *event) const
{
    if (listIndex() < 0)
        return false;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return m_returnOpens;
    return key == Qt::Key_Delete || key == Qt::Key_Backspace;
}

bool ListBox::event(QEvent *event)
{
    // The window's Return (its default button) is a shortcut: a list that
    // opens its chosen row claims the key before the shortcut sees it.
    if (event->type() == QEvent::ShortcutOverride && takesKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    if (takesKey(event)) {
        event->accept();
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
            emit deleteKey();
        else
            emit doubleClick();
        return;
    }
    const int before = listIndex();
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && before >= 0) {
        // Space ticks or unticks the chosen row's tick box as a click on it
        // does; the row stays chosen. A screen reader's cell goes to the box,
        // where the new state is heard.
        for (int c : shownColumns()) {
            if (columnType(c) != ColumnType::CheckBox)
                continue;
            toggleCheck(before, c);
            if (currentIndex() != m_model->index(before, c))
                selectionModel()->setCurrentIndex(m_model->index(before, c), QItemSelectionModel::NoUpdate);
            event->accept();
            return;
        }
    }
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (before < 0 && arrow && event->modifiers() == Qt::NoModifier && rowCount() > 0) {
        // The first arrow into a list without a chosen row chooses the row
        // the focus stands on, not the one after it; a screen reader reads
        // it even where the focus stood on it already.
        flushPendingRows();
        const QModelIndex current = currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        const QModelIndex chosen = m_model->index(row, firstShownColumn());
        setCurrentIndex(chosen);
        selectRow(row);
        if (current == chosen)
            tellCurrent();
        event->accept();
    } else {
        QTableView::keyPressEvent(event);
    }
    const int after = listIndex();
    // A row chosen by key is chosen as a click chooses it.
    if (after >= 0 && after != before)
        emit cellClick(after, firstShownColumn(), 0, 0);
}

int ListBox::firstShownColumn() const
{
    const QList<int> shown = shownColumns();
    return shown.isEmpty() ? 0 : shown.first();
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    flushPendingRows();
    const int rows = m_model->rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // The current cell stands in a column a sighted user sees, never in one
    // that holds nothing to see.
    const QList<int> shown = shownColumns();
    const int first = firstShownColumn();
    const int at = current.isValid() ? int(shown.indexOf(current.column())) : -1;
    const int column = at >= 0 ? shown[at] : first;
    switch (action) {
    case MoveLeft:
    case MoveRight: {
        // Rows are chosen whole: the sideways keys move the current cell
        // along the row, for a screen reader to read it under its heading.
        if (!current.isValid())
            return m_model->index(0, first);
        const int to = at < 0 ? 0 : std::clamp(at + (action == MoveRight ? 1 : -1), 0, int(shown.size()) - 1);
        return m_model->index(current.row(), shown.isEmpty() ? first : shown[to]);
    }
    case MoveHome:
        return m_model->index(0, column);
    case MoveEnd:
        return m_model->index(rows - 1, column);
    default: {
        const QModelIndex to = QTableView::moveCursor(action, modifiers);
        return to.isValid() ? m_model->index(to.row(), column) : to;
    }
    }
}

void ListBox::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The list never scrolls sideways: its columns are laid out to show the
    // names from the left edge, whichever cell holds the focus.
    const int across = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(across);
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && event->button() == Qt::LeftButton) {
        const QRect r = visualRect(i);
        const QPoint p = event->position().toPoint();
        emit cellClick(i.row(), i.column(), p.x() - r.left(), p.y() - r.top());
    }
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClick();
}

int ListBox::draggedRow(const QMimeData *mime) const
{
    if (!m_dragReorder || !mime || !mime->hasFormat(QString::fromLatin1(kRowMime)))
        return -1;
    QByteArray bytes = mime->data(QString::fromLatin1(kRowMime));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    int tag = 0, row = -1;
    quintptr from = 0;
    in >> tag >> from >> row;
    // Rows move only within the list they came from.
    if (tag != kRowMimeTag || from != quintptr(this) || row < 0 || row >= rowCount())
        return -1;
    return row;
}

void ListBox::dragEnterEvent(QDragEnterEvent *event)
{
    QTableView::dragEnterEvent(event);
    if (draggedRow(event->mimeData()) >= 0) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void ListBox::dragMoveEvent(QDragMoveEvent *event)
{
    QTableView::dragMoveEvent(event);
    if (draggedRow(event->mimeData()) >= 0) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void ListBox::dropEvent(QDropEvent *event)
{
    const int from = draggedRow(event->mimeData());
    if (from < 0) {
        event->ignore();
        return;
    }
    // The row under the drop point is where the dragged row lands; below the
    // last row it goes last.
    const QModelIndex at = indexAt(event->position().toPoint());
    const int to = at.isValid() ? at.row() : rowCount() - 1;
    reorderRow(from, to);
    // The model is already in its new order: stop the view from removing the
    // source row a second time.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void ListBox::showEvent(QShowEvent *event)
{
    flushPendingRows();
    QTableView::showEvent(event);
}

void ListBox::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (hasFocus()) {
        QPainter p(viewport());
        DrawFocusRing(p, viewport()->rect(), palette());
    }
}

void ListBox::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
    // The keys came to the list: a screen reader hears the list, then its
    // chosen row. The list is told as the focus once this event is done.
    QTimer::singleShot(0, this, &ListBox::tellCurrent);
    if (m_figureBox)
        m_toldFigure = cell(0, 0);
}

void ListBox::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

int ListBox::heightForRows(int rows) const
{
    const int heading = hasHeading() ? horizontalHeader()->sizeHint().height() : 0;
    return 2 * frameWidth() + heading + rows * verticalHeader()->defaultSectionSize();
}
