// The QIF import on a real main window offscreen: the command reading a
// statement, each record reviewed in its window (saved, split, skipped,
// cancelled), the due automatics after a save that opens a month, and the
// review's rules on their own.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"
#include "qifwindow/QifReview.h"
#include "qifwindow/StatementAccountW.h"

#include "../core/CoreTestSupport.h"
#include "automatics/AutomaticW.h"
#include "automatics/AutomaticsHandlers.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "core/TextLimit.h"
#include "core/TypedAmount.h"
#include "document/AutomaticRules.h"
#include "entry/DueAutomatics.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "qif/QifReader.h"
#include "support/JulyYearWindow.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace qifreview;

namespace {

// Returns the path of the statement fixture kept in the source tree; only the first test hands it
// to the chooser, and its records are the five that test reviews in order.
QString fixture()
{
    return SourceFile(QStringLiteral("tests/qif/fixtures/statement.qif"));
}

// A window on the year 2006-7 with two accounts, 111 and 222, and one category of each kind. Each
// test queues chooser answers in script.files and one script per expected dialog in
// script.dialogScripts, in the order the dialogs open, then runs the import command. It then
// compares script.dialogs, script.messages and the ledger with what should have happened.
class QifImportTest : public JulyYearWindowTest {
protected:
    void SetUp() override
    {
        using Kind = DefinitionRules::CategoryKind;
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, QStringLiteral("111"), "1000.00"));
        w->AppendAccount(MakeAccount(2, QStringLiteral("222"), "1000.00"));
        // The order of appending fixes the NTCatMenu rows the tests pick: 0 is Groceries
        // (expense), 1 Salary (income), 2 To savings (transfer).
        w->AppendCategory(MakeCategory(1, QStringLiteral("Groceries"), Kind::Expense, 1));
        w->AppendCategory(MakeCategory(2, QStringLiteral("Salary"), Kind::Income, 1));
        // The transfer category ties the two accounts together, which is why its ChangesField line
        // names both 111 and 222.
        w->AppendCategory(MakeCategory(3, QStringLiteral("To savings"), Kind::Transfer, 1, 2));
        // InstallDueAutomatics is what makes a save that opens a new month bring up the Automatic
        // Transactions window, as the first test expects after its first and second saves.
        openWindow([](Coinhrbr &c) {
            BindQifHandlers(c);
            InstallDueAutomatics();
        });
    }

    // Gives one line per ledger entry: the description, the saved amount and a letter for the
    // kind. Expense is tested before Transfer, and anything that is neither counts as I. For
    // example, the first save below shows up as "15/7/2006 Supermarket 25.00 E", with the expense
    // saved unsigned.
    QStringList ledger() const
    {
        return LedgerLines(*w, [](const Transaction &t) {
            return QStringList {t.Description, t.Amount.SaveValue(), t.Expense ? "E" : t.Transfer ? "T" : "I"};
        });
    }

    // A review window's script.
    void onReview(std::function<void(ImportQIFTransaction *)> fn)
    {
        // fn is captured by value because the script runs later, when the dialog opens. A dialog
        // of the wrong class fails the EXPECT with its object name, and its script still returns
        // 1.
        script.dialogScripts.push_back([fn](QDialog *d) {
            auto *r = qobject_cast<ImportQIFTransaction *>(d);
            EXPECT_NE(r, nullptr) << d->objectName().toStdString();
            if (r)
                fn(r);
            return 1;
        });
    }

    // The question which account a statement that names none is of,
    // answered with 111.
    void answer111()
    {
        // Row 0 of AccountMenu is 111, the first account appended. The script returns 0 when the
        // dialog is not the account question.
        script.dialogScripts.push_back([](QDialog *d) {
            auto *q = qobject_cast<StatementAccountW *>(d);
            EXPECT_NE(q, nullptr) << d->objectName().toStdString();
            if (!q)
                return 0;
            q->AccountMenu->setListIndex(0);
            q->OKButton->click();
            return 1;
        });
    }

    // Opening WriteOnly truncates, so each call replaces the same statement.qif in the temporary
    // directory; the error test's loop relies on this. The QFile closes when it goes out of scope,
    // so the bytes are on disk before the command reads the path.
    QString importFile(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("statement.qif"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // What the import says before the review of a statement whose dates
    // prove no order, in this window's British order.
    static QString unprovenDayFirst(const char *date)
    {
        // The day-first notice the import gives before the review, taking the date it uses as its
        // example. The tests add it to the expected messages for every statement whose dates could
        // be read either way.
        return QStringLiteral("This statement's dates do not show whether the day or the month comes first, as "
                              "%1; they are read day first, as your system writes dates.")
            .arg(QLatin1String(date));
    }

    // Holds each test's written statements and is removed with the fixture.
    QTemporaryDir dir;
};

}   // namespace

