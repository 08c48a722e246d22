// The year commands on a real three-year data file (2005 to 2007, start month
// July): Create New Year, Clear Year, the year switch, Restore, and the two
// clearing commands, each answered through the scripted questions.
#include "years/YearCommands.h"

#include "../app/ConfirmScript.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "core/TypedAmount.h"
#include "datafile/YearSelection.h"
#include "datafile/xmlDataDocument.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "years/FileCommands.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ThreeYearFixture.h"
#include "support/RecordBuilders.h"

#include <memory>

namespace {

// Reports success only when the file opened and every byte was written; Truncate makes shorter
// content fully replace a longer earlier file, and empty bytes still count as a success.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What a test compares to tell that a command changed nothing.
struct Snapshot {
    // The counts, year range and flags a command could change, taken straight from the window's
    // public fields.
    int year, first, final, num, entries, accounts, fastcodes;
    bool multi, dirtyData, dirtyXml;
    QString title, firstAccount, dataFile;
    // Compared by address, not by content, so a command that swaps in another data document shows
    // as a change even when every count matches.
    const xmlDataDocument *xml;

    // Takes the description of account 1 only when there is an account, since the account list is
    // read from index 1.
    static Snapshot of(const Coinhrbr &w)
    {
        return {w.Year,
                w.FirstYear,
                w.FinalYear,
                w.NumYears,
                w.EntryCount,
                w.AccountCount,
                w.FastCodeCount,
                w.MultiYear,
                w.DirtyData,
                w.DirtyXml,
                TitleText(&w),
                w.AccountCount ? w.Accounts[1].Description : QString(),
                w.DataFileInfo.filePath(),
                w.xmlData.get()};
    }
    bool operator==(const Snapshot &o) const
    {
        return year == o.year && first == o.first && final == o.final && num == o.num && entries == o.entries
            && accounts == o.accounts && fastcodes == o.fastcodes && multi == o.multi
            && dirtyData == o.dirtyData && dirtyXml == o.dirtyXml && title == o.title
            && firstAccount == o.firstAccount && dataFile == o.dataFile && xml == o.xml;
    }
};

class YearCommandsTest : public ::testing::Test {
protected:
    // Each test gets its own writable copy of the fixture in the scoped documents folder, so a
    // test that saves or clears years never touches the fixture itself.
    void SetUp() override
    {
        dataPath = QDir(folders.documents()).filePath(QStringLiteral("Household.xml"));
        ASSERT_TRUE(QFile::copy(Fixture(), dataPath));
        // Sets owner read and write on the copy so it can be saved over and removed later,
        // whatever permissions the fixture file had.
        QFile::setPermissions(dataPath, QFile::ReadOwner | QFile::WriteOwner);
        w = Open(dataPath);
        // Opening shows the file's final year, 2007, which every test takes as its starting point.
        ASSERT_EQ(w->Year, 2007);
    }
    void TearDown() override
    {
        // Any dialog that no queued script answered is recorded by the scripted interaction and
        // fails the test here, with all of them joined by '|'.
        EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
        // Windows are destroyed before unlocking, because an open window holds the lock on its
        // data file (the Restore test checks that lock).
        windows.clear();
        // Unlocks every file in the folder, backups included, so the scoped folder can be removed.
        for (const QFileInfo &f : QDir(folders.documents()).entryInfoList(QDir::Files))
            SetLocked(f.absoluteFilePath(), false);
    }

    Coinhrbr *Open(const QString &path)
    {
        // Windows are owned by the fixture's vector; the returned pointer stays valid until that
        // vector is cleared.
        windows.push_back(std::make_unique<Coinhrbr>());
        Coinhrbr &win = *windows.back();
        // Mode and source are set before the file is opened, as the open path reads them.
        win.FileMode = DocumentMode::XMLDocument;
        win.Source = DocumentSource::Files;
        EXPECT_TRUE(OpenXMLFile(win, QFileInfo(path)));
        ReadData(win, QFileInfo(path), true);
        return &win;
    }

