#include "datafile/YearSelection.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"

bool SelectYear(CoinhrbrData &doc, int year)
{
    if (!doc.xmlData || !doc.xmlData->YearsHeld().contains(year))
        return false;
    // The changes of the year shown go into the data file in memory, with or
    // without a file on disk, so switching years never loses them; Save
    // writes them out.
    if (doc.DirtyData) {
        doc.CalculateBalances();
        doc.xmlData->saveYear(doc, doc.Year, doc.StartMonth, false);
        doc.WindowModified(Changed::XML, true);
        doc.WindowModified(Changed::Data, false);
    }
    LoadYear(doc, year);
    return true;
}

void LoadYear(CoinhrbrData &doc, int year)
{
    doc.ClearAllEntries();
    doc.Months = 0;
    doc.Year = year;
    if (doc.xmlData)
        doc.xmlData->getYear(doc, year);
    doc.ShowLoadedYear();
}
