// Opening a legacy data file in a main window: the conversion question, the
// repair windows through the Interaction seam, a single file and a year
// folder converted into the XML data file, and conversions that stop.

#include "../legacy/LegacyWriter.h"
#include "support/FrameFixture.h"

#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "datafile/xmlDataDocument.h"
#include "document/StandInYear.h"
#include "legacy/LegacyConversion.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/LegacyWindows.h"
#include "mainwindow/XmlCheck.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace LegacyTest;

namespace {

// The years of a folder, each starting with the balances the one before ended with.
QList<Year> ChainedYears(int first, int count)
{
    // Each year comes from SmallYear(first + i, 1); from the second year on, its accounts open
    // with the closing balances that a scratch CoinhrbrData computed for the year before, while
    // the Final stored in every account stays 123.45.
    QList<Year> years;
    // Empty on the first pass, so the first year keeps the initial balances SmallYear gave it.
    QList<Money> initial;
    for (int i = 0; i < count; ++i) {
        Year y = SmallYear(first + i, 1);
        // The loop runs over initial, not over the accounts, so only as many accounts as were
        // carried over (two) get new initial balances; initial[0] lands on y.accounts[0].
        for (qsizetype a = 0; a < initial.size(); ++a)
            y.accounts[a].Initial = initial[a];
        // Stored final balances are stale on purpose: the conversion computes its own.
        for (Bank &b : y.accounts)
            b.Final = Money::fromText(QStringLiteral("123.45"));
        // The scratch document derives the finals the way a conversion would be expected to, and
        // the year itself is never given them.
        CoinhrbrData d;
        for (const Bank &b : y.accounts)
            d.AppendAccount(b);
        for (const Transaction &t : y.ledger)
            d.AppendLedgerEntry(t);
        d.CalculateBalances();
        // Accounts 1 and 2 of the scratch document feed y.accounts[0] and [1] of the next year, so
        // the chain relies on SmallYear giving at least two accounts.
        initial = {d.Accounts[1].Final, d.Accounts[2].Final};
        years << y;
    }
    return years;
}

// Each test gets a fresh temporary folder and a scripted interaction; ui answers dialogs with the
// queued scripts in order and records the dialogs, messages, questions and anything it did not
// expect.
class LegacyConversion : public FrameTest {
protected:
    QTemporaryDir dir;
    ScriptedInteraction ui;

    // Any text but "Yes" clicks No; the script returns the dialog's own result.
    void answerXmlCheck(const char *button)
    {
        // Must be queued before ReadData raises the question, ahead of any script meant for a
        // later dialog.
        ui.dialogScripts.push_back([button](QDialog *d) {
            auto *check = qobject_cast<XmlCheck *>(d);
            EXPECT_TRUE(check);
            // A dialog of another kind gets no click: the failure is recorded and its result
            // passed back unchanged.
            if (check)
                (QLatin1String(button) == QLatin1String("Yes") ? check->YesButton : check->NoButton)->click();
            return d->result();
        });
    }

    // As the start-up search opens a legacy folder.
    std::unique_ptr<Coinhrbr> openFolder(const QString &folder, int first, int final)
    {
        // Sets the multi-year fields a start-up search would set before the read; with 2005 and
        // 2007 NumYears is 3 and ReadData reads folder/2007.
        auto w = openWindow(false);
        w->MultiYear = true;
        w->FirstYear = first;
        w->FinalYear = final;
        w->NumYears = final - first + 1;
        w->FileMode = DocumentMode::OpenDocument;
        ReadData(*w, QDir(folder).filePath(QString::number(final)), true);
        return w;
    }

    // The folder "Coinharbor Data" in parent, the i-th year file named first + i.
    QString writeFolder(const QString &parent, const QList<Year> &years, int first)
    {
        // The conversion later writes "Coinharbor Data.xml" beside this folder, in parent, not
        // inside it.
        const QString folder = QDir(parent).filePath(QStringLiteral("Coinharbor Data"));
        QDir().mkpath(folder);
        // Files are named by year alone, e.g. first 2005 and three years give 2005, 2006 and 2007.
        for (qsizetype i = 0; i < years.size(); ++i)
            EXPECT_TRUE(
                Writer {TaggedFile(years[i])}.save(QDir(folder).filePath(QString::number(first + i))));
        return folder;
    }

