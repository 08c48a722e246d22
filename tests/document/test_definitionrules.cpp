// The rules of the account and category windows and of the definition lists:
// the checks in their order, what a save writes, the delete refusals and the
// closing-up of keys, reordering.

#include "core/CCNumberFormat.h"
#include "document/CoinhrbrData.h"
#include "document/DefinitionRules.h"
#include "support/NumberFormatScope.h"
#include "support/RecordBuilders.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <map>
#include <span>

using namespace DefinitionRules;

namespace {

// What the windows say, under UsFormat, about a typed amount that is no amount.
const QString kNotANumber = QStringLiteral("Please type the amount as a number, such as 1,234.56");
// The reader's message names the field it was typed in, under it.
QString NotANumberIn(const char *field, const char *typed)
{
    // The shared UsFormat wording, followed by a line naming the field and quoting the text
    // exactly as typed.
    return kNotANumber
        + QStringLiteral("\nThe %1 field holds \"%2\".").arg(QLatin1String(field), QLatin1String(typed));
}

// Fills only the three text fields; periodEnabled, year and startMonth keep AccountForm's
// defaults.
AccountForm accountForm(const QString &number, const QString &description, const QString &amount)
{
    AccountForm f;
    f.number = number;
    f.description = description;
    f.amount = amount;
    return f;
}

// Accounts "A", "B", "C" with keys 1..3; no year yet.
void threeAccounts(CoinhrbrData &d)
{
    // Keys match positions here until a test reorders them with MoveAccount.
    d.AppendAccount(MakeAccount(1, QStringLiteral("A"), "100.00"));
    d.AppendAccount(MakeAccount(2, QStringLiteral("B"), "20.50"));
    d.AppendAccount(MakeAccount(3, QStringLiteral("C"), "-5.25"));
}

// One account form as typed, and what the window's check must say of it.
struct AccountCheckCase {
    const char *what;
    const char *number;
    const char *description;
    const char *amount;
    QString message;
    ClearField clear;
};

// Each case's form checked by `check` against accounts "A", "B", "C".
void expectAccountChecks(std::span<const AccountCheckCase> cases,
                         const std::function<Verdict(const CoinhrbrData &, const AccountForm &)> &check)
{
    // Each case gets a fresh document, so no case sees what an earlier one did.
    for (const AccountCheckCase &c : cases) {
        CoinhrbrData d;
        threeAccounts(d);
        const Verdict v = check(d,
                                accountForm(QString::fromUtf8(c.number), QString::fromUtf8(c.description),
                                            QString::fromUtf8(c.amount)));
        EXPECT_EQ(v.message, c.message) << c.what;
        // clear names the field the window empties after the message, compared as an int.
        EXPECT_EQ(int(v.clear), int(c.clear)) << c.what;
    }
}

}   // namespace

// ============================================================== year popups

TEST(DefinitionYears, PopupCoversDocumentYearAndToday)
{
    // With no document year, the list runs from ten years before the given current year to two
    // after (2016 to 2028). A document year outside that range extends the start or the end, and
    // the years stay consecutive.
    const QList<int> plain = YearPopupYears(0, 2026);
    EXPECT_EQ(plain.first(), 2016);
    EXPECT_EQ(plain.last(), 2028);
    const QList<int> old = YearPopupYears(1995, 2026);
    EXPECT_EQ(old.first(), 1995);
    EXPECT_TRUE(old.contains(2026));
    const QList<int> future = YearPopupYears(2040, 2026);
    EXPECT_EQ(future.last(), 2040);
    EXPECT_TRUE(future.contains(2016));
    for (int i = 1; i < old.size(); ++i)
        EXPECT_EQ(old[i], old[i - 1] + 1);
}

// Per these rows, the new-account period popups are enabled only with no entries and no multi-year
// file. The popups show the document's Year and StartMonth.
TEST(DefinitionYears, PeriodPopupsByDocumentState)
{
    struct Case {
        const char *what;
        int accounts;
        int entries;
        bool multiYear;
        int numYears;
        bool newEnabled;
        bool editEnabled;
    };
    const Case cases[] = {
        {"empty, no file", 0, 0, false, 0, true, true},
        {"no accounts, multi-year file", 0, 0, true, 2, false, false},
        {"accounts, no entries, single year", 2, 0, false, 1, true, true},
        {"accounts and entries", 2, 1, false, 1, false, false},
        {"accounts, multi-year", 2, 0, true, 2, false, false},
    };
    for (const Case &c : cases) {
        CoinhrbrData d;
        d.Year = 2006;
        d.StartMonth = 4;
        for (int i = 1; i <= c.accounts; ++i)
            d.AppendAccount(MakeAccount(i, QString::number(i)));
        for (int i = 0; i < c.entries; ++i)
            d.AppendLedgerEntry(Transaction {});
        d.MultiYear = c.multiYear;
        d.NumYears = c.numYears;
        const PeriodPopups n = NewAccountPeriod(d, 2026);
        EXPECT_EQ(n.enabled, c.newEnabled) << c.what;
        EXPECT_EQ(n.year, 2006) << c.what;
        EXPECT_EQ(n.startMonth, 4) << c.what;
        // EditAccountPeriod is only asked when there is an account to edit.
        if (c.accounts > 0) {
            EXPECT_EQ(EditAccountPeriod(d, 2026).enabled, c.editEnabled) << c.what;
        }
    }
    // A fresh document has no year, so the popups start at the given current year and month 1.
    CoinhrbrData fresh;
    const PeriodPopups p = NewAccountPeriod(fresh, 2026);
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.year, 2026);
    EXPECT_EQ(p.startMonth, 1);
}

// ============================================================== new account

TEST(NewAccountRules, ChecksInOrderWithTheirMessages)
{
    // Holds the US number format while the test runs, so amounts are read, and the not-a-number
    // message worded, the UsFormat way.
    UsFormat us;
    // Order shown by the rows: an empty number or description first, then an amount whose size
    // reaches 100000000, then an unreadable amount, and only then a duplicate number. Text is
    // compared untrimmed, so a lone blank counts as filled and "A " differs from A.
    const AccountCheckCase cases[] = {
        {"empty number", "", "Cash", "1", MsgFillNumberDescription, ClearField::None},
        {"empty description", "9", "", "1", MsgFillNumberDescription, ClearField::None},
        {"empty wins over too large", "", "", "100000000", MsgFillNumberDescription, ClearField::None},
        {"too large", "9", "Cash", "100000000", MsgInitialTooBig, ClearField::Amount},
        {"too large negative", "9", "Cash", "-100000000", MsgInitialTooBig, ClearField::Amount},
        {"too large before duplicate", "A", "Cash", "100000000", MsgInitialTooBig, ClearField::Amount},
        {"duplicate", "A", "Cash", "1", MsgDuplicateNumberNew, ClearField::None},
        {"limit passes", "9", "Cash", "99999999.99", QString(), ClearField::None},
        {"grouped amount passes", "9", "Cash", "-1,250.00", QString(), ClearField::None},
        {"no amount, kept as typed", "9", "Cash", "12abc", NotANumberIn("Initial Funds", "12abc"),
         ClearField::None},
        {"no amount before duplicate", "A", "Cash", "1.2.3", NotANumberIn("Initial Funds", "1.2.3"),
         ClearField::None},
        {"blanks are not empty", " ", " ", "", QString(), ClearField::None},
        {"trailing blank differs", "A ", "Cash", "", QString(), ClearField::None},
    };
    expectAccountChecks(cases, [](const CoinhrbrData &d, const AccountForm &form) {
        return CheckNewAccount(d, form, false);
    });
}

