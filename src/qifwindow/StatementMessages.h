#pragma once
// What the QIF import says of a statement, in words: the reader (qif/
// QifReader.h) finds the facts, how its dates and amounts are written, which
// records it cannot offer and why; every sentence the import and
// coinharbor-bench qif show of them is made here.

#include "qif/QifReader.h"

#include <QString>

namespace qifreview {

// The message of a record skipped for its date: "Date cannot be read,
// skipping record", "Date outside valid range, skipping record".
QString DateUnreadableMessage();
QString DateOutsideMessage();

// The one message before the review that says how the dates are read, with
// dates of the statement: a statement proven to write one order when the
// user's system writes the other; one that writes both orders (a date of
// each), whichever it is read in; one that proves neither while some date
// reads differently in the two orders. Empty otherwise: proven to write the
// user's own order, or every date the same either way. The dates' years are
// read in the year imported into, when given (ReadStatementDate).
QString OrderMessage(const qif::QifFile &f, int year = 0, int startMonth = 1);

// The one message before the review when the statement's decimal mark is
// not the user's: the mark with an amount of the statement, and that amount
// as the user writes it (TypedAmountText). Empty otherwise.
QString MarkMessage(const qif::QifFile &f);

// Why a record's date cannot be read, with its line: "cannot read the date
// "31.13.2026" on line 14", or that the record has no date.
QString UnreadableReason(const qif::QifFile::UnreadableDate &d);
// Empty when every date reads; else the one message before the review that
// names each record whose date does not (QifFile::unreadable), skipping
// those too long to read at all (QifFile::tooLong).
QString UnreadableMessage(const qif::QifFile &f);

// Empty when no record was left out; else the one message that says how many
// entries of which sections are not offered, and why. The entries of a
// list are called what they are ("75 categories of the category list", "2
// memorised transactions", "4 investment records"); those of a section of
// another type word are records of that section.
QString LeftOutMessage(const qif::QifFile &f);

// Empty when every record ends with its "^" line; else the message that
// names, by its date and payee, the record the file ends inside.
QString UnclosedMessage(const qif::QifFile &f);

}   // namespace qifreview
