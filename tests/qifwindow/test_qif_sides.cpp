// Statements imported as a household does over months, Return on every
// record (each new record given its category first): every record is set
// against the books, each entry's side stands for one record ever, and
// which record holds it goes with the books, not the computer. Each
// movement is booked once and each account ends as its statements say.
// The statements are in tests/qifwindow/fixtures/, written as banks and
// other finance programs write theirs.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"
#include "qifwindow/StatementAccountW.h"

#include "automatics/AutomaticW.h"
#include "automatics/AutomaticsHandlers.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/YearSelection.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "support/FileBytes.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "support/StatementReview.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using Kind = DefinitionRules::CategoryKind;

QByteArray fixture(const char *name)
{
    return ReadAll(SourceFile(QStringLiteral("tests/qifwindow/fixtures/") + QLatin1String(name)));
}

class StatementSidesTest : public StatementReviewTest {
protected:
    void SetUp() override
    {
        JulyYearWindowTest::SetUp();
        addBooks(*w);
        openWindow([](Coinhrbr &c) {
            BindQifHandlers(c);
            InstallDueAutomatics();
        });
    }

    // Checking, Savings and the categories the statements are given.
    static void addBooks(Coinhrbr &c)
    {
        c.AppendAccount(MakeAccount(1, QStringLiteral("Checking"), "2500.00"));
        c.AppendAccount(MakeAccount(2, QStringLiteral("Savings"), "1000.00"));
        c.AppendCategory(MakeCategory(1, QStringLiteral("Groceries"), Kind::Expense, 1));
        c.AppendCategory(MakeCategory(2, QStringLiteral("To Savings"), Kind::Transfer, 1, 2));
        c.AppendCategory(MakeCategory(3, QStringLiteral("Rent"), Kind::Expense, 1));
        c.AppendCategory(MakeCategory(4, QStringLiteral("Salary"), Kind::Income, 1));
    }

    // The category a new record is given, by its payee and amount.
    static int categoryRow(const ImportQIFTransaction *r)
    {
        const QString payee = r->DescrField->text();
        if (payee == QLatin1String("Rent"))
            return 2;
        if (payee.startsWith(QLatin1String("Employer")))
            return 3;
        if (payee == QLatin1String("Markt") || payee == QLatin1String("Bakery") || payee == QLatin1String("Market Hall"))
            return 0;
        return 1;
    }

    // One review answered as a hurried user does: a record said to be
    // booked is skipped with Return; any other is given its category and
    // booked with Return. What the window said of each is kept.
    void returnOnReview()
    {
        onReview([this](ImportQIFTransaction *r) {
            const bool skip = r->SkipPB->isDefault();
            said << (skip ? r->Instruction->text() : QString());
            if (!skip)
                r->NTCatMenu->setListIndex(categoryRow(r));
            r->DescField->setFocus();
            QTest::keyClick(r->DescField, Qt::Key_Return);
            EXPECT_TRUE(r->Done);
        });
    }

    // Imports the fixture with Return on each of its records.
    void importWithReturn(const char *name)
    {
        const QByteArray statement = fixture(name);
        said.clear();
        for (qsizetype i = 0, records = statement.count("\nD"); i < records; ++i)
            returnOnReview();
        importStatement(statement);
    }

    // Each entry: "day/month from>to amount".
    QStringList ledger() const
    {
        QStringList out;
        for (int i = 1; i <= w->EntryCount; ++i) {
            const Transaction &t = w->Ledger[i];
            out << QStringLiteral("%1/%2 %3>%4 %5").arg(t.Day).arg(t.Month).arg(t.AccountNo).arg(t.ToAccount).arg(
                       t.Amount.SaveValue());
        }
        return out;
    }

