// The main road of a new user, end to end, in the real program: the
// application object starts with empty preferences and documents folders,
// and everything after that happens through the main window's controls and
// menu commands and the sheets' fields and buttons. The scripted Interaction
// answers every question and file dialog; a question nobody expected fails
// the test.

#include "app/Composition.h"
#include "app/Openers.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "core/CCNumberFormat.h"
#include "datafile/xmlDataDocument.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "document/CoinhrbrData.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/Menu.h"
#include "mainwindow/MenuBarView.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "support/EntrySheetDriving.h"
#include "support/Printers.h"
#include "support/ProgramFixture.h"
#include "support/SourceFiles.h"
#include "years/ConfirmWindows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// A mouse click in the middle of a list cell, as the user gives it.
void clickCell(ListBox *list, int row, int column)
{
    // Pending rows are added to the model first, and the row is scrolled into view, so the index
    // exists and its rectangle is valid. A failed ASSERT here only ends this helper; the test
    // still carries the failure.
    list->flushPendingRows();
    const QModelIndex index = list->model()->index(row, column);
    list->scrollTo(index);
    const QRect r = list->visualRect(index);
    ASSERT_TRUE(r.isValid()) << "row " << row << " column " << column;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Texts of one row from column from through column to, both ends included; rows() gathers the same
// span for every row of the list.
QStringList cells(const ListBox *list, int row, int from, int to)
{
    QStringList out;
    for (int c = from; c <= to; ++c)
        out << list->cell(row, c);
    return out;
}

QList<QStringList> rows(const ListBox *list, int from, int to)
{
    QList<QStringList> out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << cells(list, r, from, to);
    return out;
}

// One register row as the tests read it: date, description, category, the
// two amount columns and the running balance.
QStringList registerRow(const Coinhrbr *w, int row)
{
    // Columns 1 to 6 of the register. Column 12, read directly elsewhere, holds the running
    // balance in storage form, e.g. "2579.50" beside the shown "$2,579.50".
    return cells(w->TransListBox, row, 1, 6);
}

// One ledger entry: what the user typed, as the register and the file see it.
struct Entry {
    int day, month;
    QString description;
    QString category;
    // The form SaveValue gives: point decimal and two places, e.g. "2000.00" for a typed "2000".
    QString amount;   // storage text
};

// A data file read back from disk, as a fresh document holds its final year.
struct OnDisk {
    // doc is declared before file so it is built first; file is constructed from doc's pointer and
    // would get an empty one if these two members were swapped.
    std::unique_ptr<CoinhrbrData> doc = std::make_unique<CoinhrbrData>();
    xmlDataDocument file;
    bool ok = false;
    explicit OnDisk(const QString &path) : file(doc.get())
    {
        // When the open fails, ok stays false and doc keeps its defaults; otherwise doc gets the
        // start month and only the final year's data.
        ok = file.openXMLFile(QFileInfo(path));
        if (ok) {
            doc->StartMonth = file.getStartMonth();
            doc->Year = file.getFinalYear();
            file.getYear(*doc, doc->Year);
        }
    }
};

class MainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts the shared App back to a plain state before each test: no windows, no pending close
        // reply, narrow screen, no stored sizes and clean preferences. QuitRequest is swapped for
        // a counter so that closing the last window can be checked without ending the program.
        App &app = TheApp();
        app.ResetWindowList();
        app.CloseReply.reset();
        app.WideScreen = false;
        app.Winsize = app.WinCentre = app.AutoSize = 0;
        app.DirtyPrefs = false;
        savedQuit = app.QuitRequest;
        app.QuitRequest = [this] { ++quits; };
        InstallBindings();
        hooks.Splash = [] {};
        hooks.ScreenWidth = [] { return 1280; };
        hooks.NewDocument = [] { App_Event_NewDocument(); };
        hooks.OpenDocument = [](const QString &path) { App_Event_OpenDocument(path); };
    }

    void TearDown() override
    {
        // Every scripted answer, dialog script and file name must have been used up, and no
        // question may have come that nobody scripted.
        EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
        EXPECT_TRUE(ui.answers.empty());
        EXPECT_TRUE(ui.dialogScripts.empty());
        EXPECT_TRUE(ui.files.empty());
        // Leftover windows are closed while the counting QuitRequest is still installed, so a test
        // that failed early never reaches the saved quit handler.
        CloseEveryDocumentWindow();
        TheApp().QuitRequest = savedQuit;
        QApplication::setQuitOnLastWindowClosed(false);
        // Releases any lock a failed test left on files in the documents folder.
        UnlockFilesIn(folders.documents());
    }

    // The program starts as the system starts it, with no document handed over.
    Coinhrbr *startProgram()
    {
        // With no document given, the start opens the data file in the preferences folder, or the
        // empty read-only document when there is none.
        App_Event_Open({}, hooks);
        Settle();
        // The EXPECT records a start without a window; the guarded cast then returns null for the
        // caller's ASSERT.
        EXPECT_EQ(TheApp().GetWindowCounter(), 1);
        return TheApp().GetWindowCounter() ? qobject_cast<Coinhrbr *>(TheApp().WindowAt(0)) : nullptr;
    }

    // Queues a script for the next dialog that runs only if the dialog is a W. Another type is
    // reported by class name and rejected without running the script. The return value is the
    // dialog result that the script's button clicks set.
    template<typename W> void onWindow(std::function<void(W &)> script)
    {
        ui.dialogScripts.push_back([script](QDialog *d) {
            W *window = qobject_cast<W *>(d);
            EXPECT_NE(window, nullptr) << "another window opened: " << d->metaObject()->className();
            if (!window)
                return int(QDialog::Rejected);
            script(*window);
            return d->result();
        });
    }

    // Queues a click on the ConfirmWindow button whose name is the label plus "Button", e.g. "Yes"
    // finds YesButton. A missing window or button counts as a failure, and then nothing is
    // clicked.
    void pressOnConfirm(const QString &button)
    {
        ui.dialogScripts.push_back([button](QDialog *d) {
            auto *c = qobject_cast<ConfirmWindow *>(d);
            EXPECT_NE(c, nullptr) << d->metaObject()->className();
            QPushButton *b = c ? c->button(button + QStringLiteral("Button")) : nullptr;
            EXPECT_NE(b, nullptr) << button.toStdString();
            if (b)
                b->click();
            return d->result();
        });
    }

    void newAccount(Coinhrbr *w, const QString &number, const QString &description, const QString &initial,
                    int startMonth, int year)
    {
        // The script is queued before the New Account button is clicked, because the click opens
        // the sheet that the script then fills.
        onWindow<AccountNew>([=](AccountNew &a) {
            a.NumField->setText(number);
            a.DescField->setText(description);
            a.AmntField->setText(initial);
            // Month menu rows count from 0, so month 7 picks row 6, and the year row is found by
            // its text. A startMonth of 0 leaves both menus as the sheet set them.
            if (startMonth > 0) {
                ASSERT_TRUE(a.MonthMenu->isEnabled());
                a.MonthMenu->setListIndex(startMonth - 1);
                const int row = a.YearMenu->findText(QString::number(year));
                ASSERT_GE(row, 0) << year;
                a.YearMenu->setListIndex(row);
            }
            a.SaveButton->click();
        });
        w->NewAcButton->click();
    }

    void newCategory(Coinhrbr *w, const QString &description, QRadioButton *CategoryNew::*kind,
                     int accountRow, int toRow, const QString &budget)
    {
        // kind points at the radio button member to click, e.g. &CategoryNew::TransferButton.
        // Account and To rows are popup rows counting from 0, so row 1 is the second account; a
        // toRow below 0 leaves the To menu alone.
        onWindow<CategoryNew>([=](CategoryNew &c) {
            (c.*kind)->click();
            c.DescrField->setText(description);
            c.AccountMenu->setListIndex(accountRow);
            if (toRow >= 0)
                c.ToMenu->setListIndex(toRow);
            // An empty budget ticks No Budget unless the box is already ticked or hidden, since a
            // click on a ticked box would untick it.
            if (budget.isEmpty()) {
                if (!c.NoBudgetCB->isChecked() && !c.NoBudgetCB->isHidden())
                    c.NoBudgetCB->click();
            } else {
                c.MonthlyField->setText(budget);
            }
            c.SaveButton->click();
        });
        w->NewCatButton->click();
    }

    // The row of the register that shows the entry with that description.
    static int rowOf(const Coinhrbr *w, const QString &description)
    {
        // Column 2 is the description; the first matching row wins, and -1 means no row shows it.
        for (int r = 0; r < w->TransListBox->rowCount(); ++r)
            if (w->TransListBox->cell(r, 2) == description)
                return r;
        return -1;
    }

    // Chooses an account in the register's popup (0: all accounts).
    static void showAccount(Coinhrbr *w, int row)
    {
        // Row 0 is all accounts and row i is the account at index i, as expectBalancesAgree
        // checks.
        w->AccountMenu->setListIndex(row);
        Settle();
    }

    static QList<Entry> ledger(const CoinhrbrData &d)
    {
        QList<Entry> out;
        // Ledger is read from 1 to EntryCount. A kind whose key finds no category gives index 0
        // and so an empty category name.
        for (int i = 1; i <= d.EntryCount; ++i) {
            const Transaction &t = d.Ledger[i];
            const int c = d.GetCatIndex(CategoryKeyOf(t.Kind));
            out.push_back({t.Day, t.Month, t.Description, c ? d.Categories[c].Description : QString(),
                           t.Amount.SaveValue()});
        }
        return out;
    }

    // The whole register of every account and of all accounts: rows, initial
    // and final fields, in the order of the account popup.
    static QList<QStringList> everyRegister(Coinhrbr *w)
    {
        QList<QStringList> out;
        // Every popup row, all accounts included, adds its heading fields and then its rows. The
        // popup is left on all accounts so the caller continues from there.
        for (int a = 0; a < w->AccountMenu->rowCount(); ++a) {
            showAccount(w, a);
            out << QStringList {w->AccountMenu->text(), w->DescrField->text(), w->InitialField->cell(0, 0),
                                w->FinalField->cell(0, 0)};
            for (int r = 0; r < w->TransListBox->rowCount(); ++r)
                out << registerRow(w, r);
        }
        showAccount(w, 0);
        return out;
    }

    // CalculateBalances agrees with the last running balance of each
    // account's own register, and with the final field it shows.
    static void expectBalancesAgree(Coinhrbr *w)
    {
        // A separate document is built from the window's accounts, categories and entries, and
        // CalculateBalances runs on that copy, so the register's running balances are checked
        // against a second calculation rather than against themselves.
        CoinhrbrData copy;
        for (int i = 1; i <= w->AccountCount; ++i)
            copy.AppendAccount(w->Accounts[i]);
        for (int i = 1; i <= w->CategoryCount; ++i)
            copy.AppendCategory(w->Categories[i]);
        for (int i = 1; i <= w->EntryCount; ++i)
            copy.AppendLedgerEntry(w->Ledger[i]);
        copy.CalculateBalances();
        Money sum;
        for (int i = 1; i <= w->AccountCount; ++i) {
            SCOPED_TRACE(w->Accounts[i].Number.toStdString());
            showAccount(w, i);
            ASSERT_EQ(w->AccountMenu->text(), w->Accounts[i].Number);
            // When an account has no register rows, its computed final must equal its initial
            // amount. Otherwise it must equal column 12 of the last row, and the shown final field
            // must equal that row's shown balance.
            const int last = w->TransListBox->rowCount() - 1;
            const QString shown =
                last >= 0 ? w->TransListBox->cell(last, 12) : w->Accounts[i].Initial.SaveValue();
            EXPECT_EQ(copy.Accounts[i].Final.SaveValue(), shown);
            if (last >= 0) {
                EXPECT_EQ(w->FinalField->cell(0, 0), w->TransListBox->cell(last, 6));
            }
            sum.Add(copy.Accounts[i].Final);
        }
        showAccount(w, 0);
        // The all-accounts register's last running balance must equal the sum of all the accounts'
        // finals; with no rows there, the sum of the initials must equal that sum.
        const int last = w->TransListBox->rowCount() - 1;
        if (last >= 0) {
            EXPECT_EQ(w->TransListBox->cell(last, 12), sum.SaveValue());
        } else {
            Money initial;
            for (int i = 1; i <= w->AccountCount; ++i)
                initial.Add(w->Accounts[i].Initial);
            EXPECT_EQ(initial.SaveValue(), sum.SaveValue());
        }
    }

    static void expectSameData(const CoinhrbrData &a, const CoinhrbrData &b)
    {
        EXPECT_EQ(a.Year, b.Year);
        EXPECT_EQ(a.StartMonth, b.StartMonth);
        // The counts are ASSERTed so that a mismatch stops the comparison before it indexes past
        // the shorter list; amounts are compared by storage text.
        ASSERT_EQ(a.AccountCount, b.AccountCount);
        for (int i = 1; i <= a.AccountCount; ++i) {
            EXPECT_EQ(a.Accounts[i].Number, b.Accounts[i].Number);
            EXPECT_EQ(a.Accounts[i].Description, b.Accounts[i].Description);
            EXPECT_EQ(a.Accounts[i].Initial.SaveValue(), b.Accounts[i].Initial.SaveValue());
            EXPECT_EQ(a.Accounts[i].BankNo, b.Accounts[i].BankNo);
        }
        ASSERT_EQ(a.CategoryCount, b.CategoryCount);
        for (int i = 1; i <= a.CategoryCount; ++i) {
            const Category &x = a.Categories[i], &y = b.Categories[i];
            EXPECT_EQ(x.Description, y.Description);
            EXPECT_EQ(x.CatNo, y.CatNo);
            EXPECT_EQ(x.Expense, y.Expense);
            EXPECT_EQ(x.Transfer, y.Transfer);
            EXPECT_EQ(x.AccountNo, y.AccountNo);
            EXPECT_EQ(x.ToAccount, y.ToAccount);
            EXPECT_EQ(x.Budget.SaveValue(), y.Budget.SaveValue());
        }
        ASSERT_EQ(a.EntryCount, b.EntryCount);
        for (int i = 1; i <= a.EntryCount; ++i) {
            const Transaction &x = a.Ledger[i], &y = b.Ledger[i];
            SCOPED_TRACE(x.Description.toStdString());
            EXPECT_EQ(x.Description, y.Description);
            EXPECT_EQ(x.Day, y.Day);
            EXPECT_EQ(x.Month, y.Month);
            EXPECT_EQ(x.Year, y.Year);
            EXPECT_EQ(x.Amount.SaveValue(), y.Amount.SaveValue());
            EXPECT_EQ(x.Kind, y.Kind);
            EXPECT_EQ(x.Expense, y.Expense);
            EXPECT_EQ(x.Transfer, y.Transfer);
            EXPECT_EQ(x.AccountNo, y.AccountNo);
            EXPECT_EQ(x.ToAccount, y.ToAccount);
        }
    }

    // folders gives the test its preferences and documents folders, ui is the scripted
    // Interaction, quits counts QuitRequest calls, and savedQuit keeps the handler that TearDown
    // puts back.
    ScopedTestFolders folders;
    ScriptedInteraction ui;
    StartupHooks hooks;
    UsFormat format;
    std::function<void()> savedQuit;
    int quits = 0;
};

