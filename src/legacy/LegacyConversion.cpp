#include "legacy/LegacyConversion.h"

#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "document/StandInYear.h"
#include "platform/DebugLog.h"
#include "platform/WithReason.h"

#include <QDir>
#include <QFileInfo>

namespace Legacy {

namespace {

std::shared_ptr<xmlDataDocument> failed(CoinhrbrData &doc)
{
    DropConversion(doc);
    return nullptr;
}

// What the user must know of a stand-in year: that its entries were not
// read, what stands in their place, which old file holds them, and which
// year's opening will not match (`next`, 0 for none).
QString standInMessage(const QString &file, int year, int next)
{
    QString text = QStringLiteral("The old year file \"%1\" was left as it is. Keep it: its entries are in no "
                                  "other file.\nThe year %2 in the new file is a stand-in: it holds the accounts "
                                  "with the closing balances of %3, the categories, automatic transactions and "
                                  "favourites, and no entries. The name of its first account begins \"%4\".")
                       .arg(QDir::toNativeSeparators(file))
                       .arg(year)
                       .arg(year - 1)
                       .arg(StandInMark(year).trimmed());
    if (next != 0)
        text += QStringLiteral("\nThe opening balances of %1 are those its own file holds: they will not match "
                               "the closing balances of the stand-in.")
                    .arg(next);
    return WithReason(QStringLiteral("The entries of %1 could not be read").arg(year), text);
}

}   // namespace

void DropConversion(CoinhrbrData &doc)
{
    // Emptied, and no year loaded: a refused year (one the file cannot
    // keep, say) is not left showing over an empty document.
    doc.ClearAllEntries();
    doc.Year = 0;
}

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

std::shared_ptr<xmlDataDocument> ConvertFile(const QString &path, CoinhrbrData &doc, LegacyHost &host,
                                             const YearFileRead &read)
{
    if (!ReadYear(path, doc, host, read)) {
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
                                               LegacyHost &host, QList<int> *leftOut, const YearFileRead &read)
{
    if (leftOut)
        leftOut->clear();
    if (first > final)
        return failed(doc);
    auto xml = std::make_shared<xmlDataDocument>(&doc);
    const QDir dir(folder);
    int startMonth = 0;
    int firstConverted = 0;   // the first year the data-file object holds
    QList<int> standIns;      // stand-in years not yet told
    for (int year = first; year <= final; ++year) {
        const QString name = QString::number(year);
        if (!ReadYear(dir.filePath(name), doc, host, read)) {
            doc.ClearAllEntries();
            if (leftOut)
                leftOut->append(year);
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
            // one that cannot be read, so the years stay one after another,
            // and it is marked as such. It is told once the next year read
            // is known, whose opening balances will not match.
            doc.Year = year;
            doc.StartMonth = startMonth;
            xml->getYear(doc, year);
            MarkStandIn(doc);
            standIns.append(year);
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
        for (const int standIn : std::as_const(standIns))
            host.Tell(standInMessage(dir.filePath(QString::number(standIn)), standIn, year));
        standIns.clear();
        if (year == final)
            break;
        StoreYear(*xml, doc);
        xml->saveYear(doc, doc.Year, doc.StartMonth, true);
        doc.ClearAllEntries();
        AppDebug(QStringLiteral("Converted year ") + name + QStringLiteral("."));
    }
    for (const int standIn : std::as_const(standIns))
        host.Tell(standInMessage(dir.filePath(QString::number(standIn)), standIn, 0));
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

QString LeftOutSentence(const QList<int> &leftOut)
{
    QStringList years;
    for (const int year : leftOut)
        years << QString::number(year);
    return QStringLiteral("The entries of %1 %2 could not be read and are not in the converted books.")
        .arg(years.size() == 1 ? QStringLiteral("the year") : QStringLiteral("the years"),
             years.join(QStringLiteral(", ")));
}

QString LeftOutQuestion(const QList<int> &leftOut)
{
    return WithReason(LeftOutSentence(leftOut),
                      QStringLiteral("Nothing is saved until you save; the old year files stay as they are. "
                                     "Open the converted books without those entries?"));
}

}   // namespace Legacy
