#pragma once
// `coinharbor-bench qif FILE [YEAR STARTMONTH]`: each record of a QIF file as
// the import's reader takes it, and every message the reader would show.

#include "qif/QifReader.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

class QTextStream;

// The lines the command prints for the file's bytes, every message as the
// import shows it: the file's refusal (named as `path`); else the messages
// before the review (qif::MessagesBeforeReview: a statement that proves no
// order of its own is read in `systemOrder`, the order of the user's system,
// one that proves no decimal mark with `systemMark`, the user's, the user's
// currency signs `ownSigns` read besides the others, and the year's first and
// last days are written as `dateLocale` writes dates), then
// per record offered
//   D/M/YYYY<TAB>amount<TAB>payee<TAB>memo<TAB>category
// (day and month as plain numbers when they are whole numbers)
// (the amount as storage text with the statement's own sign, or the text as
// written when it is no amount), after the message of the lines it shows
// cut, or the message that skips it for a line too long; then the record
// the file ends inside.
// Without a year (year 0) only the form of the date is tested. *refused,
// when given, tells whether the file was refused.
QStringList QifLines(const QByteArray &bytes, int year, int startMonth,
                     qif::DateOrder systemOrder = qif::DateOrder::DayFirst, const QString &path = QString(),
                     bool *refused = nullptr, QChar systemMark = u'.', const QStringList &ownSigns = {},
                     const QLocale &dateLocale = QLocale::c());

// A QIF statement of `records` records with dates in the accounting year
// beginning in July of `year` (benchmarks, tests).
QByteArray GenerateQif(int records, int year);

int RunQif(const QStringList &args, QTextStream &out, QTextStream &err);
