// The month and category summary pages as the program binds them: popups
// chosen by code, the lists, fields and buttons read back from the controls.

#include "SummaryFixture.h"

#include "controls/TabPanel.h"
#include "document/SummaryRows.h"
#include "support/Accessible.h"
#include "support/Heard.h"

#include <QTabBar>

#include <QAccessible>

namespace {

const QString kNone = QStringLiteral("$0.00");

}   // namespace

TEST_F(SummaryWindowTest, MonthPageWritesTheSummaryAndEmptiesWithoutAMonth)
{
    load();
    ASSERT_EQ(w->MonthMenu->rowCount(), 3);
    ASSERT_EQ(w->MonthMenu->listIndex(), -1);
    EXPECT_EQ(w->MonthLB->rowCount(), 0);

    w->MonthMenu->setListIndex(1);   // August
    const MonthSummary expected = BuildMonthSummary(*w, 1);
    ASSERT_EQ(w->MonthLB->rowCount(), 4);   // the transfer category has no row
    for (int r = 0; r < 4; ++r) {
        const auto &cells = expected.Rows[r].Cells;
        EXPECT_EQ(rowOf(w->MonthLB, r, 7), QStringList(cells.begin(), cells.end())) << r;
    }
    EXPECT_EQ(rowOf(w->MonthLB, 0, 7),
              (QStringList {"Food", "   Exp", "$100.00", "$150.00", "$230.00", "115", "$115.00", "1"}));
    EXPECT_EQ(w->MonthLB->cell(3, 7), "5");
    EXPECT_EQ(w->BTotalField->cell(0, 0), "$350.00");
    EXPECT_EQ(w->MTotalField->cell(0, 0), "($150.00)");
    EXPECT_EQ(w->YTotalField->cell(0, 0), "$220.00");
    EXPECT_EQ(w->YAvField->cell(0, 0), "$110.00");
    for (ListBox *f : {w->BTotalField, w->MTotalField, w->YTotalField, w->YAvField}) {
        EXPECT_EQ(f->rowCount(), 1);
        EXPECT_EQ(f->columnAlignment(0), ListBox::Align::Decimal);
        EXPECT_EQ(f->columnAlignmentOffset(0), app.Offset);
    }
    for (int c : {2, 3, 4, 6}) {
        EXPECT_EQ(w->MonthLB->columnAlignment(c), ListBox::Align::Decimal) << c;
        EXPECT_EQ(w->MonthLB->columnAlignmentOffset(c), app.Offset) << c;
    }
    EXPECT_TRUE(w->PrintMV->isEnabled());
    EXPECT_EQ(w->Month, 8);
    EXPECT_EQ(w->MonthAv, 2);
    EXPECT_EQ(w->CatCount, 3);

    w->MonthMenu->setListIndex(-1);
    EXPECT_EQ(w->MonthLB->rowCount(), 0);
    for (ListBox *f : {w->BTotalField, w->MTotalField, w->YTotalField, w->YAvField}) {
        EXPECT_EQ(f->rowCount(), 1);
        EXPECT_EQ(f->cell(0, 0), kNone);
        EXPECT_EQ(f->columnAlignmentOffset(0), app.Offset + 5);
    }
    EXPECT_FALSE(w->PrintMV->isEnabled());
    EXPECT_EQ(w->CatCount, 3) << "kept until a summary is built";
}

