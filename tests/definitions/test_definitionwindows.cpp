// The account and category windows and the definition lists on a real main
// window, driven through the Interaction seam: dialogs are filled and their
// buttons pressed by scripts, messages are recorded.

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "core/CCNumberFormat.h"
#include "core/TextLimit.h"
#include "datafile/xmlDataDocument.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "definitions/DefinitionLists.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "support/Accessible.h"
#include "support/AccessibleEvents.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace DefinitionRules;

namespace {

// Fixture for every test below: each test gets a fresh main window titled "Household" with the
// definition handlers bound, and a ScriptedInteraction whose queued dialog scripts fill and press
// the windows the handlers open. The tests read ui.messages, ui.dialogs and ui.icons as the record
// of what was shown. TearDown fails the test if anything landed in ui.unexpected or if a queued
// script was never used.
class DefinitionWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new window per test, so accounts, categories and flags from one test never reach the
        // next.
        w = std::make_unique<Coinhrbr>();
        // The base title set here is what every "Household - ..." title checked below starts with,
        // and what the title must return to once a window closes.
        w->MyTitle = QStringLiteral("Household");
        SetTitle(w.get(), w->MyTitle);
        // The tests call w->handlers members directly, so the handlers must be bound before any
        // test body runs.
        BindDefinitionHandlers(*w);
    }
    void TearDown() override
    {
        // Entries are joined with " | " so each unexpected interaction reads separately in the
        // failure text.
        EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(QStringLiteral(" | ")).toStdString();
        // A script still queued at the end means a window the test expected never opened.
        EXPECT_TRUE(ui.dialogScripts.empty());
        // The window is destroyed here, while the fixture's ui and number format still exist.
        w.reset();
    }

    // Queues a script for the next window of type W.
    template<typename W> void onWindow(std::function<void(W &)> script)
    {
        // The script is captured by value because this lambda is stored in the queue and runs
        // after onWindow has returned. Its int result is taken as the dialog's outcome.
        ui.dialogScripts.push_back([script](QDialog *d) {
            W *window = qobject_cast<W *>(d);
            // If a window of another class opens, the test fails and the dialog reports Rejected,
            // so the handler takes its cancel path instead of running the wrong script.
            EXPECT_NE(window, nullptr) << "another window opened";
            if (!window)
                return int(QDialog::Rejected);
            script(*window);
            // The result is whatever the script's button presses left on the dialog, for example
            // Accepted after a Save that was taken, and not Accepted after a refusal followed by
            // Close.
            return d->result();
        });
    }

    // Finds the row by its text because the popup's years depend on today's date. If the year is
    // missing, ASSERT_GE returns from this helper only, so setListIndex is never called with -1.
    static void selectYear(PopupMenu *menu, int year)
    {
        const int row = menu->findText(QString::number(year));
        ASSERT_GE(row, 0) << year;
        menu->setListIndex(row);
    }

    // Queues the script before calling the handler: the handler opens the window, so a script
    // queued afterwards would come too late. Acceptance is not checked here; callers check
    // AccountCount.
    void newAccount(const QString &number, const QString &description, const QString &amount)
    {
        onWindow<AccountNew>([=](AccountNew &a) {
            a.NumField->setText(number);
            a.DescField->setText(description);
            a.AmntField->setText(amount);
            a.SaveButton->click();
        });
        w->handlers.NewAcButton_Action();
    }

    // kind is a pointer to the radio-button member to click. accountRow and toRow are 0-based
    // popup rows, and -1 selects no row. noBudget ticks the box after the budget is typed, so the
    // typed text does not survive: Salary with "10" and no budget is stored as -1.00.
    void newCategory(const QString &description, QRadioButton *CategoryNew::*kind, int accountRow, int toRow,
                     const QString &budget, bool noBudget)
    {
        onWindow<CategoryNew>([=](CategoryNew &c) {
            c.DescrField->setText(description);
            (c.*kind)->click();
            // Account popup rows follow the account list's order, so row 0 is the first account
            // created (111) and row 1 the second (222).
            c.AccountMenu->setListIndex(accountRow);
            c.ToMenu->setListIndex(toRow);
            c.MonthlyField->setText(budget);
            if (noBudget)
                c.NoBudgetCB->click();
            c.SaveButton->click();
        });
        // The script above must be queued before this call, for the same reason as in newAccount.
        w->handlers.NewCatButton_Action();
    }

    // Accounts 111 (Cheque), 222 (Savings), 333 (Cash); categories Food
    // (expense on 111, budget 250), Salary (income on 222), Save (transfer
    // 111 -> 222).
    void standardDocument()
    {
        newAccount(QStringLiteral("111"), QStringLiteral("Cheque"), QStringLiteral("100"));
        newAccount(QStringLiteral("222"), QStringLiteral("Savings"), QStringLiteral("50.25"));
        newAccount(QStringLiteral("333"), QStringLiteral("Cash"), QStringLiteral("-5"));
        // The 99 typed for Save does not stay as a budget: a transfer's budget is stored as -1.00,
        // as the first test checks with 40.
        newCategory(QStringLiteral("Food"), &CategoryNew::ExpenseButton, 0, -1, QStringLiteral("250"), false);
        newCategory(QStringLiteral("Salary"), &CategoryNew::IncomeButton, 1, -1, QString(), true);
        newCategory(QStringLiteral("Save"), &CategoryNew::TransferButton, 0, 1, QStringLiteral("99"), false);
        // A failed ASSERT returns only from this helper. The test is marked failed, but its body
        // still runs on.
        ASSERT_EQ(w->AccountCount, 3);
        ASSERT_EQ(w->CategoryCount, 3);
    }

    // Builds one fixed ledger entry booked to c. Tests append it to make a category, or an
    // account, count as in use.
    static Transaction entryOf(const Category &c)
    {
        return EntryIn(c, 3, 1, 2024, QStringLiteral("entry"), "10.00");
    }

    // Lists each popup row's text in order, so a whole popup can be compared with one expected
    // list.
    QStringList popupRows(const PopupMenu *menu) const
    {
        QStringList rows;
        for (int i = 0; i < menu->rowCount(); ++i)
            rows << menu->list(i);
        return rows;
    }
    // Joins columns 0 and 1 of each row with '|', giving for example "111|Cheque".
    QStringList firstCells(const ListBox *list) const
    {
        QStringList rows;
        for (int i = 0; i < list->rowCount(); ++i)
            rows << list->cell(i, 0) + u'|' + list->cell(i, 1);
        return rows;
    }

    // Holds the queued dialog scripts and the records of the messages, dialog titles and icons
    // shown while a test runs.
    ScriptedInteraction ui;
    std::unique_ptr<Coinhrbr> w;

