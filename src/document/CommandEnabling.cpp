/*
 * Works out which menu commands a document allows from its record counts, dirty flags, read-only
 * state and source, and collects their names in a set that the caller applies. The pass is not
 * free of side effects: when only the XML is dirty it marks the data changed on the document, and
 * it does this before the FileSave test so that test sees the mark. The Select Year entries come
 * from the caller's list of years, sorted and with duplicates removed.
 */
#include "document/CommandEnabling.h"

#include "document/CoinhrbrData.h"

#include <algorithm>

const QStringList &AlwaysEnabledCommands()
{
    static const QStringList names = {
        QStringLiteral("FileNew"),
        QStringLiteral("FileClose"),
        QStringLiteral("FileBackupTo"),
        QStringLiteral("FileRestorefrom"),
        QStringLiteral("FilePrinterSettings"),
        QStringLiteral("AppleAboutCoin"),
        QStringLiteral("HelpPreferences"),
        QStringLiteral("HelpGetS"),
        QStringLiteral("HelpCheckVersion"),
    };
    return names;
}

CommandEnabling EnableMenuItems(CoinhrbrData &doc, bool hasXmlData, const QList<int> &yearsInFile)
{
    CommandEnabling r;
    auto on = [&r](const char *name) { r.enabled.insert(QString::fromLatin1(name)); };

    // This runs before the FileSave test, so the change it marks can count there in the same pass,
    // and the result records that it happened.
    if (hasXmlData && doc.DirtyXml && !doc.DirtyData) {
        doc.WindowModified(Changed::Data, true);
        r.markedDataChanged = true;
    }
    if (!doc.ReadOnly && doc.DirtyData)
        on("FileSave");
    if (doc.Source == DocumentSource::Files || (doc.Source == DocumentSource::None && doc.DirtyData))
        on("FileSaveAs");
    for (const QString &name : AlwaysEnabledCommands())
        r.enabled.insert(name);

    if (doc.AccountCount > 0) {
        if (!doc.ReadOnly)
            on("FileCreateNewYear");
        on("FileClearYear");
    }
    if (doc.CategoryCount > 0) {
        on("TransactionsAutomatic");
        on("FileImportQIF");
    }
    if (doc.EntryCount > 0)
        on("TransactionsClear");
    if (doc.FastCodeCount > 0)
        on("DefinesClear");

    // FileImport is inserted by whichever of the three lists is empty, and the set keeps one copy.
    // Categories can be imported only once accounts exist, and transactions only once categories
    // exist, so each import opens after the list it depends on.
    if (doc.AccountCount == 0) {
        on("FileImport");
        on("FileImportAcnts");
    } else {
        on("FileExport");
        on("FileExportAcnts");
    }
    if (doc.CategoryCount == 0) {
        on("FileImport");
        if (doc.AccountCount > 0)
            on("FileImportCats");
    } else {
        on("FileExport");
        on("FileExportCats");
    }
    if (doc.EntryCount == 0) {
        on("FileImport");
        if (doc.CategoryCount > 0)
            on("FileImportTrans");
    } else {
        on("FileExport");
        on("FileExportTrans");
    }

    // The year entries are the years the data file really holds, so none names
    // a missing year and the final year is always reachable. Without a data
    // file in memory there is nothing to select or check.
    if (hasXmlData) {
        r.years = yearsInFile;
        std::sort(r.years.begin(), r.years.end());
        r.years.erase(std::unique(r.years.begin(), r.years.end()), r.years.end());
    }
    // The submenu and the consistency check need a multi-year file holding at least two distinct
    // years after the duplicates are removed. When that holds, every year entry is enabled.
    if (hasXmlData && doc.MultiYear && doc.NumYears > 1 && r.years.size() > 1) {
        r.fileSelectEnabled = true;
        r.enabledYearEntries = r.years.size();
        on("ConsistencyCheck");
    }
    return r;
}
