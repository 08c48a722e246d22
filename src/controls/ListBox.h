#pragma once
// A list of text cells by row and column on a QTableView over a model of our
// own. Every row keeps the cells written into it, also those beyond the shown
// column count (the register keeps a balance in a cell past its last column),
// so code can hand data from a fill to a later click without a side table.
//
// Column widths come as the comma-separated text the windows use
// ("28,75,150,0"): a width of 0 hides its column. Columns with no width in the
// text keep what they had.
//
// From the keyboard the list is one stop of the window's Tab order (Tab and
// Shift+Tab leave it; the arrow keys, Page Up/Down, Home and End move the
// chosen row). A row chosen by key is the same selection as a click: the
// list sends cellClick for it; so is one the text an input method commits
// finds, as typed letters find it. While the list has the focus and a row is
// chosen, Return or Enter sends doubleClick (unless switched off) and the
// Delete key sends deleteKey; without a chosen row those keys go on to the
// window. Space ticks or unticks the chosen row's tick box (its first shown
// check-box column), as a click on the box does (cellAction). Left and
// Right move the current cell along the chosen row, which stays chosen: a
// screen reader reads that cell under its heading (nothing on screen
// changes).
//
// What a screen reader is told (screenreader/AccessibleTable.h and
// AccessibleFigureBox.h): only a list
// that has the keys tells its current cell as the focus (on Tab into a list
// with a chosen row too); a list without them tells a change of row as a
// selection only. A change of a tick is told as the cell's checked state. A
// figure box (setFigureBox) is told as one field whose text is its figure.
//
// Appending is cheap: rows go into the model's store at once and the view is
// told about them in one batch (at the next event-loop turn, or before any
// call that needs the view in step), so tens of thousands of rows fill fast.
//
// A list of very many rows reads them from a source instead
// (platform/ListBoxSource.h): it stores no cells, a row's texts are made when
// the row is drawn or asked for, and cell(), rowCells() and cellCheck()
// answer from the source, so callers read such a list as any other; a
// source's texts follow from its data, so setCell() writes nothing into
// them. The owner changes the source and tells the list: resetFromSource()
// after a refill, removeRow() for a row the source has let go, and the drag
// handler moves a dragged row in the source (with whatever else the move
// changes) before the list moves it in the view. Each of these forgets the
// texts drawn so far. deleteAllRows() shows no rows until resetFromSource();
// addRow() leaves the source, and the list keeps rows of its own from then
// on.

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <QVector>

#include <functional>
#include <optional>

class ListBoxModel;
class ListBoxSource;
class QMimeData;

class ListBox : public QTableView {
    Q_OBJECT
public:
    enum class Align { Default, Left, Center, Right, Decimal };
    enum class ColumnType { Text, CheckBox };

    explicit ListBox(QWidget *parent = nullptr);
    ~ListBox() override;

    // ---- Columns -----------------------------------------------------------
    void setColumnCount(int count);
    int columnCount() const;
    // "28,75,0,120": width per column from 0; 0 hides the column.
    void setColumnWidths(const QString &widths);
    QString columnWidths() const { return m_widthsText; }
    int columnWidth(int column) const;   // 0 for a hidden column
    // The columns a sighted user sees, left to right by their place in the
    // model: of some width, and starting inside the list's viewport. The
    // list never scrolls sideways, so a column past its right edge (a number
    // kept beside the last shown column, a blank filler) is never seen. The
    // keys stand only in these, and a screen reader reads these alone.
    QList<int> shownColumns() const;
    bool isColumnShown(int column) const;
    void setHasHeading(bool on);
    bool hasHeading() const;
    // A heading cut short to fit its column ("Freq") is said as its word
    // (`said`, "Frequency") to a screen reader; the screen keeps `text`.
    // Each new heading says its own word, or none.
    void setHeading(int column, const QString &text, const QString &said = {});
    QString heading(int column) const;
    // What a screen reader hears for the heading: its word, else the heading
    // without its blanks.
    QString spokenHeading(int column) const;
    void setColumnType(int column, ColumnType type);
    ColumnType columnType(int column) const;
    // A column of marks the eye reads at a glance ("Exp", "M"): a screen
    // reader says each mark (trimmed) as its word, the screen keeps the mark.
    void setColumnWords(int column, const QHash<QString, QString> &words);
    void setColumnAlignment(int column, Align align);
    Align columnAlignment(int column) const;
    // Decimal alignment: the decimal symbol of the cell text stands at the
    // column's right edge plus this many pixels (negative: left of the edge).
    void setColumnAlignmentOffset(int column, int pixels);
    int columnAlignmentOffset(int column) const;
    // The decimal symbol decimal alignment looks for (default ".").
    void setDecimalSymbol(const QString &symbol);
    QString decimalSymbol() const;
    // Clicking a heading never sorts here; kept so fills read as they are written.
    void setColumnSortable(int column, bool on);

    // ---- Rows and cells ------------------------------------------------------
    int rowCount() const;
    // Rows read from `source` (not owned; nullptr: the list's own cells),
    // all the source holds now; the list's own rows go.
    void setSource(ListBoxSource *source);
    ListBoxSource *source() const;
    // The source was filled anew: the list shows its rows as they stand now.
    void resetFromSource();
    // Appends a row whose cell 0 is text; returns its index.
    int addRow(const QString &firstCell = QString());
    int addRow(const QStringList &cells);
    // Many rows at once (one notification of the view).
    void addRows(const QVector<QStringList> &rows);
    void removeRow(int row);
    void deleteAllRows();
    // Any column >= 0; a list reading a source takes no texts written.
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;                  // "" when never written
    QStringList rowCells(int row) const;
    void setCellCheck(int row, int column, bool checked);
    bool cellCheck(int row, int column) const;
    // Ticks an unticked check-box cell or unticks a ticked one, as the
    // user's click on it does (cellAction follows). False for a cell that is
    // no tick box.
    bool toggleCheck(int row, int column);