private:
    // Constructed before each test body and kept for the fixture's whole life. The amounts typed
    // and compared below, such as "1250.5" and "-12.34", use '.' as the decimal point.
    UsFormat m_format;
};

}   // namespace

// ============================================================ a new user

TEST_F(DefinitionWindows, NewUserCreatesAccountsAndCategoriesAndEditsThem)
{
    // Taken from today's date because a new document's year popup starts on the current year.
    const int thisYear = QDate::currentDate().year();
    onWindow<AccountNew>([&](AccountNew &a) {
        // While the window is open the main title carries its name. The title returns to
        // "Household" after Save.
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household - New Account"));
        EXPECT_TRUE(a.YearMenu->isEnabled());
        EXPECT_EQ(a.YearMenu->text(), QString::number(thisYear));
        EXPECT_EQ(a.MonthMenu->text(), QStringLiteral("Jan"));
        EXPECT_EQ(a.MonthMenu->rowCount(), 12);
        a.NumField->setText(QStringLiteral("111"));
        a.DescField->setText(QStringLiteral("Cheque"));
        a.AmntField->setText(QStringLiteral("1250.5"));
        // Row 3 of the 0-based month popup becomes StartMonth 4, as checked below.
        a.MonthMenu->setListIndex(3);
        selectYear(a.YearMenu, thisYear - 2);
        a.SaveButton->click();
    });
    w->handlers.NewAcButton_Action();
    ASSERT_EQ(w->AccountCount, 1);
    EXPECT_EQ(w->Accounts[1].BankNo, 1);
    // "1250.5" is stored to two decimals. Final equals Initial because no transaction exists yet.
    EXPECT_EQ(w->Accounts[1].Initial.SaveValue(), QStringLiteral("1250.50"));
    EXPECT_EQ(w->Accounts[1].Final.SaveValue(), QStringLiteral("1250.50"));
    // The first account fixes the document's period, so Year and FinalYear both take the chosen
    // year.
    EXPECT_EQ(w->Year, thisYear - 2);
    EXPECT_EQ(w->StartMonth, 4);
    EXPECT_EQ(w->FinalYear, thisYear - 2);
    EXPECT_EQ(w->AVYear->text(), CoinhrbrData::YearLabelOf(thisYear - 2, 4));
    EXPECT_EQ(w->CSYear->text(), w->AVYear->text());
    EXPECT_TRUE(w->DirtyData);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    EXPECT_EQ(firstCells(w->AccountListBox), QStringList {QStringLiteral("111|Cheque")});

    // An empty amount is taken as zero; the later edit shows it as "0.00".
    newAccount(QStringLiteral("222"), QStringLiteral("Savings"), QString());
    ASSERT_EQ(w->AccountCount, 2);
    EXPECT_EQ(w->Accounts[2].BankNo, 2);
    EXPECT_EQ(w->Year, thisYear - 2);   // the popups showed the document's period

    newCategory(QStringLiteral("Food"), &CategoryNew::ExpenseButton, 0, -1, QStringLiteral("250"), false);
    newCategory(QStringLiteral("Salary"), &CategoryNew::IncomeButton, 1, -1, QStringLiteral("10"), true);
    newCategory(QStringLiteral("Save"), &CategoryNew::TransferButton, 0, 1, QStringLiteral("40"), false);
    ASSERT_EQ(w->CategoryCount, 3);
    EXPECT_EQ(w->Categories[1].Budget.SaveValue(), QStringLiteral("250.00"));
    EXPECT_TRUE(w->Categories[1].Expense);
    // Ticking "No budget" stores -1.00 whatever budget was typed.
    EXPECT_EQ(w->Categories[2].Budget.SaveValue(), QStringLiteral("-1.00"));
    EXPECT_FALSE(w->Categories[2].Expense || w->Categories[2].Transfer);
    EXPECT_TRUE(w->Categories[3].Transfer);
    EXPECT_EQ(w->Categories[3].AccountNo, 1);
    EXPECT_EQ(w->Categories[3].ToAccount, 2);
    // A transfer stores -1.00 too, even though "40" was typed.
    EXPECT_EQ(w->Categories[3].Budget.SaveValue(), QStringLiteral("-1.00"));
    EXPECT_EQ(w->Categories[3].CatNo, 3);
    // New Transaction is enabled once categories exist.
    EXPECT_TRUE(w->NewTrans->isEnabled());
    EXPECT_EQ(w->CatListBox->rowCount(), 3);
    // A transfer's row shows "   Xfr" in its first column.
    EXPECT_EQ(w->CatListBox->cell(2, 0), QStringLiteral("   Xfr"));

    // Edit the account: double-click its row.
    w->AccountListBox->setListIndex(1);
    // List row 1 is account 222, the second account created.
    onWindow<AccountEdit>([&](AccountEdit &a) {
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household - Edit Account"));
        EXPECT_EQ(a.NumField->text(), QStringLiteral("222"));
        EXPECT_EQ(a.AmntField->text(), QStringLiteral("0.00"));
        a.DescField->setText(QStringLiteral("Rainy day"));
        a.AmntField->setText(QStringLiteral("-12.34"));
        a.SaveButton->click();
    });
    w->handlers.AccountListBox_DoubleClick();
    EXPECT_EQ(w->Accounts[2].Description, QStringLiteral("Rainy day"));
    EXPECT_EQ(w->Accounts[2].Initial.SaveValue(), QStringLiteral("-12.34"));
    EXPECT_EQ(w->Accounts[2].BankNo, 2);
    // After Save, Edit Account is switched off again until a row is chosen.
    EXPECT_FALSE(w->EditAcButton->isEnabled());
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    // The register's popup starts with "All Accounts", then account numbers in list order.
    // Renaming an account leaves these rows as they were.
    EXPECT_EQ(popupRows(w->AccountMenu),
              (QStringList {QStringLiteral("All Accounts"), QStringLiteral("111"), QStringLiteral("222")}));

    // Edit the category: select the row, press Edit.
    w->CatListBox->setListIndex(0);
    onWindow<CategoryEdit>([&](CategoryEdit &c) {
        EXPECT_EQ(c.TypeText->text(), QStringLiteral("Expense"));
        EXPECT_EQ(c.MonthlyField->text(), QStringLiteral("250.00"));
        EXPECT_EQ(c.CategoryField->maxLength(), kMaxTextLength);
        c.CategoryField->setText(QStringLiteral("Groceries"));
        c.MonthlyField->setText(QStringLiteral("300"));
        c.SaveButton->click();
    });
    // Edit Category works from the selected row. The double-click path is exercised for accounts
    // above.
    w->handlers.EditCatButton_Action();
    EXPECT_EQ(w->Categories[1].Description, QStringLiteral("Groceries"));
    EXPECT_EQ(w->Categories[1].Budget.SaveValue(), QStringLiteral("300.00"));
    EXPECT_EQ(w->CatListBox->cell(0, 1), QStringLiteral("Groceries"));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    // No refusal or other message came up anywhere along the new-user path.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    // ui.dialogs records the title of each window opened, in order, across the whole test.
    EXPECT_EQ(ui.dialogs,
              (QStringList {"New Account", "New Account", "New Category", "New Category", "New Category",
                            "Edit Account", "Edit Category"}));
}

