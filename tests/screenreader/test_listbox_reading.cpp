// What a screen reader hears of a list box, through Qt's accessibility
// interface and the events it is told: each tick as its state, with the
// toggle action; a figure box as its name and figure; a negative figure with
// a minus; the row a move chooses; the cell Left and Right reach,
// under its heading; and the focus only from the list that has the keys.

#include "controls/ListBox.h"
#include "platform/SpokenFigure.h"
#include "screenreader/AccessibleNames.h"
#include "screenreader/AccessibleTable.h"
#include "support/Accessible.h"
#include "support/AccessibleEvents.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// A window with a register-like list (a tick, the date, the description, a
// hidden position, an amount and a balance) and a field beside it that can
// take the keys.
class ListReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(520, 300);
        list = new ListBox(&window);
        list->setGeometry(0, 0, 500, 200);
        list->setColumnCount(6);
        list->setColumnWidths(QStringLiteral("28,75,150,0,100,100"));
        const QStringList headings = {"OK", "Date", "Description", "Index", "Amount", "Balance"};
        for (int c = 0; c < headings.size(); ++c)
            list->setHeading(c, headings[c]);
        list->setColumnType(0, ListBox::ColumnType::CheckBox);
        for (int c : {4, 5})
            list->setColumnAlignment(c, ListBox::Align::Decimal);
        list->addRow(QStringList {" ", "1/01/26", "Rent 1", "1", "$1,500.00", "($1,500.00)"});
        list->addRow(QStringList {" ", "2/01/26", "Rent 2", "2", "$1,500.00", "($3,000.00)"});
        list->addRow(QStringList {" ", "3/01/26", "(Refund)", "3", "($20.00)", "($2,980.00)"});
        other = new QLineEdit(&window);
        other->setGeometry(0, 220, 100, 20);
        window.show();
        QApplication::setActiveWindow(&window);
        list->flushPendingRows();
        QApplication::processEvents();
        table = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
    }

    // The cell of the table's row and column (the hidden position is no
    // column of it: the amount is column 3).
    QAccessibleInterface *cell(int row, int column) const { return table->tableInterface()->cellAt(row, column); }
    static QString headingOf(QAccessibleInterface *cell)
    {
        const QList<QAccessibleInterface *> headers = cell->tableCellInterface()->columnHeaderCells();
        return headers.size() == 1 ? headers[0]->text(QAccessible::Name) : QStringLiteral("(no heading)");
    }
    // The cell the last focus event told about the list; nullptr for none.
    QAccessibleInterface *lastFocus(const ToldToReader &told) const
    {
        const QList<ToldToReader::Event> focus = told.of(QAccessible::Focus, list);
        return focus.isEmpty() || focus.last().about == table ? nullptr : focus.last().about;
    }

    QWidget window;
    ListBox *list = nullptr;
    QLineEdit *other = nullptr;
    QAccessibleInterface *table = nullptr;
};

}   // namespace