    // Writes the books as Save does, to `path`.
    void save(const QString &path)
    {
        if (!w->xmlData)
            w->xmlData = std::make_shared<xmlDataDocument>(w.get());
        w->xmlData->saveYear(*w, w->Year, w->StartMonth, false);
        const WriteResult r = DocumentFileRules::WriteDataFile(*w->xmlData, path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_TRUE(r.notice.isEmpty()) << r.notice.toStdString();
    }

    // The question which account the statement is of, answered with the
    // account at `row`.
    void answerAccount(int row)
    {
        script.dialogScripts.push_back([row](QDialog *d) {
            auto *q = qobject_cast<StatementAccountW *>(d);
            EXPECT_NE(q, nullptr) << d->objectName().toStdString();
            if (!q)
                return 0;
            q->AccountMenu->setListIndex(row);
            q->OKButton->click();
            return 1;
        });
    }

    // The month's automatics as the list offers them: each row's tick, and
    // the sentence above the list; then the rows `tick` ticked by hand, and
    // Submit.
    void submitAutomatics(QList<bool> &ticked, QString &announced, const QList<int> &tick = {})
    {
        script.dialogScripts.push_back([&ticked, &announced, tick](QDialog *d) {
            auto *a = qobject_cast<AutomaticW *>(d);
            EXPECT_NE(a, nullptr);
            if (!a)
                return 0;
            announced = a->Announce->text();
            for (int row = 0; row < a->AutomaticLB->rowCount(); ++row)
                ticked << a->AutomaticLB->cellCheck(row, 0);
            for (const int row : tick)
                a->AutomaticLB->setCellCheck(row, 0, true);
            a->SubmitPB->click();
            return 1;
        });
    }

    QStringList said;   // what the window said of each record skipped; empty for one booked
};

// Books of Checking alone, and the one category its statements are given.
class OneAccountSidesTest : public StatementSidesTest {
protected:
    void SetUp() override
    {
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, QStringLiteral("Checking"), "2500.00"));
        w->AppendCategory(MakeCategory(1, QStringLiteral("Groceries"), Kind::Expense, 1));
        openWindow([](Coinhrbr &c) { BindQifHandlers(c); });
    }
};

// Checking's March statement, then its April statement, which repeats
// March's last two records (an expense and a transfer) and adds one: the
// two are said as imported already, with when and from which line, and
// skipped; the summary names each with the entry and side it holds. The
// same file again books nothing.
TEST_F(StatementSidesTest, AnOverlapAndTheSameFileTwiceBookNothingAgain)
{
    importWithReturn("checking_march_end.qif");
    EXPECT_EQ(said, (QStringList {QString(), QString()}));
    const QDate today = QDate::currentDate();
    const QString on = w->SetDate(today.day(), today.month(), today.year()).trimmed();
    importWithReturn("checking_april_overlap.qif");
    ASSERT_EQ(said.size(), 3);
    EXPECT_EQ(said[0], "This record was imported already, on " + on + " from line 6 of \"statement.qif\": "
                           + w->SetDate(27, 3, 2007) + " \"Markt\" (Checking -12.00); Return skips it.");
    EXPECT_TRUE(said[1].startsWith("This record was imported already, on " + on + " from line 11 of \"statement.qif\": "
                                   + w->SetDate(28, 3, 2007) + " \"To savings\" (Checking -50.00; Savings +50.00)"))
        << said[1].toStdString();
    EXPECT_EQ(said[2], QString());
    EXPECT_EQ(summary, "\"statement.qif\": 1 record booked, 2 skipped as booked already.\n"
                       "Skipped as booked already, each as the entry named:\nline 6: "
                           + w->SetDate(27, 3, 2007).trimmed() + " \"Markt\" (Checking -12.00), its Checking side, "
                           "imported already on " + on + " from line 6 of \"statement.qif\"\nline 11: "
                           + w->SetDate(28, 3, 2007).trimmed()
                           + " \"To savings\" (Checking -50.00; Savings +50.00), its Checking side, imported already "
                             "on " + on + " from line 11 of \"statement.qif\"\nThe file was not changed: all that was "
                             "not booked is in it still.");
    importWithReturn("checking_april_overlap.qif");
    EXPECT_EQ(std::count(said.begin(), said.end(), QString()), 0);
    EXPECT_EQ(ledger(), (QStringList {"27/3 1>0 12.00", "28/3 1>2 50.00", "2/4 1>0 30.00"}));
    EXPECT_EQ(balances(), QStringLiteral("Checking 2408.00, Savings 1050.00"));
}