TEST(NewAccountRules, FirstAndSecondAccountSetTheYear)
{
    UsFormat us;
    CoinhrbrData d;
    AccountForm first = accountForm(QStringLiteral("111"), QStringLiteral("Cheque"), QStringLiteral("-250"));
    first.periodEnabled = true;
    first.year = 2006;
    first.startMonth = 4;
    // The first account takes key 1. Its Final starts equal to Initial. With the popups enabled,
    // it writes Year, StartMonth and FinalYear.
    ASSERT_TRUE(CheckNewAccount(d, first, false).ok());
    EXPECT_EQ(ApplyNewAccount(d, first), 1);
    EXPECT_EQ(d.Accounts[1].BankNo, 1);
    EXPECT_EQ(d.Accounts[1].Initial.SaveValue(), QStringLiteral("-250.00"));
    EXPECT_EQ(d.Accounts[1].Final.SaveValue(), QStringLiteral("-250.00"));
    EXPECT_EQ(d.Year, 2006);
    EXPECT_EQ(d.StartMonth, 4);
    EXPECT_EQ(d.FinalYear, 2006);
    EXPECT_EQ(d.YearLabel(), QStringLiteral("2006-7"));

    AccountForm second = accountForm(QStringLiteral("222"), QStringLiteral("Savings"), QString());
    second.periodEnabled = true;
    second.year = 2007;
    second.startMonth = 1;
    ASSERT_TRUE(CheckNewAccount(d, second, false).ok());
    // The second account's enabled popups move Year and StartMonth to 2007 and 1, but FinalYear
    // stays at 2006. An empty amount is stored as 0.00.
    ApplyNewAccount(d, second);
    EXPECT_EQ(d.Accounts[2].BankNo, 2);
    EXPECT_EQ(d.Accounts[2].Initial.SaveValue(), QStringLiteral("0.00"));
    EXPECT_EQ(d.Year, 2007);
    EXPECT_EQ(d.StartMonth, 1);
    EXPECT_EQ(d.FinalYear, 2006);
    EXPECT_EQ(d.YearLabel(), QStringLiteral("2007"));
    EXPECT_TRUE(d.CountsConsistent());
}

TEST(NewAccountRules, DisabledPopupsNeverWriteTheYear)
{
    UsFormat us;
    CoinhrbrData d;
    threeAccounts(d);
    d.Year = 2010;
    d.StartMonth = 7;
    d.FinalYear = 2010;
    // One entry is enough to disable the popups, as asserted below.
    d.AppendLedgerEntry(Transaction {});
    AccountForm f = accountForm(QStringLiteral("D"), QStringLiteral("New"), QStringLiteral("5"));
    f.periodEnabled = NewAccountPeriod(d, 2026).enabled;
    ASSERT_FALSE(f.periodEnabled);
    f.year = 2001;   // whatever a disabled popup holds
    f.startMonth = 2;
    // The third argument true says the year is held in the data file. It does not refuse here,
    // because the popups are disabled.
    ASSERT_TRUE(CheckNewAccount(d, f, true).ok());
    ApplyNewAccount(d, f);
    EXPECT_EQ(d.Year, 2010);
    EXPECT_EQ(d.StartMonth, 7);
    EXPECT_EQ(d.YearLabel(), QStringLiteral("2010-11"));
    EXPECT_EQ(d.Accounts[4].BankNo, 4);
}

// When the data file holds the year, an enabled popup asking for another year is refused, but the
// same year passes. With false, the new year is accepted.
TEST(NewAccountRules, YearHeldInTheDataFileIsNotChanged)
{
    UsFormat us;
    CoinhrbrData d;
    threeAccounts(d);
    d.Year = 2020;
    d.StartMonth = 1;
    AccountForm f = accountForm(QStringLiteral("D"), QStringLiteral("New"), QString());
    f.periodEnabled = true;
    f.year = 2021;
    f.startMonth = 1;
    EXPECT_EQ(CheckNewAccount(d, f, true).message, MsgYearHeldInFile);
    EXPECT_TRUE(CheckNewAccount(d, f, false).ok());
    f.year = 2020;   // unchanged period passes
    EXPECT_TRUE(CheckNewAccount(d, f, true).ok());
}

// Both cases agree with a key one above the largest held: 3 gives 4 despite the gap, and 2 gives 3
// despite the order.
TEST(NewAccountRules, KeyNeverSharedWithAnExistingAccount)
{
    CoinhrbrData d;
    // Damaged data: two accounts, keys 1 and 3.
    d.AppendAccount(MakeAccount(1, QStringLiteral("A")));
    d.AppendAccount(MakeAccount(3, QStringLiteral("B")));
    ApplyNewAccount(d, accountForm(QStringLiteral("C"), QStringLiteral("c"), QString()));
    EXPECT_EQ(d.Accounts[3].BankNo, 4);
    // Dense keys in dragged order: the new key is simply count + 1.
    CoinhrbrData e;
    e.AppendAccount(MakeAccount(2, QStringLiteral("B")));
    e.AppendAccount(MakeAccount(1, QStringLiteral("A")));
    ApplyNewAccount(e, accountForm(QStringLiteral("C"), QStringLiteral("c"), QString()));
    EXPECT_EQ(e.Accounts[3].BankNo, 3);
}

// ============================================================== edit account

