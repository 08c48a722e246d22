// The window side of a loaded year: lists, headings, year labels, the
// redisplay and the account register, read back from the real controls.

#include "support/FrameFixture.h"
#include "document/EntryRows.h"
#include "core/CCNumberFormat.h"
#include "support/AccessibleEvents.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"
#include "support/ShotsFolder.h"

#include <QAccessible>
#include <QClipboard>
#include <QHash>
#include <QSet>
#include <QDir>

namespace {

class RegisterWindowTest : public FrameTest {
protected:
    UsFormat format;
    void SetUp() override
    {
        FrameTest::SetUp();
        // Printing is bound here so the rules that enable its buttons show;
        // PrintButtonsStayOffWhileNothingPrints covers the unbound case.
        Coinhrbr::SetBinder([](Coinhrbr &w) {
            for (auto slot : {&Coinhrbr::Handlers::PrintSumA_Action, &Coinhrbr::Handlers::PrintSumB_Action,
                              &Coinhrbr::Handlers::PrintTrans_Action})
                w.handlers.*slot = [] {};
        });
        offset = app.Offset;
        app.Offset = -30;
    }
    void TearDown() override
    {
        Coinhrbr::SetBinder({});
        app.Offset = offset;
        FrameTest::TearDown();
    }

    // Two accounts, three categories, three entries, loaded as opening a
    // file does: empty, fill the arrays, then the three loads.
    std::unique_ptr<Coinhrbr> loadedWindow(bool wideMode, int startMonth = 1)
    {
        auto w = openWindow(wideMode);
        w->SetDateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        w->Year = 2024;
        w->StartMonth = startMonth;
        w->ClearAllEntries();
        using Kind = DefinitionRules::CategoryKind;
        w->AppendAccount(
            Uncomputed(MakeAccount(1, QStringLiteral("111"), "1000.00", QStringLiteral("Cheque"))));
        w->AppendAccount(
            Uncomputed(MakeAccount(2, QStringLiteral("222"), "500.00", QStringLiteral("Savings"))));
        const Category food = MakeCategory(1, QStringLiteral("Food"), Kind::Expense, 1);
        const Category pay = MakeCategory(2, QStringLiteral("Salary"), Kind::Income, 1, 0, "1500.00");
        const Category save = MakeCategory(3, QStringLiteral("Save"), Kind::Transfer, 1, 2);
        w->AppendCategory(food);
        w->AppendCategory(pay);
        w->AppendCategory(save);
        Transaction t1 = EntryIn(food, 5, 3, 2024, QStringLiteral("Market"), "45.50");
        t1.OKTick = true;
        w->AppendLedgerEntry(t1);
        w->AppendLedgerEntry(EntryIn(pay, 10, 3, 2024, QStringLiteral("Pay"), "2000.00"));
        w->AppendLedgerEntry(EntryIn(save, 9, 12, 2024, QStringLiteral("To savings"), "300.00"));
        w->Months = 12;
        w->LoadAccounts();
        w->LoadCategories();
        w->LoadTransactions();
        w->Loaded = true;
        return w;
    }

    static QStringList row(const ListBox *lb, int r)
    {
        QStringList cells;
        for (int c = 0; c <= 12; ++c)
            cells << lb->cell(r, c);
        return cells;
    }

    int offset = 0;
};

}   // namespace

TEST_F(RegisterWindowTest, AllAccountsNarrowFillsEveryCell)
{
    auto w = loadedWindow(false);
    ListBox *t = w->TransListBox;
    ASSERT_EQ(t->rowCount(), 3);
    const QString d1 = w->SetDate(5, 3, 2024), d2 = w->SetDate(10, 3, 2024), d3 = w->SetDate(9, 12, 2024);
    EXPECT_EQ(row(t, 0),
              (QStringList {" ", d1, "Market", "Food", "   Exp", "$45.50", "$1,454.50", "0", "1", "240305",
                            "1", "3", "1454.50"}));
    EXPECT_EQ(row(t, 1),
              (QStringList {" ", d2, "Pay", "Salary", "   Inc", "$2,000.00", "$3,454.50", "1", "2", "240310",
                            "1", "3", "3454.50"}));
    // A transfer between two accounts moves nothing in the all-accounts view.
    EXPECT_EQ(row(t, 2),
              (QStringList {" ", d3, "To savings", "Save", "   Xfr", "$300.00", "$3,454.50", "2", "3",
                            "241209", "1", "12", "3454.50"}));
    EXPECT_TRUE(t->cellCheck(0, 0));
    EXPECT_FALSE(t->cellCheck(1, 0));
    EXPECT_EQ(w->InitialField->cell(0, 0), "$1,500.00");
    EXPECT_EQ(w->InitialField->rowCount(), 1);
    EXPECT_EQ(w->FinalField->cell(0, 0), "$3,454.50");
    EXPECT_EQ(w->DescrField->text(), "");
    EXPECT_EQ(w->Initial, "1500.00");
    EXPECT_EQ(w->TransDisplay, 2);
    EXPECT_TRUE(w->PrintTrans->isEnabled());
    EXPECT_FALSE(w->EditTrans->isEnabled());
    EXPECT_EQ(t->columnAlignment(5), ListBox::Align::Decimal);
    EXPECT_EQ(t->columnAlignmentOffset(5), -30);
    EXPECT_EQ(t->columnAlignmentOffset(6), -25);
    EXPECT_EQ(w->InitialField->columnAlignmentOffset(0), -25);
    EXPECT_EQ(t->columnType(0), ListBox::ColumnType::CheckBox);
}