    // Queues one scripted press; scripts are used in order, one per dialog, so a script still
    // queued afterwards shows that no question was asked.
    void answer(const QString &button) { ui.dialogScripts.push_back(press(button)); }

    // Saves through File Save and reads the years back from disk.
    QList<int> SavedYears()
    {
        // The years come from a second document read from disk, so this checks what Save wrote,
        // not what the window holds in memory.
        EXPECT_TRUE(MenuFileSave_Action(*w));
        xmlDataDocument reread;
        EXPECT_TRUE(reread.openXMLFile(QFileInfo(dataPath)));
        return reread.YearsHeld();
    }

    ScopedTestFolders folders;
    ScriptedInteraction ui;
    std::vector<std::unique_ptr<Coinhrbr>> windows;
    Coinhrbr *w = nullptr;
    QString dataPath;
};

}   // namespace

TEST_F(YearCommandsTest, CreateNewYearCarriesComputedBalancesAndCopiesTheLists)
{
    // The year shown, with a change not yet in the data file and a final
    // balance left uncomputed: the new year must start from the real balance.
    ASSERT_TRUE(SelectYear(*w, 2005));
    ASSERT_GT(w->Months, 0);
    answer("Yes");
    // Refused before any question, so the "Yes" queued above is still waiting and has to be
    // cleared by hand.
    EXPECT_FALSE(MenuFileCreateNewYear_Action(*w));   // 2005 is not the final year
    EXPECT_EQ(ui.messages,
              QStringList {"Not last year in file, being ignored\nA new year follows the file's last "
                           "year, 2007; this window shows 2005. Choose 2007 in File > Select Year "
                           "..., then Create New Year."});
    // Exactly one queued script is left, the unused "Yes", which proves the command stopped before
    // asking.
    ASSERT_EQ(ui.dialogScripts.size(), 1u);   // no question was asked
    ui.dialogScripts.clear();
    ASSERT_TRUE(SelectYear(*w, 2007));

    const int accounts = w->AccountCount, categories = w->CategoryCount, automatics = w->AutomaticCount;
    Transaction t;
    t.Description = QStringLiteral("Rent");
    t.AccountNo = w->Accounts[1].BankNo;
    t.Kind = 0;   // Groceries, an expense
    t.Expense = true;
    t.Amount.ReadValue(QStringLiteral("150.00"));
    t.Day = 1;
    t.Month = 8;
    t.Year = 2007;
    w->AddTransaction(t);
    FastCode f;
    f.Name = QStringLiteral("Bus");
    f.Amount = QStringLiteral("2.50");
    f.Category = 1;
    w->AppendFastCode(f);
    // Marks the window changed, so Create New Year has to carry this unsaved 2007 entry into the
    // file before it moves on.
    w->WindowModified(Changed::Data, true);
    const Money initial = w->Accounts[1].Initial;
    const QString savings = w->Accounts[2].Initial.SaveValue();   // no entry of 2007 touches it
    // Overwrites both final balances so that copying them would give a wrong start; the new year's
    // opening balances must be worked out from the entries.
    w->Accounts[1].Final.SetValue(-1, 0);
    w->Accounts[2].Final.SetValue(-1, 0);

    // Answering "No" leaves the year, the range and the unsaved change as they were.
    answer("No");
    EXPECT_FALSE(MenuFileCreateNewYear_Action(*w));
    EXPECT_EQ(w->Year, 2007);
    EXPECT_EQ(w->FinalYear, 2007);

    answer("Yes");
    ASSERT_TRUE(MenuFileCreateNewYear_Action(*w));
    EXPECT_EQ(w->Year, 2008);
    EXPECT_EQ(w->FirstYear, 2005);
    EXPECT_EQ(w->FinalYear, 2008);
    EXPECT_EQ(w->NumYears, 4);
    EXPECT_TRUE(w->MultiYear);
    // The 2007 change has moved from the window into the data document in memory, but nothing is
    // on disk yet, so only DirtyXml stays set.
    EXPECT_FALSE(w->DirtyData);
    EXPECT_TRUE(w->DirtyXml);
    // The new year opens with no entries and no month, while accounts, categories, automatics and
    // fast codes are carried over.
    EXPECT_EQ(w->Months, 0);
    EXPECT_EQ(w->EntryCount, 0);
    EXPECT_EQ(w->AccountCount, accounts);
    EXPECT_EQ(w->CategoryCount, categories);
    EXPECT_EQ(w->AutomaticCount, automatics);
    EXPECT_EQ(w->FastCodeCount, 1);
    EXPECT_EQ(w->FastCodes[1].Name, QStringLiteral("Bus"));
    Money expected = initial;
    Money rent;
    rent.ReadValue(QStringLiteral("150.00"));
    expected.Subtract(rent);
    // The checking account's opening equals its 2007 opening less the rent; with the fixture's
    // 2449.25 that is 2299.25.
    EXPECT_EQ(w->Accounts[1].Initial.SaveValue(), expected.SaveValue());
    EXPECT_EQ(w->Accounts[2].Initial.SaveValue(), savings);

    // The change made in 2007 went into the file with it.
    EXPECT_EQ(SavedYears(), (QList<int> {2005, 2006, 2007, 2008}));
    ASSERT_TRUE(SelectYear(*w, 2007));
    // After the save, 2007 read back from the file holds the one Rent entry added above.
    EXPECT_EQ(w->EntryCount, 1);
    // The only message is the refusal for 2005; the successful run shows none.
    EXPECT_TRUE(ui.messages.size() == 1);
}

