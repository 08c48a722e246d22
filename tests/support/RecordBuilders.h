#pragma once
// The records of an accounting year in one line each, for any test that needs
// a few of them. Amounts are given as storage text ("1234.56", "-1.00").

#include "core/Money.h"
#include "core/Records.h"
#include "document/CoinhrbrData.h"
#include "document/DefinitionRules.h"
#include "document/NewTransaction.h"

#include <QString>
#include <QStringList>

#include <algorithm>

inline Money Amount(const char *storage)
{
    return Money::fromText(QString::fromLatin1(storage));
}

// An account with no entries yet: its final balance is its initial one.
// Its description is "Account <number>" unless one is given.
inline Bank MakeAccount(int key, const QString &number, const char *initial = "0.00",
                        const QString &description = QString())
{
    Bank b;
    b.BankNo = key;
    b.Number = number;
    b.Description = description.isEmpty() ? QStringLiteral("Account ") + number : description;
    b.Initial = Amount(initial);
    b.Final = b.Initial;
    return b;
}

// A category of a kind on its account (and, for a transfer, the account the
// money goes to); no budget unless one is given.
inline Category MakeCategory(int key, const QString &description,
                             DefinitionRules::CategoryKind kind = DefinitionRules::CategoryKind::Expense,
                             int account = 0, int toAccount = 0, const char *budget = "-1.00")
{
    Category c;
    c.CatNo = key;
    c.Description = description;
    c.Expense = kind == DefinitionRules::CategoryKind::Expense;
    c.Transfer = kind == DefinitionRules::CategoryKind::Transfer;
    c.AccountNo = account;
    c.ToAccount = toAccount;
    c.Budget = Amount(budget);
    return c;
}

// A category with its two stored flags as given, as a file may hold them:
// both set in a damaged one.
inline Category FlaggedCategory(int key, const QString &description, bool expense, bool transfer,
                                int account = 0, int toAccount = 0, const char *budget = "-1.00")
{
    Category c =
        MakeCategory(key, description, DefinitionRules::CategoryKind::Income, account, toAccount, budget);
    c.Expense = expense;
    c.Transfer = transfer;
    return c;
}

// The account with its final balance not yet computed (-1.00), as a file
// read from disk leaves it, so a view that shows the stored one instead of
// computing its own is caught.
inline Bank Uncomputed(Bank b)
{
    b.Final = Amount("-1.00");
    return b;
}

// An entry with a date and a description only.
inline Transaction MakeEntry(int day, int month, int year, const QString &description = QString())
{
    Transaction t;
    t.Day = day;
    t.Month = month;
    t.Year = year;
    t.Description = description;
    return t;
}

// An entry booked to category c, carrying its kind and accounts as the
// entry sheet does.
inline Transaction EntryIn(const Category &c, int day, int month, int year, const QString &description,
                           const char *amount)
{
    Transaction t = MakeEntry(day, month, year, description);
    BookToCategory(t, c);
    t.Amount = Amount(amount);
    return t;
}

// An entry booked to the document's category `catNo` on a day of its
// accounting year: the calendar year follows from the month.
inline Transaction EntryOf(const CoinhrbrData &doc, int catNo, int month, int day, const QString &description,
                           const char *amount)
{
    return EntryIn(doc.Categories[doc.GetCatIndex(catNo)], day, month, doc.CalendarYear(month), description,
                   amount);
}

// Adds an entry as loading a year leaves it: in date order, with Months
// following the latest entry.
inline void AddLoaded(CoinhrbrData &doc, const Transaction &t)
{
    doc.AddTransaction(t);
    doc.Months = std::max(doc.Months, doc.FiscalMonth(t.Month));
}

// An automatic transaction.
inline Automatic Auto(const char *name, int day, const char *freq = "M", int start = 1,
                      const char *amount = "10.00", int kind = 0)
{
    Automatic a;
    a.Name = QString::fromLatin1(name);
    a.Day = day;
    a.Frequency = QString::fromLatin1(freq);
    a.StartMonth = start;
    a.Amount = Amount(amount);
    a.Kind = kind;
    return a;
}

// Every ledger entry in its order as one line: its date as day/month/year,
// then the texts `rest` gives of it, each after a blank. What a test compares
// a booked ledger with.
template <typename Rest>
QStringList LedgerLines(const CoinhrbrData &d, Rest rest)
{
    QStringList out;
    for (int i = 1; i <= d.EntryCount; ++i) {
        const Transaction &t = d.Ledger[i];
        out << QStringLiteral("%1/%2/%3").arg(t.Day).arg(t.Month).arg(t.Year) + QLatin1Char(' ')
                + QStringList(rest(t)).join(QLatin1Char(' '));
    }
    return out;
}