TEST_F(RegisterWindowTest, OneAccountWideShowsDebitAndCredit)
{
    auto w = loadedWindow(true);
    ListBox *t = w->TransListBox;
    w->AccountMenu->setListIndex(2);   // "222", the savings account
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(row(t, 0).mid(2, 5), (QStringList {"To savings", "Save", "", "$300.00", "$800.00"}));
    EXPECT_EQ(t->cell(0, 12), "800.00");
    EXPECT_EQ(t->cell(0, 8), "3");   // its place in the ledger, not the row
    EXPECT_EQ(w->DescrField->text(), "Savings");
    EXPECT_EQ(w->InitialField->cell(0, 0), "$500.00");
    EXPECT_EQ(w->FinalField->cell(0, 0), "$800.00");
    EXPECT_EQ(w->TransDisplay, 0);

    w->AccountMenu->setListIndex(1);   // "111": the same transfer goes out
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->cell(0, 4), "$45.50");
    EXPECT_EQ(t->cell(0, 5), "");
    EXPECT_EQ(t->cell(1, 5), "$2,000.00");
    EXPECT_EQ(t->cell(2, 4), "$300.00");
    EXPECT_EQ(t->cell(2, 6), "$2,654.50");
    EXPECT_EQ(w->FinalField->cell(0, 0), "$2,654.50");
}

TEST_F(RegisterWindowTest, ListsHeadingsAndYearLabels)
{
    auto w = loadedWindow(true, 7);
    for (QLabel *l : {w->AVYear, w->CMYear, w->MSYear, w->CSYear})
        EXPECT_EQ(l->text(), "2024-25");
    EXPECT_EQ(w->AccountListBox->rowCount(), 2);
    EXPECT_EQ(w->AccountListBox->rowCells(1), (QStringList {"222", "Savings", "$500.00"}));
    EXPECT_EQ(w->AccountListBox->heading(2), "Initial");
    EXPECT_EQ(w->CatListBox->cell(0, 0), "   Exp");
    EXPECT_EQ(w->CatListBox->cell(0, 2), " ");   // no budget
    EXPECT_EQ(w->CatListBox->cell(1, 2), "$1,500.00");
    EXPECT_EQ(w->CatListBox->cell(2, 0), "   Xfr");
    EXPECT_EQ(w->CatListBox->columnAlignmentOffset(2), -40);
    EXPECT_EQ(w->TransListBox->heading(1), "Date");
    EXPECT_EQ(w->TransListBox->heading(8), "Index");
    EXPECT_EQ(w->TransListBox->heading(4), "Debit");   // the mode's, from the layout
    EXPECT_EQ(w->CatTListBox->heading(5), "Total");
    EXPECT_EQ(w->MonthLB->heading(4), " Total - YTD");
    EXPECT_EQ(w->CategoryLB->heading(3), "Year-to-date total");
    EXPECT_TRUE(w->NewCatButton->isEnabled());
    EXPECT_TRUE(w->PrintSumA->isEnabled());
    EXPECT_TRUE(w->PrintSumB->isEnabled());
    EXPECT_TRUE(w->NewTrans->isEnabled());
    QStringList menu;
    for (int i = 0; i < w->AccountMenu->rowCount(); ++i)
        menu << w->AccountMenu->list(i);
    EXPECT_EQ(menu, (QStringList {"All Accounts", "111", "222"}));
    EXPECT_EQ(w->AccountMenu->listIndex(), 0);
    EXPECT_EQ(w->CatTMenu->rowCount(), 3);
    EXPECT_EQ(w->MonthMenu->list(0), "   July");

    // Emptying clears every list and popup, disables the buttons that need
    // records and leaves the bare year.
    w->ClearAllEntries();
    for (QLabel *l : {w->AVYear, w->CMYear, w->MSYear, w->CSYear})
        EXPECT_EQ(l->text(), "2024");
    for (ListBox *lb : {w->AccountListBox, w->CatListBox, w->TransListBox, w->CatTListBox, w->CategoryLB,
                        w->MonthLB, w->InitialField, w->FinalField})
        EXPECT_EQ(lb->rowCount(), 0) << lb->objectName().toStdString();
    for (PopupMenu *p : {w->AccountMenu, w->CatTMenu, w->CatMMenu, w->MonthMenu, w->CategoryMenu})
        EXPECT_EQ(p->rowCount(), 0);
    for (QPushButton *b : {w->NewCatButton, w->PrintSumA, w->PrintSumB, w->NewTrans, w->PrintTrans})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(w->AccountCount, 0);
    EXPECT_EQ(w->TransMenuIndex, 0);
}

