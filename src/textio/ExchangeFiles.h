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
// it nor runs it (WrittenTextField): quoted as RFC 4180 quotes (every text
// that holds a quote, the delimiter or a line end), and guarded by an
// apostrophe when a spreadsheet would read it as a formula or a value
// (SpreadsheetChanges). Amounts and numbers stay plain.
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

// Whether a spreadsheet would give back something else than the text, so
// the export guards it. A spreadsheet's text import (LibreOffice Calc's
// with formulas evaluated, "Trim spaces" and "Detect special numbers"
// ticked, in any locale) changes:
//  - a text that begins with white space of any kind: "Trim spaces" takes
//    it off, and a formula sign after it ("  =1+1") then runs;
//  - a formula or a signed number: "=", "+", "-" or "@" first;
//  - TRUE or FALSE in any case, which come back as the spreadsheet's
//    truth values;
//  - a text it reads as a number, date, time, percentage, currency or
//    fraction: one that holds a digit and otherwise only what numbers are
//    written with in some locale (blanks, ". , ' : / ( ) % + -", currency
//    signs, the letter e of "1e5", and the names and short names of months,
//    AM/PM and currency codes of every locale the program knows), as
//    "1.50" (back as 1.5), "1,000", "3e-2", "1/2", "(123)", "5-", "50%",
//    "$100", "12:30", "Jan 5" or "5. Mai". Full-width forms count as their
//    plain ones. Digits alone stay plain: the spreadsheet writes them back
//    as they were, unless they begin with a zero ("00123" comes back 123)
//    or are more than 15 (it keeps 15).
// The rule holds the same under every locale, so a file exported under one
// is read back right under another. It errs on the side of guarding: a text
// guarded that needed it not ("5 a") only shows its apostrophe in the
// spreadsheet and comes back as it was. White space at a text's end is
// taken off by "Trim spaces" and cannot be guarded.
bool SpreadsheetChanges(QStringView text);

// The guard. A text a spreadsheet would change, after any apostrophes it
// begins with, gets one apostrophe more in front: "=1+1" is written '=1+1
// and "'=1+1" ''=1+1, which a spreadsheet shows as text and saves as it
// stands. UnguardedText takes that apostrophe off again, so every text
// reads back as it was.
QString GuardedText(const QString &text);
QStringView UnguardedText(QStringView field);

// A field as RFC 4180 writes it: quoted when it holds a quote anywhere, the
// delimiter or a line end, the quotes inside doubled: Cafe "Zest" is
// written "Cafe ""Zest""". A strict reader refuses a bare quote inside a
// field, and a spreadsheet reads a field that begins with one as quoted.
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
// write leaves any file there as it was. The bytes travel as a carried job
// (platform/Transit.h): from a window, off its thread, with the progress
// shown and a Cancel that writes nothing (*stopped set, no error). False,
// with the reason in `error`, when the file cannot be created or written.
bool ExportExchangeFile(const CoinhrbrData &doc, ExchangeList list, const QString &path, QString *error = nullptr,
                        bool *stopped = nullptr);

}   // namespace textio
