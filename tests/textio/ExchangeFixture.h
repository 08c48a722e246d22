#pragma once
// A small accounting year for the exchange-file tests: July 2006 to June
// 2007, with accounts and categories dragged out of key order, so a position
// in a list is never the record's key.

#include "../core/CoreTestSupport.h"
#include "document/CoinhrbrData.h"
#include "textio/TextImport.h"

#include <QStringList>

inline Bank MakeBank(int key, const char *number, const char *description, Money initial)
{
    Bank b;
    b.BankNo = key;
    b.Number = QString::fromUtf8(number);
    b.Description = QString::fromUtf8(description);
    b.Initial = initial;
    return b;
}

enum class Kind { Expense, Income, Transfer };

inline Category MakeCategory(int key, const char *description, Kind kind, int account,
                             Money budget, int toAccount = 0)
{
    Category c;
    c.CatNo = key;
    c.Description = QString::fromUtf8(description);
    c.Expense = kind == Kind::Expense;
    c.Transfer = kind == Kind::Transfer;
    c.AccountNo = account;
    c.ToAccount = toAccount;
    c.Budget = budget;
    return c;
}

inline void AddEntry(CoinhrbrData &doc, int day, int month, int year, int catNo,
                     const char *description, Money amount)
{
    const Category &c = doc.Categories[doc.GetCatIndex(catNo)];
    Transaction t;
    t.Day = day;
    t.Month = month;
    t.Year = year;
    t.Kind = catNo - 1;
    t.Expense = c.Expense;
    t.Transfer = c.Transfer;
    t.AccountNo = c.AccountNo;
    t.ToAccount = c.ToAccount;
    t.Description = QString::fromUtf8(description);
    t.Amount = amount;
    doc.AddTransaction(t);
}

inline void BuildSampleYear(CoinhrbrData &doc)
{
    doc.Year = 2006;
    doc.StartMonth = 7;
    doc.AppendAccount(MakeBank(2, "200-2", "Savings", M(1500, 0)));
    doc.AppendAccount(MakeBank(1, "100-1", "Cheque account", M(12, 34)));
    doc.AppendAccount(MakeBank(3, "300-3", "Card", M(-250, 0)));
    doc.AppendCategory(MakeCategory(3, "Food", Kind::Expense, 1, M(200, 0)));
    doc.AppendCategory(MakeCategory(1, "Salary", Kind::Income, 1, M(-1, 0)));
    doc.AppendCategory(MakeCategory(2, "To savings", Kind::Transfer, 1, M(-1, 0), 2));
    doc.AppendCategory(MakeCategory(4, "Gifts", Kind::Expense, 3, M(0, 50)));
    AddEntry(doc, 1, 7, 2006, 1, "July pay", M(3000, 0));
    AddEntry(doc, 15, 8, 2006, 3, "Groceries", M(45, 67));
    AddEntry(doc, 3, 2, 2007, 2, "Monthly", M(100, 0));
    AddEntry(doc, 28, 6, 2007, 4, "Flowers, roses", M(0, 5));
    AddEntry(doc, 28, 6, 2007, 3, "Refund", M(-3, -10));
}

// The sample year's accounts and categories with an empty ledger.
inline void BuildSampleDefinitions(CoinhrbrData &doc)
{
    BuildSampleYear(doc);
    while (doc.EntryCount > 0)
        doc.RemoveLedgerEntry(doc.EntryCount);
    doc.Months = 0;
}

// Answers every error with one answer and keeps each message shown.
struct ErrorLog {
    QStringList messages;
    QStringList lines;
    QList<bool> delimiterErrors;
    textio::ImportAnswer answer = textio::ImportAnswer::Skip;

    textio::ImportErrorHandler handler()
    {
        return [this](CoinhrbrData &doc, bool delimiterError) {
            messages << doc.ImportError;
            lines << doc.ImportData;
            delimiterErrors << delimiterError;
            return answer;
        };
    }
};
