#pragma once
// The exchange files: the year's accounts, categories and transactions as
// TAB-separated text, one record a line after a header line of column names.
//
//   transactions  Day, Month, Year, Category, Description, Amount
//   accounts      Year, Start Month, Account number, Description, Initial value
//   categories    Description, Account number, Type, Budget
//
// Records come in the order of the document's arrays; a transaction names its
// category and a category its accounts by their keys (CatNo, BankNo), so a
// list the user has reordered still exports the right names. Amounts are
// storage text (Money::SaveValue), whatever the system's number format, so a
// file reads back the same on every system. Text is UTF-8, every line ends
// with LF, an empty list gives an empty file. A TAB, CR or LF inside a text
// field is written as one blank, so the columns and lines always hold.
//
// Everything here works without a window: the menu commands and
// `coinharbor-bench export` both write through ExportExchangeFile.

#include <QString>
#include <QStringList>

class CoinhrbrData;

namespace textio {

enum class ExchangeList { Accounts, Categories, Transactions };

// The whole text of one exchange file for the document's loaded year.
QString ExchangeText(const CoinhrbrData &doc, ExchangeList list);

// A text field as the exchange files write it: TAB, CR and LF become blanks.
QString ExchangeField(const QString &text);

// The category names, as the files write them, that more than one category
// of the year has, each once, in list order. The files name a category by
// this name alone (a category line, a transaction's category), so an
// import keeps only the first category of each.
QStringList SharedCategoryNames(const CoinhrbrData &doc);

// The file name a save dialog proposes for the list ("Coinharbor Accounts" ...).
QString ExchangeFileName(ExchangeList list);

// Writes the list's exchange file to `path` as a whole: through a temporary
// file that replaces the target only once every byte is written, so a failed
// write leaves any file there as it was. False, with the reason in `error`,
// when the file cannot be created or written.
bool ExportExchangeFile(const CoinhrbrData &doc, ExchangeList list, const QString &path,
                        QString *error = nullptr);

}   // namespace textio
