// The automatic transactions' windows driven on a real main window offscreen:
// the list from the menu with New, Edit, Delete, drag and Close; a new month
// offered from the entry sheet and booked by Submit.

#include "automatics/AutomaticFields.h"
#include "automatics/AutomaticSheets.h"
#include "automatics/AutomaticW.h"
#include "automatics/AutomaticsHandlers.h"

#include "../core/CoreTestSupport.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "core/CCNumberFormat.h"
#include "core/TextLimit.h"
#include "core/TypedAmount.h"
#include "document/AutomaticRules.h"
#include "entry/DueAutomatics.h"
#include "entry/EntryHandlers.h"
#include "entry/TransactionNew.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "support/Accessible.h"
#include "support/EntrySheetDriving.h"
#include "support/Heard.h"
#include "support/JulyYearWindow.h"
#include "support/LargeFont.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"
#include "support/Waits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace automatics;

// ---------------------------------------------------------------- field checks

TEST(AutomaticFieldChecks, InOrderWithTheirMessages)
{
    UsFormat us;
    // Held for the whole loop so amounts are read in the US style: "1,250.00" passes, and "12abc"
    // is refused with a message that gives "1,234.56" as its example.
    const QString big = QStringLiteral("Amount value is too big");
    // Each row is one set of fields, the message the check should return, and whether the verdict
    // asks for the amount field to be cleared. An empty message means every check passed. A
    // description of one space passes, so the description check does not trim. Days 1 to 31 pass,
    // while 0, 32 and anything with trailing letters such as "15th" fail. "-99999999.99" passes
    // and "100000000" fails.
    const struct {
        int cat;
        const char *desc, *day, *amount, *message;
        bool clears;
    } cases[] = {{-1, "Rent", "1", "5", "Please select a category", false},
                 {0, "", "1", "5", "Please add a description", false},
                 {0, " ", "1", "5", "", false},
                 {0, "Rent", "0", "5", "Please add a valid date", false},
                 {0, "Rent", "32", "5", "Please add a valid date", false},
                 {0, "Rent", "abc", "5", "Please add a valid date", false},
                 {0, "Rent", "15th", "5", "Please add a valid date", false},
                 {0, "Rent", "1", "12abc", "Please type the amount as a number, such as 1,234.56", false},
                 {0, "Rent", "1", "1,250.00", "", false},
                 {0, "Rent", "31", "", "Please put in an amount", false},
                 {0, "Rent", "1", "100000000", "Amount value is too big", true},
                 {0, "Rent", "1", "-99999999.99", "", false},
                 {0, "Rent", "1", "0", "", false}};
    // A fresh AutomaticFields for each row, so nothing from an earlier row reaches the next check.
    for (const auto &c : cases) {
        AutomaticFields f;
        f.categoryRow = c.cat;
        f.description = QString::fromLatin1(c.desc);
        f.day = QString::fromLatin1(c.day);
        f.amount = QString::fromLatin1(c.amount);
        // The too-big message is passed in by the caller. The "100000000" row expects exactly that
        // string back, so the wording for this case belongs to the window that calls the check.
        const Verdict check = CheckAutomaticFields(f, big);
        // The streamed description, day and amount name the row that failed.
        EXPECT_EQ(check.message, QString::fromLatin1(c.message)) << c.desc << "/" << c.day << "/" << c.amount;
        // Only the too-big row expects ClearField::Amount. Every other refusal leaves the fields
        // as typed.
        EXPECT_EQ(check.clear == ClearField::Amount, c.clears);
    }
}

