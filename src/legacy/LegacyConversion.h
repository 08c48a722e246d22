#pragma once
// Converting legacy data into a new data-file object: a single year file, or
// a folder of year files named by their years. The window's opening and the
// `convert` command of coinharbor-bench both run these.
//
// Nothing is written to disk here. A single file that cannot be read, or a
// year file that holds another year or another start month than the years
// before it, ends the conversion: the result is null and the document is
// emptied, with no year loaded (Year 0). A year file of a folder that cannot
// be read is left out and named, and the others convert (see ConvertFolder);
// the caller is told which, so that such a conversion never passes for a
// whole one. Each file's read is tried again before it counts as failed
// (ReadYearBytes); `read` stands in for the reading of the files.

#include "legacy/LegacyYear.h"

#include <QFileInfoList>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class CoinhrbrData;
class LegacyHost;
class xmlDataDocument;

namespace Legacy {

// The year files of a legacy multi-year folder: each named by its year.
struct LegacyFolderScan {
    int count = 0;          // the items counted
    int first = 0;          // the lowest year
    int final = 0;          // the highest year
    QStringList messages;   // the messages of the scan, in order
};
LegacyFolderScan ScanLegacyFolder(const QFileInfoList &items);

// Reads the file into the (empty) document, computes its balances and marks
// the records changed, so that the first save stores the year. A new, empty
// data-file object whose parent is the document, or null.
std::shared_ptr<xmlDataDocument> ConvertFile(const QString &path, CoinhrbrData &doc, LegacyHost &host,
                                             const YearFileRead &read = {});

// Reads the year files first..final of the folder in turn. Each year but the
// last is stored with its balances computed from its own transactions, and
// the following year is added with the balances carried forward; the final
// year stays in the document, marked changed. A year file that cannot be read
// is left out and named: before the first year read, the file begins later;
// after it, the year carried forward from the year before stands in its
// place (accounts and definitions, no transactions), marked as a stand-in
// (StandInYear.h) and told with the old file to keep and the year whose
// opening balances will not match it. The document's
// FirstYear, FinalYear and NumYears are those of the converted years. The
// new data-file object, or null when no year could be read. *leftOut (may
// be null) gets the years left out, before the first year read or stood in
// for, in order.
std::shared_ptr<xmlDataDocument> ConvertFolder(const QString &folder, int first, int final, CoinhrbrData &doc,
                                               LegacyHost &host, QList<int> *leftOut = nullptr,
                                               const YearFileRead &read = {});

// Empties the document a conversion read into, no year loaded, as a
// conversion that fails leaves it.
void DropConversion(CoinhrbrData &doc);

// That the entries of the years `leftOut` are not in the converted books.
QString LeftOutSentence(const QList<int> &leftOut);
// What the user is asked once a folder's conversion has left `leftOut` out,
// before the books open: Open, or Cancel to keep the old files alone.
QString LeftOutQuestion(const QList<int> &leftOut);

// Stores the year in the document into the data-file object as a save does:
// balances computed from the transactions first.
void StoreYear(xmlDataDocument &xml, CoinhrbrData &doc);

}   // namespace Legacy