    // The folder of 2005 to 2007 in dir whose 2006 cannot be read (cut off
    // before its Global section ends): its bytes.
    QByteArray folderWithoutA2006(QString *folder, QString *file2006)
    {
        // The whole chain is written first so 2005 and 2007 stay readable; only 2006 is then
        // overwritten.
        const QList<Year> years = ChainedYears(2005, 3);
        *folder = writeFolder(dir.path(), years, 2005);
        *file2006 = QDir(*folder).filePath(QStringLiteral("2006"));
        QByteArray bytes = TaggedFile(years[1]);
        // Cutting at the closing tag drops it and everything after, so the Global section never
        // ends.
        bytes.truncate(bytes.indexOf("</Global>"));
        EXPECT_TRUE(Writer {bytes}.save(*file2006));
        // Tests compare these bytes with the file afterwards to show it was left as it was.
        return bytes;
    }

    // The data file a conversion wrote, opened again as an XML data file.
    std::unique_ptr<Coinhrbr> openWritten(const QString &xml)
    {
        // The same order as a reopening elsewhere in these tests: OpenXMLFile first, then ReadData
        // on the same path.
        auto w = openWindow(false);
        EXPECT_TRUE(OpenXMLFile(*w, xml));
        ReadData(*w, xml, true);
        return w;
    }

    // The state a window is left in when a conversion is declined or stopped: a read-only empty
    // document, counted as loaded, with no XML document and nothing to save.
    void expectUnconverted(Coinhrbr &w)
    {
        EXPECT_TRUE(w.ReadOnly);
        EXPECT_TRUE(w.NoData);
        EXPECT_TRUE(w.Loaded);
        EXPECT_FALSE(w.xmlData);
        EXPECT_EQ(w.AccountCount, 0);
        EXPECT_EQ(w.EntryCount, 0);
        EXPECT_FALSE(w.DirtyData);
        EXPECT_FALSE(w.DirtyXml);
        EXPECT_EQ(w.FileMode, DocumentMode::NewDocument);
    }
};

}   // namespace

TEST_F(LegacyConversion, SingleFileConvertsAndSavesBesideItself)
{
    // A legacy file without an extension; its XML twin takes the same name with ".xml" added.
    const QString legacy = dir.filePath(QStringLiteral("Budget"));
    const QByteArray bytes = TaggedFile(ChainedYears(2006, 1)[0]);
    ASSERT_TRUE(Writer {bytes}.save(legacy));
    // A file of the target's name keeps its bytes until a save replaces it.
    const QString target = legacy + QStringLiteral(".xml");
    ASSERT_TRUE(Writer {QByteArray("older")}.save(target));

    auto w = openWindow(false);
    answerXmlCheck("Yes");
    // The conversion happens in memory: the window points at Budget.xml and is marked dirty, but
    // nothing is written yet.
    ReadData(*w, legacy, true);
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('/')).toStdString();
    // The conversion question is the only dialog shown.
    EXPECT_EQ(ui.dialogs, QStringList {QStringLiteral("Coinharbor")});
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Budget"));
    EXPECT_EQ(w->DataT->text(), QStringLiteral("Data Level 4.4"));
    ASSERT_TRUE(w->xmlData);
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(w->DirtyXml);
    ASSERT_EQ(w->AccountCount, 2);
    // The finals are computed from the ledger, so the stale 123.45 from ChainedYears must not
    // survive.
    EXPECT_EQ(w->Accounts[1].Final, Money::fromText(QStringLiteral("2841.51")));   // not the stored 123.45
    EXPECT_EQ(w->Accounts[2].Final, Money::fromText(QStringLiteral("350.50")));
    // Before any save both files still hold what they held.
    EXPECT_EQ(ReadAll(target), QByteArray("older"));
    EXPECT_EQ(ReadAll(legacy), bytes);

    // Only the save replaces Budget.xml; the legacy file still keeps its bytes afterwards.
    ASSERT_TRUE(writeXML(*w));
    EXPECT_EQ(ReadAll(legacy), bytes);
    // A fresh window reads the written file to show the conversion round-trips.
    auto again = openWindow(false);
    ASSERT_TRUE(OpenXMLFile(*again, target));
    ReadData(*again, target, true);
    EXPECT_EQ(again->Year, 2006);
    // EntryCount 4 with Ledger[4] as the last entry: the ledger is read from index 1 here.
    ASSERT_EQ(again->EntryCount, 4);
    // A description with a character outside ASCII has to come through the conversion and the XML
    // save unchanged.
    EXPECT_EQ(again->Ledger[4].Description, QString::fromLatin1("Caf\xe9"));
    EXPECT_EQ(again->Accounts[1].Final, Money::fromText(QStringLiteral("2841.51")));
}

