#pragma once
// The three exchange-file targets share this body: the file's bytes are
// decoded as an import decodes them and read by the list's reader into a
// document that holds what the list names (accounts for the categories,
// accounts and categories for the transactions), every bad line skipped.
//
// What the import took is exported again; that text, read by the same reader
// into a fresh document of the same kind, must give every record back and
// export to the very same text.

#include "FuzzCheck.h"
#include "document/CoinhrbrData.h"
#include "platform/MessageHost.h"
#include "textio/ExchangeFiles.h"
#include "textio/TextImport.h"

#include <memory>

namespace fuzzexchange {

// The definitions the categories and transactions are read against: the
// accounts and categories files the exchange writer makes of 2005 in the
// tests' three-year data file, as the seeds are.
inline const QString Accounts =
    QStringLiteral("Year\tStart Month\tAccount number\tDescription\tInitial value\n"
                   "2005\t7\t12-345\tChecking\t1000.00\n"
                   "2005\t7\tS-1\tSavings & more\t500.00\n");
inline const QString Categories = QStringLiteral("Description\tAccount number\tType\tBudget\n"
                                                 "Groceries\t12-345\texpense\t300.00\n"
                                                 "Salary\t12-345\tincome\t-1.00\n"
                                                 "To savings\t12-345\ttransfer\tS-1\n");

inline textio::ImportResult Read(CoinhrbrData &doc, textio::ExchangeList list, QStringView text)
{
    return textio::ImportExchangeText(doc, list, text,
                                      [](CoinhrbrData &, bool) { return textio::ImportAnswer::Skip; });
}

// A document ready for `list`: what it names read first, checked whole.
inline std::unique_ptr<CoinhrbrData> Base(textio::ExchangeList list)
{
    auto doc = std::make_unique<CoinhrbrData>();
    using textio::ExchangeList;
    if (list != ExchangeList::Accounts)
        fuzzCheck(Read(*doc, ExchangeList::Accounts, Accounts).taken == 2, "the accounts do not read");
    if (list == ExchangeList::Transactions)
        fuzzCheck(Read(*doc, ExchangeList::Categories, Categories).taken == 3, "the categories do not read");
    return doc;
}

inline int Run(const uint8_t *data, size_t size, textio::ExchangeList list)
{
    KeptMessagesHost messages;   // a message of the reader is kept, never shown
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::unique_ptr<CoinhrbrData> first = Base(list);
    const textio::ImportResult read = Read(*first, list, textio::DecodeExchangeBytes(bytes));
    fuzzCheck(read.taken + read.dropped == read.lines, "a line neither taken nor reported");
    const QString exported = textio::ExchangeText(*first, list);

    // Back through the bytes of a file, as an export is read again.
    const std::unique_ptr<CoinhrbrData> second = Base(list);
    const textio::ImportResult again = Read(*second, list, textio::DecodeExchangeBytes(exported.toUtf8()));
    fuzzCheck(again.taken == read.taken, "the export does not give every record back", exported.toUtf8());
    fuzzCheck(textio::ExchangeText(*second, list) == exported, "the export reads back otherwise",
              exported.toUtf8());
    return 0;
}

}   // namespace fuzzexchange