// A tick is heard as its state: a checkable cell named by its heading, with
// the toggle action a screen reader looks for. The action ticks the row as
// Space and a click do (cellAction, which the register books), and each
// change is told as the cell's checked state.
TEST_F(ListReadingTest, ATickIsHeardAsItsStateAndTheToggleActionTicksItAsSpaceDoes)
{
    QList<std::pair<int, int>> actions;
    QObject::connect(list, &ListBox::cellAction, [&](int row, int column) { actions.append({row, column}); });
    QAccessibleInterface *tick = cell(1, 0);
    EXPECT_EQ(tick->text(QAccessible::Name), QString());
    EXPECT_EQ(headingOf(tick), "OK");
    EXPECT_TRUE(tick->state().checkable);
    EXPECT_FALSE(tick->state().checked);
    QAccessibleActionInterface *act = tick->actionInterface();
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->actionNames(), QStringList {"toggle"});
    EXPECT_EQ(cell(1, 1)->actionInterface(), nullptr);   // a text cell toggles nothing

    ToldToReader told;
    act->doAction(QStringLiteral("toggle"));
    EXPECT_TRUE(list->cellCheck(1, 0));
    EXPECT_TRUE(tick->state().checked);
    EXPECT_EQ(actions, (QList<std::pair<int, int>> {{1, 0}}));
    QList<ToldToReader::Event> changes = told.of(QAccessible::StateChanged, list);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0].changed.checked);
    EXPECT_EQ(changes[0].about, tick);

    // Space on the chosen row goes the same way; the screen reader's cell is
    // the tick, where the new state is heard.
    list->setFocus();
    list->setListIndex(1);
    QTest::keyClick(list, Qt::Key_Right);
    ToldToReader::clear();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(list->cellCheck(1, 0));
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_EQ(actions, (QList<std::pair<int, int>> {{1, 0}, {1, 0}}));
    changes = told.of(QAccessible::StateChanged, list);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0].changed.checked);
    EXPECT_EQ(changes[0].about, tick);
    EXPECT_EQ(lastFocus(told), tick);

    // A tick set by code is told too.
    ToldToReader::clear();
    list->setCellCheck(2, 0, true);
    changes = told.of(QAccessible::StateChanged, list);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].about, cell(2, 0));
}

// A negative figure reaches a screen reader with a minus, in the figure
// columns; the screen keeps its parentheses, and a text in parentheses
// stays as it is.
TEST_F(ListReadingTest, ANegativeFigureIsReadWithAMinusWhileTheScreenKeepsItsParentheses)
{
    struct Case {
        int row, column, tableColumn;
        const char *shown, *heard;
    };
    const Case cases[] = {
        {1, 4, 3, "$1,500.00", "$1,500.00"},
        {1, 5, 4, "($3,000.00)", "-$3,000.00"},
        {2, 4, 3, "($20.00)", "-$20.00"},
        {2, 2, 2, "(Refund)", "(Refund)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(list->cell(c.row, c.column), QString::fromLatin1(c.shown));
        EXPECT_EQ(list->model()->data(list->model()->index(c.row, c.column)).toString(), QString::fromLatin1(c.shown));
        EXPECT_EQ(cell(c.row, c.tableColumn)->text(QAccessible::Name), QString::fromLatin1(c.heard));
    }
}

TEST(SpokenFigure, TheParenthesesOfANegativeFigureBecomeAMinus)
{
    const std::pair<const char *, const char *> cases[] = {
        {"($18,000.00)", "-$18,000.00"},  {"(1,250.50)", "-1,250.50"}, {"(12,50 €)", "-12,50 €"},
        {"  ($3.00)", "-$3.00"},           {"$18,000.00", "$18,000.00"}, {"(Refund)", "(Refund)"},
        {"()", "()"},                      {"", ""},                     {"too large to show", "too large to show"},
    };
    for (const auto &[shown, heard] : cases)
        EXPECT_EQ(accessible::SpokenFigure(QString::fromUtf8(shown)), QString::fromUtf8(heard)) << shown;
}

// The move that chooses a row reads it, the first one too (the focus stood
// on the first row already), and Tab into a list with a chosen row reads
// that row after the list.
TEST_F(ListReadingTest, TheMoveThatChoosesARowReadsItAndTabIntoAListReadsItsChosenRow)
{
    list->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(list->listIndex(), -1);
    ToldToReader told;
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_EQ(lastFocus(told), cell(0, 0));
    ToldToReader::clear();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_EQ(lastFocus(told), cell(1, 0));

    list->setListIndex(2);
    other->setFocus();
    QApplication::processEvents();
    ToldToReader::clear();
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(lastFocus(told), cell(2, 0));

    // Without a chosen row the list alone is heard.
    list->setListIndex(-1);
    other->setFocus();
    QApplication::processEvents();
    ToldToReader::clear();
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(lastFocus(told), nullptr);
}

// Left and Right move the screen reader's cell along the chosen row, past
// the hidden column, each cell told under its heading; the row stays
// chosen and no click is sent. Up and Down keep the column.
TEST_F(ListReadingTest, LeftAndRightMoveTheReadCellAlongTheChosenRowUnderItsHeading)
{
    list->setFocus();
    list->setListIndex(1);
    QApplication::processEvents();
    int clicks = 0;
    QObject::connect(list, &ListBox::cellClick, [&] { ++clicks; });
    ToldToReader told;
    struct Step {
        Qt::Key key;
        int row, column;
        const char *heading, *heard;
    };
    const Step steps[] = {
        {Qt::Key_Right, 1, 1, "Date", "2/01/26"},
        {Qt::Key_Right, 1, 2, "Description", "Rent 2"},
        {Qt::Key_Right, 1, 4, "Amount", "$1,500.00"},
        {Qt::Key_Right, 1, 5, "Balance", "-$3,000.00"},
        {Qt::Key_Right, 1, 5, "Balance", "-$3,000.00"},   // the last cell stays
        {Qt::Key_Left, 1, 4, "Amount", "$1,500.00"},
        {Qt::Key_Left, 1, 2, "Description", "Rent 2"},
        {Qt::Key_Down, 2, 2, "Description", "(Refund)"},
        {Qt::Key_Left, 2, 1, "Date", "3/01/26"},
        {Qt::Key_Left, 2, 0, "OK", ""},
        {Qt::Key_Left, 2, 0, "OK", ""},
    };
    int rowClicks = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.heading);
        QTest::keyClick(list, s.key);
        if (s.key == Qt::Key_Down)
            ++rowClicks;
        EXPECT_EQ(list->listIndex(), s.row);
        EXPECT_EQ(list->currentIndex().row(), s.row);
        EXPECT_EQ(list->currentIndex().column(), s.column);
        QAccessibleInterface *told_ = lastFocus(told);
        ASSERT_NE(told_, nullptr);
        EXPECT_EQ(told_->tableCellInterface()->rowIndex(), s.row);
        EXPECT_EQ(headingOf(told_), QString::fromLatin1(s.heading));
        EXPECT_EQ(told_->text(QAccessible::Name), QString::fromLatin1(s.heard));
        EXPECT_TRUE(told_->state().focused);
    }
    EXPECT_EQ(clicks, rowClicks);
}