TEST_F(LegacyConversion, YearFolderOpensAsXmlWithTheSameBalances)
{
    const QList<Year> years = ChainedYears(2005, 3);
    const QString folder = writeFolder(dir.path(), years, 2005);
    answerXmlCheck("Yes");
    // The final year, 2007, is the one shown after the folder opens.
    auto w = openFolder(folder, 2005, 2007);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor Data"));
    EXPECT_EQ(w->Year, 2007);
    EXPECT_EQ(w->DataFileInfo.fileName(), QStringLiteral("Coinharbor Data.xml"));
    // Named after the folder, but absent until writeXML.
    EXPECT_FALSE(QFile::exists(w->DataFileInfo.filePath()));   // written at the first save
    ASSERT_TRUE(writeXML(*w));

    // Each year of the XML file holds the balances of that year's legacy file.
    auto opened = openWritten(dir.filePath(QStringLiteral("Coinharbor Data.xml")));
    ASSERT_TRUE(opened->xmlData);
    EXPECT_EQ(opened->FirstYear, 2005);
    EXPECT_EQ(opened->FinalYear, 2007);
    // Each legacy year is read directly, outside any window, and its balances computed afresh to
    // compare with the year the XML file holds.
    for (const Year &y : years) {
        SCOPED_TRACE(y.year);
        CoinhrbrData legacy;
        HeadlessLegacyHost host;
        ASSERT_TRUE(Legacy::ReadYear(QDir(folder).filePath(QString::number(y.year)), legacy, host));
        legacy.CalculateBalances();
        CoinhrbrData loaded;
        opened->xmlData->getYear(loaded, y.year);
        ASSERT_EQ(loaded.AccountCount, 2);
        ASSERT_EQ(loaded.EntryCount, legacy.EntryCount);
        for (int a = 1; a <= 2; ++a) {
            EXPECT_EQ(loaded.Accounts[a].Initial, legacy.Accounts[a].Initial);
            EXPECT_EQ(loaded.Accounts[a].Final, legacy.Accounts[a].Final);
            // Guards against the stale stored finals being copied instead of computed.
            EXPECT_NE(loaded.Accounts[a].Final, Money::fromText(QStringLiteral("123.45")));
        }
    }
}

TEST_F(LegacyConversion, NoLeavesAnEmptyReadOnlyDocumentAndTheFilesAsTheyWere)
{
    const QString legacy = dir.filePath(QStringLiteral("Budget"));
    const QByteArray bytes = TaggedFile(SmallYear());
    ASSERT_TRUE(Writer {bytes}.save(legacy));
    auto w = openWindow(false);
    answerXmlCheck("No");
    ReadData(*w, legacy, true);
    expectUnconverted(*w);
    EXPECT_EQ(w->DataFileInfo.fileName(), QStringLiteral("Budget"));
    // Declining writes nothing: the folder still holds only the legacy file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("Budget")});
    EXPECT_EQ(ReadAll(legacy), bytes);
}