// Balances past what may be typed (ten billion and more, either way) are
// carried into the new year exactly, written in full and read back exactly
// when the file is opened again; the consistency check finds the years tied.
TEST_F(YearCommandsTest, CreateNewYearCarriesABalancePastTenBillionAndTheNextOpenReadsItExactly)
{
    ASSERT_EQ(w->Accounts[1].Initial.SaveValue(), QStringLiteral("2449.25"));
    ASSERT_EQ(w->Accounts[2].Initial.SaveValue(), QStringLiteral("800.00"));
    // Adds count copies of one entry from account 1; when transfer is set the entry also goes to
    // account 2.
    auto add = [this](int kind, bool expense, bool transfer, const char *amount, int count) {
        for (int k = 0; k < count; ++k) {
            Transaction t;
            t.Description = QStringLiteral("Takings");
            t.AccountNo = w->Accounts[1].BankNo;
            t.ToAccount = transfer ? w->Accounts[2].BankNo : 0;
            t.Kind = kind;
            t.Expense = expense;
            t.Transfer = transfer;
            t.Amount.ReadValue(QString::fromLatin1(amount));
            // Days run 1 to 28, so every entry falls on a valid day in August.
            t.Day = 1 + k % 28;
            t.Month = 8;
            t.Year = 2007;
            w->AddTransaction(t);
        }
    };
    // 105 × 99,999,999.99 = 10,499,999,998.95, which takes the balance past ten billion without
    // any single amount going over the typing limit.
    add(1, false, false, "99999999.99", 105);   // salary: 10,499,999,998.95
    add(2, false, true, "99999999.97", 210);    // to savings: 20,999,999,993.70
    w->WindowModified(Changed::Data, true);
    // In cents: 244925 + 1,049,999,999,895 − 2,099,999,999,370 = −1,049,999,754,550, which fits
    // easily in 64 bits.
    const int64_t checking = 244925 + 105 * int64_t(9999999999) - 210 * int64_t(9999999997);
    // 80000 + 210 × 9,999,999,997 = 2,100,000,079,370 cents; the savings account gains only from
    // the transfers.
    const int64_t savings = 80000 + 210 * int64_t(9999999997);
    ASSERT_EQ(checking, -1049999754550);   // (10,499,997,545.50)
    ASSERT_EQ(savings, 2100000079370);     // 21,000,000,793.70

    answer("Yes");
    ASSERT_TRUE(MenuFileCreateNewYear_Action(*w));
    ASSERT_EQ(w->Year, 2008);
    // Compared in whole cents, so any loss of precision in the carried balance would show up.
    EXPECT_EQ(w->Accounts[1].Initial.totalCents(), checking);
    EXPECT_EQ(w->Accounts[2].Initial.totalCents(), savings);
    EXPECT_EQ(SavedYears(), (QList<int> {2005, 2006, 2007, 2008}));
    const QByteArray bytes = ReadAll(dataPath);
    // The balance has to appear written out in full, with two decimals, and not rounded or
    // shortened.
    EXPECT_TRUE(bytes.contains("Init=\"-10499997545.50\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Init=\"21000000793.70\""));

    // Opened again: the new year starts, and the old one ends, exactly there.
    windows.clear();
    // w is pointed at the new window so that TearDown and later helpers use a live window.
    Coinhrbr *again = w = Open(dataPath);
    ASSERT_EQ(again->Year, 2008);
    EXPECT_EQ(again->Accounts[1].Initial.totalCents(), checking);
    EXPECT_EQ(again->Accounts[2].Initial.totalCents(), savings);
    EXPECT_EQ(again->Accounts[1].Initial.FormatValue(true), QStringLiteral("($10,499,997,545.50)"));
    EXPECT_EQ(again->Accounts[2].Initial.FormatValue(true), QStringLiteral("$21,000,000,793.70"));
    ASSERT_TRUE(SelectYear(*again, 2007));
    // Recomputes 2007's final balances from its entries; they must equal the opening balances read
    // for 2008, which ties the two years together.
    again->CalculateBalances();
    EXPECT_EQ(again->Accounts[1].Final.totalCents(), checking);
    EXPECT_EQ(again->Accounts[2].Final.totalCents(), savings);
    // Opening reported nothing: a balance is a sum, not a typed amount.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();

    // The account's edit sheet shows the carried balance and keeps it when
    // it is left as shown; a typed amount past the limit is still refused.
    ASSERT_TRUE(SelectYear(*again, 2008));
    DefinitionRules::AccountForm form;
    form.number = again->Accounts[2].Number;
    form.description = QStringLiteral("Savings, renamed");
    // The amount is filled in just as the edit sheet shows it, so "left as shown" means this exact
    // text.
    form.amount = TypedAmountText(again->Accounts[2].Initial);
    EXPECT_EQ(form.amount, QStringLiteral("21000000793.70"));
    // The unchanged carried amount is accepted even though it is over the limit for typed amounts.
    EXPECT_TRUE(DefinitionRules::CheckAccountEdit(*again, 2, form, true).ok());
    DefinitionRules::ApplyAccountEdit(*again, 2, form);
    EXPECT_EQ(again->Accounts[2].Initial.totalCents(), savings);
    EXPECT_EQ(again->Accounts[2].Description, QStringLiteral("Savings, renamed"));
    // One cent more counts as a typed amount and is refused.
    form.amount = QStringLiteral("21000000793.71");
    EXPECT_EQ(DefinitionRules::CheckAccountEdit(*again, 2, form, true).message, DefinitionRules::MsgInitialTooBig);
    form.number = again->Accounts[1].Number;
    // An amount typed by hand at one hundred million is already over the limit.
    form.amount = QStringLiteral("100000000.00");
    EXPECT_EQ(DefinitionRules::CheckAccountEdit(*again, 1, form, true).message, DefinitionRules::MsgInitialTooBig);
}

