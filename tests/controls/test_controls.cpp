// The platform controls the windows are built from: list box, popup menu,
// tab panel, grip line, disclosure triangle.

#include "controls/DisclosureTriangle.h"
#include "controls/GripLine.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/TabPanel.h"
#include "platform/ListBoxSource.h"
#include "screenreader/AccessibleTable.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

// ---------------------------------------------------------------------------
// Popup menu
// ---------------------------------------------------------------------------

namespace {
struct PopupProbe {
    PopupMenu popup;
    QList<int> seen;
    PopupProbe()
    {
        QObject::connect(&popup, &PopupMenu::change, [this](int i) {
            // The index the handler sees is the one the popup reports.
            EXPECT_EQ(i, popup.listIndex());
            seen << i;
        });
    }
};
}   // namespace

TEST(PopupMenu, AppendingAndEmptyingNeverSelectOrSignal)
{
    PopupProbe p;
    p.popup.addRow("a");
    p.popup.addRow("b");
    p.popup.addRows({"c", "d"});
    EXPECT_EQ(p.popup.listIndex(), -1);
    EXPECT_EQ(p.popup.rowCount(), 4);
    p.popup.deleteAllRows();
    EXPECT_TRUE(p.seen.isEmpty());

    // Emptying a popup with a selection leaves none, silently; adding after
    // that still selects nothing.
    p.popup.addRows({"x", "y"});
    p.popup.setListIndex(1);
    p.seen.clear();
    p.popup.deleteAllRows();
    EXPECT_EQ(p.popup.listIndex(), -1);
    p.popup.addRow("z");
    EXPECT_EQ(p.popup.listIndex(), -1);
    EXPECT_TRUE(p.seen.isEmpty());
}

TEST(PopupMenu, EveryChangeOfIndexFromCodeSignalsOnceWithTheNewIndex)
{
    PopupProbe p;
    p.popup.addRows({"a", "b", "c"});
    const struct {
        int set;
        int expectIndex;
        bool raises;
    } steps[] = {
        {0, 0, true},    {0, 0, false},   // same index again: nothing
        {2, 2, true},    {-1, -1, true},
        {-1, -1, false}, {7, -1, false},   // out of range: no selection (already none)
        {1, 1, true},    {9, -1, true},    // out of range from a selection: cleared
    };
    for (const auto &s : steps) {
        const int before = int(p.seen.size());
        p.popup.setListIndex(s.set);
        EXPECT_EQ(p.popup.listIndex(), s.expectIndex) << s.set;
        EXPECT_EQ(int(p.seen.size()) - before, s.raises ? 1 : 0) << s.set;
        if (s.raises) {
            EXPECT_EQ(p.seen.last(), s.expectIndex);
        }
    }
}

TEST(PopupMenu, HandlerRunsBeforeSetListIndexReturns)
{
    PopupMenu popup;
    popup.addRows({"a", "b"});
    int ranWith = -2;
    QObject::connect(&popup, &PopupMenu::change, [&](int i) { ranWith = i; });
    popup.setListIndex(1);
    EXPECT_EQ(ranWith, 1);   // no event loop turn needed
    EXPECT_EQ(popup.text(), "b");
}

TEST(PopupMenu, EmptyPopupSelectsNothingWithoutError)
{
    PopupProbe p;
    p.popup.setListIndex(0);
    EXPECT_EQ(p.popup.listIndex(), -1);
    EXPECT_TRUE(p.seen.isEmpty());
}

