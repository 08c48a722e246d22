/*
 * Exercises the CoinhrbrData document through its public members: inserting ledger entries by
 * date, and the bulk insert that must match it; key lookups; category number repair; balance
 * calculation; locale-driven short dates; accounting-year arithmetic; emptying; change flags; and
 * redisplay state. Each test builds a fresh document. Every list in a fresh document holds one
 * placeholder record at index 0, so the helpers read real records from index 1 up to the matching
 * count field. Tests that check logged lines switch the debug log singleton on and clear it for
 * their own scope, and turn it off again on exit, so no lines leak into later tests.
 */
#include "document/CoinhrbrData.h"
#include "document/ShortDate.h"

#include "platform/DebugLog.h"
#include "support/RecordBuilders.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSet>

namespace {

// Adds entries the way the entry sheet does.
void Add(CoinhrbrData &doc, const Transaction &t)
{
    // Goes through AddTransaction, the date-sorted insert, and drops the position it returns.
    // AppendLedgerEntry, used further down, is the path that leaves a ledger out of date order.
    doc.AddTransaction(t);
}

// The descriptions of the ledger in stored order, used to compare whole orderings in one
// assertion.
QStringList Descriptions(const CoinhrbrData &doc)
{
    QStringList out;
    // Stops at EntryCount, so index 0 and any record stored beyond the count are left out.
    for (int i = 1; i <= doc.EntryCount; ++i)
        out << doc.Ledger[i].Description;
    return out;
}

// The CatNo of every stored category after the placeholder, in position order.
QList<int> CatNos(const CoinhrbrData &doc)
{
    QList<int> out;
    // Runs to the list size rather than CategoryCount, so a record appended beyond the count would
    // also show here.
    for (int i = 1; i < doc.Categories.size(); ++i)
        out << doc.Categories[i].CatNo;
    return out;
}

// Scoped switch for the shared debug log: on and empty while the object lives, off and empty once
// it goes.
class DebugCapture {
public:
    DebugCapture()
    {
        // Clearing before enabling means lines() later holds only what the test's own calls wrote.
        DebugLog::instance().clear();
        DebugLog::instance().setDebugging(true);
    }
    ~DebugCapture()
    {
        // Logging is switched off before the final clear, so nothing written after this test
        // reaches the next one.
        DebugLog::instance().setDebugging(false);
        DebugLog::instance().clear();
    }
    QStringList lines() const { return DebugLog::instance().lines(); }
};

}   // namespace

// A new document holds exactly the index-0 placeholder in each of its five lists, counts that
// agree with them, unknown mode and source, no XML tree, and a zero balance.
TEST(CoinhrbrData, NewDocumentHoldsOnlyThePlaceholders)
{
    CoinhrbrData doc;
    EXPECT_EQ(doc.Ledger.size(), 1);
    EXPECT_EQ(doc.Categories.size(), 1);
    EXPECT_EQ(doc.Accounts.size(), 1);
    EXPECT_EQ(doc.FastCodes.size(), 1);
    EXPECT_EQ(doc.Automatics.size(), 1);
    EXPECT_TRUE(doc.CountsConsistent());
    EXPECT_EQ(doc.FileMode, DocumentMode::Unknown);
    EXPECT_EQ(doc.Source, DocumentSource::Unknown);
    EXPECT_EQ(doc.xmlData, nullptr);
    EXPECT_FALSE(doc.HasDataFile());
    EXPECT_EQ(doc.Balance.SaveValue(), "0.00");
}

// ---- Ledger insertion --------------------------------------------------------

struct InsertCase {
    // The date to insert.
    int day, month, year;
    // The 1-based ledger position the new entry must land at.
    int expectedPosition;
};

class LedgerInsertion : public ::testing::TestWithParam<InsertCase> { };

// Entries a (1 March), b and c (both 5 March) take positions 1 to 3 before each parameter's entry
// is added. For example, 4 March lands between a and b at 2, and 5 March goes after c at 4 rather
// than before b.
TEST_P(LedgerInsertion, GoesAfterEveryEntryOfTheSameDate)
{
    CoinhrbrData doc;
    Add(doc, MakeEntry(1, 3, 2007, "a"));
    Add(doc, MakeEntry(5, 3, 2007, "b"));
    Add(doc, MakeEntry(5, 3, 2007, "c"));
    const InsertCase c = GetParam();
    // Set only after the three adds, so that only the fourth insert's effect is checked. Every
    // case expects 8, whatever position the entry lands at.
    doc.TransScrollPosition = 7;
    const int pos = doc.AddTransaction(MakeEntry(c.day, c.month, c.year, "new"));
    EXPECT_EQ(pos, c.expectedPosition);
    EXPECT_EQ(doc.Ledger[c.expectedPosition].Description, "new");
    EXPECT_EQ(doc.TransScrollPosition, 8);
    EXPECT_TRUE(doc.CountsConsistent());
}

