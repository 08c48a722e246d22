// Switching the document between the years of its data file.
#include "controls/Interaction.h"
#include "datafile/YearSelection.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "support/SourceFiles.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Each test starts from three_years.xml loaded into a data document that the fixture's
// CoinhrbrData holds, with 2006 as the year shown and read in.
class YearSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile f(DataFileFixture(QStringLiteral("three_years.xml")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // SelectYear works through doc.xmlData. The CoinhrbrData in the last test is never given
        // one, and SelectYear returns false for it.
        doc.xmlData = std::make_shared<xmlDataDocument>(&doc);
        ASSERT_TRUE(doc.xmlData->openXMLText(f.readAll()));
        doc.StartMonth = doc.xmlData->getStartMonth();
        // Year is set to match the year read, because the tests compare doc.Year after each
        // switch.
        doc.Year = 2006;
        doc.xmlData->getYear(doc, 2006);
    }
    ScriptedInteraction ui;
    CoinhrbrData doc;
};

// An added 2006 entry must survive a trip to 2005 (4 entries) and back: 1 loaded plus 1 added
// gives 2. Only the document's own data is marked clean after the switch.
TEST_F(YearSelectionTest, ChangesOfTheYearShownSurviveASwitchAndBack)
{
    ASSERT_EQ(doc.EntryCount, 1);
    Transaction t = doc.Ledger[1];
    t.Description = QStringLiteral("Added in 2006");
    t.Day = 11;
    doc.AddTransaction(t);
    doc.WindowModified(Changed::Data, true);

    ASSERT_TRUE(SelectYear(doc, 2005));
    EXPECT_EQ(doc.Year, 2005);
    EXPECT_EQ(doc.EntryCount, 4);
    EXPECT_FALSE(doc.DirtyData);
    EXPECT_TRUE(doc.DirtyXml);   // still marked changed until Save

    ASSERT_TRUE(SelectYear(doc, 2006));
    ASSERT_EQ(doc.EntryCount, 2);
    EXPECT_EQ(doc.Ledger[2].Description, QStringLiteral("Added in 2006"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// With no change made, a switch to 2007 must leave the file's bytes identical and clear both dirty
// flags.
TEST_F(YearSelectionTest, UnchangedSwitchPutsNothingIntoTheFile)
{
    const QByteArray before = doc.xmlData->getOutputBytes();
    ASSERT_TRUE(SelectYear(doc, 2007));
    EXPECT_EQ(doc.EntryCount, 0);
    EXPECT_EQ(doc.Months, 0);   // nothing inherited from 2006
    EXPECT_FALSE(doc.DirtyData);
    EXPECT_FALSE(doc.DirtyXml);
    EXPECT_EQ(doc.xmlData->getOutputBytes(), before);
}

// A year missing from the file returns false and keeps the shown year and its single entry
// untouched.
TEST_F(YearSelectionTest, AYearTheFileDoesNotHoldChangesNothing)
{
    EXPECT_FALSE(SelectYear(doc, 2009));
    EXPECT_EQ(doc.Year, 2006);
    EXPECT_EQ(doc.EntryCount, 1);
    CoinhrbrData empty;
    EXPECT_FALSE(SelectYear(empty, 2006));
}

}   // namespace