// The fixture's records, in order: 1 saved whole, 2 split in two, 3 skipped, 4 cancelled, and 5
// never reached.
TEST_F(QifImportTest, AStatementSavedSplitSkippedAndCancelled)
{
    // A monthly rent from day 1. The first save opens July and books this rent as the ledger's
    // first entry; the second save opens August, but its due window is closed without booking.
    Automatic rent;
    rent.Name = QStringLiteral("Rent");
    rent.Day = 1;
    rent.Frequency = QStringLiteral("M");
    rent.StartMonth = 1;
    rent.Amount = Money::fromText(QStringLiteral("500.00"));
    rent.Kind = 0;
    w->AppendAutomatic(rent);
    // The statement names no account, so the account question opens before the first review and
    // answer111 answers it.
    script.files.push_back(fixture());
    answer111();

    // 1: a withdrawal, shown as an expense, saved whole; the ledger's first
    // entry opens July, whose rent is booked.
    onReview([&](ImportQIFTransaction *r) {
        EXPECT_EQ(r->TypeField->text(), QStringLiteral("Bank"));
        EXPECT_EQ(r->DateField->text(), QStringLiteral("15/07/2006"));
        EXPECT_EQ(r->DayField->text(), QStringLiteral("15"));
        EXPECT_EQ(r->MonthField->text(), QStringLiteral("07"));
        // The year is shown as the window's accounting year, 2006-7, not as the record's calendar
        // year.
        EXPECT_EQ(r->YearText->text(), QStringLiteral("2006-7"));
        EXPECT_EQ(r->KindField->text(), QStringLiteral("Groceries"));
        EXPECT_EQ(r->MemoField->text(), QStringLiteral("Weekly shop"));
        EXPECT_EQ(r->DescField->text(), QStringLiteral("Supermarket"));
        // The withdrawal is shown as an expense amount, so its minus sign is dropped.
        EXPECT_EQ(r->AmntField->text(), QStringLiteral("25.00"));
        EXPECT_EQ(r->NTCatMenu->rowCount(), 3);
        // No category is chosen when the window opens; the kind radio buttons follow only once a
        // row is picked.
        EXPECT_EQ(r->NTCatMenu->listIndex(), -1);
        // Compared with 502 once Split is ticked, the window is 109 pixels taller for the part's
        // lines.
        EXPECT_EQ(r->height(), 393);
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor - Importing QIF Transaction"));
        r->NTCatMenu->setListIndex(0);
        EXPECT_TRUE(r->ExpenseB->isChecked());
        r->SaveButton->click();
    });
    // Script for the due window that follows the first save: Submit books July's rent.
    script.dialogScripts.push_back([](QDialog *d) {
        auto *a = qobject_cast<AutomaticW *>(d);
        EXPECT_NE(a, nullptr);
        if (a)
            a->SubmitPB->click();
        return 1;
    });
    // 2: split over two categories: 600 then the remaining 500.
    onReview([&](ImportQIFTransaction *r) {
        // The statement reads -1,100.00. It is read as a single amount, so the thousands comma
        // does not break it, and it is shown unsigned as an expense.
        EXPECT_EQ(r->AmntField->text(), QStringLiteral("1,100.00"));   // "-1,100.00" read whole
        EXPECT_EQ(r->DescrField->text(), QStringLiteral("Market <b>stall</b>"));
        // Plain text makes the payee's markup show literally rather than as bold.
        EXPECT_EQ(r->DescrField->textFormat(), Qt::PlainText);
        EXPECT_EQ(r->DataField->text(), QStringLiteral("N1001"));
        r->NTCatMenu->setListIndex(0);
        // With Groceries chosen, the single line shows its effect on the statement's account.
        EXPECT_EQ(r->ChangesField->text(), QStringLiteral("111 -1,100.00"));
        EXPECT_FALSE(r->ChangesField->isHidden());
        // Ticking Split moves the category and the description onto the part's lines, empties the
        // main description and turns Save into Submit.
        r->SplitBox->click();
        EXPECT_EQ(r->height(), 502);
        // A part's own line stands where the single line's changes stood.
        EXPECT_TRUE(r->ChangesField->isHidden());
        EXPECT_TRUE(r->ChangesTitle->isHidden());
        EXPECT_EQ(r->SaveButton->text(), QStringLiteral("Submit"));
        EXPECT_EQ(r->NTCatMenu1->listIndex(), 0);
        EXPECT_EQ(r->DescField1->text(), QStringLiteral("Market <b>stall</b>"));
        EXPECT_TRUE(r->DescField->text().isEmpty());
        r->DescField1->setText(QStringLiteral("Vegetables"));
        // 600 of the 1,100.00 goes to the first part. After Submit the record stays open (Done
        // false), and the balance 1,100 - 600 = 500.00 is offered both as the record's Balance and
        // as the second part's amount.
        r->AmntField1->setText(QStringLiteral("600"));
        r->SaveButton->click();
        EXPECT_FALSE(r->Done);
        EXPECT_EQ(r->SplitT->text(), QStringLiteral("Split 2:"));
        EXPECT_EQ(r->AmntText->text(), QStringLiteral("Balance:"));
        EXPECT_EQ(r->AmntField->text(), QStringLiteral("500.00"));
        EXPECT_EQ(r->AmntField1->text(), QStringLiteral("500.00"));
        r->NTCatMenu1->setListIndex(0);
        r->DescField1->setText(QStringLiteral("Fruit"));
        // This tick is what the check on Ledger[4].OKTick sees later. The ledger counts from 1, so
        // 4 is the second part, Fruit.
        r->OKTickBox1->setChecked(true);
        r->SaveButton->click();   // August: the due window opens once, on the first part
        EXPECT_TRUE(r->Done);
        EXPECT_FALSE(r->SplitBox->isChecked());
    });
    // Script for the due window after the split: Close books nothing and returns 0, so August's
    // rent is absent from the ledger.
    script.dialogScripts.push_back([](QDialog *d) {
        auto *a = qobject_cast<AutomaticW *>(d);
        if (a)
            a->ClosePB->click();
        return 0;
    });
    // 3: skipped; 4: the rest cancelled; 5 is never offered.
    onReview([](ImportQIFTransaction *r) { r->SkipPB->click(); });
    // The fourth record's payee, "Cancel here". Cancel ends the whole import here, so the fifth
    // record is never offered.
    onReview([](ImportQIFTransaction *r) {
        EXPECT_EQ(r->DescField->text(), QStringLiteral("Cancel here"));
        r->CancelPB->click();
    });

    EXPECT_FALSE(MenuFileImportQIF_Action(*w));
    settle();
    // Every dialog in the order it opened: the account question, then each review with the due
    // window after the first two.
    EXPECT_EQ(script.dialogs,
              (QStringList {"Statement Account", "New QIF Transaction", "Automatic Transactions",
                            "New QIF Transaction", "Automatic Transactions", "New QIF Transaction",
                            "New QIF Transaction"}));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'|').toStdString();
    // The split is one record booked; the automatic entry is none of the
    // statement's.
    EXPECT_EQ(script.messages,
              QStringList {"\"statement.qif\": 2 records booked, 1 skipped by you.\nThe import ended at line 18; "
                           "nothing from there on was taken.\nThe file was not changed: all that was not booked is "
                           "in it still."});
    // Kept in date order, with each part booked as its own expense entry.
    EXPECT_EQ(ledger(),
              (QStringList {"1/7/2006 Rent 500.00 E", "15/7/2006 Supermarket 25.00 E",
                            "3/8/2006 Vegetables 600.00 E", "3/8/2006 Fruit 500.00 E"}));
    EXPECT_TRUE(w->Ledger[4].OKTick);
    // LastDay and LastMonth follow the last date booked, 3 August. The month count of two matches
    // July and August, both opened by the saves.
    EXPECT_EQ(w->LastDay, QStringLiteral("03"));
    EXPECT_EQ(w->LastMonth, QStringLiteral("08"));
    EXPECT_EQ(w->Months, 2);
    EXPECT_EQ(w->QIFType, QStringLiteral("Bank"));
    EXPECT_TRUE(w->DirtyData);
    // Once the import ends, the title shows the document's name again instead of the import's
    // title checked during the review.
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml"));
    const QStringList log = DebugLog::instance().lines();
    EXPECT_TRUE(log.contains(QStringLiteral("Menu item:FileImportQIFTrans called.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Menu item:FileImportQIFTrans closed.")));
    // The transaction list holds exactly one row per ledger entry.
    EXPECT_EQ(w->TransListBox->rowCount(), w->EntryCount);
}

