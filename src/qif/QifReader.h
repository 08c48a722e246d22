#pragma once
// The reader of QIF bank statements, over the lines of a file and without a
// window: the header checks, the records with their line codes, the date test
// that decides which records are offered, and the statement's amounts.
//
// Text: the bytes are read as UTF-8 when they are valid UTF-8 (a leading byte
// order mark is dropped), otherwise as Windows-1252, the encoding banks have
// long written these files in. Lines end at CR LF, LF or a lone CR; the line
// handed on holds no line-end character.

#include "core/Money.h"
#include "core/Records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace qif {

// Messages of the import.
QString FileErrorMessage();     // "File Error"
QString FormatErrorMessage();   // "File Format Error"
QString DateOutsideMessage();   // "Date outside valid range, skipping record"

// The file's text as lines (see the top of this file).
QStringList DecodeLines(const QByteArray &bytes);

// The order a statement writes the day and the month of its dates in.
enum class DateOrder { DayFirst, MonthFirst };

// A statement's date in its parts, as written: the number before the first
// "/", the one after it, and the year after the second "/" or, in the form
// with an apostrophe before the year ("2/10'2020", "1/ 1'00"), after the
// apostrophe. Blanks around each part are dropped. A year of exactly two
// characters gets "20" in front (centuryAdded). Nothing when the date has
// neither form.
struct StatementDate {
    QString first, second, year;
    bool centuryAdded = false;
};
std::optional<StatementDate> ReadStatementDate(const QString &date);

class QifFile {
public:
    // Empty when the header lines pass; else the message to show, and what
    // is wrong and what was expected, for the line under it.
    QString error;
    QString errorReason;
    // The refusal as it is shown: the message, then the file and the reason
    // on the line under it.
    QString refusal(const QString &path) const;
    // Whether line 1 began with "!" (the type word is taken then).
    bool typeRead = false;
    QString type;   // line 1 without its first six characters

    // Month first when a date of the statement proves it (its first number
    // 1 to 12, its second 13 to 31) and none proves day first (the other way
    // round); day first otherwise. Every record is read in this order.
    DateOrder order = DateOrder::DayFirst;
    // Empty when the statement is read day first; else the message that says
    // so, with the first date that proves it.
    QString orderMessage() const;
    // Empty when every record ends with its "^" line; else the message that
    // names, by its date and payee, the record the file ends inside.
    QString unclosedMessage() const;

    // The records that ended with a "^" line, in file order.
    int count() const { return int(m_records.size()); }
    // Record i: Date, Description, Amount, Memo, Type and Data as the line
    // codes give them (the later line wins). Day, Month and Year are left to
    // the date test. Memo, Type and Data are only shown, never saved: one
    // longer than a text (TextLimit.h) is cut to the limit (see cutShort).
    QIFRecord record(int i) const;
    // Empty when the date, the payee and the amount of record i each fit in
    // a text; otherwise the message that names the record and its first
    // such line too long, and the record is skipped unread.
    QString tooLong(int i) const;
    // Empty when the memo, the L line and the other line of record i fit in
    // a text; otherwise one message naming each that does not, which the
    // record shows cut.
    QString cutShort(int i) const;

private:
    friend class Reader;
    friend QifFile ReadQif(const QByteArray &bytes);
    // A field is a piece of the file's text, made into a string only when
    // its record is taken: a long statement is read without a string per line.
    struct Span {
        qint32 pos = -1;   // -1: the record has no such line
        qint32 len = 0;
    };
    struct Spans {
        Span date, description, amount, memo, type, data;
    };
    // Each line of a record by the word the review window shows it under,
    // and whether the import saves it or reads a figure from it.
    struct FieldWord {
        Span Spans::*span;
        const char *word;
        bool saved;
    };
    static const FieldWord kFields[6];
    QString field(Span s) const;
    QString shown(Span s) const;   // at most a text's length
    void findOrder();
    QString m_text;
    QVector<Spans> m_records;
    std::optional<Spans> m_unclosed;
    StatementDate m_orderProof;
};

// Reads a QIF file's bytes.
QifFile ReadQif(const QByteArray &bytes);

// Splits r.Date (ReadStatementDate) into r.Day, r.Month and r.Year in the
// statement's order. False, and the three left as they were, when the date
// has neither form.
bool SplitImportDate(QIFRecord &r, DateOrder order = DateOrder::DayFirst);

// The date test: SplitImportDate, then whether the date lies in the
// accounting year beginning in `year` and month `startMonth`: a month before
// the start month belongs to year + 1. A month or year that is not a whole
// number lies outside. The day is not looked at.
bool CheckImportDate(QIFRecord &r, int year, int startMonth, DateOrder order = DateOrder::DayFirst);

// The line under the message for records outside the accounting year that
// begins in `year`, when one of them, `date`, lies beyond it for its
// two-digit year (read as 20xx): why it lies outside. Empty otherwise.
QString TwoDigitYearReason(const QString &date, int year);

// An amount as a statement writes it: an optional sign, digits with ","
// grouping, "." and up to two decimals. Nothing when the text is anything
// else or above the largest amount.
std::optional<Money> StatementAmount(const QString &text);

}   // namespace qif