// A list without the keys announces no focus: its change of row (a saved
// entry chosen from a sheet) is told as a selection only. With the keys it
// is told as the focus.
TEST_F(ListReadingTest, AListWithoutTheKeysTellsItsNewRowAsASelectionOnly)
{
    other->setFocus();
    QApplication::processEvents();
    ToldToReader told;
    list->setListIndex(2);
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_TRUE(told.of(QAccessible::Focus, list).isEmpty());
    const QList<ToldToReader::Event> chosen = told.of(QAccessible::SelectionAdd, list);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(chosen[0].about->tableCellInterface()->rowIndex(), 2);

    list->setFocus();
    QApplication::processEvents();
    ToldToReader::clear();
    list->setListIndex(0);
    EXPECT_EQ(lastFocus(told), cell(0, 0));
}

// A heading cut short to fit its column is heard as its word, wherever a
// screen reader asks for it (the heading itself, a cell's heading, the
// column, a tick's action); the screen keeps the short one. A heading set
// anew says its own word or none, never the one before.
TEST_F(ListReadingTest, AHeadingCutShortIsHeardAsItsWordWhileTheScreenKeepsIt)
{
    list->setHeading(0, QStringLiteral("OK"), QStringLiteral("Cleared"));
    list->setHeading(4, QStringLiteral("Amt"), QStringLiteral("Amount"));
    auto heard = [&] {
        return QStringList {headingOf(cell(0, 3)), table->tableInterface()->columnDescription(3),
                            headingOf(cell(0, 0)),
                            cell(0, 0)->actionInterface()->localizedActionDescription(QStringLiteral("toggle"))};
    };
    EXPECT_EQ(heard(), (QStringList {"Amount", "Amount", "Cleared", "Ticks or unticks Cleared"}));
    EXPECT_EQ(list->heading(4), "Amt");
    EXPECT_EQ(list->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Amt");

    list->setHeading(0, QStringLiteral(" OK "));
    list->setHeading(4, QStringLiteral("Credit"));
    EXPECT_EQ(heard(), (QStringList {"Credit", "Credit", "OK", "Ticks or unticks OK"}));
}

// A column of no width is no column of the table: one hidden by its width
// of 0, and one its header has squeezed to nothing without hiding it.
TEST(ListBoxReading, AColumnOfNoWidthIsNoColumnOfTheTableHiddenOrNot)
{
    ListBox lb;
    lb.setColumnCount(4);
    lb.setColumnWidths(QStringLiteral("40,0,60,60"));
    for (int c = 0; c < 4; ++c)
        lb.setHeading(c, QString(QChar(u'A' + c)));
    lb.addRow(QStringList {"a", "b", "c", "d"});
    lb.resize(300, 100);
    lb.show();
    lb.flushPendingRows();
    QApplication::processEvents();
    QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(&lb)->tableInterface();
    auto read = [&] {
        QStringList headings;
        for (int c = 0; c < cells->columnCount(); ++c)
            headings << cells->columnDescription(c);
        return headings;
    };
    EXPECT_TRUE(lb.isColumnHidden(1));
    EXPECT_EQ(read(), (QStringList {"A", "C", "D"}));
    lb.horizontalHeader()->resizeSection(2, 0);
    EXPECT_FALSE(lb.isColumnHidden(2));
    EXPECT_EQ(read(), (QStringList {"A", "D"}));
    EXPECT_EQ(accessible::Table::childNumber(lb, lb.model()->index(0, 2)), -1);
}

namespace {

// A figure box in `window` as the program's windows make one: one
// decimal-aligned cell, no heading.
ListBox *FigureBoxIn(QWidget *window, const QRect &place)
{
    auto *box = new ListBox(window);
    box->setGeometry(place);
    box->setColumnCount(1);
    box->setFigureBox(true);
    box->setColumnAlignment(0, ListBox::Align::Decimal);
    box->setHasHeading(false);
    return box;
}

}   // namespace

// A figure box is heard as one field: named by its label, its text the
// figure with a minus where the screen shows parentheses, never a table of
// one row and one column. A new figure is told once the box is filled, while
// it has the keys.
TEST(FigureBoxReading, AFigureBoxIsHeardAsItsLabelAndFigureAndANewFigureIsToldWhileItHasTheKeys)
{
    QWidget window;
    window.resize(300, 100);
    auto *label = new QLabel(QStringLiteral("Final balance:"), &window);
    label->setGeometry(0, 0, 90, 20);
    ListBox *box = FigureBoxIn(&window, QRect(100, 0, 120, 20));
    accessible::LabelFor(label, box);
    box->showFigure(QStringLiteral("($18,000.00)"), -1800000);
    auto *other = new QLineEdit(&window);
    other->setGeometry(0, 40, 100, 20);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_TRUE(iface->state().focusable);
    EXPECT_EQ(iface->tableInterface(), nullptr);
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_EQ(iface->text(QAccessible::Name), "Final balance:");
    EXPECT_EQ(AccessibleLabel(box), "Final balance:");
    EXPECT_EQ(iface->text(QAccessible::Value), "-$18,000.00");
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->textInterface()->characterCount(), 11);
    EXPECT_EQ(iface->textInterface()->text(0, 11), "-$18,000.00");
    ASSERT_NE(iface->valueInterface(), nullptr);
    EXPECT_EQ(iface->valueInterface()->currentValue().toDouble(), -18000.0);
    EXPECT_EQ(box->cell(0, 0), "($18,000.00)");   // the screen keeps its parentheses

    auto write = [&](const char *figure, qint64 hundredths) {
        box->showFigure(QString::fromLatin1(figure), hundredths);
        QApplication::processEvents();
    };
    ToldToReader told;
    other->setFocus();
    write("($17,000.00)", -1700000);
    EXPECT_TRUE(told.of(QAccessible::ValueChanged, box).isEmpty());   // without the keys
    box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(iface->text(QAccessible::Value), "-$17,000.00");
    ToldToReader::clear();
    write("$250.00", 25000);
    QList<ToldToReader::Event> changes = told.of(QAccessible::ValueChanged, box);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].value.toDouble(), 250.0);
    EXPECT_EQ(iface->text(QAccessible::Value), "$250.00");
    ToldToReader::clear();
    write("$250.00", 25000);   // the same figure again: nothing new to hear
    EXPECT_TRUE(told.of(QAccessible::ValueChanged, box).isEmpty());
    // A box tells no cell as its focus.
    for (const ToldToReader::Event &t : told.of(QAccessible::Focus, box))
        EXPECT_EQ(t.about, iface);
}