// Two statements of each account, two movements of 50.00 (30/31 August and
// 1/2 September), imported in each of the 24 orders, the books moved to
// another computer between any two (written as Save writes them, and the
// notes read back from beside the copy, under a new state folder): each
// movement is booked once, whichever record came first.
TEST_F(StatementSidesTest, FourStatementsOfTwoAccountsInEveryOrderBookEachMovementOnce)
{
    std::array<const char *, 4> files {"checking_august.qif", "checking_september.qif", "savings_august.qif",
                                       "savings_september.qif"};
    std::sort(files.begin(), files.end());
    int orders = 0;
    do {
        const QString order = QStringLiteral("%1 %2 %3 %4").arg(files[0], files[1], files[2], files[3]);
        SCOPED_TRACE(order.toStdString());
        while (w->EntryCount > 0)
            w->RemoveLedgerEntry(w->EntryCount);
        w->StatementNotes = StatementSides();
        for (const char *file : files) {
            importWithReturn(file);
            // Another computer: the books as saved, in another folder.
            const ScopedTestFolders elsewhere;
            QTemporaryDir here, there;
            save(here.filePath(QStringLiteral("Books.xml")));
            for (const QString &name : {QStringLiteral("Books.xml"), QStringLiteral("Books.xml.statements")})
                ASSERT_TRUE(QFile::copy(here.filePath(name), there.filePath(name)));
            QString why;
            const std::optional<StatementSides> moved =
                DocumentFileRules::ReadStatementSides(there.filePath(QStringLiteral("Books.xml")), &why);
            ASSERT_TRUE(moved) << why.toStdString();
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
            w->StatementNotes = *moved;
        }
        EXPECT_EQ(w->EntryCount, 2) << ledger().join(u'|').toStdString();
        EXPECT_EQ(balances(), QStringLiteral("Checking 2400.00, Savings 1100.00"));
        ++orders;
    } while (std::next_permutation(files.begin(), files.end()));
    EXPECT_EQ(orders, 24);
}

// Two books with the same accounts and the same entry (a trial copy): a
// statement imported into the one holds nothing in the other, whose own
// statement of the same movement, written differently by another export,
// is set against its entry.
TEST_F(StatementSidesTest, AnotherBookHoldsNothingOfThisOne)
{
    const Transaction sent = [] {
        Transaction t;
        t.Day = 30, t.Month = 8, t.Year = 2006;
        t.AccountNo = 1, t.ToAccount = 2, t.Transfer = true, t.Kind = 1;
        t.Amount = Amount("50.00");
        t.Description = QStringLiteral("Sparen");
        return t;
    }();
    Coinhrbr other;
    other.Year = 2006, other.StartMonth = 7, other.FinalYear = 2006;
    addBooks(other);
    other.AddTransaction(sent);
    w->AddTransaction(sent);
    // The trial copy takes Savings' August statement: 31 August.
    said.clear();
    returnOnReview();
    const QString path = dir.filePath(QStringLiteral("august.qif"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fixture("savings_august.qif"));
    }
    script.files.push_back(path);
    MenuFileImportQIF_Action(other);
    settle();
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said[0].isEmpty());
    script.messages.clear();
    EXPECT_EQ(other.StatementNotes.held().size(), 1);
    // This book's own export of it, a day later.
    returnOnReview();
    importStatement("!Account\nNSavings\nTBank\n^\n!Type:Bank\nD01/09/2006\nT50.00\nPFrom checking\n^\n");
    EXPECT_EQ(w->EntryCount, 1);
    EXPECT_TRUE(summary.contains(QStringLiteral("skipped as booked already"))) << summary.toStdString();
}