// ============================================================ account windows

TEST_F(DefinitionWindows, TextsAtTheTextLimitAreTakenWholeAndNoLonger)
{
    // A string of exactly kMaxTextLength characters, built to sit at the edge of the fields'
    // limit.
    const QString atLimit(kMaxTextLength, QLatin1Char('t'));
    onWindow<AccountNew>([&](AccountNew &a) {
        EXPECT_EQ(a.NumField->maxLength(), kMaxTextLength);
        EXPECT_EQ(a.DescField->maxLength(), kMaxTextLength);
        // Typing one character over the limit is cut back to the limit, so the stored number
        // equals atLimit.
        a.NumField->setText(atLimit + QLatin1Char('1'));   // what does not fit is not taken
        a.DescField->setText(atLimit);
        a.AmntField->setText(QStringLiteral("1"));
        a.SaveButton->click();
    });
    w->handlers.NewAcButton_Action();
    onWindow<CategoryNew>([&](CategoryNew &c) {
        EXPECT_EQ(c.DescrField->maxLength(), kMaxTextLength);
        c.DescrField->setText(atLimit);
        c.ExpenseButton->click();
        c.AccountMenu->setListIndex(0);
        c.MonthlyField->setText(QStringLiteral("5"));
        c.SaveButton->click();
    });
    w->handlers.NewCatButton_Action();
    ASSERT_EQ(w->AccountCount, 1);
    // Both texts are stored whole at the limit, with nothing lost.
    EXPECT_EQ(w->Accounts[1].Number, atLimit);
    EXPECT_EQ(w->Accounts[1].Description, atLimit);
    ASSERT_EQ(w->CategoryCount, 1);
    EXPECT_EQ(w->Categories[1].Description, atLimit);
}

TEST_F(DefinitionWindows, NewAccountRefusalsKeepTheWindowAndTheDocument)
{
    newAccount(QStringLiteral("111"), QStringLiteral("Cheque"), QStringLiteral("1"));
    // Clears whatever the set-up account left, so each case sees only its own message.
    ui.messages.clear();
    struct Case {
        const char *number;
        const char *description;
        const char *amount;
        QString message;
        bool emptied;
    };
    // emptied says whether the amount field is cleared after the refusal. The two "111" cases show
    // the order of the checks: with an oversized amount the duplicate number goes unreported, and
    // MsgInitialTooBig comes instead. The limit is checked on both signs.
    const Case cases[] = {
        {"", "x", "5", MsgFillNumberDescription, false},
        {"9", "x", "-100000000", MsgInitialTooBig, true},
        {"111", "x", "100000000", MsgInitialTooBig, true},
        {"111", "x", "5", MsgDuplicateNumberNew, false},
    };
    for (const Case &c : cases) {
        onWindow<AccountNew>([&](AccountNew &a) {
            a.NumField->setText(QString::fromUtf8(c.number));
            a.DescField->setText(QString::fromUtf8(c.description));
            a.AmntField->setText(QString::fromUtf8(c.amount));
            a.SaveButton->click();
            // A refused Save leaves the window open and not accepted, so the script can still
            // inspect it.
            EXPECT_FALSE(a.result() == QDialog::Accepted);
            // Only an oversized amount is cleared; the other refusals keep the amount as typed.
            EXPECT_EQ(a.AmntField->text().isEmpty(), c.emptied) << c.amount;
            EXPECT_EQ(a.NumField->text(), QString::fromUtf8(c.number));
            // Close ends the dialog once the refusal has been checked.
            a.ANCloseButton->click();
        });
        w->handlers.NewAcButton_Action();
        // value(0) gives an empty string when no message came, so a missing refusal fails this
        // comparison instead of crashing.
        EXPECT_EQ(ui.messages.value(0), c.message);
        ui.messages.clear();
        // No case adds an account, so only the set-up account remains.
        EXPECT_EQ(w->AccountCount, 1);
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    }
}

TEST_F(DefinitionWindows, AccountEditPeriodAndDataFile)
{
    newAccount(QStringLiteral("111"), QStringLiteral("Cheque"), QStringLiteral("1"));
    const int year = w->Year;
    // Cleared so the check below shows that the edit window alone marks the document changed.
    w->DirtyData = false;
    w->AccountListBox->setListIndex(0);

    // Cancel still leaves the document marked changed, nothing else.
    onWindow<AccountEdit>([&](AccountEdit &a) {
        EXPECT_TRUE(a.YearMenu->isEnabled());
        EXPECT_TRUE(a.YearRows().contains(year));
        a.NumField->setText(QStringLiteral("changed"));
        a.CancelButton->click();
    });
    w->handlers.EditAcButton_Action();
    // Cancel still marks the document changed, while the number typed before Cancel is dropped.
    EXPECT_TRUE(w->DirtyData);
    EXPECT_EQ(w->Accounts[1].Number, QStringLiteral("111"));

    // Once the data file holds the year, a new period is refused, and the
    // refused save stores nothing at all.
    w->xmlData = std::make_shared<xmlDataDocument>(w.get());
    w->xmlData->saveYear(*w, w->Year, w->StartMonth, false);
    w->AccountListBox->setListIndex(0);
    onWindow<AccountEdit>([&](AccountEdit &a) {
        a.DescField->setText(QStringLiteral("Renamed"));
        // Moving the period to the next year is the change the data file refuses.
        selectYear(a.YearMenu, year + 1);
        a.SaveButton->click();
        // The refusal keeps the window open and not accepted; Cancel then closes it.
        EXPECT_NE(a.result(), int(QDialog::Accepted));
        a.CancelButton->click();
    });
    w->handlers.EditAcButton_Action();
    EXPECT_EQ(ui.messages, QStringList {MsgYearHeldInFile});
    // The description typed in the same refused Save is not kept either.
    EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("Cheque"));
    EXPECT_EQ(w->Year, year);

    // With a transaction the popups are disabled and the period stays.
    ui.messages.clear();
    newCategory(QStringLiteral("Food"), &CategoryNew::ExpenseButton, 0, -1, QString(), false);
    // One transaction on the document locks the period, which disables both popups.
    w->AppendLedgerEntry(entryOf(w->Categories[1]));
    w->AccountListBox->setListIndex(0);
    onWindow<AccountEdit>([&](AccountEdit &a) {
        EXPECT_FALSE(a.YearMenu->isEnabled());
        EXPECT_FALSE(a.MonthMenu->isEnabled());
        // Setting a row on the disabled year popup still leaves the document's year unchanged, as
        // checked below.
        a.YearMenu->setListIndex(0);
        a.DescField->setText(QStringLiteral("Renamed"));
        a.SaveButton->click();
    });
    w->handlers.EditAcButton_Action();
    // With the popups locked the Save is taken, and no message comes.
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("Renamed"));
    EXPECT_EQ(w->Year, year);
}