// The chooser shows the statements first, every file a click away (a bank's
// file may carry no extension).
TEST_F(QifImportTest, TheChooserOffersQifFilesThenAllFiles)
{
    // An empty path stands for the chooser being cancelled, so no file is read.
    script.files.push_back(QString());   // the chooser cancelled
    EXPECT_FALSE(MenuFileImportQIF_Action(*w));
    ASSERT_EQ(script.fileFilters.size(), 1);
    // The two filters, QIF files first; the list is recorded once per chooser shown.
    EXPECT_EQ(script.fileFilters.first(), (QStringList {"QIF files (*.qif)", "All files (*)"}));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'|').toStdString();
}

TEST_F(QifImportTest, FileAndFormatErrorsAndRecordsOutsideTheYear)
{
    // Each message names the file or the records, and what was expected, on
    // a line under it; the records outside the year come in one message.
    const QString file = QStringLiteral("\"") + QDir::toNativeSeparators(dir.filePath("statement.qif")) + "\": ";
    const QString header = QStringLiteral("a QIF statement begins with a header line such as \"!Type:Bank\".");
    const QString year = QStringLiteral("The year 2006-7 runs from %1 to %2; ")
                             .arg(w->SetDate(1, 7, 2006), w->SetDate(30, 6, 2007));
    // The fields default to empty so that a case names only the messages it produces; the loop
    // below leaves out any that stay empty.
    const struct {
        QByteArray bytes;
        QString messages;
        QString unclosed = {};
        QString order = {};     // said before the records, as the statement proves no order
        QString summary = {};   // the last, once the file is read
    } cases[] = {{"", "File Format Error\n" + file + "the file is empty; " + header},
                 {"!Type:Bank\r\n", "File Format Error\n" + file
                                        + "it holds only its header line; each record follows it, ending with a "
                                          "line \"^\"."},
                 {"Type:Bank\r\nD01/08/2006\r\n^\r\n",
                  "File Format Error\n" + file + "line 1 reads \"Type:Bank\"; " + header},
                 {"!Type:Bank\n^\nD01/08/2005\nT1.00\nPBakery\n^\nD1/8'2005\n^\nD1/9/2006\nT2.00\nPShop\n",
                  "Date outside valid range, skipping record\n" + year
                      + "2 of the statement's records fall outside it, and are not offered.\n"
                        "01/08/2005 \"Bakery\" 1.00\n1/8'2005 \"\" ",
                  // The record the file ends inside is said after the records.
                  "The statement ends inside a record, which is not offered\n"
                  "The record 1/9/2006 \"Shop\" has no closing line \"^\".",
                  unprovenDayFirst("01/08/2005"),
                  "\"statement.qif\": 0 records booked, 2 records refused.\nRefused: 2 outside the accounting year "
                  "(lines 3, 7).\nThe file was not changed: all that was not booked is in it still, the refused at "
                  "the lines named."},
                 // A statement of 1997 read with two-digit years: why its
                 // records lie outside is said under them.
                 {"!Type:Bank\nD10/11/97\nT-1.00\nPShop\n^\nD12/11/97\nT-2.00\nPFuel\n^\n",
                  "Date outside valid range, skipping record\n" + year
                      + "2 of the statement's records fall outside it, and are not offered; two-digit years are "
                        "read as 20xx, so 10/11/97 is 2097.\n"
                        "10/11/97 \"Shop\" -1.00\n12/11/97 \"Fuel\" -2.00",
                  QString(), unprovenDayFirst("10/11/97"),
                  "\"statement.qif\": 0 records booked, 2 records refused.\nRefused: 2 outside the accounting year "
                  "(lines 2, 6).\nThe file was not changed: all that was not booked is in it still, the refused at "
                  "the lines named."}};
    // The messages are cleared for each case and the same file is rewritten. Expected order: the
    // order notice first, then the case's message, the unclosed record, and the summary last.
    for (const auto &c : cases) {
        script.messages.clear();
        script.files.push_back(importFile(c.bytes));
        MenuFileImportQIF_Action(*w);
        QStringList expected {c.messages};
        if (!c.order.isEmpty())
            expected.prepend(c.order);
        if (!c.unclosed.isEmpty())
            expected << c.unclosed;
        if (!c.summary.isEmpty())
            expected << c.summary;
        EXPECT_EQ(script.messages, expected);
        // No dialog ever opens: none of these statements has a record that can be offered.
        // script.dialogs is not cleared, so it must stay empty through every case.
        EXPECT_TRUE(script.dialogs.isEmpty());
    }
    script.messages.clear();
    // A path that was never written: the message gives the path as it was passed, not in native
    // form.
    const QString missing = dir.filePath(QStringLiteral("missing.qif"));
    script.files.push_back(missing);
    MenuFileImportQIF_Action(*w);
    EXPECT_EQ(script.messages, QStringList {"File Error\n" + missing + ": No such file or directory."});
    // Cancelling the chooser adds no message, so the single message from the missing file is all
    // that remains.
    script.files.push_back(QString());   // the chooser cancelled
    MenuFileImportQIF_Action(*w);
    EXPECT_EQ(script.messages.size(), 1);
    // After every failure nothing is booked and the document is not marked changed.
    EXPECT_EQ(w->EntryCount, 0);
    EXPECT_FALSE(w->DirtyData);
}