TEST_F(YearCommandsTest, NoYearAfterTheLastAFileCanHold)
{
    // Both the shown year and the final year are set to the last year a file can hold, so the
    // command has no later year to add.
    w->Year = w->FinalYear = kLastHeldYear;
    answer("Yes");
    EXPECT_FALSE(MenuFileCreateNewYear_Action(*w));
    EXPECT_EQ(
        ui.messages,
        QStringList {"A data file holds the years 1900 to 9999: there is no year after 9999 to create."});
    // The queued "Yes" is still there: the limit is checked before the question.
    ASSERT_EQ(ui.dialogScripts.size(), 1u);   // no question was asked
    ui.dialogScripts.clear();
    EXPECT_EQ(w->FinalYear, kLastHeldYear);
}

TEST_F(YearCommandsTest, ClearYearRemovesOnlyTheFirstOrFinalYear)
{
    // Each case gives the year shown, the answer, and the year, range and saved years expected
    // afterwards.
    struct Case {
        int shown;
        const char *answer;
        int nowShown, first, final;
        QList<int> saved;
    } const cases[] = {
        {2005, "Yes", 2006, 2006, 2007, {2006, 2007}},
        {2007, "Yes", 2006, 2005, 2006, {2005, 2006}},
        {2006, "Yes", 2006, 2005, 2007, {2005, 2006, 2007}},   // a middle year stays
        {2007, "No", 2007, 2005, 2007, {2005, 2006, 2007}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        SCOPED_TRACE(c.answer);
        windows.clear();
        // Each case starts again from a fresh copy of the fixture, after the previous window and
        // its lock are gone.
        ASSERT_TRUE(QFile::remove(dataPath));
        ASSERT_TRUE(QFile::copy(Fixture(), dataPath));
        QFile::setPermissions(dataPath, QFile::ReadOwner | QFile::WriteOwner);
        w = Open(dataPath);
        ASSERT_TRUE(SelectYear(*w, c.shown));
        const int accountsBefore = w->AccountCount;
        answer(QString::fromLatin1(c.answer));
        // The command returns false in every case, whether or not a year was removed.
        EXPECT_FALSE(MenuFileClearYear_Action(*w));
        EXPECT_EQ(w->Year, c.nowShown);
        EXPECT_EQ(w->FirstYear, c.first);
        EXPECT_EQ(w->FinalYear, c.final);
        EXPECT_EQ(w->NumYears, c.final - c.first + 1);
        // The year shown after clearing loads its own accounts, and in this fixture their number
        // is the same.
        EXPECT_EQ(w->AccountCount, accountsBefore);   // the neighbour has its own accounts
        EXPECT_TRUE(w->MultiYear);
        // Three years means nothing was removed, so the in-memory document is checked and no Save
        // is done.
        if (c.saved.size() == 3)
            EXPECT_EQ(w->xmlData->YearsHeld(), c.saved);
        else
            EXPECT_EQ(SavedYears(), c.saved);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(YearCommandsTest, ClearYearOfAOneYearFileOrAFreshDocumentKeepsTheYearEmpty)
{
    // Down to one year, then clear that one too.
    answer("Yes");
    // Shown year 2007: this clear removes 2007 and the next removes 2006, which leaves 2005 alone.
    MenuFileClearYear_Action(*w);
    answer("Yes");
    MenuFileClearYear_Action(*w);
    ASSERT_EQ(w->Year, 2005);
    ASSERT_EQ(w->NumYears, 1);
    answer("Yes");
    // Clearing the only year keeps that year in place but empties its data, and marks the data
    // changed.
    MenuFileClearYear_Action(*w);
    EXPECT_EQ(w->Year, 2005);
    EXPECT_EQ(w->AccountCount, 0);
    EXPECT_EQ(w->DataT->text(), QStringLiteral("No data loaded"));
    EXPECT_TRUE(w->DirtyData);
    // Saving writes the emptied 2005; the year itself stays in the file.
    EXPECT_EQ(SavedYears(), QList<int> {2005});

    // A document started empty (no first year yet) keeps its one year.
    windows.push_back(std::make_unique<Coinhrbr>());
    Coinhrbr &fresh = *windows.back();
    ReadData(fresh, QFileInfo(), false);
    fresh.AppendAccount(MakeAccount(1, QStringLiteral("1"), "0.00", QStringLiteral("Cash")));
    fresh.Year = fresh.FinalYear = 2024;
    fresh.StartMonth = 1;
    fresh.xmlData = std::make_shared<xmlDataDocument>(&fresh);
    fresh.xmlData->saveYear(fresh, 2024, 1, false);
    // A first year of 0 means the document has no first year yet, which sends clearing down the
    // fresh-document path.
    ASSERT_EQ(fresh.FirstYear, 0);
    answer("Yes");
    MenuFileClearYear_Action(fresh);
    EXPECT_EQ(fresh.Year, 2024);
    EXPECT_EQ(fresh.AccountCount, 0);
    // The year stays in the in-memory document even though its accounts are gone.
    EXPECT_EQ(fresh.xmlData->YearsHeld(), QList<int> {2024});
}

TEST_F(YearCommandsTest, SwitchingYearsKeepsChangesAndStartsTheMonthAfresh)
{
    // No changes: a switch leaves both flags off.
    ASSERT_TRUE(SelectYear(*w, 2005));
    EXPECT_FALSE(w->DirtyData);
    EXPECT_FALSE(w->DirtyXml);
    EXPECT_GT(w->Months, 0);
    ASSERT_TRUE(SelectYear(*w, 2007));
    // 2007 has no entries, so Months must be reset on the switch and not left over from 2005.
    EXPECT_EQ(w->Months, 0);   // 2007 has no entries: nothing of 2005's month is left

    // A change in 2007 survives a trip to 2005 and back, marked changed throughout.
    w->Accounts[1].Description = QStringLiteral("Renamed in 2007");
    w->WindowModified(Changed::Data, true);
    ASSERT_TRUE(SelectYear(*w, 2005));
    EXPECT_TRUE(w->isWindowModified());
    // 2005 loads its own account description; the 2007 rename is held back in the data document.
    EXPECT_NE(w->Accounts[1].Description, QStringLiteral("Renamed in 2007"));
    ASSERT_TRUE(SelectYear(*w, 2007));
    EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("Renamed in 2007"));
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(ui.messages.isEmpty());

    // Without a file on disk the changes stay in the data file in memory.
    w->DataFileInfo = QFileInfo();
    w->Accounts[1].Description = QStringLiteral("No file yet");
    w->WindowModified(Changed::Data, true);
    ASSERT_TRUE(SelectYear(*w, 2006));
    ASSERT_TRUE(SelectYear(*w, 2007));
    EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("No file yet"));

    // Without a data file in memory there is nowhere to keep them: refused.
    w->xmlData.reset();
    w->WindowModified(Changed::Data, true);
    EXPECT_FALSE(SelectYear(*w, 2006));
    EXPECT_EQ(w->Year, 2007);
    EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("No file yet"));
}