TEST_F(DefinitionWindows, EditWithoutSelectionAsksForOne)
{
    standardDocument();
    ui.messages.clear();
    // -1 clears the selection in both lists.
    w->AccountListBox->setListIndex(-1);
    w->CatListBox->setListIndex(-1);
    w->handlers.EditAcButton_Action();
    w->handlers.EditCatButton_Action();
    w->handlers.AccountListBox_DoubleClick();   // no message, no window
    w->handlers.CatListBox_DoubleClick();
    w->handlers.DelAcButton_Action();
    w->handlers.DelCatButton_Action();
    // Each Edit and Delete button asks for a selection, while the double-clicks stay silent, so
    // four messages come in this order.
    EXPECT_EQ(ui.messages,
              (QStringList {MsgSelectAccount, MsgSelectCategory, MsgSelectAccount, MsgSelectCategory}));
    EXPECT_EQ(ui.dialogs.count(), 6);   // only the six of the set-up
}

// ============================================================ category windows

// Each type button is read under the group's title once: the screen reader
// says the title of the button's label and the names of the groups around
// it, and the box itself only lays the buttons out.
TEST_F(DefinitionWindows, NewCategorysTypeIsHeardOnceWithEachButton)
{
    newAccount(QStringLiteral("111"), QStringLiteral("Cheque"), QStringLiteral("1"));
    QStringList heard;
    onWindow<CategoryNew>([&](CategoryNew &c) {
        for (QRadioButton *b : {c.ExpenseButton, c.IncomeButton, c.TransferButton}) {
            // The spoken text is built the way a screen reader walks it: the button's label first,
            // then the names of every Grouping ancestor from the innermost out, then the button's
            // own name.
            QStringList said {AccessibleLabel(b)};
            // Walks up the accessible parents until there are none.
            for (QAccessibleInterface *up = QAccessible::queryAccessibleInterface(b)->parent(); up;
                 up = up->parent())
                if (up->role() == QAccessible::Grouping)
                    said << up->text(QAccessible::Name);
            said << AccessibleName(b);
            heard << said.join(QLatin1Char(' '));
        }
        // Nothing is saved; the window only had to be open for the walk.
        c.CNCloseButton->click();
    });
    w->handlers.NewCatButton_Action();
    // Each joined text holds the "Type:" title once.
    EXPECT_EQ(heard, (QStringList {"Type: Expense", "Type: Income", "Type: Transfer"}));
}

TEST_F(DefinitionWindows, NewCategoryFormFollowsTheKind)
{
    newAccount(QStringLiteral("111"), QStringLiteral("Cheque"), QStringLiteral("1"));
    newAccount(QStringLiteral("222"), QStringLiteral("Savings"), QStringLiteral("1"));
    onWindow<CategoryNew>([&](CategoryNew &c) {
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household - New Category"));
        // The account popup lists both accounts, and no row is chosen until the user picks one.
        EXPECT_EQ(c.AccountMenu->rowCount(), 2);
        EXPECT_EQ(c.AccountMenu->listIndex(), -1);
        EXPECT_TRUE(c.ToMenu->isHidden());
        EXPECT_FALSE(c.MonthlyField->isHidden());
        // With a budget shown, the budget field sits at y = 103.
        EXPECT_EQ(c.MonthlyField->y(), 103);
        // A transfer swaps the budget for a To popup, and the two labels change to "From Account:"
        // and "To Account:".
        c.TransferButton->click();
        EXPECT_FALSE(c.ToMenu->isHidden());
        EXPECT_TRUE(c.MonthlyField->isHidden());
        EXPECT_TRUE(c.NoBudgetCB->isHidden());
        EXPECT_EQ(c.AccountText->text(), QStringLiteral("From Account:"));
        EXPECT_EQ(c.MonthText->text(), QStringLiteral("To Account:"));
        c.ExpenseButton->click();
        // "No budget" on an expense hides the field and its label MonthText together.
        c.NoBudgetCB->click();
        EXPECT_TRUE(c.MonthlyField->isHidden());
        EXPECT_TRUE(c.MonthText->isHidden());
        // A transfer shows MonthText again, because in this layout it labels the To popup.
        c.TransferButton->click();
        EXPECT_FALSE(c.MonthText->isHidden());   // the To popup keeps its label
        c.IncomeButton->click();
        // The "No budget" tick carries over the kind changes and still hides the field.
        EXPECT_TRUE(c.MonthlyField->isHidden());   // "No budget" is still checked
        c.NoBudgetCB->click();
        EXPECT_FALSE(c.MonthlyField->isHidden());

        // Refusals in order, then a save.
        c.SaveButton->click();
        c.DescrField->setText(QStringLiteral("Pay"));
        // With a description set, the missing account is refused next.
        c.SaveButton->click();
        c.AccountMenu->setListIndex(1);
        c.MonthlyField->setText(QStringLiteral("100000000"));
        // An oversized budget is refused and its field cleared.
        c.SaveButton->click();
        EXPECT_TRUE(c.MonthlyField->text().isEmpty());
        c.TransferButton->click();
        // A transfer without a To row is refused.
        c.SaveButton->click();
        c.ToMenu->setListIndex(1);
        // Row 1 in both popups is one account, which is refused as not different.
        c.SaveButton->click();
        c.ToMenu->setListIndex(0);
        // Going back to Income drops the To choice, so ToAccount is stored as 0.
        c.IncomeButton->click();   // the To row chosen is not stored
        // The test expects "-20" to end as a stored budget of 0.00.
        c.MonthlyField->setText(QStringLiteral("-20"));
        c.SaveButton->click();
        EXPECT_EQ(c.result(), int(QDialog::Accepted));
    });
    w->handlers.NewCatButton_Action();
    // Exactly one message per refused Save, in the order the checks ran.
    EXPECT_EQ(ui.messages,
              (QStringList {MsgEnterDescription, MsgSelectAccount, MsgBudgetTooBig, MsgSelectToAccount,
                            MsgSelectDifferentAccounts}));
    ASSERT_EQ(w->CategoryCount, 1);
    const Category &c = w->Categories[1];
    EXPECT_EQ(c.Description, QStringLiteral("Pay"));
    // Account row 1 is account 222, whose key is 2.
    EXPECT_EQ(c.AccountNo, 2);
    EXPECT_EQ(c.ToAccount, 0);
    EXPECT_FALSE(c.Expense || c.Transfer);
    EXPECT_EQ(c.Budget.SaveValue(), QStringLiteral("0.00"));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
}