TEST_F(QifImportTest, CategoryChoiceTurnsTheAmountAndChecksRefuse)
{
    // With several years allowed up to 2008, and Year set to 2007 before the import, 29/02/2008
    // falls inside the year 2007-8.
    w->MultiYear = true;
    w->FinalYear = 2008;
    script.files.push_back(importFile("!Type:Bank\n^\nD29/02/2008\nT1,200.00\nPPay day\n^\n"));
    answer111();
    onReview([&](ImportQIFTransaction *r) {
        // Before a category is chosen, a positive statement amount is shown as if it were an
        // expense: 1,200.00 becomes -1,200.00.
        EXPECT_EQ(r->AmntField->text(), QStringLiteral("-1,200.00"));
        r->NTCatMenu->setListIndex(1);   // income: the amount as written
        EXPECT_TRUE(r->IncomeB->isChecked());
        EXPECT_EQ(r->AmntField->text(), QStringLiteral("1,200.00"));
        // The expense view is worked out from the statement's amount, not from the field, so it is
        // the same whether income or transfer was chosen last.
        r->NTCatMenu->setListIndex(0);   // an expense: the amount turned, whatever came before
        EXPECT_EQ(r->AmntField->text(), QStringLiteral("-1,200.00"));
        // A transfer out of the statement's account: turned, so that the
        // money comes into 111 as the statement says.
        r->NTCatMenu->setListIndex(2);
        EXPECT_TRUE(r->TransferB->isChecked());
        EXPECT_EQ(r->AmntField->text(), QStringLiteral("-1,200.00"));
        // The transfer's amount is turned, so the money moves into 111 from 222, as the
        // statement's positive amount says.
        EXPECT_EQ(r->ChangesField->text(), QStringLiteral("111 +1,200.00; 222 -1,200.00"));
        r->NTCatMenu->setListIndex(1);
        // The two clicks on a zero amount produce the first two messages, in that order.
        r->AmntField->setText(QStringLiteral("0"));
        r->SaveButton->click();
        r->SaveButton->click();
        r->AmntField->setText(QStringLiteral("1200"));
        // Day 30 is refused for February 2008, giving the leap-February message. Day 29 then
        // saves, with a warning about the year's balances first.
        r->DayField->setText(QStringLiteral("30"));
        r->SaveButton->click();
        // February 2008 of the year 2007-8 has 29 days.
        r->DayField->setText(QStringLiteral("29"));
        r->SaveButton->click();
        EXPECT_TRUE(r->Done);
    });
    w->Year = 2007;
    MenuFileImportQIF_Action(*w);
    EXPECT_EQ(script.dialogs, (QStringList {"Statement Account", "New QIF Transaction"}));
    EXPECT_EQ(
        script.messages,
        (QStringList {"Amount must be non-zero", "Please specify an amount", "Invalid day for Leap February",
                      "Adding these transactions may upset year balances.", "\"statement.qif\": 1 record booked."}));
    EXPECT_EQ(ledger(), QStringList {"29/2/2008 Pay day 1200.00 I"});
}