// Accounts: 111 Cheque (initial 1000.00, the year starting in July) and 222
// Savings (500.00). Categories: Groceries (expense on Cheque, budget 300),
// Salary (income on Cheque), To savings (transfer Cheque -> Savings),
// Household (expense on Savings).
const QList<Entry> kFinalLedger = {
    {25, 7, "July pay", "Salary", "2000.00"},
    {3, 12, "December shop", "Groceries", "120.50"},
    {20, 12, "Put aside", "To savings", "300.00"},
    {24, 12, "January shop", "Groceries", "80.25"},   // moved from 15 January
    {28, 12, "Market food", "Groceries", "60.00"},    // the split: 95.00 in all
    {28, 12, "Bottle refund", "Salary", "5.00"},
    {28, 12, "Market soap", "Household", "40.00"},
    {10, 1, "Electricity", "Household", "45.00"},
};

// Two entries match only when date, description, category name and storage amount all agree;
// PrintTo lets gtest show a mismatch as "day/month description [category] amount".
bool operator==(const Entry &a, const Entry &b)
{
    return a.day == b.day && a.month == b.month && a.description == b.description && a.category == b.category
        && a.amount == b.amount;
}
void PrintTo(const Entry &e, std::ostream *os)
{
    *os << e.day << "/" << e.month << " " << e.description.toStdString() << " [" << e.category.toStdString()
        << "] " << e.amount.toStdString();
}

}   // namespace