TEST(AutomaticFieldChecks, TheRecordAndTheAmountShownForEditing)
{
    // German number format for this test only, so the typed amount "-1234,05" uses a comma as its
    // decimal mark.
    NumberFormatScope de(QLocale(QLocale::German, QLocale::Germany));
    CoinhrbrData doc;
    Category c;
    c.CatNo = 4;
    // The document's only category, at row 0 of the category popup.
    doc.AppendCategory(c);
    AutomaticFields f;
    f.categoryRow = 0;
    f.description = QStringLiteral("Rent");
    f.day = QStringLiteral("15");
    f.amount = QStringLiteral("-1234,05");
    f.frequencyRow = 0;
    f.startRow = 3;   // chosen under another frequency, kept for a monthly one
    // The frequency row 0 gives "M". The start row 3 comes back as month 4, the same row-plus-one
    // seen later when row 2 is stored as month 3.
    const Automatic a = BuildAutomatic(doc, f);
    EXPECT_EQ(a.Kind, 3);
    EXPECT_EQ(a.Day, 15);
    EXPECT_EQ(a.Frequency, QStringLiteral("M"));
    EXPECT_EQ(a.StartMonth, 4);
    // Whatever the locale, the amount is saved with a point and no grouping.
    EXPECT_EQ(a.Amount.SaveValue(), QStringLiteral("-1234.05"));
    // Shown with a minus sign, read back to the same amount.
    for (const char *stored : {"-1234.05", "-0.50", "12.00"}) {
        // Each stored amount goes through the text shown in an edit field and back, and must come
        // back unchanged.
        const QString shown = TypedAmountText(Money::fromText(QString::fromLatin1(stored)));
        // A negative amount is written with a minus sign, never in parentheses.
        EXPECT_FALSE(shown.contains(QLatin1Char('(')));
        EXPECT_EQ(ReadTypedAmount(shown).amount.SaveValue(), QString::fromLatin1(stored));
    }
    // The frequency rows run M, Q, S, A, so "S" is row 2. An unknown letter such as "x" falls back
    // to row 0.
    EXPECT_EQ(FrequencyRow(QStringLiteral("S")), 2);
    EXPECT_EQ(FrequencyRow(QStringLiteral("x")), 0);
}

// ---------------------------------------------------------------- windows

class AutomaticWindowTest : public JulyYearWindowTest {
protected:
    // Adds to the base window account 1 with an opening 1000.00, plus an expense category Rent and
    // an income category Pay. The entry and automatics handlers are bound inside openWindow,
    // before any test drives the window.
    void SetUp() override
    {
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, QStringLiteral("111"), "1000.00"));
        w->AppendCategory(MakeCategory(1, QStringLiteral("Rent"), DefinitionRules::CategoryKind::Expense, 1));
        w->AppendCategory(MakeCategory(2, QStringLiteral("Pay"), DefinitionRules::CategoryKind::Income, 1));
        openWindow([](Coinhrbr &c) {
            BindEntryHandlers(c);
            BindAutomaticsHandlers(c);
            InstallDueAutomatics();
        });
    }

    // One column of the list's visible rows, top to bottom, as the cells' text.
    QStringList column(AutomaticW *a, int c) const
    {
        QStringList out;
        for (int r = 0; r < a->AutomaticLB->rowCount(); ++r)
            out << a->AutomaticLB->cell(r, c);
        return out;
    }

    // The document's automatics in stored order, as "day name amount". The array is used from 1 to
    // AutomaticCount, so index 0 is skipped.
    QStringList automatics() const
    {
        QStringList out;
        for (int i = 1; i <= w->AutomaticCount; ++i)
            out << QStringLiteral("%1 %2 %3")
                       .arg(w->Automatics[i].Day)
                       .arg(w->Automatics[i].Name, w->Automatics[i].Amount.SaveValue());
        return out;
    }

    QStringList ledger() const
    {
        // Each ledger line carries the entry's description and saved amount. The expected strings
        // show each line starting with the entry's date.
        return LedgerLines(*w, [](const Transaction &t) { return QStringList {t.Description, t.Amount.SaveValue()}; });
    }
};