// Letters typed into a popup find the row that begins with them in the
// user's language's letter case: "i" is the small "İ" everywhere, and in
// Turkish "I" is the capital of "ı", not of "i".
TEST(PopupMenu, TypedLettersFindTheRowInTheUsersLetterCase)
{
    const QLocale before;
    const int interval = QApplication::keyboardInputInterval();
    // Letters typed one after another make one search however slow the machine.
    QApplication::setKeyboardInputInterval(60000);
    const struct {
        const char *locale;
        QStringList rows;
        QString typed;
        int found;
    } cases[] = {
        {"en_US", {"Auto", "İnternet"}, "i", 1},
        {"tr_TR", {"Auto", "İnternet"}, "i", 1},
        {"tr_TR", {"Auto", "Irmak", "İnternet"}, "i", 2},
        {"tr_TR", {"Auto", "İnternet", "ılık"}, "I", 2},
        {"tr_TR", {"Auto", "İnce", "İş Bankası"}, "İŞ", 2},
        {"az_AZ", {"Auto", "Irmak", "İnternet"}, "i", 2},
        {"de_DE", {"Auto", "Straße"}, "strass", 1},
        {"en_US", {"Auto", "Irmak", "İnternet"}, "I", 1},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        PopupProbe p;
        p.popup.addRows(c.rows);
        p.popup.setListIndex(0);
        p.seen.clear();
        // As a keyboard of the language types them (QTest's clicks carry
        // Latin-1 letters only).
        for (const QChar letter : c.typed) {
            QKeyEvent press(QEvent::KeyPress, letter.toUpper().unicode(), Qt::NoModifier, QString(letter));
            QApplication::sendEvent(&p.popup, &press);
        }
        EXPECT_EQ(p.popup.listIndex(), c.found) << c.locale << " " << c.typed.toStdString();
        // Each row the letters reached was chosen as by the user: signalled.
        ASSERT_FALSE(p.seen.isEmpty()) << c.locale << " " << c.typed.toStdString();
        EXPECT_EQ(p.seen.last(), c.found) << c.locale << " " << c.typed.toStdString();
    }
    QApplication::setKeyboardInputInterval(interval);
    QLocale::setDefault(before);
}

// ---------------------------------------------------------------------------
// List box
// ---------------------------------------------------------------------------

TEST(ListBox, KeepsCellsBeyondItsColumns)
{
    ListBox lb;
    lb.setColumnCount(12);
    lb.setColumnWidths("28,75,150,100,50,120,118,16,0,0,0,0");
    const int r = lb.addRow(" ");
    for (int c = 1; c <= 12; ++c)
        lb.setCell(r, c, QStringLiteral("cell%1").arg(c));
    lb.addRow("second");
    EXPECT_EQ(lb.cell(0, 12), "cell12");
    EXPECT_EQ(lb.cell(0, 11), "cell11");
    EXPECT_EQ(lb.cell(1, 12), "");
    EXPECT_EQ(lb.cell(5, 0), "");   // no such row
    EXPECT_EQ(lb.columnCount(), 12);
    // Writing past the last cell of another row works as well.
    lb.setCell(1, 12, "late");
    EXPECT_EQ(lb.cell(1, 12), "late");
    EXPECT_EQ(lb.rowCells(1).value(0), "second");
}

TEST(ListBox, ZeroWidthColumnsNeverShow)
{
    ListBox lb;
    lb.setColumnCount(7);
    lb.setColumnWidths("150,50,125,125,125,0,0");
    for (int c = 0; c < 5; ++c)
        EXPECT_FALSE(lb.isColumnHidden(c)) << c;
    EXPECT_TRUE(lb.isColumnHidden(5));
    EXPECT_TRUE(lb.isColumnHidden(6));
    EXPECT_EQ(lb.columnWidth(0), 150);
    EXPECT_EQ(lb.columnWidth(5), 0);
    // A new width text shows a column again and hides another.
    lb.setColumnWidths("150,0,125,125,125,40,0");
    EXPECT_TRUE(lb.isColumnHidden(1));
    EXPECT_FALSE(lb.isColumnHidden(5));
    EXPECT_EQ(lb.columnWidth(5), 40);
}