TEST(EditAccountRules, ChecksInOrderWithTheirMessages)
{
    // The account at position 2 (B) is edited. Order: empty fields first, then another account's
    // number, then too large, then unreadable. The amount is not looked at when an earlier check
    // fails, so an empty description with 100000000 still gets the fill message.
    UsFormat us;
    const AccountCheckCase cases[] = {
        {"empty number", "", "d", "1", MsgFillNumberDescription, ClearField::None},
        {"empty description", "B", "", "100000000", MsgFillNumberDescription, ClearField::None},
        {"another's number", "A", "d", "1", MsgDuplicateNumberEdit, ClearField::None},
        {"duplicate before too large", "C", "d", "100000000", MsgDuplicateNumberEdit, ClearField::None},
        {"too large", "B", "d", "-100000000", MsgInitialTooBig, ClearField::Amount},
        {"no amount", "B", "d", "12,50", NotANumberIn("Initial Funds", "12,50"), ClearField::None},
        {"own number kept", "B", "d", "99999999.99", QString(), ClearField::None},
    };
    expectAccountChecks(cases, [](const CoinhrbrData &d, const AccountForm &form) {
        return CheckAccountEdit(d, 2, form, false);
    });
    CoinhrbrData d;
    threeAccounts(d);
    // Position 0 and a position beyond the three accounts both ask for a selection.
    EXPECT_EQ(CheckAccountEdit(d, 0, accountForm("B", "d", ""), false).message, MsgSelectAccount);
    EXPECT_EQ(CheckAccountEdit(d, 4, accountForm("B", "d", ""), false).message, MsgSelectAccount);
}

TEST(EditAccountRules, SaveKeepsKeyAndFinalAndChangesThePeriodOnlyWithoutEntries)
{
    UsFormat us;
    CoinhrbrData d;
    threeAccounts(d);
    d.Year = 2006;
    d.StartMonth = 1;
    d.FinalYear = 2006;
    // Final is set apart from Initial to show that saving an edit leaves it alone.
    d.Accounts[2].Final = Amount("77.00");

    AccountForm f = accountForm(QStringLiteral("B2"), QStringLiteral("Renamed"), QStringLiteral("100"));
    f.periodEnabled = EditAccountPeriod(d, 2026).enabled;
    f.year = 2008;
    f.startMonth = 7;
    ASSERT_TRUE(CheckAccountEdit(d, 2, f, false).ok());
    // Number, description and Initial are written. Final (77.00) and the key stay. The period
    // moves to 2008 with a July start, while FinalYear stays 2006. This call, with the popups
    // enabled, returns true.
    EXPECT_TRUE(ApplyAccountEdit(d, 2, f));
    EXPECT_EQ(d.Accounts[2].Number, QStringLiteral("B2"));
    EXPECT_EQ(d.Accounts[2].Description, QStringLiteral("Renamed"));
    EXPECT_EQ(d.Accounts[2].Initial.SaveValue(), QStringLiteral("100.00"));
    EXPECT_EQ(d.Accounts[2].Final.SaveValue(), QStringLiteral("77.00"));
    EXPECT_EQ(d.Accounts[2].BankNo, 2);
    EXPECT_EQ(d.YearLabel(), QStringLiteral("2008-9"));
    EXPECT_EQ(d.FinalYear, 2006);

    // With an entry the popups are disabled and nothing of the period moves.
    d.AppendLedgerEntry(Transaction {});
    AccountForm g = accountForm(QStringLiteral("B2"), QStringLiteral("Again"), QStringLiteral("1"));
    g.periodEnabled = EditAccountPeriod(d, 2026).enabled;
    EXPECT_FALSE(g.periodEnabled);
    g.year = 2001;
    g.startMonth = 3;
    ASSERT_TRUE(CheckAccountEdit(d, 2, g, true).ok());
    // With the popups disabled, the values typed into them are ignored. This call returns false,
    // and Year and StartMonth stay at 2008 and 7.
    EXPECT_FALSE(ApplyAccountEdit(d, 2, g));
    EXPECT_EQ(d.Year, 2008);
    EXPECT_EQ(d.StartMonth, 7);
}

TEST(EditAccountRules, RefusedSaveChangesNothing)
{
    UsFormat us;
    CoinhrbrData d;
    threeAccounts(d);
    d.Year = 2020;
    d.StartMonth = 1;
    const Bank before = d.Accounts[1];
    AccountForm f = accountForm(QStringLiteral("Z"), QStringLiteral("Other"), QStringLiteral("100000000"));
    f.periodEnabled = true;
    f.year = 2021;
    f.startMonth = 1;
    // The amount check comes before the year-in-file check. A refused check leaves the account and
    // the year as they were.
    EXPECT_EQ(CheckAccountEdit(d, 1, f, false).message, MsgInitialTooBig);
    f.amount = QStringLiteral("5");
    // A year the data file already holds cannot be moved from here.
    EXPECT_EQ(CheckAccountEdit(d, 1, f, true).message, MsgYearHeldInFile);
    EXPECT_EQ(d.Accounts[1].Number, before.Number);
    EXPECT_EQ(d.Accounts[1].Description, before.Description);
    EXPECT_EQ(d.Year, 2020);
}

// ============================================================== new category

namespace {
// Rows are 0-based positions in the account popup, where −1 means none chosen. The budget defaults
// to empty and the no-budget box to clear.
CategoryForm categoryForm(const char *description, CategoryKind kind, int accountRow, int toRow = -1,
                          const char *budget = "", bool noBudget = false)
{
    CategoryForm f;
    f.description = QString::fromUtf8(description);
    f.kind = kind;
    f.accountRow = accountRow;
    f.toRow = toRow;
    f.budget = QString::fromUtf8(budget);
    f.noBudget = noBudget;
    return f;
}
}   // namespace

// Against accounts A, B, C. Order shown: description, account row, budget size, To row, then same
// From and To. The size check applies even to a transfer's hidden budget, but an unreadable budget
// is reported only when the budget is read, which excludes transfers and the no-budget box.
TEST(NewCategoryRules, ChecksInOrderWithTheirMessages)
{
    UsFormat us;
    const auto X = CategoryKind::Transfer;
    const auto E = CategoryKind::Expense;
    struct Case {
        const char *what;
        CategoryForm form;
        QString message;
        ClearField clear;
    };
    const Case cases[] = {
        {"no description, no account", categoryForm("", E, -1), MsgEnterDescription, ClearField::None},
        {"no account", categoryForm("Food", E, -1), MsgSelectAccount, ClearField::None},
        {"account row beyond the list", categoryForm("Food", E, 3), MsgSelectAccount, ClearField::None},
        {"budget too big", categoryForm("Food", E, 0, -1, "100000000"), MsgBudgetTooBig, ClearField::Budget},
        {"hidden budget too big for a transfer", categoryForm("Move", X, 0, 1, "100000000"), MsgBudgetTooBig,
         ClearField::Budget},
        {"no To account", categoryForm("Move", X, 0, -1), MsgSelectToAccount, ClearField::None},
        {"same accounts", categoryForm("Move", X, 1, 1), MsgSelectDifferentAccounts, ClearField::None},
        {"budget limit passes", categoryForm("Food", E, 0, -1, "99999999.99"), QString(), ClearField::None},
        {"budget no amount", categoryForm("Food", E, 0, -1, "abc"), NotANumberIn("Monthly Budget", "abc"),
         ClearField::None},
        {"hidden budget that is no amount is not read", categoryForm("Move", X, 0, 2, "abc"), QString(),
         ClearField::None},
        {"no budget: the field is not read", categoryForm("Food", E, 0, -1, "abc", true), QString(),
         ClearField::None},
        {"blank description passes", categoryForm(" ", CategoryKind::Income, 2), QString(), ClearField::None},
        {"transfer", categoryForm("Move", X, 0, 2), QString(), ClearField::None},
    };
    for (const Case &c : cases) {
        CoinhrbrData d;
        threeAccounts(d);
        const Verdict v = CheckNewCategory(d, c.form);
        EXPECT_EQ(v.message, c.message) << c.what;
        EXPECT_EQ(int(v.clear), int(c.clear)) << c.what;
    }
    CoinhrbrData none;
    // With no accounts even row 0 is beyond the list.
    EXPECT_EQ(CheckNewCategory(none, categoryForm("Food", E, 0)).message, MsgSelectAccount);
}