TEST_F(YearCommandsTest, RestoreReplacesTheYearsButKeepsTheDocumentsFile)
{
    // A backup holding 2005 only.
    xmlDataDocument backup;
    ASSERT_TRUE(backup.openXMLText(ReadAll(Fixture())));
    // Removing 2007 and 2006 leaves a backup that holds 2005 alone.
    backup.removeYear(2007);
    backup.removeYear(2006);
    const QString backupPath = QDir(folders.documents()).filePath(QStringLiteral("Backup.xml"));
    ASSERT_TRUE(WriteAll(backupPath, backup.getOutputBytes()));

    // With "No", the command stops before it asks for a file.
    answer("No");
    EXPECT_FALSE(MenuFileRestorefrom_Action(*w));
    EXPECT_TRUE(ui.fileRequests.isEmpty());

    const QString title = TitleText(w);
    answer("Yes");
    // Queues the file that the file prompt will return.
    ui.files.push_back(backupPath);
    ASSERT_TRUE(MenuFileRestorefrom_Action(*w));
    EXPECT_EQ(ui.fileRequests, QStringList {"Please select file"});
    EXPECT_EQ(w->Year, 2005);
    EXPECT_EQ(w->FirstYear, 2005);
    EXPECT_EQ(w->FinalYear, 2005);
    EXPECT_EQ(w->NumYears, 1);
    // The multi-year flag is kept from before the restore even though only one year is left.
    EXPECT_TRUE(w->MultiYear);   // kept from before
    EXPECT_EQ(w->EntryCount, 4);
    EXPECT_TRUE(w->DirtyXml);
    EXPECT_TRUE(w->isWindowModified());
    // The title and the data file path stay the document's own; the backup only supplies the
    // years.
    EXPECT_EQ(TitleText(w), title);
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(dataPath).absoluteFilePath());
    // The document's own file stays locked and the backup is left unlocked.
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_FALSE(IsLocked(backupPath));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();

    // Save puts the restored years into the document's own file.
    EXPECT_EQ(SavedYears(), QList<int> {2005});

    // A document without a data file takes the years and stays without one.
    windows.push_back(std::make_unique<Coinhrbr>());
    Coinhrbr &fresh = *windows.back();
    // A window read with no file starts with no data document; the restore brings the backup's
    // years into it.
    ReadData(fresh, QFileInfo(), false);
    answer("Yes");
    ui.files.push_back(backupPath);
    ASSERT_TRUE(MenuFileRestorefrom_Action(fresh));
    EXPECT_EQ(fresh.Year, 2005);
    // The backup's 2005 holds two accounts.
    EXPECT_EQ(fresh.AccountCount, 2);
    EXPECT_FALSE(fresh.HasDataFile());
    // A window with no data file never locks anything, including the backup it read.
    EXPECT_FALSE(fresh.DataFileLocked);
    EXPECT_FALSE(IsLocked(backupPath));
    EXPECT_TRUE(fresh.DirtyXml);
}