TEST_F(DefinitionWindows, CategoryEditOpensByKindAndBudget)
{
    standardDocument();
    struct Case {
        int row;
        const char *type;
        bool budgetField;
        bool addBox;
        bool toShown;
        int catTop;
    };
    // Rows follow standardDocument: 0 Food (expense), 1 Salary (income, no budget), 2 Save
    // (transfer). Only an expense with a budget shows the budget field, label and Remove box. Only
    // the income without a budget offers Add. Only the transfer shows To, and it pushes the
    // category field down from y 82 to 105.
    const Case cases[] = {
        {0, "Expense", true, false, false, 82},
        {1, "Income", false, true, false, 82},
        {2, "Transfer", false, false, true, 105},
    };
    for (const Case &k : cases) {
        w->CatListBox->setListIndex(k.row);
        onWindow<CategoryEdit>([&](CategoryEdit &c) {
            EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household - Edit Category"));
            EXPECT_EQ(c.TypeText->text(), QString::fromUtf8(k.type));
            EXPECT_EQ(!c.MonthlyField->isHidden(), k.budgetField) << k.type;
            EXPECT_EQ(!c.BudgetLabel->isHidden(), k.budgetField) << k.type;
            EXPECT_EQ(!c.RemBBox->isHidden(), k.budgetField) << k.type;
            EXPECT_EQ(!c.AddBBox->isHidden(), k.addBox) << k.type;
            EXPECT_EQ(!c.ToMenu->isHidden(), k.toShown) << k.type;
            EXPECT_EQ(c.CategoryField->y(), k.catTop) << k.type;
            // FromIndex holds the account row the window opened with, so it must match the row
            // shown.
            EXPECT_EQ(c.FromIndex, c.AccountMenu->listIndex());
            c.CancelButton->click();
        });
        w->handlers.EditCatButton_Action();
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    }
    // A transfer shows its two accounts.
    w->CatListBox->setListIndex(2);
    onWindow<CategoryEdit>([&](CategoryEdit &c) {
        EXPECT_EQ(c.AccountT->text(), QStringLiteral("Account from:"));
        // Save's accounts show as their numbers: from 111, to 222.
        EXPECT_EQ(c.AccountMenu->text(), QStringLiteral("111"));
        EXPECT_EQ(c.ToMenu->text(), QStringLiteral("222"));
        // To row 0 is 111, the same as the from account.
        c.ToMenu->setListIndex(0);
        c.SaveButton->click();
        EXPECT_NE(c.result(), int(QDialog::Accepted));
        c.CancelButton->click();
    });
    w->handlers.EditCatButton_Action();
    // Only the same-account refusal was recorded. The three earlier windows were cancelled without
    // a message.
    EXPECT_EQ(ui.messages, QStringList {MsgMakeAccountsDifferent});
}

TEST_F(DefinitionWindows, CategoryEditBudgetBoxesAndInUseRefusal)
{
    standardDocument();
    // Salary: add a budget.
    w->CatListBox->setListIndex(1);
    onWindow<CategoryEdit>([&](CategoryEdit &c) {
        // Add hides itself and shows the budget field.
        c.AddBBox->click();
        EXPECT_TRUE(c.AddBBox->isHidden());
        EXPECT_FALSE(c.MonthlyField->isHidden());
        c.MonthlyField->setText(QStringLiteral("75"));
        c.SaveButton->click();
    });
    w->handlers.EditCatButton_Action();
    EXPECT_EQ(w->Categories[2].Budget.SaveValue(), QStringLiteral("75.00"));
    // A budget change marks the graph out of date.
    EXPECT_FALSE(w->GraphValid);

    // Food: remove its budget; typing afterwards does not bring it back.
    w->CatListBox->setListIndex(0);
    onWindow<CategoryEdit>([&](CategoryEdit &c) {
        // Remove empties the field, and the budget stays removed: the "12" typed afterwards still
        // saves -1.00.
        c.RemBBox->click();
        EXPECT_TRUE(c.MonthlyField->text().isEmpty());
        c.MonthlyField->setText(QStringLiteral("12"));
        c.SaveButton->click();
    });
    w->handlers.EditCatButton_Action();
    EXPECT_EQ(w->Categories[1].Budget.SaveValue(), QStringLiteral("-1.00"));
    // A removed budget shows as a single blank in the list's budget column.
    EXPECT_EQ(w->CatListBox->cell(0, 2), QStringLiteral(" "));

    // With a transaction on Food, moving it to another account is refused and
    // nothing of the refused save is kept.
    w->AppendLedgerEntry(entryOf(w->Categories[1]));
    w->CatListBox->setListIndex(0);
    onWindow<CategoryEdit>([&](CategoryEdit &c) {
        c.CategoryField->setText(QStringLiteral("Meals"));
        // Row 2 is account 333, a move the transaction on Food forbids.
        c.AccountMenu->setListIndex(2);
        c.SaveButton->click();
        c.CancelButton->click();
    });
    w->handlers.EditCatButton_Action();
    EXPECT_EQ(ui.messages, QStringList {MsgAccountChangeDenied});
    // The new name from the refused Save is dropped too.
    EXPECT_EQ(w->Categories[1].Description, QStringLiteral("Food"));
    EXPECT_EQ(w->Categories[1].AccountNo, 1);
}

// ============================================================ lists

TEST_F(DefinitionWindows, RowClickEnablesEditAndDelete)
{
    standardDocument();
    // The rows saved last are chosen: a refill leaves none, and the buttons off.
    w->AccountListBox->deleteAllRows();
    w->LoadAccounts();
    w->CatListBox->deleteAllRows();
    w->LoadCategories();
    // Turned off by hand so the checks below show that a cell click turns them on.
    for (QPushButton *b : {w->EditAcButton, w->DelAcButton, w->EditCatButton, w->DelCatButton})
        b->setEnabled(false);
    EXPECT_EQ(w->AccountListBox->listIndex(), -1);
    // Clicking row 0 enables Edit and Delete. The handler returns false.
    EXPECT_FALSE(w->handlers.AccountListBox_CellClick(0, 1, 3, 3));
    EXPECT_TRUE(w->EditAcButton->isEnabled());
    EXPECT_TRUE(w->DelAcButton->isEnabled());
    EXPECT_FALSE(w->handlers.CatListBox_CellClick(2, 0, 3, 3));
    EXPECT_TRUE(w->EditCatButton->isEnabled());
    EXPECT_TRUE(w->DelCatButton->isEnabled());
}

