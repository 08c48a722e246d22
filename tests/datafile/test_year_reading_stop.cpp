// Opening a data file reads the shown year's records with StopForEnd: once an
// end signal has come the reading stops and nothing of the year is loaded,
// so the program ends at once instead of after hundreds of thousands of
// records. Every other reading of a year (a conversion, which stores what it
// reads) reads it whole whatever has come.
#include "controls/Interaction.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/EndSignals.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// More entries than are read between two questions about the signal.
constexpr int kEntries = 3 * kRowsBetweenEndChecks;

}   // namespace

// Run only as the child of the test below: the signal stays caught for the
// rest of the process.
TEST(YearReadingChild, DISABLED_StopsOnceAnEndSignalHasCome)
{
    ScriptedInteraction ui;
    QByteArray text;
    {
        xmlDataDocument xml;
        ASSERT_TRUE(xml.openXMLText(ReadAll(DataFileFixture(QStringLiteral("three_years.xml")))));
        CoinhrbrData doc;
        doc.StartMonth = xml.getStartMonth();
        doc.Year = 2006;
        ASSERT_TRUE(xml.getYear(doc, 2006));
        ASSERT_GE(doc.EntryCount, 1);
        const Transaction first = doc.Ledger[1];
        while (doc.EntryCount < kEntries)
            AddLoaded(doc, first);
        xml.saveYear(doc, 2006, doc.StartMonth, false);
        text = xml.getOutput().toUtf8();
    }
    xmlDataDocument xml;
    ASSERT_TRUE(xml.openXMLText(text));
    auto read = [&xml](DataFileXml::YearReading how, bool *whole) {
        CoinhrbrData doc;
        doc.Year = 2006;
        *whole = xml.getYear(doc, 2006, how);
        return doc.EntryCount;
    };
    bool whole = false;
    EXPECT_EQ(read(DataFileXml::YearReading::StopForEnd, &whole), kEntries);
    EXPECT_TRUE(whole);

    ASSERT_TRUE(CatchEndSignals([](int) { }));
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(EndSignalCaught());
    EXPECT_EQ(read(DataFileXml::YearReading::StopForEnd, &whole), 0);
    EXPECT_FALSE(whole);
    EXPECT_EQ(read(DataFileXml::YearReading::Whole, &whole), kEntries);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
}

TEST(YearReading, StopsOnceAnEndSignalHasCome)
{
    EXPECT_TRUE(ChildTestPassed(RunChildTest(QStringLiteral("YearReadingChild.*"))));
}