// A transfer or the no-budget box stores −1.00 whatever was typed. Otherwise an empty or negative
// amount stores 0.00, and any other amount stores as typed.
TEST(NewCategoryRules, BudgetByKindAndBox)
{
    UsFormat us;
    struct Case {
        CategoryKind kind;
        bool noBudget;
        const char *typed;
        const char *stored;
    };
    const Case cases[] = {
        {CategoryKind::Expense, false, "250", "250.00"}, {CategoryKind::Expense, false, "-20", "0.00"},
        {CategoryKind::Expense, false, "-0.50", "0.00"}, {CategoryKind::Expense, false, "", "0.00"},
        {CategoryKind::Income, false, "12.5", "12.50"},  {CategoryKind::Expense, true, "250", "-1.00"},
        {CategoryKind::Income, true, "", "-1.00"},       {CategoryKind::Transfer, false, "250", "-1.00"},
        {CategoryKind::Transfer, true, "", "-1.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NewCategoryBudget(c.kind, c.noBudget, QString::fromUtf8(c.typed)).SaveValue(),
                  QString::fromUtf8(c.stored))
            << int(c.kind) << c.noBudget << c.typed;
}

TEST(NewCategoryRules, SaveStoresKeysNotPositions)
{
    UsFormat us;
    CoinhrbrData d;
    threeAccounts(d);
    // After the move, rows 0, 1, 2 hold C, A, B with keys 3, 1, 2, so a row and a key no longer
    // match.
    ASSERT_TRUE(MoveAccount(d, 3, 1));   // C, A, B: keys 3, 1, 2
    for (int i = 1; i <= 4; ++i)
        d.AppendCategory(MakeCategory(i, QStringLiteral("c%1").arg(i), CategoryKind::Expense, 1));

    const CategoryForm transfer = categoryForm("Move", CategoryKind::Transfer, 0, 2, "40");
    ASSERT_TRUE(CheckNewCategory(d, transfer).ok());
    // The new category takes the next key after four, 5. Its budget is −1.00 even though 40 was
    // typed, because it is a transfer.
    EXPECT_EQ(ApplyNewCategory(d, transfer), 5);
    ASSERT_EQ(d.CategoryCount, 5);
    const Category &c = d.Categories[5];
    EXPECT_EQ(c.CatNo, 5);
    EXPECT_EQ(c.AccountNo, 3);   // row 0 is C
    EXPECT_EQ(c.ToAccount, 2);   // row 2 is B
    EXPECT_TRUE(c.Transfer);
    EXPECT_FALSE(c.Expense);
    EXPECT_EQ(c.Budget.SaveValue(), QStringLiteral("-1.00"));

    // A To row chosen before switching to expense is not stored.
    ApplyNewCategory(d, categoryForm("Food", CategoryKind::Expense, 1, 2, "100"));
    EXPECT_EQ(d.Categories[6].ToAccount, 0);
    EXPECT_EQ(d.Categories[6].AccountNo, 1);
    EXPECT_TRUE(d.Categories[6].Expense);
    ApplyNewCategory(d, categoryForm("Pay", CategoryKind::Income, 2));
    EXPECT_FALSE(d.Categories[7].Expense);
    EXPECT_FALSE(d.Categories[7].Transfer);
    EXPECT_EQ(d.Categories[7].CatNo, 7);
}

// ============================================================== edit category

TEST(EditCategoryRules, OpeningShowsKindAccountsAndBudgetControls)
{
    // Rows after the move: C, A, B. Category 5 points at account key 9, which does not exist.
    UsFormat us;
    CoinhrbrData d;
    threeAccounts(d);
    MoveAccount(d, 3, 1);   // rows: C(3), A(1), B(2)
    d.AppendCategory(MakeCategory(1, "Food", CategoryKind::Expense, 1, 0, "120.00"));
    d.AppendCategory(MakeCategory(2, "Zero", CategoryKind::Expense, 2, 0, "0.00"));
    d.AppendCategory(MakeCategory(3, "Pay", CategoryKind::Income, 2));
    d.AppendCategory(MakeCategory(4, "Move", CategoryKind::Transfer, 3, 1));
    d.AppendCategory(MakeCategory(5, "Lost", CategoryKind::Expense, 9));

    struct Case {
        int pos;
        CategoryKind kind;
        int from;
        int to;
        BudgetControls budget;
        const char *text;
    };
    // Stored keys map back to rows (A is row 1, B row 2), and the missing key 9 gives −1. An
    // expense with a budget, even 0.00, shows the field. Pay and Lost, made without a budget, show
    // the add box. A transfer shows no budget control.
    const Case cases[] = {
        {1, CategoryKind::Expense, 1, -1, BudgetControls::Field, "120.00"},
        {2, CategoryKind::Expense, 2, -1, BudgetControls::Field, "0.00"},
        {3, CategoryKind::Income, 2, -1, BudgetControls::AddBox, ""},
        {4, CategoryKind::Transfer, 0, 1, BudgetControls::None, ""},
        {5, CategoryKind::Expense, -1, -1, BudgetControls::AddBox, ""},
    };
    for (const Case &c : cases) {
        const CategoryEditOpening o = OpenCategoryEdit(d, c.pos);
        EXPECT_EQ(int(o.kind), int(c.kind)) << c.pos;
        EXPECT_EQ(o.fromRow, c.from) << c.pos;
        EXPECT_EQ(o.toRow, c.to) << c.pos;
        EXPECT_EQ(int(o.budget), int(c.budget)) << c.pos;
        EXPECT_EQ(o.budgetText, QString::fromUtf8(c.text)) << c.pos;
    }
}

namespace {
// The form as the window starts it for the category at `pos`.
CategoryEditForm editForm(const CoinhrbrData &d, int pos)
{
    const CategoryEditOpening o = OpenCategoryEdit(d, pos);
    CategoryEditForm f;
    f.description = o.description;
    f.accountRow = f.fromRowAtOpening = o.fromRow;
    f.toRow = f.toRowAtOpening = o.toRow;
    // The budget field counts as shown only when the opening gave the field itself, not the add
    // box.
    f.budgetShown = o.budget == BudgetControls::Field;
    f.budget = o.budgetText;
    return f;
}

// Accounts A, B, C; Food (expense on A, used), Pay (income on B, unused, only
// a favourite and an automatic), Move (transfer A->C, used).
void categoriesInUse(CoinhrbrData &d)
{
    // Automatic Kind holds the category key less one, so Kind 1 refers to Pay, key 2, like the
    // favourite with Category 2.
    threeAccounts(d);
    d.AppendCategory(MakeCategory(1, "Food", CategoryKind::Expense, 1, 0, "120.00"));
    d.AppendCategory(MakeCategory(2, "Pay", CategoryKind::Income, 2));
    d.AppendCategory(MakeCategory(3, "Move", CategoryKind::Transfer, 1, 3));
    d.AppendLedgerEntry(EntryIn(d.Categories[1], 1, 1, 2024, QStringLiteral("entry"), "10.00"));
    d.AppendLedgerEntry(EntryIn(d.Categories[3], 1, 1, 2024, QStringLiteral("entry"), "10.00"));
    d.AppendFastCode(FastCode {QStringLiteral("fav"), QStringLiteral("5"), 2});
    Automatic a;
    a.Name = QStringLiteral("auto");
    a.Kind = 1;
    d.AppendAutomatic(a);
}
}   // namespace

// Each case edits a fresh categoriesInUse document, starting from the form as opened and changing
// only what the case changes.
TEST(EditCategoryRules, ChecksInOrderWithTheirMessages)
{
    UsFormat us;
    struct Case {
        const char *what;
        int pos;
        std::function<void(CategoryEditForm &)> change;
        QString message;
        ClearField clear;
    };
    // Order shown: missing or equal accounts, then a changed account or To account of a category
    // with entries, then the budget. A removed or hidden budget is not read. Pay, used only by a
    // favourite and an automatic, may change account.
    const Case cases[] = {
        {"unchanged", 1, [](CategoryEditForm &) {}, QString(), ClearField::None},
        {"description of a used category", 1, [](CategoryEditForm &f) { f.description = "Meals"; }, QString(),
         ClearField::None},
        // An expense or income category whose account is gone: neither popup
        // has a row, which reads as the same account twice.
        {"no account chosen", 1, [](CategoryEditForm &f) { f.accountRow = -1; },
         MsgMakeAccountsDifferent
             + "\nNo account is chosen for \"Food\": choose the category's account in the Account menu, then "
               "Save.",
         ClearField::None},
        {"transfer without From", 3, [](CategoryEditForm &f) { f.accountRow = -1; }, MsgSelectAccount,
         ClearField::None},
        {"transfer without either", 3,
         [](CategoryEditForm &f) {
             f.accountRow = -1;
             f.toRow = -1;
         },
         MsgMakeAccountsDifferent, ClearField::None},
        {"transfer without To", 3, [](CategoryEditForm &f) { f.toRow = -1; }, MsgSelectToAccount,
         ClearField::None},
        {"transfer to itself", 3, [](CategoryEditForm &f) { f.toRow = f.accountRow; },
         MsgMakeAccountsDifferent, ClearField::None},
        {"account of a used category", 1, [](CategoryEditForm &f) { f.accountRow = 1; },
         MsgAccountChangeDenied, ClearField::None},
        {"To of a used transfer", 3, [](CategoryEditForm &f) { f.toRow = 1; }, MsgAccountChangeDenied,
         ClearField::None},
        {"denied before budget", 1,
         [](CategoryEditForm &f) {
             f.accountRow = 2;
             f.budget = "100000000";
         },
         MsgAccountChangeDenied, ClearField::None},
        {"budget too big", 1, [](CategoryEditForm &f) { f.budget = "-100000000"; }, MsgBudgetTooBig,
         ClearField::Budget},
        {"budget no amount", 1, [](CategoryEditForm &f) { f.budget = "7.5.3"; },
         NotANumberIn("Monthly Budget", "7.5.3"), ClearField::None},
        {"removed budget: the field is not read", 1,
         [](CategoryEditForm &f) {
             f.removeBudget = true;
             f.budget = "abc";
         },
         QString(), ClearField::None},
        {"hidden budget is not read", 2, [](CategoryEditForm &f) { f.budget = "100000000"; }, QString(),
         ClearField::None},
        {"account of a category only favourites and automatics use", 2,
         [](CategoryEditForm &f) { f.accountRow = 0; }, QString(), ClearField::None},
    };
    for (const Case &c : cases) {
        CoinhrbrData d;
        categoriesInUse(d);
        CategoryEditForm f = editForm(d, c.pos);
        c.change(f);
        const Verdict v = CheckCategoryEdit(d, c.pos, f);
        EXPECT_EQ(v.message, c.message) << c.what;
        EXPECT_EQ(int(v.clear), int(c.clear)) << c.what;
    }
}

// When the field is not shown, the old budget stays even if removal is asked for. When it is
// shown, removal stores −1.00 whatever was typed, an empty or negative amount stores 0.00, and
// otherwise the typed amount is stored.
TEST(EditCategoryRules, BudgetTable)
{
    UsFormat us;
    struct Case {
        const char *old;
        bool shown;
        bool remove;
        const char *typed;
        const char *stored;
    };
    const Case cases[] = {
        {"-1.00", false, false, "75", "-1.00"},   // field hidden: unchanged
        {"120.00", false, true, "", "120.00"},
        {"120.00", true, true, "50", "-1.00"},   // removed whatever is typed
        {"-1.00", true, false, "", "0.00"},      // added, left empty
        {"-1.00", true, false, "75", "75.00"},
        {"-1.00", true, false, "-5", "0.00"},
        {"120.00", true, false, "120.00", "120.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditedBudget(Amount(c.old), c.shown, c.remove, QString::fromUtf8(c.typed)).SaveValue(),
                  QString::fromUtf8(c.stored))
            << c.old << c.shown << c.remove << c.typed;
}

TEST(EditCategoryRules, SaveStoresAccountsByKeyAndTouchesNoTransaction)
{
    UsFormat us;
    CoinhrbrData d;
    categoriesInUse(d);
    MoveAccount(d, 3, 1);   // rows: C(3), A(1), B(2)
    const QList<Transaction> ledgerBefore = d.Ledger;

    // Pay's account B sits at row 2 after the move, and row 0 is now C, key 3.
    CategoryEditForm pay = editForm(d, 2);
    ASSERT_EQ(pay.accountRow, 2);
    pay.accountRow = 0;   // C
    pay.description = QString();
    ASSERT_TRUE(CheckCategoryEdit(d, 2, pay).ok());
    ApplyCategoryEdit(d, 2, pay);
    EXPECT_EQ(d.Categories[2].AccountNo, 3);
    EXPECT_EQ(d.Categories[2].Description, QString());   // an empty description is stored
    // Pay's budget stays −1.00, since Pay shows no budget field.
    EXPECT_EQ(d.Categories[2].Budget.SaveValue(), QStringLiteral("-1.00"));

    CategoryEditForm food = editForm(d, 1);
    food.description = QStringLiteral("Meals");
    food.removeBudget = true;
    ASSERT_TRUE(CheckCategoryEdit(d, 1, food).ok());
    ApplyCategoryEdit(d, 1, food);
    EXPECT_EQ(d.Categories[1].Description, QStringLiteral("Meals"));
    EXPECT_EQ(d.Categories[1].AccountNo, 1);
    EXPECT_EQ(d.Categories[1].Budget.SaveValue(), QStringLiteral("-1.00"));
    // Editing descriptions, accounts and budgets leaves every ledger entry field for field as it
    // was.
    for (int i = 1; i <= d.EntryCount; ++i)
        EXPECT_EQ(d.Ledger[i], ledgerBefore[i]);
}

TEST(EditCategoryRules, InUseFollowsKeysAfterReordering)
{
    CoinhrbrData d;
    categoriesInUse(d);
    // After the move, positions 1 to 3 hold Move, Food, Pay. Use is looked up by CatNo, so Move
    // and Food still count as used and Pay does not.
    ASSERT_TRUE(MoveCategory(d, 3, 1));   // Move, Food, Pay
    EXPECT_TRUE(CategoryInUse(d, d.Categories[1].CatNo));
    EXPECT_TRUE(CategoryInUse(d, d.Categories[2].CatNo));
    EXPECT_FALSE(CategoryInUse(d, d.Categories[3].CatNo));
    // Changing the To account of Move, now at position 1, is still refused because Move has
    // entries.
    CategoryEditForm move = editForm(d, 1);
    move.toRow = 1;
    EXPECT_EQ(CheckCategoryEdit(d, 1, move).message, MsgAccountChangeDenied);
}

// ============================================================== deleting

TEST(DeleteRules, RefusalsWithTheirMessages)
{
    struct Case {
        const char *what;
        std::function<void(CoinhrbrData &)> setup;
        bool account;
        int pos;
        QString message;
    };
    // An account position of 0 or beyond the count asks for a selection, as does category position
    // −1. An account named as From or To by a category is refused for that reason before its
    // transactions are looked at. The category message gives the count of entries and its name,
    // singular or plural. Favourites and automatics do not block a delete.
    const Case cases[] = {
        {"no account selected", categoriesInUse, true, 0, MsgSelectAccount},
        {"account beyond the list", categoriesInUse, true, 4, MsgSelectAccount},
        {"account of a category", categoriesInUse, true, 2, MsgAccountUsedByCategory},
        {"To account of a transfer category", categoriesInUse, true, 3, MsgAccountUsedByCategory},
        {"account of a transaction only",
         [](CoinhrbrData &d) {
             threeAccounts(d);
             Transaction t;
             t.AccountNo = 2;
             d.AppendLedgerEntry(t);
         },
         true, 2, MsgAccountUsedByTransaction},
        {"To account of a transfer transaction only",
         [](CoinhrbrData &d) {
             threeAccounts(d);
             Transaction t;
             t.AccountNo = 1;
             t.Transfer = true;
             t.ToAccount = 3;
             d.AppendLedgerEntry(t);
         },
         true, 3, MsgAccountUsedByTransaction},
        {"unused account", [](CoinhrbrData &d) { threeAccounts(d); }, true, 2, QString()},
        {"no category selected", categoriesInUse, false, -1, MsgSelectCategory},
        {"category with a transaction", categoriesInUse, false, 1,
         MsgCategoryInUse + "\n1 transaction of this year is booked to \"Food\": give it another category or "
                            "delete it first, then delete the category."},
        {"category with three transactions",
         [](CoinhrbrData &d) {
             categoriesInUse(d);
             for (int day : {2, 3})
                 d.AppendLedgerEntry(EntryIn(d.Categories[3], day, 1, 2024, QStringLiteral("entry"), "1.00"));
         },
         false, 3,
         MsgCategoryInUse + "\n3 transactions of this year are booked to \"Move\": give them another category "
                            "or delete them first, then delete the category."},
        {"category with favourites and automatics only", categoriesInUse, false, 2, QString()},
    };
    for (const Case &c : cases) {
        CoinhrbrData d;
        c.setup(d);
        EXPECT_EQ(c.account ? AccountDeleteRefusal(d, c.pos) : CategoryDeleteRefusal(d, c.pos), c.message)
            << c.what;
    }
}

TEST(DeleteRules, AccountDeleteClosesUpKeysAfterReordering)
{
    UsFormat us;
    CoinhrbrData d;
    threeAccounts(d);
    d.AppendCategory(MakeCategory(1, "onB", CategoryKind::Expense, 2));
    d.AppendCategory(MakeCategory(2, "onC", CategoryKind::Expense, 3));
    d.AppendCategory(MakeCategory(3, "BtoC", CategoryKind::Transfer, 2, 3));
    for (int i = 1; i <= 3; ++i)
        d.AppendLedgerEntry(EntryIn(d.Categories[i], 1, 1, 2024, QStringLiteral("entry"), "10.00"));
    // Order after the move is C, A, B with keys 3, 1, 2, so position 2 is A, key 1, which no
    // category uses.
    ASSERT_TRUE(MoveAccount(d, 3, 1));   // C, A, B with keys 3, 1, 2
    d.TransMenuIndex = 3;                // filter on B

    ASSERT_TRUE(AccountDeleteRefusal(d, 2).isEmpty());
    // Every key above the deleted key 1 drops by one: C 3→2, B 2→1. Category, ledger AccountNo and
    // ToAccount references move with them, and the menu index follows B from position 3 to 2.
    DeleteAccount(d, 2);
    ASSERT_EQ(d.AccountCount, 2);
    EXPECT_EQ(d.Accounts[1].Number, QStringLiteral("C"));
    EXPECT_EQ(d.Accounts[1].BankNo, 2);
    EXPECT_EQ(d.Accounts[2].Number, QStringLiteral("B"));
    EXPECT_EQ(d.Accounts[2].BankNo, 1);
    EXPECT_EQ(d.Categories[1].AccountNo, 1);
    EXPECT_EQ(d.Categories[2].AccountNo, 2);
    EXPECT_EQ(d.Categories[3].ToAccount, 2);
    EXPECT_EQ(d.Ledger[3].AccountNo, 1);
    EXPECT_EQ(d.Ledger[3].ToAccount, 2);
    EXPECT_EQ(d.TransMenuIndex, 2);   // still B
    // 15.25 is 20.50 + (−5.25), the amounts the two remaining accounts were made with.
    EXPECT_EQ(d.Balance.SaveValue(), QStringLiteral("15.25"));
    EXPECT_TRUE(d.CountsConsistent());

    // The next account takes the key after the closed-up ones.
    ApplyNewAccount(d, accountForm(QStringLiteral("D"), QStringLiteral("d"), QString()));
    // With keys 1 and 2 left, the next account gets 3.
    EXPECT_EQ(d.Accounts[3].BankNo, 3);
}

TEST(DeleteRules, RegisterFilterFallsBackToAllAccounts)
{
    struct Case {
        int filter;
        int deleted;
        int after;
    };
    // Rows are filter, deleted position, expected filter. A filter on the deleted account or
    // beyond the count goes to 0 (all accounts). A filter after the deleted one moves up by one,
    // and one before it stays.
    const Case cases[] = {{3, 3, 0}, {2, 3, 2}, {3, 1, 2}, {1, 1, 0}, {0, 2, 0}, {7, 1, 0}};
    for (const Case &c : cases) {
        CoinhrbrData d;
        threeAccounts(d);
        d.TransMenuIndex = c.filter;
        DeleteAccount(d, c.deleted);
        EXPECT_EQ(d.TransMenuIndex, c.after) << c.filter << " " << c.deleted;
    }
    CoinhrbrData only;
    only.AppendAccount(MakeAccount(1, QStringLiteral("A"), "3.00"));
    only.TransMenuIndex = 1;
    // Deleting the last account leaves no accounts, the filter at 0 and a zero balance.
    DeleteAccount(only, 1);
    EXPECT_EQ(only.AccountCount, 0);
    EXPECT_EQ(only.TransMenuIndex, 0);
    EXPECT_EQ(only.Balance.SaveValue(), QStringLiteral("0.00"));
}

TEST(DeleteRules, CategoryDeleteTakesAdjacentFavouritesAndAutomatics)
{
    CoinhrbrData d;
    threeAccounts(d);
    for (int i = 1; i <= 3; ++i)
        d.AppendCategory(MakeCategory(i, QStringLiteral("c%1").arg(i), CategoryKind::Expense, 1));
    d.AppendLedgerEntry(EntryIn(d.Categories[3], 1, 1, 2024, QStringLiteral("entry"), "10.00"));
    // Favourites on categories 2, 2, 3, 1, 2. Deleting category 2 removes f0, f1 and f4. f2 moves
    // to key 2 and f3 keeps key 1.
    const int fav[] = {2, 2, 3, 1, 2};
    for (int i = 0; i < 5; ++i)
        d.AppendFastCode(FastCode {QStringLiteral("f%1").arg(i), QString(), fav[i]});
    // Kinds are category keys less one, so Kind 1 is category 2. Its automatics go, Kind 2 becomes
    // 1, and Kind 0 stays.
    const int autoKind[] = {1, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) {
        Automatic a;
        a.Name = QStringLiteral("a%1").arg(i);
        a.Kind = autoKind[i];
        d.AppendAutomatic(a);
    }
    d.ClearAllMenus = false;
    d.GraphValid = true;

    ASSERT_TRUE(CategoryDeleteRefusal(d, 2).isEmpty());
    // Category 3 closes up to key 2. Its ledger entry's Kind drops from 2 to 1 to match. Menus are
    // marked for clearing and the graph marked out of date.
    DeleteCategory(d, 2);
    ASSERT_EQ(d.CategoryCount, 2);
    EXPECT_EQ(d.Categories[2].Description, QStringLiteral("c3"));
    EXPECT_EQ(d.Categories[2].CatNo, 2);
    ASSERT_EQ(d.FastCodeCount, 2);
    EXPECT_EQ(d.FastCodes[1].Name, QStringLiteral("f2"));
    EXPECT_EQ(d.FastCodes[1].Category, 2);
    EXPECT_EQ(d.FastCodes[2].Name, QStringLiteral("f3"));
    EXPECT_EQ(d.FastCodes[2].Category, 1);
    ASSERT_EQ(d.AutomaticCount, 2);
    EXPECT_EQ(d.Automatics[1].Name, QStringLiteral("a2"));
    EXPECT_EQ(d.Automatics[1].Kind, 1);
    EXPECT_EQ(d.Automatics[2].Kind, 0);
    EXPECT_EQ(d.Ledger[1].Kind, 1);
    EXPECT_TRUE(d.ClearAllMenus);
    EXPECT_FALSE(d.GraphValid);
    EXPECT_TRUE(d.CountsConsistent());
}

// A random small document whose references all resolve: accounts and
// categories in shuffled order, transactions carrying their category's
// accounts, favourites and automatics on random categories.
namespace {
// The same seed gives the same document, which lets the test rebuild one afresh for each record it
// deletes.
void randomDocument(CoinhrbrData &d, QRandomGenerator &rng)
{
    const int accounts = 1 + int(rng.bounded(5));
    const int categories = int(rng.bounded(6));
    QList<int> keys;
    for (int k = 1; k <= accounts; ++k)
        keys.append(k);
    std::shuffle(keys.begin(), keys.end(), rng);
    for (int k : keys)
        d.AppendAccount(MakeAccount(k, QStringLiteral("acct%1").arg(k), "1.00"));
    QList<int> catKeys;
    for (int k = 1; k <= categories; ++k)
        catKeys.append(k);
    std::shuffle(catKeys.begin(), catKeys.end(), rng);
    for (int k : catKeys) {
        const int kind = int(rng.bounded(3));
        const int from = 1 + int(rng.bounded(accounts));
        int to = 0;
        // A To account is drawn only when there is a second account, since with one account the
        // redraw below could never end. Without one, the category is made an income.
        if (kind == 2 && accounts > 1) {
            do
                to = 1 + int(rng.bounded(accounts));
            while (to == from);
        }
        const CategoryKind k3 = kind == 0 ? CategoryKind::Expense
            : (kind == 2 && to)           ? CategoryKind::Transfer
                                          : CategoryKind::Income;
        d.AppendCategory(MakeCategory(k, QStringLiteral("cat%1").arg(k), k3, from, to));
    }
    // With no categories there is nothing for entries, favourites or automatics to refer to.
    if (categories == 0)
        return;
    const int entries = int(rng.bounded(6));
    for (int i = 0; i < entries; ++i)
        d.AppendLedgerEntry(EntryIn(d.Categories[1 + int(rng.bounded(categories))], 1, 1, 2024,
                                    QStringLiteral("entry"), "10.00"));
    const int favourites = int(rng.bounded(5));
    for (int i = 0; i < favourites; ++i)
        d.AppendFastCode(
            FastCode {QStringLiteral("fav%1").arg(i), QString(), 1 + int(rng.bounded(categories))});
    const int automatics = int(rng.bounded(5));
    for (int i = 0; i < automatics; ++i) {
        Automatic a;
        a.Name = QStringLiteral("auto%1").arg(i);
        // Automatic Kind ranges over 0 to categories − 1, the key-less-one form used for
        // automatics.
        a.Kind = int(rng.bounded(categories));
        d.AppendAutomatic(a);
    }
}

QString accountName(const CoinhrbrData &d, int key)
{
    const int i = d.GetBankIndex(key);
    return i ? d.Accounts[i].Description : QStringLiteral("<none %1>").arg(key);
}
QString categoryName(const CoinhrbrData &d, int key)
{
    const int i = d.GetCatIndex(key);
    return i ? d.Categories[i].Description : QStringLiteral("<none %1>").arg(key);
}

// Every reference in the document, described by the names it resolves to,
// keyed by the referring record's own name.
std::map<QString, QString> resolvedReferences(const CoinhrbrData &d)
{
    std::map<QString, QString> refs;
    for (int i = 1; i <= d.CategoryCount; ++i) {
        const Category &c = d.Categories[i];
        refs[c.Description] = accountName(d, c.AccountNo) + QStringLiteral("->")
            + (c.Transfer ? accountName(d, c.ToAccount) : QString());
    }
    for (int i = 1; i <= d.EntryCount; ++i) {
        const Transaction &t = d.Ledger[i];
        refs[QStringLiteral("t%1").arg(i)] = categoryName(d, CategoryKeyOf(t.Kind)) + QStringLiteral(":")
            + accountName(d, t.AccountNo) + QStringLiteral("->")
            + (t.Transfer ? accountName(d, t.ToAccount) : QString());
    }
    for (int i = 1; i <= d.FastCodeCount; ++i)
        refs[d.FastCodes[i].Name] = categoryName(d, d.FastCodes[i].Category);
    for (int i = 1; i <= d.AutomaticCount; ++i)
        refs[d.Automatics[i].Name] = categoryName(d, CategoryKeyOf(d.Automatics[i].Kind));
    return refs;
}

// True when the sorted keys of records 1 to count are exactly 1, 2, …, count, with no gap or
// repeat.
template<typename Record, typename KeyOf> bool keysDense(const QList<Record> &records, int count, KeyOf keyOf)
{
    QList<int> keys;
    for (int i = 1; i <= count; ++i)
        keys.append(keyOf(records[i]));
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i] != i + 1)
            return false;
    return true;
}
}   // namespace