// What a screen reader is told of a list: a table of the shown columns
// only, under their headings, whatever the hidden columns hold, and a tick
// box with no text of its own, under its heading, that says whether it is
// ticked.
TEST(ListBox, ScreenReadersSeeOnlyTheShownColumnsAndEachTicksState)
{
    ListBox lb;
    lb.setColumnCount(6);
    lb.setColumnWidths("28,75,0,120,0,0");
    const QStringList headings = {"OK", "Date", "Index", "Description", "YYMMDD", ""};
    for (int c = 0; c < headings.size(); ++c)
        lb.setHeading(c, headings[c]);
    lb.setColumnType(0, ListBox::ColumnType::CheckBox);
    lb.addRow(QStringList {" ", "5 Mar", "7", "Market", "240305", "1", "1454.50"});
    lb.addRow(QStringList {" ", "10 Mar", "8", "Pay", "240310", "1", "3454.50"});
    lb.setCellCheck(0, 0, true);
    lb.resize(400, 200);
    lb.show();
    lb.flushPendingRows();
    QApplication::processEvents();

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&lb);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface *cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->columnCount(), 3);
    EXPECT_EQ(cells->rowCount(), 2);
    QStringList shownHeadings, row1;
    for (int c = 0; c < cells->columnCount(); ++c) {
        shownHeadings << cells->columnDescription(c);
        row1 << cells->cellAt(1, c)->text(QAccessible::Name);
    }
    EXPECT_EQ(shownHeadings, (QStringList {"OK", "Date", "Description"}));
    EXPECT_EQ(row1, (QStringList {"", "10 Mar", "Pay"}));

    // Every child the table has, as a screen reader walks it: none is of a
    // hidden column, and each is found again under its own number.
    QStringList everything;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *child = table->child(i);
        ASSERT_NE(child, nullptr) << i;
        everything << child->text(QAccessible::Name);
        EXPECT_EQ(table->indexOfChild(child), i);
    }
    EXPECT_EQ(everything, (QStringList {"OK", "Date", "Description", "", "5 Mar", "Market", "", "10 Mar", "Pay"}));

    // The tick box's state under its heading, never its blank.
    for (int r = 0; r < 2; ++r) {
        QAccessibleInterface *tick = cells->cellAt(r, 0);
        const QList<QAccessibleInterface *> heading = tick->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(heading.size(), 1) << r;
        EXPECT_EQ(heading[0]->text(QAccessible::Name), "OK") << r;
        EXPECT_TRUE(tick->state().checkable) << r;
        EXPECT_EQ(bool(tick->state().checked), r == 0) << r;
    }
    lb.setCellCheck(1, 0, true);
    EXPECT_TRUE(cells->cellAt(1, 0)->state().checked);

    // The focus is told under the numbers the table lists its cells by.
    const QModelIndex pay = lb.model()->index(1, 3);
    QAccessibleInterface *told = table->child(accessible::Table::childNumber(lb, pay));
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->text(QAccessible::Name), "Pay");
    EXPECT_EQ(accessible::Table::childNumber(lb, lb.model()->index(1, 2)), -1);   // a hidden column

    // A column shown later joins the table.
    lb.setColumnWidths("28,75,40,120,0,0");
    EXPECT_EQ(cells->columnCount(), 4);
    EXPECT_EQ(cells->cellAt(0, 2)->text(QAccessible::Name), "7");

    // A column that starts at the list's right edge is never seen (the list
    // never scrolls sideways): it is no column of the table; a pixel of it
    // inside the edge is.
    const int edge = lb.viewport()->width();
    lb.setColumnWidths(QStringLiteral("28,75,%1,120,0,0").arg(edge - 103));
    EXPECT_EQ(cells->columnCount(), 3);
    EXPECT_EQ(table->childCount(), 3 * 3);
    EXPECT_EQ(cells->columnDescription(2), "Index");
    EXPECT_EQ(accessible::Table::childNumber(lb, lb.model()->index(1, 3)), -1);
    lb.setColumnWidths(QStringLiteral("28,75,%1,120,0,0").arg(edge - 104));
    EXPECT_EQ(cells->columnCount(), 4);
    EXPECT_EQ(cells->columnDescription(3), "Description");
}

