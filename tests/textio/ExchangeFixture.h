#pragma once
// A small accounting year for the exchange-file tests: July 2006 to June
// 2007, with accounts and categories dragged out of key order, so a position
// in a list is never the record's key.

#include "../core/CoreTestSupport.h"
#include "document/CoinhrbrData.h"
#include "support/FileBytes.h"
#include "support/RecordBuilders.h"
#include "textio/TextImport.h"

#include <QStringList>
#include <QTemporaryDir>

// An entry of category catNo, booked as the entry sheet books it.
inline void AddEntry(CoinhrbrData &doc, int day, int month, int year, int catNo, const char *description,
                     const char *amount)
{
    doc.AddTransaction(EntryIn(doc.Categories[doc.GetCatIndex(catNo)], day, month, year,
                               QString::fromUtf8(description), amount));
}

inline void BuildSampleYear(CoinhrbrData &doc)
{
    using DefinitionRules::CategoryKind;
    doc.Year = 2006;
    doc.StartMonth = 7;
    doc.AppendAccount(MakeAccount(2, "200-2", "1500.00", "Savings"));
    doc.AppendAccount(MakeAccount(1, "100-1", "12.34", "Cheque account"));
    doc.AppendAccount(MakeAccount(3, "300-3", "-250.00", "Card"));
    doc.AppendCategory(MakeCategory(3, "Food", CategoryKind::Expense, 1, 0, "200.00"));
    doc.AppendCategory(MakeCategory(1, "Salary", CategoryKind::Income, 1));
    doc.AppendCategory(MakeCategory(2, "To savings", CategoryKind::Transfer, 1, 2));
    doc.AppendCategory(MakeCategory(4, "Gifts", CategoryKind::Expense, 3, 0, "0.50"));
    AddEntry(doc, 1, 7, 2006, 1, "July pay", "3000.00");
    AddEntry(doc, 15, 8, 2006, 3, "Groceries", "45.67");
    AddEntry(doc, 3, 2, 2007, 2, "Monthly", "100.00");
    AddEntry(doc, 28, 6, 2007, 4, "Flowers, roses", "0.05");
    AddEntry(doc, 28, 6, 2007, 3, "Refund", "-3.10");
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

// The transactions of `bytes` imported into doc through a file written in
// dir, as File Import reads one: a piece at a time. `read` tells whether the
// file could be read.
inline textio::ImportResult ImportTransactionsFile(CoinhrbrData &doc, const QByteArray &bytes,
                                                   const QTemporaryDir &dir, ErrorLog &log, bool *read)
{
    const QString path = dir.filePath(QStringLiteral("Coinharbor Transactions"));
    WriteBytes(path, bytes);
    return textio::ImportExchangeFile(doc, textio::ExchangeList::Transactions, path, log.handler(), read);
}