// A figure is one word to a reader: with the pointer anywhere in a figure
// box (Orca's mouse review over the Final balance), and at every offset of
// the figure it is told, the word is the whole figure, never its sign alone.
// The pointer finds the character drawn under it, in the text the reader is
// told: the first at the box's left, the last digit at the figure's end.
// A figure whose text begins with blanks (a short figure padded to its
// column) is told without them: the pointer over each drawn character finds
// that very character, the opening parenthesis its minus, a blank before the
// figure its first character.
TEST(FigureBoxReading, EveryPlaceInAFigureBoxGivesTheWholeFigureAsItsWord)
{
    QWidget window;
    window.resize(300, 100);
    ListBox *box = FigureBoxIn(&window, QRect(100, 0, 180, 20));
    window.show();
    QApplication::processEvents();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    const struct {
        const char *shown;
        qint64 hundredths;
        const char *told;
    } figures[] = {{"($8,051.64)", -805164, "-$8,051.64"},
                   {"$8,051.64", 805164, "$8,051.64"},
                   {"    $51.64", 5164, "$51.64"},
                   {"   ($8,051.64)", -805164, "-$8,051.64"},
                   {" 7.00", 700, "7.00"}};
    for (const auto &f : figures) {
        SCOPED_TRACE(f.shown);
        box->showFigure(QString::fromLatin1(f.shown), f.hundredths);
        QApplication::processEvents();
        QAccessibleTextInterface *text = iface->textInterface();
        ASSERT_NE(text, nullptr);
        const int count = text->characterCount();
        ASSERT_EQ(text->text(0, count).toStdString(), f.told);
        auto wordAt = [text](int offset) {
            int start = -2, end = -2;
            const QString word = text->textAtOffset(offset, QAccessible::WordBoundary, &start, &end);
            return (word + QStringLiteral(" [%1,%2)").arg(start).arg(end)).toStdString();
        };
        const std::string whole = (QString::fromLatin1(f.told) + QStringLiteral(" [0,%1)").arg(count)).toStdString();
        for (int offset = 0; offset <= count; ++offset) {
            EXPECT_EQ(wordAt(offset), whole) << "at " << offset;
            int start = 0, end = 0;
            EXPECT_EQ(text->textBeforeOffset(offset, QAccessible::WordBoundary, &start, &end).toStdString(), "")
                << offset;
            EXPECT_EQ(text->textAfterOffset(offset, QAccessible::WordBoundary, &start, &end).toStdString(), "")
                << offset;
        }
        const QRect r = iface->rect();
        int before = 0;
        for (int x = r.left(); x <= r.right(); ++x) {
            const QPoint point(x, r.center().y());
            const int offset = text->offsetAtPoint(point);
            ASSERT_GE(offset, 0) << "at x " << x;
            ASSERT_LT(offset, count) << "at x " << x;
            EXPECT_GE(offset, before) << "the pointer going right went back in the figure at x " << x;
            before = offset;
            EXPECT_EQ(wordAt(offset), whole) << "at x " << x;
            const QString shown = QString::fromLatin1(f.shown), told = QString::fromLatin1(f.told);
            const int drawnAt = box->figureCharacterAt(box->viewport()->mapFromGlobal(point).x());
            ASSERT_GE(drawnAt, 0);
            const QChar drawn = shown.at(drawnAt);
            if (drawnAt < shown.size() - shown.trimmed().size() || drawn == QLatin1Char('('))
                EXPECT_EQ(offset, 0) << "at x " << x << " over '" << QString(drawn).toStdString() << "'";
            else if (drawn == QLatin1Char(')'))
                EXPECT_EQ(offset, count - 1) << "at x " << x;
            else
                EXPECT_EQ(told.at(offset), drawn)
                    << "at x " << x << ": drawn '" << QString(drawn).toStdString() << "', told '"
                    << QString(told.at(offset)).toStdString() << "'";
        }
        EXPECT_EQ(text->offsetAtPoint(QPoint(r.left(), r.center().y())), 0);
        EXPECT_EQ(text->offsetAtPoint(QPoint(r.right(), r.center().y())), count - 1);
        EXPECT_EQ(text->offsetAtPoint(QPoint(r.left() - 5, r.center().y())), -1);
        EXPECT_EQ(text->offsetAtPoint(QPoint(r.right() + 5, r.center().y())), -1);
    }
}