TEST_F(MainRoad, ANewUserBuildsABookSavesItReopensItAndClosesWithTheChange)
{
    // ---- 1. no data file: the empty read-only document opens --------------------------
    QPointer<Coinhrbr> w = startProgram();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // With no data file the program opens an empty document that is read-only and has no file, and
    // nothing is written to the documents folder.
    EXPECT_TRUE(w->ReadOnly);
    EXPECT_EQ(w->FileMode, DocumentMode::NewDocument);
    EXPECT_FALSE(w->HasDataFile());
    EXPECT_EQ(w->AccountCount, 0);
    EXPECT_EQ(w->CategoryCount, 0);
    EXPECT_EQ(w->EntryCount, 0);
    EXPECT_EQ(w->AccountListBox->rowCount(), 0);
    EXPECT_EQ(w->TransListBox->rowCount(), 0);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_TRUE(QDir(folders.documents()).entryList(QDir::Files).isEmpty());
    // Nothing to enter into yet: only a new account can be made.
    EXPECT_TRUE(w->NewAcButton->isEnabled());
    EXPECT_FALSE(w->NewCatButton->isEnabled());
    EXPECT_FALSE(w->NewTrans->isEnabled());

    // ---- 2. two accounts, the year starting in July; four categories -----------------
    const int Y = QDate::currentDate().year();
    newAccount(w, "111", "Cheque", "1000.00", 7, Y);
    // The second account sets no period of its own, and its initial "500" shows as $500.00.
    newAccount(w, "222", "Savings", "500", 0, 0);
    ASSERT_EQ(w->AccountCount, 2);
    EXPECT_EQ(w->Year, Y);
    EXPECT_EQ(w->StartMonth, 7);
    EXPECT_EQ(w->YearLabel(), CoinhrbrData::YearLabelOf(Y, 7));
    EXPECT_EQ(w->AVYear->text(), w->YearLabel());
    EXPECT_EQ(rows(w->AccountListBox, 0, 2),
              (QList<QStringList> {{"111", "Cheque", "$1,000.00"}, {"222", "Savings", "$500.00"}}));

    w->MainTabPanel->setValue(1);
    Settle();
    // The entry sheet later uses category rows in this order: 0 Groceries, 1 Salary, 2 To savings,
    // 3 Household.
    newCategory(w, "Groceries", &CategoryNew::ExpenseButton, 0, -1, "300");
    newCategory(w, "Salary", &CategoryNew::IncomeButton, 0, -1, QString());
    // To savings goes from account row 0 to row 1, which the category stores as AccountNo 1 and
    // ToAccount 2 because the document counts accounts from 1.
    newCategory(w, "To savings", &CategoryNew::TransferButton, 0, 1, QString());
    newCategory(w, "Household", &CategoryNew::ExpenseButton, 1, -1, QString());
    ASSERT_EQ(w->CategoryCount, 4);
    // A category without a budget shows a single space in the budget column.
    EXPECT_EQ(rows(w->CatListBox, 0, 2),
              (QList<QStringList> {{"   Exp", "Groceries", "$300.00"},
                                   {"   Inc", "Salary", " "},
                                   {"   Xfr", "To savings", " "},
                                   {"   Exp", "Household", " "}}));
    EXPECT_TRUE(w->Categories[3].Transfer);
    EXPECT_EQ(w->Categories[3].AccountNo, 1);
    EXPECT_EQ(w->Categories[3].ToAccount, 2);
    EXPECT_EQ(w->Categories[4].AccountNo, 2);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(w->NewTrans->isEnabled());

    // ---- 3. entries: out of date order, both sides of the year end, a split -----------
    w->NewTrans->click();
    auto *s = w->findChild<TransactionNew *>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isVisible());
    EnterEntry(s, "25", "7", "July pay", 1, "2000");
    EnterEntry(s, "3", "12", "December shop", 0, "120.50");
    EnterEntry(s, "15", "1", "January shop", 0, "80.25");
    EnterEntry(s, "20", "12", "Put aside", 2, "300.00");
    EnterEntry(s, "10", "1", "Electricity", 3, "45");
    // EnterEntry takes day, month, description, category row and amount; Mistake is entered only
    // to be deleted further on.
    EnterEntry(s, "5", "8", "Mistake", 0, "9.99");
    // The split: 95.00 at the market, over Groceries, a refund and Household.
    s->DayField->setText(QStringLiteral("28"));
    s->MonthField->setText(QStringLiteral("12"));
    s->NTCatMenu->setListIndex(0);
    s->DescField->setText(QStringLiteral("Market food"));
    s->SplitBox->click();
    ASSERT_TRUE(s->SplitBox->isChecked());
    // Ticking Split copies the category and the description into the first part's fields.
    EXPECT_EQ(s->NTCatMenu1->listIndex(), 0);
    EXPECT_EQ(s->DescField1->text(), QStringLiteral("Market food"));
    s->AmntField->setText(QStringLiteral("95.00"));
    s->AmntField1->setText(QStringLiteral("60.00"));
    s->SaveButton->click();
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("35.00"));
    s->NTCatMenu1->setListIndex(1);
    s->DescField1->setText(QStringLiteral("Bottle refund"));
    s->AmntField1->setText(QStringLiteral("5.00"));
    s->SaveButton->click();
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("40.00"));
    s->NTCatMenu1->setListIndex(3);
    s->DescField1->setText(QStringLiteral("Market soap"));
    s->AmntField1->setText(QStringLiteral("40.00"));
    s->SaveButton->click();
    EXPECT_FALSE(s->SplitBox->isChecked());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    s->TNCloseButton->click();
    Settle();
    EXPECT_EQ(w->findChild<TransactionNew *>(), nullptr);
    // Six single entries and three split parts make 9. The ledger is kept in date order of the
    // July year, so Electricity on 10 January is entry 8, after the market parts, and January shop
    // on 15 January comes last.
    ASSERT_EQ(w->EntryCount, 9);
    EXPECT_EQ(w->Ledger[1].Year, Y);
    EXPECT_EQ(w->Ledger[8].Year, Y + 1);
    EXPECT_EQ(w->Ledger[8].Description, QStringLiteral("Electricity"));

    // Edit: "January shop" moves from 15 January to 24 December.
    showAccount(w, 0);
    ASSERT_EQ(w->TransListBox->rowCount(), 9);
    // All accounts, rows from 0: July pay, Mistake, December shop, Put aside, the three market
    // parts, Electricity, then January shop at row 8.
    int row = rowOf(w, "January shop");
    ASSERT_EQ(row, 8);
    // A click on the description cell selects the row, which turns Edit on.
    clickCell(w->TransListBox, row, 2);
    ASSERT_TRUE(w->EditTrans->isEnabled());
    w->EditTrans->click();
    auto *e = w->findChild<TransactionEdit *>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->DescField->text(), QStringLiteral("January shop"));
    EXPECT_EQ(e->DayField->text(), QStringLiteral("15"));
    e->DayField->setText(QStringLiteral("24"));
    e->MonthField->setText(QStringLiteral("12"));
    e->SaveButton->click();
    Settle();
    EXPECT_EQ(w->findChild<TransactionEdit *>(), nullptr);
    // Re-dated to 24 December, the entry sorts right after Put aside, at row 4.
    EXPECT_EQ(rowOf(w, "January shop"), 4);

    // Delete the mistake.
    row = rowOf(w, "Mistake");
    ASSERT_EQ(row, 1);
    clickCell(w->TransListBox, row, 2);
    ASSERT_TRUE(w->DeleteTrans->isEnabled());
    w->DeleteTrans->click();
    Settle();
    EXPECT_EQ(rowOf(w, "Mistake"), -1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join(u'|').toStdString();

    // After the delete eight entries remain, in the order of kFinalLedger; the moved entry, now
    // 4th, falls in Y, and Electricity, now 8th, falls in Y + 1.
    EXPECT_EQ(ledger(*w), kFinalLedger);
    EXPECT_EQ(w->Ledger[8].Year, Y + 1);
    EXPECT_EQ(w->Ledger[4].Year, Y);

    // The registers, account by account.
    const auto date = [&](int d, int m) { return w->SetDate(d, m, CoinhrbrData::CalendarYearOf(m, Y, 7)); };
    showAccount(w, 1);
    EXPECT_EQ(w->DescrField->text(), QStringLiteral("Cheque"));
    EXPECT_EQ(w->InitialField->cell(0, 0), QStringLiteral("$1,000.00"));
    ASSERT_EQ(w->TransListBox->rowCount(), 6);
    EXPECT_EQ(registerRow(w, 0),
              (QStringList {date(25, 7), "July pay", "Salary", "   Inc", "$2,000.00", "$3,000.00"}));
    EXPECT_EQ(registerRow(w, 2),
              (QStringList {date(20, 12), "Put aside", "To savings", "   Xfr", "$300.00", "$2,579.50"}));
    QStringList balances;
    for (int r = 0; r < w->TransListBox->rowCount(); ++r)
        balances << w->TransListBox->cell(r, 12);
    // Cheque from 1000.00: +2000.00 gives 3000.00, -120.50 gives 2879.50, the 300.00 transfer out
    // gives 2579.50, -80.25 gives 2499.25, -60.00 gives 2439.25, and the 5.00 refund gives
    // 2444.25.
    EXPECT_EQ(balances, (QStringList {"3000.00", "2879.50", "2579.50", "2499.25", "2439.25", "2444.25"}));
    EXPECT_EQ(w->FinalField->cell(0, 0), QStringLiteral("$2,444.25"));

    showAccount(w, 2);
    EXPECT_EQ(w->DescrField->text(), QStringLiteral("Savings"));
    EXPECT_EQ(w->InitialField->cell(0, 0), QStringLiteral("$500.00"));
    balances.clear();
    QStringList descriptions;
    for (int r = 0; r < w->TransListBox->rowCount(); ++r) {
        balances << w->TransListBox->cell(r, 12);
        descriptions << w->TransListBox->cell(r, 2);
    }
    // Savings from 500.00: the 300.00 transfer in gives 800.00, Market soap -40.00 gives 760.00,
    // and Electricity -45.00 gives 715.00.
    EXPECT_EQ(descriptions, (QStringList {"Put aside", "Market soap", "Electricity"}));
    EXPECT_EQ(balances, (QStringList {"800.00", "760.00", "715.00"}));
    EXPECT_EQ(registerRow(w, 2),
              (QStringList {date(10, 1), "Electricity", "Household", "   Exp", "$45.00", "$715.00"}));
    EXPECT_EQ(w->FinalField->cell(0, 0), QStringLiteral("$715.00"));
    expectBalancesAgree(w);

    // Wide mode, through the disclosure triangle: debit and credit columns,
    // the same balances; and back.
    showAccount(w, 1);
    const QList<QStringList> narrowCheque = rows(w->TransListBox, 1, 12);
    ASSERT_FALSE(TheApp().WideScreen);
    const int narrowWidth = w->width();
    // The triangle sets the app-wide WideScreen flag, widens the window and turns columns 4 and 5
    // into Debit and Credit, so an income fills Credit and an expense fills Debit.
    QTest::mouseClick(w->ScreenTriangle, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(TheApp().WideScreen);
    EXPECT_GT(w->width(), narrowWidth);
    EXPECT_EQ(w->TransListBox->heading(4), QStringLiteral("Debit"));
    EXPECT_EQ(w->TransListBox->heading(5), QStringLiteral("Credit"));
    // The redisplay comes back to the register's saved filter (all accounts
    // here: the last sheet was opened from there); the user picks Cheque again.
    EXPECT_EQ(w->AccountMenu->listIndex(), w->TransMenuIndex);
    showAccount(w, 1);
    ASSERT_EQ(w->TransListBox->rowCount(), 6);
    EXPECT_EQ(registerRow(w, 0),
              (QStringList {date(25, 7), "July pay", "Salary", "", "$2,000.00", "$3,000.00"}));
    EXPECT_EQ(registerRow(w, 1),
              (QStringList {date(3, 12), "December shop", "Groceries", "$120.50", "", "$2,879.50"}));
    EXPECT_EQ(registerRow(w, 2),
              (QStringList {date(20, 12), "Put aside", "To savings", "$300.00", "", "$2,579.50"}));
    EXPECT_EQ(w->FinalField->cell(0, 0), QStringLiteral("$2,444.25"));
    QTest::mouseClick(w->ScreenTriangle, Qt::LeftButton);
    Settle();
    ASSERT_FALSE(TheApp().WideScreen);
    // Back in narrow mode, the width and the Cheque rows in columns 1 to 12 are as they were
    // before.
    EXPECT_EQ(w->width(), narrowWidth);
    showAccount(w, 1);
    EXPECT_EQ(rows(w->TransListBox, 1, 12), narrowCheque);
    showAccount(w, 0);

    // ---- 4. Save As into the documents folder, then close: no question ----------------
    const QString path = QDir(folders.documents()).filePath(QStringLiteral("Household.xml"));
    // The Save As file dialog takes its answer from ui.files, which must be empty afterwards.
    ui.files.push_back(path);
    EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSaveAs")));
    Settle();
    EXPECT_TRUE(ui.files.empty());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_FALSE(w->ReadOnly);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(TitleText(w), QStringLiteral("Household.xml"));
    // After Save As the document is writable and clean, is titled by its file name, and its file
    // stays locked while the window holds it.
    EXPECT_TRUE(IsLocked(path));
    {
        // The file is read back into a fresh document inside this block, so the reader is gone
        // before the window closes.
        OnDisk saved(path);
        ASSERT_TRUE(saved.ok) << ui.messages.join(u'|').toStdString();
        expectSameData(*saved.doc, *w);
        EXPECT_EQ(saved.doc->Accounts[1].Final.SaveValue(), QStringLiteral("2444.25"));
        EXPECT_EQ(saved.doc->Accounts[2].Final.SaveValue(), QStringLiteral("715.00"));
        EXPECT_EQ(ledger(*saved.doc), kFinalLedger);
    }

    const QList<QStringList> registersBefore = everyRegister(w);
    const QList<QStringList> accountsBefore = rows(w->AccountListBox, 0, 2);
    const QList<QStringList> categoriesBefore = rows(w->CatListBox, 0, 2);
    const QString yearLabelBefore = w->AVYear->text();
    const int questionsBefore = int(ui.questions.size());
    const int dialogsBefore = int(ui.dialogs.size());
    // Nothing changed since the save, so closing asks nothing and opens no dialog; as the last
    // window it calls QuitRequest once and releases the file's lock.
    EXPECT_TRUE(w->close());
    Settle();
    EXPECT_EQ(ui.questions.size(), questionsBefore);
    EXPECT_EQ(ui.dialogs.size(), dialogsBefore) << ui.dialogs.join(u'|').toStdString();
    EXPECT_FALSE(w);   // the closed window is gone
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    EXPECT_EQ(quits, 1);   // it was the last window
    EXPECT_FALSE(IsLocked(path));

    // ---- 5. start again and open the file with File Open ---------------------------
    TheApp().ResetWindowList();
    QPointer<Coinhrbr> blank = startProgram();
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->ReadOnly);
    EXPECT_EQ(blank->AccountCount, 0);
    ui.files.push_back(path);
    EXPECT_TRUE(ChooseMenuItem(blank, QStringLiteral("FileOpen")));
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 1);
    w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(w);
    // Opening a file from the empty document replaces that window instead of adding a second one,
    // so its QPointer is now null.
    EXPECT_FALSE(blank);   // the empty document made way for the file
    EXPECT_FALSE(w->ReadOnly);
    EXPECT_EQ(w->FileMode, DocumentMode::XMLDocument);
    EXPECT_TRUE(IsLocked(path));
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(w->Year, Y);
    EXPECT_EQ(w->StartMonth, 7);
    EXPECT_EQ(w->AVYear->text(), yearLabelBefore);
    EXPECT_EQ(ledger(*w), kFinalLedger);
    EXPECT_EQ(rows(w->AccountListBox, 0, 2), accountsBefore);
    EXPECT_EQ(rows(w->CatListBox, 0, 2), categoriesBefore);
    // Every register, list and label read after the reopen equals what was recorded before the
    // close.
    EXPECT_EQ(everyRegister(w), registersBefore);
    expectBalancesAgree(w);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();

    // ---- 6. change something, close with the close box, answer Yes ------------------
    w->NewTrans->click();
    s = w->findChild<TransactionNew *>();
    ASSERT_NE(s, nullptr);
    // The new entry is 12.00 on Groceries on 2 February, so the ledger is back to 9 entries and
    // Cheque's final drops from 2444.25 to 2432.25.
    EnterEntry(s, "2", "2", "February shop", 0, "12.00");
    s->TNCloseButton->click();
    Settle();
    ASSERT_EQ(w->EntryCount, 9);
    EXPECT_TRUE(w->isWindowModified());
    showAccount(w, 1);
    EXPECT_EQ(w->FinalField->cell(0, 0), QStringLiteral("$2,432.25"));
    showAccount(w, 0);
    // Answering Yes to the close question saves before closing; that confirm window is the only
    // dialog this close adds.
    pressOnConfirm(QStringLiteral("Yes"));
    EXPECT_TRUE(w->close());
    Settle();
    EXPECT_TRUE(ui.dialogScripts.empty());
    EXPECT_EQ(ui.dialogs.size(), dialogsBefore + 1) << ui.dialogs.join(u'|').toStdString();
    EXPECT_FALSE(w);
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(IsLocked(path));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    {
        OnDisk saved(path);
        ASSERT_TRUE(saved.ok);
        QList<Entry> expected = kFinalLedger;
        expected.push_back({2, 2, "February shop", "Groceries", "12.00"});
        EXPECT_EQ(ledger(*saved.doc), expected);
        // February sorts after January, so the new entry becomes entry 9, in calendar year Y + 1.
        EXPECT_EQ(saved.doc->Ledger[9].Year, Y + 1);
        EXPECT_EQ(saved.doc->Accounts[1].Final.SaveValue(), QStringLiteral("2432.25"));
        EXPECT_EQ(saved.doc->Accounts[2].Final.SaveValue(), QStringLiteral("715.00"));
        EXPECT_EQ(saved.doc->CategoryCount, 4);
        EXPECT_EQ(saved.doc->Categories[1].Budget.SaveValue(), QStringLiteral("300.00"));
    }
}