// What an import notes is written only when the books are saved: an import
// not saved leaves the notes beside the data file as they were, and the
// books read again hold none of it.
TEST_F(StatementSidesTest, AnImportNotSavedLeavesNoNote)
{
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    importWithReturn("checking_march_end.qif");
    save(books);
    const QByteArray saved = ReadAll(DocumentFileRules::StatementSidesPath(books));
    EXPECT_EQ(w->StatementNotes.held().size(), 2);
    importWithReturn("checking_april_overlap.qif");
    EXPECT_EQ(w->StatementNotes.held().size(), 3);
    EXPECT_EQ(ReadAll(DocumentFileRules::StatementSidesPath(books)), saved);
    save(books);
    const std::optional<StatementSides> read = DocumentFileRules::ReadStatementSides(books, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->held().size(), 3);
}

// A save keeps the notes of the entries the books hold, and only those: a
// note of an entry deleted since goes, so the same statement imported again
// books that movement again (the books no longer hold it), while its other
// record is still said as imported already; a note of an entry edited since
// goes too, its side free for the next record within the week.
TEST_F(StatementSidesTest, ASaveDropsTheNotesOfEntriesDeletedOrEditedSince)
{
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    const auto saveAndReopen = [&] {
        save(books);
        const std::optional<StatementSides> read = DocumentFileRules::ReadStatementSides(books, nullptr);
        EXPECT_TRUE(read);
        w->StatementNotes = read.value_or(StatementSides());
    };
    importWithReturn("checking_march_end.qif");
    ASSERT_EQ(ledger(), (QStringList {"27/3 1>0 12.00", "28/3 1>2 50.00"}));
    w->RemoveLedgerEntry(1);
    saveAndReopen();
    ASSERT_EQ(w->StatementNotes.held().size(), 1);
    EXPECT_EQ(w->StatementNotes.held()[0].record.payee, QStringLiteral("To savings"));
    importWithReturn("checking_march_end.qif");
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].isEmpty()) << "the deleted movement was not offered to be booked: " << said[0].toStdString();
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("This record was imported already"))) << said[1].toStdString();
    EXPECT_EQ(ledger(), (QStringList {"27/3 1>0 12.00", "28/3 1>2 50.00"}));

    // The transfer of 28 March edited to the 29th: the record of the 30th,
    // a second transfer, is set against it, a day apart.
    w->Ledger[2].Day = 29;
    saveAndReopen();
    EXPECT_EQ(w->StatementNotes.held().size(), 1);
    importWithReturn("checking_march_thirtieth.qif");
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("This transfer is in the ledger already: ") + w->SetDate(29, 3, 2007)))
        << said[0].toStdString();
}

// The notes of the other years the file holds are set against those years'
// entries as the file holds them, not against the year shown: a transfer
// of 29 June, booked in the year 2006-7, keeps its note through a save of
// the year 2007-8 until its entry is deleted there.
TEST_F(StatementSidesTest, ASaveKeepsTheNotesOfTheOtherYearsEntries)
{
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    importWithReturn("checking_june_end.qif");
    importWithReturn("checking_march_end.qif");
    ASSERT_EQ(w->StatementNotes.held().size(), 3);
    w->xmlData = std::make_shared<xmlDataDocument>(w.get());
    w->xmlData->saveYear(*w, 2006, 7, true);
    w->FinalYear = 2007;
    w->MultiYear = true;
    LoadYear(*w, 2007);
    ASSERT_EQ(w->EntryCount, 0);
    save(books);
    std::optional<StatementSides> read = DocumentFileRules::ReadStatementSides(books, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->held().size(), 3);

    // The year before, its March expense deleted and the year written back.
    LoadYear(*w, 2006);
    ASSERT_EQ(w->EntryCount, 3);
    w->RemoveLedgerEntry(1);
    w->xmlData->saveYear(*w, 2006, 7, false);
    LoadYear(*w, 2007);
    save(books);
    read = DocumentFileRules::ReadStatementSides(books, nullptr);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->held().size(), 2);
    for (const HeldSide &s : read->held())
        EXPECT_NE(s.record.payee, QStringLiteral("Markt"));
}