TEST(DeleteRules, RandomDocumentsKeepKeysDenseAndReferencesOnTheirRecords)
{
    UsFormat us;
    int accountDeletes = 0;
    int categoryDeletes = 0;
    int refusals = 0;
    for (quint32 seed = 1; seed <= 400; ++seed) {
        // A throwaway probe document from the same seed gives the number of records to try.
        int records = 0;
        {
            QRandomGenerator rng(seed);
            CoinhrbrData probe;
            randomDocument(probe, rng);
            records = probe.AccountCount + probe.CategoryCount;
        }
        // Each record of the document in turn, on a fresh copy of it.
        for (int n = 1; n <= records; ++n) {
            QRandomGenerator rng(seed);
            CoinhrbrData d;
            randomDocument(d, rng);
            const bool isAccount = n <= d.AccountCount;
            // n runs over the accounts first, then the categories.
            const int at = isAccount ? n : n - d.AccountCount;
            const QString refusal = isAccount ? AccountDeleteRefusal(d, at) : CategoryDeleteRefusal(d, at);
            if (!refusal.isEmpty()) {
                ++refusals;
                continue;
            }
            // The references before the delete, by name. Apart from what the delete removes, each
            // must resolve to the same names afterwards, whatever the keys became.
            std::map<QString, QString> expected = resolvedReferences(d);
            const QString gone = isAccount ? d.Accounts[at].Description : d.Categories[at].Description;
            const int entries = d.EntryCount;
            if (isAccount) {
                DeleteAccount(d, at);
                ++accountDeletes;
            } else {
                DeleteCategory(d, at);
                ++categoryDeletes;
                // The category's own entry goes, and its favourites and
                // automatics with it.
                expected.erase(gone);
                for (auto it = expected.begin(); it != expected.end();)
                    it = it->second == gone ? expected.erase(it) : std::next(it);
            }
            const std::string where = "seed " + std::to_string(seed) + " deleting " + gone.toStdString();
            EXPECT_TRUE(d.CountsConsistent()) << where;
            EXPECT_EQ(d.EntryCount, entries) << where;
            EXPECT_TRUE(keysDense(d.Accounts, d.AccountCount, [](const Bank &b) { return int(b.BankNo); }))
                << where;
            EXPECT_TRUE(keysDense(d.Categories, d.CategoryCount, [](const Category &c) {
                return int(c.CatNo);
            })) << where;
            EXPECT_EQ(resolvedReferences(d), expected) << where;
        }
    }
    // The generator reaches all three outcomes often enough to mean something.
    EXPECT_GT(accountDeletes, 50);
    EXPECT_GT(categoryDeletes, 50);
    EXPECT_GT(refusals, 50);
}