// A user with one book open opens a second one with File Open: two windows,
// each with its own Select Year submenu, and choosing an earlier year in one
// leaves the other as it was.
TEST_F(MainRoad, ASecondBookOpensBesideTheFirstAndSelectsItsOwnYear)
{
    const QString fixture = DataFileFixture(QStringLiteral("three_years.xml"));
    const QString first = QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml"));
    const QString second = QDir(folders.documents()).filePath(QStringLiteral("Other.xml"));
    // The same three-year fixture serves as the preferences data file, which the start opens, and
    // as a second book in the documents folder.
    ASSERT_TRUE(QFile::copy(fixture, first));
    ASSERT_TRUE(QFile::copy(fixture, second));
    // Both copies are made readable and writable by the owner, whatever the fixture's permissions
    // were.
    for (const QString &f : {first, second})
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    // The second file's bytes are kept so the end of the test can show that choosing a year and
    // closing without changes wrote nothing to it.
    const QByteArray bytes = [&] {
        QFile f(second);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QPointer<Coinhrbr> one = startProgram();
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Year, 2007);
    EXPECT_EQ(one->FirstYear, 2005);
    ui.files.push_back(second);
    EXPECT_TRUE(ChooseMenuItem(one, QStringLiteral("FileOpen")));
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 2);
    // The second book opens in a new window at index 1 instead of replacing the first, and the
    // first window's QPointer must still be live.
    QPointer<Coinhrbr> two = qobject_cast<Coinhrbr *>(TheApp().WindowAt(1));
    ASSERT_TRUE(two);
    ASSERT_TRUE(one);
    EXPECT_EQ(two->Year, 2007);
    EXPECT_EQ(TitleText(two), QStringLiteral("Other"));

    // The first window's menus still work after the second one was made.
    one->Event_EnableMenuItems();
    two->Event_EnableMenuItems();
    // Each window has its own menu bar view; both list the same three years because both hold the
    // same data.
    const QStringList years = two->menuBarView()->yearTexts();
    ASSERT_EQ(years.size(), 3) << years.join(u'|').toStdString();
    EXPECT_EQ(one->menuBarView()->yearTexts(), years);
    QAction *earliest = nullptr;
    // The Select Year action is found by its text starting with the year.
    for (QAction *a : two->menuBarView()->menu(QStringLiteral("FileSelect"))->actions())
        if (a->text().startsWith(QStringLiteral("2005")))
            earliest = a;
    ASSERT_NE(earliest, nullptr);
    ASSERT_TRUE(earliest->isEnabled());
    earliest->trigger();
    Settle();
    EXPECT_EQ(two->Year, 2005);
    EXPECT_EQ(two->AVYear->text(), CoinhrbrData::YearLabelOf(2005, 7));
    // Choosing 2005 in the second window changes only that window's year and label; the first
    // stays on 2007.
    EXPECT_EQ(one->Year, 2007);
    EXPECT_EQ(one->AVYear->text(), CoinhrbrData::YearLabelOf(2007, 7));
    expectBalancesAgree(two);
    expectBalancesAgree(one);
    EXPECT_EQ(two->AccountListBox->cell(0, 1), QStringLiteral("Checking"));

    // Nothing was changed: both close without a question and the files stay as they were.
    EXPECT_TRUE(two->close());
    EXPECT_TRUE(one->close());
    Settle();
    EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join(u'|').toStdString();
    EXPECT_TRUE(ui.dialogs.isEmpty()) << ui.dialogs.join(u'|').toStdString();
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    QFile f(second);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_FALSE(IsLocked(first));
    EXPECT_FALSE(IsLocked(second));
}