TEST_F(AutomaticWindowTest, TheListKeepsTheAutomaticsThroughNewEditAndDelete)
{
    w->AppendAutomatic(Auto("Rent", 5, "M", 1, "-12.50", 0));
    w->AppendAutomatic(Auto("Pay", 25, "Q", 4, "1500.00", 1));
    // Opened as from the menu, the list becomes the document's AutomaticSibling and puts its name
    // in the main window's title.
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(w->AutomaticSibling, a);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml - Automatic Transactions"));
    EXPECT_EQ(a->Announce->text(),
              QStringLiteral("Regular transactions that you will be reminded about each month."));
    EXPECT_EQ(column(a, CellName), (QStringList {"Rent", "Pay"}));
    // From the menu the rows start unticked. The due window opened by a new month starts them
    // ticked.
    EXPECT_FALSE(a->AutomaticLB->cellCheck(0, CellCheck));
    EXPECT_TRUE(a->ClosePB->isDefault());
    // Edit stays disabled until a row has been clicked.
    EXPECT_FALSE(a->EditPB->isEnabled());
    // Opening from the menu writes exactly one log line.
    EXPECT_EQ(logCount(QStringLiteral("Opening Automatic")), 1);

    // New: a refused Save keeps the sheet, a good one returns to the full list.
    a->NewPB->click();
    // New hides the list while the sheet is open, and the sheet's name replaces the title.
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor - New Automatic"));
    auto *n = qobject_cast<AutomaticNW *>(a->openSheet());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->CatMenu->rowCount(), 2);
    EXPECT_EQ(n->DescField->maxLength(), kMaxTextLength);
    n->DescField->setText(QStringLiteral("Water"));
    n->DayField->setText(QStringLiteral("10"));
    n->AmntField->setText(QStringLiteral("100000000"));
    n->SavePB->click();
    // Both the category and the amount are wrong here, but only the category message appears. The
    // first failing check is the only one reported.
    EXPECT_EQ(script.messages, QStringList {"Please select a category"});
    n->CatMenu->setListIndex(0);
    n->SavePB->click();
    EXPECT_EQ(script.messages.last(), QStringLiteral("Amount value is too big"));
    // The too-big refusal clears the amount field, stores nothing and leaves the document clean.
    EXPECT_TRUE(n->AmntField->text().isEmpty());
    EXPECT_EQ(w->AutomaticCount, 2);
    EXPECT_FALSE(w->DirtyData);
    // Row 1 is quarterly, and choosing it shows the start month popup, which stays hidden for
    // monthly.
    n->FreqMenu->setListIndex(1);
    EXPECT_TRUE(n->StartMenu->isVisibleTo(n));
    EXPECT_EQ(n->height(), 230);
    n->StartMenu->setListIndex(2);
    n->AmntField->setText(QStringLiteral("-30.25"));
    n->SavePB->click();
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor - Automatic Transactions"));
    EXPECT_TRUE(w->DirtyData);
    // Stored in day order: Water on day 10 goes between Rent on day 5 and Pay on day 25, so it
    // becomes Automatics[2].
    EXPECT_EQ(automatics(), (QStringList {"5 Rent -12.50", "10 Water -30.25", "25 Pay 1500.00"}));
    EXPECT_EQ(w->Automatics[2].Frequency, QStringLiteral("Q"));
    EXPECT_EQ(w->Automatics[2].StartMonth, 3);
    EXPECT_EQ(column(a, CellName), (QStringList {"Rent", "Water", "Pay"}));

    // Edit, untouched: the negative amount keeps its sign.
    a->AutomaticLB->setListIndex(0);
    // The click handler is called directly, so Edit is enabled as a real click on the row would
    // do.
    a->AutomaticLB_CellClick(0, 4);
    EXPECT_TRUE(a->EditPB->isEnabled());
    a->EditPB->click();
    auto *e = qobject_cast<AutomaticEW *>(a->openSheet());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor - Edit Automatic"));
    // The edit sheet shows the stored -12.50 with its minus sign, so an untouched Save reads back
    // the same negative amount.
    EXPECT_EQ(e->AmntField->text(), QStringLiteral("-12.50"));
    EXPECT_EQ(e->CatMenu->listIndex(), 0);
    // Saving without changes leaves the record and its place unchanged.
    e->SavePB->click();
    EXPECT_EQ(automatics(), (QStringList {"5 Rent -12.50", "10 Water -30.25", "25 Pay 1500.00"}));

    // Edit to a later day moves the entry; the edit window's own message. The
    // refill disabled Edit until a row is clicked again.
    EXPECT_FALSE(a->EditPB->isEnabled());
    a->AutomaticLB->setListIndex(0);
    a->AutomaticLB_CellClick(0, 4);
    a->EditPB->click();
    e = qobject_cast<AutomaticEW *>(a->openSheet());
    ASSERT_NE(e, nullptr);
    e->DayField->setText(QStringLiteral("20"));
    // An amount above the largest allowed value, so this Save is refused.
    e->AmntField->setText(QStringLiteral("123456789"));
    e->SavePB->click();
    // This window has no initial value: the line under the message names its field.
    EXPECT_EQ(script.messages.last(),
              QStringLiteral("Initial value is too big\nThe Amount field holds more than "
                             "$99,999,999.99, the largest amount there is."));
    // The refused edit leaves the stored record as it was.
    EXPECT_EQ(automatics(), (QStringList {"5 Rent -12.50", "10 Water -30.25", "25 Pay 1500.00"}));
    e->AmntField->setText(QStringLiteral("-13.00"));
    e->SavePB->click();
    // Moving Rent to day 20 re-sorts it after Water, so the list order follows the new day.
    EXPECT_EQ(automatics(), (QStringList {"10 Water -30.25", "20 Rent -13.00", "25 Pay 1500.00"}));

    // Delete by the row's own index; then Close.
    a->AutomaticLB->setListIndex(1);
    a->AutomaticLB_CellClick(1, 4);
    // Deletes the row clicked just before, which is Rent at index 1 after the re-sort.
    a->DeletePB->click();
    EXPECT_EQ(automatics(), (QStringList {"10 Water -30.25", "25 Pay 1500.00"}));
    EXPECT_EQ(column(a, CellName), (QStringList {"Water", "Pay"}));
    // A QPointer observes the window's deletion, and settle lets the deferred delete run before
    // the check.
    QPointer<AutomaticW> gone(a);
    a->ClosePB->click();
    settle();
    EXPECT_TRUE(gone.isNull());
    // Closing clears the document's AutomaticSibling and gives the title back to the document
    // alone.
    EXPECT_EQ(w->AutomaticSibling, nullptr);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml"));
    EXPECT_TRUE(script.unexpected.isEmpty());
}

