/*
 * Checks how an account register is built from a document. BuildRegister takes a document, a menu
 * index and a narrow or wide layout. It returns rows whose visible and hidden cells carry the
 * type, debit, credit, running balance, date key and ledger position, together with the start,
 * final and description texts. Every case first fills a fresh document through the RegisterTest
 * helpers, so the account keys, category keys and entry order are fixed before any register is
 * built. Further cases check that final balances match CalculateBalances, that StoreRegisterState
 * writes the selection back, and what the definition lists, account menu and headings hold.
 */
#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"

#include "core/CCNumberFormat.h"
#include "support/NumberFormatScope.h"
#include "support/RecordBuilders.h"

#include <gtest/gtest.h>

namespace {

// A fixed number format and date order, whatever the machine's settings.
class RegisterTest : public ::testing::Test {
protected:
    // en_GB gives a day/month/year order, which is why the entry of 4 January 2006 shows as
    // "04/01/06".
    void SetUp() override { doc.SetDateLocale(QLocale(QStringLiteral("en_GB"))); }

    // bankNo is the key that the entries' from and to fields refer to; number is what the menu and
    // the description show, as in "Account 111".
    void AddAccount(int bankNo, const QString &number, const char *initial)
    {
        doc.AppendAccount(Uncomputed(MakeAccount(bankNo, number, initial)));
    }
    // A budget of "-1.00" shows as " " in the category list and means no budget, while "0.00" is a
    // real zero budget and shows "$0.00".
    void AddCategory(int catNo, const QString &name, bool expense, bool transfer,
                     const char *budget = "-1.00")
    {
        doc.AppendCategory(FlaggedCategory(catNo, name, expense, transfer, 0, 0, budget));
    }
    // An entry of January 2006 as a file may hold it: its kind, flags and
    // accounts need match no category of the document.
    void AddEntry(int day, const QString &description, int kind, bool expense, bool transfer, int from,
                  int to, const char *amount, bool tick = false)
    {
        // The category key comes from kind: in the fixture, kind 0 shows Food (key 1) and kind 2
        // shows Move (key 3). Every entry is dated day/1/2006.
        Transaction t = EntryIn(FlaggedCategory(CategoryKeyOf(kind), QString(), expense, transfer, from, to),
                                day, 1, 2006, description, amount);
        // OKTick is what a row reports as Checked.
        t.OKTick = tick;
        doc.AddTransaction(t);
    }

    // Two accounts, four categories and an entry of every kind.
    void Fixture()
    {
        // Initial balances of 100.00 and 50.00 make the all-accounts register start at $150.00.
        AddAccount(1, "111", "100.00");
        AddAccount(2, "222", "50.00");
        AddCategory(1, "Food", true, false);
        AddCategory(2, "Salary", false, false);
        AddCategory(3, "Move", false, true);
        AddCategory(4, "Self", false, true);
        // Ledger positions run from 1 to 6 in this order. Account 1 gets income, an expense and
        // two transfers, one to account 2 and one to itself; account 2 gets the incoming transfer,
        // a negative expense and the orphan.
        AddEntry(2, "pay", 1, false, false, 1, 0, "1000.00");
        AddEntry(3, "lunch", 0, true, false, 1, 0, "25.50");
        AddEntry(4, "to B", 2, false, true, 1, 2, "200.00");
        AddEntry(5, "to A", 3, false, true, 1, 1, "7.00");
        AddEntry(6, "refund", 0, true, false, 2, 0, "-10.00");
        AddEntry(7, "orphan", 41, false, false, 2, 0, "1.00", true);   // category gone
    }