TEST_F(SummaryWindowTest, CategoryPageKeepsHeadingsOfTheLastBudgetAndStaysWithoutAChoice)
{
    load();
    w->CategoryMenu->setListIndex(0);   // Food, budget 100.00
    ASSERT_EQ(w->CategoryLB->rowCount(), 3);
    EXPECT_EQ(rowOf(w->CategoryLB, 0, 3), (QStringList {"   Jul", "$80.00", "$20.00", "$20.00"}));
    EXPECT_EQ(rowOf(w->CategoryLB, 1, 3), (QStringList {"   Aug", "$150.00", "($50.00)", "($30.00)"}));
    EXPECT_EQ(rowOf(w->CategoryLB, 2, 3), (QStringList {"   Sep", "$0.00", "$100.00", "$70.00"}));
    EXPECT_EQ(w->CategoryLB->heading(2), "Unspent budget");
    EXPECT_EQ(w->CategoryLB->heading(3), "Year-to-date unspent");
    EXPECT_FALSE(w->BudgetText->isHidden());
    EXPECT_FALSE(w->BudgetLabel->isHidden());
    EXPECT_EQ(w->BudgetText->text(), "$100.00 expenditure per month");
    EXPECT_EQ(w->TotField->cell(0, 0), "$230.00");
    EXPECT_EQ(w->AveField->cell(0, 0), "$76.67");
    EXPECT_EQ(w->YTDField->cell(0, 0), "$70.00");
    for (ListBox *f : {w->TotField, w->AveField, w->YTDField})
        EXPECT_EQ(f->columnAlignmentOffset(0), app.Offset + 5);
    for (int c : {1, 2, 3})
        EXPECT_EQ(w->CategoryLB->columnAlignmentOffset(c), app.Offset - 10) << c;
    EXPECT_TRUE(w->PrintCV->isEnabled());
    EXPECT_TRUE(w->GraphValid);
    EXPECT_EQ(w->GraphColumns, 3);
    EXPECT_EQ(w->GraphData.mid(1), QStringList({"80.00", "150.00", "0.00"}));
    EXPECT_EQ(w->BudgetDollars, 100);

    w->CategoryMenu->setListIndex(2);   // Gifts, no budget
    EXPECT_EQ(rowOf(w->CategoryLB, 2, 3), (QStringList {"   Sep", "$12.00", " ", " "}));
    EXPECT_EQ(w->CategoryLB->heading(2), "Unspent budget");
    EXPECT_TRUE(w->BudgetText->isHidden());
    EXPECT_TRUE(w->BudgetLabel->isHidden());
    EXPECT_EQ(w->YTDField->cell(0, 0), "$0.00");
    EXPECT_EQ(w->AveField->cell(0, 0), "$4.00");
    EXPECT_EQ(w->BudgetDollars, -1);

    // No category: only Print goes off; the table, fields and graph stay.
    w->CategoryMenu->setListIndex(-1);
    EXPECT_FALSE(w->PrintCV->isEnabled());
    EXPECT_EQ(w->CategoryLB->rowCount(), 3);
    EXPECT_EQ(w->CategoryLB->cell(2, 1), "$12.00");
    EXPECT_EQ(w->TotField->cell(0, 0), "$12.00");
    EXPECT_TRUE(w->GraphValid);
    EXPECT_EQ(w->GraphData.mid(1), QStringList({"0.00", "0.00", "12.00"}));
}

TEST_F(SummaryWindowTest, RedisplayAndCategoryDeletionEmptyTheMonthSummary)
{
    load();
    auto expectEmpty = [this](const char *when) {
        EXPECT_EQ(w->MonthMenu->listIndex(), -1) << when;
        EXPECT_EQ(w->MonthLB->rowCount(), 0) << when;
        EXPECT_EQ(w->MTotalField->cell(0, 0), kNone) << when;
        EXPECT_FALSE(w->PrintMV->isEnabled()) << when;
    };
    w->MonthMenu->setListIndex(2);
    ASSERT_EQ(w->MonthLB->rowCount(), 4);
    w->DisplayAllTransactions(false, QStringLiteral("test"));
    expectEmpty("after a redisplay");

    // Deleting the unused category empties the summary by itself, even when
    // the redisplay after it is skipped: no row may name a category by a
    // position that has moved or gone.
    w->MonthMenu->setListIndex(2);
    ASSERT_EQ(w->MonthLB->cell(3, 7), "5");
    w->SkipTransactionDisplay = true;
    w->CatListBox->setListIndex(4);
    w->handlers.DelCatButton_Action();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(" | ").toStdString();
    ASSERT_EQ(w->CategoryCount, 4);
    expectEmpty("after a category was deleted");
}

// A redisplay (after the automatics window, a save) empties the Category
// Summary's popup and its month rows; the totals of the category it showed go
// with them, as the Month Summary's do with its popup.
TEST_F(SummaryWindowTest, RedisplayEmptiesTheCategorySummarysTotals)
{
    load();
    w->CategoryMenu->setListIndex(0);
    ASSERT_EQ(w->TotField->cell(0, 0), "$230.00");
    ASSERT_EQ(w->AveField->cell(0, 0), "$76.67");
    w->DisplayAllTransactions(false, QStringLiteral("test"));
    ASSERT_EQ(w->CategoryMenu->listIndex(), -1);
    EXPECT_EQ(w->CategoryLB->cell(0, 1), "");
    for (ListBox *f : {w->TotField, w->AveField, w->YTDField}) {
        EXPECT_EQ(f->rowCount(), 1);
        EXPECT_EQ(f->cell(0, 0), kNone);
        EXPECT_EQ(f->columnAlignmentOffset(0), app.Offset + 5);
        EXPECT_EQ(f->figureHundredths(), std::optional<qint64>(0));
    }
}

