#include "BenchQif.h"

#include "BenchCommand.h"

#include "core/TypedAmount.h"
#include "platform/FileToRead.h"
#include "qif/QifReader.h"
#include "qif/StatementMessages.h"

#include <QTextStream>

#include <optional>

using namespace qif;

namespace {

// A day or month as a plain number ("03" as 3); a text that is no whole
// number as it stands.
QString plain(const QString &part)
{
    const std::optional<int> v = DateNumber(part);
    return v ? QString::number(*v) : part;
}

}   // namespace

QStringList QifLines(const QByteArray &bytes, int year, int startMonth, DateOrder systemOrder, const QString &path,
                     bool *refused, QChar systemMark, const QStringList &ownSigns, const QLocale &dateLocale)
{
    const QifFile f = ReadQif(bytes, systemOrder, systemMark, ownSigns);
    if (refused)
        *refused = f.refused();
    if (f.refused())
        return {RefusalMessage(f, path)};
    QStringList lines;
    std::optional<ImportYear> into;
    if (year > 0)
        into = ImportYear {year, startMonth, dateLocale};
    for (const StatementMessage &m : MessagesBeforeReview(f, into))
        lines << m.text;
    for (int i = 0; i < f.count(); ++i) {
        // A saved field longer than a record keeps skips the record, and a
        // line only shown is cut, as in the import.
        if (const QString tooLong = TooLongMessage(f, i); !tooLong.isEmpty()) {
            lines << tooLong;
            continue;
        }
        // A record whose date cannot be read, or lies outside the year, was
        // named before the records.
        if (f.unreadable(i, year, startMonth))
            continue;
        QIFRecord r = f.record(i);
        if (year > 0 ? !CheckImportDate(r, year, startMonth, f.order) : !SplitImportDate(r, f.order))
            continue;
        if (const QString cut = CutShortMessage(f, i); !cut.isEmpty())
            lines << cut;
        const std::optional<Money> amount = f.amount(r.Amount);
        const QString date = plain(r.Day) + QLatin1Char('/') + plain(r.Month) + QLatin1Char('/') + r.Year;
        lines << QStringList {date, amount ? amount->SaveValue() : r.Amount, r.Description, r.Memo, r.Type}
                     .join(QLatin1Char('\t'));
    }
    if (const QString unclosed = UnclosedMessage(f); !unclosed.isEmpty())
        lines << unclosed;
    return lines;
}

QByteArray GenerateQif(int records, int year)
{
    static const char *const payees[] = {"Supermarket", "Café Zürich", "Salary", "Rent", "Fuel station"};
    QByteArray out("!Type:Bank\r\n^\r\n");
    out.reserve(qsizetype(records) * 70 + 32);
    for (int i = 0; i < records; ++i) {
        const int month = 1 + (i / 28) % 12;
        const int y = month < 7 ? year + 1 : year;
        const int cents = (i * 7919) % 250000;
        out += "D" + QByteArray::number(1 + i % 28) + '/' + QByteArray::number(month) + '/'
            + QByteArray::number(y % 100).rightJustified(2, '0') + "\r\n";
        out += (i % 3 == 0 ? "T" : "T-") + QByteArray::number(cents / 100) + '.'
            + QByteArray::number(cents % 100).rightJustified(2, '0') + "\r\n";
        out += QByteArray("P") + payees[i % 5] + "\r\n";
        if (i % 4 == 0)
            out += "Mref " + QByteArray::number(i) + "\r\n";
        out += "LHousehold\r\n^\r\n";
    }
    return out;
}

int RunQif(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const BenchCommand c(args, err, "Usage: coinharbor-bench qif FILE [YEAR STARTMONTH]\n");
    if (!c.takes(1) && !c.takes(3))
        return c.usage();
    int year = 0, startMonth = 1;
    if (c.takes(3)) {
        const std::optional<int> y = c.number(2), m = c.number(3);
        if (!y || *y < 1 || !m || *m < 1 || *m > 12) {
            err << "YEAR needs a year and STARTMONTH a month from 1 to 12\n";
            return 2;
        }
        year = *y;
        startMonth = *m;
    }
    QString why;
    const std::optional<QByteArray> bytes = ReadFileToRead(c[1], ReadBounds::QifStatement, &why);
    if (!bytes) {
        out << FileMessage(FileErrorMessage(), c[1], why) << "\n";
        return 1;
    }
    bool refused = false;
    // A statement that proves no order of its dates is read as this system
    // writes dates, and one that proves no decimal mark with the program's,
    // as the import reads it.
    for (const QString &line : QifLines(*bytes, year, startMonth, LocaleDateOrder(QLocale::system()), c[1],
                                        &refused, FormatDecimalMark(IntNumFormat()),
                                        OwnCurrencySigns(IntNumFormat()), QLocale::system()))
        out << line << "\n";
    return refused ? 1 : 0;
}
