// The rules of entering transactions, without a screen.

#include "document/EntryRules.h"

#include "core/CCNumberFormat.h"
#include "document/RegisterRows.h"
#include "support/NumberFormatScope.h"
#include "support/RecordBuilders.h"

#include <gtest/gtest.h>

using namespace entry;

namespace {

// Exercises the entry rules of the register without any window. It covers CheckEntry's refusals in
// their order and which field each one empties, the day and month arrow steps, building a
// transaction from a category, raising the document's month count, and booking split parts against
// a running balance. It also covers the favourite button's state machine, checking and applying
// edits of a ledger entry, and dragging register rows. Amount reading and showing follow the
// format set by a NumberFormatScope, so many tests run under both kDot and kComma to show a figure
// survives either convention. Split tests call start before bookPart, and drag tests fill the
// register with freshRegister before DragRegisterRow, because the drag moves the places that the
// fill stored.
const QLocale kDot(QLocale::English, QLocale::UnitedStates);
// German convention: comma for decimals and point for grouping, so 1234.56 is typed "1.234,56" and
// the reader's example changes with it.
const QLocale kComma(QLocale::German, QLocale::Germany);

// The reader's refusals under kDot.
const char *const kNotANumber = "Please type the amount as a number, such as 1,234.56";
const char *const kDecimals = "Please type the amount with no more than two decimals, such as 1,234.56";

// Builds a category named "Cat n" carrying the given flags, its account and, for transfers, the
// account it moves money to.
Category makeCategory(int catNo, bool expense, bool transfer, int account, int toAccount = 0)
{
    return FlaggedCategory(catNo, QStringLiteral("Cat %1").arg(catNo), expense, transfer, account, toAccount);
}

// ---------------------------------------------------------------- DataCheck

struct CheckCase {
    const char *name;
    EntryFields fields;
    // The document's year and first fiscal month, passed straight to CheckEntry; the February rule
    // depends on both.
    int year;
    int startMonth;
    const char *message;   // "" = passes
    // The field the verdict asks the sheet to empty: here only a zero or too-large amount or total
    // names one, and every other refusal leaves None.
    ClearField clear;
};

// A single (non-split) entry; row is the category list row, where -1 means nothing is selected.
EntryFields single(const char *day, const char *month, const char *desc, int row, const char *amount)
{
    EntryFields f;
    f.day = QString::fromLatin1(day);
    f.month = QString::fromLatin1(month);
    f.description = QString::fromLatin1(desc);
    f.categoryRow = row;
    f.amount = QString::fromLatin1(amount);
    return f;
}

// A split entry dated 5 March whose single description and category are filled with values the
// split checks must ignore. A description is set though the part's description may be empty, and
// the category row is -1, yet "split: passes" succeeds, so only the split fields count.
EntryFields split(const char *desc1, int row1, bool transfer1, const char *total, const char *amount1)
{
    EntryFields f;
    f.day = QStringLiteral("5");
    f.month = QStringLiteral("3");
    f.split = true;
    f.description = QStringLiteral("hidden single description");
    f.categoryRow = -1;
    f.splitDescription = QString::fromLatin1(desc1);
    f.splitCategoryRow = row1;
    f.splitIsTransfer = transfer1;
    f.amount = QString::fromLatin1(total);
    f.splitAmount = QString::fromLatin1(amount1);
    return f;
}

// "Invalid date field" names the field and says what a day and a month are.
const char *const kBadDay = "Invalid date field\nThe Day field holds no date: the day and the month are whole "
                            "numbers, typed without a point or any other sign (the day from 1 to 31, the month "
                            "from 1 to 12).";
const char *const kBadMonth = "Invalid date field\nThe Month field holds no date: the day and the month are whole "
                              "numbers, typed without a point or any other sign (the day from 1 to 31, the month "
                              "from 1 to 12).";

// Used when both fields fail, so one message names both fields instead of reporting the day alone.
const char *const kBadBoth = "Invalid date field\nThe Day and Month fields hold no date: the day and the month "
                             "are whole numbers, typed without a point or any other sign (the day from 1 to 31, "
                             "the month from 1 to 12).";

// The cases run in the order CheckEntry tests its rules. "empty day before month 13" shows
// emptiness is checked before range, and "30 of month 2.9" shows a fractional month is refused
// outright rather than read as 2, which would have given the February message instead. Zero and
// too-large amounts empty the amount, while unreadable ones are left for the user to correct.
TEST(DataCheck, EveryMessageInItsOrderWithTheFieldItEmpties)
{
    NumberFormatScope dot(kDot);
    // amt clears the single amount or the split total; amt1 clears the split part's amount.
    const ClearField none = ClearField::None, amt = ClearField::Amount, amt1 = ClearField::SplitAmount;
    const CheckCase cases[] = {
        {"empty day before month 13", single("", "13", "d", 0, "1"), 2007, 1, "Please fill all date fields",
         none},
        {"empty month", single("5", "", "d", 0, "1"), 2007, 1, "Please fill all date fields", none},
        {"day not a number", single("abc", "5", "d", 0, "1"), 2007, 1, kBadDay, none},
        {"day 0", single("0", "5", "d", 0, "1"), 2007, 1, kBadDay, none},
        {"month 0", single("5", "0", "d", 0, "1"), 2007, 1, kBadMonth, none},
        {"day 32", single("32", "1", "d", 0, "1"), 2007, 1, kBadDay, none},
        {"month 13", single("1", "13", "d", 0, "1"), 2007, 1, kBadMonth, none},
        {"31 April", single("31", "4", "d", 0, "1"), 2007, 1, "Invalid day for April", none},
        {"31 June", single("31", "6", "d", 0, "1"), 2007, 1, "Invalid day for June", none},
        {"31 September", single("31", "9", "d", 0, "1"), 2007, 1, "Invalid day for September", none},
        {"31 November", single("31", "11", "d", 0, "1"), 2007, 1, "Invalid day for November", none},
        {"31 May passes", single("31", "5", "d", 0, "1"), 2007, 1, "", none},
        {"29 Feb 2007", single("29", "2", "d", 0, "1"), 2007, 1, "Invalid day for non-Leap February", none},
        {"29 Feb 2008", single("29", "2", "d", 0, "1"), 2008, 1, "", none},
        {"30 Feb 2008", single("30", "2", "d", 0, "1"), 2008, 1, "Invalid day for Leap February", none},
        {"a fraction of a day", single("29.5", "2", "d", 0, "1"), 2008, 1, kBadDay, none},
        {"a fraction of a month", single("31", "4.5", "d", 0, "1"), 2007, 1, kBadMonth, none},
        {"30 of month 2.9", single("30", "2.9", "d", 0, "1"), 2007, 1, kBadMonth, none},
        {"a German ordinal day", single("5.", "3", "d", 0, "1"), 2007, 1, kBadDay, none},
        {"German ordinal day and month", single("5.", "3.", "d", 0, "1"), 2007, 1, kBadBoth, none},
        {"empty description", single("5", "3", "", 0, "1"), 2007, 1, "Please supply a description", none},
        {"blank description passes", single("5", "3", " ", 0, "1"), 2007, 1, "", none},
        {"no category", single("5", "3", "d", -1, "1"), 2007, 1, "Please select a category", none},
        {"no amount", single("5", "3", "d", 0, ""), 2007, 1, "Please specify an amount", none},
        {"amount 0.00", single("5", "3", "d", 0, "0.00"), 2007, 1, "Amount must be non-zero", amt},
        {"amount abc", single("5", "3", "d", 0, "abc"), 2007, 1, kNotANumber, none},
        {"blank amount", single("5", "3", "d", 0, "  "), 2007, 1, "Please specify an amount", none},
        {"grouped amount", single("5", "3", "d", 0, "1,250.00"), 2007, 1, "", none},
        {"comma decimals on a dot system", single("5", "3", "d", 0, "12,50"), 2007, 1, kNotANumber, none},
        {"trailing letters", single("5", "3", "d", 0, "12abc"), 2007, 1, kNotANumber, none},
        {"two points", single("5", "3", "d", 0, "7.5.3"), 2007, 1, kNotANumber, none},
        {"trailing minus", single("5", "3", "d", 0, "12.5 -"), 2007, 1, "", none},
        {"three decimals", single("5", "3", "d", 0, "12.3456"), 2007, 1, kDecimals, none},
        {"over the limit with cents", single("5", "3", "d", 0, "123456789.05"), 2007, 1,
         "Amount is too large", amt},
        {"amount at the limit", single("5", "3", "d", 0, "99999999.99"), 2007, 1, "", none},
        {"negative at the limit", single("5", "3", "d", 0, "-99999999.99"), 2007, 1, "", none},
        {"amount over the limit", single("5", "3", "d", 0, "100000000"), 2007, 1, "Amount is too large", amt},
        {"negative over the limit", single("5", "3", "d", 0, "-100000000"), 2007, 1, "Amount is too large",
         amt},
        {"far beyond 32 bits", single("5", "3", "d", 0, "123456789012345"), 2007, 1, "Amount is too large",
         amt},
        {"split: no description", split("", 0, false, "100", "10"), 2007, 1, "Please supply a description",
         none},
        {"split: no category", split("p", -1, false, "100", "10"), 2007, 1, "Please select a category", none},
        {"split: transfer before amounts", split("p", 0, true, "100000000", "0"), 2007, 1,
         "Inappropriate category for a split transaction", none},
        {"split: no total", split("p", 0, false, "", "10"), 2007, 1, "Please specify a total", none},
        {"split: total 0", split("p", 0, false, "0", "10"), 2007, 1, "Total must be non-zero", amt},
        {"split: total no number", split("p", 0, false, "1OO", "10"), 2007, 1,
         "O is not a digit; please type the amount as a number, such as 1,234.56", none},
        {"split: total too large", split("p", 0, false, "100000000", "10"), 2007, 1, "Total is too large",
         amt},
        {"split: no amount", split("p", 0, false, "100", ""), 2007, 1, "Please specify an amount", none},
        {"split: amount 0", split("p", 0, false, "100", "0"), 2007, 1, "Amount must be non-zero", amt1},
        {"split: amount no number", split("p", 0, false, "100", "10x"), 2007, 1,
         "x is not a digit; please type the amount as a number, such as 1,234.56", none},
        {"split: amount too large", split("p", 0, false, "100", "100000000"), 2007, 1, "Amount is too large",
         amt1},
        {"split: passes", split("p", 0, false, "100", "10"), 2007, 1, "", none},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The year and start month only matter for February, where they decide which calendar year
        // the entry falls in.
        const Verdict out = CheckEntry(c.fields, c.year, c.startMonth);
        EXPECT_EQ(out.message, QString::fromLatin1(c.message));
        EXPECT_EQ(out.clear, c.clear);
        // Only a field that holds no day or month is a warning.
        EXPECT_EQ(out.caution, out.message.startsWith(QLatin1String("Invalid date field")));
    }
}

TEST(DataCheck, FebruaryFollowsTheGregorianRuleOfTheEntrysOwnCalendarYear)
{
    struct Case {
        int year;
        int startMonth;
        const char *day;
        const char *message;
    };
    // Months before the start month belong to the next calendar year. With year 2007 starting in
    // July, February is February 2008, a leap year, so 29 passes. With year 1999 starting in
    // March, February is February 2000, which is divisible by 400 and so a leap year. February
    // 2100 is divisible by 100 but not 400, so it is not a leap year.
    const Case cases[] = {
        {2007, 7, "29", ""},                                    // February 2008
        {2008, 7, "29", "Invalid day for non-Leap February"},   // February 2009
        {1900, 1, "29", "Invalid day for non-Leap February"},   // divisible by 100
        {2000, 1, "29", ""},                                    // divisible by 400
        {1999, 3, "29", ""},                                    // February 2000
        {2099, 3, "29", "Invalid day for non-Leap February"},   // February 2100
        {2099, 1, "28", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 from month %2").arg(c.year).arg(c.startMonth).toStdString());
        EXPECT_EQ(CheckEntry(single(c.day, "2", "d", 0, "1"), c.year, c.startMonth).message,
                  QString::fromLatin1(c.message));
    }
}

TEST(DataCheck, AmountsReadInTheCommaLocale)
{
    // Under kComma the same limits and zero rule hold, but "12.50" is refused with the example
    // written in the comma form. A leading "$" is refused as a foreign currency sign rather than
    // as a stray character.
    NumberFormatScope comma(kComma);
    EXPECT_TRUE(CheckEntry(single("5", "3", "d", 0, "0,50"), 2007, 1).ok());
    EXPECT_TRUE(CheckEntry(single("5", "3", "d", 0, "1.234,56"), 2007, 1).ok());
    EXPECT_EQ(CheckEntry(single("5", "3", "d", 0, "12.50"), 2007, 1).message,
              QStringLiteral("Please type the amount as a number, such as 1.234,56"));
    EXPECT_EQ(CheckEntry(single("5", "3", "d", 0, "$12,50"), 2007, 1).message,
              QStringLiteral("$ is not your currency's sign; the program keeps one currency"));
    EXPECT_EQ(CheckEntry(single("5", "3", "d", 0, "0,00"), 2007, 1).message,
              QStringLiteral("Amount must be non-zero"));
    EXPECT_EQ(CheckEntry(single("5", "3", "d", 0, "100000000,00"), 2007, 1).message,
              QStringLiteral("Amount is too large"));
}

// ---------------------------------------------------------------- arrows

TEST(Arrows, StopAtTheirLimitsAndLeaveOddTextAlone)
{
    // text is what the field holds; limit caps ArrowUp only, since ArrowDown takes no limit and
    // stops at 1.
    struct Case {
        const char *text;
        int limit;
        const char *up;
        const char *down;
    };
    // An empty field steps up to 1 and stays empty going down. Any text that is not a plain whole
    // number is returned unchanged, and so is "0". "05" loses its leading zero when stepped. A
    // value already above the limit cannot rise but can still fall, as "45" becomes "44" and "13"
    // becomes "12".
    const Case cases[] = {
        {"", 31, "1", ""},         {"30", 31, "31", "29"},    {"31", 31, "31", "30"},
        {"0", 31, "0", "0"},       {"abc", 31, "abc", "abc"}, {"7th", 31, "7th", "7th"},
        {"7.5", 31, "7.5", "7.5"}, {"05", 31, "6", "4"},      {"45", 31, "45", "44"},
        {"1", 31, "2", "1"},       {"11", 12, "12", "10"},    {"12", 12, "12", "11"},
        {"13", 12, "13", "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ArrowUp(QString::fromLatin1(c.text), c.limit), QString::fromLatin1(c.up));
        EXPECT_EQ(ArrowDown(QString::fromLatin1(c.text)), QString::fromLatin1(c.down));
    }
}

// ---------------------------------------------------------------- building

TEST(BuildTransaction, TakesFlagsAndAccountsFromTheCategory)
{
    // A fiscal year from July 2006, so months 1 to 6 get the calendar year 2007 and months 7 to 12
    // get 2006.
    CoinhrbrData doc;
    doc.Year = 2006;
    doc.StartMonth = 7;
    struct Case {
        const char *name;
        Category c;
        bool expense;
        bool transfer;
    };
    // The last case shows that an expense flag wins over a transfer flag: the transaction is built
    // as an expense and not as a transfer.
    const Case cases[] = {
        {"income", makeCategory(3, false, false, 2), false, false},
        {"expense", makeCategory(4, true, false, 1), true, false},
        {"transfer", makeCategory(5, false, true, 1, 2), false, true},
        {"expense flagged transfer", makeCategory(6, true, true, 1, 2), true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const Transaction t =
            BuildTransaction(doc, 3, 3, QStringLiteral("x"), k.c, Amount("-12.34"), true, true);
        EXPECT_EQ(t.Expense, k.expense);
        EXPECT_EQ(t.Transfer, k.transfer);
        // Kind is zero-based while category numbers start at 1, so category 3 gives Kind 2.
        EXPECT_EQ(t.Kind, k.c.CatNo - 1);
        EXPECT_EQ(t.AccountNo, k.c.AccountNo);
        EXPECT_EQ(t.ToAccount, k.c.ToAccount);
        EXPECT_TRUE(t.Amount.Compare(Amount("-12.34")));   // the sign is kept as typed
        EXPECT_TRUE(t.KindofDesc.isEmpty());
        EXPECT_EQ(t.Year, 2007);   // March of a July year
    }
    // July is the start month, so day 15 of month 7 stays in the document year 2006.
    EXPECT_EQ(BuildTransaction(doc, 15, 7, {}, cases[0].c, Money(), false, false).Year, 2006);
}

TEST(NewMonth, RaisesMonthsOnlyBeyondOrIntoAnEmptyLedger)
{
    struct Case {
        int months;
        int entries;
        int startMonth;
        int month;
        bool newMonth;
        int after;
    };
    // Each case gives Months, the number of ledger entries, the start month and the month entered,
    // followed by the expected return value and the Months that results. The entry month is
    // converted to a fiscal month as (month - start + 12) % 12 + 1, so March in a July year gives
    // (3 - 7 + 12) % 12 + 1 = 9. Months rises only when that fiscal month goes beyond it, except
    // in an empty ledger, where the first entry sets Months to its own fiscal month, even from 9
    // down to 1.
    const Case cases[] = {
        {3, 5, 1, 2, false, 3}, {3, 5, 1, 3, false, 3}, {3, 5, 1, 4, true, 4},
        {0, 0, 7, 7, true, 1},  {9, 0, 7, 7, true, 1},   // the first entry may lower it
        {8, 4, 7, 3, true, 9},                           // March of a July year is fiscal month 9
        {9, 4, 7, 3, false, 9},
    };
    for (const Case &c : cases) {
        CoinhrbrData doc;
        doc.Year = 2006;
        doc.StartMonth = c.startMonth;
        doc.Months = c.months;
        // Empty transactions are enough, because only the number of entries matters to
        // ApplyNewMonth here.
        for (int i = 0; i < c.entries; ++i)
            doc.AppendLedgerEntry(Transaction {});
        EXPECT_EQ(ApplyNewMonth(doc, c.month), c.newMonth) << c.months << " " << c.month;
        EXPECT_EQ(doc.Months, c.after);
    }
}

// ---------------------------------------------------------------- split

Transaction part(bool expense, const char *amount)
{
    Transaction t;
    t.Expense = expense;
    t.Amount = Amount(amount);
    return t;
}

// balance is the expected Balance after the part, and complete is the expected result of bookPart,
// true only once the balance reaches zero.
struct SplitStep {
    bool expense;
    const char *amount;
    const char *balance;
    bool complete;
};

void runSplit(const QString &total, const std::vector<SplitStep> &steps, const QLocale &locale)
{
    // Both the typed total and every ShownText are read and made under this locale until the scope
    // ends.
    NumberFormatScope scope(locale);
    SplitProgress s;
    // start must come first, so that the first bookPart reads field as a freshly typed total
    // rather than as the previous split's balance.
    s.start();
    QString field = total;
    for (const SplitStep &st : steps) {
        SCOPED_TRACE(st.amount);
        const bool complete = s.bookPart(field, part(st.expense, st.amount));
        EXPECT_TRUE(s.Balance.Compare(Amount(st.balance))) << s.Balance.SaveValue().toStdString();
        EXPECT_EQ(complete, st.complete);
        // What the sheet shows reads back to the same amount as the user's typing.
        EXPECT_TRUE(ReadTypedAmount(s.ShownText).amount.Compare(s.Balance)) << s.ShownText.toStdString();
        // The shown balance becomes the next part's field, as the sheet would show it.
        // balanceBefore then sees text it produced itself and continues from Balance.
        field = s.ShownText;
    }
}

TEST(Split, EndsAtZeroUnderADotAndACommaLocale)
{
    // The first part fixes the split's kind. Expense parts use up an expense split and income
    // parts give back, so 100 - 30 + 10 - 80 = 0.
    const std::vector<SplitStep> hundred = {
        {true, "30.00", "70.00", false},
        {false, "10.00", "80.00", false},
        {true, "80.00", "0.00", true},
    };
    runSplit(QStringLiteral("100.00"), hundred, kDot);
    runSplit(QStringLiteral("100,00"), hundred, kComma);

    // Cents survive from one part to the next on a "," system.
    const std::vector<SplitStep> cents = {
        {true, "30.25", "70.25", false},
        {true, "0.20", "70.05", false},
        {true, "70.05", "0.00", true},
    };
    runSplit(QStringLiteral("100.50"), cents, kDot);
    runSplit(QStringLiteral("100,50"), cents, kComma);
}

TEST(Split, OvershootAndTheOtherKindGiveBack)
{
    // A part larger than the balance drives it negative without completing: 50 - 80 = -30. An
    // income part of 30 then brings it back to zero and the split completes.
    runSplit(QStringLiteral("50"), {{true, "80.00", "-30.00", false}, {false, "30.00", "0.00", true}}, kDot);
    // A split begun with income is used up by income.
    runSplit(
        QStringLiteral("50"),
        {{false, "20.00", "30.00", false}, {true, "5.00", "35.00", false}, {false, "35.00", "0.00", true}},
        kComma);
}

TEST(Split, ABalanceTheUserRetypedIsReadAsTyped)
{
    NumberFormatScope comma(kComma);
    SplitProgress s;
    s.start();
    s.bookPart(QStringLiteral("100,00"), part(true, "30.00"));
    EXPECT_EQ(s.ShownText, QStringLiteral("70,00"));
    // Text that differs from ShownText is read as the user typed it, while the unchanged ShownText
    // yields the kept Balance.
    EXPECT_TRUE(s.balanceBefore(QStringLiteral("60,50")).Compare(Amount("60.50")));
    EXPECT_TRUE(s.balanceBefore(s.ShownText).Compare(Amount("70.00")));
    s.start();   // a new split reads the total as typed even if it matches the old text
    EXPECT_TRUE(s.balanceBefore(QStringLiteral("70,00")).Compare(Amount("70.00")));
}

TEST(Split, APartThatWouldTakeTheBalancePastTheLimitIsRefused)
{
    NumberFormatScope dot(kDot);
    SplitProgress s;
    s.start();
    EntryFields f = split("p", 0, false, "99,999,999.50", "0.10");
    f.splitIsExpense = true;
    // Before any part is booked, the total alone is within the limit, so CheckEntry with the
    // progress passes.
    ASSERT_TRUE(CheckEntry(f, 2007, 1, &s).ok());
    // In an expense split the part is subtracted: 99,999,999.50 - 0.10 = 99,999,999.40.
    s.bookPart(f.amount, part(true, "0.10"));
    EXPECT_TRUE(s.Balance.Compare(Amount("99999999.40")));

    // Income in an expense split gives back: 99 999 999.40 + 0.70 is beyond.
    f.amount = s.ShownText;
    f.splitAmount = QStringLiteral("0.70");
    f.splitIsExpense = false;
    // Passing the progress lets CheckEntry test the balance the part would leave, not only the
    // fields. The case that follows shows the limit itself is allowed: 99,999,999.40 + 0.59 =
    // 99,999,999.99.
    const Verdict out = CheckEntry(f, 2007, 1, &s);
    EXPECT_EQ(out.message, kSplitBalanceTooLarge);
    EXPECT_EQ(out.clear, ClearField::SplitAmount);
    f.splitAmount = QStringLiteral("0.59");
    EXPECT_TRUE(CheckEntry(f, 2007, 1, &s).ok());

    // A negative first part of the split's own kind counts as well.
    SplitProgress fresh;
    fresh.start();
    EntryFields g = split("p", 0, false, "99999999", "-1");
    g.splitIsExpense = true;
    // Subtracting -1 as an expense part from 99,999,999 gives 100,000,000, which is beyond the
    // limit even though both typed figures are within it.
    EXPECT_EQ(CheckEntry(g, 2007, 1, &fresh).message, kSplitBalanceTooLarge);
}

// ---------------------------------------------------------------- favourites

TEST(Favourites, StateMachine)
{
    using E = FavouriteEvent;
    // Each step gives the event and the caption, Loaded and Unchanged expected right after
    // NextFavouriteState applies it.
    struct Step {
        E event;
        const char *caption;
        bool loaded;
        bool unchanged;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // Editing after a Chosen event clears Unchanged, and retyping the old amount does not restore
    // it, since no stored figures are compared. Without a loaded favourite, edits leave Unchanged
    // false, and after Deleted they leave it true. SplitSaved drops Loaded but keeps the "Delete
    // Define" caption, while SingleSaved resets the caption to "Make into Define".
    const Case cases[] = {
        {"choose", {{E::Chosen, "Delete Define", true, true}}},
        {"choose, edit amount",
         {{E::Chosen, "Delete Define", true, true},
          {E::AmountOrCategoryEdited, "Save Define", true, false},
          {E::Updated, "Define saved", true, false}}},
        {"choose, edit description, create",
         {{E::Chosen, "Delete Define", true, true},
          {E::DescriptionEdited, "Make into Define", true, false},
          {E::Created, "Define saved", true, false}}},
        {"choose, delete",
         {{E::Chosen, "Delete Define", true, true},
          {E::Deleted, "Make into Define", false, true},
          {E::AmountOrCategoryEdited, "Make into Define", false, true}}},
        {"edits without a favourite change nothing",
         {{E::AmountOrCategoryEdited, "Make into Define", false, false},
          {E::DescriptionEdited, "Make into Define", false, false},
          {E::CreationRefused, "Make into Define", false, false},
          {E::Created, "Define saved", false, false}}},
        {"retyping the old amount stays edited",
         {{E::Chosen, "Delete Define", true, true},
          {E::AmountOrCategoryEdited, "Save Define", true, false},
          {E::AmountOrCategoryEdited, "Save Define", true, false}}},
        {"single save",
         {{E::Chosen, "Delete Define", true, true}, {E::SingleSaved, "Make into Define", false, false}}},
        {"split save keeps caption",
         {{E::Chosen, "Delete Define", true, true}, {E::SplitSaved, "Delete Define", false, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FavouriteState s;
        for (const Step &st : c.steps) {
            s = NextFavouriteState(s, st.event);
            EXPECT_EQ(s.Caption, QString::fromLatin1(st.caption));
            EXPECT_EQ(s.Loaded, st.loaded);
            EXPECT_EQ(s.Unchanged, st.unchanged);
        }
    }
}

TEST(Favourites, TheButtonDeletesOnlyAnUneditedLoadedFavourite)
{
    // Starting from a default state, Chosen gives the loaded, unedited state that is the only one
    // that can lead to Delete.
    FavouriteState loaded = NextFavouriteState({}, FavouriteEvent::Chosen);
    // With the second argument false every state shown here gives Create. With it true, only the
    // loaded, unedited state gives Delete and the others give Update.
    EXPECT_EQ(ChooseDefineAction(loaded, true), DefineAction::Delete);
    EXPECT_EQ(ChooseDefineAction(loaded, false), DefineAction::Create);
    const FavouriteState edited = NextFavouriteState(loaded, FavouriteEvent::AmountOrCategoryEdited);
    EXPECT_EQ(ChooseDefineAction(edited, true), DefineAction::Update);
    EXPECT_EQ(ChooseDefineAction(FavouriteState {}, true), DefineAction::Update);
    EXPECT_EQ(ChooseDefineAction(FavouriteState {}, false), DefineAction::Create);

    CoinhrbrData doc;
    doc.AppendFastCode({QStringLiteral("Rent"), QStringLiteral("500"), 1});
    doc.AppendFastCode({QStringLiteral("rent"), QStringLiteral("5"), 1});
    doc.AppendFastCode({QStringLiteral("Rent"), QStringLiteral("7"), 1});
    // FindFastCode compares exactly: case matters, a trailing space is not trimmed, and the result
    // is the 1-based position of the first match, or 0 when none matches. The duplicate "Rent" at
    // position 3 is therefore never found.
    EXPECT_EQ(FindFastCode(doc, QStringLiteral("Rent")), 1);
    EXPECT_EQ(FindFastCode(doc, QStringLiteral("rent")), 2);
    EXPECT_EQ(FindFastCode(doc, QStringLiteral("Rent ")), 0);
}

// What a favourite keeps reads back to the figure typed on the same system,
// and under the other decimal convention it is either that figure or refused:
// never another one.
TEST(Favourites, TheKeptAmountNeverReadsAsAnotherFigure)
{
    struct Case {
        // References to the file-level locales, which outlive the loop.
        const QLocale &typedUnder;
        const QLocale &readUnder;
        const char *typed;
        const char *kept;
    };
    // The kept text drops grouping, always has two decimals, turns parentheses into a minus sign
    // and uses the decimal mark of the locale it was typed under. Empty or blank input is kept as
    // empty.
    const Case cases[] = {
        {kDot, kComma, "2,000", "2000.00"},
        {kDot, kComma, "1,234.5", "1234.50"},
        {kDot, kComma, "(12.50)", "-12.50"},
        {kDot, kComma, "0.05", "0.05"},
        {kDot, kComma, "99,999,999.99", "99999999.99"},
        {kComma, kDot, "2.000", "2000,00"},
        {kComma, kDot, "1.500,5", "1500,50"},
        {kComma, kDot, "-0,05", "-0,05"},
        {kDot, kComma, "", ""},
        {kDot, kComma, "  ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Money typed;
        QString kept;
        {
            NumberFormatScope scope(c.typedUnder);
            typed = ReadTypedAmount(QString::fromUtf8(c.typed)).amount;
            kept = FavouriteAmountText(QString::fromUtf8(c.typed));
            EXPECT_EQ(kept, QString::fromUtf8(c.kept));
            // On the system it was typed under, the kept text reads back to exactly the typed
            // figure.
            EXPECT_TRUE(ReadTypedAmount(kept).amount.Compare(typed));
        }
        // Empty text carries no figure to read under the other convention.
        if (kept.isEmpty())
            continue;
        NumberFormatScope other(c.readUnder);
        const TypedAmount elsewhere = ReadTypedAmount(kept);
        // Under the other convention the reader either refuses the kept text or reads the same
        // figure; no third result is allowed.
        EXPECT_TRUE(!elsewhere.ok() || elsewhere.amount.Compare(typed));
    }
}

// ---------------------------------------------------------------- edit sheet

class LedgerFixture : public ::testing::Test {
protected:
    // A fiscal year from July 2006 with six months open. Account 1 opens at 1000.00 and account 2
    // at 50.00. Tests refer to the four categories as positions 1 to 4 of doc.Categories, as edit
    // rows 0 to 3.
    void SetUp() override
    {
        doc.Year = 2006;
        doc.StartMonth = 7;
        doc.Months = 6;
        doc.AppendAccount(Uncomputed(MakeAccount(1, QStringLiteral("111"), "1000.00")));
        doc.AppendAccount(Uncomputed(MakeAccount(2, QStringLiteral("222"), "50.00")));
        doc.AppendCategory(makeCategory(1, false, false, 1));     // income
        doc.AppendCategory(makeCategory(2, true, false, 1));      // expense
        doc.AppendCategory(makeCategory(3, false, true, 1, 2));   // transfer 1 -> 2
        doc.AppendCategory(makeCategory(4, true, false, 2));      // expense of account 2
    }

    // catPos indexes doc.Categories. The two flags passed to BuildTransaction are false, as in
    // every call from this fixture.
    void add(int day, int month, int catPos, const char *amount, const char *desc)
    {
        const Transaction t = BuildTransaction(doc, day, month, QString::fromLatin1(desc),
                                               doc.Categories[catPos], Amount(amount), false, false);
        doc.AddTransaction(t);
    }

    // The ledger is read from index 1 to EntryCount, so the descriptions come out in ledger order.
    QStringList descriptions() const
    {
        QStringList out;
        for (int i = 1; i <= doc.EntryCount; ++i)
            out << doc.Ledger[i].Description;
        return out;
    }

    CoinhrbrData doc;
};

TEST_F(LedgerFixture, EditChecksRefuseImpossibleDatesInTheirOrder)
{
    NumberFormatScope dot(kDot);
    struct Case {
        const char *day;
        const char *month;
        const char *desc;
        int row;
        const char *amount;
        const char *message;
    };
    // Edit checks use their own wording, and the day is checked before the month ("40" with "13"
    // reports the day). In this July year, February falls in 2007, a non-leap year. Unlike
    // CheckEntry, a zero or too-large amount passes here, and row 4 is refused because only rows 0
    // to 3 hold categories.
    const Case cases[] = {
        {"", "3", "d", 0, "1", "Invalid day"},
        {"0", "3", "d", 0, "1", "Invalid day"},
        {"40", "13", "d", 0, "1", "Invalid day"},
        {"5", "0", "d", 0, "1", "Invalid month"},
        {"5", "13", "d", 0, "1", "Invalid month"},
        {"31", "4.5", "d", 0, "1", "Invalid month"},
        {"3rd", "3", "d", 0, "1", "Invalid day"},
        {"31", "2", "d", 0, "1", "Invalid day for non-Leap February"},   // February 2007
        {"29", "2", "d", 0, "1", "Invalid day for non-Leap February"},
        {"31", "9", "d", 0, "1", "Invalid day for September"},
        {"5", "3", "", 0, "1", "Please enter a description"},
        {"5", "3", " ", 0, "1", ""},
        {"5", "3", "d", -1, "1", "Please select a category"},
        {"5", "3", "d", 4, "1", "Please select a category"},   // beyond the categories
        {"5", "3", "d", 0, "", "Please specify an amount"},
        {"5", "3", "d", 0, "7.5.3", kNotANumber},
        {"5", "3", "d", 0, "0.125", kDecimals},
        {"5", "3", "d", 0, "0.00", ""},
        {"5", "3", "d", 0, "100000000", ""},   // refused after the balance warning
        {"31", "12", "d", 3, "-12.34", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.day) + "/" + c.month + " " + c.amount);
        EditFields f;
        f.day = QString::fromLatin1(c.day);
        f.month = QString::fromLatin1(c.month);
        f.description = QString::fromLatin1(c.desc);
        f.categoryRow = c.row;
        f.amount = QString::fromLatin1(c.amount);
        EXPECT_EQ(CheckEditFields(f, doc), QString::fromLatin1(c.message));
    }
}

TEST_F(LedgerFixture, EditChangesBalanceOnAmountCategoryAccountOrKind)
{
    // An expense of 20.00 on 5 August, using the category at position 2.
    add(5, 8, 2, "20.00", "food");
    const Transaction &t = doc.Ledger[1];
    // The same category and amount leave the balance unchanged. A one-cent difference, the income
    // category (another kind), the expense category of account 2 (another account), or a copy with
    // another category number each count as a change.
    EXPECT_FALSE(EditChangesBalance(t, doc.Categories[2], Amount("20.00")));
    EXPECT_TRUE(EditChangesBalance(t, doc.Categories[2], Amount("20.01")));
    EXPECT_TRUE(EditChangesBalance(t, doc.Categories[1], Amount("20.00")));   // kind
    EXPECT_TRUE(EditChangesBalance(t, doc.Categories[4], Amount("20.00")));   // account
    Category same = doc.Categories[2];
    same.CatNo = 9;   // another category
    EXPECT_TRUE(EditChangesBalance(t, same, Amount("20.00")));
}

TEST_F(LedgerFixture, EditMovesAChangedDateAndKeepsAnUnchangedOne)
{
    add(5, 3, 2, "1.00", "a");
    add(20, 3, 2, "2.00", "b");
    add(20, 3, 2, "3.00", "c");
    add(25, 3, 2, "4.00", "d");
    // The scroll position sits on the entry the edit will pass over, so its change can be checked.
    doc.TransScrollPosition = 3;

    EditFields f;
    f.day = QStringLiteral("20");
    f.month = QStringLiteral("3");
    f.description = QStringLiteral("a");
    f.categoryRow = 1;
    // Moving entry 1 from 5 to 20 March places it after the entries that already carry that date,
    // so it lands at position 3. In every ApplyEdit call here, the final argument equals the
    // entry's current month × 100 + day, so 5 March gives 305.
    EditOutcome out = ApplyEdit(doc, 1, f, doc.Categories[2], Amount("1.00"), 305);
    EXPECT_TRUE(out.moved);
    EXPECT_EQ(out.position, 3);
    EXPECT_EQ(descriptions(), (QStringList {"b", "c", "a", "d"}));
    EXPECT_EQ(doc.EntryCount, 4);
    EXPECT_TRUE(doc.CountsConsistent());
    EXPECT_EQ(doc.TransScrollPosition, 3);   // lowered by the removal, raised by the insertion

    f.description = QStringLiteral("a2");
    // Only the description changed, so the entry keeps its place.
    out = ApplyEdit(doc, 3, f, doc.Categories[2], Amount("1.00"), 320);
    EXPECT_FALSE(out.moved);
    EXPECT_EQ(descriptions(), (QStringList {"b", "c", "a2", "d"}));
}

TEST_F(LedgerFixture, EditIntoJanuaryOfAJulyYearTakesTheNextCalendarYearAndRaisesMonths)
{
    add(10, 12, 2, "1.00", "a");
    EditFields f;
    f.day = QStringLiteral("10");
    f.month = QStringLiteral("1");
    f.description = QStringLiteral("a");
    f.categoryRow = 1;
    // 10 January comes before July, so it falls in calendar year 2007 and becomes fiscal month (1
    // - 7 + 12) % 12 + 1 = 7. That is beyond the 6 months the fixture set, so Months rises to 7.
    const EditOutcome out = ApplyEdit(doc, 1, f, doc.Categories[2], Amount("1.00"), 1210);
    EXPECT_EQ(doc.Ledger[1].Year, 2007);
    EXPECT_TRUE(out.newMonth);
    EXPECT_EQ(doc.Months, 7);
    f.month = QStringLiteral("8");   // back to an earlier month: Months stays
    // August is fiscal month 2, so Months is left at 7.
    EXPECT_FALSE(ApplyEdit(doc, 1, f, doc.Categories[2], Amount("1.00"), 110).newMonth);
    EXPECT_EQ(doc.Months, 7);
}

// ---------------------------------------------------------------- drag

// The register's rows as its list draws them: the texts its source makes
// of the places the document keeps.
QVector<QStringList> shownRows(CoinhrbrData &doc)
{
    // The source reads the places the document holds for the register under RegisterKey, so it
    // shows whatever the last drag or fill left there.
    RegisterSource source(doc);
    source.setFill(doc.RegisterKey, false);
    QVector<QStringList> rows;
    for (int r = 0; r < source.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < source.cellCount(r); ++c)
            cells << source.cell(r, c);
        rows.append(cells);
    }
    return rows;
}

// A fresh fill of the register of the account at position `menuIndex` (0: all
// accounts), as the document's register builder makes it and the window
// stores it; its rows with every text made.
QVector<QStringList> freshRegister(CoinhrbrData &doc, int menuIndex)
{
    // StoreRegisterState writes the fill into the document, which replaces doc.RegisterPlaces; the
    // source and DragRegisterRow both work from that stored state.
    const AccountRegister reg = BuildRegister(doc, menuIndex, false);
    StoreRegisterState(doc, reg);
    QVector<QStringList> rows;
    for (const RegisterRow &row : reg.Rows)
        rows.append(QStringList(row.Cells.begin(), row.Cells.end()));
    return rows;
}

class DragTest : public LedgerFixture {
protected:
    // Drags row `from` to `to` in the register of key k (the accounts stand at
    // the positions of their keys) and checks that the rows as the list then
    // draws them equal a fresh build.
    void dragAndCompare(int k, int from, int to)
    {
        // The drag works on stored places, so a fill must come first.
        freshRegister(doc, k);
        // A real move returns false; only a drop on the row itself returns true.
        const bool keep = DragRegisterRow(doc, from, to);
        ASSERT_FALSE(keep);
        const QVector<QStringList> rows = shownRows(doc);
        // The places are copied before the fresh fill below overwrites doc.RegisterPlaces.
        const QList<CoinhrbrData::RegisterPlace> places = doc.RegisterPlaces;
        const QVector<QStringList> fresh = freshRegister(doc, k);
        // The places the drag moved along are those of a fresh fill.
        ASSERT_EQ(places.size(), doc.RegisterPlaces.size());
        for (int r = 0; r < places.size(); ++r) {
            EXPECT_EQ(places[r].LedgerIndex, doc.RegisterPlaces[r].LedgerIndex) << "row " << r;
            EXPECT_EQ(places[r].Balance.SaveValue(), doc.RegisterPlaces[r].Balance.SaveValue())
                << "row " << r;
        }
        ASSERT_EQ(rows.size(), fresh.size());
        for (int r = 0; r < rows.size(); ++r) {
            // Only these columns are compared; column 2 is named by number as it stands.
            for (int c : {int(ColDate), 2, int(ColBalance), int(ColIndex), int(ColDateKey), int(ColMonth),
                          int(ColBalanceText)})
                EXPECT_EQ(rows[r].value(c), fresh[r].value(c)) << "row " << r << " col " << c;
        }
        EXPECT_TRUE(doc.CountsConsistent());
    }
};

TEST_F(DragTest, DownAndUpInOneAccountMatchAFreshBuild)
{
    for (bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        // Each pass clears the records and reruns SetUp, so both directions start from the same
        // three entries.
        doc.ClearAllRecords();
        SetUp();
        add(3, 1, 1, "100.00", "income");
        add(10, 1, 2, "50.00", "exp10");
        add(20, 1, 2, "20.00", "exp20");
        doc.DirtyData = false;
        if (down) {
            // The dragged entry takes the date of the row it lands on, 20 January, and therefore
            // the calendar year 2007 of a July year.
            dragAndCompare(1, 0, 2);
            EXPECT_EQ(descriptions(), (QStringList {"exp10", "exp20", "income"}));
            EXPECT_EQ(doc.Ledger[3].Day, 20);
            EXPECT_EQ(doc.Ledger[3].Month, 1);
            EXPECT_EQ(doc.Ledger[3].Year, 2007);
        } else {
            // Dragged up to the first row, exp20 takes the date of the entry it lands on, day 3.
            dragAndCompare(1, 2, 0);
            EXPECT_EQ(descriptions(), (QStringList {"exp20", "income", "exp10"}));
            EXPECT_EQ(doc.Ledger[1].Day, 3);
        }
        EXPECT_TRUE(doc.DirtyData);
    }
}

TEST_F(DragTest, TheSpecimenBalances)
{
    add(3, 1, 1, "100.00", "income");
    add(10, 1, 2, "50.00", "exp10");
    add(20, 1, 2, "20.00", "exp20");
    freshRegister(doc, 1);
    ASSERT_FALSE(DragRegisterRow(doc, 0, 2));
    const QVector<QStringList> rows = shownRows(doc);
    ASSERT_EQ(rows.size(), 3);
    // The running balance of account 1 after income is moved last: 1000 - 50 = 950, then 950 - 20
    // = 930, then 930 + 100 = 1030.
    EXPECT_EQ(rows[0].value(ColBalanceText), QStringLiteral("950.00"));
    EXPECT_EQ(rows[1].value(ColBalanceText), QStringLiteral("930.00"));
    EXPECT_EQ(rows[2].value(ColBalanceText), QStringLiteral("1030.00"));
}

TEST_F(DragTest, FilteredViewsWithTransfersAndOtherAccountsBetween)
{
    add(1, 8, 1, "10.00", "inc1");
    add(2, 8, 4, "5.00", "exp of 2");   // another account's entry between the rows
    add(3, 8, 3, "7.50", "xfer");
    add(4, 8, 2, "2.25", "exp1");
    add(5, 8, 4, "1.00", "exp of 2b");
    add(6, 8, 1, "0.05", "inc1b");
    // Each case restores the original ledger order, so the drags do not build on each other.
    const QList<Transaction> start = doc.Ledger;
    struct Case {
        int k;
        int from;
        int to;
    };
    // k 0 is the all-accounts register and k 1 and k 2 are the single accounts. The highest
    // positions dragged are 5, 3 and 2, so the views hold six, four and three rows.
    const Case cases[] = {
        {0, 0, 5}, {0, 5, 0}, {0, 2, 3}, {0, 4, 1}, {1, 0, 3}, {1, 3, 0}, {1, 1, 2}, {2, 0, 2}, {2, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("k %1: %2 -> %3").arg(c.k).arg(c.from).arg(c.to).toStdString());
        // Only the ledger is restored; dragAndCompare fills the register again itself.
        doc.Ledger = start;
        dragAndCompare(c.k, c.from, c.to);
    }
}

TEST_F(DragTest, UnderACommaLocaleTheCentsSurvive)
{
    NumberFormatScope comma(kComma);
    add(1, 8, 1, "10.55", "a");
    add(2, 8, 2, "0.30", "b");
    add(3, 8, 2, "1.01", "c");
    // Balances and amounts pass through comma-form texts here. The second drag starts from a fresh
    // fill of the order the first one left.
    dragAndCompare(0, 2, 1);
    dragAndCompare(0, 0, 2);
}

TEST_F(DragTest, ADropOnItselfChangesNothing)
{
    add(1, 8, 1, "10.00", "a");
    add(2, 8, 2, "1.00", "b");
    freshRegister(doc, 0);
    const QVector<QStringList> before = shownRows(doc);
    doc.DirtyData = false;
    // A drop on itself returns true and leaves the rows, the ledger order and DirtyData untouched.
    EXPECT_TRUE(DragRegisterRow(doc, 1, 1));
    EXPECT_EQ(shownRows(doc), before);
    EXPECT_FALSE(doc.DirtyData);
    EXPECT_EQ(descriptions(), (QStringList {"a", "b"}));
}

TEST_F(DragTest, AcrossTheYearEndOfAJulyYear)
{
    add(20, 12, 2, "1.00", "december");
    add(5, 1, 2, "2.00", "january");
    // The December entry dragged below January takes 5 January, and with it the next calendar year
    // 2007.
    dragAndCompare(0, 0, 1);
    EXPECT_EQ(doc.Ledger[2].Description, QStringLiteral("december"));
    EXPECT_EQ(doc.Ledger[2].Day, 5);
    EXPECT_EQ(doc.Ledger[2].Month, 1);
    EXPECT_EQ(doc.Ledger[2].Year, 2007);
}

}   // namespace
