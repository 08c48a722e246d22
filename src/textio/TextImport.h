#pragma once
// Reading the exchange files (textio/ExchangeFiles.h) into a document's empty
// lists: accounts, then categories (they name accounts by number), then
// transactions (they name categories by description).
//
// The frame shared by the three readers:
//  - Every line is a data line, the header included: it fails its layout's
//    checks and is offered for skipping like any bad line. Lines end with LF,
//    CR LF or CR.
//  - Fields are separated by TAB. A line without TAB but with two commas or
//    more switches the rest of the file to commas; a line holding neither
//    delimiter is a delimiter error. No trimming of text fields.
//  - A field a spreadsheet quoted reads as its text: one that begins with a
//    quote and ends with one before the delimiter (the last column: at the
//    end of the line), each doubled quote inside read as one and delimiters
//    inside kept. A text field guarded against a spreadsheet's formulas
//    reads without its guard (ExchangeFiles.h, UnguardedText). A field that
//    begins with a quote but is no such field reads as written, as before.
//  - Fields are taken from the left. A field the layout expects to be
//    followed by a delimiter reads as empty when none follows, and the rest of
//    the line is left whole; the last column is the whole rest of the line.
//  - Number fields (day, month, year, start month) must be whole numbers.
//    Amounts are storage text read strictly (Money::fromStorageText) whatever
//    the system's number format; one that is not a number or is over the
//    limit is an error, never a silent 0.00 or a clamp.
//  - A transactions line whose day its month has not (31 June) is refused
//    for its day.
//  - Every error sets doc.ImportError (the message), doc.ImportData and
//    doc.ImportLine (the line and its number, set for every line before it
//    is checked) and doc.ImportNote (what the import reads and what of it
//    the line breaks, with the file's first refusal that is not its heading
//    line, empty with every other) and asks the handler:
//    Skip drops the line, Cancel ends the import at once. Records added
//    before stay. How many errors one line can report differs: transactions
//    stop at the first; accounts run every check (the initial value is read
//    as an amount only on a line that passed the others); categories run
//    the first five checks and the last column's only when those passed. A
//    delimiter error of the accounts import ends the import whatever the
//    answer. An empty line is a delimiter error.
//  - Every line is either taken (its record added) or reported.
//
// Each reader is a function over the file's text, without widgets: the menu
// commands hand it a handler that shows the error window, and
// `coinharbor-bench import` one that prints the message and skips.
//
// The document is changed only by adding records (and, for accounts, the
// year settings below); the readers do none of the windows' end steps.

#include "document/ImportSummary.h"
#include "platform/OutsideText.h"
#include "textio/ExchangeFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

class CoinhrbrData;