TEST_F(YearCommandsTest, ARefusedOrDamagedBackupChangesNothing)
{
    const QByteArray fixture = ReadAll(Fixture());
    // The first half of a valid file, which cannot be parsed as complete XML.
    QByteArray cut = fixture.left(fixture.size() / 2);
    // The length 15 is given because the literal holds zero bytes, and a constructor without a
    // length would stop at the first one.
    QByteArray legacy("\x0a"
                      "Coinharbor"
                      "\x00\x00\x00\x05",
                      15);
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *lastMessage;
    } const cases[] = {
        {"empty", "", "Sorry, cannot restore. Invalid Data or Preference File."},
        {"text", "Just some notes", "Sorry, cannot restore. Invalid Data or Preference File."},
        {"legacy", legacy, "Sorry, cannot restore. File is a pre-Version 5 file "},
        {"cut short", cut, "Sorry, cannot restore. Invalid xml data file."},
        {"not ours", "<?xml version=\"1.0\"?><Other/>", "Sorry, cannot restore. Invalid xml data file."},
    };
    // An unsaved change that a failed restore must not discard.
    w->Accounts[1].Description = QStringLiteral("Unsaved change");
    w->WindowModified(Changed::Data, true);
    const Snapshot before = Snapshot::of(*w);
    const QByteArray onDisk = ReadAll(dataPath);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folders.documents()).filePath(QString::fromLatin1(c.name) + ".xml");
        ASSERT_TRUE(WriteAll(path, c.bytes));
        // Messages and icons are cleared for each case, so the last message and the icon count
        // belong to this case alone.
        ui.messages.clear();
        ui.icons.clear();
        answer("Yes");
        ui.files.push_back(path);
        EXPECT_FALSE(MenuFileRestorefrom_Action(*w));
        ASSERT_FALSE(ui.messages.isEmpty());
        EXPECT_EQ(ui.messages.last(), QString::fromLatin1(c.lastMessage));
        // A failure, shown with the warning icon as every failure is.
        ASSERT_EQ(ui.icons.size(), ui.messages.size());
        EXPECT_EQ(ui.icons.last(), MessageIcon::Caution);
        EXPECT_TRUE(Snapshot::of(*w) == before);
    }
    // No file chosen: nothing, and no message.
    ui.messages.clear();
    answer("Yes");
    // An empty path counts as a cancelled file prompt: nothing changes and no message is shown.
    ui.files.push_back(QString());
    EXPECT_FALSE(MenuFileRestorefrom_Action(*w));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(Snapshot::of(*w) == before);
    // No failed restore wrote to the document's own file.
    EXPECT_EQ(ReadAll(dataPath), onDisk);
    EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("Unsaved change"));
}