// A statement all of whose records are skipped books nothing, but each
// record now holds the side it was skipped as: the books are changed, to
// be saved (the close asks), or the side would be free again.
TEST_F(StatementSidesTest, AnImportThatOnlySkipsMarksTheBooksChanged)
{
    importWithReturn("savings_august.qif");
    w->WindowModified(Changed::All, false);
    importWithReturn("checking_august.qif");
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said[0].isEmpty());
    EXPECT_EQ(w->EntryCount, 1);
    EXPECT_TRUE(w->DirtyData);
    // The same statement again holds nothing new: nothing to save.
    w->WindowModified(Changed::All, false);
    importWithReturn("checking_august.qif");
    EXPECT_FALSE(w->DirtyData);
}

// Notes beside the books that cannot be read are never written over, nor
// is a link written through; the save says so, and the books are saved.
TEST_F(StatementSidesTest, NotesThatCannotBeReadAreNeverWrittenOver)
{
    importWithReturn("checking_march_end.qif");
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    const QString beside = DocumentFileRules::StatementSidesPath(books);
    {
        QFile f(beside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("somebody's own notes\n");
    }
    w->xmlData = std::make_shared<xmlDataDocument>(w.get());
    w->xmlData->saveYear(*w, w->Year, w->StartMonth, false);
    WriteResult r = DocumentFileRules::WriteDataFile(*w->xmlData, books);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.notice.contains(QStringLiteral("cannot be read"))) << r.notice.toStdString();
    EXPECT_EQ(ReadAll(beside), QByteArray("somebody's own notes\n"));

    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::remove(beside));
    ASSERT_TRUE(QFile::link(target, beside));
    r = DocumentFileRules::WriteDataFile(*w->xmlData, books);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.notice.contains(QStringLiteral("link"))) << r.notice.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A statement read a week late at the other bank: Savings' record five days
// after Checking's is set against its entry, the days apart said.
TEST_F(StatementSidesTest, ALagOfFiveDaysIsSetAgainstItsEntry)
{
    importWithReturn("checking_march_tenth.qif");
    importWithReturn("savings_march_lag.qif");
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], "This transfer is in the ledger already: " + w->SetDate(10, 3, 2007)
                           + " \"To savings\" (Checking -75.00; Savings +75.00), 5 days apart; Return skips it.");
    EXPECT_EQ(balances(), QStringLiteral("Checking 2425.00, Savings 1075.00"));
}

// A peer's export of both accounts, whose transfer the ledger holds: the
// record of each block is set against its own side of the entry.
TEST_F(StatementSidesTest, BothBlocksOfAFileMeetTheirOwnSides)
{
    Transaction t;
    t.Day = 5, t.Month = 8, t.Year = 2006;
    t.AccountNo = 1, t.ToAccount = 2, t.Transfer = true, t.Kind = 1;
    t.Amount = Amount("50.00");
    t.Description = QStringLiteral("Typed by hand");
    w->AddTransaction(t);
    importWithReturn("both_accounts_august.qif");
    ASSERT_EQ(said.size(), 2);
    for (const QString &s : said)
        EXPECT_TRUE(s.startsWith("This transfer is in the ledger already: " + w->SetDate(5, 8, 2006).trimmed())) << s.toStdString();
    EXPECT_EQ(w->EntryCount, 1);
    EXPECT_TRUE(summary.endsWith(QStringLiteral("its Checking side\nline 25: ") + w->SetDate(5, 8, 2006).trimmed()
                                 + " \"Typed by hand\" (Checking -50.00; Savings +50.00), its Savings side\nThe file "
                                   "was not changed: all that was not booked is in it still."))
        << summary.toStdString();
}

