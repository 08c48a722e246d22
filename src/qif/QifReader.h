#pragma once
// The reader of QIF bank statements, over the lines of a file and without a
// window: the header checks, the records with their line codes, the date test
// that decides which records are offered, and the statement's amounts. It
// tells what it found (what the dates and amounts prove, the records it
// cannot offer, why it refuses a file) and makes no sentence of it: every
// word the import and coinharbor-bench qif say of a statement is made in
// StatementMessages.h.
//
// Text: the bytes are read by the one reader of outside text
// (platform/OutsideText.h): a byte order mark honoured, each line that is
// valid UTF-8 as UTF-8, every other line in the code page the detector names
// for the file (or the user's locale gives); textGuess says what was
// guessed. Lines end
// at CR LF, LF or a lone CR; the line handed on holds no line-end character.
// Characters a record cannot keep (core/KeptText.h) are left out of the text
// and counted.

#include "core/CCNumberFormat.h"
#include "core/Money.h"
#include "core/Records.h"
#include "platform/OutsideText.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>

namespace qif {

// The file's text as lines (see the top of this file).
QStringList DecodeLines(const QByteArray &bytes);

// The order a statement writes the day and the month of its dates in.
enum class DateOrder { DayFirst, MonthFirst };

// The order of a locale: month first where its short date (ShortDateFormat,
// as the program shows dates) writes the month before the day.
DateOrder LocaleDateOrder(const QLocale &locale);

// A statement's date in its parts, as written: the number before the first
// separator ("/", "." or "-", as banks write them), the one after it, and the
// year after the second separator (the same character) or, in the form with
// an apostrophe before the year ("2/10'2020", "1/ 1'00"), after the
// apostrophe. Blanks around each part are dropped. A year of exactly two
// characters gets "20" in front, and so does one of one character after an
// apostrophe, with "200" (centuryAdded). A date whose first part is a year of
// four digits ("2026-04-15") is year, month, day whatever the statement's
// order (yearFirst); one of dots with its year last ("01.12.2025") is day,
// month, year (dotted), as every bank that writes dots writes them. Nothing
// when the date has none of these forms.
struct StatementDate {
    // The date as the statement writes it, blanks around dropped.
    QString written;
    // The day and the month, in the order the date writes them: which of
    // them is the day is the statement's order to say (day, month), except
    // after a year written first, where the month comes first, and between
    // dots, where the day does.
    QString firstWritten, secondWritten;
    QString year;
    bool centuryAdded = false;
    QChar separator = u'/';
    bool yearFirst = false;
    bool apostrophe = false;
    // The day and the month as a statement of `order` writes them.
    QString day(DateOrder order) const { return monthFirst(order) ? secondWritten : firstWritten; }
    QString month(DateOrder order) const { return monthFirst(order) ? firstWritten : secondWritten; }
    // Day, month and year between dots: its order is its own, never the
    // statement's.
    bool dotted() const { return separator == u'.' && !yearFirst && !apostrophe; }

private:
    bool monthFirst(DateOrder order) const { return yearFirst || (order == DateOrder::MonthFirst && !dotted()); }
};
// With a year imported into (year > 0): a two-digit year written after "/",
// "." or "-" is read in the century that puts it in that accounting year,
// `year` or, when it begins after January, year + 1 ("1/15/95" into a book of
// 1995 is 1995); one that no century puts there stays 20xx, where it lies
// outside whichever century is taken.
std::optional<StatementDate> ReadStatementDate(QStringView date, int year = 0, int startMonth = 1);
// The same for a date already read.
void ReadInYear(StatementDate &d, int year, int startMonth);

// A part of a date as a whole number, an optional sign allowed; nothing when
// it is anything else ("x", "1.5", empty).
std::optional<int> DateNumber(QStringView part);

// Whether two of the file's own words are the same: blanks around dropped,
// in any letter case ("!type:cat" and "!Type:Cat", " oth l " and "Oth L").
// The words are English whatever the user's language, so the case rules are
// no language's ("!OPTION" is "!Option" under Turkish rules too).
bool SameName(QStringView a, QStringView b);
// The form a name the statement gives (an account " Savings " and "savings",
// "İŞ BANKASI" and "İş Bankası" for a Turkish user) is compared in, for a
// list kept by name: blanks around dropped, letter case folded by the
// user's language (FoldedText).
QString FoldedName(QStringView name);

// The decimal mark of a number format as a statement would write it: ","
// where its decimal symbol is a comma, else ".".
QChar FormatDecimalMark(const CCNumberFormat &format);

class QifFile {
public:
    // Why the file is not read: None when its header lines pass; else it
    // holds more text than an import reads, or it is empty, or it holds only
    // its header line, or its line 1 (lineOne) does not begin with "!".
    enum class Refusal { None, TooMuchText, Empty, HeaderOnly, NoHeader };
    Refusal refusal = Refusal::None;
    // Which lines were not UTF-8 and how they were read.
    TextGuess textGuess;
    bool refused() const { return refusal != Refusal::None; }
    // Line 1 as the file writes it, at most a text's length.
    QString lineOne() const { return shown(m_lineOne); }
    // Whether line 1 began with "!" (the type word is taken then).
    bool typeRead = false;
    QString type;   // line 1 without its first six characters