// Amounts typed under a system whose decimal symbol is a comma (typed
// amounts carry no thousands separator) are kept in the file in the
// program's own storage form: the same book opened under a point system
// shows the same amounts and balances.
TEST_F(MainRoad, ABookKeptUnderACommaSystemReadsTheSameUnderAPointSystem)
{
    // The comma format governs typing and display only; storage values keep the point, so a typed
    // "1234,56" is kept as 1234.56.
    SetIntNumFormat(CCNumberFormat(QLocale(QLocale::German, QLocale::Germany)));
    QPointer<Coinhrbr> w = startProgram();
    ASSERT_TRUE(w);
    const int Y = QDate::currentDate().year();
    newAccount(w, "DE-1", "Girokonto", "1234,56", 1, Y);
    w->MainTabPanel->setValue(1);
    Settle();
    newCategory(w, "Miete", &CategoryNew::ExpenseButton, 0, -1, "750,00");
    newCategory(w, "Gehalt", &CategoryNew::IncomeButton, 0, -1, QString());
    ASSERT_EQ(w->AccountCount, 1);
    ASSERT_EQ(w->CategoryCount, 2);
    EXPECT_EQ(w->Accounts[1].Initial.SaveValue(), QStringLiteral("1234.56"));
    EXPECT_EQ(w->Categories[1].Budget.SaveValue(), QStringLiteral("750.00"));

    w->NewTrans->click();
    auto *s = w->findChild<TransactionNew *>();
    ASSERT_NE(s, nullptr);
    EnterEntry(s, "1", "3", "Miete März", 0, "725,50");
    // With the year starting in January, Gehalt on 28 February sorts before Miete on 1 March. The
    // balance is 1234.56 + 2100.00 - 725.50 = 2609.06, shown under the comma format as 2.609,06.
    EnterEntry(s, "28", "2", "Gehalt Februar", 1, "2100");
    s->TNCloseButton->click();
    Settle();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    ASSERT_EQ(w->EntryCount, 2);
    showAccount(w, 1);
    ASSERT_EQ(w->TransListBox->rowCount(), 2);
    EXPECT_EQ(w->TransListBox->cell(0, 2), QStringLiteral("Gehalt Februar"));
    EXPECT_EQ(w->TransListBox->cell(1, 12), QStringLiteral("2609.06"));
    const QString commaFinal = w->FinalField->cell(0, 0);
    EXPECT_TRUE(commaFinal.contains(QStringLiteral("2.609,06"))) << commaFinal.toStdString();

    const QString path = QDir(folders.documents()).filePath(QStringLiteral("Konto.xml"));
    ui.files.push_back(path);
    EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSaveAs")));
    // Save As left the window clean, so the close asks nothing.
    EXPECT_TRUE(w->close());
    Settle();
    EXPECT_TRUE(ui.questions.isEmpty());

    // Back to a point system before the reopen: the same storage values now show as $1,234.56,
    // $750.00 and $2,609.06.
    SetIntNumFormat(CCNumberFormat(QLocale(QLocale::English, QLocale::UnitedStates)));
    TheApp().ResetWindowList();
    QPointer<Coinhrbr> blank = startProgram();
    ASSERT_TRUE(blank);
    ui.files.push_back(path);
    EXPECT_TRUE(ChooseMenuItem(blank, QStringLiteral("FileOpen")));
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 1);
    w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(w);
    EXPECT_EQ(ledger(*w),
              (QList<Entry> {{28, 2, "Gehalt Februar", "Gehalt", "2100.00"},
                             {1, 3, "Miete März", "Miete", "725.50"}}));
    EXPECT_EQ(w->AccountListBox->cell(0, 2), QStringLiteral("$1,234.56"));
    EXPECT_EQ(w->CatListBox->cell(0, 2), QStringLiteral("$750.00"));
    showAccount(w, 1);
    EXPECT_EQ(w->FinalField->cell(0, 0), QStringLiteral("$2,609.06"));
    expectBalancesAgree(w);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