TEST_F(DefinitionWindows, DraggingReordersArraysNotKeys)
{
    standardDocument();
    w->DirtyData = false;
    // Moves Cash from row 2 to the top. The array is reordered, but each account keeps its BankNo
    // key.
    ASSERT_TRUE(w->AccountListBox->reorderRow(2, 0));
    QStringList order;
    for (int i = 1; i <= 3; ++i)
        order << QStringLiteral("%1:%2").arg(w->Accounts[i].Number).arg(w->Accounts[i].BankNo);
    // Array order is now 333, 111, 222 with keys 3, 1, 2, so the keys no longer follow the
    // positions.
    EXPECT_EQ(order, (QStringList {"333:3", "111:1", "222:2"}));
    EXPECT_EQ(firstCells(w->AccountListBox), (QStringList {"333|Cash", "111|Cheque", "222|Savings"}));
    // The register's popup follows the new order after "All Accounts".
    EXPECT_EQ(popupRows(w->AccountMenu), (QStringList {"All Accounts", "333", "111", "222"}));
    // A reorder is a change to the document.
    EXPECT_TRUE(w->DirtyData);
    // A double-click on row 0 now edits 333.
    w->AccountListBox->setListIndex(0);
    onWindow<AccountEdit>([&](AccountEdit &a) {
        EXPECT_EQ(a.NumField->text(), QStringLiteral("333"));
        a.CancelButton->click();
    });
    w->handlers.AccountListBox_DoubleClick();
    // The edited account sits at array position 1 after the move, so row 0 maps to AccountIndex 1.
    EXPECT_EQ(w->AccountIndex, 1);

    // Categories: Save (row 2) to row 0.
    w->handlers.CatListBox_CellClick(2, 0, 0, 0);
    ASSERT_TRUE(w->CatListBox->reorderRow(2, 0));
    order.clear();
    for (int i = 1; i <= 3; ++i)
        order << QStringLiteral("%1:%2").arg(w->Categories[i].Description).arg(w->Categories[i].CatNo);
    // As with accounts, Save keeps CatNo 3 while moving to array position 1.
    EXPECT_EQ(order, (QStringList {"Save:3", "Food:1", "Salary:2"}));
    // Both category popups follow the new order.
    EXPECT_EQ(popupRows(w->CategoryMenu), (QStringList {"Save", "Food", "Salary"}));
    EXPECT_EQ(popupRows(w->CatTMenu), (QStringList {"Save", "Food", "Salary"}));
    EXPECT_EQ(w->CatListBox->cell(0, 1), QStringLiteral("Save"));
    EXPECT_FALSE(w->EditCatButton->isEnabled());
    EXPECT_FALSE(w->DelCatButton->isEnabled());
    // The flag must be back to false after the drag, or later account popup changes would be
    // skipped.
    EXPECT_FALSE(w->IgnoreAccntMenuChange);
}

// The register keeps showing the account it showed, wherever a drag puts it
// or the accounts around it.
TEST_F(DefinitionWindows, DraggingAnAccountKeepsTheRegisterOnTheAccountItShows)
{
    standardDocument();
    // Row 0 is "All Accounts", so row 2 is account 222.
    w->AccountMenu->setListIndex(2);
    ASSERT_EQ(w->AccountMenu->text(), QStringLiteral("222"));
    // 222 moves from row 2 to row 1 of the popup, and the popup follows it there, so the register
    // still shows Savings.
    ASSERT_TRUE(w->AccountListBox->reorderRow(1, 0));   // 222 itself to the top
    EXPECT_EQ(popupRows(w->AccountMenu), (QStringList {"All Accounts", "222", "111", "333"}));
    EXPECT_EQ(w->AccountMenu->text(), QStringLiteral("222"));
    EXPECT_EQ(w->DescrField->text(), QStringLiteral("Savings"));
    // Now 333 sits ahead of 222, pushing it to popup row 2, and the selection follows.
    ASSERT_TRUE(w->AccountListBox->reorderRow(2, 0));   // 333 ahead of it
    EXPECT_EQ(popupRows(w->AccountMenu), (QStringList {"All Accounts", "333", "222", "111"}));
    EXPECT_EQ(w->AccountMenu->text(), QStringLiteral("222"));
    EXPECT_EQ(w->DescrField->text(), QStringLiteral("Savings"));
    // All accounts stays all accounts.
    w->AccountMenu->setListIndex(0);
    ASSERT_TRUE(w->AccountListBox->reorderRow(0, 2));
    // Row 0 is not an account, so no reorder moves the popup off it.
    EXPECT_EQ(w->AccountMenu->listIndex(), 0);
}

