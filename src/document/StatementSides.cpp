/*
 * Writes and reads the notes of held statement sides as text lines: a header line, then one
 * tab-separated line of 16 fields per HeldSide, then any lines an earlier read could not use,
 * copied back unchanged. FromBytes reads what bytes writes, field by field at the same positions.
 * It refuses the whole input unless the first line is the header. A line that does not split into
 * 16 fields, or whose numbers, amounts, date or time fail to parse, is counted and kept in
 * m_unread, so the next bytes() writes it out again.
 */
#include "document/StatementSides.h"

#include <QStringList>

namespace {

const QByteArray kHeader = "Coinharbor statement sides 1";

// Texts are percent-encoded, so that no tab or line end of a payee can
// break a line apart.
QByteArray text(const QString &s)
{
    // The second argument lists characters left as they are, so spaces stay readable while tabs,
    // line ends and '%' itself become %XX escapes.
    return s.toUtf8().toPercentEncoding(" ");
}

QString textOf(const QByteArray &b)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(b));
}

QByteArray date(const QDate &d)
{
    return d.toString(Qt::ISODate).toLatin1();
}

// Empty or non-numeric text such as "12a" gives nullopt, which makes FromBytes keep the whole line
// unread.
std::optional<int> number(const QByteArray &b)
{
    bool ok = false;
    const int n = b.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}   // namespace

SideEntry SideEntry::Of(const Transaction &t)
{
    return {t.Year, t.Month, t.Day, t.AccountNo, t.ToAccount, t.Amount, t.Description};
}

QByteArray StatementSides::bytes() const
{
    QByteArray out = kHeader + '\n';
    for (const HeldSide &s : m_held) {
        const QList<QByteArray> fields {
            QByteArray::number(s.entry.year),  QByteArray::number(s.entry.month),
            QByteArray::number(s.entry.day),   QByteArray::number(s.entry.from),
            QByteArray::number(s.entry.to),    s.entry.amount.SaveValue().toLatin1(),
            text(s.entry.description),         QByteArray::number(s.account),
            date(s.record.date),               s.record.amount.SaveValue().toLatin1(),
            text(s.record.payee),              text(s.record.memo),
            text(s.record.number),             s.imported.toUTC().toString(Qt::ISODate).toLatin1(),
            text(s.file),                      QByteArray::number(s.line),
        };
        // Field order matters: FromBytes reads f[5] and f[9] as amounts, f[8] as the date, f[13]
        // as the import time and f[15] as the line number.
        out += fields.join('\t') + '\n';
    }
    // Lines that did not read come after every held side, so a round trip keeps their content but
    // not their place among the other lines.
    for (const QByteArray &line : m_unread)
        out += line + '\n';
    return out;
}

std::optional<StatementSides> StatementSides::FromBytes(const QByteArray &bytes, qsizetype *unread)
{
    // A final '\n' leaves an empty last element, which the empty-line check below skips.
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kHeader)
        return std::nullopt;
    StatementSides out;
    qsizetype bad = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 16) {
            ++bad;
            out.m_unread.append(line);
            continue;
        }
        const std::optional<int> year = number(f[0]), month = number(f[1]), day = number(f[2]), from = number(f[3]),
                                 to = number(f[4]), account = number(f[7]), lineNo = number(f[15]);
        const std::optional<Money> amount = Money::fromSavedText(QLatin1StringView(f[5]));
        const std::optional<Money> recordAmount = Money::fromSavedText(QLatin1StringView(f[9]));
        const QDate recordDate = QDate::fromString(QString::fromLatin1(f[8]), Qt::ISODate);
        const QDateTime imported = QDateTime::fromString(QString::fromLatin1(f[13]), Qt::ISODate);
        // One failed field keeps the whole line unread rather than holding a side with made-up
        // values.
        if (!year || !month || !day || !from || !to || !account || !lineNo || !amount || !recordAmount
            || !recordDate.isValid() || !imported.isValid()) {
            ++bad;
            out.m_unread.append(line);
            continue;
        }
        HeldSide s;
        s.entry = {*year, *month, *day, *from, *to, *amount, textOf(f[6])};
        s.account = *account;
        s.record = {recordDate, *recordAmount, textOf(f[10]), textOf(f[11]), textOf(f[12])};
        s.imported = imported.toUTC();
        s.file = textOf(f[14]);
        s.line = *lineNo;
        out.m_held.append(s);
    }
    // The caller may pass null when it does not want the count.
    if (unread)
        *unread = bad;
    return out;
}
