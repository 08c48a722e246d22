// Which statement record holds each side of the books' entries goes with
// the books into their recovery copy: books recovered after the program was
// ended from outside set the next statements against their entries as the
// books saved would, so no movement is booked twice or skipped as another.
#include "ConfirmScript.h"
#include "app/Openers.h"
#include "app/RecoveredBooks.h"
#include "app/RecoveryCopies.h"
#include "app/RecoveryOffer.h"
#include "controls/ListBox.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "support/FileBytes.h"
#include "support/ProgramFixture.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "support/Waits.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = DefinitionRules::CategoryKind;

QByteArray fixture(const char *name)
{
    return ReadAll(SourceFile(QStringLiteral("tests/qifwindow/fixtures/") + QLatin1String(name)));
}

// Checking and Savings, and the categories their statements are given, in
// the year July 2006 to June 2007.
QByteArray twoAccounts()
{
    CoinhrbrData doc;
    doc.Year = 2006;
    doc.StartMonth = 7;
    doc.AppendAccount(MakeAccount(1, QStringLiteral("Checking"), "2500.00"));
    doc.AppendAccount(MakeAccount(2, QStringLiteral("Savings"), "1000.00"));
    doc.AppendCategory(MakeCategory(1, QStringLiteral("Groceries"), Kind::Expense, 1));
    doc.AppendCategory(MakeCategory(2, QStringLiteral("To Savings"), Kind::Transfer, 1, 2));
    doc.CalculateBalances();
    xmlDataDocument xml;
    xml.saveYear(doc, doc.Year, doc.StartMonth, false);
    return xml.getOutputBytes();
}

class RecoverySidesTest : public ProgramTest {
protected:
    void TearDown() override
    {
        SetMachineIdFileForTests({});
        ProgramTest::TearDown();
    }

    // This machine, by the id its copies are known by.
    void onMachine(const char *id)
    {
        const QString file = ids.filePath(QLatin1String(id));
        WriteBytes(file, QByteArray(id) + '\n');
        SetMachineIdFileForTests(file);
    }

    // The statement imported into `w` as a hurried user does: Return on
    // every record, a new one given the transfer to Savings first. What
    // the window said of each record skipped (empty for one booked).
    QStringList importWithReturn(Coinhrbr &w, const char *name)
    {
        const QByteArray statement = fixture(name);
        QStringList said;
        for (qsizetype i = 0, records = statement.count("\nD"); i < records; ++i)
            ui.dialogScripts.push_back([&said](QDialog *d) {
                auto *r = qobject_cast<ImportQIFTransaction *>(d);
                EXPECT_NE(r, nullptr);
                if (!r)
                    return 0;
                r->show();
                QApplication::setActiveWindow(r);
                Settle(2);
                const bool skip = r->SkipPB->isDefault();
                said << (skip ? r->Instruction->text() : QString());
                if (!skip)
                    r->NTCatMenu->setListIndex(1);
                r->DescField->setFocus();
                QTest::keyClick(r->DescField, Qt::Key_Return);
                EXPECT_TRUE(r->Done);
                return 1;
            });
        const QString path = statements.filePath(QLatin1String(name));
        WriteBytes(path, statement);
        ui.files.push_back(path);
        // The command answers false whatever it did, as it always has.
        ChooseMenuItem(&w, QStringLiteral("FileImportQIF"));
        Settle();
        EXPECT_TRUE(ui.dialogScripts.empty());
        EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
        return said;
    }

    static QString balances(Coinhrbr &w)
    {
        w.CalculateBalances();
        return w.Accounts[1].Final.SaveValue() + QStringLiteral(" ") + w.Accounts[2].Final.SaveValue();
    }

    QTemporaryDir ids, statements;
};

}   // namespace