TEST_F(DefinitionWindows, DeletingRefusesWhatIsUsedAndClosesUpTheRest)
{
    standardDocument();
    newAccount(QStringLiteral("444"), QStringLiteral("Spare"), QStringLiteral("1"));
    // Cash (333) carries a transaction of its own without any category.
    Transaction loose = entryOf(w->Categories[1]);
    // Key 3 is Cash, so this entry puts Cash in use through a transaction.
    loose.AccountNo = 3;
    w->AppendLedgerEntry(loose);
    // This entry puts Save in use, giving one booked transaction to report.
    w->AppendLedgerEntry(entryOf(w->Categories[3]));
    ui.messages.clear();
    ui.icons.clear();

    // 111 is refused because Food and Save both name it as their account.
    w->AccountListBox->setListIndex(0);   // 111: a category's account
    w->handlers.DelAcButton_Action();
    w->AccountListBox->setListIndex(2);   // 333: a transaction's account
    w->handlers.DelAcButton_Action();
    w->CatListBox->setListIndex(2);   // Save: a transaction's category
    w->handlers.DelCatButton_Action();
    // The category refusal appends a sentence with the count of entries booked to it and its
    // quoted name.
    EXPECT_EQ(ui.messages,
              (QStringList {MsgAccountUsedByCategory, MsgAccountUsedByTransaction,
                            MsgCategoryInUse + "\n1 transaction of this year is booked to \"Save\": give it "
                                               "another category or delete it first, then delete the category."}));
    // A refusal is a failure, and shows as one.
    EXPECT_EQ(ui.icons, QList<MessageIcon>(3, MessageIcon::Caution));
    EXPECT_EQ(w->AccountCount, 4);
    EXPECT_EQ(w->CategoryCount, 3);

    // Salary goes, with its favourite; Save's entry now names key 2.
    w->AppendFastCode(FastCode {QStringLiteral("pay day"), QStringLiteral("5"), 2});
    w->AppendFastCode(FastCode {QStringLiteral("move"), QString(), 3});
    w->CatListBox->setListIndex(1);
    // The cell click enables Delete, which the handler below goes on to use.
    w->handlers.CatListBox_CellClick(1, 0, 0, 0);
    // Deleting Salary closes up the keys: Save goes from CatNo 3 to 2, and its favourite follows,
    // while Salary's favourite is removed.
    w->handlers.DelCatButton_Action();
    ASSERT_EQ(w->CategoryCount, 2);
    EXPECT_EQ(w->Categories[2].Description, QStringLiteral("Save"));
    EXPECT_EQ(w->Categories[2].CatNo, 2);
    EXPECT_EQ(w->Ledger[w->EntryCount].Kind, 1);
    ASSERT_EQ(w->FastCodeCount, 1);
    EXPECT_EQ(w->FastCodes[1].Category, 2);
    EXPECT_EQ(popupRows(w->CategoryMenu), (QStringList {"Food", "Save"}));
    // The register was rebuilt from the renumbered keys: each entry still
    // shows its own category.
    QStringList shownCategories;
    // Column 3 of the register is the category name, read from the renumbered keys.
    for (int r = 0; r < w->TransListBox->rowCount(); ++r)
        shownCategories << w->TransListBox->cell(r, 3);
    EXPECT_EQ(shownCategories, (QStringList {"Food", "Save"}));
    EXPECT_TRUE(w->CategoryMenu->isEnabled());
    EXPECT_EQ(w->CatListBox->rowCount(), 2);
    // After the delete nothing is selected, so Delete is off.
    EXPECT_FALSE(w->DelCatButton->isEnabled());

    // 444 (Spare) goes; the register filter on it falls back to all accounts.
    w->AccountMenu->setListIndex(4);
    // Popup row 4 is 444, the fourth account.
    ASSERT_EQ(w->AccountMenu->text(), QStringLiteral("444"));
    w->AccountListBox->setListIndex(3);
    w->handlers.DelAcButton_Action();
    EXPECT_EQ(w->AccountCount, 3);
    // The filter on the deleted account falls back to index 0, "All Accounts".
    EXPECT_EQ(w->TransMenuIndex, 0);
    EXPECT_EQ(popupRows(w->AccountMenu), (QStringList {"All Accounts", "111", "222", "333"}));
    EXPECT_EQ(w->AccountListBox->rowCount(), 3);
    EXPECT_EQ(w->AccountMenu->listIndex(), 0);
    // The delete brings no new message.
    EXPECT_EQ(ui.messages.size(), 3);
}

// The register shows one account while another, unused one ahead of it is
// deleted: it goes on showing the same account, now one row higher.
TEST_F(DefinitionWindows, DeletingAnAccountKeepsTheRegisterOnTheAccountItShows)
{
    standardDocument();
    newAccount(QStringLiteral("444"), QStringLiteral("Spare"), QStringLiteral("1"));
    // Popup row 4 is 444, behind 111, 222 and 333.
    w->AccountMenu->setListIndex(4);
    ASSERT_EQ(w->AccountMenu->text(), QStringLiteral("444"));
    // TransMenuIndex must differ from 4 here, so the kept selection below cannot come from that
    // saved value.
    ASSERT_NE(w->TransMenuIndex, 4) << "the register's filter is not saved by choosing it";
    w->AccountListBox->setListIndex(2);   // 333 (Cash): used by nothing
    w->handlers.DelAcButton_Action();
    ASSERT_EQ(w->AccountCount, 3);
    // With 333 gone, 444 moves up from row 4 to row 3, and the popup follows it.
    EXPECT_EQ(w->AccountMenu->listIndex(), 3);
    EXPECT_EQ(w->AccountMenu->text(), QStringLiteral("444"));
    EXPECT_EQ(w->DescrField->text(), QStringLiteral("Spare"));
}