TEST_F(AutomaticWindowTest, DraggingSetsTheDayAndANewMonthRefusesIt)
{
    // Three monthly automatics on days 5, 10 and 20, which is also their list order.
    for (const auto &[name, day] : {std::pair {"a", 5}, {"b", 10}, {"c", 20}})
        w->AppendAutomatic(Auto(name, day, "M", 1, "1.00", 0));
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    a->AutomaticLB->setListIndex(2);
    // Dragging c from the bottom to the top gives it the day of the row it lands above: c takes
    // day 5 and sits before a. The document is marked dirty.
    a->AutomaticLB->reorderRow(2, 0);
    EXPECT_EQ(automatics(), (QStringList {"5 c 1.00", "5 a 1.00", "10 b 1.00"}));
    EXPECT_EQ(column(a, CellName), (QStringList {"c", "a", "b"}));
    EXPECT_TRUE(w->DirtyData);
    a->ClosePB->click();

    // The document is marked clean and one month is set. OpenAutomaticsAsItIs then gives the due
    // window, where Submit, not Close, is the default button.
    w->WindowModified(Changed::All, false);
    w->Months = 1;
    w->AutoAll = false;
    AutomaticW *due = OpenAutomaticsAsItIs(*w);
    ASSERT_NE(due, nullptr);
    EXPECT_TRUE(due->SubmitPB->isDefault());
    // In the due window a drag changes neither the stored days nor the order, and the document
    // stays clean.
    due->AutomaticLB->reorderRow(0, 2);
    EXPECT_EQ(automatics(), (QStringList {"5 c 1.00", "5 a 1.00", "10 b 1.00"}));
    EXPECT_FALSE(w->DirtyData);
    due->ClosePB->click();
}

TEST_F(AutomaticWindowTest, EachSheetReturnsToTheListThatOpenedIt)
{
    w->AppendAutomatic(Auto("Rent", 5, "M", 1, "1.00", 0));
    QPointer<AutomaticW> first = OpenAutomaticsList(*w);
    // A second open from the menu logs the several-windows line once, and the first window stays
    // the document's AutomaticSibling.
    QPointer<AutomaticW> second = OpenAutomaticsList(*w);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(logCount(QStringLiteral("Multiple Automatic windows exist")), 1);
    EXPECT_EQ(w->AutomaticSibling, first);
    second->NewPB->click();
    auto *n = qobject_cast<AutomaticNW *>(second->openSheet());
    ASSERT_NE(n, nullptr);
    // Closing the first window clears AutomaticSibling while the second window's sheet is still
    // open.
    first->ClosePB->click();
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(w->AutomaticSibling, nullptr);
    n->CatMenu->setListIndex(1);
    n->DescField->setText(QStringLiteral("Pay"));
    n->DayField->setText(QStringLiteral("1"));
    n->AmntField->setText(QStringLiteral("10"));
    // Save returns to the second window, the one that opened the sheet, even though it is not the
    // document's sibling. The new Pay on day 1 sorts before Rent on day 5.
    n->SavePB->click();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(column(second, CellName), (QStringList {"Pay", "Rent"}));
    second->ClosePB->click();
}