// A user closes the year through the menus: the next year starts with the
// balances carried forward, the Select Year submenu offers it, the first year
// is cleared away, and Save writes exactly those years.
TEST_F(MainRoad, ANewYearIsStartedAndTheOldestClearedThroughTheMenus)
{
    const QString data = QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml"));
    ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")),
                            data));
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    QPointer<Coinhrbr> w = startProgram();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Year, 2007);
    // Balances are computed first so the first account's 2007 final can be compared with the
    // initial amount the new year carries.
    w->CalculateBalances();
    const QString checking = w->Accounts[1].Final.SaveValue();

    // The Yes answer is queued before the menu command, which asks for confirmation before making
    // the new year.
    pressOnConfirm(QStringLiteral("Yes"));
    EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileCreateNewYear")));
    EXPECT_EQ(w->Year, 2008);
    EXPECT_EQ(w->Accounts[1].Initial.SaveValue(), checking);
    EXPECT_EQ(w->AVYear->text(), CoinhrbrData::YearLabelOf(2008, 7));
    w->Event_EnableMenuItems();
    // Select Year now lists four years, 2005 to 2008.
    EXPECT_EQ(w->menuBarView()->yearTexts().size(), 4);

    // Back to the oldest year through the submenu, then clear it.
    QAction *oldest = nullptr;
    for (QAction *a : w->menuBarView()->menu(QStringLiteral("FileSelect"))->actions())
        if (a->text().startsWith(QStringLiteral("2005")))
            oldest = a;
    ASSERT_NE(oldest, nullptr);
    oldest->trigger();
    Settle();
    ASSERT_EQ(w->Year, 2005);
    // Clearing the oldest year asks for confirmation as well; afterwards the window moves to 2006,
    // which becomes the first year.
    pressOnConfirm(QStringLiteral("Yes"));
    ChooseMenuItem(w, QStringLiteral("FileClearYear"));
    EXPECT_EQ(w->Year, 2006);
    EXPECT_EQ(w->FirstYear, 2006);

    EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
    // The saved file is read back by a reader of its own, and only the three remaining years are
    // held there.
    xmlDataDocument saved;
    ASSERT_TRUE(saved.openXMLFile(QFileInfo(data)));
    EXPECT_EQ(saved.YearsHeld(), (QList<int> {2006, 2007, 2008}));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(w->close());
    Settle();
}