    // The order every record is read in, but for its dates of dots (which
    // are day first) and those that write their year first. A date proves
    // month first by its first number 1 to 12 and its second 13 to 31, day
    // first the other way round. A statement whose dates prove one order is
    // read in it; one whose dates prove both is read in the order more of
    // them prove; one that proves neither, or both as often, in the order of
    // the user's system (ReadQif).
    DateOrder order = DateOrder::DayFirst;
    // What the dates prove, for the message that says how they are read:
    // how many prove each order and the first of each, the first date that
    // reads differently in the two orders, and the user's order; besides,
    // of the dates of dots (which prove no order), the first that is a day
    // of the calendar and the first that reads differently in the two orders.
    struct OrderProof {
        int monthFirst = 0, dayFirst = 0;
        std::optional<StatementDate> firstMonthFirst, firstDayFirst, firstUnsure;
        DateOrder systemOrder = DateOrder::DayFirst;
        std::optional<StatementDate> firstDotted, firstDottedUnsure;
    };
    OrderProof orderProof;
    // Where record i's date cannot be read: as the statement writes it (null
    // when the record has no D line) and its line, or the record's payee
    // and first line when it has none.
    struct UnreadableDate {
        QString date;
        QString payee;
        qint32 line = 0;
        // The year a two-digit year is read as in the year imported into,
        // where only that year makes the date no day: 29 February read in
        // 1900 or 2100, which a year 20xx would hold. Empty otherwise.
        QString landsIn;
    };
    // Nothing when record i's date is a day of the calendar read day first
    // or month first (one of the order other than the statement's is offered
    // as read, for the user to mend), in the calendar year it lands in when
    // imported into the accounting year beginning in `year` and month
    // `startMonth` (ReadStatementDate; without a year, a two-digit year is
    // 20xx); else where it is. Such a record is never offered, and never said
    // to lie outside the year.
    std::optional<UnreadableDate> unreadable(int i, int year = 0, int startMonth = 1) const;
    // The decimal mark every amount is read with ("." or ","), proven from
    // the amounts as the order is from the dates, every amount the
    // statement writes (T and U lines, split lines' "$"), its figure without
    // sign and currency sign (StatementAmount): an amount whose last
    // separator is followed by one or two digits proves that separator
    // ("-12,50", "1.250,00", "12.5", "-1 234,56"), one that groups with a
    // separator twice proves the other ("1,250,000"); "1,250" and "1 250"
    // prove nothing. A statement is read with the mark more of its amounts
    // prove, and with the user's (ReadQif) when none do or as many each.
    QChar decimalMark = u'.';
    // The user's decimal mark, and the first amount that proves the mark
    // read and reads with it, one that writes the mark ("-12,50") before one
    // that only groups with the other ("1.250.000"); empty when none does.
    QChar systemMark() const { return m_systemMark; }
    QString markProof() const { return m_markProof; }
    // When no amount proves a mark: the first that reads differently with
    // a point and with a comma ("-1,234"), as the statement writes it; empty
    // when every amount reads the same either way ("-20") or some amount
    // proves a mark.
    QString markUnshown() const { return m_markUnshown; }
    // The characters a record cannot keep (core/KeptText.h) that the file's
    // text held: left out of it before its lines are read.
    qsizetype charactersDropped() const { return m_charactersDropped; }
    // The user's own currency signs (ReadQif), which the amounts may write.
    QStringList ownSigns() const { return m_ownSigns; }
    // An amount of this statement (StatementAmount with its mark and the
    // user's sign).
    std::optional<Money> amount(const QString &text) const;
    // The record the file ends inside, without its "^" line: its date and
    // payee as shown (at most a text's length each; null when it has no
    // such line).
    struct Unclosed {
        QString date, payee;
    };
    std::optional<Unclosed> unclosed() const;