TEST_F(AutomaticWindowTest, SubmitWithoutAMonthBooksNothingAndSaysWhy)
{
    w->AppendAutomatic(Auto("Rent", 5, "M", 1, "1.00", 0));
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    // A ticked row in a list opened from the menu, with no month yet.
    a->AutomaticLB->setCellCheck(0, CellCheck, true);
    a->SubmitPB->click();
    // Submit refuses with the no-month message and books no entry. Ended stays false, so the
    // window remains usable.
    EXPECT_EQ(script.messages, QStringList {NoMonthYetMessage()});
    EXPECT_EQ(w->EntryCount, 0);
    EXPECT_FALSE(a->Ended);
    a->ClosePB->click();
}

TEST_F(AutomaticWindowTest, ANewMonthsFirstEntryOffersTheDueOnesAndSubmitBooksThem)
{
    w->AppendAutomatic(Auto("Rent", 1, "M", 1, "-500.00", 0));
    w->AppendAutomatic(Auto("Insurance", 10, "Q", 1, "80.00", 0));
    w->AppendAutomatic(Auto("Bonus", 15, "A", 12, "200.00", 1));
    w->AppendAutomatic(Auto("Gym", 20, "M", 1, "25.50", 0));
    // Filled by each dialog script with the names the due window listed, and checked after the
    // entry has been made.
    QStringList shown;
    // July 2006 (the year's first month): everything but the December bonus;
    // the gym is unchecked.
    script.dialogScripts.push_back([&](QDialog *d) {
        // Each queued script runs on the next dialog to open, here the due window. Its return
        // value 1 is what the dialog call yields.
        auto *a = qobject_cast<AutomaticW *>(d);
        shown = column(a, CellName);
        EXPECT_TRUE(a->AutomaticLB->cellCheck(0, CellCheck));
        EXPECT_EQ(a->Announce->text(),
                  QStringLiteral(
                      "New month detected, please de-select any transactions not to be added this month."));
        // The first row's date is the automatic's day in the entry's month, built with the
        // window's own SetDate.
        EXPECT_EQ(a->AutomaticLB->cell(0, CellDate), w->SetDate(1, 7, 2006));
        // Row 2 is Gym, so it is left out of this month's bookings.
        a->AutomaticLB->setCellCheck(2, CellCheck, false);
        a->SubmitPB->click();
        return 1;
    });
    w->NewTrans->click();
    auto *s = w->findChild<TransactionNew *>();
    ASSERT_NE(s, nullptr);
    // The first entry of July brings up the due window before the entry finishes.
    EnterEntry(s, "2", "7", "first", 0, "10");
    EXPECT_EQ(script.dialogs, QStringList {"Automatic Transactions"});
    EXPECT_EQ(shown, (QStringList {"Rent", "Insurance", "Gym"}));
    // The booked automatics and the typed entry come out in date order, and Gym, being unticked,
    // is absent.
    EXPECT_EQ(ledger(),
              (QStringList {"1/7/2006 Rent -500.00", "2/7/2006 first 10.00", "10/7/2006 Insurance 80.00"}));
    // The entry sheet stays open after the due window has closed.
    EXPECT_TRUE(s->isVisible());

    // A later entry of the same month offers nothing.
    EnterEntry(s, "3", "7", "second", 0, "1");
    // Still one dialog: a month already handled does not offer its automatics again.
    EXPECT_EQ(script.dialogs.size(), 1);

    // December: the bonus joins; in the window a new automatic is made first,
    // after which the list shows every automatic, unchecked but the ones kept.
    script.dialogScripts.push_back([&](QDialog *d) {
        auto *a = qobject_cast<AutomaticW *>(d);
        shown = column(a, CellName);
        // A new automatic made inside the due window refreshes it to show every automatic, and
        // AutoAll turns true.
        a->NewPB->click();
        auto *n = qobject_cast<AutomaticNW *>(a->openSheet());
        n->CatMenu->setListIndex(1);
        n->DescField->setText(QStringLiteral("Gift"));
        n->DayField->setText(QStringLiteral("24"));
        n->AmntField->setText(QStringLiteral("50"));
        n->SavePB->click();
        EXPECT_TRUE(w->AutoAll);
        EXPECT_EQ(column(a, CellName), (QStringList {"Rent", "Insurance", "Bonus", "Gym", "Gift"}));
        // Row 2 of the refilled list is Bonus. The ledger below shows that only Bonus is booked
        // for December, so Gift on day 24 is not.
        a->AutomaticLB->setCellCheck(2, CellCheck, true);
        a->SubmitPB->click();
        return 1;
    });
    EnterEntry(s, "5", "12", "december", 0, "1");
    // Insurance is not offered in December, while Bonus is, in its start month 12.
    EXPECT_EQ(shown, (QStringList {"Rent", "Bonus", "Gym"}));
    // The first four ledger lines are July's three and the second typed entry, so mid(4) starts at
    // December.
    EXPECT_EQ(ledger().mid(4), (QStringList {"5/12/2006 december 1.00", "15/12/2006 Bonus 200.00"}));

    // January of the next calendar year.
    script.dialogScripts.push_back([&](QDialog *d) {
        auto *a = qobject_cast<AutomaticW *>(d);
        shown = column(a, CellName);
        a->SubmitPB->click();
        return 1;
    });
    // An entry in January, a month of the next calendar year, brings up the due window again.
    EnterEntry(s, "1", "1", "january", 0, "1");
    // Gift, saved with the default frequency row 0, is offered monthly from here on.
    EXPECT_EQ(shown, (QStringList {"Rent", "Insurance", "Gym", "Gift"}));
    // The typed January entry comes before Rent, although both fall on day 1.
    EXPECT_EQ(ledger().mid(6),
              (QStringList {"1/1/2007 january 1.00", "1/1/2007 Rent -500.00", "10/1/2007 Insurance 80.00",
                            "20/1/2007 Gym 25.50", "24/1/2007 Gift 50.00"}));
    EXPECT_TRUE(script.unexpected.isEmpty());
    settle();

    // Balances follow: 1000 + income (bonus 200, gift 50) - expenses (the four
    // typed entries 13, 2 x rent of -500, 2 x insurance 80, gym 25.50).
    w->CalculateBalances();
    // The expected figure works out as 1000 + 250 − (13 − 1000 + 160 + 25.50) = 2051.50. The
    // rent's negative amounts add back to the balance when expenses are taken away.
    EXPECT_EQ(w->Accounts[1].Final.SaveValue(), QStringLiteral("2051.50"));
    // Every entry, typed or booked, has a row in the register.
    EXPECT_EQ(w->TransListBox->rowCount(), w->EntryCount);
}