// The keys stand only in the columns the list shows, which are the columns a
// screen reader reads: the first arrow chooses its row in the first shown
// column, not in one its header squeezed to nothing, and is heard; Space
// ticks no tick box past the list's right edge, which nobody sees.
TEST(ListBoxReading, TheKeysStandOnlyInTheColumnsTheListShows)
{
    QWidget window;
    window.resize(300, 200);
    auto *lb = new ListBox(&window);
    lb->setGeometry(0, 0, 250, 150);
    lb->setColumnCount(4);
    lb->setColumnWidths(QStringLiteral("40,120,120,60"));
    for (int c = 0; c < 4; ++c)
        lb->setHeading(c, QStringList {"Index", "Name", "Amount", "Flag"}[c]);
    lb->setColumnType(3, ListBox::ColumnType::CheckBox);
    lb->addRow(QStringList {"1", "Rent", "$1,500.00", " "});
    lb->addRow(QStringList {"2", "Power", "$120.00", " "});
    window.show();
    QApplication::setActiveWindow(&window);
    lb->flushPendingRows();
    lb->horizontalHeader()->resizeSection(0, 0);
    lb->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(lb->isColumnHidden(0));
    ASSERT_EQ(lb->shownColumns(), (QList<int> {1, 2}));
    int ticks = 0;
    QObject::connect(lb, &ListBox::cellAction, [&] { ++ticks; });

    ToldToReader told;
    QTest::keyClick(lb, Qt::Key_Down);
    EXPECT_EQ(lb->listIndex(), 0);
    EXPECT_EQ(lb->currentIndex().column(), 1);
    const QList<ToldToReader::Event> focus = told.of(QAccessible::Focus, lb);
    ASSERT_FALSE(focus.isEmpty());
    QAccessibleInterface *cell = focus.last().about;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "Rent");

    QTest::keyClick(lb, Qt::Key_Space);
    EXPECT_FALSE(lb->cellCheck(0, 3));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(lb->listIndex(), 0);
}

