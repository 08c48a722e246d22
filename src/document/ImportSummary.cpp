/*
 * Builds the text shown at the end of an import from an ImportTally. The tally is filled as
 * records are read, with refusals grouped by reason. ImportSummary then writes a first line of
 * counts, one line for each record skipped as already booked, one line of refusals by reason, a
 * note of where a cancel stopped, and a closing note when anything was left in the file. refuse is
 * called once per refused record, so refusedCount equals the number of records refused.
 */
#include "document/ImportSummary.h"

#include <QStringList>

// The linear search keeps the reasons in the order each first came. A reason seen again only adds
// its line, so all records refused with the same text share one Refusal.
void ImportTally::refuse(const QString &why, qint64 line)
{
    for (Refusal &r : refused)
        if (r.why == why) {
            r.lines.append(line);
            return;
        }
    refused.append({why, {line}});
}

int ImportTally::refusedCount() const
{
    int n = 0;
    for (const Refusal &r : refused)
        n += int(r.lines.size());
    return n;
}

namespace {

// Only a count of exactly 1 takes the singular word; 0 and every other count take the plural, so a
// run that booked nothing still opens with "0" and the plural word.
QString counted(qint64 n, const char *one, const char *several)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : several));
}

// The lines of a reason; a long list names its first lines and counts the rest.
QString linesOf(const QList<qint64> &lines)
{
    // A long list is cut after ten lines: with 13 lines, the first 10 are named and " and 3 more"
    // follows.
    constexpr qsizetype kNamed = 10;
    QStringList named;
    for (qsizetype i = 0; i < lines.size() && i < kNamed; ++i)
        named << QString::number(lines[i]);
    QString text = (lines.size() == 1 ? QStringLiteral("line ") : QStringLiteral("lines ")) + named.join(QStringLiteral(", "));
    if (lines.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(lines.size() - kNamed);
    return text;
}

}   // namespace

QString ImportSummary(const ImportTally &tally, const QString &file, const ImportWords &words)
{
    QStringList parts {counted(tally.booked, words.one, words.several) + QLatin1Char(' ')
                       + QString::fromLatin1(words.booked)};
    if (tally.skipped > 0)
        parts << QStringLiteral("%1 skipped by you").arg(tally.skipped);
    if (!tally.skippedAsBooked.isEmpty())
        parts << QStringLiteral("%1 skipped as booked already").arg(tally.skippedAsBooked.size());
    const int refused = tally.refusedCount();
    if (refused > 0)
        parts << counted(refused, words.unit, words.units) + QStringLiteral(" refused");
    // The first line always appears and quotes the file name; its parts are joined with commas and
    // it ends in a full stop.
    QStringList lines {QStringLiteral("\"%1\": %2.").arg(file, parts.join(QStringLiteral(", ")))};
    if (!tally.skippedAsBooked.isEmpty()) {
        // One a line: each is to be read against the ledger.
        lines << QStringLiteral("Skipped as booked already, each as the entry named:");
        for (const ImportTally::Matched &m : tally.skippedAsBooked)
            lines << QStringLiteral("line %1: %2").arg(m.line).arg(m.entry);
    }
    if (refused > 0) {
        QStringList why;
        for (const ImportTally::Refusal &r : tally.refused)
            why << QStringLiteral("%1 %2 (%3)").arg(r.lines.size()).arg(r.why, linesOf(r.lines));
        lines << QStringLiteral("Refused: ") + why.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    if (tally.cancelledAt > 0)
        lines << QStringLiteral("The import ended at line %1; nothing from there on was taken.")
                     .arg(tally.cancelledAt);
    // The closing note comes only when part of the file was not booked. A run that booked every
    // record ends with the first line alone.
    if (refused > 0 || tally.skipped > 0 || !tally.skippedAsBooked.isEmpty() || tally.cancelledAt > 0)
        lines << (refused > 0 ? QStringLiteral("The file was not changed: all that was not booked is in it still, "
                                               "the refused at the lines named.")
                              : QStringLiteral("The file was not changed: all that was not booked is in it still."));
    return lines.join(QLatin1Char('\n'));
}