// A statement as banks write it: the first record on the line after the
// header, no "^" line between them. Every record is offered.
TEST_F(QifImportTest, AStatementWhoseFirstRecordFollowsTheHeaderIsImported)
{
    // CRLF line endings, and the first record follows the header directly with no "^" line between
    // them.
    script.files.push_back(importFile("!Type:Bank\r\nD15/07/2006\r\nT-45.00\r\nPCorner Dairy\r\n^\r\n"
                                      "D16/07/2006\r\nT-12.00\r\nPBakery\r\n^\r\n"));
    answer111();
    for (int i = 0; i < 2; ++i) {
        onReview([](ImportQIFTransaction *r) {
            r->NTCatMenu->setListIndex(0);
            r->SaveButton->click();
        });
    }
    MenuFileImportQIF_Action(*w);
    EXPECT_EQ(script.messages, QStringList {"\"statement.qif\": 2 records booked."});
    EXPECT_EQ(ledger(), (QStringList {"15/7/2006 Corner Dairy 45.00 E", "16/7/2006 Bakery 12.00 E"}));
}

// A statement that writes the month first, as most from the United States
// do, is read so for every record and says so once before the review: each
// record is offered and saved with the date it has, the apostrophe form
// included, and a record outside the year is named with its date as written.
TEST_F(QifImportTest, AMonthFirstStatementIsReadAsItsWriterMeantIt)
{
    // Only 12/29/2006 proves the month comes first. "8/ 1'06" is 1 August 2006. 06/01/06 is 1 June
    // 2006, before the year's first day of 1 July, so it is refused, and the summary names its
    // first line, 10.
    script.files.push_back(importFile("!Type:Bank\r\nD07/15/2006\r\nT-45.00\r\nPCorner Dairy\r\n^\r\n"
                                      "D8/ 1'06\r\nT-12.00\r\nPBakery\r\n^\r\n"
                                      "D06/01/06\r\nT-3.00\r\nPJune\r\n^\r\n"
                                      "D12/29/2006\r\nT-7.50\r\nPFuel\r\n^\r\n"));
    answer111();
    QStringList shown;
    // Three reviews, one per record inside the year.
    for (int i = 0; i < 3; ++i) {
        onReview([&shown](ImportQIFTransaction *r) {
            shown << r->DayField->text() + QLatin1Char('/') + r->MonthField->text();
            r->NTCatMenu->setListIndex(0);
            r->SaveButton->click();
        });
    }
    MenuFileImportQIF_Action(*w);
    ASSERT_EQ(script.messages.size(), 3) << script.messages.join(u'|').toStdString();
    EXPECT_EQ(script.messages[2],
              QStringLiteral("\"statement.qif\": 3 records booked, 1 record refused.\nRefused: 1 outside the "
                             "accounting year (line 10).\nThe file was not changed: all that was not booked is in it "
                             "still, the refused at the lines named."));
    EXPECT_EQ(script.messages[0],
              QStringLiteral("This statement writes the month first, as 07/15/2006; its dates are read that way."));
    EXPECT_TRUE(script.messages[1].startsWith(QStringLiteral("Date outside valid range, skipping record\n")));
    EXPECT_TRUE(script.messages[1].endsWith(QStringLiteral("1 of the statement's records falls outside it, and is "
                                                           "not offered.\n06/01/06 \"June\" -3.00")))
        << script.messages[1].toStdString();
    // The day and month fields keep the digits as the statement wrote them: "1/8" has no leading
    // zeros, while "15/07" keeps its zero.
    EXPECT_EQ(shown, (QStringList {"15/07", "1/8", "29/12"}));
    EXPECT_EQ(ledger(), (QStringList {"15/7/2006 Corner Dairy 45.00 E", "1/8/2006 Bakery 12.00 E",
                                      "29/12/2006 Fuel 7.50 E"}));
}