// A cell a screen reader holds follows its row while rows above it go (as
// Qt's own table cells do), and is no cell once its own row is gone or the
// list is refilled: it never reads another entry's text.
TEST_F(ListReadingTest, ACellFollowsItsRowAndGoesWithIt)
{
    {
        ToldToReader told;   // Qt tells a table of its rows' changes only while a reader listens
        QAccessibleInterface *rent2 = cell(1, 2);
        const QAccessible::Id rent1 = QAccessible::uniqueId(cell(0, 2));
        ASSERT_EQ(rent2->text(QAccessible::Name), "Rent 2");
        list->removeRow(0);
        EXPECT_EQ(rent2->text(QAccessible::Name), "Rent 2");
        EXPECT_EQ(rent2->tableCellInterface()->rowIndex(), 0);
        EXPECT_EQ(cell(0, 2), rent2);
        EXPECT_EQ(table->child(table->indexOfChild(rent2)), rent2);
        EXPECT_EQ(cell(1, 2)->text(QAccessible::Name), "(Refund)");
        // The cell of the row deleted is gone, or reads nothing.
        if (QAccessibleInterface *gone = QAccessible::accessibleInterface(rent1)) {
            EXPECT_FALSE(gone->isValid());
            EXPECT_EQ(gone->text(QAccessible::Name), QString());
        }
    }
    // Without a reader listening the cells follow their rows all the same.
    QAccessibleInterface *refund = cell(1, 2);
    list->removeRow(0);
    EXPECT_EQ(refund->text(QAccessible::Name), "(Refund)");
    EXPECT_EQ(refund->tableCellInterface()->rowIndex(), 0);
    EXPECT_EQ(cell(0, 2), refund);

    // A refilled list keeps none of its cells.
    const QAccessible::Id before = QAccessible::uniqueId(cell(0, 1));
    list->deleteAllRows();
    list->addRow(QStringList {" ", "9/09/26", "Other", "9", "$1.00", "$1.00"});
    list->flushPendingRows();
    if (QAccessibleInterface *old = QAccessible::accessibleInterface(before)) {
        EXPECT_FALSE(old->isValid());
    }
    EXPECT_EQ(cell(0, 1)->text(QAccessible::Name), "9/09/26");
}