// One case of each kind: same date as the last group (4), between two dates (2), before all (1),
// after all (4), and same date as the first (2).
INSTANTIATE_TEST_SUITE_P(Table, LedgerInsertion,
                         ::testing::Values(InsertCase {5, 3, 2007, 4}, InsertCase {4, 3, 2007, 2},
                                           InsertCase {28, 2, 2007, 1}, InsertCase {31, 3, 2007, 4},
                                           InsertCase {1, 3, 2007, 2}));

// Inserting into an empty ledger leaves the scroll position alone. A scroll position of 0 is not
// moved up by a later insert either.
TEST(LedgerInsertionRules, FirstEntryKeepsScrollPositionAndZeroStaysZero)
{
    CoinhrbrData doc;
    doc.TransScrollPosition = 7;
    Add(doc, MakeEntry(1, 1, 2007, "first"));
    EXPECT_EQ(doc.TransScrollPosition, 7);   // count 1: nothing else is moved

    doc.TransScrollPosition = 0;
    Add(doc, MakeEntry(2, 1, 2007, "second"));
    EXPECT_EQ(doc.TransScrollPosition, 0);
    EXPECT_EQ(Descriptions(doc), (QStringList {"first", "second"}));
}

// An entry with a date equal to existing ones goes after all of them, so x, y, z keep the order
// they came in, while an earlier date goes in front of the whole group.
TEST(LedgerInsertionRules, SameDayEntriesKeepTheOrderTheyWereAdded)
{
    CoinhrbrData doc;
    for (const char *d : {"x", "y", "z"})
        Add(doc, MakeEntry(9, 6, 2010, d));
    Add(doc, MakeEntry(8, 6, 2010, "before"));
    EXPECT_EQ(Descriptions(doc), (QStringList {"before", "x", "y", "z"}));
}

// DateKeyText writes only two year digits, and 991231 would follow 000115 as text. The expected
// 1999-before-2000 order shows that the insert compares the full year.
TEST(LedgerInsertionRules, YearsCrossingACenturyAndTheCalendarStayInDateOrder)
{
    // An accounting year from July 1999 to June 2000 added in scrambled order.
    CoinhrbrData doc;
    Add(doc, MakeEntry(15, 1, 2000, "jan2000"));
    Add(doc, MakeEntry(31, 12, 1999, "dec1999"));
    Add(doc, MakeEntry(1, 7, 1999, "jul1999"));
    Add(doc, MakeEntry(30, 6, 2000, "jun2000"));
    EXPECT_EQ(Descriptions(doc), (QStringList {"jul1999", "dec1999", "jan2000", "jun2000"}));

    // A year from July 2006: 31 December 2006 sorts before 1 January 2007.
    CoinhrbrData doc2;
    Add(doc2, MakeEntry(1, 1, 2007, "jan"));
    Add(doc2, MakeEntry(31, 12, 2006, "dec"));
    EXPECT_EQ(Descriptions(doc2), (QStringList {"dec", "jan"}));
}

// Each AddTransaction call places its entry among those already read and raises EntryCount by one.
TEST(LedgerInsertionRules, EntriesReadOutOfOrderEndInDateOrderWithTheirCount)
{
    // A reader of a sorted legacy file puts each entry in as it meets it.
    CoinhrbrData doc;
    doc.AddTransaction(MakeEntry(3, 2, 2005, "c"));
    doc.AddTransaction(MakeEntry(1, 2, 2005, "a"));
    doc.AddTransaction(MakeEntry(2, 2, 2005, "b"));
    EXPECT_EQ(doc.EntryCount, 3);
    EXPECT_EQ(Descriptions(doc), (QStringList {"a", "b", "c"}));
    EXPECT_TRUE(doc.CountsConsistent());
}