TEST_F(RegisterWindowTest, RedisplayKeepsTheFilterAndFallsBackWhenItIsGone)
{
    auto w = loadedWindow(false);
    w->TransMenuIndex = 2;
    w->DisplayAllTransactions(false, "Test");
    EXPECT_EQ(w->AccountMenu->text(), "222");
    EXPECT_EQ(w->TransListBox->rowCount(), 1);
    // The account it named is gone: all accounts.
    w->RemoveAccount(2);
    w->DisplayAllTransactions(false, "Test");
    EXPECT_EQ(w->AccountMenu->listIndex(), 0);
    EXPECT_EQ(w->TransListBox->rowCount(), 3);
    EXPECT_EQ(w->InitialField->cell(0, 0), "$1,000.00");
}

TEST_F(RegisterWindowTest, SkippedAndIgnoredRedisplays)
{
    auto w = loadedWindow(false);
    w->ClearAllMenus = true;
    w->TransListBox->deleteAllRows();
    w->DisplayAllTransactions(true, "Threader");
    EXPECT_EQ(w->TransListBox->rowCount(), 0);   // only logs
    EXPECT_TRUE(w->ClearAllMenus);

    w->IgnoreAccntMenuChange = true;
    w->DisplayAllTransactions(false, "Test");
    EXPECT_EQ(w->TransListBox->rowCount(), 0);   // the register was not rebuilt
    EXPECT_EQ(w->InitialField->cell(0, 0), "$1,500.00");
    EXPECT_FALSE(w->IgnoreAccntMenuChange);
    EXPECT_FALSE(w->ClearAllMenus);   // the reset ran
    EXPECT_TRUE(w->BudgetText->isHidden());
    EXPECT_TRUE(w->BudgetLabel->isHidden());
    EXPECT_FALSE(w->BackButton->isEnabled());
    EXPECT_EQ(w->CategoryLB->rowCount(), 0);
}

TEST_F(RegisterWindowTest, CategoryMonthResetKeepsTheCategoryMonthPopups)
{
    auto w = loadedWindow(false);
    w->CatTMenu->setListIndex(1);
    w->CatMMenu->setListIndex(1);
    w->CatTListBox->addRow("row");
    w->ClearCMMenus = true;
    w->JumpFromPanel = true;
    w->IgnoreAccntMenuChange = false;
    w->DisplayAllTransactions(false, "TransEditSave");
    EXPECT_FALSE(w->ClearCMMenus);
    EXPECT_FALSE(w->JumpFromPanel);
    EXPECT_EQ(w->CatTListBox->rowCount(), 0);
    EXPECT_EQ(w->MonthMenu->listIndex(), -1);
    EXPECT_EQ(w->TransListBox->rowCount(), 3);
}

TEST_F(RegisterWindowTest, EmptyLedgerShowsStartAsFinal)
{
    auto w = loadedWindow(false);
    while (w->EntryCount > 0)
        w->RemoveLedgerEntry(w->EntryCount);
    w->DisplayAllTransactions(false, "Test");
    EXPECT_EQ(w->TransListBox->rowCount(), 0);
    EXPECT_EQ(w->TransDisplay, -1);
    EXPECT_FALSE(w->PrintTrans->isEnabled());
    EXPECT_EQ(w->FinalField->cell(0, 0), w->InitialField->cell(0, 0));
}

TEST_F(RegisterWindowTest, BalanceDoubleClickCopiesTheShownText)
{
    auto w = loadedWindow(false);
    w->InitialField->setListIndex(0);
    w->InitialField_DoubleClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "$1,500.00");
    w->FinalField->setListIndex(0);
    w->FinalField_DoubleClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "$3,454.50");
}