TEST_F(AutomaticWindowTest, NothingDueShowsNoWindowAndTheEntryReachesTheRegister)
{
    w->AppendAutomatic(Auto("Bonus", 15, "A", 12, "200.00", 1));
    w->NewTrans->click();
    auto *s = w->findChild<TransactionNew *>();
    ASSERT_NE(s, nullptr);
    // Only the December bonus exists, so a July entry offers nothing.
    EnterEntry(s, "2", "7", "first", 0, "10");
    settle();
    // No dialog opened, no sibling was left behind, and the entry reached the register directly.
    EXPECT_TRUE(script.dialogs.isEmpty());
    EXPECT_EQ(w->AutomaticSibling, nullptr);
    EXPECT_EQ(w->TransListBox->rowCount(), 1);
    // A later opening from the menu is the document's open one, without the
    // line about several windows.
    AutomaticW *a = OpenAutomaticsList(*w);
    EXPECT_EQ(w->AutomaticSibling, a);
    // Opening from the menu afterwards finds no other window, so no several-windows line is
    // logged.
    EXPECT_EQ(logCount(QStringLiteral("Multiple Automatic windows exist")), 0);
    a->ClosePB->click();
}

TEST_F(AutomaticWindowTest, ResizingMovesTheButtonsAndKeepsTheWidth)
{
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    // The width comes back as 655 instead of 700, while the height of 400 is kept and stored in
    // AutoSize.
    a->resize(700, 400);
    settle();
    EXPECT_EQ(a->width(), 655);
    EXPECT_EQ(w->AutoSize, 400);
    // The list's height and Submit's position both follow the 400 height.
    EXPECT_EQ(a->AutomaticLB->height(), 290);
    EXPECT_EQ(a->SubmitPB->y(), 358);
    a->ClosePB->click();
}