// Checks that AddTransactions gives the same order as repeated single inserts, for an empty
// ledger, for a sorted one with shared dates, and for one left unsorted.
TEST(LedgerInsertionRules, ManyAtOnceGoWhereOneAtATimeWould)
{
    // Days 1..4 of March in a scrambled order, several entries a date.
    QList<Transaction> given;
    // Day is 1 + (7i mod 4): i = 0, 1, 2, 3 give days 1, 4, 3, 2, and the cycle repeats, so each
    // of the four days gets ten entries.
    for (int i = 0; i < 40; ++i)
        given << MakeEntry(1 + (i * 7) % 4, 3, 2007, QString::number(i));
    struct Case {
        const char *name;
        QList<Transaction> held;   // put in first, one at a time
        bool heldOutOfOrder;       // the held ledger as a reader left it, not in date order
    };
    const QList<Case> cases = {
        {"into an empty ledger", {}, false},
        {"among entries of the same dates",
         {MakeEntry(2, 3, 2007, "h1"), MakeEntry(2, 3, 2007, "h2"), MakeEntry(4, 3, 2007, "h3"),
          MakeEntry(9, 3, 2007, "h4")},
         false},
        {"into a ledger not in date order", {MakeEntry(3, 3, 2007, "u1"), MakeEntry(1, 3, 2007, "u2")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CoinhrbrData one, many;
        // Both documents start from the same held records, so any difference afterwards comes from
        // the single-insert path versus the bulk path.
        for (CoinhrbrData *doc : {&one, &many}) {
            for (const Transaction &t : c.held) {
                // AppendLedgerEntry keeps u1 (3 March) ahead of u2 (1 March), which the sorted
                // insert would not. The bulk insert must then place entries exactly where single
                // inserts would in that unsorted ledger.
                if (c.heldOutOfOrder)
                    doc->AppendLedgerEntry(t);
                else
                    Add(*doc, t);
            }
            // Set after the held records. Only the bulk document's value is asserted, and it must
            // come through AddTransactions unchanged.
            doc->TransScrollPosition = 5;
        }
        for (const Transaction &t : given)
            Add(one, t);
        many.AddTransactions(given);
        EXPECT_EQ(Descriptions(many), Descriptions(one));
        // The count covers the held records plus all 40 given ones, so no entry is lost or doubled
        // by the bulk path.
        EXPECT_EQ(many.EntryCount, int(c.held.size() + given.size()));
        EXPECT_TRUE(many.CountsConsistent());
        EXPECT_EQ(many.TransScrollPosition, 5);   // left to the caller
    }
}

// Year modulo 100, month and day, each as two zero-padded digits. 2000 gives 00 and 2024 gives 24.
TEST(DateKey, TwoDigitFieldsForTheHiddenCell)
{
    EXPECT_EQ(CoinhrbrData::DateKeyText(2007, 3, 9), "070309");
    EXPECT_EQ(CoinhrbrData::DateKeyText(2024, 12, 31), "241231");
    EXPECT_EQ(CoinhrbrData::DateKeyText(2000, 1, 1), "000101");
}

// ---- Lookups ---------------------------------------------------------------------

TEST(Lookups, EmptyDocumentFindsNothingNotEvenKeyZero)
{
    // With only placeholders, every key misses and gives 0, key 0 included. Index 0 is never
    // reported as a match, so 0 can mean not found.
    CoinhrbrData doc;
    for (int key : {0, 1, 7, -1}) {
        EXPECT_EQ(doc.GetCatIndex(key), 0) << key;
        EXPECT_EQ(doc.GetBankIndex(key), 0) << key;
    }
    // With no accounts, even an empty number at position 0 finds no duplicate.
    EXPECT_FALSE(doc.DuplicateAccounts(QString(), 0));
}

// Categories with keys 5, 7, 7 sit at positions 1 to 3, and accounts with keys 4 and 2 at
// positions 1 and 2. Key 7 gives 2, the first holder rather than the last. Key 3 is held by
// neither list and gives 0 in both.
TEST(Lookups, FirstHolderOfAKeyWinsAndMissingKeysGiveZero)
{
    CoinhrbrData doc;
    doc.AppendCategory(MakeCategory(5, QString(), DefinitionRules::CategoryKind::Income));
    doc.AppendCategory(MakeCategory(7, QString(), DefinitionRules::CategoryKind::Income));
    doc.AppendCategory(MakeCategory(7, QString(), DefinitionRules::CategoryKind::Income));
    doc.AppendAccount(MakeAccount(4, "100", "0.00"));
    doc.AppendAccount(MakeAccount(2, "200", "0.00"));

    struct {
        int key, cat, bank;
    } table[] = {
        {7, 2, 0}, {5, 1, 0}, {4, 0, 1}, {2, 0, 2}, {3, 0, 0}, {0, 0, 0},
    };
    for (const auto &row : table) {
        EXPECT_EQ(doc.GetCatIndex(row.key), row.cat) << row.key;
        EXPECT_EQ(doc.GetBankIndex(row.key), row.bank) << row.key;
    }

    // A records beyond the count is not found: the count is the list.
    doc.Categories.append(MakeCategory(9, QString(), DefinitionRules::CategoryKind::Income));
    EXPECT_EQ(doc.GetCatIndex(9), 0);
}

// Compares the exact Number text of each account against the given text, skipping only the account
// at the given position. Position 0 or one beyond the count skips none.
TEST(Lookups, DuplicateAccountsLeavesOutOnlyTheGivenPosition)
{
    // Account 3 has an empty number, which is what the empty-text cases below match against.
    CoinhrbrData doc;
    doc.AppendAccount(MakeAccount(1, "111", "0.00"));
    doc.AppendAccount(MakeAccount(2, "222", "0.00"));
    doc.AppendAccount(MakeAccount(3, "", "0.00"));

    EXPECT_TRUE(doc.DuplicateAccounts("222", 0));
    // "222" is held only at position 2, so leaving out position 2 finds no other holder.
    EXPECT_FALSE(doc.DuplicateAccounts("222", 2));
    EXPECT_TRUE(doc.DuplicateAccounts("222", 1));
    EXPECT_TRUE(doc.DuplicateAccounts("222", 99));    // out of range leaves none out
    EXPECT_FALSE(doc.DuplicateAccounts("22", 0));     // no partial match
    EXPECT_FALSE(doc.DuplicateAccounts("222 ", 0));   // no trimming
    EXPECT_TRUE(doc.DuplicateAccounts("", 0));        // empty matches empty
    EXPECT_FALSE(doc.DuplicateAccounts("", 3));
}

// ---- Category number repair ------------------------------------------------------------

struct CatNoCase {
    // Shown in the failure output and used as the test name suffix.
    const char *name;
    QList<int> before;
    // 1-based position of the category passed to CheckCatNo.
    int index;
    // Passed as keepNumber: true makes the checked record keep its number, and false lets it be
    // the one that changes.
    bool keepNumber;
    QList<int> after;   // empty: only require that the numbers end distinct
};

class CheckCatNoTable : public ::testing::TestWithParam<CatNoCase> { };

// Builds the categories from the before numbers, checks one position, and compares all numbers
// afterwards.
TEST_P(CheckCatNoTable, Repairs)
{
    const CatNoCase c = GetParam();
    CoinhrbrData doc;
    for (int n : c.before)
        doc.AppendCategory(MakeCategory(n, QString(), DefinitionRules::CategoryKind::Income));
    doc.CheckCatNo(c.index, c.keepNumber);   // must return in every case
    const QList<int> got = CatNos(doc);
    // Cases with an empty after list only require that every number ends distinct and at least 1,
    // not any particular numbering.
    if (!c.after.isEmpty()) {
        EXPECT_EQ(got, c.after) << c.name;
    } else {
        const QSet<int> distinct(got.begin(), got.end());
        EXPECT_EQ(distinct.size(), got.size()) << c.name;
        for (int n : got)
            EXPECT_GE(n, 1) << c.name;
    }
}

// In keepRenumbersOther, position 3 keeps 2 and the earlier holder of 2 is renumbered to 3. In
// moveTwice, with keepNumber false, position 3 itself changes and ends at 2, while positions 1 and
// 2 keep 3 and 1.
INSTANTIATE_TEST_SUITE_P(Table, CheckCatNoTable,
                         ::testing::Values(CatNoCase {"single", {4}, 1, true, {4}},
                                           CatNoCase {"noCollision", {1, 2, 3}, 2, false, {1, 2, 3}},
                                           CatNoCase {"keepRenumbersOther", {1, 2, 2}, 3, true, {1, 3, 2}},
                                           CatNoCase {"moveTwice", {3, 1, 3}, 3, false, {3, 1, 2}},
                                           // Used to repeat for ever: the offered number is the shared one.
                                           CatNoCase {"keepOwnPosition", {2, 2}, 2, true, {}},
                                           CatNoCase {"moveToOwnNumber", {1, 1}, 2, false, {}},
                                           // Used to alternate for ever between 1 and 2.
                                           CatNoCase {"cycle", {2, 1, 2}, 3, false, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Mimics a file reader: every category is checked right after it is appended, using its own
// position CategoryCount. The stored numbers 2, 2, 2, 1, 1, 3 make each of the first five checks
// meet a collision.
TEST(CheckCatNoRules, ReaderCheckingEachAppendedCategoryEndsWithDistinctNumbers)
{
    // Stored numbers as a damaged file may hold them; out-of-range ones have
    // been replaced by the reader (keepNumber false).
    struct {
        int stored;
        bool inRange;
    } file[] = {{2, true}, {2, true}, {2, true}, {1, true}, {1, false}, {3, true}};
    CoinhrbrData doc;
    for (const auto &c : file) {
        doc.AppendCategory(MakeCategory(c.stored, QString(), DefinitionRules::CategoryKind::Income));
        // inRange doubles as keepNumber, so in-range numbers are kept where possible and the
        // replaced one may itself move.
        doc.CheckCatNo(doc.CategoryCount, c.inRange);
    }
    const QList<int> got = CatNos(doc);
    const QSet<int> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), got.size()) << ::testing::PrintToString(got.size());
}

// ---- Balances --------------------------------------------------------------------

TEST(CalculateBalances, IncomeExpenseTransfersAndStrangers)
{
    // Accounts A, B, C have keys 1 to 3 and opening amounts 100, 50 and 0.
    CoinhrbrData doc;
    doc.AppendAccount(MakeAccount(1, "A", "100.00"));
    doc.AppendAccount(MakeAccount(2, "B", "50.00"));
    doc.AppendAccount(MakeAccount(3, "C", "0.00"));

    // All entries share one date, since only the flags, the two account keys and the amount matter
    // to the balances. They are appended unsorted.
    auto add = [&](bool expense, bool transfer, int from, int to, const char *amount) {
        Transaction t = MakeEntry(1, 1, 2006);
        t.Expense = expense;
        t.Transfer = transfer;
        t.AccountNo = from;
        t.ToAccount = to;
        t.Amount = Money::fromText(amount);
        doc.AppendLedgerEntry(t);
    };
    add(false, false, 1, 0, "10.00");   // income A
    add(true, false, 1, 0, "3.50");     // expense A
    add(true, true, 1, 2, "25.00");     // both flags: an expense of A, B untouched
    add(false, true, 2, 1, "5.00");     // transfer B -> A
    // Taken from C and given back to C, so the 7.00 nets to nothing.
    add(false, true, 3, 3, "7.00");     // transfer C -> C
    add(false, false, 9, 0, "99.00");   // no such account
    add(true, false, 2, 1, "1.00");     // expense of B; ToAccount plays no part
    add(false, false, 3, 0, "-2.25");   // negative income C

    // Expected results: income adds to AccountNo, an expense takes from it, and a transfer takes
    // from AccountNo and adds to ToAccount. The expense flag wins when both flags are set. An
    // unknown account key moves nothing. The calculation leaves Initial and both change flags
    // alone.
    doc.CalculateBalances();
    EXPECT_EQ(doc.Accounts[1].Final.SaveValue(), "86.50");   // 100 + 10 - 3.50 - 25 + 5
    EXPECT_EQ(doc.Accounts[2].Final.SaveValue(), "44.00");   // 50 - 5 - 1
    EXPECT_EQ(doc.Accounts[3].Final.SaveValue(), "-2.25");   // was -1.00 (not computed)
    EXPECT_EQ(doc.Accounts[1].Initial.SaveValue(), "100.00");
    EXPECT_FALSE(doc.DirtyData);
    EXPECT_FALSE(doc.DirtyXml);
}

TEST(CalculateBalances, NoEntriesGivesInitialAndNoAccountsChangesNothing)
{
    // Runs once with no accounts, which must simply return, then once with an account and no
    // entries, which must leave Final equal to the -12.34 it was made with.
    CoinhrbrData doc;
    doc.CalculateBalances();
    doc.AppendAccount(MakeAccount(4, "X", "-12.34"));
    doc.CalculateBalances();
    EXPECT_EQ(doc.Accounts[1].Final.SaveValue(), "-12.34");
}

// ---- Short dates ------------------------------------------------------------------------

struct DateCase {
    const char *locale;
    int day, month, year;
    const char *expected;
};

class SetDateByLocale : public ::testing::TestWithParam<DateCase> { };

// SetDateLocale picks the short-date order that SetDate then formats day, month and year in.
TEST_P(SetDateByLocale, FollowsTheShortDateOrder)
{
    const DateCase c = GetParam();
    CoinhrbrData doc;
    doc.SetDateLocale(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(doc.SetDate(c.day, c.month, c.year), QString::fromLatin1(c.expected)) << c.locale;
}

// The field order and separator come from each locale. The year always shows as its last two
// digits. A single-digit leading field in an unpadded (month-first) order gets two blanks in
// front, as "  3/05/06" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, SetDateByLocale,
    ::testing::Values(
        // month first, no padding of the leading field
        DateCase {"en_US", 5, 3, 2006, "  3/05/06"}, DateCase {"en_US", 25, 12, 2007, "12/25/07"},
        // day first, padded
        DateCase {"en_GB", 5, 3, 2006, "05/03/06"}, DateCase {"de_DE", 5, 3, 2006, "05.03.06"},
        DateCase {"de_DE", 25, 12, 2007, "25.12.07"}, DateCase {"nl_NL", 5, 3, 2006, "05-03-06"},
        // year first
        DateCase {"sv_SE", 5, 3, 2006, "06-03-05"}, DateCase {"sv_SE", 25, 12, 2007, "07-12-25"},
        DateCase {"ja_JP", 5, 3, 2006, "06/03/05"}, DateCase {"zh_CN", 5, 3, 2006, "06/03/05"}));

// The rule from these rows: a value below 10, negatives included, gets a 0 in front in a padded
// field and two blanks in front in an unpadded leading field, so -3 prints as 0-3 or as "  -3".
// Middle and last fields are padded even when the pattern writes M or d.
TEST(ShortDate, PatternsAndOddValues)
{
    const ShortDateFormat dayFirstUnpadded = ShortDateFormat::fromPattern("d-M-yy");
    EXPECT_EQ(dayFirstUnpadded.format(5, 3, 2006), "  5-03-06");
    EXPECT_EQ(dayFirstUnpadded.format(25, 12, 2007), "25-12-07");

    const ShortDateFormat dayFirst = ShortDateFormat::fromPattern("dd/MM/yyyy");
    struct {
        int d, m, y;
        const char *text;
    } table[] = {
        {1, 1, 2000, "01/01/00"},   {1, 1, 7, "01/01/07"},      {1, 1, 95, "01/01/95"},
        {1, 1, 100, "01/01/00"},    {31, 2, 2006, "31/02/06"},  {5, 100, 2006, "05/100/06"},
        {5, -3, 2006, "05/0-3/06"}, {-3, 5, 2006, "0-3/05/06"},
    };
    for (const auto &row : table)
        EXPECT_EQ(dayFirst.format(row.d, row.m, row.y), QString::fromLatin1(row.text));

    EXPECT_EQ(ShortDateFormat::fromPattern("M/d/yy").format(-3, 5, 2006), "  5/0-3/06");
    EXPECT_EQ(ShortDateFormat::fromPattern("d/M/yy").format(-3, 5, 2006), "  -3/05/06");
    // Quoted text, a blank after the separator, week-day names.
    EXPECT_EQ(ShortDateFormat::fromPattern("yyyy. MM. dd.").format(5, 3, 2006), "06.03.05");
    // The quoted text and the trailing dot are left out; only the three fields and the separator
    // remain.
    EXPECT_EQ(ShortDateFormat::fromPattern("d.MM.yy 'г'.").format(5, 3, 2006), "  5.03.06");
    // The weekday field and its blank are dropped, leaving day/month/year.
    EXPECT_EQ(ShortDateFormat::fromPattern("ddd dd/MM/yy").format(5, 3, 2006), "05/03/06");
    // Fields run together when the format has no separator.
    EXPECT_EQ(ShortDateFormat::fromPattern("ddMMyy").format(5, 3, 2006), "050306");
    // The C locale's month name: day/month/year in numbers with "/".
    EXPECT_EQ(ShortDateFormat::fromLocale(QLocale::c()).format(5, 1, 2026), "  5/01/26");
}

namespace {

// The numbers of a text in their order, digits of any script read by value,
// and what stands between them.
struct NumberRuns {
    // Each maximal run of decimal digits, read as a base-10 number.
    QList<int> values;
    QStringList between;   // between run k and k + 1
};

// For example, "05/03/06" gives values 5, 3, 6 and between "/", "/". A gap is recorded only when
// another number follows it, so text before the first number and after the last is not kept.
NumberRuns RunsOf(const QString &text)
{
    NumberRuns out;
    QString gap;
    bool inNumber = false;
    for (const QChar c : text) {
        // Number_DecimalDigit and digitValue cover digits of every script, so locales using
        // non-Latin digits still give three values.
        if (c.category() == QChar::Number_DecimalDigit) {
            if (!inNumber) {
                // The gap gathered before the first number is not pushed; it is only cleared
                // below.
                if (!out.values.isEmpty())
                    out.between << gap;
                out.values << 0;
                gap.clear();
            }
            out.values.last() = out.values.last() * 10 + c.digitValue();
            inNumber = true;
        } else {
            gap += c;
            inNumber = false;
        }
    }
    return out;
}

}   // namespace

// Every locale the system knows: its short date keeps day, month and year
// apart, by a character one can see, in the order its own short date
// writes them. Right-to-left systems put a direction mark before each
// separator, which taken for the separator ran the numbers together
// ("52501" for 5 January 2025).
TEST(ShortDate, EveryLocaleKeepsTheFieldsApartInItsOrder)
{
    const QDate date(2007, 11, 25);
    int numericMonth = 0;
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        // The date 25 November 2007 is chosen so that the day, month and two-digit year (25, 11,
        // 7) are all distinct and can be told apart by value.
        const QString text = ShortDateFormat::fromLocale(locale).format(25, 11, 2007);
        const NumberRuns shown = RunsOf(text);
        // Exactly three numbers: fewer would mean fields ran together, as a direction mark taken
        // for the separator would cause.
        ASSERT_EQ(shown.values.size(), 3) << locale.name().toStdString() << " " << text.toStdString();
        for (const QString &gap : shown.between) {
            const QString visible = gap.trimmed();
            // Each separator must hold something other than blanks once trimmed.
            EXPECT_FALSE(visible.isEmpty()) << locale.name().toStdString();
            // Every character between the numbers is checked, not just the trimmed part, so a
            // format mark beside a visible separator also fails.
            for (const QChar c : gap)
                EXPECT_NE(c.category(), QChar::Other_Format) << locale.name().toStdString();
        }
        // The locale's own short date of the same day: where it writes the
        // month as a number, its three numbers stand in the same order.
        const NumberRuns own = RunsOf(locale.toString(date, QLocale::ShortFormat));
        QList<int> expected;
        // The locale may write the year in full, while the formatter writes 07, read as 7, so 2007
        // is mapped to 7 before comparing.
        for (int value : own.values)
            expected << (value == 2007 ? 7 : value);
        // Locales that spell the month out give only two numbers here and are skipped rather than
        // failed.
        if (expected.size() != 3)
            continue;
        ++numericMonth;
        EXPECT_EQ(shown.values, expected) << locale.name().toStdString() << " " << text.toStdString();
    }
    // Guards against the skip above quietly passing: more than 300 locales must have had their
    // order actually compared.
    EXPECT_GT(numericMonth, 300);
}

// ---- The accounting year -------------------------------------------------------------------

TEST(AccountingYear, FiscalMonthCalendarYearAndLabel)
{
    struct {
        int month, start, fiscal;
    } months[] = {
        {1, 1, 1}, {12, 1, 12}, {7, 7, 1}, {12, 7, 6}, {1, 7, 7}, {6, 7, 12}, {3, 4, 12},
    };
    for (const auto &m : months) {
        EXPECT_EQ(CoinhrbrData::FiscalMonthOf(m.month, m.start), m.fiscal) << m.month << "/" << m.start;
        EXPECT_EQ(CoinhrbrData::CalendarMonthOf(m.fiscal, m.start), m.month);
    }
    // The first argument is a calendar month: one before the start month belongs to the following
    // calendar year. So March with a July start gives 2007 for the year 2006, while July stays in
    // 2006.
    EXPECT_EQ(CoinhrbrData::CalendarYearOf(3, 2006, 7), 2007);
    EXPECT_EQ(CoinhrbrData::CalendarYearOf(7, 2006, 7), 2006);
    EXPECT_EQ(CoinhrbrData::CalendarYearOf(1, 2006, 1), 2006);

    // A year of 0 or below gives 0000. A start of 0 or 1 gives the year alone. Otherwise the label
    // adds a dash and (year + 1) mod 100 with no leading zero, except that 0 is written 00, as in
    // 2099-00 and 1999-00.
    struct {
        int year, start;
        const char *label;
    } labels[] = {
        {0, 7, "0000"},       {-5, 1, "0000"},     {2006, 1, "2006"},    {2006, 0, "2006"},
        {2006, 2, "2006-7"},  {2006, 7, "2006-7"}, {2009, 4, "2009-10"}, {2099, 3, "2099-00"},
        {1998, 7, "1998-99"}, {1999, 7, "1999-00"}, {2098, 5, "2098-99"}, {2100, 2, "2100-1"},
        {2199, 12, "2199-00"}, {2100, 1, "2100"},
    };
    for (const auto &l : labels)
        EXPECT_EQ(CoinhrbrData::YearLabelOf(l.year, l.start), QString::fromLatin1(l.label));

    CoinhrbrData doc;
    doc.Year = 2006;
    doc.StartMonth = 7;
    EXPECT_EQ(doc.YearLabel(), "2006-7");
    // February with a July start is fiscal month (2 − 7 + 12) mod 12 + 1 = 8, and it falls in
    // 2007.
    EXPECT_EQ(doc.FiscalMonth(2), 8);
    EXPECT_EQ(doc.CalendarYear(2), 2007);
}

// ---- Emptying, change flags, redisplay state ------------------------------------------------

TEST(ClearAllEntries, EmptiesToThePlaceholderAndKeepsYearState)
{
    // Fills every list and also stores one ledger record beyond EntryCount, so the call must empty
    // the lists and not only reset the counts.
    CoinhrbrData doc;
    doc.AppendAccount(MakeAccount(1, "A", "1.00"));
    doc.AppendCategory(MakeCategory(1, QString(), DefinitionRules::CategoryKind::Income));
    doc.AppendFastCode(FastCode {"fav", "1.00", 1});
    doc.AppendAutomatic(Automatic {});
    doc.AppendLedgerEntry(MakeEntry(1, 1, 2006));
    doc.Ledger.append(MakeEntry(2, 1, 2006));   // a record beyond the count
    doc.Months = 9;
    doc.Year = 2006;
    doc.TransMenuIndex = 1;
    doc.TransScrollPosition = 12;
    doc.DirtyData = true;

    DebugCapture log;
    doc.ClearAllEntries();

    EXPECT_TRUE(doc.CountsConsistent());
    EXPECT_EQ(doc.Ledger.size(), 1);
    EXPECT_EQ(doc.Accounts.size(), 1);
    // All five counts return to zero and the lists return to the lone placeholder, the record
    // beyond the count included.
    EXPECT_EQ(doc.EntryCount + doc.AccountCount + doc.CategoryCount + doc.FastCodeCount + doc.AutomaticCount,
              0);
    // The year fields and DirtyData come through unchanged, while the menu index and scroll
    // position go back to 0.
    EXPECT_EQ(doc.Months, 9);
    EXPECT_EQ(doc.Year, 2006);
    EXPECT_TRUE(doc.DirtyData);
    EXPECT_EQ(doc.TransMenuIndex, 0);
    EXPECT_EQ(doc.TransScrollPosition, 0);
    // With a record beyond EntryCount present, as here, the call logs an entry count error after
    // its own entry line.
    EXPECT_EQ(log.lines(),
              (QStringList {"Method:ClearAllEntries called.", "Method:ClearAll Entry Count error."}));
}

TEST(WindowModified, KindsSetTheirFlags)
{
    // Each kind sets only its own flag, All sets both, and the given bool is written as is, so
    // false clears.
    CoinhrbrData doc;
    doc.WindowModified(Changed::XML, true);
    EXPECT_TRUE(doc.DirtyXml);
    EXPECT_FALSE(doc.DirtyData);
    doc.WindowModified(Changed::Data, true);
    EXPECT_TRUE(doc.DirtyData);
    doc.WindowModified(Changed::All, false);
    EXPECT_FALSE(doc.DirtyData);
    EXPECT_FALSE(doc.DirtyXml);
    // Data marks the records alone, leaving the file's years as they were.
    doc.WindowModified(Changed::Data, true);
    EXPECT_TRUE(doc.DirtyData);
    EXPECT_FALSE(doc.DirtyXml);
}

TEST(DisplayAllTransactions, SkipOnlyLogsAndARealOneConsumesTheFlags)
{
    // TransMenuIndex 5 is beyond the two accounts, and all four flags are set, so a real redisplay
    // has something to reset.
    CoinhrbrData doc;
    doc.AppendAccount(MakeAccount(1, "A", "10.00"));
    doc.AppendAccount(MakeAccount(2, "B", "-2.50"));
    doc.TransMenuIndex = 5;   // names an account that no longer exists
    doc.ClearAllMenus = true;
    doc.ClearCMMenus = true;
    doc.JumpFromPanel = true;
    doc.IgnoreAccntMenuChange = true;

    DebugCapture log;
    // A skipped call only logs one line naming its caller; flags and menu index stay as they were.
    doc.DisplayAllTransactions(true, "Threader");
    EXPECT_EQ(log.lines(), QStringList {"Method:DisplayAllTransactions called(skip) by Threader."});
    EXPECT_TRUE(doc.ClearAllMenus);
    EXPECT_EQ(doc.TransMenuIndex, 5);

    // A real redisplay sets Balance to 7.50, the 10.00 and −2.50 the two accounts were made with.
    // It resets the out-of-range menu index to 0 and clears all four flags.
    doc.DisplayAllTransactions(false, "LoadTrans");
    EXPECT_EQ(doc.Balance.SaveValue(), "7.50");
    EXPECT_EQ(doc.TransMenuIndex, 0);
    EXPECT_FALSE(doc.ClearAllMenus);
    EXPECT_FALSE(doc.ClearCMMenus);
    EXPECT_FALSE(doc.JumpFromPanel);
    EXPECT_FALSE(doc.IgnoreAccntMenuChange);

    doc.TransMenuIndex = 2;
    // With a menu index inside the account range, PrepareDisplay returns that index.
    EXPECT_EQ(doc.PrepareDisplay(), 2);
}

TEST(ArrayHelpers, KeepCountsTrue)
{
    // InsertCategory puts the new record at the given position and shifts the later ones down.
    // RemoveCategory leaves out-of-range positions alone. The counts follow both calls.
    CoinhrbrData doc;
    doc.AppendCategory(MakeCategory(1, "one", DefinitionRules::CategoryKind::Income));
    doc.AppendCategory(MakeCategory(3, "three", DefinitionRules::CategoryKind::Income));
    doc.InsertCategory(2, MakeCategory(2, "two", DefinitionRules::CategoryKind::Income));
    EXPECT_EQ(CatNos(doc), (QList<int> {1, 2, 3}));
    doc.RemoveCategory(1);
    doc.RemoveCategory(0);   // element 0 is never removed
    doc.RemoveCategory(9);
    EXPECT_EQ(CatNos(doc), (QList<int> {2, 3}));
    EXPECT_TRUE(doc.CountsConsistent());
    // Appending to the list directly bypasses CategoryCount, which CountsConsistent then reports.
    doc.Categories.append(MakeCategory(4, QString(), DefinitionRules::CategoryKind::Income));
    EXPECT_FALSE(doc.CountsConsistent());
}
