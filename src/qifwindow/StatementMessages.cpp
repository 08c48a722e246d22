/*
 * Builds the texts the import shows about a read statement: which date order and decimal mark it
 * was read with, which records have dates that cannot be read, which sections were left out, and
 * whether the file ends inside a record. Each builder reads only the QifFile's proofs and counts.
 * Each returns an empty string when there is nothing to tell, so the caller can show only the
 * messages that have text. The two fixed sentences name a skipped record whose date cannot be read
 * or is out of range.
 */
#include "qifwindow/StatementMessages.h"

#include "core/TypedAmount.h"
#include "platform/WithReason.h"

#include <QStringList>

using namespace qif;

namespace qifreview {

namespace {

// A date as the message names it: its parts as read, with the year of the
// year imported into where its two-digit year is read so (ReadInYear).
QString dateText(StatementDate d, int year, int startMonth)
{
    // d is a copy, so ReadInYear changes only the text shown here, never the proof it came from.
    ReadInYear(d, year, startMonth);
    return d.firstWritten + d.separator + d.secondWritten + d.separator + d.year;
}

QString orderName(DateOrder order)
{
    return order == DateOrder::MonthFirst ? QStringLiteral("month first") : QStringLiteral("day first");
}

}   // namespace

QString OrderMessage(const QifFile &f, int year, int startMonth)
{
    const QifFile::OrderProof &proof = f.orderProof;
    // Both orders were seen, so each proof's first example is shown. With 3 dates month first and
    // 1 day first, the reason reads "as 3 of them are written, against 1". With equal counts, the
    // system's order decides.
    if (proof.monthFirst > 0 && proof.dayFirst > 0) {
        const QString why = proof.monthFirst == proof.dayFirst
            ? QStringLiteral("as your system writes dates (as many are written each way)")
            : QStringLiteral("as %1 of them are written, against %2")
                  .arg(qMax(proof.monthFirst, proof.dayFirst))
                  .arg(qMin(proof.monthFirst, proof.dayFirst));
        return QStringLiteral("This statement writes its dates in both orders, the month first as %1 and the day "
                              "first as %2; they are read %3, %4.")
            .arg(dateText(*proof.firstMonthFirst, year, startMonth), dateText(*proof.firstDayFirst, year, startMonth),
                 orderName(f.order), why);
    }
    // A statement proven to write one order is read in it; that is news
    // only to a user who writes dates the other way.
    if (proof.monthFirst > 0 || proof.dayFirst > 0) {
        if (f.order == proof.systemOrder)
            return QString();
        // Only one order has a count, so the example comes from the proof of the order the file is
        // read in.
        const bool monthFirst = f.order == DateOrder::MonthFirst;
        return QStringLiteral("This statement writes the %1 first, as %2; its dates are read that way.")
            .arg(monthFirst ? QStringLiteral("month") : QStringLiteral("day"),
                 dateText(monthFirst ? *proof.firstMonthFirst : *proof.firstDayFirst, year, startMonth));
    }
    // No date settled the order, so firstUnsure is the only example left. Without one there is
    // nothing to say.
    if (!proof.firstUnsure)
        return QString();
    return QStringLiteral("This statement's dates do not show whether the day or the month comes first, as %1; "
                          "they are read %2, as your system writes dates.")
        .arg(dateText(*proof.firstUnsure, year, startMonth), orderName(f.order));
}

QString MarkMessage(const QifFile &f)
{
    const QString example = f.markProof();
    // The user already writes the statement's mark, or no amount showed it, so there is nothing to
    // explain.
    if (f.decimalMark == f.systemMark() || example.isEmpty())
        return QString();
    // An example that does not read as an amount gives no message at all rather than a misleading
    // number.
    const std::optional<Money> amount = StatementAmount(example, f.decimalMark);
    if (!amount)
        return QString();
    return QStringLiteral("This statement writes its amounts with a decimal %1, as %2; they are read that way, and "
                          "shown as you write amounts: %3.")
        .arg(f.decimalMark == u',' ? QStringLiteral("comma") : QStringLiteral("point"), example,
             TypedAmountText(*amount, true));
}

QString DateUnreadableMessage()
{
    return QStringLiteral("Date cannot be read, skipping record");
}

QString UnreadableReason(const QifFile::UnreadableDate &d)
{
    // A null date means the record had no date at all, so the record is named by its payee instead
    // of by a date text.
    if (d.date.isNull())
        return QStringLiteral("the record \"%1\" on line %2 has no date").arg(d.payee).arg(d.line);
    return QStringLiteral("cannot read the date \"%1\" on line %2").arg(d.date).arg(d.line);
}

QString UnreadableMessage(const QifFile &f)
{
    // At most 20 reasons are listed. With 23 unreadable dates, the message counts 23, lists 20 and
    // ends with "and 3 more".
    constexpr int named = 20;
    QStringList lines;
    int n = 0;
    for (int i = 0; i < f.count(); ++i) {
        // Records flagged as too long are left out of this count.
        if (!f.tooLong(i).isEmpty())
            continue;
        const std::optional<QifFile::UnreadableDate> date = f.unreadable(i);
        if (!date)
            continue;
        // n counts every unreadable record, while only the first 20 give a line.
        if (++n <= named)
            lines << UnreadableReason(*date);
    }
    if (n == 0)
        return QString();
    if (n > named)
        lines << QStringLiteral("and %1 more").arg(n - named);
    // The headline and its reason come first, then one reason per line.
    return WithReason(DateUnreadableMessage(),
                      QStringLiteral("%1 of the statement's records have a date that cannot be read, and are not "
                                     "offered")
                          .arg(n))
        + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

namespace {

// What the entries of a section are called, by its type word: one, several,
// and the list they stand in when they are a list's.
struct Entries {
    const char *typeWord, *one, *several, *list;
};
// Type words are matched by SameName. A null list means the entries belong to no list, so the "of
// the … list" phrase is dropped.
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
    // One part stands alone. Two parts read "a and b", and three read "a, b and c".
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
    // A record without a date is named as "without a date" before its payee.
    return WithReason(QStringLiteral("The statement ends inside a record, which is not offered"),
                      QStringLiteral("the record %1 \"%2\" has no closing line \"^\"")
                          .arg(record->date.isEmpty() ? QStringLiteral("without a date") : record->date,
                               record->payee));
}

QString DateOutsideMessage()
{
    return QStringLiteral("Date outside valid range, skipping record");
}

}   // namespace qifreview