// A transfer across the year's end: Checking's side on 29 June, the last
// days of the year 2006-7, Savings' on 2 July, in the new year: the entry
// of the year before is set against it.
TEST_F(StatementSidesTest, ATransferAcrossTheYearsEndIsBookedOnce)
{
    importWithReturn("checking_june_end.qif");
    // Create New Year: the year written with the next after it, which is
    // then shown.
    w->xmlData = std::make_shared<xmlDataDocument>(w.get());
    w->xmlData->saveYear(*w, 2006, 7, true);
    w->FinalYear = 2007;
    w->MultiYear = true;
    LoadYear(*w, 2007);
    ASSERT_EQ(w->Year, 2007);
    ASSERT_EQ(w->EntryCount, 0);
    importWithReturn("savings_july_start.qif");
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("This transfer is in the ledger already: " + w->SetDate(29, 6, 2007)))
        << said[0].toStdString();
    EXPECT_EQ(w->EntryCount, 0);
}

// December's statement opens the month with its rent: the month's
// automatics that the statement holds (the rent booked just now, the
// salary still to come) are offered unticked, saying so; Return books
// neither, and the statement's salary is booked from it. Ticked by hand,
// the salary booked by the automatic is the entry the statement's salary
// record meets.
TEST_F(StatementSidesTest, TheMonthsAutomaticsTheStatementHoldsAreOfferedUnticked)
{
    w->AppendAutomatic(Auto("Rent", 1, "M", 1, "1250.00", 2));
    w->AppendAutomatic(Auto("Salary", 15, "M", 1, "1800.00", 3));
    w->AppendAutomatic(Auto("Gym", 3, "M", 1, "30.00", 0));
    for (const bool tickSalary : {false, true}) {
        SCOPED_TRACE(tickSalary ? "the salary ticked" : "Return");
        while (w->EntryCount > 0)
            w->RemoveLedgerEntry(w->EntryCount);
        w->StatementNotes = StatementSides();
        w->Months = 5;   // November reached
        said.clear();
        returnOnReview();
        QString announced;
        QList<bool> ticked;
        submitAutomatics(ticked, announced, tickSalary ? QList<int> {1} : QList<int> {});
        returnOnReview();
        returnOnReview();
        importStatement(fixture("checking_december.qif"));
        EXPECT_EQ(ticked, (QList<bool> {false, false, true}));
        EXPECT_TRUE(announced.contains("Rent (line 6 of the statement, 01/12/2006 \"Rent\" -1,250.00, booked already); "
                                       "Salary (line 14 of the statement, 15/12/2006 \"Employer Ltd\" 1,800.00, still "
                                       "to come)"))
            << announced.toStdString();
        EXPECT_EQ(said[2].isEmpty(), !tickSalary) << said[2].toStdString();
        EXPECT_EQ(balances(), QStringLiteral("Checking 2978.20, Savings 1000.00"));
    }
}