TEST(ListBox, RowsAppendedInALoopReachTheViewInOneBatch)
{
    ListBox lb;
    lb.setColumnCount(3);
    int inserts = 0;
    QObject::connect(lb.model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    for (int i = 0; i < 500; ++i) {
        const int r = lb.addRow(QString::number(i));
        lb.setCell(r, 2, "x");
    }
    EXPECT_EQ(lb.rowCount(), 500);
    EXPECT_EQ(lb.cell(499, 0), "499");
    QApplication::processEvents();
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(lb.model()->rowCount(), 500);
    // The cell text reaches the view.
    EXPECT_EQ(lb.model()->index(499, 2).data().toString(), "x");
}

TEST(ListBox, CheckBoxCellsAndTheirAction)
{
    ListBox lb;
    lb.setColumnCount(3);
    lb.setColumnType(0, ListBox::ColumnType::CheckBox);
    lb.addRow(" ");
    lb.addRow(" ");
    lb.flushPendingRows();
    QList<QPair<int, int>> actions;
    QObject::connect(&lb, &ListBox::cellAction, [&](int r, int c) { actions << qMakePair(r, c); });
    lb.setCellCheck(1, 0, true);   // code: no action
    EXPECT_TRUE(lb.cellCheck(1, 0));
    EXPECT_FALSE(lb.cellCheck(0, 0));
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_EQ(lb.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The user's toggle comes through the model and raises the action.
    lb.model()->setData(lb.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(lb.cellCheck(0, 0));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0], qMakePair(0, 0));
}

TEST(ListBox, SelectionTextHeadingsAndAlignment)
{
    ListBox lb;
    lb.setColumnCount(3);
    lb.setHeading(1, "Description");
    lb.setHeading(7, "ignored");
    EXPECT_EQ(lb.heading(1), "Description");
    EXPECT_EQ(lb.model()->headerData(1, Qt::Horizontal).toString(), "Description");
    lb.addRow("$1.00");
    lb.addRow("$2.00");
    EXPECT_EQ(lb.listIndex(), -1);
    EXPECT_EQ(lb.text(), "");
    lb.setListIndex(1);
    EXPECT_EQ(lb.listIndex(), 1);
    EXPECT_EQ(lb.text(), "$2.00");
    lb.setListIndex(-1);
    EXPECT_EQ(lb.listIndex(), -1);
    lb.setColumnAlignment(2, ListBox::Align::Decimal);
    lb.setColumnAlignmentOffset(2, -42);
    EXPECT_EQ(lb.columnAlignment(2), ListBox::Align::Decimal);
    EXPECT_EQ(lb.columnAlignmentOffset(2), -42);
    lb.deleteAllRows();
    EXPECT_EQ(lb.rowCount(), 0);
    EXPECT_EQ(lb.listIndex(), -1);
}

namespace {
// Rows "r<row>:<column>" made on demand; counts the rows asked for.
class CountingSource : public ListBoxSource {
public:
    explicit CountingSource(int rows) : order(rows), checks(rows, false)
    {
        std::iota(order.begin(), order.end(), 0);
    }
    int rowCount() const override { return int(order.size()); }
    QString cell(int row, int column) const override
    {
        asked.insert(row);
        return QStringLiteral("r%1:%2").arg(order[row]).arg(column);
    }
    int cellCount(int) const override { return 5; }
    bool cellCheck(int row, int column) const override { return column == 0 && checks[row]; }
    void setCellCheck(int row, int column, bool on) override
    {
        if (column == 0)
            checks[row] = on;
    }
    std::vector<int> order;
    std::vector<bool> checks;
    mutable QSet<int> asked;
};
}   // namespace

// A list of very many rows read from a source makes the texts of the rows it
// draws and of the cells asked for, never of the rest; the check marks, a
// removed row and a dragged row are the source's.
TEST(ListBox, ASourcesRowsAreMadeOnlyAsTheyAreShownOrAskedFor)
{
    CountingSource source(200000);
    ListBox lb;
    lb.setColumnCount(3);
    lb.setColumnType(0, ListBox::ColumnType::CheckBox);
    lb.setDragReorderRows(true);
    lb.resize(300, 200);
    lb.setSource(&source);
    lb.show();
    lb.setScrollPosition(100000);
    QApplication::processEvents();
    EXPECT_EQ(lb.rowCount(), 200000);
    EXPECT_EQ(lb.model()->rowCount(), 200000);
    EXPECT_FALSE(source.asked.isEmpty());
    EXPECT_LT(source.asked.size(), 100);
    for (int row : source.asked)
        EXPECT_TRUE(row < 50 || (row >= 100000 && row < 100050)) << row;

    EXPECT_EQ(lb.cell(150000, 4), "r150000:4");   // beyond the shown columns
    EXPECT_EQ(lb.rowCells(7), (QStringList {"r7:0", "r7:1", "r7:2", "r7:3", "r7:4"}));
    EXPECT_EQ(lb.cell(200000, 0), "");

    QList<QPair<int, int>> actions;
    QObject::connect(&lb, &ListBox::cellAction, [&](int r, int c) { actions << qMakePair(r, c); });
    lb.model()->setData(lb.model()->index(5, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(source.checks[5]);
    EXPECT_TRUE(lb.cellCheck(5, 0));
    EXPECT_EQ(actions, (QList<QPair<int, int>> {{5, 0}}));
    lb.setCellCheck(6, 0, true);
    EXPECT_TRUE(source.checks[6]);

    // The owner lets a row go from the source, then tells the list.
    source.order.erase(source.order.begin() + 3);
    lb.removeRow(3);
    EXPECT_EQ(lb.rowCount(), 199999);
    EXPECT_EQ(lb.cell(3, 0), "r4:0");
    EXPECT_EQ(lb.model()->index(3, 1).data().toString(), "r4:1");

    // A drag: the handler moves the row in the source, the list in the view.
    lb.onDragReorderRows = [&](int from, int to) {
        const int moving = source.order[from];
        source.order.erase(source.order.begin() + from);
        source.order.insert(source.order.begin() + to, moving);
        return false;
    };
    EXPECT_TRUE(lb.reorderRow(0, 2));
    EXPECT_EQ(lb.model()->index(2, 1).data().toString(), "r0:1");
    EXPECT_EQ(lb.listIndex(), 2);

    // Emptied, the list shows nothing until the source is shown again.
    lb.deleteAllRows();
    EXPECT_EQ(lb.rowCount(), 0);
    EXPECT_EQ(lb.cell(0, 0), "");
    source.order.resize(10);
    lb.resetFromSource();
    EXPECT_EQ(lb.rowCount(), 10);
    EXPECT_EQ(lb.model()->index(9, 1).data().toString(), QStringLiteral("r%1:1").arg(source.order[9]));

    // Rows of its own: the list leaves the source.
    lb.addRow(QStringList {"own", "row"});
    EXPECT_EQ(lb.source(), nullptr);
    EXPECT_EQ(lb.rowCount(), 1);
    EXPECT_EQ(lb.cell(0, 1), "row");
}

// What the list draws of a source's rows follows each removal the owner
// tells it of: the rows below a removed row show their own texts, never the
// texts drawn before at their place.
TEST(ListBox, RowsBelowARemovedSourceRowShowTheirNewTexts)
{
    CountingSource source(6);
    ListBox lb;
    lb.setColumnCount(2);
    lb.resize(300, 300);
    lb.setSource(&source);
    lb.show();
    QApplication::processEvents();
    // The text of a cell as the view draws it.
    auto drawn = [&](int row, int column) { return lb.model()->index(row, column).data().toString(); };
    // The first row, one in the middle, the last.
    for (int removed : {0, 2, 3}) {
        SCOPED_TRACE(removed);
        for (int r = 0; r < lb.rowCount(); ++r)
            for (int c : {0, 1})
                drawn(r, c);
        source.order.erase(source.order.begin() + removed);
        lb.removeRow(removed);
        ASSERT_EQ(lb.rowCount(), int(source.order.size()));
        for (int r = 0; r < lb.rowCount(); ++r)
            for (int c : {0, 1})
                EXPECT_EQ(drawn(r, c), QStringLiteral("r%1:%2").arg(source.order[r]).arg(c)) << r << ":" << c;
    }
    EXPECT_EQ(source.order, (std::vector<int> {1, 2, 4}));
}

// A drag reports the row it came from and the row it went to, and the rows
// (hidden cells included) travel with it.
TEST(ListBox, DragReorderingReportsFromAndTo)
{
    ListBox lb;
    lb.setColumnCount(2);
    lb.setDragReorderRows(true);
    for (int i = 0; i < 5; ++i) {
        lb.addRow(QString::number(i));
        lb.setCell(i, 4, QStringLiteral("hidden%1").arg(i));
    }
    QList<QPair<int, int>> asked, moved;
    lb.onDragReorderRows = [&](int from, int to) {
        asked << qMakePair(from, to);
        return false;
    };
    QObject::connect(&lb, &ListBox::rowsReordered, [&](int f, int t) { moved << qMakePair(f, t); });
    EXPECT_TRUE(lb.reorderRow(1, 3));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], qMakePair(1, 3));
    EXPECT_EQ(moved.value(0), qMakePair(1, 3));
    QStringList order;
    for (int i = 0; i < 5; ++i)
        order << lb.cell(i, 0);
    EXPECT_EQ(order.join(','), "0,2,3,1,4");
    EXPECT_EQ(lb.cell(3, 4), "hidden1");
    EXPECT_EQ(lb.listIndex(), 3);

    // A handler that takes the move itself leaves the rows alone.
    lb.onDragReorderRows = [&](int, int) { return true; };
    EXPECT_TRUE(lb.reorderRow(0, 4));
    EXPECT_EQ(lb.cell(0, 0), "0");
    EXPECT_FALSE(lb.reorderRow(2, 2));
    EXPECT_FALSE(lb.reorderRow(-1, 2));
}

// The drop of a real drag goes the same way: the row under the drop point is
// where the dragged row lands.
TEST(ListBox, DropEventMovesTheDraggedRow)
{
    ListBox lb;
    lb.resize(300, 300);
    lb.setColumnCount(1);
    lb.setDragReorderRows(true);
    for (int i = 0; i < 4; ++i)
        lb.addRow(QString::number(i));
    lb.show();
    QApplication::processEvents();
    QList<QPair<int, int>> moved;
    QObject::connect(&lb, &ListBox::rowsReordered, [&](int f, int t) { moved << qMakePair(f, t); });
    std::unique_ptr<QMimeData> mime(lb.model()->mimeData({lb.model()->index(0, 0)}));
    const QPoint at = lb.visualRect(lb.model()->index(2, 0)).center();
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lb.viewport(), &enter);
    QDragMoveEvent over(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lb.viewport(), &over);
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lb.viewport(), &drop);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0], qMakePair(0, 2));
    EXPECT_EQ(lb.cell(2, 0), "0");
    EXPECT_EQ(lb.rowCount(), 4);
}

