// The automatic transactions' rules without a window: the due rule, the list
// rows, day order through new, edited and dragged entries, and Submit.

#include "document/AutomaticRules.h"

#include "../core/CoreTestSupport.h"
#include "support/RecordBuilders.h"
#include "support/Printers.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <gtest/gtest.h>

using namespace automatics;

namespace {

// Counts the redisplays it is asked for: each makes a window's register, its
// popup and its views again from the whole ledger.
class CountingDocument : public CoinhrbrData {
public:
    // Incremented on each redisplay request; the Submit test reads it to show that booking forty
    // rows asks for exactly one redisplay.
    int redisplays = 0;
    void DisplayAllTransactions(bool skip, const QString &caller) override
    {
        ++redisplays;
        // The base call still runs, so counting leaves the document's own display behaviour
        // unchanged.
        CoinhrbrData::DisplayAllTransactions(skip, caller);
    }
};

// A year 2006-7 starting in July: one account, an expense category (CatNo 1)
// and an income category (CatNo 2).
class AutomaticRules : public ::testing::Test {
protected:
    // Some tests call this again inside their case loops to reset Year, StartMonth and the locale
    // between cases.
    void SetUp() override
    {
        // With Year 2006 and StartMonth 7, data month 1 is July 2006 and data month 7 is January
        // 2007; the date and Submit tests depend on this.
        doc.Year = 2006;
        doc.StartMonth = 7;
        // The UK locale fixes the short-date text that SetDate produces, which the date cells are
        // compared against.
        doc.SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The account starts at 1000.00; the balance expected at the end of the Submit test starts
        // from this figure.
        doc.AppendAccount(Uncomputed(MakeAccount(1, QStringLiteral("111"), "1000.00")));
        // An automatic's Kind is zero-based against these keys: Kind 0 shows category "Rent"
        // (CatNo 1), Kind 1 shows "Pay" (CatNo 2), and Kind 7 or 8 finds no category.
        doc.AppendCategory(
            MakeCategory(1, QStringLiteral("Rent"), DefinitionRules::CategoryKind::Expense, 1));
        doc.AppendCategory(MakeCategory(2, QStringLiteral("Pay"), DefinitionRules::CategoryKind::Income, 1));
    }

    // Automatics is read from index 1 to AutomaticCount, so these helpers follow the document's
    // one-based numbering.
    QList<int> days() const
    {
        QList<int> out;
        for (int i = 1; i <= doc.AutomaticCount; ++i)
            out << doc.Automatics[i].Day;
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 1; i <= doc.AutomaticCount; ++i)
            out << doc.Automatics[i].Name;
        return out;
    }
    // The automatics become entries of these days, named 1, 2, ... in order.
    void setDays(const QList<int> &ds)
    {
        // Removing from the last index empties the list without shifting the entries that remain.
        while (doc.AutomaticCount > 0)
            doc.RemoveAutomatic(doc.AutomaticCount);
        // The names are the one-based positions before the change, so an order string such as
        // "1,3,e,4" shows where each original entry ended up.
        int n = 0;
        for (int d : ds)
            doc.AppendAutomatic(Auto(QByteArray::number(++n).constData(), d));
    }

    // The fixture uses the counting subclass, so any test can check how many redisplays it
    // triggered.
    CountingDocument doc;
};

// Builds the comma-joined calendar months in which IsDueIn accepts an automatic. For example, "Q"
// with start month 4 gives "1,4,7,10".
QString DueMonths(const char *freq, int start)
{
    QStringList out;
    for (int month = 1; month <= 12; ++month)
        if (IsDueIn(Auto("a", 1, freq, start), month))
            out << QString::number(month);
    return out.join(QLatin1Char(','));
}

}   // namespace