// A memo, L line or other line is only shown: one longer than a text keeps
// its record, shown cut, and is said once for the record.
TEST_F(QifImportTest, ALineOnlyShownThatIsTooLongIsShownCut)
{
    // 10 characters over the limit. The Memo and L lines are only shown, so the record is still
    // offered, with those lines cut to kMaxTextLength.
    const QByteArray tooLong(kMaxTextLength + 10, 'm');
    script.files.push_back(importFile("!Type:Bank\n^\nD01/08/2006\nT-5.00\nPShop\nM" + tooLong + "\nL"
                                      + tooLong + "\n^\n"));
    answer111();
    onReview([&](ImportQIFTransaction *r) {
        EXPECT_EQ(r->MemoField->text(), QString::fromLatin1(tooLong.left(kMaxTextLength)));
        // KindField shows the L line, so it holds the cut text.
        EXPECT_EQ(r->KindField->text().size(), kMaxTextLength);
        EXPECT_EQ(r->DescField->text(), QStringLiteral("Shop"));
        r->NTCatMenu->setListIndex(0);
        r->SaveButton->click();
    });
    MenuFileImportQIF_Action(*w);
    EXPECT_EQ(script.messages,
              (QStringList {unprovenDayFirst("01/08/2006"),
                           QStringLiteral("The Memo: line of record 1 is 65546 characters long; a text may be at "
                                          "most 65536 characters long.\nThe Kind: line of record 1 is 65546 "
                                          "characters long; a text may be at most 65536 characters long.\nThe "
                                          "record is shown with those lines cut to the first 65536 characters; "
                                          "they are not saved."),
                           QStringLiteral("\"statement.qif\": 1 record booked.")}));
    EXPECT_EQ(ledger(), QStringList {"1/8/2006 Shop 5.00 E"});
}