TEST_F(RegisterWindowTest, ModeSwitchRefillsTheRegisterInTheNewColumns)
{
    auto w = loadedWindow(false);
    EXPECT_EQ(w->TransListBox->cell(0, 4), "   Exp");
    w->ScreenTriangle_Action();   // to wide
    EXPECT_EQ(w->TransListBox->cell(0, 4), "$45.50");
    EXPECT_EQ(w->TransListBox->heading(4), "Debit");
}

TEST_F(RegisterWindowTest, PictureOfAFilledRegister)
{
    auto w = loadedWindow(true);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(ShotPath(QStringLiteral("coinharbor-register-wide.png"))));
    app.WideScreen = false;
    w->WindowWidth();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(ShotPath(QStringLiteral("coinharbor-register-narrow.png"))));
    w->MainTabPanel->setValue(1);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(ShotPath(QStringLiteral("coinharbor-register-categories.png"))));
}

// A Print button whose command nothing handles never offers itself, however
// full the lists are.
TEST_F(RegisterWindowTest, PrintButtonsStayOffWhileNothingPrints)
{
    Coinhrbr::SetBinder({});
    auto w = loadedWindow(false);
    EXPECT_GT(w->TransListBox->rowCount(), 0);
    EXPECT_TRUE(w->NewTrans->isEnabled());
    for (QPushButton *b : {w->PrintSumA, w->PrintSumB, w->PrintTrans, w->PrintCM, w->PrintMV, w->PrintCV})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// The balance fields and the summaries' totals are heard as fields named by
// their labels whose text is their figure, never as tables of one cell; a
// negative figure with a minus, where the field shows parentheses.
TEST_F(RegisterWindowTest, ScreenReadersHearEachFigureBoxAsItsNameAndFigure)
{
    auto w = loadedWindow(true);
    struct Box {
        ListBox *field;
        const char *name;
    };
    const Box boxes[] = {
        {w->InitialField, "Initial Balance:"}, {w->FinalField, "Final balance:"},
        {w->BTotalField, "Net increase: Budget"}, {w->MTotalField, "Net increase: Total - Month"},
        {w->YTotalField, "Net increase: Total - YTD"}, {w->YAvField, "Net increase: Average - Month"},
        {w->TotField, "Total"}, {w->AveField, "Average"}, {w->YTDField, "YTD"},
    };
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.name);
        b.field->deleteAllRows();
        b.field->addRow(QStringLiteral("($1,250.50)"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b.field);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::EditableText);
        EXPECT_TRUE(iface->state().readOnly);
        EXPECT_EQ(iface->tableInterface(), nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(b.name));
        EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("-$1,250.50"));
        EXPECT_EQ(b.field->cell(0, 0), QStringLiteral("($1,250.50)"));
    }
    // The final balance as the register fills it, below zero after a large
    // expense: the box shows it in parentheses, a screen reader hears a minus.
    w->AppendLedgerEntry(EntryIn(w->Categories[1], 20, 3, 2024, QStringLiteral("Roof"), "5000.00"));
    w->LoadTransactions();
    w->DisplayAllTransactions(false, QStringLiteral("Test"));
    EXPECT_EQ(w->FinalField->cell(0, 0).trimmed(), QStringLiteral("($1,545.50)"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->FinalField)->text(QAccessible::Value),
              QStringLiteral("-$1,545.50"));
}

// A screen reader reads the register's shown columns under their headings,
// in both modes: never the positions, sort keys and account numbers the
// register keeps in its hidden columns, and each OK box as ticked or not.
TEST_F(RegisterWindowTest, ScreenReadersReadOnlyTheShownColumnsAndEachTick)
{
    for (bool wideMode : {false, true}) {
        SCOPED_TRACE(wideMode ? "wide" : "narrow");
        auto w = loadedWindow(wideMode);
        ListBox *t = w->TransListBox;
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(t);
        ASSERT_NE(table, nullptr);
        QAccessibleTableInterface *cells = table->tableInterface();
        ASSERT_NE(cells, nullptr);
        QStringList headings;
        for (int c = 0; c < cells->columnCount(); ++c)
            headings << cells->columnDescription(c);
        const QStringList shown = wideMode
            ? QStringList {"OK", "Date", "Description", "Category", "Debit", "Credit", "Balance"}
            : QStringList {"OK", "Date", "Description", "Category", "Type", "Amount", "Balance"};
        // Not one more: the position the narrow register keeps past its
        // right edge is never seen, so never read.
        EXPECT_EQ(headings, shown);
        QStringList everything;
        for (int i = 0; i < table->childCount(); ++i)
            everything << table->child(i)->text(QAccessible::Name);
        for (const char *inner : {"Index", "YYMMDD", "Acnt #", "240305", "240310", "241209", " "})
            EXPECT_FALSE(everything.contains(QString::fromLatin1(inner))) << inner;
        EXPECT_TRUE(everything.contains("Market"));
        for (int r = 0; r < t->rowCount(); ++r) {
            QAccessibleInterface *ok = cells->cellAt(r, 0);
            EXPECT_EQ(ok->text(QAccessible::Name), "");
            ASSERT_EQ(ok->tableCellInterface()->columnHeaderCells().size(), 1);
            EXPECT_EQ(ok->tableCellInterface()->columnHeaderCells()[0]->text(QAccessible::Name), "OK");
            EXPECT_TRUE(ok->state().checkable);
            EXPECT_EQ(bool(ok->state().checked), t->cellCheck(r, 0)) << r;
        }
        EXPECT_TRUE(cells->cellAt(0, 0)->state().checked);   // Market is ticked
    }
}