TEST(DueRule, EveryFrequencyAndStartMonth)
{
    // Quarterly results depend only on (start − 1) mod 3. For example, start 8 gives index 1,
    // which is "2,5,8,11". Half-yearly results likewise depend on (start − 1) mod 6.
    const char *quarterly[] = {"1,4,7,10", "2,5,8,11", "3,6,9,12"};
    const char *halfYearly[] = {"1,7", "2,8", "3,9", "4,10", "5,11", "6,12"};
    for (int s = 1; s <= 12; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(DueMonths("M", s), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
        EXPECT_EQ(DueMonths("Q", s), QString::fromLatin1(quarterly[(s - 1) % 3]));
        EXPECT_EQ(DueMonths("S", s), QString::fromLatin1(halfYearly[(s - 1) % 6]));
        EXPECT_EQ(DueMonths("A", s), QString::number(s));
        // An unknown frequency letter is never due.
        EXPECT_EQ(DueMonths("X", s), QString());
        EXPECT_EQ(DueMonths("m", s), QString());   // letters compare exactly
    }
}

TEST_F(AutomaticRules, DataMonthFollowsTheAccountingYear)
{
    // Each case is a data month counted from the start month. The cases follow month = (start +
    // months − 2) mod 12 + 1, and the year moves on after December. For example, start 7 with
    // months 7 gives (7+7−2) mod 12 + 1 = 1, in 2007.
    const struct {
        int start, months, month, year;
    } cases[] = {{7, 1, 7, 2006}, {7, 3, 9, 2006},  {7, 6, 12, 2006}, {7, 7, 1, 2007},
                 {7, 8, 2, 2007}, {7, 12, 6, 2007}, {1, 3, 3, 2006},  {1, 12, 12, 2006}};
    for (const auto &c : cases) {
        doc.StartMonth = c.start;
        doc.Months = c.months;
        const DataMonth m = DataMonthOf(doc);
        EXPECT_EQ(m.month, c.month) << c.start << "/" << c.months;
        EXPECT_EQ(m.year, c.year) << c.start << "/" << c.months;
    }
}

TEST_F(AutomaticRules, ANewMonthListsExactlyTheDueOnes)
{
    doc.AppendAutomatic(Auto("monthly", 1, "M"));
    doc.AppendAutomatic(Auto("q1", 2, "Q", 1));
    doc.AppendAutomatic(Auto("q2", 3, "Q", 2));
    doc.AppendAutomatic(Auto("s3", 4, "S", 3));
    doc.AppendAutomatic(Auto("s8", 5, "S", 8));
    doc.AppendAutomatic(Auto("a1", 6, "A", 1));
    doc.AppendAutomatic(Auto("a2", 7, "A", 2));
    doc.AppendAutomatic(Auto("a8", 8, "A", 8));
    // Months 7 is January: q1 is due in 1,4,7,10 and a1 in month 1. Months 8 is February: q2
    // (2,5,8,11), s8 (2,8) and a2 are due. Months 2 is August: q2, s8 and a8 are due.
    const struct {
        int months;
        const char *listed;
    } cases[] = {{7, "monthly,q1,a1"},       // January 2007
                 {3, "monthly,s3"},          // September 2006
                 {8, "monthly,q2,s8,a2"},    // February 2007
                 {2, "monthly,q2,s8,a8"}};   // August 2006
    for (const auto &c : cases) {
        doc.Months = c.months;
        QStringList listed;
        for (const QStringList &row : DisplayRows(doc, false))
            listed << row[CellName];
        EXPECT_EQ(listed.join(QLatin1Char(',')), QString::fromLatin1(c.listed)) << c.months;
        // With the all-rows flag, DisplayRows lists all eight automatics whether or not they are
        // due.
        EXPECT_EQ(DisplayRows(doc, true).size(), 8);
    }
}

TEST_F(AutomaticRules, RowCells)
{
    // A US number format gives the displayed amount its "$", thousands separator and parentheses
    // for a negative value.
    NumberFormatScope us(CCNumberFormat(QLocale(QLocale::English, QLocale::UnitedStates)));
    doc.AppendAutomatic(Auto("Rent", 5, "Q", 3, "-1234.05", 0));
    doc.AppendAutomatic(Auto("Pay", 25, "A", 11, "0.50", 1));
    doc.AppendAutomatic(Auto("Orphan", 25, "M", 1, "1.00", 7));
    const QStringList rent = RowCells(doc, 1, true);
    ASSERT_EQ(rent.size(), CellCount);
    // The day, frequency and start month are right-aligned into widths 8, 4 and 5. The category
    // comes from Kind 0 and the amount shows as "($1,234.05)", while the last cell keeps the plain
    // stored text "-1234.05".
    EXPECT_EQ(rent,
              (QStringList {" ", "       5", "   Q", "    3", "Rent", "Rent", "($1,234.05)", "5", "0", "1",
                            "-1234.05"}));
    const QStringList pay = RowCells(doc, 2, true);
    EXPECT_EQ(pay[CellDate], QStringLiteral("      25"));
    EXPECT_EQ(pay[CellStart], QStringLiteral("   11"));
    EXPECT_EQ(pay[CellCategory], QStringLiteral("Pay"));
    EXPECT_EQ(pay[CellStorage], QStringLiteral("0.50"));
    // Kind 7 names CatNo 8, which does not exist, so the category cell is empty rather than
    // failing.
    EXPECT_EQ(RowCells(doc, 3, true)[CellCategory], QString());
    // A new month shows the short date of the day in the data month.
    doc.Months = 7;
    // Data month 7 is January 2007, so the date cell holds the short date of 25 January 2007
    // instead of the padded day.
    EXPECT_EQ(RowCells(doc, 2, false)[CellDate], doc.SetDate(25, 1, 2007));
}

TEST_F(AutomaticRules, NewEntriesGoInDayOrderAfterTheirEquals)
{
    // InsertInDayOrder returns the new one-based position. An entry of day 10 goes after both
    // existing 10s (position 4), and an empty list gives position 1.
    const struct {
        QList<int> before;
        int day;
        int pos;
    } cases[] = {{{5, 10, 10, 20}, 10, 4}, {{5, 10, 10, 20}, 1, 1}, {{5, 10, 10, 20}, 25, 5}, {{}, 12, 1}};
    for (const auto &c : cases) {
        SetUp();
        setDays(c.before);
        EXPECT_EQ(InsertInDayOrder(doc, Auto("new", c.day)), c.pos);
        EXPECT_EQ(doc.Automatics[c.pos].Name, QStringLiteral("new"));
        // Inserting must keep the document's counts in agreement with its lists.
        EXPECT_TRUE(doc.CountsConsistent());
    }
}

TEST_F(AutomaticRules, AnEditedEntryMovesOnlyWhenItsDayChanged)
{
    const struct {
        QList<int> before;
        int index, newDay;
        QList<int> after;
        const char *order;
    } cases[] = {{{5, 10, 20, 25}, 2, 22, {5, 20, 22, 25}, "1,3,e,4"},
                 {{5, 10, 20, 25}, 2, 3, {3, 5, 20, 25}, "e,1,3,4"},
                 {{5, 10, 20, 25}, 2, 30, {5, 20, 25, 30}, "1,3,4,e"},
                 {{5, 10, 20, 25}, 4, 15, {5, 10, 15, 20}, "1,2,e,3"},
                 {{10, 10, 10}, 1, 10, {10, 10, 10}, "e,2,3"},
                 {{10, 10, 10}, 1, 11, {10, 10, 11}, "2,3,e"}};
    for (const auto &c : cases) {
        setDays(c.before);
        // The old day is passed so ReplaceAutomatic can tell whether the day changed and the entry
        // must move.
        const int oldDay = doc.Automatics[c.index].Day;
        ReplaceAutomatic(doc, c.index, oldDay, Auto("e", c.newDay));
        EXPECT_EQ(days(), c.after);
        EXPECT_EQ(names().join(QLatin1Char(',')), QString::fromLatin1(c.order));
        // Replacing never changes the count, whether or not the entry moves.
        EXPECT_EQ(doc.AutomaticCount, c.before.size());
    }
}

TEST_F(AutomaticRules, ADragTakesTheDayOfTheNeighbourItCameFrom)
{
    const struct {
        QList<int> before;
        int from, to;
        bool changed;
        QList<int> after;
        const char *order;
    } cases[] = {
        {{5, 10, 20}, 2, 1, true, {5, 10, 10}, "1,3,2"},  {{5, 10, 20}, 1, 2, true, {5, 20, 20}, "1,3,2"},
        {{5, 10, 20}, 2, 0, true, {5, 5, 10}, "3,1,2"},   {{5, 10, 20}, 0, 2, true, {10, 20, 20}, "2,3,1"},
        {{5, 10, 20}, 1, 1, false, {5, 10, 20}, "1,2,3"}, {{5, 10, 20}, 1, 3, false, {5, 10, 20}, "1,2,3"}};
    for (const auto &c : cases) {
        setDays(c.before);
        EXPECT_EQ(DragAutomatic(doc, c.from, c.to), c.changed);
        EXPECT_EQ(days(), c.after) << c.from << "->" << c.to;
        EXPECT_EQ(names().join(QLatin1Char(',')), QString::fromLatin1(c.order));
    }
}

TEST_F(AutomaticRules, SubmitBooksTheRowsInTheDataMonthAndBalancesFollow)
{
    // Under a German number format, SaveValue still gives "-0.50" with a point, so stored amounts
    // do not follow the display format.
    NumberFormatScope de(CCNumberFormat(QLocale(QLocale::German, QLocale::Germany)));
    doc.AppendAutomatic(Auto("Rent", 15, "M", 1, "-12.50", 0));
    doc.AppendAutomatic(Auto("Pay", 15, "M", 1, "1234.05", 1));
    doc.AppendAutomatic(Auto("Tip", 31, "M", 1, "-0.50", 1));
    doc.AddTransaction(EntryIn(doc.Categories[2], 15, 1, 2007, QStringLiteral("existing"), "1.00"));

    const struct {
        int months, month, year;
    } cases[] = {{7, 1, 2007}, {6, 12, 2006}};
    for (const auto &c : cases) {
        doc.Months = c.months;
        const int before = doc.EntryCount;
        const SubmitOutcome out = SubmitRows(doc, DisplayRows(doc, false));
        EXPECT_EQ(out.booked, 3);
        EXPECT_TRUE(out.refused.isEmpty());
        ASSERT_EQ(doc.EntryCount, before + 3);
        for (int i = 1; i <= doc.EntryCount; ++i) {
            const Transaction &t = doc.Ledger[i];
            if (t.Description == QLatin1String("Tip") && t.Month == c.month) {
                EXPECT_EQ(t.Day, 31);   // January and December have their 31st
                EXPECT_EQ(t.Year, c.year);
                EXPECT_EQ(t.Amount.SaveValue(), QStringLiteral("-0.50"));
                // Tip has Kind 1, the income category, so it is booked with Expense false despite
                // its negative amount.
                EXPECT_FALSE(t.Expense);
            }
        }
    }
    // January 2007: the existing entry first, then the two of day 15 in list order.
    QStringList january;
    for (int i = 1; i <= doc.EntryCount; ++i)
        if (doc.Ledger[i].Month == 1)
            january << doc.Ledger[i].Description + QLatin1Char(' ') + doc.Ledger[i].Amount.SaveValue();
    EXPECT_EQ(january, (QStringList {"existing 1.00", "Rent -12.50", "Pay 1234.05", "Tip -0.50"}));
    // Rent is expected two places before the end of the ledger after both submissions.
    const Transaction &rent = doc.Ledger[doc.EntryCount - 2];
    ASSERT_EQ(rent.Description, QStringLiteral("Rent"));
    EXPECT_TRUE(rent.Expense);
    EXPECT_EQ(rent.AccountNo, 1);
    // Booked entries start without the OK tick, and booking marks the document as changed.
    EXPECT_FALSE(rent.OKTick);
    EXPECT_TRUE(doc.DirtyData);

    // 1000 + 1 + 2 x (1234.05 - 0.50) - 2 x (-12.50): an expense of a negative
    // amount adds to the account.
    doc.CalculateBalances();
    // Working through the figures: 1001 + 2 × 1233.55 + 25.00 = 3493.10.
    EXPECT_EQ(doc.Accounts[1].Final.SaveValue(), QStringLiteral("3493.10"));
}

TEST_F(AutomaticRules, SubmitRefusesWithoutAMonthAndSkipsAMissingCategory)
{
    doc.AppendAutomatic(Auto("Rent", 1, "M", 1, "5.00", 0));
    doc.AppendAutomatic(Auto("Gone", 2, "M", 1, "7.00", 8));
    // Months 0 means no data month has been opened yet.
    doc.Months = 0;
    SubmitOutcome out = SubmitRows(doc, DisplayRows(doc, true));
    // The refusal books nothing and leaves DirtyData false.
    EXPECT_EQ(out.refused, NoMonthYetMessage());
    EXPECT_EQ(out.booked, 0);
    EXPECT_EQ(doc.EntryCount, 0);
    EXPECT_FALSE(doc.DirtyData);
    // An empty row list is not refused, even while no month exists.
    EXPECT_TRUE(SubmitRows(doc, {}).refused.isEmpty());

    doc.Months = 1;
    out = SubmitRows(doc, DisplayRows(doc, true));
    EXPECT_EQ(out.booked, 1);
    // Gone has Kind 8, so no category exists for it. It is reported by name and skipped, while
    // Rent is still booked.
    EXPECT_EQ(out.skipped, QStringList {MissingCategoryMessage(QStringLiteral("Gone"))});
    ASSERT_EQ(doc.EntryCount, 1);
    EXPECT_EQ(doc.Ledger[1].Description, QStringLiteral("Rent"));
}

// An automatic whose Kind was edited to the largest integer names the category
// of the smallest key (the stored value wraps): skipped while there is none,
// booked to it once there is.
TEST_F(AutomaticRules, SubmitTakesAKindOfTheLargestIntegerAsTheSmallestKey)
{
    // A Kind of 2147483647 is the largest int value.
    doc.AppendAutomatic(Auto("Edited", 4, "M", 1, "3.00", 2147483647));
    doc.Months = 1;
    SubmitOutcome out = SubmitRows(doc, DisplayRows(doc, true));
    EXPECT_EQ(out.booked, 0);
    EXPECT_EQ(out.skipped, QStringList {MissingCategoryMessage(QStringLiteral("Edited"))});

    doc.AppendCategory(MakeCategory(-2147483647 - 1, QStringLiteral("Lowest"),
                                    DefinitionRules::CategoryKind::Expense, 1));
    out = SubmitRows(doc, DisplayRows(doc, true));
    EXPECT_EQ(out.booked, 1);
    EXPECT_TRUE(out.skipped.isEmpty());
    ASSERT_EQ(doc.EntryCount, 1);
    // The booked entry keeps the automatic's Kind as stored, not the key of the category it
    // resolved to; Expense is taken from that category.
    EXPECT_EQ(doc.Ledger[1].Kind, 2147483647);
    EXPECT_TRUE(doc.Ledger[1].Expense);
}

// Automatics of the 28th to the 31st, of every frequency, booked into every
// month of accounting years that hold a leap February and a common one: each
// entry falls on its own day where the month has it and on the month's last
// day where it does not (February by its own calendar year), the due list
// shows the date booked, and the automatic keeps its day for the next month.
TEST_F(AutomaticRules, AnAutomaticIsBookedOnTheMonthsLastDayWhereTheMonthLacksItsDay)
{
    const struct {
        int year, startMonth;
        int februaryDays;   // of the February the accounting year holds
    } years[] = {{2024, 1, 29}, {2023, 1, 28}, {2023, 7, 29}, {2024, 7, 28}, {2099, 7, 28}, {1999, 7, 29}};
    const char *frequencies[] = {"M", "Q", "S", "A"};
    for (const auto &y : years) {
        for (int months = 1; months <= 12; ++months) {
            // Each month starts from an empty ledger and a fresh fixture, so only this month's
            // sixteen bookings are counted.
            doc.ClearAllEntries();
            SetUp();
            doc.Year = y.year;
            doc.StartMonth = y.startMonth;
            doc.Months = months;
            const int month = CoinhrbrData::CalendarMonthOf(months, y.startMonth);
            // A calendar month before the start month belongs to the next calendar year. For
            // example, start 7 and month 2 of 2023 give 2024.
            const int calendarYear = month < y.startMonth ? y.year + 1 : y.year;
            // Every automatic is due in this month: its start month is the month.
            for (int day = 28; day <= 31; ++day)
                for (const char *f : frequencies)
                    InsertInDayOrder(doc, Auto((QByteArray(f) + QByteArray::number(day)).constData(), day, f,
                                               month, "-1.00", 0));
            // For months other than February, the month length comes from QDate.
            const int lastDay = month == 2 ? y.februaryDays : QDate(calendarYear, month, 1).daysInMonth();
            SCOPED_TRACE(QStringLiteral("%1-%2 in %3/%4").arg(y.year).arg(y.startMonth).arg(month).arg(calendarYear)
                             .toStdString());

            const QVector<QStringList> due = DisplayRows(doc, false);
            // Four days times four frequencies gives 16 due rows.
            ASSERT_EQ(due.size(), 16);
            for (const QStringList &row : due) {
                const int day = row[CellDay].toInt();
                // The due list already shows the clamped date, so what is shown matches what gets
                // booked.
                EXPECT_EQ(row[CellDate], doc.SetDate(std::min(day, lastDay), month, calendarYear)) << row[CellName].toStdString();
            }
            const SubmitOutcome out = SubmitRows(doc, due);
            ASSERT_EQ(out.booked, 16);
            ASSERT_EQ(doc.EntryCount, 16);
            QStringList booked;
            for (int i = 1; i <= doc.EntryCount; ++i) {
                const Transaction &t = doc.Ledger[i];
                // Every booked date must be a real calendar date; no entry falls on a 31 April or
                // a 30 February.
                EXPECT_TRUE(QDate(t.Year, t.Month, t.Day).isValid()) << t.Description.toStdString();
                booked << QStringLiteral("%1 %2/%3/%4").arg(t.Description).arg(t.Day).arg(t.Month).arg(t.Year);
            }
            QStringList expected;
            for (int day = 28; day <= 31; ++day)
                for (const char *f : frequencies)
                    expected << QStringLiteral("%1%2 %3/%4/%5")
                                    .arg(QLatin1String(f))
                                    .arg(day)
                                    .arg(std::min(day, lastDay))
                                    .arg(month)
                                    .arg(calendarYear);
            EXPECT_EQ(booked, expected);
            // The automatics keep their days.
            EXPECT_EQ(days(), (QList<int> {28, 28, 28, 28, 29, 29, 29, 29, 30, 30, 30, 30, 31, 31, 31, 31}));
        }
    }
}

// Submit books every ticked row and shows the result once: a thousand due
// automatics cost one redisplay of the ledger, not a thousand.
TEST_F(AutomaticRules, SubmitShowsTheBookedRowsOnceNotOnceABooking)
{
    // Forty monthly automatics cycle through days 1 to 28, so all of them are due in any month.
    for (int i = 0; i < 40; ++i)
        doc.AppendAutomatic(Auto(QByteArray::number(i).constData(), 1 + i % 28, "M", 1, "-1.00", 0));
    doc.Months = 1;
    const SubmitOutcome out = SubmitRows(doc, DisplayRows(doc, true));
    EXPECT_EQ(out.booked, 40);
    EXPECT_EQ(doc.EntryCount, 40);
    // Submit redisplays once after all the bookings, not once per row.
    EXPECT_EQ(doc.redisplays, 1);
    // Nothing booked: nothing shown here (the window shows its own).
    EXPECT_EQ(SubmitRows(doc, {}).booked, 0);
    // Submitting nothing asks for no redisplay, so the count stays at one.
    EXPECT_EQ(doc.redisplays, 1);
}