// The Categories list and the Month Summary mark each category's kind for
// the eye ("Exp"); a screen reader says the kind's word, and the screen keeps
// the mark.
TEST_F(SummaryWindowTest, ScreenReadersSayEachCategorysKindInWords)
{
    load();
    w->MonthMenu->setListIndex(1);   // August
    w->show();
    w->MainTabPanel->setValue(1);
    w->ViewTabPanel->setValue(2);
    struct KindColumn {
        ListBox *list;
        int column;
        QStringList shown, said;
    };
    const KindColumn columns[] = {
        {w->CatListBox, 0, {"Exp", "Inc", "Exp", "Xfr", "Exp"}, {"Expense", "Income", "Expense", "Transfer", "Expense"}},
        {w->MonthLB, MonthSummaryRow::ColKind, {"Exp", "Inc", "Exp", "Exp"}, {"Expense", "Income", "Expense", "Expense"}},
    };
    for (const KindColumn &k : columns) {
        SCOPED_TRACE(k.list->objectName().toStdString());
        QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(k.list)->tableInterface();
        ASSERT_NE(cells, nullptr);
        QStringList shown, said;
        for (int r = 0; r < k.list->rowCount(); ++r) {
            shown << k.list->cell(r, k.column).trimmed();
            QAccessibleInterface *cell = cells->cellAt(r, k.column);
            ASSERT_NE(cell, nullptr) << r;
            said << cell->text(QAccessible::Name);
        }
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(said, k.said);
    }
}

// The graph says what its bars and lines show: Tab reaches it after the
// page's tab and the boxes, and a screen reader hears it as "Graph" and its
// words, the category, each month's figure (a negative one with a minus, as
// every figure is heard), the average the Average box shows, and the budget
// where its line is drawn. The words follow the graph when another category
// is chosen, and the budget line above it is a value under "Budget".
TEST_F(SummaryWindowTest, TheGraphIsHeardAsItsCategoryMonthsAverageAndBudget)
{
    load();
    entry(9, 20, 1, "-30.00", "refund");
    finishLoad();
    ToldToReader told;
    w->show();
    w->ViewTabPanel->setValue(3);
    w->CatTabPanel->setValue(1);
    w->CategoryMenu->setListIndex(0);   // Food, budget 100.00
    w->CatCanvas->grab();   // drawn, as the shown page draws it
    EXPECT_EQ(AccessibleName(w->CatCanvas), QStringLiteral("Graph"));
    auto words = [this] {
        return QAccessible::queryAccessibleInterface(w->CatCanvas)->text(QAccessible::Description);
    };
    EXPECT_EQ(words(), QStringLiteral("Food by month: Jul $80.00, Aug $150.00, Sep -$30.00. Average $66.67. "
                                      "Budget $100.00."));
    EXPECT_TRUE(words().contains(QStringLiteral("Average ") + w->AveField->cell(0, 0) + QLatin1Char('.')));
    const QList<QWidget *> stops = TabStops(w.get(), w->CategoryMenu);
    ASSERT_GE(stops.size(), 3);
    EXPECT_EQ(stops.indexOf(w->BudgetText), stops.indexOf(w->CSYear) + 1);
    EXPECT_LT(stops.indexOf(w->CatTabPanel->tabBar()), stops.indexOf(w->CatCanvas));
    // The scroll bar follows the graph, where it has something to scroll
    // (a graph drawn whole on a canvas shorter than the design's has not).
    EXPECT_EQ(stops.contains(w->CatScrollBar), w->CatScrollBar->isEnabled()) << w->CatCanvas->height();
    if (w->CatScrollBar->isEnabled()) {
        EXPECT_EQ(stops.indexOf(w->CatCanvas) + 1, stops.indexOf(w->CatScrollBar));
    }
    EXPECT_EQ(AccessibleName(w->BudgetText), QStringLiteral("$100.00 expenditure per month"));
    EXPECT_EQ(AccessibleLabel(w->BudgetText), QStringLiteral("Budget"));

    ToldToReader::clear();
    w->CategoryMenu->setListIndex(2);   // Gifts, no budget: no budget line
    w->CatCanvas->grab();   // drawn, as the shown page draws it
    EXPECT_EQ(words(), QStringLiteral("Gifts by month: Jul $0.00, Aug $0.00, Sep $12.00. Average $4.00."));
    EXPECT_EQ(ToldToReader::of(QAccessible::DescriptionChanged, w->CatCanvas).size(), 1);
    EXPECT_FALSE(TabStops(w.get()).contains(w->BudgetText));
}