TEST_F(QifImportTest, APayeeAtTheTextLimitIsTakenAndOneLongerSkipped)
{
    const QByteArray atLimit(kMaxTextLength, 'p');
    script.files.push_back(importFile("!Type:Bank\n^\nD01/08/2006\nT-5.00\nP" + atLimit
                                      + "p\n^\nD02/08/2006\nT-6.00\nP" + atLimit + "\n^\n"));
    answer111();
    onReview([&](ImportQIFTransaction *r) {
        EXPECT_EQ(r->DescField->text().size(), kMaxTextLength);
        r->NTCatMenu->setListIndex(0);
        r->SaveButton->click();
    });
    MenuFileImportQIF_Action(*w);
    EXPECT_EQ(
        script.messages,
        (QStringList {unprovenDayFirst("01/08/2006"),
                      QStringLiteral("The Description: line of record 1 is 65537 characters long; a text may "
                                     "be at most 65536 characters long. Skipping record"),
                      QStringLiteral("\"statement.qif\": 1 record booked, 1 record refused.\nRefused: 1 with a field "
                                     "too long to keep (line 3).\nThe file was not changed: all that was not booked "
                                     "is in it still, the refused at the lines named.")}));
    ASSERT_EQ(w->EntryCount, 1);
    // The ledger counts from 1, and the only entry is the second record, dated the 2nd.
    EXPECT_EQ(w->Ledger[1].Description, QString::fromLatin1(atLimit));
    EXPECT_EQ(w->Ledger[1].Day, 2);
}

