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
    for (int year = first; year <= final; ++year) {
        const QString name = QString::number(year);
        if (!ReadYear(dir.filePath(name), doc, host)) {
            host.Tell(QStringLiteral("The year file ") + name
                      + QStringLiteral(" could not be read. Nothing was converted."));
            return failed(doc);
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
        if (year == final)
            break;
        StoreYear(*xml, doc);
        xml->saveYear(doc, doc.Year, doc.StartMonth, true);
        doc.ClearAllEntries();
        AppDebug(QStringLiteral("Converted year ") + name + QStringLiteral("."));
    }
    doc.CalculateBalances();
    doc.WindowModified(Changed::Data, true);
    return xml;
}

}   // namespace Legacy