TEST(ListBox, ClickAndDoubleClickEvents)
{
    ListBox lb;
    lb.resize(300, 200);
    lb.setColumnCount(2);
    lb.setColumnWidths("100,100");
    lb.addRow("a");
    lb.addRow("b");
    lb.show();
    QApplication::processEvents();
    QList<QList<int>> clicks;
    int doubles = 0;
    QObject::connect(&lb, &ListBox::cellClick, [&](int r, int c, int x, int y) {
        clicks << QList<int> {r, c, x, y};
    });
    QObject::connect(&lb, &ListBox::doubleClick, [&] { ++doubles; });
    const QRect cell = lb.visualRect(lb.model()->index(1, 1));
    QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(5, 3));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], (QList<int> {1, 1, 5, 3}));
    EXPECT_EQ(lb.listIndex(), 1);
    QTest::mouseDClick(lb.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(lb.text(), "b");
}

// ---------------------------------------------------------------------------
// Tab panel, grip line, triangle
// ---------------------------------------------------------------------------

TEST(TabPanel, ChildrenShowOnlyWithTheirPageAndKeepTheirOwnVisibility)
{
    QWidget window;
    window.resize(400, 300);
    TabPanel panel({"One", "Two"}, &window);
    panel.setGeometry(10, 10, 300, 200);
    auto *onOne = new QLabel("1", panel.page(0));
    auto *onTwo = new QLabel("2", panel.page(1));
    auto *hiddenOnTwo = new QLabel("h", panel.page(1));
    hiddenOnTwo->hide();
    window.show();
    QApplication::processEvents();
    int changes = 0;
    QObject::connect(&panel, &TabPanel::change, [&] { ++changes; });
    EXPECT_TRUE(onOne->isVisible());
    EXPECT_FALSE(onTwo->isVisible());
    panel.setValue(1);
    EXPECT_EQ(panel.value(), 1);
    EXPECT_FALSE(onOne->isVisible());
    EXPECT_TRUE(onTwo->isVisible());
    EXPECT_FALSE(hiddenOnTwo->isVisible());
    panel.setValue(1);   // the page already in front: still a change
    EXPECT_EQ(changes, 2);
    // Showing a control of a page behind keeps it out of sight until its page
    // comes to the front.
    panel.setValue(0);
    hiddenOnTwo->show();
    EXPECT_FALSE(hiddenOnTwo->isVisible());
    panel.setValue(1);
    EXPECT_TRUE(hiddenOnTwo->isVisible());
    // Moving the panel carries its pages.
    const QPoint before = onTwo->mapTo(&window, QPoint());
    panel.move(40, 10);
    EXPECT_EQ(onTwo->mapTo(&window, QPoint()), before + QPoint(30, 0));
}