// Savings' August statement books the transfer of 31 August, Checking's
// is skipped as its other side; the program is then ended from outside
// and its books recovered on the next start. Checking's September
// statement (1 September) and Savings' (2 September) are a second
// transfer: the 31 August entry's sides are held by the August records,
// so the second is booked once, neither skipped as the first nor booked
// twice, and the first statement imported again is said as imported
// already.
TEST_F(RecoverySidesTest, BooksRecoveredAfterAnEndFromOutsideKeepWhatHoldsEachSide)
{
    onMachine("0123456789abcdef0123456789abcdef");
    QTemporaryDir books;
    const QString dataFile = books.filePath(QStringLiteral("Books.xml"));
    WriteBytes(dataFile, twoAccounts());
    Coinhrbr *w = nullptr;
    startOnDataFile(dataFile, w);
    ASSERT_TRUE(w);
    w->SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(importWithReturn(*w, "savings_august.qif"), QStringList {QString()});
    const QDateTime beforeSkip = QDateTime::currentDateTimeUtc();
    const QStringList skipped = importWithReturn(*w, "checking_august.qif");
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_FALSE(skipped[0].isEmpty()) << "the other side of the transfer was booked";
    ASSERT_EQ(w->EntryCount, 1);
    // Ended from outside once its copy holds the last change: the copy
    // stays, the data file as it was.
    ASSERT_TRUE(WaitUntil([&] { return RecoveryChangeKept(*w) >= beforeSkip; }))
        << "the books' last change is not in a recovery copy";
    EndRecoveryCopies(*w, true);
    ui.dialogScripts.push_back(press("No"));
    EXPECT_TRUE(w->close());
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 0);

    // The next start (the copy's program is known to have ended: another
    // machine's copy, whose end is said) opens the recovered books.
    onMachine("fedcba9876543210fedcba9876543210");
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *window = dynamic_cast<RecoveredChangesWindow *>(d);
        EXPECT_NE(window, nullptr);
        if (!window)
            return int(QDialog::Rejected);
        EXPECT_EQ(window->List->rowCount(), 1);
        window->OpenAllPB->click();
        return window->result();
    });
    ui.answers.push_back(replyText(Reply::Open));
    OfferRecoveredChanges(App_Event_OpenDocument);
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 1);
    Coinhrbr *recovered = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(recovered);
    EXPECT_NE(recovered->DataFileInfo.absoluteFilePath(), QFileInfo(dataFile).absoluteFilePath());
    ASSERT_EQ(recovered->EntryCount, 1);
    recovered->SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));

    const QStringList first = importWithReturn(*recovered, "checking_september.qif");
    EXPECT_EQ(first, QStringList {QString()}) << "the second transfer was skipped as the first: "
                                              << first.join(u'|').toStdString();
    const QStringList second = importWithReturn(*recovered, "savings_september.qif");
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second[0].contains(QStringLiteral("\"Dauerauftrag Sparen\" (Checking -50.00; Savings +50.00), a day apart")))
        << second[0].toStdString();
    // Savings' August statement again: its record is the one that holds
    // the first transfer's side.
    const QStringList again = importWithReturn(*recovered, "savings_august.qif");
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].startsWith(QStringLiteral("This record was imported already"))) << again[0].toStdString();
    EXPECT_EQ(recovered->EntryCount, 2);
    EXPECT_EQ(balances(*recovered), QStringLiteral("2400.00 1100.00"));
}

// The notes beside a copy go with it: a save removes the copy, its journal
// and its notes; notes left by a run that ended between removing a copy and
// removing them are swept at the next start, and notes whose copy is there
// stay.
TEST_F(RecoverySidesTest, TheNotesBesideACopyGoWithIt)
{
    QTemporaryDir books;
    const QString dataFile = books.filePath(QStringLiteral("Books.xml"));
    WriteBytes(dataFile, twoAccounts());
    Coinhrbr *w = nullptr;
    startOnDataFile(dataFile, w);
    ASSERT_TRUE(w);
    w->SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    importWithReturn(*w, "savings_august.qif");
    ASSERT_TRUE(WaitUntil([&] { return RecoveryChangeKept(*w) >= before; }));
    const QString copy = RecoveryCopyOf(*w);
    const QString folder = QFileInfo(copy).absolutePath();
    QString why;
    const std::optional<StatementSides> kept = RecoveredNotes(copy, &why);
    ASSERT_TRUE(kept) << why.toStdString();
    EXPECT_EQ(kept->held().size(), 1);

    ASSERT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
    Settle();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString();

    const QString stray = DocumentFileRules::StatementSidesPath(QDir(folder).filePath(QStringLiteral("Gone.xml")));
    const QString besideACopy = QDir(folder).filePath(QStringLiteral("Running.xml"));
    WriteBytes(stray, w->StatementNotes.bytes());
    WriteBytes(besideACopy, ReadAll(dataFile));
    WriteBytes(DocumentFileRules::StatementSidesPath(besideACopy), w->StatementNotes.bytes());
    OfferRecoveredChanges([](const QString &) {});
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_TRUE(QFileInfo::exists(DocumentFileRules::StatementSidesPath(besideACopy)));
}