    // The records that ended with a "^" line, in file order, of the
    // sections this program keeps (KeptSection). Lines that begin with "!"
    // are never part of a record: "!Option:AutoSwitch" and
    // "!Clear:AutoSwitch" bound the account list, "!Account" heads account
    // records (N name, T type) up to the next section, and any other heads a
    // section of records ("!Type:Bank"). The records of a section that
    // follows an account's header are that account's block.
    int count() const { return int(m_records.size()); }
    // The type word of record i's section, as its head line gives it ("Bank"
    // of "!Type:Bank": the line without its first six characters).
    QString section(int i) const { return m_sections[m_records[i].section].word; }
    // The line record i begins on, from 1.
    qint32 line(int i) const { return m_records[i].firstLine; }
    // The N line of the account header record i's block follows; null when
    // its section follows none.
    QString account(int i) const { return m_sections[m_records[i].section].account; }
    // The records not offered, by the section they stand in: its head line
    // ("!Type:Cat"), its type word ("Cat") and how many, in the order the
    // sections first appear; sections whose heads differ only in letter
    // case are counted as one.
    struct LeftOut {
        QString head, word;
        int count = 0;
    };
    QVector<LeftOut> leftOut;
    // Record i: Date, Description, Amount, Memo, Type (its L line) and Data
    // (its line of any other code) as the line codes give them (the later
    // line wins), and its split lines: each "S"
    // line begins one, an "E" or "$" line belongs to the one before it
    // (and begins one where that has its memo or amount already, or where
    // none has begun). Day, Month and Year are left to the date test. Memo,
    // Type, Data and the split lines are only shown, never saved: one
    // longer than a text (TextLimit.h) is cut to the limit (see cutShort).
    QIFRecord record(int i) const;
    // A line of a record longer than a text may be: which it is, by the
    // field of the review window it is shown in, and its length.
    enum class Line { Date, Description, Amount, Memo, Kind, Other, Splits };
    struct LongLine {
        Line line;
        qint32 length = 0;
    };
    // Nothing when the date, the payee and the amount of record i each fit
    // in a text; otherwise the first that does not, and the record is
    // skipped unread.
    std::optional<LongLine> tooLong(int i) const;
    // Each of the memo, the L line, the other line and the split lines of
    // record i that does not fit in a text, which the record shows cut;
    // empty when all fit.
    QVector<LongLine> cutShort(int i) const;

private:
    friend class Reader;
    friend QifFile ReadQif(const QByteArray &bytes, DateOrder systemOrder, QChar systemMark,
                           const QStringList &ownSigns);
    // A field is a piece of the file's text, made into a string only when
    // its record is taken: a long statement is read without a string per line.
    struct Span {
        qint32 pos = -1;   // -1: the record has no such line
        qint32 len = 0;
    };
    struct Spans {
        // The D, P, T, M and L lines, and the line of any other code.
        Span date, description, amount, memo, category, other;
        Span amountAgain;   // a U line: the amount once more, only proven over
        qint32 dateLine = 0;    // the line of the D line taken, from 1
        qint32 firstLine = 0;   // the record's first line
        // Its split lines, code included: m_splitLines from splitFirst on.
        qint32 splitFirst = 0;
        qint32 splitCount = 0;
        qint32 section = -1;   // the section it stands in
    };
    struct Section {
        QString word, head, account;
        bool kept = false;
    };
    // Each line of a record by the field of the review window it is shown
    // in, and whether the import saves it or reads a figure from it.
    struct FieldLine {
        Span Spans::*span;
        Line line;
        bool saved;
    };
    static const FieldLine kFields[6];
    QString field(Span s) const;
    QString shown(Span s) const;   // at most a text's length
    void findOrder(DateOrder systemOrder);
    void findMark(QChar systemMark);
    QString m_text;
    QVector<Spans> m_records;
    QVector<Span> m_splitLines;
    QVector<Section> m_sections;
    std::optional<Spans> m_unclosed;
    Span m_lineOne;
    QChar m_systemMark = u'.';
    QString m_markProof;
    QString m_markUnshown;
    QStringList m_ownSigns;
    qsizetype m_charactersDropped = 0;
};

// Whether the records of a section of this type word are offered: those of
// the accounts this program keeps, bank, cash and card accounts and other
// asset and liability accounts ("Bank", "Cash", "CCard", "Oth A", "Oth L",
// as SameName compares them). Lists (categories, classes, memorized
// transactions), investments, securities and prices are not.
bool KeptSection(QStringView word);

// Reads a QIF file's bytes. `systemOrder` is the order of the user's system,
// which a statement that proves no order of its own is read in,
// `systemMark` the user's decimal mark (FormatDecimalMark), which one that
// proves no mark is read with, and `ownSigns` the user's currency signs
// (OwnCurrencySigns), which its amounts may write.
QifFile ReadQif(const QByteArray &bytes, DateOrder systemOrder = DateOrder::DayFirst, QChar systemMark = u'.',
                const QStringList &ownSigns = {});

// Splits r.Date (ReadStatementDate) into r.Day, r.Month and r.Year in the
// statement's order (year first: month, then day), its year read in the
// year imported into when one is given. False, and the three left as they
// were, when the date has none of the forms.
bool SplitImportDate(QIFRecord &r, DateOrder order = DateOrder::DayFirst, int year = 0, int startMonth = 1);

// The date test: SplitImportDate in the year imported into, then whether
// the date lies in the accounting year beginning in `year` and month
// `startMonth`: a month before the start month belongs to year + 1. r.Year
// says how the year was read. A month or year that is not a whole number
// lies outside. The day is not looked at.
bool CheckImportDate(QIFRecord &r, int year, int startMonth, DateOrder order = DateOrder::DayFirst);

// An amount as a statement writes it, read by the one reader of typed
// amounts (ReadTypedAmount) with the statement's decimal mark and the other
// of "." and "," as its grouping, a blank of any kind banks group with (a
// space, U+00A0, U+202F) grouping as well ("-1 234,56"): an optional sign
// ("+" too), digits grouped in threes, the mark and up to two decimals, and
// a currency sign before or after the figure as card issuers write one
// ("-$41.94", "$-5.25", "-41,94 €": "$", "€", "£", "¥" or one of the user's
// own, `ownSigns`, the longest that fits: "41.94 US$"). Nothing when the
// text is anything else or above the largest amount.
std::optional<Money> StatementAmount(const QString &text, QChar decimalMark = u'.',
                                     const QStringList &ownSigns = {});

}   // namespace qif
