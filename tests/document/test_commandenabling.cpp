/*
 * Runs EnableMenuItems over document states built by fill and checks the CommandEnabling it
 * returns: named commands on or off, the year list, the select-year state and whether it marked
 * the records changed. Each State row gives flags, record counts, the years held, and two lists of
 * command names. Only the names listed are checked in each row. The years list feeds both the
 * document's year fields and the years argument, so the two agree in each row.
 */
#include "document/CommandEnabling.h"
#include "document/CoinhrbrData.h"

#include <gtest/gtest.h>

namespace {

// One row of the table, given positionally in the field order below after its label.
struct State {
    const char *what;
    bool readOnly = false;
    bool dirtyData = false;
    bool dirtyXml = false;
    // Passed to EnableMenuItems as its second argument, telling it whether a data file is in
    // memory.
    bool xml = true;
    DocumentSource source = DocumentSource::Files;
    int accounts = 0, categories = 0, entries = 0, favourites = 0;
    // Years the file holds, first to last. An empty list leaves the document's year fields
    // untouched.
    QList<int> years = {2006};
    QStringList on;    // must be enabled
    QStringList off;   // must not be
};

// Appends default-constructed records, since only the counts matter to enabling, and copies the
// flags and source.
void fill(CoinhrbrData &d, const State &s)
{
    d.ReadOnly = s.readOnly;
    d.DirtyData = s.dirtyData;
    d.DirtyXml = s.dirtyXml;
    d.Source = s.source;
    for (int i = 0; i < s.accounts; ++i)
        d.AppendAccount(Bank {});
    for (int i = 0; i < s.categories; ++i)
        d.AppendCategory(Category {});
    for (int i = 0; i < s.entries; ++i)
        d.AppendLedgerEntry(Transaction {});
    for (int i = 0; i < s.favourites; ++i)
        d.AppendFastCode(FastCode {});
    if (!s.years.isEmpty()) {
        d.FirstYear = s.years.front();
        d.FinalYear = s.years.back();
        // The span counts both ends, so 2005 to 2007 gives NumYears 3, and MultiYear holds only
        // when the years differ.
        d.NumYears = d.FinalYear - d.FirstYear + 1;
        d.MultiYear = d.FirstYear < d.FinalYear;
    }
}

// Fields in each row, after the label: readOnly, dirtyData, dirtyXml, xml, source, then counts of
// accounts, categories, entries and favourites, then years, then the on and off lists.
const std::vector<State> states = {
    {"new document, unchanged",
     true,
     false,
     false,
     false,
     DocumentSource::None,
     0,
     0,
     0,
     0,
     {},
     {"FileNew", "FileClose", "FileBackupTo", "FileRestorefrom", "FileImport", "FileImportAcnts"},
     {"FileSave", "FileSaveAs", "FileImportCats", "FileImportTrans", "FileExport", "ConsistencyCheck",
      "FileCreateNewYear", "FileClearYear"}},
    {"new document, changed: Save As but never Save",
     true,
     true,
     false,
     false,
     DocumentSource::None,
     1,
     0,
     0,
     0,
     {},
     {"FileSaveAs", "FileClearYear", "FileImportCats", "FileExportAcnts"},
     {"FileSave", "FileCreateNewYear", "FileImportAcnts", "FileImportTrans"}},
    {"preferences document never offers Save As",
     false,
     true,
     false,
     true,
     DocumentSource::Preferences,
     2,
     3,
     0,
     0,
     {2006},
     {"FileSave", "FileImportTrans", "FileImportQIF", "TransactionsAutomatic", "FileCreateNewYear"},
     {"FileSaveAs", "FileImportAcnts", "FileImportCats", "TransactionsClear"}},
    {"file document always offers Save As",
     false,
     false,
     false,
     true,
     DocumentSource::Files,
     2,
     3,
     5,
     1,
     {2006},
     {"FileSaveAs", "TransactionsClear", "DefinesClear", "FileExport", "FileExportTrans"},
     {"FileSave", "FileImport", "FileImportTrans"}},
    {"read-only with accounts: Clear Year, not Create New Year",
     true,
     false,
     false,
     true,
     DocumentSource::Files,
     1,
     0,
     0,
     0,
     {2006},
     {"FileClearYear"},
     {"FileCreateNewYear", "FileSave"}},
    {"unwritten XML changes make Save available",
     false,
     false,
     true,
     true,
     DocumentSource::Files,
     1,
     1,
     1,
     0,
     {2005, 2006, 2007},
     {"FileSave", "ConsistencyCheck"},
     {}},
    {"several years without a data file in memory",
     false,
     false,
     false,
     false,
     DocumentSource::Files,
     1,
     1,
     1,
     0,
     {2005, 2006},
     {},
     {"ConsistencyCheck"}},
};

class EnablingTest : public ::testing::TestWithParam<State> { };

TEST_P(EnablingTest, FollowsTheDocumentState)
{
    const State &s = GetParam();
    CoinhrbrData d;
    fill(d, s);
    // The same years list goes in as the argument, so the result's year list is built from the
    // years the rows name.
    const CommandEnabling r = EnableMenuItems(d, s.xml, s.years);
    for (const QString &name : s.on)
        EXPECT_TRUE(r.isEnabled(name)) << s.what << ": " << name.toStdString();
    for (const QString &name : s.off)
        EXPECT_FALSE(r.isEnabled(name)) << s.what << ": " << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rules, EnablingTest, ::testing::ValuesIn(states));

// With a data file in memory, unwritten XML changes make EnableMenuItems set DirtyData and report
// markedDataChanged. Without one, DirtyData stays false.
TEST(Enabling, UnwrittenXmlChangesMarkTheRecordsChanged)
{
    CoinhrbrData d;
    d.DirtyXml = true;
    EXPECT_TRUE(EnableMenuItems(d, true, {2006}).markedDataChanged);
    EXPECT_TRUE(d.DirtyData);
    CoinhrbrData noXml;
    noXml.DirtyXml = true;
    EnableMenuItems(noXml, false, {});
    EXPECT_FALSE(noXml.DirtyData);
}

// The years argument comes back sorted ascending with its gap kept. It holds the years given, not
// every year from FirstYear to FinalYear.
TEST(Enabling, SelectYearListsTheYearsTheFileHolds)
{
    CoinhrbrData d;
    d.FirstYear = 2004;
    d.FinalYear = 2007;
    d.NumYears = 4;
    d.MultiYear = true;
    // A file with a gap: the entries are the years really held, the final one included.
    CommandEnabling r = EnableMenuItems(d, true, {2007, 2004, 2005});
    EXPECT_EQ(r.years, (QList<int> {2004, 2005, 2007}));
    EXPECT_TRUE(r.fileSelectEnabled);
    EXPECT_EQ(r.enabledYearEntries, 3);

    // One year: one entry under a disabled parent, no consistency check.
    CoinhrbrData single;
    single.FirstYear = single.FinalYear = 2006;
    single.NumYears = 1;
    r = EnableMenuItems(single, true, {2006});
    EXPECT_EQ(r.years, (QList<int> {2006}));
    EXPECT_FALSE(r.fileSelectEnabled);
    EXPECT_FALSE(r.isEnabled(QStringLiteral("ConsistencyCheck")));
}

}   // namespace