// A statement as banks write it, naming no account (no !Account header, no
// opening balance) and holding no transfer: asked which account it is of
// before its first record, once an import, its records are set against the
// books as any statement's. The same file again books nothing, each record
// said as imported already; April's statement, which repeats the end of
// March, books April's record alone.
TEST_F(StatementSidesTest, AStatementNamingNoAccountIsAskedForAndSetAgainstTheBooks)
{
    const QDate today = QDate::currentDate();
    const QString on = w->SetDate(today.day(), today.month(), today.year()).trimmed();
    const auto importAsChecking = [&](const char *name) {
        script.dialogs.clear();
        answerAccount(0);
        importWithReturn(name);
        EXPECT_EQ(script.dialogs.count(QStringLiteral("Statement Account")), 1);
        EXPECT_EQ(script.dialogs.value(0), QStringLiteral("Statement Account"));
    };
    const auto importedAlready = [&](int line, int day, const char *payee, const char *amount) {
        return "This record was imported already, on " + on + " from line " + QString::number(line)
            + " of \"statement.qif\": " + w->SetDate(day, 3, 2007) + " \"" + payee + "\" (Checking " + amount
            + "); Return skips it.";
    };
    importAsChecking("expenses_march.qif");
    EXPECT_EQ(said, (QStringList {QString(), QString(), QString()}));
    importAsChecking("expenses_march.qif");
    EXPECT_EQ(said, (QStringList {importedAlready(2, 25, "Markt", "-23.40"), importedAlready(7, 29, "Bakery", "-12.00"),
                                  importedAlready(11, 30, "Market Hall", "-64.95")}));
    importAsChecking("expenses_april.qif");
    EXPECT_EQ(said, (QStringList {importedAlready(7, 29, "Bakery", "-12.00"),
                                  importedAlready(11, 30, "Market Hall", "-64.95"), QString()}));
    EXPECT_EQ(ledger(), (QStringList {"25/3 1>0 23.40", "29/3 1>0 12.00", "30/3 1>0 64.95", "3/4 1>0 8.50"}));
    EXPECT_EQ(balances(), QStringLiteral("Checking 2391.15, Savings 1000.00"));
}

// Books of one account: a statement naming none is of it, asked nothing,
// and set against the books from its first record.
TEST_F(OneAccountSidesTest, AStatementNamingNoAccountIsOfTheOneAccount)
{
    importWithReturn("expenses_march.qif");
    importWithReturn("expenses_march.qif");
    EXPECT_EQ(script.dialogs.count(QStringLiteral("Statement Account")), 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), QString()), 0) << said.join(u'|').toStdString();
    EXPECT_EQ(balances(), QStringLiteral("Checking 2399.65"));
}

// Two automatics of one amount due in the month December's statement
// opens: a standing order of 50.00 to Savings, and another. A statement
// holding one such record holds one of them, the nearer, which is offered
// unticked with why; the other stays ticked, and the record is then set
// against the entry it booked. Holding two such records, it holds both.
// Either way each movement is booked once.
TEST_F(StatementSidesTest, OneRecordHoldsOneOfTwoAutomaticsOfOneAmount)
{
    w->AppendAutomatic(Auto("Savings plan", 2, "M", 1, "50.00", 1));
    w->AppendAutomatic(Auto("Holiday fund", 3, "M", 1, "50.00", 1));
    const struct {
        const char *statement;
        QList<bool> ticked;
        const char *held;   // what the sentence above the list says of those held
        const char *balances;
    } cases[] = {
        {"checking_december_standing_order.qif", {false, true},
         " Left unticked, as the statement being imported holds them: Savings plan (line 10 of the statement, "
         "02/12/2006 \"Standing order\" -50.00, still to come).",
         "Checking 2408.20, Savings 1050.00"},
        {"checking_december_standing_orders.qif", {false, false},
         " Left unticked, as the statement being imported holds them: Savings plan (line 10 of the statement, "
         "02/12/2006 \"Standing order\" -50.00, still to come); Holiday fund (line 15 of the statement, 03/12/2006 "
         "\"Standing order\" -50.00, still to come).",
         "Checking 2358.20, Savings 1100.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        while (w->EntryCount > 0)
            w->RemoveLedgerEntry(w->EntryCount);
        w->StatementNotes = StatementSides();
        w->Months = 5;   // November reached
        QList<bool> ticked;
        QString announced;
        const QByteArray statement = fixture(c.statement);
        said.clear();
        returnOnReview();
        submitAutomatics(ticked, announced);
        for (qsizetype i = 1, records = statement.count("\nD"); i < records; ++i)
            returnOnReview();
        importStatement(statement);
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_TRUE(announced.endsWith(QLatin1String(c.held))) << announced.toStdString();
        EXPECT_EQ(balances(), QLatin1String(c.balances));
    }
}

}   // namespace