// One move down a list is told as Qt's own table tells it, event for event:
// the row chosen, the row let go and the new cell as the focus, and the
// scroll bar's new value where the move scrolls; nothing more.
TEST(ListBoxReading, OneMoveIsToldAsQtsOwnTableTellsItButForTheSelection)
{
    QWidget window;
    window.resize(600, 200);
    auto *lb = new ListBox(&window);
    lb->setGeometry(0, 0, 280, 120);
    lb->setColumnCount(3);
    lb->setColumnWidths(QStringLiteral("80,100,80"));
    auto *qt = new QTableView(&window);
    qt->setGeometry(300, 0, 280, 120);
    QStandardItemModel rows(30, 3);
    for (int r = 0; r < 30; ++r) {
        lb->addRow(QStringList {QString::number(r), QStringLiteral("Entry %1").arg(r), QStringLiteral("$1.00")});
        for (int c = 0; c < 3; ++c)
            rows.setItem(r, c, new QStandardItem(lb->cell(r, c)));
    }
    qt->setModel(&rows);
    for (QTableView *v : {static_cast<QTableView *>(lb), qt}) {
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->verticalHeader()->hide();
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setColumnWidth(0, 80);
        v->setColumnWidth(1, 100);
        v->setColumnWidth(2, 80);
    }
    qt->verticalHeader()->setDefaultSectionSize(lb->verticalHeader()->defaultSectionSize());
    window.show();
    QApplication::setActiveWindow(&window);
    lb->flushPendingRows();
    QApplication::processEvents();

    auto told = [](QTableView *v, int from, int moves) {
        v->setFocus();
        v->setCurrentIndex(v->model()->index(from, 0));
        v->selectRow(from);
        QApplication::processEvents();
        ToldToReader reader;
        for (int m = 0; m < moves; ++m)
            QTest::keyClick(v, Qt::Key_Down);
        QApplication::processEvents();
        QStringList kinds;
        for (const ToldToReader::Event &e : std::as_const(ToldToReader::events()))
            kinds << QStringLiteral("%1 %2").arg(int(e.type), 0, 16).arg(
                QString::fromLatin1(e.object ? e.object->metaObject()->className() : "-"));
        return kinds;
    };
    // A move while the list has the keys is told as Qt's table tells it, but
    // for the row chosen and the row let go: the focus names the row, and the
    // two selection events on every Down put a screen reader behind a fast run.
    auto withoutSelection = [](QStringList kinds) {
        kinds.removeIf([](const QString &k) {
            const int type = k.section(u' ', 0, 0).toInt(nullptr, 16);
            return type >= QAccessible::Selection && type <= QAccessible::SelectionWithin;
        });
        return kinds.join(u'|').toStdString();
    };
    for (int from : {1, 2}) {
        SCOPED_TRACE(from);
        const QStringList mine = told(lb, from, 1);
        const QStringList qts = told(qt, from, 1);
        EXPECT_EQ(mine.join(u'|').replace(QStringLiteral("ListBox"), QStringLiteral("QTableView")).toStdString(),
                  withoutSelection(qts));
    }
    // Down to the row below the last shown: the list scrolls too.
    const QStringList mine = told(lb, 3, 4);
    const QStringList qts = told(qt, 3, 4);
    EXPECT_EQ(mine.join(u'|').replace(QStringLiteral("ListBox"), QStringLiteral("QTableView")).toStdString(),
              withoutSelection(qts));
}

