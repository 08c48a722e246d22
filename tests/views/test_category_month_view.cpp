// The Category/Month View, the drill-down into it from both summaries, Back,
// the edit sheet opened from the list, and copying the total fields, through
// the window as the program binds it.

#include "SummaryFixture.h"

#include "entry/TransactionEdit.h"

#include <QClipboard>
#include <QLineEdit>

namespace {

class CategoryMonthWindowTest : public SummaryWindowTest {
protected:
    TransactionEdit *openSheet() const { return w->findChild<TransactionEdit *>(); }
    // Sheets delete themselves once closed.
    void closeSheets()
    {
        for (TransactionEdit *s : w->findChildren<TransactionEdit *>())
            s->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Double-clicks a row of the list as the mouse does: the row selected,
    // then the handler.
    void doubleClickRow(ListBox *lb, int row)
    {
        lb->setListIndex(row);
        emit lb->doubleClick();
    }
};

}   // namespace

TEST_F(CategoryMonthWindowTest, PopupsBuildTheListOnceBothHaveAChoice)
{
    load();
    w->CatTMenu->setListIndex(0);   // Food, no month yet: nothing
    EXPECT_EQ(w->CatTListBox->rowCount(), 0);
    w->CatMMenu->setListIndex(2);   // August
    ASSERT_EQ(w->CatTListBox->rowCount(), 2);
    EXPECT_EQ(rowOf(w->CatTListBox, 1, 10),
              (QStringList {w->SetDate(2, 8, 2006), "entry", "Food", "   Exp", "$30.00", "$150.00", "0", "4",
                            "", "1", "8"}));
    EXPECT_EQ(w->SelectDisplay, 2);
    EXPECT_EQ(w->Balance.FormatValue(true), "$150.00");
    EXPECT_TRUE(w->PrintCM->isEnabled());
    EXPECT_FALSE(w->EditCM->isEnabled());
    w->handlers.CatTListBox_CellClick(0, 1, 5, 5);
    EXPECT_TRUE(w->EditCM->isEnabled());
    // Another month rebuilds; a month without entries leaves Edit and Print off.
    w->CatMMenu->setListIndex(3);
    EXPECT_EQ(w->CatTListBox->rowCount(), 0);
    EXPECT_EQ(w->SelectDisplay, 0);
    EXPECT_FALSE(w->EditCM->isEnabled());
    EXPECT_FALSE(w->PrintCM->isEnabled());
    // "All months": the year's entries of the category with the year's total.
    w->CatMMenu->setListIndex(0);
    ASSERT_EQ(w->CatTListBox->rowCount(), 3);
    EXPECT_EQ(w->CatTListBox->cell(2, 5), "$230.00");
}

TEST_F(CategoryMonthWindowTest, DrillDownFromBothSummariesAndBack)
{
    load();
    // Month summary of September, the third month; the row of Spare, the
    // category at position 5.
    w->ViewTabPanel->setValue(2);
    w->MonthMenu->setListIndex(2);
    ASSERT_EQ(w->MonthLB->cell(3, 7), "5");
    doubleClickRow(w->MonthLB, 3);
    EXPECT_EQ(w->ViewTabPanel->value(), 1);
    EXPECT_EQ(w->CatTMenu->listIndex(), 4);
    EXPECT_EQ(w->CatMMenu->listIndex(), 3);
    EXPECT_TRUE(w->CatMMenu->isVisibleTo(w->ViewTabPanel->page(1)));
    EXPECT_TRUE(w->BackButton->isEnabled());
    EXPECT_TRUE(w->JumpFromPanel);
    // A tab clicked by hand keeps the way back.
    w->ViewTabPanel->setValue(0);
    EXPECT_TRUE(w->BackButton->isEnabled());
    w->BackButton->click();
    EXPECT_EQ(w->ViewTabPanel->value(), 2);
    EXPECT_FALSE(w->BackButton->isEnabled());
    EXPECT_FALSE(w->JumpFromPanel);
    EXPECT_EQ(w->MonthLB->rowCount(), 4) << "the summary stays as it was";

    // Category summary of Food, its first row (July).
    w->ViewTabPanel->setValue(3);
    w->CategoryMenu->setListIndex(0);
    doubleClickRow(w->CategoryLB, 0);
    EXPECT_EQ(w->ViewTabPanel->value(), 1);
    EXPECT_EQ(w->CatTMenu->listIndex(), 0);
    EXPECT_EQ(w->CatMMenu->listIndex(), 1);
    ASSERT_EQ(w->CatTListBox->rowCount(), 1);
    EXPECT_EQ(w->CatTListBox->cell(0, 5), "$80.00");
    w->BackButton->click();
    EXPECT_EQ(w->ViewTabPanel->value(), 3);

    // A month-summary row that names a category beyond the list leads nowhere.
    w->ViewTabPanel->setValue(2);
    w->MonthLB->setCell(0, 7, QStringLiteral("9"));
    doubleClickRow(w->MonthLB, 0);
    EXPECT_EQ(w->ViewTabPanel->value(), 2);
    EXPECT_FALSE(w->BackButton->isEnabled());
}

TEST_F(CategoryMonthWindowTest, EditFromTheListNeverOpensAnEntryThatMovedAway)
{
    load();
    w->CatTMenu->setListIndex(0);
    w->CatMMenu->setListIndex(2);   // Food in August: ledger positions 3 and 4
    ASSERT_EQ(w->CatTListBox->cell(1, 7), "4");
    ASSERT_EQ(w->CatTListBox->cell(1, 1), "entry");

    // An entry earlier in the year moves every later one down by one; the
    // list on screen still holds the old positions for this turn.
    Transaction early = w->Ledger[1];
    early.Description = QStringLiteral("early");
    w->AddTransaction(early);
    w->WindowModified(Changed::Data, true);
    doubleClickRow(w->CatTListBox, 1);
    EXPECT_EQ(openSheet(), nullptr) << "no sheet on a position of the old ledger";
    // The list was rebuilt at once on the present ledger.
    ASSERT_EQ(w->CatTListBox->rowCount(), 2);
    EXPECT_EQ(w->CatTListBox->cell(1, 7), "5");
    EXPECT_EQ(w->CatTListBox->listIndex(), -1);

    w->Ledger[5].Description = QStringLiteral("the second August entry");
    doubleClickRow(w->CatTListBox, 1);
    TransactionEdit *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(w->TransIndex, 5);
    EXPECT_EQ(sheet->DescField->text(), "the second August entry");
    EXPECT_EQ(w->windowTitle().remove("[*]"), "Coinharbor Data - Edit Transaction");
    sheet->AmountField->setText(QStringLiteral("31.00"));
    sheet->SaveButton->click();
    closeSheets();
    EXPECT_EQ(w->Ledger[5].Amount.SaveValue(), "31.00");
    EXPECT_EQ(w->Ledger[4].Amount.SaveValue(), "120.00") << "the other August entry is untouched";
    // The save redisplayed: the popups lost their choice, so the list went.
    EXPECT_EQ(w->CatTListBox->rowCount(), 0);
    EXPECT_EQ(w->SelectDisplay, 0);
    EXPECT_FALSE(w->EditCM->isEnabled());
    EXPECT_FALSE(w->PrintCM->isEnabled());

    // The Edit button opens the same way, with the program's name in the title.
    w->CatTMenu->setListIndex(0);
    w->CatMMenu->setListIndex(1);
    w->CatTListBox->setListIndex(0);
    w->EditCM->setEnabled(true);
    w->EditCM->click();
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(w->TransIndex, w->CatTListBox->cell(0, 7).toInt());
    EXPECT_EQ(w->windowTitle().remove("[*]"), "Coinharbor - Edit Transaction");
    closeSheets();
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(" | ").toStdString();
}

TEST_F(CategoryMonthWindowTest, ASaveAfterADrillDownResetsTheSummaries)
{
    load();
    w->MonthMenu->setListIndex(1);
    doubleClickRow(w->MonthLB, 0);
    ASSERT_TRUE(w->JumpFromPanel);
    ASSERT_EQ(w->CatTListBox->rowCount(), 2);
    doubleClickRow(w->CatTListBox, 0);
    TransactionEdit *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->DescField->setText(QStringLiteral("renamed"));
    sheet->SaveButton->click();
    closeSheets();
    EXPECT_FALSE(w->JumpFromPanel);
    EXPECT_FALSE(w->BackButton->isEnabled());
    EXPECT_EQ(w->MonthLB->rowCount(), 0);
    EXPECT_EQ(w->CatTListBox->rowCount(), 0);
}

TEST_F(CategoryMonthWindowTest, EachTotalFieldCopiesWhatItShows)
{
    load();
    w->MonthMenu->setListIndex(1);   // August: the month total is negative
    w->CategoryMenu->setListIndex(0);
    const std::pair<ListBox *, const char *> fields[] = {
        {w->BTotalField, "$350.00"}, {w->MTotalField, "($150.00)"}, {w->YTotalField, "$220.00"},
        {w->TotField, "$230.00"},    {w->AveField, "$76.67"},       {w->YTDField, "$70.00"},
    };
    for (const auto &[field, shown] : fields) {
        QGuiApplication::clipboard()->clear();
        doubleClickRow(field, 0);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(shown))
            << field->objectName().toStdString();
    }
    // The placeholder of a month summary not built is copied as it stands.
    w->MonthMenu->setListIndex(-1);
    doubleClickRow(w->YTotalField, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "$0.00");
}