// AmountText shows a statement amount in the user's number format. With false it gives the expense
// view, with the sign turned; with true it gives the amount as written. Amounts are padded to two
// decimals: "25.5" becomes "-25.50" as an expense.
TEST(QifReviewRules, AmountsInTheUsersConvention)
{
    const struct {
        const char *statement;
        const char *expenseUs, *writtenUs, *expenseDe, *writtenDe;
    } cases[] = {{"-25.00", "25.00", "-25.00", "25,00", "-25,00"},
                 {"1,200.00", "-1,200.00", "1,200.00", "-1.200,00", "1.200,00"},
                 {"-12,345,678.90", "12,345,678.90", "-12,345,678.90", "12.345.678,90", "-12.345.678,90"},
                 {"25.5", "-25.50", "25.50", "-25,50", "25,50"},
                 {"", "-", "", "-", ""},
                 {"25,50", "-25,50", "25,50", "-25,50", "25,50"},
                 {"-abc", "abc", "-abc", "abc", "-abc"}};
    for (const auto &c : cases) {
        {
            // The inner block ends UsFormat's scope before the German format is set up, so each
            // pair of checks runs under a single convention.
            UsFormat us;
            EXPECT_EQ(AmountText(QString::fromLatin1(c.statement), false), QString::fromLatin1(c.expenseUs));
            EXPECT_EQ(AmountText(QString::fromLatin1(c.statement), true), QString::fromLatin1(c.writtenUs));
        }
        NumberFormatScope de(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(AmountText(QString::fromLatin1(c.statement), false), QString::fromLatin1(c.expenseDe));
        const QString written = AmountText(QString::fromLatin1(c.statement), true);
        EXPECT_EQ(written, QString::fromLatin1(c.writtenDe));
        // What is shown reads back to the statement's amount.
        if (const auto m = qif::StatementAmount(QString::fromLatin1(c.statement))) {
            EXPECT_EQ(ReadTypedAmount(written).amount.SaveValue(), m->SaveValue()) << c.statement;
        }
    }
}