TEST_F(YearCommandsTest, ClearTransactionsAndDefines)
{
    ASSERT_TRUE(SelectYear(*w, 2005));
    ASSERT_GT(w->EntryCount, 0);
    ASSERT_GT(w->FastCodeCount, 0);
    const int accounts = w->AccountCount, categories = w->CategoryCount, automatics = w->AutomaticCount;
    const int entries = w->EntryCount;

    QString titleWhileUp;
    // This script reads the title while the question is showing, then presses "No", to check what
    // the title says during the dialog.
    ui.dialogScripts.push_back([&](QDialog *d) {
        titleWhileUp = TitleText(w);
        return press("No")(d);
    });
    MenuTransactionsClear_Action(*w);
    EXPECT_EQ(titleWhileUp, w->MyTitle + QStringLiteral(" - Clear All Transactions"));
    // The title goes back to normal once the dialog closes.
    EXPECT_EQ(TitleText(w), w->MyTitle);
    EXPECT_EQ(w->EntryCount, entries);
    EXPECT_FALSE(w->DirtyData);

    answer("No");
    MenuDefinesClear_Action(*w);
    // After "No", the one fast code in the fixture's 2005 is still there.
    EXPECT_EQ(w->FastCodeCount, 1);
    answer("Yes");
    MenuDefinesClear_Action(*w);
    EXPECT_EQ(w->FastCodeCount, 0);
    EXPECT_EQ(w->EntryCount, entries);
    // Clearing the definitions marks the window changed but leaves the entries.
    EXPECT_TRUE(w->isWindowModified());

    w->AppendFastCode(FastCode {QStringLiteral("Tea"), QStringLiteral("3.00"), 1});
    answer("Yes");
    // Clearing transactions also removes the fast codes, including the one just added, but keeps
    // accounts, categories and automatics.
    MenuTransactionsClear_Action(*w);
    EXPECT_EQ(w->EntryCount, 0);
    EXPECT_EQ(w->FastCodeCount, 0);
    EXPECT_EQ(w->Months, 0);
    EXPECT_EQ(w->AccountCount, accounts);
    EXPECT_EQ(w->CategoryCount, categories);
    EXPECT_EQ(w->AutomaticCount, automatics);
    EXPECT_TRUE(w->CountsConsistent());
    // Every list view in the window is emptied along with the data.
    EXPECT_EQ(w->MonthMenu->rowCount(), 0);
    EXPECT_EQ(w->CatMMenu->rowCount(), 0);
    EXPECT_EQ(w->CategoryLB->rowCount(), 0);
    EXPECT_EQ(w->TransListBox->rowCount(), 0);
    EXPECT_TRUE(w->DirtyData);
    // Nothing is written until Save; then the emptied year goes in.
    EXPECT_EQ(ReadAll(dataPath), ReadAll(Fixture()));
    MenuFileSave_Action(*w);
    windows.clear();
    // Reopening from disk shows that the emptied 2005, with its accounts kept, was written by the
    // save.
    Coinhrbr *again = w = Open(dataPath);
    ASSERT_TRUE(SelectYear(*again, 2005));
    EXPECT_EQ(again->EntryCount, 0);
    EXPECT_EQ(again->AccountCount, accounts);
}