// The narrow register's Type column marks an entry's kind for the eye
// ("Exp"); a screen reader says the kind's word. The wide mode's Debit
// column in its place is read as shown.
TEST_F(RegisterWindowTest, ScreenReadersSayEachEntrysKindInWords)
{
    const QHash<QString, QString> words {{"Exp", "Expense"}, {"Inc", "Income"}, {"Xfr", "Transfer"}};
    for (bool wideMode : {false, true}) {
        SCOPED_TRACE(wideMode ? "wide" : "narrow");
        auto w = loadedWindow(wideMode);
        ListBox *t = w->TransListBox;
        QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(t)->tableInterface();
        ASSERT_NE(cells, nullptr);
        ASSERT_EQ(cells->columnDescription(4), wideMode ? "Debit" : "Type");
        const int column = ColumnOf(kRegisterColumns, EntryField::KindOrDebit);
        QSet<QString> marks;
        for (int r = 0; r < t->rowCount(); ++r) {
            const QString shown = t->cell(r, column).trimmed();
            marks << shown;
            const QString said = cells->cellAt(r, 4)->text(QAccessible::Name);
            EXPECT_EQ(said.trimmed(), wideMode ? shown : words.value(shown)) << r;
        }
        if (!wideMode) {
            EXPECT_EQ(marks, (QSet<QString> {"Exp", "Inc", "Xfr"}));
        }
    }
}

// A balance or total box hands a screen reader the figure it shows as its
// value, the amount itself, never digits read back out of its text: a
// currency mark with a point after the figure ("kr.") is no decimal point.
TEST_F(RegisterWindowTest, ScreenReadersTakeEachFigureBoxsValueFromItsAmount)
{
    NumberFormatScope krone(CCNumberFormat::fromSymbols(".", ",", "kr.", 0));
    auto w = loadedWindow(true);
    w->DisplayAllTransactions(false, QStringLiteral("Test"));
    auto value = [](ListBox *box) {
        return QAccessible::queryAccessibleInterface(box)->valueInterface()->currentValue();
    };
    ASSERT_EQ(w->InitialField->cell(0, 0), "1,500.00kr.");
    EXPECT_EQ(value(w->InitialField).toDouble(), 1500.0);
    ASSERT_EQ(w->FinalField->cell(0, 0), "3,454.50kr.");
    EXPECT_EQ(value(w->FinalField).toDouble(), 3454.5);
    // A box shown by any other road has no figure to give.
    w->FinalField->deleteAllRows();
    w->FinalField->addRow(QStringLiteral("12.00kr."));
    EXPECT_FALSE(value(w->FinalField).isValid());
}

// After a Save or a Delete the register is shown afresh with the account
// popup refilled: a popup whose chosen row stays tells a screen reader
// nothing (no selection, no name), while the register is rebuilt.
TEST_F(RegisterWindowTest, ARedisplayTellsNothingOfAnAccountPopupThatStaysAsItWas)
{
    auto w = loadedWindow(false);
    w->DisplayAllTransactions(false, QStringLiteral("Test"));
    ASSERT_EQ(w->AccountMenu->text(), "All Accounts");
    ToldToReader told;
    w->AppendLedgerEntry(EntryIn(w->Categories[1], 6, 3, 2024, QStringLiteral("Baker"), "4.00"));
    w->DisplayAllTransactions(false, QStringLiteral("Test"));
    EXPECT_EQ(w->TransListBox->rowCount(), 4);
    EXPECT_EQ(ToldToReader::toldOfPopup(w->AccountMenu), QStringList());
    EXPECT_EQ(w->AccountMenu->text(), "All Accounts");
}

