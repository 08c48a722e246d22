#include "controls/ListBox.h"

#include "controls/FocusRing.h"
#include "controls/ListBoxDelegate.h"
#include "controls/ListBoxModel.h"

#include <QDataStream>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

// The view: columns, rows and cells as the windows use them, the keys, the
// mouse and drag reordering. The rows and columns live in ListBoxModel.h,
// the drawing of a cell in ListBoxDelegate.h, and what screen readers are
// told as the list changes in ListBoxScreenReader.cpp.

ListBox::ListBox(QWidget *parent) : QTableView(parent)
{
    m_model = new ListBoxModel(this);
    setModel(m_model);
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view without edit triggers takes no input method in Qt: the system's
    // would hand it every key as typed (inputMethodEvent).
    setAttribute(Qt::WA_InputMethodEnabled, true);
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

void ListBox::setHeading(int column, const QString &text, const QString &said)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->m_columns[column].heading = text;
    m_model->m_columns[column].saidHeading = said;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

QString ListBox::heading(int column) const
{
    return column >= 0 && column < columnCount() ? m_model->m_columns[column].heading : QString();
}

QString ListBox::spokenHeading(int column) const
{
    const QVariant said = m_model->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole);
    return said.isValid() ? said.toString() : heading(column).trimmed();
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

QRect ListBox::figureRoom(const QRect &cell) const
{
    // A last column that reaches under the scroll bar keeps its text in
    // the part that shows.
    QRect r = cell.adjusted(2, 0, -2, 0);
    r.setRight(qMin(r.right(), viewport()->rect().right() - 2));
    return r;
}

int ListBox::figureCharacterAt(int x) const
{
    if (rowCount() < 1 || columnCount() < 1 || columnAlignment(0) != Align::Decimal)
        return -1;
    const QString text = cell(0, 0);
    if (text.isEmpty())
        return -1;
    const QRect room = figureRoom(visualRect(model()->index(0, 0)));
    const FigurePlace place = PlaceFigure(font(), text, decimalSymbol(), room, columnAlignmentOffset(0));
    const QFontMetrics fm(place.font);
    const int last = int(text.size()) - 1;
    for (int i = 0; i < last; ++i)
        if (x < place.left + fm.horizontalAdvance(text.left(i + 1)))
            return i;
    return last;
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
    if (m_figureBox && event->type() == QEvent::Paint) {
        paintFigureBoxFrame();
        return true;
    }
    return QTableView::event(event);
}

void ListBox::paintFigureBoxFrame()
{
    // At a scale of 1.25 or 1.5 the style's frame lies between device
    // pixels, and its top or foot line was rounded out of the box's clip or
    // under the cell's fill. The frame is drawn at one to one on its own and
    // laid twice over the device pixels of the box: stretched over every
    // pixel the box touches, and over only those it covers whole. Each line
    // then takes the device row or column where the box's clip begins and
    // the one after, both outside the cell's fill.
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter onFrame(&frame);
        drawFrame(&onFrame);
    }
    QPainter p(this);
    const QTransform toDevice = p.deviceTransform();
    const QTransform fromDevice = toDevice.inverted();
    const QRectF covered = toDevice.mapRect(QRectF(rect()));
    // (A hair's allowance: a scale's products are not always whole.)
    constexpr double hair = 0.01;
    const QRectF touched(QPointF(std::floor(covered.left() + hair), std::floor(covered.top() + hair)),
                         QPointF(std::ceil(covered.right() - hair), std::ceil(covered.bottom() - hair)));
    const QRectF whole(QPointF(std::ceil(covered.left() - hair), std::ceil(covered.top() - hair)),
                       QPointF(std::floor(covered.right() + hair), std::floor(covered.bottom() + hair)));
    p.drawImage(fromDevice.mapRect(touched), frame);
    if (whole != touched)
        p.drawImage(fromDevice.mapRect(whole), frame);
}

void ListBox::inputMethodEvent(QInputMethodEvent *event)
{
    // The text an input method commits finds a row as typed letters do, and
    // the row it reaches is chosen as a click chooses it; the letters it is
    // still composing choose nothing.
    event->accept();
    if (event->commitString().isEmpty())
        return;
    flushPendingRows();
    const int before = listIndex();
    keyboardSearch(event->commitString());
    const int after = listIndex();
    if (after >= 0 && after != before)
        emit cellClick(after, firstShownColumn(), 0, 0);
}

void ListBox::keyPressed(QKeyEvent *event)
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
    if (!m_dragReorder || !mime || !mime->hasFormat(QString::fromLatin1(ListBoxModel::kRowMime)))
        return -1;
    QByteArray bytes = mime->data(QString::fromLatin1(ListBoxModel::kRowMime));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    int tag = 0, row = -1;
    quintptr from = 0;
    in >> tag >> from >> row;
    // Rows move only within the list they came from.
    if (tag != ListBoxModel::kRowMimeTag || from != quintptr(this) || row < 0 || row >= rowCount())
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

void ListBox::placeFigureBox(const QRect &designed)
{
    m_designedBox = designed;
    QStyleOptionViewItem item;
    initViewItemOption(&item);
    item.features |= QStyleOptionViewItem::HasDisplay;
    item.text = QStringLiteral("0");
    const QSize cell = style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), this);
    const int line = std::max(cell.height(), fontMetrics().height());
    const int need = 2 * frameWidth() + line;
    QRect box = designed;
    if (need > designed.height()) {
        box.setTop(designed.top() - (need - designed.height()) / 2);
        box.setHeight(need);
    }
    setGeometry(box);
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The row fills the box, so its figure stands in the box's middle: the
    // header's own least row (its face's line and the style's margins, 25
    // points in the Windows style) would run it past the frame's foot.
    if (m_figureBox) {
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(std::max(1, contentsRect().height()));
    }
}

void ListBox::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (m_designedBox && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        placeFigureBox(*m_designedBox);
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