    // A one-cell box that shows one figure (a balance, a total) in its first
    // row: a screen reader hears it as a field named by its label, whose text
    // is the figure, and hears a new figure while the box has the keys. Set
    // once, as the box is made.
    void setFigureBox(bool on);
    bool isFigureBox() const { return m_figureBox; }
    // Shows `shown` as the box's one row, and hands screen readers the
    // figure it stands for as the box's value: `hundredths` of the currency
    // unit, or nothing for a text that is no figure. The box never reads a
    // figure back out of its text; any other fill leaves it without one.
    void showFigure(const QString &shown, std::optional<qint64> hundredths);
    std::optional<qint64> figureHundredths() const { return m_figureHundredths; }
    // Places a figure box in the box the window's design gives it
    // (`designed`, in its parent): as wide, and at least as high as the
    // style's frame around the font's line. A deeper frame than the
    // design's (the Windows style's sunken one) or a larger face would cut
    // the bottom of the figure, its commas and decimal point with it; the
    // taller box grows about the design box's middle, so it keeps its row.
    // It is placed again when the style or the face changes, and its one
    // row fills it.
    void placeFigureBox(const QRect &designed);
    // The box the design gave it; nothing before placeFigureBox.
    std::optional<QRect> designedBox() const { return m_designedBox; }
    // The character of the first row's figure, in a decimal-aligned first
    // column, drawn nearest `x` (in the viewport): where a screen reader's
    // pointer stands in the figure. -1 where no such figure is shown.
    int figureCharacterAt(int x) const;

    // ---- Selection and scrolling --------------------------------------------
    int listIndex() const;        // selected row, -1 for none
    void setListIndex(int row);   // -1 clears the selection
    // Cell 0 of the selected row ("" without a selection): what a one-cell
    // value field shows.
    QString text() const;
    int scrollPosition() const;   // index of the top row shown
    // The height that shows `rows` whole rows under the heading (if shown).
    int heightForRows(int rows) const;
    void setScrollPosition(int row);
    void setVerticalScrollBarShown(Qt::ScrollBarPolicy policy);
    // Brings the row of `index` into view; never scrolls sideways.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // ---- Drag reordering ---------------------------------------------------------
    void setDragReorderRows(bool on);
    bool dragReorderRows() const { return m_dragReorder; }
    // Moves row `from` so that it lands at index `to` (indexes of the list
    // after the move), as a drop does. The handler runs first; when it returns
    // true it has taken care of the rows itself and the list moves nothing.
    // Returns whether the list changed or the handler took it.
    bool reorderRow(int from, int to);
    // Called with (from, to) before the list moves the row; may be empty.
    std::function<bool(int from, int to)> onDragReorderRows;

    // Tells the view about appended rows now rather than at the next turn of
    // the event loop.
    void flushPendingRows();

    // Whether Return and Enter open the chosen row (send doubleClick). Off,
    // they go on to the window's default button.
    void setReturnOpensRow(bool on) { m_returnOpens = on; }
    bool returnOpensRow() const { return m_returnOpens; }

signals:
    // A click on a cell: row, column, x and y inside the cell.
    void cellClick(int row, int column, int x, int y);
    // The user toggled a check-box cell.
    void cellAction(int row, int column);
    void doubleClick();
    // The Delete key (or Backspace) while a row is chosen.
    void deleteKey();
    // After a drag reordering (by drop or reorderRow) moved a row.
    void rowsReordered(int from, int to);

protected:
    // The focus and the chosen row are told to screen readers under the
    // numbers of the table they are shown (screenreader/AccessibleTable.h),
    // which counts only the shown columns.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class ListBoxModel;
    friend class ListBoxDelegate;
    // A decimal-aligned cell's room for its figure: the cell less its
    // margins, and no further right than the viewport shows.
    QRect figureRoom(const QRect &cell) const;
    void applyWidths();
    // The row a drag of this very list carries; -1 for anything else.
    int draggedRow(const QMimeData *mime) const;
    // Which of the list's own keys this is (Return, Delete), taken only
    // while a row is chosen.
    bool takesKey(const QKeyEvent *event) const;
    int firstShownColumn() const;
    // Screen readers: the current cell as the focus (only while the list has
    // the keys), a tick's new state, a figure box's new figure.
    void tellCurrent();
    void tellCheckChanged(int row, int column);
    // What a key does to the list (keyPressEvent holds back from screen
    // readers what it need not tell of it).
    void keyPressed(QKeyEvent *event);
    void figureMayHaveChanged();
    // A figure box's frame, its lines on whole device pixels at any scale.
    void paintFigureBoxFrame();

    ListBoxModel *m_model = nullptr;
    QString m_widthsText;
    QVector<int> m_widths;
    bool m_dragReorder = false;
    bool m_returnOpens = true;
    bool m_figureBox = false;
    bool m_figureCheckQueued = false;
    QString m_toldFigure;   // the figure screen readers last heard of
    std::optional<qint64> m_figureHundredths;
    std::optional<QRect> m_designedBox;
    // While an arrow key moves the focus, the rows it chooses and lets go;
    // told only where the focus did not move after all.
    struct HeldSelection {
        bool holding = false;
        QList<QPersistentModelIndex> selected, deselected;
    } m_heldSelection;
};