namespace textio {

// ---- Messages ------------------------------------------------------------------------
namespace msg {
inline const QString InvalidDelimiter = QStringLiteral("Error: Invalid delimiter");
inline const QString InvalidDelimiterCannotProcess =
    QStringLiteral("Error: Invalid delimiter. Cannot process file.");
// transactions
inline const QString InvalidDay = QStringLiteral("Error: Invalid day");
inline const QString InvalidMonth = QStringLiteral("Error: Invalid month");
inline const QString InvalidYear = QStringLiteral("Error: Invalid year");
inline const QString InvalidCategory = QStringLiteral("Error: Invalid category");
inline const QString NoDescription = QStringLiteral("Error: No description supplied");
inline const QString NoAmount = QStringLiteral("Error: No amount supplied");
inline const QString InvalidAmount = QStringLiteral("Error: Invalid amount");
inline const QString AmountTooLarge = QStringLiteral("Error: Amount is too large");
// accounts (InvalidYear as above)
inline const QString InvalidStartMonth = QStringLiteral("Error: Invalid start month");
inline const QString InvalidAccountNumber = QStringLiteral("Error: Invalid account number");
inline const QString DuplicateAccountNumber = QStringLiteral("Error: Duplicate account number");
inline const QString InvalidDescription = QStringLiteral("Error: Invalid description");
inline const QString NoInitialAmount = QStringLiteral("Error: No initial amount");
inline const QString InvalidInitialValue = QStringLiteral("Error: Invalid initial value");
inline const QString InitialTooBig = QStringLiteral("Error: Initial value is too big");
// categories (InvalidAccountNumber as above)
inline const QString MissingDescription = QStringLiteral("Error: Missing description");
inline const QString DuplicateCategory = QStringLiteral("Error: Duplicate category");
inline const QString MissingAccountNumber = QStringLiteral("Error: Missing account number");
inline const QString InvalidCategoryType = QStringLiteral("Error: Invalid category type");
inline const QString NoBudgetAmount = QStringLiteral("Error: No budget amount supplied");
inline const QString InvalidBudget = QStringLiteral("Error: Invalid budget");
inline const QString BudgetTooBig = QStringLiteral("Error: Budget value is too big");
inline const QString NoToAccount = QStringLiteral("Error: No ToAccount supplied");
inline const QString InvalidToAccount = QStringLiteral("Error: Invalid To account supplied");
inline const QString IdenticalToAccount = QStringLiteral("Error: Identical To account supplied");
}   // namespace msg

enum class ImportAnswer { Skip, Cancel };

// Asked for every error, with doc.ImportError and doc.ImportData set.
// delimiterError: the line holds no usable delimiter (the window's title
// differs).
using ImportErrorHandler = std::function<ImportAnswer(CoinhrbrData &doc, bool delimiterError)>;

struct ImportResult {
    int lines = 0;            // lines read (a line reported when the import ended counts)
    int taken = 0;            // records added
    int dropped = 0;          // lines reported and dropped
    int errors = 0;           // errors reported (a line may report several)
    // Characters a record cannot keep (core/KeptText.h), left out of each
    // line as it is read, before any check: what is taken is what is kept.
    qsizetype charactersDropped = 0;
    bool cancelled = false;   // ended by Cancel, or by the accounts' delimiter error
    // For the import's summary: each line dropped under its first error
    // ("Invalid category", without "Error: "), and the line the import
    // ended at when it was cancelled; `booked` is `taken`.
    ImportTally tally;
};

// Accounts: Year, Start Month, Account number, Description, Initial value.
// Keys from 1 in file order; Final 0.00 until the balances are next computed.
// A document that holds no year (Year or StartMonth unset) takes both from
// the first line that passes; from then on, as in a document that holds a
// year, a line of another year or start month is refused. doc.Month keeps
// the last valid start month read.
ImportResult ImportAccounts(CoinhrbrData &doc, QStringView text, const ImportErrorHandler &onError);

// Categories: Description, Account number, Type ("expense", "income",
// "transfer"), then the monthly budget (-1.00: no budget; other negative
// budgets become 0.00) or, for a transfer, the To account's number.
ImportResult ImportCategories(CoinhrbrData &doc, QStringView text, const ImportErrorHandler &onError);

// Transactions: Day, Month, Year, Category, Description, Amount. Put in the
// ledger once every line is read, in date order as AddTransaction puts each
// (AddTransactions); Months rises to the latest fiscal month.
ImportResult ImportTransactions(CoinhrbrData &doc, QStringView text, const ImportErrorHandler &onError);

// The reader of one list.
ImportResult ImportExchangeText(CoinhrbrData &doc, ExchangeList list, QStringView text,
                                const ImportErrorHandler &onError);

// Asked with EncodingNote's sentence when some line of the file is not UTF-8,
// before any line is imported; false ends the import there (cancelled, with
// nothing added).
using GuessHandler = std::function<bool(const QString &note)>;

// The same over the file at `path`, read a piece at a time and decoded as
// DecodeExchangeBytes decodes it, so the whole file is never held; a name
// that is no regular file is never opened (platform/FileToRead.h). *read is
// false when the file cannot be opened or read, and *why (may be null) then
// says why: before the first line nothing was imported; a read that fails
// later ends the import there, the records added before it staying.
ImportResult ImportExchangeFile(CoinhrbrData &doc, ExchangeList list, const QString &path,
                                const ImportErrorHandler &onError, bool *read, QString *why = nullptr,
                                const GuessHandler &onGuess = {});

// The note before an import of a file some of whose lines are not UTF-8:
// the first such line, how it was read and, as a sample, the field of it
// that holds its first letter not ASCII ("Line 3 is not UTF-8; it was read
// as Windows-1252: "Café Müller"."), around that letter. Empty when nothing
// was guessed.
QString EncodingNote(const TextGuess &guess);

// The text of an exchange file's bytes, by the one reader of outside text
// (platform/OutsideText.h): a byte order mark of UTF-8 or UTF-16 honoured,
// each line that is valid UTF-8 read as UTF-8, every other line in the code
// page the detector names for the file (or the user's locale gives).
QString DecodeExchangeBytes(const QByteArray &bytes);

// Reads the whole file at `path` and decodes it; false when it cannot be
// opened or read.
bool ReadExchangeFile(const QString &path, QString *text);

}   // namespace textio