// Under a desktop's large type every date, frequency and start month shows
// whole beneath its whole heading; the descriptions give up the room, and
// the columns still end within the list.
TEST_F(AutomaticWindowTest, ALargeDesktopFontShowsEveryFrequencyAndStartMonthWhole)
{
    // Scoped for the test, so the large desktop font ends with it.
    LargeDesktopFont large;
    w->AppendAutomatic(Auto("Rent", 5, "M", 1, "-12.50", 0));
    w->AppendAutomatic(Auto("Pay", 25, "Q", 4, "1500.00", 1));
    w->AppendAutomatic(Auto("Insurance", 12, "A", 11, "300.00", 0));
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    settle();
    ListBox *list = a->AutomaticLB;
    ASSERT_EQ(list->rowCount(), 3);
    const QFontMetrics metrics(list->font());
    // The item view draws a text this far in from each edge of its cell.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // The sum of all column widths must fit inside the list's viewport.
    int total = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        total += list->columnWidth(c);
    EXPECT_LE(total, list->viewport()->width());
    for (int c : {int(CellDate), int(CellFreq), int(CellStart), int(CellName), int(CellCategory)}) {
        SCOPED_TRACE(list->heading(c).toStdString());
        // Each column is at least as wide as its heading needs.
        EXPECT_LE(list->horizontalHeader()->sectionSizeHint(c), list->columnWidth(c));
        for (int r = 0; r < list->rowCount(); ++r) {
            const QString text = list->cell(r, c);
            // elidedText returns the text unchanged only when it fits the column's width less the
            // margins, so each value here shows whole.
            EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, list->columnWidth(c) - margins), text);
        }
    }
    a->ClosePB->click();
}

// A screen reader names the list by the sentence above it, and reads each
// row's tick box as ticked or not.
TEST_F(AutomaticWindowTest, ScreenReadersNameTheListByItsSentenceAndReadEachTick)
{
    w->AppendAutomatic(Auto("Rent", 5, "M", 1, "-12.50", 0));
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(AccessibleName(a->AutomaticLB),
              QStringLiteral("Regular transactions that you will be reminded about each month."));
    // The table interface gives each cell to a screen reader.
    QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(a->AutomaticLB)->tableInterface();
    ASSERT_NE(cells, nullptr);
    QAccessibleInterface *tick = cells->cellAt(0, CellCheck);
    ASSERT_NE(tick, nullptr);
    // The tick is reported as checkable, and its checked state matches the list's own tick.
    EXPECT_TRUE(tick->state().checkable);
    EXPECT_EQ(bool(tick->state().checked), a->AutomaticLB->cellCheck(0, CellCheck));
    // The tick cell has no name, so a reader gives only its ticked state.
    EXPECT_TRUE(tick->text(QAccessible::Name).trimmed().isEmpty());
    a->ClosePB->click();
}

// The Freq column shows a letter ("M") under "Freq"; a screen reader says the
// frequency's word under "Frequency".
TEST_F(AutomaticWindowTest, ScreenReadersSayEachFrequencyInWords)
{
    const char *letters[] = {"M", "Q", "S", "A"};
    // Days 5 to 8 keep the four rows in the letters' order.
    for (int i = 0; i < 4; ++i)
        w->AppendAutomatic(Auto("Rent", 5 + i, letters[i], 1, "-12.50", 0));
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(a->AutomaticLB)->tableInterface();
    ASSERT_NE(cells, nullptr);
    QStringList shown, said;
    for (int r = 0; r < a->AutomaticLB->rowCount(); ++r) {
        // Trimmed, because the test compares only the letter in the cell.
        shown << a->AutomaticLB->cell(r, CellFreq).trimmed();
        said << cells->cellAt(r, CellFreq)->text(QAccessible::Name);
    }
    EXPECT_EQ(shown, (QStringList {"M", "Q", "S", "A"}));
    EXPECT_EQ(said, (QStringList {"Monthly", "Quarterly", "Semi-annual", "Annual"}));
    EXPECT_EQ(a->AutomaticLB->heading(CellFreq), "Freq");
    // The visible heading is "Freq", while the heading cell read aloud is named "Frequency".
    const QList<QAccessibleInterface *> heading = cells->cellAt(0, CellFreq)->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(heading.size(), 1);
    EXPECT_EQ(heading[0]->text(QAccessible::Name), "Frequency");
    // Both the column descriptions give the full words.
    EXPECT_EQ(cells->columnDescription(CellFreq), "Frequency");
    EXPECT_EQ(cells->columnDescription(CellStart), "Start");
    a->ClosePB->click();
}

