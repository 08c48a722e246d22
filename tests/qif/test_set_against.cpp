// The rule that sets an account's statement against the books, without a
// window: each record against the entries' sides on its account, each side
// held by one record at most, a record written again said as imported
// already; and the notes of which record holds each side, as kept.

#include "document/StatementSides.h"
#include "qif/SetAgainst.h"

#include <gtest/gtest.h>

using namespace qif;
using Kind = Verdict::Kind;

namespace {

constexpr int kChecking = 1, kSavings = 2, kCard = 3;

Money money(const char *text)
{
    return Money::fromText(QString::fromLatin1(text));
}

// An expense of the account (negative amount: money out) or an income.
Transaction spent(int day, int month, int year, int account, const char *amount, const char *description)
{
    Transaction t;
    t.Day = day, t.Month = month, t.Year = year;
    t.AccountNo = account;
    const Money m = money(amount);
    t.Expense = m.totalCents() < 0;
    t.Amount = t.Expense ? -m : m;
    t.Description = QString::fromUtf8(description);
    return t;
}

Transaction moved(int day, int month, int year, int from, int to, const char *amount, const char *description)
{
    Transaction t;
    t.Day = day, t.Month = month, t.Year = year;
    t.AccountNo = from, t.ToAccount = to, t.Transfer = true;
    t.Amount = money(amount);
    t.Description = QString::fromUtf8(description);
    return t;
}

StatementLine line(int index, int day, int month, int year, const char *amount, const char *payee,
                   std::optional<int> other = std::nullopt, const char *memo = "", const char *number = "")
{
    return {index,
            {QDate(year, month, day), money(amount), QString::fromUtf8(payee), QString::fromUtf8(memo),
             QString::fromUtf8(number)},
            other};
}

const QDateTime kEarlier(QDate(2007, 4, 1), QTime(9, 0), Qt::UTC);
const QDateTime kNow(QDate(2007, 5, 1), QTime(9, 0), Qt::UTC);

// The side of t on `account` held by record l of an import at `when`.
HeldSide holds(const Transaction &t, int account, const StatementLine &l, const QDateTime &when = kEarlier,
               int lineNo = 2)
{
    return {SideEntry::Of(t), account, l.id, when, QStringLiteral("march.qif"), lineNo};
}

// "N" new, "B<entry>+<days>" in the books, "I<entry>" imported already.
QStringList said(const std::vector<Verdict> &verdicts)
{
    QStringList out;
    for (const Verdict &v : verdicts) {
        switch (v.kind) {
        case Kind::New:
            out << QStringLiteral("N");
            break;
        case Kind::InBooks:
            out << QStringLiteral("B%1+%2").arg(v.entry).arg(v.daysApart);
            break;
        case Kind::ImportedAlready:
            out << QStringLiteral("I%1").arg(v.entry);
            break;
        }
    }
    return out;
}

}   // namespace

// An April statement that repeats March's last two records (an expense and
// a transfer, both booked from March's) and adds one: the two are imported
// already, each with the entry its March record holds; the new one is new.
// The same file twice is the same overlap whole.
TEST(SetAgainst, AnOverlapIsImportedAlreadyAndTheRestNew)
{
    const StatementLine markt = line(0, 27, 3, 2007, "-12.00", "Markt");
    const StatementLine toSavings = line(1, 28, 3, 2007, "-50.00", "To savings", kSavings);
    const QList<Transaction> books {spent(27, 3, 2007, kChecking, "-12.00", "Markt"),
                                    moved(28, 3, 2007, kChecking, kSavings, "50.00", "To savings")};
    StatementSides sides;
    sides.hold(holds(books[0], kChecking, markt, kEarlier, 2));
    sides.hold(holds(books[1], kChecking, toSavings, kEarlier, 6));

    std::vector<StatementLine> april {markt, toSavings, line(2, 2, 4, 2007, "-30.00", "Bakery")};
    april[0].index = 0, april[1].index = 1;
    const std::vector<Verdict> v = SetAgainst(kChecking, april, books, sides, kNow);
    EXPECT_EQ(said(v), (QStringList {"I0", "I1", "N"}));
    EXPECT_EQ(v[1].holder.line, 6);
    EXPECT_EQ(v[1].holder.imported, kEarlier);

    // The same file twice.
    EXPECT_EQ(said(SetAgainst(kChecking, {markt, toSavings}, books, sides, kNow)), (QStringList {"I0", "I1"}));
}

