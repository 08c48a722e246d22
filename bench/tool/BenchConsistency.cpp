/*
 * Runs the consistency subcommand. It opens one data file, scans every year from the first to the
 * final, and prints each row TAB-separated on the output with the line count and result. The
 * opening and scanning times go to the error stream.
 */
#include "BenchConsistency.h"

#include "BenchCommand.h"
#include "datafile/ConsistencyScan.h"
#include "datafile/xmlDataDocument.h"

#include <QElapsedTimer>
#include <QTextStream>

int RunConsistency(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const BenchCommand c(args, err, "Usage: coinharbor-bench consistency FILE\n");
    if (!c.takes(1))
        return c.usage();
    QElapsedTimer timer;
    timer.start();
    xmlDataDocument xml;
    QString error;
    if (!OpenDataFile(xml, c[1], &error))
        return c.failed(error);
    const double openMs = ElapsedMs(timer);
    // The restart keeps the opening time out of the scanning time.
    timer.restart();
    ConsistencyScan scan(xml, xml.getFirstYear(), xml.getFinalYear());
    scan.RunToEnd();
    const double scanMs = ElapsedMs(timer);
    for (const ConsistencyScan::Row &row : scan.Rows())
        out << QStringList(row.begin(), row.end()).join(QLatin1Char('\t')) << '\n';
    out << "Lines printed: " << scan.Lines() << '\n';
    out << "Result: " << scan.ResultText() << '\n';
    err << "Time taken: " << MsText(openMs) << " opening, " << MsText(scanMs) << " scanning ("
        << xml.YearsHeld().size() << " years, " << scan.AccountNumbers().size() << " account numbers)\n";
    return 0;
}