TEST(GripLine, DragIsMeasuredFromTheLineWhereItIsNow)
{
    QWidget window;
    window.resize(400, 400);
    GripLine line(&window);
    line.setPoints(10, 100, 60, 100);
    window.show();
    QApplication::processEvents();
    QList<int> ys;
    line.onMouseDown = [](int, int) { return true; };
    line.onMouseDrag = [&](int, int y) {
        ys << y;
        line.setY(line.y1() + y);   // the handler moves the line by y
    };
    QTest::mousePress(&line, Qt::LeftButton, {}, QPoint(5, 1));
    QMouseEvent move1(QEvent::MouseMove, QPointF(5, 11), line.mapToGlobal(QPointF(5, 11)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&line, &move1);
    EXPECT_EQ(line.y1(), 110);
    // The same global place again: the line is under the mouse, no move.
    const QPointF local = line.mapFromGlobal(move1.globalPosition());
    QMouseEvent move2(QEvent::MouseMove, local, move1.globalPosition(), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&line, &move2);
    EXPECT_EQ(ys, (QList<int> {10, 0}));
    EXPECT_EQ(line.y1(), 110);
    EXPECT_EQ(line.y2(), 110);
}

TEST(GripLine, NoDragWithoutMouseDownAccepting)
{
    QWidget window;
    GripLine line(&window);
    line.setPoints(0, 10, 30, 10);
    int drags = 0;
    line.onMouseDown = [](int, int) { return false; };
    line.onMouseDrag = [&](int, int) { ++drags; };
    QTest::mousePress(&line, Qt::LeftButton, {}, QPoint(2, 1));
    QTest::mouseMove(&line, QPoint(2, 8));
    EXPECT_EQ(drags, 0);
}

TEST(DisclosureTriangle, ClickRaisesActionAndFacingIsKept)
{
    DisclosureTriangle t;
    t.resize(12, 12);
    int actions = 0;
    QObject::connect(&t, &DisclosureTriangle::action, [&] {
        ++actions;
        EXPECT_TRUE(t.value());   // the click opened it
        t.setValue(false);
    });
    t.setFacing(1);
    t.click();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(t.facing(), 1);
    EXPECT_FALSE(t.value());
    t.setFacing(5);
    EXPECT_EQ(t.facing(), 1);
    t.setFacing(0);
    EXPECT_EQ(t.facing(), 0);
}

// A last column that reaches under the scroll bar (the register in narrow
// mode) still shows its amount whole: the text ends inside the visible part.
TEST(ListBox, DecimalTextOfALastColumnUnderTheEdgeShowsWhole)
{
    ListBox lb;
    lb.setColumnCount(2);
    lb.setColumnWidths(QStringLiteral("100,140"));
    lb.setColumnAlignment(1, ListBox::Align::Decimal);
    lb.setColumnAlignmentOffset(1, -4);
    lb.resize(200, 80);
    lb.addRow(QStringList {QStringLiteral("x"), QStringLiteral("$2,639.80")});
    // Only the amount's ink is looked for: no focus ring along the edge.
    lb.setFocusPolicy(Qt::NoFocus);
    lb.show();
    lb.flushPendingRows();
    QApplication::processEvents();
    const int visible = lb.viewport()->width();
    ASSERT_LT(visible, 240);   // the column reaches beyond the visible part
    const QImage shot = lb.viewport()->grab().toImage();
    const QRect row = lb.visualRect(lb.model()->index(0, 1));
    int inkRight = -1;
    for (int x = 100; x < shot.width(); ++x)
        for (int y = qMax(0, row.top()); y <= qMin(shot.height() - 1, row.bottom()); ++y)
            if (qGray(shot.pixel(x, y)) < 128)
                inkRight = x;
    ASSERT_GE(inkRight, 0);   // the amount was drawn
    EXPECT_LT(inkRight, visible - 2);
}

// A figure wider than its amount column (a balance of eleven digits in a
// field laid out for eight) is drawn whole in smaller type: its ink stays
// inside the cell and stands lower than that of a short figure of the same
// form in the row below, which keeps the list's own size.
TEST(ListBox, DecimalTextWiderThanItsColumnShowsWholeInSmallerType)
{
    const struct {
        QString wide, narrow;
    } cases[] = {{QStringLiteral("($10,000,000,000.00)"), QStringLiteral("($1.00)")},
                 {QStringLiteral("$1,234,567,890,123.45"), QStringLiteral("$1.45")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wide.toStdString());
        ListBox lb;
        lb.setColumnCount(2);
        lb.setColumnWidths(QStringLiteral("90,40"));
        lb.setColumnAlignment(0, ListBox::Align::Decimal);
        lb.resize(200, 80);
        lb.addRow(QStringList {c.wide, QStringLiteral("x")});
        lb.addRow(QStringList {c.narrow, QStringLiteral("x")});
        // Only the figures' ink is looked for: no focus ring along the edges.
        lb.setFocusPolicy(Qt::NoFocus);
        lb.show();
        lb.flushPendingRows();
        QApplication::processEvents();
        ASSERT_GT(QFontMetrics(lb.font()).horizontalAdvance(c.wide), lb.columnWidth(0));   // too wide as it stands
        const QImage shot = lb.viewport()->grab().toImage();
        // The ink of a cell: its left and right columns and its height.
        struct Ink {
            int left = -1, right = -1, top = -1, bottom = -1;
        };
        auto inkOf = [&shot](const QRect &cell) {
            Ink ink;
            for (int x = cell.left(); x <= cell.right(); ++x)
                for (int y = qMax(0, cell.top()); y <= qMin(shot.height() - 1, cell.bottom()); ++y)
                    if (qGray(shot.pixel(x, y)) < 128) {
                        if (ink.left < 0)
                            ink.left = x;
                        ink.right = x;
                        ink.top = ink.top < 0 ? y : qMin(ink.top, y);
                        ink.bottom = qMax(ink.bottom, y);
                    }
            return ink;
        };
        const QRect cell = lb.visualRect(lb.model()->index(0, 0));
        const Ink wide = inkOf(cell), narrow = inkOf(lb.visualRect(lb.model()->index(1, 0)));
        ASSERT_GE(wide.left, 0);   // both amounts were drawn
        ASSERT_GE(narrow.left, 0);
        EXPECT_GT(wide.left, cell.left());
        EXPECT_LT(wide.right, cell.right());
        EXPECT_LT(wide.bottom - wide.top, narrow.bottom - narrow.top);
    }
}