// A record that differs from the one holding the side in one field alone is
// another movement: never taken for it, and the side it would fit is held.
TEST(SetAgainst, ARecordDifferingInOneFieldIsNotTakenForAnother)
{
    const StatementLine held = line(0, 27, 3, 2007, "-12.00", "Markt", std::nullopt, "card 4411", "1001");
    const QList<Transaction> books {spent(27, 3, 2007, kChecking, "-12.00", "Markt")};
    StatementSides sides;
    sides.hold(holds(books[0], kChecking, held));
    const struct {
        const char *name;
        StatementLine record;
    } cases[] = {
        {"its date", line(0, 28, 3, 2007, "-12.00", "Markt", std::nullopt, "card 4411", "1001")},
        {"its amount", line(0, 27, 3, 2007, "-12.10", "Markt", std::nullopt, "card 4411", "1001")},
        {"its payee", line(0, 27, 3, 2007, "-12.00", "Markt Süd", std::nullopt, "card 4411", "1001")},
        {"its memo", line(0, 27, 3, 2007, "-12.00", "Markt", std::nullopt, "card 4412", "1001")},
        {"its number", line(0, 27, 3, 2007, "-12.00", "Markt", std::nullopt, "card 4411", "1002")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(said(SetAgainst(kChecking, {c.record}, books, sides, kNow)), QStringList {"N"});
    }
    EXPECT_EQ(said(SetAgainst(kChecking, {held}, books, sides, kNow)), QStringList {"I0"});
}

// Four statements of two accounts, two movements: Savings' 31 August is set
// against the entry Checking's 30 August booked; then Checking's second
// transfer (1 September) and Savings' (2 September) find that entry's sides
// held, by the other records, and are new: a genuine transfer is not lost.
TEST(SetAgainst, AnEntrysSideStandsForOneRecordEver)
{
    const QList<Transaction> books {moved(30, 8, 2007, kChecking, kSavings, "50.00", "Sparen")};
    const StatementLine checkingAug = line(0, 30, 8, 2007, "-50.00", "Sparen", kSavings);
    const StatementLine savingsAug = line(0, 31, 8, 2007, "50.00", "Sparen", kChecking);
    StatementSides sides;
    EXPECT_EQ(said(SetAgainst(kSavings, {savingsAug}, books, sides, kNow)), QStringList {"B0+1"});
    sides.hold(holds(books[0], kChecking, checkingAug));
    sides.hold(holds(books[0], kSavings, savingsAug));
    EXPECT_EQ(said(SetAgainst(kChecking, {line(0, 1, 9, 2007, "-50.00", "Sparen", kSavings)}, books, sides, kNow)),
              QStringList {"N"});
    EXPECT_EQ(said(SetAgainst(kSavings, {line(0, 2, 9, 2007, "50.00", "Sparen", kChecking)}, books, sides, kNow)),
              QStringList {"N"});
    // A transfer's sides are held apart: Savings' side free, Checking's not.
    StatementSides checkingOnly;
    checkingOnly.hold(holds(books[0], kChecking, checkingAug));
    EXPECT_EQ(said(SetAgainst(kSavings, {savingsAug}, books, checkingOnly, kNow)), QStringList {"B0+1"});
    EXPECT_EQ(said(SetAgainst(kChecking, {line(0, 1, 9, 2007, "-50.00", "Sparen", kSavings)}, books, checkingOnly,
                              kNow)),
              QStringList {"N"});
}

// Two identical records of one statement are two movements: the side the
// first booked in this import does not make the second imported already.
// The same statement imported again meets both, each its own.
TEST(SetAgainst, IdenticalRecordsOfOneStatementStayTwo)
{
    const StatementLine first = line(0, 5, 3, 2007, "-3.50", "Coffee");
    StatementLine second = first;
    second.index = 1;
    const QList<Transaction> books {spent(5, 3, 2007, kChecking, "-3.50", "Coffee"),
                                    spent(5, 3, 2007, kChecking, "-3.50", "Coffee")};
    StatementSides sides;
    sides.hold(holds(books[0], kChecking, first, kNow, 2));
    EXPECT_EQ(said(SetAgainst(kChecking, {second}, books, sides, kNow)), QStringList {"B1+0"});
    sides.hold(holds(books[1], kChecking, second, kNow, 6));
    EXPECT_EQ(said(SetAgainst(kChecking, {second}, books, sides, kNow)), QStringList {"N"});
    const std::vector<Verdict> again = SetAgainst(kChecking, {first, second}, books, sides, kNow.addDays(1));
    ASSERT_EQ(said(again), (QStringList {"I0", "I1"}));
    EXPECT_NE(again[0].holder.line, again[1].holder.line);
}

// Within a week either way, whatever the entry's kind and whoever booked
// it; the days apart are said; of two pairings the one with more pairs, then
// the fewest days apart; an entry of another account, another amount, or
// another transfer account than the record names is not it.
TEST(SetAgainst, FreeSidesArePairedWithinAWeekInDateOrder)
{
    const struct {
        const char *name;
        int of;   // the statement's account
        QList<Transaction> books;
        std::vector<StatementLine> records;
        QStringList said;
    } cases[] = {
        {"a lag of five days", kSavings, {moved(10, 3, 2007, kChecking, kSavings, "75.00", "Sparen")},
         {line(0, 15, 3, 2007, "75.00", "Sparen", kChecking)}, {"B0+5"}},
        {"seven days earlier", kChecking, {spent(17, 3, 2007, kChecking, "-20.00", "Bakery")},
         {line(0, 10, 3, 2007, "-20.00", "Bakery")}, {"B0+7"}},
        {"eight days", kChecking, {spent(18, 3, 2007, kChecking, "-20.00", "Bakery")},
         {line(0, 10, 3, 2007, "-20.00", "Bakery")}, {"N"}},
        {"an income", kChecking, {spent(15, 3, 2007, kChecking, "1800.00", "Salary")},
         {line(0, 15, 3, 2007, "1800.00", "Employer")}, {"B0+0"}},
        {"a transfer the bank writes as no transfer", kChecking, {moved(3, 3, 2007, kSavings, kChecking, "40.00", "Back")},
         {line(0, 4, 3, 2007, "40.00", "Transfer in")}, {"B0+1"}},
        {"another amount", kChecking, {spent(10, 3, 2007, kChecking, "-20.00", "Bakery")},
         {line(0, 10, 3, 2007, "-20.01", "Bakery")}, {"N"}},
        {"the other way", kChecking, {spent(10, 3, 2007, kChecking, "-20.00", "Bakery")},
         {line(0, 10, 3, 2007, "20.00", "Bakery")}, {"N"}},
        {"another account", kChecking, {spent(10, 3, 2007, kCard, "-20.00", "Bakery")},
         {line(0, 10, 3, 2007, "-20.00", "Bakery")}, {"N"}},
        {"another transfer account", kChecking, {moved(10, 3, 2007, kChecking, kSavings, "20.00", "Sparen")},
         {line(0, 10, 3, 2007, "-20.00", "Card", kCard)}, {"N"}},
        {"most pairs, then fewest days", kChecking,
         {moved(18, 3, 2007, kChecking, kSavings, "100.00", "Sparen"),
          moved(20, 3, 2007, kChecking, kSavings, "100.00", "Sparen")},
         {line(0, 16, 3, 2007, "-100.00", "Sparen", kSavings), line(1, 18, 3, 2007, "-100.00", "Sparen", kSavings)},
         {"B0+2", "B1+2"}},
        {"each entry once", kChecking, {spent(10, 3, 2007, kChecking, "-20.00", "Bakery")},
         {line(0, 10, 3, 2007, "-20.00", "Bakery"), line(1, 10, 3, 2007, "-20.00", "Bakery")}, {"B0+0", "N"}},
        {"across the year's end", kSavings, {moved(30, 12, 2006, kChecking, kSavings, "50.00", "Sparen")},
         {line(0, 1, 1, 2007, "50.00", "Sparen", kChecking)}, {"B0+2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(said(SetAgainst(c.of, c.records, c.books, StatementSides(), kNow)), c.said);
    }
}

// A note whose entry the books no longer hold (deleted, or edited) holds
// nothing: the record is set against the books as they are.
TEST(SetAgainst, ANoteOfAnEntryGoneHoldsNothing)
{
    const StatementLine markt = line(0, 27, 3, 2007, "-12.00", "Markt");
    const Transaction booked = spent(27, 3, 2007, kChecking, "-12.00", "Markt");
    Transaction edited = booked;
    edited.Description = QStringLiteral("Markt (Obst)");
    StatementSides sides;
    sides.hold(holds(booked, kChecking, markt));
    EXPECT_EQ(said(SetAgainst(kChecking, {markt}, {edited}, sides, kNow)), QStringList {"B0+0"});
    EXPECT_EQ(said(SetAgainst(kChecking, {markt}, {}, sides, kNow)), QStringList {"N"});
}

// The notes as kept beside the books: every field back as it was, a payee
// with a tab or a line end included; a line that does not read is counted
// and kept, so that writing them again loses nothing; bytes that are no
// notes at all are refused whole.
TEST(StatementSidesNotes, TheNotesReadBackAsKept)
{
    const StatementLine odd = line(3, 2, 1, 2007, "-1250.00", "Miete\tJan\nuar", std::nullopt, "100% Café", "N7");
    StatementSides sides;
    sides.hold(holds(moved(1, 1, 2007, kChecking, kSavings, "1250.00", "Ü\"<&>"), kSavings, odd, kEarlier, 14));
    const QByteArray bytes = sides.bytes();
    EXPECT_EQ(bytes.count('\n'), 2);
    qsizetype unread = -1;
    const std::optional<StatementSides> back = StatementSides::FromBytes(bytes, &unread);
    ASSERT_TRUE(back);
    EXPECT_EQ(unread, 0);
    ASSERT_EQ(back->held().size(), 1);
    const HeldSide &h = back->held().first();
    const HeldSide &was = sides.held().first();
    EXPECT_EQ(h.entry, was.entry);
    EXPECT_EQ(h.account, was.account);
    EXPECT_EQ(h.record, was.record);
    EXPECT_EQ(h.imported, was.imported);
    EXPECT_EQ(h.file, was.file);
    EXPECT_EQ(h.line, 14);

    const std::optional<StatementSides> damaged = StatementSides::FromBytes(bytes + "not a note\n", &unread);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(unread, 1);
    EXPECT_EQ(damaged->held().size(), 1);
    EXPECT_TRUE(damaged->bytes().endsWith("not a note\n"));
    EXPECT_FALSE(StatementSides::FromBytes("<?xml version=\"1.0\"?>\n"));
}