TEST_F(LegacyConversion, AYearThatCannotBeUsedStopsTheWholeConversion)
{
    struct Case {
        const char *name;
        // The damage edits the 2006 year and replaces the bytes that file 2006 will hold.
        std::function<void(Year &, QByteArray &)> damage;   // the year in file 2006, its bytes
        QStringList messages;
    };
    const QList<Case> cases = {
        {"another year",
         [](Year &y, QByteArray &bytes) {
             // The file named 2006 now claims the year 2005.
             y.year = 2005;
             bytes = TaggedFile(y);
         },
         {QStringLiteral("The year file 2006 holds the year 2005. Nothing was converted.")}},
        {"another start month",
         [](Year &y, QByteArray &bytes) {
             // Its start month no longer matches the other years of the folder.
             y.startMonth = 4;
             bytes = TaggedFile(y);
         },
         {QStringLiteral("The year file 2006 starts in month 4, the years before it in month 1. "
                         "Nothing was converted.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own parent folder, so the missing XML file checked below can only be
        // this case's.
        const QString parent = dir.filePath(QLatin1String(c.name));
        QList<Year> years = ChainedYears(2005, 3);
        const QString folder = writeFolder(parent, years, 2005);
        const QString file2006 = QDir(folder).filePath(QStringLiteral("2006"));
        QByteArray bytes;
        // years[1] is the year of file 2006.
        c.damage(years[1], bytes);
        ASSERT_TRUE(Writer {bytes}.save(file2006));
        // ui lives across the loop, so the messages from an earlier case are cleared first; the
        // question script is queued again below because each opening uses one up.
        ui.messages.clear();
        answerXmlCheck("Yes");
        auto w = openFolder(folder, 2005, 2007);
        EXPECT_EQ(ui.messages, c.messages);
        expectUnconverted(*w);
        EXPECT_FALSE(QFile::exists(QDir(parent).filePath(QStringLiteral("Coinharbor Data.xml"))));
        // Stopping leaves even the damaged file exactly as written.
        EXPECT_EQ(ReadAll(file2006), bytes);
    }
}

// A year of the folder that cannot be read at all is left out and named;
// the others convert, and the folder stays as it was.
TEST_F(LegacyConversion, AYearThatCannotBeReadIsLeftOutAndTheOthersConvert)
{
    QString folder, file2006;
    const QByteArray bytes = folderWithoutA2006(&folder, &file2006);
    answerXmlCheck("Yes");
    // Asked before the books open, with 2006 named; Return would keep the
    // old files alone.
    ui.answers.push_back(QStringLiteral("Open"));
    // The question about the left-out year must come before the window opens the books; the queued
    // "Open" answers it.
    auto w = openFolder(folder, 2005, 2007);
    EXPECT_EQ(ui.questions, QStringList {Legacy::LeftOutQuestion({2006})});
    EXPECT_TRUE(ui.questions.value(0).contains(QStringLiteral("the year 2006 could not be read")));
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
    EXPECT_EQ(ui.messages,
              (QStringList {QStringLiteral("Database Content Error\nThe file ends before its Global section "
                                           "does, so it does not say what the year holds."),
                            QStringLiteral("File Read Error, File Type 4.4"),
                            QStringLiteral("The entries of 2006 could not be read\n"
                                           "The old year file \"%1\" was left as it is. Keep it: its entries "
                                           "are in no other file.\n"
                                           "The year 2006 in the new file is a stand-in: it holds the accounts "
                                           "with the closing balances of 2005, the categories, automatic "
                                           "transactions and favourites, and no entries. The name of its first "
                                           "account begins \"Stand-in for 2006, its entries could not be "
                                           "read:\".\n"
                                           "The opening balances of 2007 are those its own file holds: they "
                                           "will not match the closing balances of the stand-in.")
                                .arg(QDir::toNativeSeparators(file2006))}));
    ASSERT_TRUE(w->xmlData);
    EXPECT_EQ(w->Year, 2007);
    // The open year is 2007, with its own four entries.
    EXPECT_EQ(w->EntryCount, 4);
    EXPECT_EQ(ReadAll(file2006), bytes);
    ASSERT_TRUE(writeXML(*w));
    // Saving the XML file leaves every legacy year file in place, 2006 included.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList {QStringLiteral("2005"), QStringLiteral("2006"), QStringLiteral("2007")}));

    auto opened = openWritten(dir.filePath(QStringLiteral("Coinharbor Data.xml")));
    ASSERT_TRUE(opened->xmlData);
    EXPECT_EQ(opened->FirstYear, 2005);
    EXPECT_EQ(opened->FinalYear, 2007);
    CoinhrbrData y2005, y2006;
    opened->xmlData->getYear(y2005, 2005);
    opened->xmlData->getYear(y2006, 2006);
    EXPECT_EQ(y2005.EntryCount, 4);
    EXPECT_EQ(y2006.EntryCount, 0);
    ASSERT_EQ(y2006.AccountCount, 2);
    EXPECT_EQ(y2006.Accounts[1].Initial, y2005.Accounts[1].Final);
    // The file keeps what the year is, for every later opening.
    EXPECT_TRUE(IsStandIn(y2006, 2006));
    EXPECT_TRUE(y2006.Accounts[1].Description.startsWith(StandInMark(2006)));
    EXPECT_FALSE(IsStandIn(y2005, 2005));
}

TEST_F(LegacyConversion, RepairAndWarningWindowsAnswerThroughTheSeam)
{
    Year y = SmallYear();
    // A kind the reader rejects, so the repair window opens for this entry.
    y.ledger[0].Kind = 7;
    const QString legacy = dir.filePath(QStringLiteral("Budget"));
    Writer w0;
    w0.header(QStringLiteral("4"), QStringLiteral("4"));
    WriteTaggedBody(w0, y);
    // A section the reader does not know; it is reported as a message rather than stopping the
    // read.
    w0.tag(QStringLiteral("Extra")).close(QStringLiteral("Extra"));
    w0.close(QStringLiteral("Coinharbor"));
    ASSERT_TRUE(w0.save(legacy));

    auto w = openWindow(false);
    answerXmlCheck("Yes");
    // Scripts run in the order the dialogs open: this one takes the repair window, the next the
    // version warning.
    ui.dialogScripts.push_back([&w](QDialog *d) {
        auto *inv = qobject_cast<Invalid *>(d);
        EXPECT_TRUE(inv);
        // A dialog of another kind gets no answer, and 0 is returned as its result.
        if (!inv)
            return 0;
        EXPECT_EQ(inv->windowTitle(), QStringLiteral("Invalid Data"));
        EXPECT_EQ(inv->WinTitle->text(), QStringLiteral("Transaction"));
        EXPECT_TRUE(inv->Name->text().startsWith(QStringLiteral("Pay on ")));
        EXPECT_EQ(inv->KindMenu->rowCount(), 3);
        EXPECT_EQ(inv->KindMenu->list(1), QStringLiteral("Salary"));
        EXPECT_EQ(inv->KindMenu->listIndex(), -1);
        EXPECT_FALSE(inv->SaveButton->isEnabled());
        inv->reject();   // Escape gives no answer
        // Picking Salary, row 1 of the three-row menu, is what enables Save.
        inv->KindMenu->setListIndex(1);
        EXPECT_TRUE(inv->SaveButton->isEnabled());
        inv->SaveButton->click();
        // The window's ValidIndex already reflects the choice when Save is clicked: 2.
        EXPECT_EQ(w->ValidIndex, 2);
        return d->result();
    });
    // Captured while the warning is open, to check the title the window shows meanwhile.
    QString titleDuringWarning;
    ui.dialogScripts.push_back([&w, &titleDuringWarning](QDialog *d) {
        auto *warn = qobject_cast<VerWarn *>(d);
        EXPECT_TRUE(warn);
        titleDuringWarning = TitleText(w.get());
        if (warn)
            warn->OKButton->click();
        return d->result();
    });
    ReadData(*w, legacy, true);
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(QLatin1Char('/')).toStdString();
    // The conversion question, the repair window and the warning, in that order, with no other
    // dialog.
    EXPECT_EQ(ui.dialogs,
              (QStringList {QStringLiteral("Coinharbor"), QStringLiteral("Invalid Data"),
                            QStringLiteral("Version Warning")}));
    EXPECT_EQ(ui.messages,
              (QStringList {QStringLiteral("Invalid kind 7in transaction: Pay"),
                            QStringLiteral("Unknown data section :Extra>.")}));
    EXPECT_EQ(titleDuringWarning, QStringLiteral("Budget - Version Warning"));
    // Once the warning closes the title is back to the file name alone.
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Budget"));
    EXPECT_TRUE(w->VersionWarning);
    ASSERT_EQ(w->EntryCount, 4);
    // The repaired entry is the first of the ledger, and its kind comes from the repair window.
    EXPECT_EQ(w->Ledger[1].Kind, 1);   // Salary, CatNo 2
}

// Cancel at the question, as Return gives it: the books do not open, and
// the folder stays as it was, to be converted again once its year reads.
TEST_F(LegacyConversion, BooksWithAYearLeftOutOpenOnlyWhenTheUserSaysSo)
{
    QString folder, file2006;
    const QByteArray bytes = folderWithoutA2006(&folder, &file2006);
    answerXmlCheck("Yes");
    // Cancel answers the left-out question, so the books must not open.
    ui.answers.push_back(QStringLiteral("Cancel"));
    auto w = openFolder(folder, 2005, 2007);
    EXPECT_EQ(ui.questions, QStringList {Legacy::LeftOutQuestion({2006})});
    // The window ends as if conversion were declined, and no XML file is written beside the
    // folder.
    expectUnconverted(*w);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Coinharbor Data.xml"))));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList {QStringLiteral("2005"), QStringLiteral("2006"), QStringLiteral("2007")}));
    // File 2006 keeps its cut-off bytes, ready to be converted again once it can be read.
    EXPECT_EQ(ReadAll(file2006), bytes);
}