// ============================================================== reordering

TEST(ReorderRules, MovingChangesOrderNotKeys)
{
    // MoveAccount takes the record at the first position to the second, shifting those between.
    // The key travels with the record, so GetBankIndex(3) now finds position 1.
    CoinhrbrData d;
    threeAccounts(d);
    ASSERT_TRUE(MoveAccount(d, 3, 1));
    EXPECT_EQ(d.Accounts[1].Number, QStringLiteral("C"));
    EXPECT_EQ(d.Accounts[1].BankNo, 3);
    EXPECT_EQ(d.Accounts[2].Number, QStringLiteral("A"));
    EXPECT_EQ(d.Accounts[3].Number, QStringLiteral("B"));
    EXPECT_EQ(d.GetBankIndex(3), 1);
    ASSERT_TRUE(MoveAccount(d, 1, 3));
    EXPECT_EQ(d.Accounts[3].Number, QStringLiteral("C"));
    // Position 0 and a position beyond the count are refused with false.
    EXPECT_FALSE(MoveAccount(d, 0, 1));
    EXPECT_FALSE(MoveAccount(d, 1, 4));

    for (int i = 1; i <= 5; ++i)
        d.AppendCategory(MakeCategory(i, QStringLiteral("c%1").arg(i), CategoryKind::Expense, 1));
    // c5 moves to the front and the rest shift down, each keeping its CatNo.
    ASSERT_TRUE(MoveCategory(d, 5, 1));
    QStringList order;
    for (int i = 1; i <= 5; ++i)
        order << QStringLiteral("%1:%2").arg(d.Categories[i].Description).arg(d.Categories[i].CatNo);
    EXPECT_EQ(order.join(u' '), QStringLiteral("c5:5 c1:1 c2:2 c3:3 c4:4"));
    EXPECT_TRUE(d.CountsConsistent());
}
