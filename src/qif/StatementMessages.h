#pragma once
// What the QIF import says of a statement, in words: the reader
// (QifReader.h) finds the facts, how its dates and amounts are written, which
// records it cannot offer and why, why it refuses a file; every sentence the
// import and coinharbor-bench qif show of them is made here, and both take
// the messages before the review from MessagesBeforeReview.

#include "qif/QifReader.h"

#include <QLocale>
#include <QString>
#include <QVector>

#include <optional>

namespace qif {

// A message shown before the review of a statement's records, and whether
// it is a caution: records of the statement are not offered.
struct StatementMessage {
    QString text;
    bool caution = false;
};
// The accounting year a statement is imported into: the year it begins in,
// its start month, and the locale whose short date names its first and last
// days.
struct ImportYear {
    int year = 0;
    int startMonth = 1;
    QLocale dateLocale;
};
// Every message shown before the review of f's records, in the order shown:
// which lines were not UTF-8 and how they were read (EncodingMessage),
// the characters left out of its text (DroppedCharactersSentence), the
// entries not offered (LeftOutMessage), how the dates are read
// (OrderMessage) and the amounts (MarkMessage), then, each group in one
// message, the records whose date cannot be read (UnreadableMessage) and
// those outside the year (OutsideMessage). Without a year only the form of
// each date is tested, and no record lies outside.
QVector<StatementMessage> MessagesBeforeReview(const QifFile &f, const std::optional<ImportYear> &year);

// When some line of the statement is not UTF-8: the first such line, how it
// was read and its text after the code letter around its first character
// not ASCII, which the user can judge the guess by ("Line 12 and 3 more are
// not UTF-8; they were read as Windows-1250: "Łódź Biedronka"."); empty when
// every line is UTF-8.
QString EncodingMessage(const QifFile &f);

// The messages of a file the import cannot read: one it cannot open or
// that holds too much text ("File Error"), one whose header lines fail
// ("File Format Error").
QString FileErrorMessage();
QString FormatErrorMessage();
// The refusal of a refused statement (QifFile::refusal), as it is shown: the
// message, then the file (`path`) and what is wrong on the line under it.
QString RefusalMessage(const QifFile &f, const QString &path);

// The message of a record skipped for its date: "Date cannot be read,
// skipping record", "Date outside valid range, skipping record".
QString DateUnreadableMessage();
QString DateOutsideMessage();

// The one message before the review that says how the dates are read, with
// dates of the statement: a statement proven to write one order when the
// user's system writes the other; one that writes both orders (a date of
// each), whichever it is read in; one that proves neither while some date
// reads differently in the two orders. Then, where the statement's dates
// other than those of dots are read month first (or it has none, and the
// user writes the month first), that the dots put the day first, with one
// of them. Empty otherwise: proven to write the
// user's own order, or every date the same either way. Each date is quoted
// as the statement writes it.
QString OrderMessage(const QifFile &f);

// The one message before the review when the statement's decimal mark is
// not the user's: the mark with an amount of the statement that writes it
// ("-12,50"; where none does, one that groups its digits with the other,
// "1.250.000", said as grouping), and that amount as the user writes it
// (TypedAmountText); or when no amount shows its mark
// and one reads differently with each (QifFile::markUnshown), that it is
// read as the user writes amounts, with that amount. Empty otherwise.
QString MarkMessage(const QifFile &f);

// Why a record's date cannot be read, with its line: "cannot read the date
// "31.13.2026" on line 14", or that the record has no date; for 29 February
// of a two-digit year read as 1900 or 2100, that year: "cannot read the date
// "2/29/00" on line 14, as its year 00 is read as 2100, which is no leap
// year".
QString UnreadableReason(const QifFile::UnreadableDate &d);
// Empty when every date reads in the year imported into (the accounting year
// beginning in `year` and month `startMonth`; none: year 0); else the one
// message before the review that names each record whose date does not
// (QifFile::unreadable), skipping those too long to read at all
// (QifFile::tooLong).
QString UnreadableMessage(const QifFile &f, int year = 0, int startMonth = 1);

// Empty when no record was left out; else the one message that says how many
// entries of which sections are not offered, and why. The entries of a
// list are called what they are ("75 categories of the category list", "2
// memorised transactions", "4 investment records"); those of a section of
// another type word are records of that section.
QString LeftOutMessage(const QifFile &f);

// Empty when every record ends with its "^" line; else the message that
// names, by its date and payee, the record the file ends inside.
QString UnclosedMessage(const QifFile &f);

// Empty when every record that is neither too long nor of a date that
// cannot be read lies in the accounting year beginning in `year` and month
// `startMonth` (CheckImportDate); else the one message before the review
// that names each that does not (date, payee and amount as the statement
// writes them), under the year's first and last days as `dateLocale` writes
// dates.
QString OutsideMessage(const QifFile &f, int year, int startMonth, const QLocale &dateLocale);

// The line under the message for records outside the accounting year that
// begins in `year`, when one of them, `date`, lies beyond it for its
// two-digit year (read as 20xx): why it lies outside. Empty otherwise.
QString TwoDigitYearReason(const QString &date, int year);

// Empty when the date, the payee and the amount of record i fit in a text
// (QifFile::tooLong); else the message that names the record and its first
// line too long, and says the record is skipped.
QString TooLongMessage(const QifFile &f, int i);
// Empty when the lines record i only shows fit in a text (QifFile::
// cutShort); else one message naming each that does not, and that the
// record is shown with it cut.
QString CutShortMessage(const QifFile &f, int i);

}   // namespace qif