    CoinhrbrData doc;

private:
    // Sets "." as the decimal mark, "," for grouping and "$" as the symbol for as long as the
    // fixture lives, which gives texts such as "$1,000.00" and "($10.00)" for negatives.
    NumberFormatScope m_format {CCNumberFormat::fromSymbols(".", ",", "$", 16)};
};

// One expected row. ledger is the 1-based ledger position. cell4 and cell5 are the type and amount
// in the narrow layout, or the debit and credit in the wide one. balance is the running balance
// text.
struct ExpectedRow {
    int ledger;
    const char *cell4;
    const char *cell5;
    const char *balance;
};

// menuIndex is the position in the account menu, where 0 is All Accounts. start and descr are the
// expected InitialText and DescrText.
struct RegisterCase {
    const char *name;
    int menuIndex;
    bool wide;
    const char *start;
    const char *descr;
    std::vector<ExpectedRow> rows;
};

class RegisterTable : public RegisterTest, public ::testing::WithParamInterface<RegisterCase> { };

const std::vector<ExpectedRow> kAllNarrow = {
    {1, "   Inc", "$1,000.00", "$1,150.00"}, {2, "   Exp", "$25.50", "$1,124.50"},
    {3, "   Xfr", "$200.00", "$1,124.50"},   {4, "   Xfr", "$7.00", "$1,124.50"},
    {5, "   Exp", "($10.00)", "$1,134.50"},  {6, "   Inc", "$1.00", "$1,135.50"}};

TEST_P(RegisterTable, CellsAndRunningBalance)
{
    Fixture();
    const RegisterCase c = GetParam();
    const AccountRegister reg = BuildRegister(doc, c.menuIndex, c.wide);

    EXPECT_EQ(reg.InitialText, QString::fromUtf8(c.start));
    EXPECT_EQ(reg.DescrText, QString::fromUtf8(c.descr));
    // ASSERT stops the case before reg.Rows is indexed past its end when the sizes differ.
    ASSERT_EQ(reg.Rows.size(), qsizetype(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) {
        const ExpectedRow &e = c.rows[i];
        const RegisterRow &row = reg.Rows[qsizetype(i)];
        SCOPED_TRACE(testing::Message() << c.name << " row " << i);
        EXPECT_EQ(row.LedgerIndex, e.ledger);
        EXPECT_EQ(row.Cells[4], QString::fromUtf8(e.cell4));
        EXPECT_EQ(row.Cells[5], QString::fromUtf8(e.cell5));
        EXPECT_EQ(row.Cells[6], QString::fromUtf8(e.balance));
        // Cell 12 is the hidden balance in save form, without symbol or grouping ("250.00"),
        // unlike the shown cell 6.
        EXPECT_EQ(row.Cells[12], row.Balance.SaveValue());
        EXPECT_EQ(row.Cells[8], QString::number(e.ledger));
    }
    // LastRow is the index of the final row, so it is -1 when there are no rows.
    EXPECT_EQ(reg.LastRow(), int(c.rows.size()) - 1);
    // With no rows, the final text falls back to the start text.
    const QString lastShown = c.rows.empty() ? reg.InitialText : reg.Rows.last().Cells[6];
    EXPECT_EQ(reg.FinalText, lastShown);
    EXPECT_FALSE(reg.HideWhileFilling);
}

// Menu index -1 and menu index 3, which lies beyond the two accounts, both give the all-accounts
// register with an empty description. In the wide layout an expense fills the debit column, and
// income or a negative expense fills the credit column without parentheses. A transfer inside the
// shown set fills both columns. Account 111 loses the 200.00 it sends (1,074.50 to 874.50) and
// keeps its balance on the self-transfer. Account 222 gains the 200.00 as a credit.
INSTANTIATE_TEST_SUITE_P(Table, RegisterTable,
                         ::testing::Values(RegisterCase {"allNarrow", 0, false, "$150.00", "", kAllNarrow},
                                           RegisterCase {"noSelection", -1, false, "$150.00", "", kAllNarrow},
                                           RegisterCase {"indexBeyondAccounts", 3, false, "$150.00", "",
                                                         kAllNarrow},
                                           RegisterCase {"allWide",
                                                         0,
                                                         true,
                                                         "$150.00",
                                                         "",
                                                         {{1, "", "$1,000.00", "$1,150.00"},
                                                          {2, "$25.50", "", "$1,124.50"},
                                                          {3, "$200.00", "$200.00", "$1,124.50"},
                                                          {4, "$7.00", "$7.00", "$1,124.50"},
                                                          {5, "", "$10.00", "$1,134.50"},
                                                          {6, "", "$1.00", "$1,135.50"}}},
                                           RegisterCase {"accountANarrow",
                                                         1,
                                                         false,
                                                         "$100.00",
                                                         "Account 111",
                                                         {{1, "   Inc", "$1,000.00", "$1,100.00"},
                                                          {2, "   Exp", "$25.50", "$1,074.50"},
                                                          {3, "   Xfr", "$200.00", "$874.50"},
                                                          {4, "   Xfr", "$7.00", "$874.50"}}},
                                           RegisterCase {"accountAWide",
                                                         1,
                                                         true,
                                                         "$100.00",
                                                         "Account 111",
                                                         {{1, "", "$1,000.00", "$1,100.00"},
                                                          {2, "$25.50", "", "$1,074.50"},
                                                          {3, "$200.00", "", "$874.50"},
                                                          {4, "$7.00", "$7.00", "$874.50"}}},
                                           RegisterCase {"accountBNarrow",
                                                         2,
                                                         false,
                                                         "$50.00",
                                                         "Account 222",
                                                         {{3, "   Xfr", "$200.00", "$250.00"},
                                                          {5, "   Exp", "($10.00)", "$260.00"},
                                                          {6, "   Inc", "$1.00", "$261.00"}}},
                                           RegisterCase {"accountBWide",
                                                         2,
                                                         true,
                                                         "$50.00",
                                                         "Account 222",
                                                         {{3, "", "$200.00", "$250.00"},
                                                          {5, "", "$10.00", "$260.00"},
                                                          {6, "", "$1.00", "$261.00"}}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RegisterTest, HiddenCellsDateCheckAndMissingCategory)
{
    Fixture();
    // Menu index 2 is account 222, which sees ledger entries 3, 5 and 6.
    const AccountRegister reg = BuildRegister(doc, 2, false);
    ASSERT_EQ(reg.Rows.size(), 3);
    const RegisterRow &transfer = reg.Rows[0];
    EXPECT_EQ(transfer.Cells[0], " ");
    EXPECT_EQ(transfer.Cells[1], "04/01/06");
    EXPECT_EQ(transfer.Cells[2], "to B");
    EXPECT_EQ(transfer.Cells[3], "Move");
    // Cell 7 is the raw kind, 2, while cell 3 resolves it to the name of category key 3.
    EXPECT_EQ(transfer.Cells[7], "2");
    EXPECT_EQ(transfer.Cells[8], "3");   // ledger position, not row index
    // Cell 9 is the yymmdd date key: 060104 for 4 January 2006.
    EXPECT_EQ(transfer.Cells[9], "060104");
    EXPECT_EQ(transfer.Cells[10], "1");   // the account it leaves
    EXPECT_EQ(transfer.Cells[11], "1");
    // The 50.00 start plus the incoming 200.00 gives 250.00, shown in save form.
    EXPECT_EQ(transfer.Cells[12], "250.00");
    EXPECT_FALSE(transfer.Checked);

    const RegisterRow &orphan = reg.Rows[2];
    EXPECT_EQ(orphan.Cells[3], "");   // no category 42: empty, not position 0
    EXPECT_EQ(orphan.Cells[7], "41");
    EXPECT_TRUE(orphan.Checked);
    // Cell 0 stays " " whether or not the entry is ticked; the tick shows only through Checked.
    EXPECT_EQ(orphan.Cells[0], " ");

    // InitialMoneyText is the start balance in save form, without "$".
    EXPECT_EQ(reg.InitialMoneyText, "50.00");
    // StoreRegisterState writes that start back as doc.Initial and the menu index as
    // doc.TransDisplay.
    StoreRegisterState(doc, reg);
    EXPECT_EQ(doc.Initial, "50.00");
    EXPECT_EQ(doc.TransDisplay, 2);
}

TEST_F(RegisterTest, FinalBalancesAgreeWithCalculateBalances)
{
    Fixture();
    AddAccount(0, "000", "5.00");   // an account whose key is 0 counts as all accounts
    // A 99,999.99 income on account 2 puts grouping and large sums through both computations.
    AddEntry(8, "big", 1, false, false, 2, 0, "99999.99");
    // Dated 1 January although it is added last.
    AddEntry(1, "early", 0, true, false, 2, 0, "0.01");
    // A file may flag a transfer as an expense too: it is an expense of its
    // account alone, in the register as in the final balances.
    AddEntry(9, "odd", 2, true, true, 1, 2, "3.00");
    // CalculateBalances fills Accounts[i].Final, which each single-account register's FinalBalance
    // must equal in both layouts.
    doc.CalculateBalances();
    for (bool wide : {false, true}) {
        for (int i = 1; i <= 2; ++i) {
            const AccountRegister reg = BuildRegister(doc, i, wide);
            EXPECT_EQ(reg.FinalBalance.SaveValue(), doc.Accounts[i].Final.SaveValue()) << i << wide;
            // Each row's hidden cell 12 must parse back to the very Money the row carries.
            for (const RegisterRow &row : reg.Rows)
                EXPECT_EQ(Money::fromText(row.Cells[12]).SaveValue(), row.Balance.SaveValue());
        }
        // All accounts: the start is the sum of the initial balances, and the
        // final is the sum of every final balance.
        Money sum;
        for (int i = 1; i <= doc.AccountCount; ++i)
            sum.Add(doc.Accounts[i].Final);
        const AccountRegister all = BuildRegister(doc, 0, wide);
        // The start is 100.00 + 50.00 + 5.00 = 155.00.
        EXPECT_EQ(all.StartBalance.SaveValue(), "155.00");
        EXPECT_EQ(all.FinalBalance.SaveValue(), sum.SaveValue()) << wide;
        EXPECT_EQ(all.Rows.size(), doc.EntryCount);

        // Menu index 3 is the third account, the one whose key is 0.
        const AccountRegister zeroKey = BuildRegister(doc, 3, wide);
        EXPECT_EQ(zeroKey.SelectionKey, 0);
        EXPECT_EQ(zeroKey.DescrText, "");
        EXPECT_EQ(zeroKey.Rows.size(), doc.EntryCount);
    }
}

TEST_F(RegisterTest, EmptyLedgerAndLongLedgerWithoutRows)
{
    AddAccount(1, "111", "-3.00");
    AddAccount(2, "222", "0.00");
    // With no entries, the wide all-accounts register has no rows, and its start, −3.00 + 0.00,
    // shows in parentheses.
    AccountRegister reg = BuildRegister(doc, 0, true);
    EXPECT_TRUE(reg.Rows.isEmpty());
    EXPECT_EQ(reg.LastRow(), -1);
    EXPECT_EQ(reg.InitialText, "($3.00)");
    EXPECT_EQ(reg.FinalText, reg.InitialText);
    EXPECT_FALSE(reg.HideWhileFilling);

    AddCategory(1, "Food", true, false);
    for (int d = 1; d <= 11; ++d)
        AddEntry(d, "x", 0, true, false, 1, 0, "1.00");
    // Account 2 has none of the eleven entries, yet HideWhileFilling is set. It follows the length
    // of the ledger, not the number of rows shown: the six fixture entries leave it unset.
    reg = BuildRegister(doc, 2, false);
    EXPECT_TRUE(reg.HideWhileFilling);
    EXPECT_TRUE(reg.Rows.isEmpty());
    // With no rows, the final text is account 2's 0.00 start.
    EXPECT_EQ(reg.FinalText, "$0.00");
}

TEST_F(RegisterTest, DefinitionListsAndPopup)
{
    // The keys 7 and 3 run against the append order, and both the list and the menu keep the
    // append order.
    AddAccount(7, "A-1", "1234.50");
    AddAccount(3, "B-2", "-0.25");
    AddCategory(1, "None", true, false, "-1.00");
    AddCategory(2, "Zero", false, false, "0.00");
    AddCategory(3, "Rent", true, false, "1500.00");
    // Odd is flagged as both expense and transfer, and it lists as "   Exp".
    AddCategory(4, "Odd", true, true);
    AddCategory(5, "Move", false, true);

    EXPECT_EQ(AccountListRows(doc),
              (QList<QStringList> {{"A-1", "Account A-1", "$1,234.50"}, {"B-2", "Account B-2", "($0.25)"}}));
    EXPECT_EQ(CategoryListRows(doc),
              (QList<QStringList> {{"   Exp", "None", " ", "", ""},
                                   {"   Inc", "Zero", "$0.00", "", ""},
                                   {"   Exp", "Rent", "$1,500.00", "", ""},
                                   {"   Exp", "Odd", " ", "", ""},
                                   {"   Xfr", "Move", " ", "", ""}}));
    // All Accounts comes first, so menu index i of 1 or more names the i-th appended account.
    EXPECT_EQ(AccountMenuRows(doc), (QStringList {"All Accounts", "A-1", "B-2"}));

    EXPECT_EQ(ViewText::TransListHeadings(false).size(), 12);
    EXPECT_EQ(ViewText::TransListHeadings(false)[4], "Type");
    EXPECT_EQ(ViewText::TransListHeadings(true)[5], "Credit");
    EXPECT_EQ(ViewText::CatTListHeadings(true)[3], "Debit");
    // The narrow layout has 12 headings but only 11 widths.
    EXPECT_EQ(ViewText::TransListWidths(false).size(), 11);
}

}   // namespace

// A damaged entry with no date at all still gets a row instead of a crash.
TEST_F(RegisterTest, EntryWithoutADateFillsItsRow)
{
    AddAccount(1, "111", "0.00");
    AddCategory(1, "Food", true, false);
    // An entry whose three date arguments are all zero.
    Transaction t = MakeEntry(0, 0, 0, QStringLiteral("no date"));
    t.AccountNo = 1;
    t.Expense = true;
    t.Amount = Amount("2.00");
    doc.AppendLedgerEntry(t);
    const AccountRegister reg = BuildRegister(doc, 0, false);
    ASSERT_EQ(reg.Rows.size(), 1);
    EXPECT_EQ(reg.Rows[0].Cells[2], QStringLiteral("no date"));
    // Compares with whatever DateKeyText yields for an all-zero date, rather than with a fixed
    // text.
    EXPECT_EQ(reg.Rows[0].Cells[9], CoinhrbrData::DateKeyText(0, 0, 0));
}

// A hand-edited Kind of the largest integer names the category the stored
// value wraps to, the smallest integer, as every reader of Kind takes it; no
// overflow on the way, and an empty cell while no such category exists.
TEST_F(RegisterTest, KindOfTheLargestIntegerWrapsToTheSmallestKey)
{
    AddAccount(1, "111", "0.00");
    AddCategory(1, "Food", true, false);
    // 2147483647 is the largest int; kind + 1 wraps to the smallest one.
    AddEntry(3, "edited", 2147483647, true, false, 1, 0, "2.00");
    // No category has the wrapped key yet, so the cell is empty.
    EXPECT_EQ(BuildRegister(doc, 0, false).Rows[0].Cells[3], QString());

    // -2147483647 - 1 spells the smallest int without an out-of-range literal.
    AddCategory(-2147483647 - 1, "Lowest", true, false);
    const AccountRegister reg = BuildRegister(doc, 0, false);
    ASSERT_EQ(reg.Rows.size(), 1);
    EXPECT_EQ(reg.Rows[0].Cells[3], QStringLiteral("Lowest"));
    // Cell 7 keeps the raw kind, not the wrapped key.
    EXPECT_EQ(reg.Rows[0].Cells[7], QStringLiteral("2147483647"));
}
