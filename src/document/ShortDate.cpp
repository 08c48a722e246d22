#include "document/ShortDate.h"

#include "document/CoinhrbrData.h"

namespace {

QString TwoDigitYear(int year)
{
    const QString text = QString::number(year).right(2);
    return year < 10 ? QLatin1Char('0') + text : text;
}

QString Padded(int value, const QString &pad)
{
    return value < 10 ? pad + QString::number(value) : QString::number(value);
}

}   // namespace

ShortDateFormat ShortDateFormat::fromLocale(const QLocale &locale)
{
    return fromPattern(locale.dateFormat(QLocale::ShortFormat));
}

ShortDateFormat ShortDateFormat::fromPattern(const QString &pattern)
{
    struct Run {
        Field field;
        int length;
        int start;
        int end;
    };
    QList<Run> runs;
    bool quoted = false;
    for (int i = 0; i < pattern.size();) {
        const QChar ch = pattern.at(i);
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (!quoted && (ch == QLatin1Char('d') || ch == QLatin1Char('M') || ch == QLatin1Char('y'))) {
            int j = i;
            while (j < pattern.size() && pattern.at(j) == ch)
                ++j;
            const Field f = ch == QLatin1Char('d') ? Day : ch == QLatin1Char('M') ? Month : Year;
            // "ddd"/"dddd" are week-day names, not the day of the month.
            if (!(f == Day && j - i >= 3))
                runs.append({f, j - i, i, j});
            i = j;
            continue;
        }
        ++i;
    }

    ShortDateFormat result;
    QList<Run> fields;
    for (const Run &r : runs) {
        bool seen = false;
        for (const Run &f : fields)
            seen = seen || f.field == r.field;
        if (!seen)
            fields.append(r);
    }
    if (fields.size() != 3)
        return result;

    for (int k = 0; k < 3; ++k)
        result.order[k] = fields[k].field;
    result.padLeading = fields[0].field != Year && fields[0].length >= 2;

    // The separator: the first visible character between the first two fields.
    // Right-to-left systems write a direction mark before it ("d\u200F/M\u200F/yyyy"):
    // the mark has no shape, and taken as the separator it runs the fields
    // together, which the bidirectional layout then reorders ("52501").
    QString between = pattern.mid(fields[0].end, fields[1].start - fields[0].end);
    between.remove(QLatin1Char('\''));
    between.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    const QString trimmed = between.trimmed();
    result.separator = trimmed.isEmpty() ? between.left(1) : trimmed.left(1);
    // A format that writes the month as a name ("d MMM yyyy", the C locale's)
    // gives no model for the month as a number: blanks between numbers read
    // badly ("5 01 26"), so such a format keeps its order with "/".
    for (const Run &f : fields)
        if (f.field == Month && f.length >= 3 && trimmed.isEmpty())
            result.separator = QStringLiteral("/");
    return result;
}

QString ShortDateFormat::format(int day, int month, int year) const
{
    QString parts[3];
    for (int k = 0; k < 3; ++k) {
        const Field f = order[k];
        if (f == Year) {
            parts[k] = TwoDigitYear(year);
            continue;
        }
        const int value = f == Day ? day : month;
        if (k == 0)
            parts[k] = Padded(value, padLeading ? QStringLiteral("0") : QStringLiteral("  "));
        else
            parts[k] = Padded(value, QStringLiteral("0"));
    }
    return parts[0] + separator + parts[1] + separator + parts[2];
}

// ---- The document's date operations ----------------------------------------

QLocale CoinhrbrData::DateLocale() const
{
    return m_dateLocale ? *m_dateLocale : QLocale::system();
}

QString CoinhrbrData::SetDate(int day, int month, int year) const
{
    return ShortDateFormat::fromLocale(DateLocale()).format(day, month, year);
}
