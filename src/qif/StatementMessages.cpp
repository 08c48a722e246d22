/*
 * Turns what the QIF reader found in a statement into the sentences the import shows: why a whole
 * file is refused, how its dates and amounts are read, which records are not offered and why, and
 * which lines are too long to keep. Each builder returns an empty string when it has nothing to
 * say, so callers can drop the empties. MessagesBeforeReview gathers the plain notes first and the
 * cautions after. Messages that name records list at most twenty and add "and N more". Only
 * QifFile's queries are read, and nothing is kept between calls.
 */
#include "qif/StatementMessages.h"

#include "core/KeptText.h"
#include "core/TextLimit.h"
#include "core/TypedAmount.h"
#include "document/CoinhrbrData.h"
#include "document/ShortDate.h"
#include "platform/WithReason.h"

#include <QDate>
#include <QDir>
#include <QStringList>

namespace qif {

QString FileErrorMessage()
{
    return QStringLiteral("File Error");
}

QString FormatErrorMessage()
{
    return QStringLiteral("File Format Error");
}

// A file that is not refused gives an empty string before any message is built. Of the refusals,
// only TooMuchText is called a file error; every other refusal is a format error. The reason is
// put after the file's path, written with the platform's separators.
QString RefusalMessage(const QifFile &f, const QString &path)
{
    const QString expected = QStringLiteral("a QIF statement begins with a header line such as \"!Type:Bank\"");
    QString reason;
    switch (f.refusal) {
    case QifFile::Refusal::None:
        return QString();
    case QifFile::Refusal::TooMuchText:
        reason = QStringLiteral("it holds more text than an import can read");
        break;
    case QifFile::Refusal::Empty:
        reason = QStringLiteral("the file is empty; ") + expected;
        break;
    case QifFile::Refusal::HeaderOnly:
        reason = QStringLiteral("it holds only its header line; each record follows it, ending with a line \"^\"");
        break;
    case QifFile::Refusal::NoHeader: {
        // Line one is quoted only up to 40 characters, with "..." added when it is cut. A
        // 100-character line therefore shows its first 40 characters and then "...".
        constexpr qsizetype shown = 40;
        const QString line = f.lineOne();
        const QString start = line.size() > shown ? line.first(shown) + QStringLiteral("...") : line;
        reason = QStringLiteral("line 1 reads \"%1\"; ").arg(start) + expected;
        break;
    }
    }
    const QString message =
        f.refusal == QifFile::Refusal::TooMuchText ? FileErrorMessage() : FormatErrorMessage();
    return WithReason(message, QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

namespace {

// How many of the statement's records, and what is said of them in the
// number that count takes: "1 of the statement's records has ...", "2 of the
// statement's records have ...".
QString ofTheRecords(int count, const QString &one, const QString &several)
{
    return QStringLiteral("%1 of the statement's records %2").arg(count).arg(count == 1 ? one : several);
}

QString orderName(DateOrder order)
{
    return order == DateOrder::MonthFirst ? QStringLiteral("month first") : QStringLiteral("day first");
}

// That the dates of dots put the day first, where the statement's other
// dates are read month first or it has none and the user writes the month
// first (its order is the user's then). Empty otherwise.
QString dotsMessage(const QifFile &f)
{
    const QifFile::OrderProof &proof = f.orderProof;
    // When there is no dotted date, or the dates are already read day first, the dots agree with
    // the other dates and there is nothing to say.
    if (!proof.firstDotted || f.order == DateOrder::DayFirst)
        return QString();
    // The unsure dotted date is quoted when there is one; otherwise the first dotted date is
    // quoted.
    const StatementDate &d = proof.firstDottedUnsure ? *proof.firstDottedUnsure : *proof.firstDotted;
    return QStringLiteral("This statement writes dates with dots, which put the day first, as %1; they are read "
                          "that way.")
        .arg(d.written);
}

// How the dates other than those of dots are read (OrderMessage).
QString otherDatesMessage(const QifFile &f)
{
    const QifFile::OrderProof &proof = f.orderProof;
    // Both orders are seen, so the counts decide. When the counts are equal, the message says the
    // system's order is used. For 5 dates written month first against 2 written day first, it
    // reads "as 5 of them are written, against 2".
    if (proof.monthFirst > 0 && proof.dayFirst > 0) {
        const QString why = proof.monthFirst == proof.dayFirst
            ? QStringLiteral("as your system writes dates (as many are written each way)")
            : QStringLiteral("as %1 of them are written, against %2")
                  .arg(qMax(proof.monthFirst, proof.dayFirst))
                  .arg(qMin(proof.monthFirst, proof.dayFirst));
        return QStringLiteral("This statement writes its dates in both orders, the month first as %1 and the day "
                              "first as %2; they are read %3, %4.")
            .arg(proof.firstMonthFirst->written, proof.firstDayFirst->written,
                 orderName(f.order), why);
    }
    // A statement proven to write one order is read in it; that is news
    // only to a user who writes dates the other way.
    if (proof.monthFirst > 0 || proof.dayFirst > 0) {
        if (f.order == proof.systemOrder)
            return QString();
        const bool monthFirst = f.order == DateOrder::MonthFirst;
        return QStringLiteral("This statement writes the %1 first, as %2; its dates are read that way.")
            .arg(monthFirst ? QStringLiteral("month") : QStringLiteral("day"),
                 (monthFirst ? proof.firstMonthFirst : proof.firstDayFirst)->written);
    }
    // No order is proven either way, so the message speaks only when some date is unsure.
    if (!proof.firstUnsure)
        return QString();
    return QStringLiteral("This statement's dates do not show whether the day or the month comes first, as %1; "
                          "they are read %2, as your system writes dates.")
        .arg(proof.firstUnsure->written, orderName(f.order));
}

}   // namespace

QString OrderMessage(const QifFile &f)
{
    // The sentence about the other dates comes before the one about the dots. Empties are removed
    // so the join adds no stray spaces.
    QStringList said {otherDatesMessage(f), dotsMessage(f)};
    said.removeAll(QString());
    return said.join(QLatin1Char(' '));
}

QString MarkMessage(const QifFile &f)
{
    // An amount that does not show its mark takes precedence: it returns this message, and the
    // mark proof is never consulted.
    if (const QString unshown = f.markUnshown(); !unshown.isEmpty())
        return QStringLiteral("This statement's amounts do not show their decimal mark, as %1; they are read as you "
                              "write amounts.")
            .arg(unshown);
    const QString example = f.markProof();
    // Nothing is said when the mark matches the user's or no amount proves it.
    if (f.decimalMark == f.systemMark() || example.isEmpty())
        return QString();
    // An example that does not read as an amount gives no message rather than a sentence without
    // the amount shown.
    const std::optional<Money> amount = f.amount(example);
    if (!amount)
        return QString();
    const bool comma = f.decimalMark == u',';
    const QString shown = TypedAmountText(*amount, true);
    // An amount that proves the mark only by grouping its digits with the
    // other ("1.250.000") is said as what it shows.
    if (!example.contains(f.decimalMark))
        return QStringLiteral("This statement groups the digits of its amounts with %1, as %2, so its decimal mark "
                              "is a %3; they are read that way, and shown as you write amounts: %4.")
            .arg(comma ? QStringLiteral("points") : QStringLiteral("commas"), example,
                 comma ? QStringLiteral("comma") : QStringLiteral("point"), shown);
    return QStringLiteral("This statement writes its amounts with a decimal %1, as %2; they are read that way, and "
                          "shown as you write amounts: %3.")
        .arg(comma ? QStringLiteral("comma") : QStringLiteral("point"), example, shown);
}

QString DateUnreadableMessage()
{
    return QStringLiteral("Date cannot be read, skipping record");
}

QString UnreadableReason(const QifFile::UnreadableDate &d)
{
    // Only a null date counts as missing. An empty date that is not null falls through to the
    // "cannot read" wording.
    if (d.date.isNull())
        return QStringLiteral("the record \"%1\" on line %2 has no date").arg(d.payee).arg(d.line);
    const QString cannot = QStringLiteral("cannot read the date \"%1\" on line %2").arg(d.date).arg(d.line);
    if (d.landsIn.isEmpty())
        return cannot;
    // landsIn is the full year the two-digit year was read as, and its last two characters are
    // quoted. With landsIn "2100", the message says "its year 00 is read as 2100".
    return cannot
        + QStringLiteral(", as its year %1 is read as %2, which is no leap year")
              .arg(d.landsIn.right(2), d.landsIn);
}

QString UnreadableMessage(const QifFile &f, int year, int startMonth)
{
    constexpr int named = 20;
    QStringList lines;
    int n = 0;
    // n counts every unreadable record, but only the first 20 are named. With 23 such records, 20
    // lines are followed by "and 3 more". Records that are too long are skipped, since
    // TooLongMessage reports those.
    for (int i = 0; i < f.count(); ++i) {
        if (f.tooLong(i))
            continue;
        const std::optional<QifFile::UnreadableDate> date = f.unreadable(i, year, startMonth);
        if (!date)
            continue;
        if (++n <= named)
            lines << UnreadableReason(*date);
    }
    if (n == 0)
        return QString();
    if (n > named)
        lines << QStringLiteral("and %1 more").arg(n - named);
    // The heading and the count sentence go through WithReason. Each named record then follows on
    // its own line.
    return WithReason(DateUnreadableMessage(),
                      ofTheRecords(n, QStringLiteral("has a date that cannot be read, and is not offered"),
                                   QStringLiteral("have a date that cannot be read, and are not offered")))
        + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

namespace {

// What the entries of a section are called, by its type word: one, several,
// and the list they stand in when they are a list's.
struct Entries {
    // list is null for entries that belong to no list; their count is then said without "of the
    // list".
    const char *typeWord, *one, *several, *list;
};
const Entries kEntries[] = {
    {"Cat", "category", "categories", "the category list"},
    {"Class", "class", "classes", "the class list"},
    {"Memorized", "memorised transaction", "memorised transactions", nullptr},
    {"Invst", "investment record", "investment records", nullptr},
    {"Security", "security", "securities", "the security list"},
    {"Prices", "security price", "security prices", nullptr},
};

const Entries *entriesOf(const QString &typeWord)
{
    // The type word is matched with SameName, and the first matching row wins.
    for (const Entries &e : kEntries)
        if (SameName(typeWord, QString::fromLatin1(e.typeWord)))
            return &e;
    return nullptr;
}

}   // namespace

QString LeftOutMessage(const QifFile &f)
{
    if (f.leftOut.isEmpty())
        return QString();
    QStringList parts;
    bool recordsNamed = false;   // "records of the section" said once is understood after
    for (const QifFile::LeftOut &section : f.leftOut) {
        const int n = section.count;
        // A known type word gives "75 categories of the category list". The first unknown section
        // gives "3 records of the section "X"", and later unknown sections give "2 of "Y"".
        if (const Entries *e = entriesOf(section.word)) {
            const QString entries = QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? e->one : e->several));
            parts << (e->list ? QStringLiteral("%1 of %2").arg(entries, QLatin1String(e->list)) : entries);
        } else if (!recordsNamed) {
            recordsNamed = true;
            parts << QStringLiteral("%1 %2 of the section \"%3\"")
                         .arg(n)
                         .arg(n == 1 ? QStringLiteral("record") : QStringLiteral("records"), section.head);
        } else {
            parts << QStringLiteral("%1 of \"%2\"").arg(n).arg(section.head);
        }
    }
    // One part stands alone. Several parts are joined with commas, with " and " before the last,
    // as in "A, B and C".
    const QString listed = parts.size() == 1
        ? parts.first()
        : parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
    return QStringLiteral("Not offered: %1, as this program keeps the statements of bank, cash and card accounts "
                          "and of other asset and liability accounts only.")
        .arg(listed);
}

QString UnclosedMessage(const QifFile &f)
{
    const std::optional<QifFile::Unclosed> record = f.unclosed();
    if (!record)
        return QString();
    // A record without a date is named "without a date", followed by its payee.
    return WithReason(QStringLiteral("The statement ends inside a record, which is not offered"),
                      QStringLiteral("the record %1 \"%2\" has no closing line \"^\"")
                          .arg(record->date.isEmpty() ? QStringLiteral("without a date") : record->date,
                               record->payee));
}

QString DateOutsideMessage()
{
    return QStringLiteral("Date outside valid range, skipping record");
}

QString TwoDigitYearReason(const QString &date, int year)
{
    const std::optional<StatementDate> d = ReadStatementDate(date);
    // The result is empty unless the date reads, had its century added, and its year lies beyond
    // year + 1. With year 2025, "3/1/27" is read as 2027, which is past 2026, so a reason is
    // given; "3/1/26" is read as 2026 and gives none. An unreadable year number counts as 0, which
    // never passes the test.
    if (!d || !d->centuryAdded || DateNumber(d->year).value_or(0) <= year + 1)
        return QString();
    return QStringLiteral("two-digit years are read as 20xx, so %1 is %2").arg(date.trimmed(), d->year);
}

QString OutsideMessage(const QifFile &f, int year, int startMonth, const QLocale &dateLocale)
{
    constexpr int shown = 20;
    QStringList named;
    int count = 0;
    QString twoDigits;   // why the first record of a two-digit year lies outside
    // Only the date, payee and amount of each record are copied into this one record that
    // CheckImportDate tests. Its other fields stay as default-constructed.
    QIFRecord scan;
    for (int i = 0; i < f.count(); ++i) {
        // Records already reported as too long or unreadable are skipped, so no record is named in
        // two messages.
        if (f.tooLong(i) || f.unreadable(i, year, startMonth))
            continue;
        const QIFRecord next = f.record(i);
        scan.Date = next.Date;
        scan.Description = next.Description;
        scan.Amount = next.Amount;
        if (CheckImportDate(scan, year, startMonth, f.order))
            continue;
        // The reason kept is that of the first outside record whose date gives one. Later records
        // are not tested once a reason is found.
        if (twoDigits.isEmpty())
            twoDigits = TwoDigitYearReason(next.Date, year);
        if (++count <= shown)
            named << QStringLiteral("%1 \"%2\" %3").arg(next.Date, next.Description, next.Amount);
    }
    if (count == 0)
        return {};
    if (count > shown)
        named << QStringLiteral("and %1 more").arg(count - shown);
    // With year 2025 and startMonth 4, the year runs from 1 April 2025 to 31 March 2026. When the
    // first day is not a valid date, the window is said to hold no year.
    const QDate first(year, startMonth, 1);
    const QDate last = first.addYears(1).addDays(-1);
    const ShortDateFormat dates = ShortDateFormat::fromLocale(dateLocale);
    const QString within = first.isValid()
        ? QStringLiteral("The year %1 runs from %2 to %3")
              .arg(CoinhrbrData::YearLabelOf(year, startMonth), dates.format(1, startMonth, year),
                   dates.format(last.day(), last.month(), last.year()))
        : QStringLiteral("The window holds no year");
    return WithReason(DateOutsideMessage(),
                      within + QStringLiteral("; ")
                          + ofTheRecords(count, QStringLiteral("falls outside it, and is not offered"),
                                         QStringLiteral("fall outside it, and are not offered"))
                          + (twoDigits.isEmpty() ? QString() : QStringLiteral("; ") + twoDigits))
        + QLatin1Char('\n') + named.join(QLatin1Char('\n'));
}

QString EncodingMessage(const QifFile &f)
{
    // A statement's line is its code letter and its text. The sample is
    // left as the statement's own lines are, without what a record cannot
    // keep.
    return xmlSafe(GuessSentence(f.textGuess, 1, f.textGuess.line.size()));
}

QVector<StatementMessage> MessagesBeforeReview(const QifFile &f, const std::optional<ImportYear> &year)
{
    // The notes follow the order given in the header's description. Without a year,
    // UnreadableMessage tests only the form of each date, and OutsideMessage is left empty.
    const QString said[] = {
        EncodingMessage(f),
        DroppedCharactersSentence(f.charactersDropped(), QStringLiteral("The statement")),
        LeftOutMessage(f),
        OrderMessage(f),
        MarkMessage(f),
    };
    const QString cautions[] = {
        year ? UnreadableMessage(f, year->year, year->startMonth) : UnreadableMessage(f),
        year ? OutsideMessage(f, year->year, year->startMonth, year->dateLocale) : QString(),
    };
    QVector<StatementMessage> messages;
    // Empty texts are dropped. All notes come before all cautions, and only the cautions are
    // flagged.
    for (const QString &text : said)
        if (!text.isEmpty())
            messages.append({text, false});
    for (const QString &text : cautions)
        if (!text.isEmpty())
            messages.append({text, true});
    return messages;
}

namespace {

// "The Memo: line of record 2 is 65537 characters long; ...": the line by
// the review window's word for its field.
QString longLineMessage(const QifFile::LongLine &l, int i)
{
    // The word stays empty for a line kind not listed. The record number is i + 1, so index 0
    // reads as "record 1".
    const char *word = "";
    switch (l.line) {
    case QifFile::Line::Date: word = "Date:"; break;
    case QifFile::Line::Description: word = "Description:"; break;
    case QifFile::Line::Amount: word = "Amount:"; break;
    case QifFile::Line::Memo: word = "Memo:"; break;
    case QifFile::Line::Kind: word = "Kind:"; break;
    case QifFile::Line::Other: word = "Other:"; break;
    case QifFile::Line::Splits: word = "Splits:"; break;
    }
    return TextTooLongMessage(QStringLiteral("The %1 line of record %2").arg(QLatin1String(word)).arg(i + 1),
                              l.length);
}

}   // namespace

QString TooLongMessage(const QifFile &f, int i)
{
    // tooLong gives the first line that is too long, and only that line is named.
    const std::optional<QifFile::LongLine> l = f.tooLong(i);
    if (!l)
        return QString();
    return longLineMessage(*l, i) + QStringLiteral(" Skipping record");
}

QString CutShortMessage(const QifFile &f, int i)
{
    QStringList said;
    // Each line that was cut gets a sentence of its own. The closing sentence then switches to the
    // plural for more than one, as in "those lines ... they are not saved", and names
    // kMaxTextLength as the length kept.
    for (const QifFile::LongLine &l : f.cutShort(i))
        said << longLineMessage(l, i);
    if (said.isEmpty())
        return QString();
    return said.join(QLatin1Char('\n'))
        + QStringLiteral("\nThe record is shown with %1 cut to the first %2 characters; %3 not saved.")
              .arg(said.size() == 1 ? QStringLiteral("that line") : QStringLiteral("those lines"))
              .arg(kMaxTextLength)
              .arg(said.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
}

}   // namespace qif
