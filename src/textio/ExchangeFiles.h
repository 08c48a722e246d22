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
// A spreadsheet opens these files, and what it saves comes back through the
// import, so a text field is written so that a spreadsheet neither changes
// it nor runs it (WrittenTextField): quoted as a spreadsheet quotes a field
// when it begins with a quote, and guarded by an apostrophe when it begins
// as a formula does. Amounts and numbers stay plain.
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

// The columns of the list's header line, as the export writes them.
QStringList ExchangeHeader(ExchangeList list);

// A text as the exchange files keep it: TAB, CR and LF become blanks.
QString ExchangeField(const QString &text);

// Whether a spreadsheet would read the text as something else than the
// text: a formula or a signed number, when it begins with "=", "+", "-",
// "@", TAB or CR; a number it writes back otherwise, when it is digits
// alone with a leading zero ("00123" comes back 123) or more than 15 of
// them (a spreadsheet keeps 15).
bool SpreadsheetChanges(QStringView text);

// The guard. A text a spreadsheet would change, after any apostrophes it
// begins with, gets one apostrophe more in front: "=1+1" is written '=1+1
// and "'=1+1" ''=1+1, which a spreadsheet shows as text and saves as it
// stands. UnguardedText takes that apostrophe off again, so every text
// reads back as it was.
QString GuardedText(const QString &text);
QStringView UnguardedText(QStringView field);

// A field as a spreadsheet writes it (RFC 4180), quoted only where a
// spreadsheet reading the file would otherwise change it: when it begins
// with a quote, or holds the delimiter or a line end. The quotes inside are
// doubled: "Zest" is written """Zest""".
QString QuotedField(const QString &text, QChar delimiter);

// A text field of the exchange files as written: kept (ExchangeField),
// guarded, and quoted for the TAB the files are written with.
QString WrittenTextField(const QString &text);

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
