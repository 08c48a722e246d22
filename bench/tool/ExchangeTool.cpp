// `coinharbor-bench export` and `import`: the exchange files of one year,
// written and read through the same functions as the menu commands.
#include "BenchCommand.h"
#include "BenchTool.h"

#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "textio/ExchangeFiles.h"
#include "textio/TextImport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// Both loops below walk the lists in this order, so the categories are read after the accounts
// they name and the transactions after both.
const textio::ExchangeList kOrder[] = {textio::ExchangeList::Accounts, textio::ExchangeList::Categories,
                                       textio::ExchangeList::Transactions};

}   // namespace

// Opens the data file, loads the one asked year and writes its three exchange files into the
// folder. The time covers writing only, not opening. The first failure returns with ok false and
// the error; files written before it stay.
ExportYearResult ExportYear(const QString &dataFile, int year, const QString &folder)
{
    ExportYearResult r;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    if (!OpenDataFile(xml, dataFile, &r.error))
        return r;
    // For example, a file holding 2005 to 2007 asked for 2008 stops here with "holds the years
    // 2005 to 2007".
    if (year < xml.getFirstYear() || year > xml.getFinalYear()) {
        r.error = QStringLiteral("%1 holds the years %2 to %3")
                      .arg(dataFile)
                      .arg(xml.getFirstYear())
                      .arg(xml.getFinalYear());
        return r;
    }
    doc.StartMonth = xml.getStartMonth();
    doc.Year = year;
    xml.getYear(doc, year);
    QElapsedTimer timer;
    timer.start();
    for (textio::ExchangeList list : kOrder) {
        const QString path = QDir(folder).filePath(textio::ExchangeFileName(list));
        QString error;
        if (!textio::ExportExchangeFile(doc, list, path, &error)) {
            r.error = QStringLiteral("Cannot write %1: %2").arg(path, error);
            return r;
        }
    }
    r.milliseconds = ElapsedMs(timer);
    // The sum of the three lists written.
    r.records = doc.AccountCount + doc.CategoryCount + doc.EntryCount;
    r.ok = true;
    return r;
}

// Reads the folder's three exchange files into one fresh document, then saves it as that year of a
// new data file at out.
ImportFolderResult ImportFolder(const QString &folder, const QString &out)
{
    ImportFolderResult r;
    CoinhrbrData doc;
    QElapsedTimer timer;
    timer.start();
    for (textio::ExchangeList list : kOrder) {
        const QString path = QDir(folder).filePath(textio::ExchangeFileName(list));
        bool read = false;
        QString why;
        const textio::ImportResult result = textio::ImportExchangeFile(
            doc, list, path,
            [&r](CoinhrbrData &d, bool) {
                r.messages << d.ImportError + QLatin1Char('\t') + d.ImportData;
                return textio::ImportAnswer::Skip;
            },
            &read, &why,
            // The note the import asks before it reads a file it guessed the
            // letters of, printed and read on.
            [&r](const QString &note) {
                r.messages << note;
                return true;
            });
        // Added before the check, so a file that cannot be read still counts what it took.
        r.taken += result.taken;
        if (!read) {
            r.error = QStringLiteral("Cannot read %1: %2").arg(path, why);
            return r;
        }
    }
    // Covers reading only, not saving.
    r.milliseconds = ElapsedMs(timer);
    // The year stays 0 unless an imported account set it.
    if (doc.Year == 0) {
        r.error = QStringLiteral("No account was imported: the document has no year");
        return r;
    }
    // Balances come from the imported records before the year is saved.
    doc.CalculateBalances();
    xmlDataDocument xml(&doc);
    xml.saveYear(doc, doc.Year, doc.StartMonth, false);
    const WriteResult written = DocumentFileRules::WriteDataFile(xml, out);
    if (!written.ok()) {
        r.error = QStringLiteral("Cannot write %1: %2").arg(out, written.error);
        return r;
    }
    r.ok = true;
    return r;
}