// A run down the list with Down tells a screen reader no more per row than
// Qt's own table tells for the same move, measured here on a QTableView of
// the same rows beside it: a reader that falls behind the keys is still
// reading a row the user has left (Delete then takes a row never heard). The
// row moved to is told, as the focus.
TEST_F(ListReadingTest, EachDownTellsNoMoreThanQtsOwnTableTellsForTheSameMove)
{
    QStandardItemModel rows(0, 6);
    for (int r = 0; r < list->rowCount(); ++r) {
        QList<QStandardItem *> cells;
        for (int c = 0; c < 6; ++c)
            cells << new QStandardItem(list->cell(r, c));
        rows.appendRow(cells);
    }
    auto *qtTable = new QTableView(&window);
    qtTable->setModel(&rows);
    qtTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    qtTable->setSelectionMode(QAbstractItemView::SingleSelection);
    qtTable->setColumnHidden(3, true);
    qtTable->setGeometry(0, 0, 500, 200);
    qtTable->show();
    QApplication::processEvents();

    // What one Down from the first row tells, each event by its type.
    ToldToReader told;
    const auto toldByDown = [](QAbstractItemView *view, const std::function<void()> &firstRow) {
        view->setFocus();
        firstRow();
        QApplication::processEvents();
        ToldToReader::clear();
        QTest::keyClick(view, Qt::Key_Down);
        QApplication::processEvents();
        QList<QAccessible::Event> types;
        for (const ToldToReader::Event &e : std::as_const(ToldToReader::events()))
            types << e.type;
        return types;
    };
    const QList<QAccessible::Event> byQt = toldByDown(qtTable, [&] { qtTable->selectRow(0); });
    ASSERT_EQ(qtTable->currentIndex().row(), 1);
    ASSERT_TRUE(byQt.contains(QAccessible::Focus));
    const QList<QAccessible::Event> byList = toldByDown(list, [&] { list->setListIndex(0); });
    ASSERT_EQ(list->listIndex(), 1);
    EXPECT_LE(byList.size(), byQt.size()) << "the list told " << byList.size() << ", Qt's table " << byQt.size();
    // The row is told as the focus, which a reader reads with its state; the
    // choice beside it, which Qt's table tells too, is not.
    EXPECT_EQ(byList, QList<QAccessible::Event> {QAccessible::Focus});
    ASSERT_NE(lastFocus(told), nullptr);
    EXPECT_EQ(lastFocus(told)->tableCellInterface()->rowIndex(), 1);
}
