#include "legacy/LegacyConversion.h"

#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"

#include <QDir>
#include <QFileInfo>

namespace Legacy {

namespace {

std::shared_ptr<xmlDataDocument> failed(CoinhrbrData &doc)
{
    // Emptied, and no year loaded: a refused year (one the file cannot
    // keep, say) is not left showing over an empty document.
    doc.ClearAllEntries();
    doc.Year = 0;
    return nullptr;
}

}   // namespace

LegacyFolderScan ScanLegacyFolder(const QFileInfoList &items)
{
    LegacyFolderScan scan;
    for (const QFileInfo &item : items) {
        if (item.isHidden() || item.fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString name = item.fileName();
        // The year is the number at the start of the name.
        int digits = 0;
        while (digits < name.size() && digits < 9 && name.at(digits).isDigit())
            ++digits;
        const int year = digits ? name.left(digits).toInt() : 0;
        if (year < 1900 || year > 2100) {
            scan.messages << QStringLiteral("Filename [") + name
                    + QStringLiteral("] outside expected number range");
            continue;
        }
        if (QString::number(year) != name)
            scan.messages << QStringLiteral("Extraneous characters in file name: ") + name;
        if (scan.count == 0 || year < scan.first)
            scan.first = year;
        if (scan.count == 0 || year > scan.final)
            scan.final = year;
        ++scan.count;
    }
    if (scan.count > 0 && scan.count != scan.final - scan.first + 1)
        scan.messages << QStringLiteral("File names are inconsisent");
    return scan;
}

void StoreYear(xmlDataDocument &xml, CoinhrbrData &doc)
{
    doc.CalculateBalances();
    xml.saveYear(doc, doc.Year, doc.StartMonth, false);
}

std::shared_ptr<xmlDataDocument> ConvertFile(const QString &path, CoinhrbrData &doc, LegacyHost &host)
{
    if (!ReadYear(path, doc, host)) {
        host.Tell(QStringLiteral("The file ") + QFileInfo(path).fileName()
                  + QStringLiteral(" could not be read. Nothing was converted."));
        return failed(doc);
    }
    // The balances a legacy file stores may be stale or missing: the ones
    // shown and saved are those of the transactions read.
    doc.CalculateBalances();
    doc.WindowModified(Changed::Data, true);
    return std::make_shared<xmlDataDocument>(&doc);
}

std::shared_ptr<xmlDataDocument> ConvertFolder(const QString &folder, int first, int final, CoinhrbrData &doc,
                                               LegacyHost &host)
{
    if (first > final)
        return failed(doc);
    auto xml = std::make_shared<xmlDataDocument>(&doc);
    const QDir dir(folder);
    int startMonth = 0;
    int firstConverted = 0;   // the first year the data-file object holds
    for (int year = first; year <= final; ++year) {
        const QString name = QString::number(year);
        if (!ReadYear(dir.filePath(name), doc, host)) {
            doc.ClearAllEntries();
            if (firstConverted == 0) {
                // Nothing is held yet: the file begins with a later year.
                host.Tell(QStringLiteral("The year file ") + name
                          + QStringLiteral(" could not be read and is left out; the converted file begins "
                                           "after it."));
                continue;
            }
            // The year before it was stored with this year after it, made as
            // Create New Year makes one: the accounts with the balances
            // carried forward, the same categories, automatic transactions
            // and favourites, no transactions. That year stands in for the
            // one that cannot be read, so the years stay one after another.
            host.Tell(QStringLiteral("The year file ") + name
                      + QStringLiteral(" could not be read and is left out. The converted file holds %1 as a "
                                       "new year after %2: the accounts with the balances %2 ends with, its "
                                       "categories, automatic transactions and favourites, and no "
                                       "transactions.")
                            .arg(year)
                            .arg(year - 1));
            doc.Year = year;
            doc.StartMonth = startMonth;
            xml->getYear(doc, year);
            if (year == final)
                break;
            xml->saveYear(doc, year, startMonth, true);
            doc.ClearAllEntries();
            continue;
        }
        // Each year is stored under its own year and the file's one start
        // month: a file that says otherwise would overwrite another year.
        if (doc.Year != year) {
            host.Tell(QStringLiteral("The year file ") + name + QStringLiteral(" holds the year ")
                      + QString::number(doc.Year) + QStringLiteral(". Nothing was converted."));
            return failed(doc);
        }
        if (startMonth == 0)
            startMonth = doc.StartMonth;
        if (doc.StartMonth != startMonth) {
            host.Tell(QStringLiteral("The year file ") + name + QStringLiteral(" starts in month ")
                      + QString::number(doc.StartMonth) + QStringLiteral(", the years before it in month ")
                      + QString::number(startMonth) + QStringLiteral(". Nothing was converted."));
            return failed(doc);
        }
        if (firstConverted == 0)
            firstConverted = year;
        if (year == final)
            break;
        StoreYear(*xml, doc);
        xml->saveYear(doc, doc.Year, doc.StartMonth, true);
        doc.ClearAllEntries();
        AppDebug(QStringLiteral("Converted year ") + name + QStringLiteral("."));
    }
    if (firstConverted == 0) {
        host.Tell(QStringLiteral("No year file of the folder could be read. Nothing was converted."));
        return failed(doc);
    }
    doc.FirstYear = firstConverted;
    doc.FinalYear = final;
    doc.NumYears = final - firstConverted + 1;
    doc.CalculateBalances();
    doc.WindowModified(Changed::Data, true);
    return xml;
}

}   // namespace Legacy