// Save in New and Edit Automatic closes the sheet and refills the list: a
// screen reader hears what was stored, the amount as the lists say it (a
// negative one with its minus) and a start month by its name. The start
// month's popup shows "1" to "12" and is heard as the months' names, and Tab
// reaches it where the screen shows it: after the frequency, before the
// buttons.
TEST_F(AutomaticWindowTest, ScreenReadersHearWhatSaveStoredAndTheStartMonthByItsName)
{
    w->AppendAutomatic(Auto("Rent", 5, "A", 11, "-12.50", 0));
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    // Collects what is announced to a screen reader, from here to the end of the test.
    ToldToReader told;

    a->NewPB->click();
    auto *n = qobject_cast<AutomaticNW *>(a->openSheet());
    ASSERT_NE(n, nullptr);
    // Quarterly, so the start month popup is shown and can be read.
    n->FreqMenu->setListIndex(1);
    QStringList shown, heardRows;
    QAccessibleInterface *start = QAccessible::queryAccessibleInterface(n->StartMenu);
    for (int r = 0; r < n->StartMenu->rowCount(); ++r) {
        shown << n->StartMenu->list(r);
        heardRows << start->child(r)->text(QAccessible::Name);
    }
    EXPECT_EQ(shown, (QStringList {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(heardRows, (QStringList {"January", "February", "March", "April", "May", "June", "July", "August",
                                       "September", "October", "November", "December"}));
    // Row 2 shows "3" and is read as March.
    n->StartMenu->setListIndex(2);
    EXPECT_EQ(n->StartMenu->text(), "3");
    EXPECT_EQ(start->text(QAccessible::Value), "March");
    // Read as its text too, as a reader reads a popup the keys reach.
    QAccessibleTextInterface *text = start->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "March");
    // Tab order matches the layout, with the amount before the day on its row and the start month
    // between the frequency and the buttons.
    EXPECT_EQ(TabStops(n, n->DescField), (QList<QWidget *> {n->DescField, n->CatMenu, n->AmntField, n->DayField,
                                                            n->FreqMenu, n->StartMenu, n->ClosePB, n->SavePB}));

    const struct Case {
        const char *name;
        bool edit;
        const char *amount;
        int frequency, startRow;
        const char *heard;
    } cases[] = {
        {"new, quarterly", false, "30.25", 1, 2, "Saved: Water, Rent, $30.25, day 10, Quarterly from March."},
        {"new, monthly, negative", false, "-30.25", 0, 2, "Saved: Water, Rent, -$30.25, day 10, Monthly."},
        {"edit, annual, negative", true, "-1,234.50", 3, 10,
         "Saved: Water, Rent, -$1,234.50, day 10, Annual from November."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AutomaticSheet *s = nullptr;
        if (c.edit) {
            a->AutomaticLB->setListIndex(0);
            // Edits row 0, which is still Rent: the Waters saved on day 10 sort after it on day 5.
            a->AutomaticLB_CellClick(0, 4);
            a->EditPB->click();
            s = qobject_cast<AutomaticEW *>(a->openSheet());
        } else {
            // The first case uses the sheet opened above. Each Save closes its sheet, so later
            // cases click New again.
            if (!a->openSheet())
                a->NewPB->click();
            s = qobject_cast<AutomaticNW *>(a->openSheet());
        }
        ASSERT_NE(s, nullptr);
        s->DescField->setText(QStringLiteral("Water"));
        s->CatMenu->setListIndex(0);
        s->DayField->setText(QStringLiteral("10"));
        s->AmntField->setText(QString::fromLatin1(c.amount));
        s->FreqMenu->setListIndex(c.frequency);
        s->StartMenu->setListIndex(c.startRow);
        // New and Edit alike, as the window reads: the amount before the day
        // on its row, the start month (shown for all but monthly) above the buttons.
        QList<QWidget *> read {s->DescField, s->CatMenu, s->AmntField, s->DayField, s->FreqMenu};
        // The start month is a tab stop only when it is shown, which is for every frequency but
        // monthly.
        if (s->StartMenu->isVisibleTo(s))
            read << s->StartMenu;
        EXPECT_EQ(TabStops(s, s->DescField), read << s->ClosePB << s->SavePB);
        // Cleared just before Save, so only that Save's announcement is compared.
        ToldToReader::clear();
        s->SavePB->click();
        EXPECT_TRUE(a->isVisible());
        // The announcement may come after the click returns, so the check waits for it.
        EXPECT_TRUE(WaitUntil([] { return !Announced().isEmpty(); }));
        EXPECT_EQ(Announced(), QStringList {QString::fromLatin1(c.heard)});
        // Nothing is announced from inside a dialog: the sentence comes only after the sheet has
        // closed.
        EXPECT_EQ(AnnouncedInsideDialogs(), QStringList());
    }
    a->ClosePB->click();
    EXPECT_TRUE(script.unexpected.isEmpty());
}
