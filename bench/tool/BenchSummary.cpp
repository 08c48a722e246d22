/*
 * Turns one year's month and category summaries into text lines. LoadSummaryYear opens the file
 * and loads one year into an emptied document. SummaryLines walks the months and categories
 * through the summary row builders. RunSummary times only the building of the lines, not the
 * loading. Amounts print as storage text, and a single space stands for a budget or difference
 * that does not exist.
 */
#include "BenchSummary.h"

#include "BenchCommand.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "document/SummaryRows.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace {

const QChar kTab = QLatin1Char('\t');

QString join(const QStringList &fields)
{
    return fields.join(kTab);
}

}   // namespace

QStringList SummaryLines(const CoinhrbrData &doc)
{
    QStringList lines;
    const QString blank = QStringLiteral(" ");
    // The clamp keeps the months within the year: a count of 14 builds 12 months, and a negative
    // one builds none.
    const int months = std::clamp(doc.Months, 0, 12);
    for (int k = 0; k < months; ++k) {
        const MonthSummary s = BuildMonthSummary(doc, k);
        const QString index = QString::number(k);
        for (const MonthSummaryRow &row : s.Rows)
            lines << join({QStringLiteral("month"), index, row.Cells[0], row.Cells[1],
                           row.HasBudget ? row.Budget.SaveValue() : blank, row.MonthTotal.SaveValue(),
                           row.YearToDate.SaveValue(), row.Average.SaveValue(), row.Cells[7]});
        lines << join({QStringLiteral("monthnet"), index, s.NetBudget.SaveValue(), s.NetMonth.SaveValue(),
                       s.NetYearToDate.SaveValue(), s.NetAverage.SaveValue(),
                       s.AverageMod ? QStringLiteral("1") : QStringLiteral("0")});
    }
    // Categories run from 0 to CategoryCount - 1 here. Any the builder reports as not built print
    // nothing, not even a catyear line.
    for (int r = 0; r < doc.CategoryCount; ++r) {
        const CategorySummary s = BuildCategorySummary(doc, r);
        if (!s.Built)
            continue;
        const QString index = QString::number(r);
        for (const CategorySummaryRow &row : s.Rows)
            lines << join({QStringLiteral("category"), index, row.Cells[0].trimmed(), row.Total.SaveValue(),
                           s.HasBudget ? row.Difference.SaveValue() : blank,
                           s.HasBudget ? row.YearToDate.SaveValue() : blank});
        lines << join({QStringLiteral("catyear"), index, s.YearTotal.SaveValue(), s.Average.SaveValue(),
                       s.YearToDate.SaveValue()});
    }
    return lines;
}

bool LoadSummaryYear(const QString &path, int year, CoinhrbrData &doc, QString *error)
{
    xmlDataDocument xml(&doc);
    if (!OpenDataFile(xml, path, error))
        return false;
    // A year the file does not hold fails with a reason before anything is loaded.
    if (!xml.YearsHeld().contains(year)) {
        *error = QStringLiteral("%1 holds no year %2").arg(path).arg(year);
        return false;
    }
    // Records, calendar and month count are reset before getYear, so nothing of an earlier load
    // stays in doc.
    doc.ClearAllRecords();
    doc.StartMonth = xml.getStartMonth();
    doc.FirstYear = xml.getFirstYear();
    doc.FinalYear = xml.getFinalYear();
    doc.Year = year;
    doc.Months = 0;
    xml.getYear(doc, year);
    return true;
}

int RunSummary(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const BenchCommand c(args, err, "Usage: coinharbor-bench summary FILE YEAR\n");
    // The year is read before the count is checked; the command runs only when both hold.
    const std::optional<int> year = c.number(2);
    if (!c.takes(2) || !year)
        return c.usage();
    CoinhrbrData doc;
    QString error;
    if (!LoadSummaryYear(c[1], *year, doc, &error))
        return c.failed(error);
    QElapsedTimer timer;
    timer.start();
    const QStringList lines = SummaryLines(doc);
    const double ms = ElapsedMs(timer);
    for (const QString &line : lines)
        out << line << "\n";
    err << "Summaries of " << *year << ": " << MsText(ms) << " (" << doc.Months << " months, "
        << doc.CategoryCount << " categories, " << doc.EntryCount << " entries)\n";
    return 0;
}