TEST_F(DefinitionWindows, DeletingTheLastCategoryAndAccountDisablesTheirButtons)
{
    newAccount(QStringLiteral("111"), QStringLiteral("Cheque"), QStringLiteral("1"));
    newCategory(QStringLiteral("Food"), &CategoryNew::ExpenseButton, 0, -1, QString(), false);
    w->CatListBox->setListIndex(0);
    // Food has no transaction, so the delete goes through without a message.
    w->handlers.DelCatButton_Action();
    EXPECT_EQ(w->CategoryCount, 0);
    // With no category left, everything that needs one is disabled and the category popups are
    // emptied.
    EXPECT_FALSE(w->NewTrans->isEnabled());
    EXPECT_FALSE(w->PrintSumB->isEnabled());
    EXPECT_FALSE(w->CategoryMenu->isEnabled());
    EXPECT_FALSE(w->CatTMenu->isEnabled());
    EXPECT_EQ(w->CategoryMenu->rowCount(), 0);
    EXPECT_EQ(w->CatListBox->rowCount(), 0);

    w->AccountListBox->setListIndex(0);
    // The account has no category or transaction left, so it can be deleted.
    w->handlers.DelAcButton_Action();
    EXPECT_EQ(w->AccountCount, 0);
    // With no account, New Category is disabled and the popup keeps only "All Accounts".
    EXPECT_FALSE(w->NewCatButton->isEnabled());
    EXPECT_FALSE(w->PrintSumA->isEnabled());
    EXPECT_EQ(popupRows(w->AccountMenu), QStringList {"All Accounts"});
    EXPECT_EQ(w->AccountListBox->rowCount(), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(DefinitionWindows, DoubleClickEditReturnsTheRegisterToItsFilter)
{
    standardDocument();
    // Row 2 is 222, a filter that differs from the account being edited.
    w->AccountMenu->setListIndex(2);   // the register shows 222 only
    w->AccountListBox->setListIndex(0);
    onWindow<AccountEdit>([&](AccountEdit &a) {
        a.DescField->setText(QStringLiteral("Main cheque"));
        a.SaveButton->click();
    });
    w->handlers.AccountListBox_DoubleClick();
    // After the edit the register goes back to the 222 filter instead of resetting to "All
    // Accounts".
    EXPECT_EQ(w->TransMenuIndex, 2);
    EXPECT_EQ(w->AccountMenu->listIndex(), 2);
    EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("Main cheque"));
}

// Edit Account's Save redisplays the register as every other Save does: the
// account popup keeps its row and tells a screen reader nothing of itself,
// where it was emptied, filled and put on "All Accounts" first.
TEST_F(DefinitionWindows, AnAccountsEditTellsNothingOfAnAccountPopupThatStaysAsItWas)
{
    standardDocument();
    // Covers both the "All Accounts" row and an account row.
    for (const int shown : {0, 2}) {
        SCOPED_TRACE(shown);
        w->AccountMenu->setListIndex(shown);
        w->AccountListBox->setListIndex(0);
        // Declared inside the loop, so a fresh one is made for each pass, and the check below
        // reads what it recorded during that pass's edit.
        ToldToReader told;
        onWindow<AccountEdit>([&](AccountEdit &a) {
            a.DescField->setText(QStringLiteral("Main cheque %1").arg(shown));
            a.SaveButton->click();
        });
        w->handlers.AccountListBox_DoubleClick();
        ASSERT_EQ(w->Accounts[1].Description, QStringLiteral("Main cheque %1").arg(shown));
        // No announcement of the account popup is expected after the Save.
        EXPECT_EQ(ToldToReader::toldOfPopup(w->AccountMenu), QStringList());
        EXPECT_EQ(w->AccountMenu->listIndex(), shown);
        EXPECT_EQ(popupRows(w->AccountMenu), (QStringList {"All Accounts", "111", "222", "333"}));
    }
}

TEST_F(DefinitionWindows, CategoryWhoseAccountIsGoneAsksForOne)
{
    standardDocument();
    // Key 9 matches no account, so Food's account cannot be found.
    w->Categories[1].AccountNo = 9;   // no account has this key
    w->CatListBox->setListIndex(0);
    onWindow<CategoryEdit>([&](CategoryEdit &c) {
        // With no matching account, no row is chosen and FromIndex is -1.
        EXPECT_EQ(c.AccountMenu->listIndex(), -1);
        EXPECT_EQ(c.FromIndex, -1);
        // Saving with no account is refused; the message explains that the account is gone.
        c.SaveButton->click();
        EXPECT_NE(c.result(), int(QDialog::Accepted));
        // Row 1 is 222, which the second Save stores as key 2.
        c.AccountMenu->setListIndex(1);
        c.SaveButton->click();
    });
    w->handlers.EditCatButton_Action();
    EXPECT_EQ(ui.messages,
              QStringList {MsgMakeAccountsDifferent
                           + "\nThe account of \"Food\" no longer exists: choose the category's "
                             "account in the Account menu, then Save."});
    EXPECT_EQ(w->Categories[1].AccountNo, 2);
}

TEST_F(DefinitionWindows, YearPopupShowsADocumentYearOutsideTodaysRange)
{
    newAccount(QStringLiteral("111"), QStringLiteral("Cheque"), QStringLiteral("1"));
    // 1998 is outside the year range the popup builds around today, so the popup must add it to
    // show the document's year.
    w->Year = 1998;
    w->StartMonth = 7;
    onWindow<AccountNew>([&](AccountNew &a) {
        EXPECT_EQ(a.YearMenu->text(), QStringLiteral("1998"));
        EXPECT_EQ(a.MonthMenu->text(), QStringLiteral("Jul"));
        // Today's year stays in the list alongside 1998.
        EXPECT_TRUE(a.YearRows().contains(QDate::currentDate().year()));
        a.NumField->setText(QStringLiteral("222"));
        a.DescField->setText(QStringLiteral("Savings"));
        a.SaveButton->click();
    });
    w->handlers.NewAcButton_Action();
    EXPECT_EQ(w->Year, 1998);
    EXPECT_EQ(w->StartMonth, 7);
    // A July start spans two years, giving the label "1998-99".
    EXPECT_EQ(w->AVYear->text(), QStringLiteral("1998-99"));
}

TEST_F(DefinitionWindows, CategoryDeleteResetsTheSummaryViews)
{
    standardDocument();
    // A month summary and a category summary on show, the latter with a budget.
    w->MonthLB->addRow(QStringList {"Salary", "", "", ""});
    w->CategoryLB->addRow(QStringList {"Jan", "0.00"});
    w->CategoryMenu->setListIndex(1);
    w->BudgetText->show();
    w->GraphValid = true;
    w->CatListBox->setListIndex(1);   // Salary: nothing is booked to it
    // Salary has nothing booked to it, so it is deleted, which triggers the resets.
    w->handlers.DelCatButton_Action();
    ASSERT_EQ(w->CategoryCount, 2);
    EXPECT_EQ(w->MonthLB->rowCount(), 0);
    EXPECT_EQ(w->CategoryLB->rowCount(), 0);
    EXPECT_EQ(w->CategoryMenu->listIndex(), -1);
    EXPECT_TRUE(w->BudgetText->isHidden());
    EXPECT_FALSE(w->GraphValid);
    // ClearAllMenus is back to false once the redisplay has done its reset.
    EXPECT_FALSE(w->ClearAllMenus);   // the redisplay did the reset it asked for
}

// A screen reader names each field and popup of the four windows by the
// label beside it.
TEST_F(DefinitionWindows, ScreenReadersNameTheFieldsByTheirLabels)
{
    // Built directly as children of the window, not through a handler, so no script is queued and
    // none is consumed.
    AccountNew account(w.get());
    CategoryNew category(w.get());
    CategoryEdit edit(w.get());
    struct Named {
        QWidget *control;
        const char *label;
    };
    // Text fields are checked by their accessible name, and the popups below by their accessible
    // label.
    const Named named[] = {
        {account.NumField, "Number:"},   {account.DescField, "Description:"}, {account.AmntField, "Initial Funds:"},
        {category.DescrField, "Description:"}, {edit.CategoryField, "Category:"}, {edit.MonthlyField, "Monthly"},
        {category.MonthlyField, "Monthly Budget"},
    };
    for (const Named &n : named)
        EXPECT_EQ(AccessibleName(n.control), QString::fromLatin1(n.label)) << n.label;
    const Named labelled[] = {{category.AccountMenu, "Account:"}, {edit.AccountMenu, "Account:"},
                              {edit.ToMenu, "Account to:"},        {account.MonthMenu, "Start:"},
                              {account.YearMenu, "Start year"}};
    for (const Named &n : labelled)
        EXPECT_EQ(AccessibleLabel(n.control), QString::fromLatin1(n.label)) << n.label;
    // A transfer's label names the To popup in the budget's place, and a
    // budget's names its field again.
    category.TransferButton->click();
    EXPECT_EQ(AccessibleLabel(category.ToMenu), QStringLiteral("To Account:"));
    category.ExpenseButton->click();
    // Back on Expense the field is named again, now with a trailing colon.
    EXPECT_EQ(AccessibleName(category.MonthlyField), QStringLiteral("Monthly Budget:"));
}
