// Statements as other finance programs write them, through the import
// command and its review window: one file per account, so that each
// transfer stands in two files; each account's first record its opening
// balance, a transfer to the account itself; "(null)" where a program holds
// no text; a split whose lines are written as the statement writes amounts.
// Each record ends in the ledger once, and the accounts end as the
// statements say. The files are in tests/qifwindow/fixtures/, written here
// by hand as those programs write theirs.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"
#include "qifwindow/StatementAccountW.h"

#include "controls/PopupMenu.h"
#include "mainwindow/Coinhrbr.h"
#include "support/FileBytes.h"
#include "support/LargeFont.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "support/StatementReview.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = DefinitionRules::CategoryKind;

// Checking, Savings and a card, and the categories the statements name.
class PeerStatementsTest : public StatementReviewTest {
protected:
    void SetUp() override
    {
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, QStringLiteral("Checking"), "2500.00"));
        w->AppendAccount(MakeAccount(2, QStringLiteral("Savings"), "1000.00"));
        w->AppendAccount(MakeAccount(3, QStringLiteral("Card"), "0.00"));
        const struct {
            const char *name;
            Kind kind;
            int account, to;
        } categories[] = {
            {"Salary", Kind::Income, 1, 0},         {"Groceries", Kind::Expense, 1, 0},
            {"Household", Kind::Expense, 1, 0},     {"Clothing", Kind::Expense, 1, 0},
            {"To Savings", Kind::Transfer, 1, 2},   {"Card payment", Kind::Transfer, 1, 3},
            {"Interest", Kind::Income, 2, 0},       {"Fuel", Kind::Expense, 3, 0},
        };
        int n = 0;
        for (const auto &c : categories)
            w->AppendCategory(MakeCategory(++n, QString::fromLatin1(c.name), c.kind, c.account, c.to));
        openWindow([](Coinhrbr &c) { BindQifHandlers(c); });
    }

    // The popup row of the category named so.
    int row(const QString &category) const
    {
        for (int i = 1; i <= w->CategoryCount; ++i)
            if (w->Categories[i].Description == category)
                return i - 1;
        ADD_FAILURE() << "no category " << category.toStdString();
        return -1;
    }

    // The question which account a statement that names none is of,
    // answered with the account of that number.
    void answerAccount(const char *account)
    {
        script.dialogScripts.push_back([account](QDialog *d) {
            auto *q = qobject_cast<StatementAccountW *>(d);
            EXPECT_NE(q, nullptr) << d->objectName().toStdString();
            if (!q)
                return 0;
            q->AccountMenu->setListIndex(q->AccountMenu->findText(QString::fromLatin1(account)));
            q->OKButton->click();
            return 1;
        });
    }

    // What each record of a statement is to get: booked with the category
    // named (Return on Save), or, for an empty name, found booked already
    // (Return on Skip), the window saying the sentence that begins so.
    struct Step {
        QString category;
        QString said;
    };
    // Imports the fixture, pressing Return on every record; each review's
    // instruction is kept in `instructions`. A statement that does not say
    // its account is asked it first, and answered with `account`.
    void importWithReturn(const char *fixture, const QList<Step> &steps, const char *account = nullptr)
    {
        if (account)
            answerAccount(account);
        for (const Step &s : steps)
            onReview([this, s](ImportQIFTransaction *r) {
                instructions << r->Instruction->text();
                const bool skip = s.category.isEmpty();
                EXPECT_EQ(r->SkipPB->isDefault(), skip) << r->DescField->text().toStdString();
                EXPECT_EQ(r->SaveButton->isDefault(), !skip);
                EXPECT_TRUE(r->Instruction->text().startsWith(s.said)) << r->Instruction->text().toStdString();
                // Read whole, above the transaction, the buttons inside the window.
                EXPECT_GE(r->Instruction->height(), r->Instruction->heightForWidth(r->Instruction->width()));
                EXPECT_LT(r->Instruction->geometry().bottom(), r->StaticText3->y());
                for (QPushButton *b : {r->SkipPB, r->CancelPB, r->SaveButton})
                    EXPECT_TRUE(r->rect().contains(b->geometry()));
                if (!skip)
                    r->NTCatMenu->setListIndex(row(s.category));
                r->DescField->setFocus();
                QTest::keyClick(r->DescField, Qt::Key_Return);
                EXPECT_TRUE(r->Done);
            });
        importStatement(ReadAll(SourceFile(QStringLiteral("tests/qifwindow/fixtures/") + QLatin1String(fixture))));
    }

    // Each entry: "day/month from>to amount description".
    QStringList ledger() const
    {
        QStringList out;
        for (int i = 1; i <= w->EntryCount; ++i) {
            const Transaction &t = w->Ledger[i];
            out << QStringLiteral("%1/%2 %3>%4 %5 %6")
                       .arg(t.Day)
                       .arg(t.Month)
                       .arg(t.AccountNo)
                       .arg(t.ToAccount)
                       .arg(t.Amount.SaveValue(), t.Description);
        }
        return out;
    }

    // The ledger's 500.00 from Checking to Savings of 18 July, booked before.
    void bookedToSavings()
    {
        Transaction t;
        t.Day = 18, t.Month = 7, t.Year = 2006;
        t.Description = QStringLiteral("Transfer to savings");
        t.AccountNo = 1, t.ToAccount = 2, t.Transfer = true, t.Kind = 4;
        t.Amount = Amount("500.00");
        w->AddTransaction(t);
    }

    // New books: no entries, and no record holding any side.
    void clearLedger()
    {
        while (w->EntryCount > 0)
            w->RemoveLedgerEntry(w->EntryCount);
        w->StatementNotes = StatementSides();
    }

    QStringList instructions;
};

const QString kBook = QStringLiteral("Please select category below");

// Checking's, Savings' and the card's statements of a quarter, one file
// each, imported one after the other with Return on every record: each
// opening balance is said to be held already, each transfer's second side
// is said to be in the ledger with the entry its first side made, and every
// account ends as its statement: Checking 2,500.00 + 1,800.00 - 500.00 -
// 64.95 - 120.00 - 87.30, Savings 1,000.00 + 500.00 + 3.10, the card
// 0.00 - 120.00 + 120.00.
TEST_F(PeerStatementsTest, AccountByAccountStatementsBookEachRecordOnce)
{
    const QString open = QStringLiteral("This record is the opening balance of ");
    importWithReturn("checking.qif", {{{}, open + "Checking, whose initial value is 2,500.00 already"},
                                      {"Salary", kBook},
                                      {"To Savings", kBook},
                                      {"Household", kBook},
                                      {"Card payment", kBook},
                                      {"Groceries", kBook}});
    importWithReturn("savings.qif",
                     {{{}, open + "Savings, whose initial value is 1,000.00 already"},
                      {{},
                       "This transfer is in the ledger already: " + w->SetDate(18, 7, 2006)
                           + " \"Transfer to savings\" (Checking -500.00; Savings +500.00), a day apart; Return skips it."},
                      {"Interest", kBook}});
    importWithReturn("card.qif", {{{}, open + "Card, whose initial value is 0.00 already"},
                                  {"Fuel", kBook},
                                  {{},
                                   "This transfer is in the ledger already: " + w->SetDate(25, 8, 2006)
                                       + " \"Card payment\" (Checking -120.00; Card +120.00), a day apart; Return skips it."}});
    EXPECT_EQ(instructions.size(), 12);
    EXPECT_EQ(ledger(), (QStringList {"15/7 1>0 1800.00 Employer Ltd", "18/7 1>2 500.00 Transfer to savings",
                                      "22/7 1>0 64.95 Market Hall", "13/8 3>0 120.00 Müller & Söhne",
                                      "25/8 1>3 120.00 Card payment", "14/9 1>0 87.30 Café Zoë",
                                      "30/9 2>0 3.10 Interest"}));
    EXPECT_EQ(balances(), QStringLiteral("Checking 3527.75, Savings 1503.10, Card 0.00"));
}

// A transfer's second side is found in the ledger by its two accounts, its
// amount and its way, within a week of its date either way; each entry
// answers one record; an opening balance that differs from the initial
// value says both.
TEST_F(PeerStatementsTest, ATransferInTheLedgerIsFoundWithinAWeek)
{
    const QByteArray head = "!Type:Bank\nD01/07/2006\nT1,000.00\nPOpening Balance\nL[Savings]\n^\n";
    const struct {
        const char *name;
        QByteArray records;   // after Savings' opening balance
        QList<bool> said;     // which of them are said to be in the ledger
    } cases[] = {
        {"the same day", "D18/07/2006\nT500.00\nL[Checking]\n^\n", {true}},
        {"a day later", "D19/07/2006\nT500.00\nL[Checking]\n^\n", {true}},
        {"two days earlier", "D16/07/2006\nT500.00\nL[Checking]\n^\n", {true}},
        {"a week later", "D25/07/2006\nT500.00\nL[Checking]\n^\n", {true}},
        {"eight days later", "D26/07/2006\nT500.00\nL[Checking]\n^\n", {false}},
        {"another amount", "D18/07/2006\nT50.00\nL[Checking]\n^\n", {false}},
        {"the other way", "D18/07/2006\nT-500.00\nL[Checking]\n^\n", {false}},
        {"another account", "D18/07/2006\nT500.00\nL[Card]\n^\n", {false}},
        {"twice: the entry answers one", "D18/07/2006\nT500.00\nL[Checking]\n^\nD18/07/2006\nT500.00\nL[Checking]\n^\n",
         {true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        bookedToSavings();
        QList<bool> said;
        onReview([](ImportQIFTransaction *r) { r->SkipPB->click(); });
        for (qsizetype i = 0; i < c.said.size(); ++i)
            onReview([this, &said](ImportQIFTransaction *r) {
                said << r->SkipPB->isDefault();
                EXPECT_EQ(r->Instruction->text().startsWith("This transfer is in the ledger already: "
                                                            + w->SetDate(18, 7, 2006) + " "),
                          r->SkipPB->isDefault());
                r->SkipPB->click();
            });
        importStatement(head + c.records);
        EXPECT_EQ(said, c.said);
        script.messages.clear();
    }
}

// Under large type the sentence that names the ledger's entry takes more
// lines than the instruction it stands for: what follows makes way, and it
// is read whole above the transaction, the buttons inside the window.
TEST_F(PeerStatementsTest, TheSentenceOfABookedRecordIsReadWholeUnderLargeType)
{
    const LargeDesktopFont large;
    bookedToSavings();
    int lines = 0;
    onReview([&lines](ImportQIFTransaction *r) {
        ASSERT_TRUE(r->SkipPB->isDefault());
        lines = r->Instruction->heightForWidth(r->Instruction->width()) / r->Instruction->fontMetrics().lineSpacing();
        EXPECT_GE(r->Instruction->height(), r->Instruction->heightForWidth(r->Instruction->width()));
        EXPECT_LT(r->Instruction->geometry().bottom(), r->StaticText3->y());
        for (QPushButton *b : {r->SkipPB, r->CancelPB, r->SaveButton})
            EXPECT_TRUE(r->rect().contains(b->geometry()));
        r->SkipPB->click();
    });
    importStatement("!Account\nNSavings\nTBank\n^\n!Type:Bank\nD19/07/2006\nT500.00\nPFrom checking\nL[Checking]\n^\n");
    EXPECT_GE(lines, 3);
}

// The opening balance of the statement's own account, by the QIF rule (its
// payee "Opening Balance", a transfer to the account itself) or a transfer
// of a block of that account to the account itself, is offered to be
// skipped and set against the initial value held.
TEST_F(PeerStatementsTest, AnOpeningBalanceIsSetAgainstTheInitialValue)
{
    const struct {
        const char *name;
        QByteArray statement;
        QString said;   // empty: offered to be booked
    } cases[] = {
        {"as held", "!Type:Bank\nD01/07/2006\nT2,500.00\nPOpening Balance\nL[Checking]\n^\n",
         "This record is the opening balance of Checking, whose initial value is 2,500.00 already; Return skips it."},
        {"another amount", "!Type:Bank\nD01/07/2006\nT2,000.00\nPopening balance\nL[Checking]\n^\n",
         "This record is the opening balance of Checking: 2,000.00, where the account's initial value is 2,500.00 "
         "(Accounts, Edit changes it); Return skips it."},
        {"a block's own account", "!Account\nNSavings\nTBank\n^\n!Type:Bank\nD01/07/2006\nT900.00\nPStart\nL[Savings]\n^\n",
         "This record is the opening balance of Savings: 900.00, where the account's initial value is 1,000.00 "
         "(Accounts, Edit changes it); Return skips it."},
        // Another payee in a statement of an account not known: a transfer.
        {"no opening balance", "!Type:Bank\nD01/07/2006\nT2,500.00\nPFrom savings\nL[Checking]\n^\n", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A statement whose account neither its header nor an opening
        // balance names is asked for before its transfer; left unsaid, the
        // import ends there.
        QString said;
        if (c.said.isEmpty())
            script.dialogScripts.push_back([](QDialog *d) {
                EXPECT_NE(qobject_cast<StatementAccountW *>(d), nullptr);
                return 0;
            });
        else
            onReview([&said](ImportQIFTransaction *r) {
                said = r->SkipPB->isDefault() ? r->Instruction->text() : QString();
                EXPECT_NE(r->SkipPB->isDefault(), r->SaveButton->isDefault());
                r->SkipPB->click();
            });
        importStatement(c.statement);
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(summary.contains(QStringLiteral("The import ended at line 2;")), c.said.isEmpty());
        EXPECT_EQ(w->EntryCount, 0);
        script.messages.clear();
    }
}

// "(null)", which some programs write for a text they hold none of, is an
// empty memo, payee or split memo; a split's lines show their amounts as
// the total shows its own, and add up to it.
TEST_F(PeerStatementsTest, NullTextIsEmptyAndSplitLinesTakeTheTotalsSign)
{
    QStringList shown;
    const auto look = [&shown](ImportQIFTransaction *r) {
        QStringList lines;
        for (qsizetype i = 0; i < r->SplitCategories.size(); ++i)
            lines << r->SplitCategories[i]->text() + u'|' + r->SplitMemos[i]->text() + u'|'
                    + r->SplitAmounts[i]->text();
        shown << QStringLiteral("%1|%2|%3|%4 %5")
                     .arg(r->DescrField->text(), r->MemoField->text(), r->DescField->text(), r->AmntField->text(),
                          lines.join(u' '));
        r->SkipPB->click();
    };
    answerAccount("Checking");
    onReview(look);
    onReview(look);
    importStatement(ReadAll(SourceFile(QStringLiteral("tests/qifwindow/fixtures/null_texts.qif"))));
    EXPECT_EQ(shown, (QStringList {"|||64.95 Household||23.45 Clothing|socks|41.50", "Łódź Deli||Łódź Deli|12.40 "}));
}

// A statement's import ends with one message: the records booked, those
// the user skipped (a split booked in part counts as booked), those refused
// before any review grouped by why with the lines they begin on, and where
// Cancel Import ended it.
TEST_F(PeerStatementsTest, TheImportEndsWithWhatItBookedSkippedAndRefused)
{
    const QByteArray statement = "!Type:Bank\n"
                                 "D15/07/2006\nT-10.00\nPBakery\n^\n"                       // line 2: booked
                                 "D16/07/2006\nT-11.00\nPButcher\n^\n"                      // line 6: skipped
                                 "D17/07/2005\nT-12.00\nPLast year\n^\n"                    // line 10: outside
                                 "D32/13/2006\nT-13.00\nPNo day\n^\n"                       // line 14: unread
                                 "D18/07/2006\nT-30.00\nPMarket\nSGroceries\n$-20.00\nSHousehold\n$-10.00\n^\n"
                                 "D19/07/2006\nT-14.00\nPCinema\n^\n"                       // line 26: cancelled
                                 "D20/07/2006\nT-15.00\nPNever seen\n^\n"
                                 "D15/08/2005\nT-16.00\nPOld\n^\n";
    const struct {
        const char *name;
        bool cancelAtCinema;
        QString summary;
    } cases[] = {
        {"to the end", false,
         "\"statement.qif\": 3 records booked, 2 skipped by you, 3 records refused.\nRefused: 2 outside the "
         "accounting year (lines 10, 34); 1 with a date that cannot be read (line 14).\nThe file was not changed: "
         "all that was not booked is in it still, the refused at the lines named."},
        {"cancelled", true,
         "\"statement.qif\": 2 records booked, 1 skipped by you, 2 records refused.\nRefused: 1 outside the "
         "accounting year (line 10); 1 with a date that cannot be read (line 14).\nThe import ended at line 26; "
         "nothing from there on was taken.\nThe file was not changed: all that was not booked is in it still, the "
         "refused at the lines named."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        answerAccount("Checking");
        const auto book = [this](const char *category) {
            onReview([this, category](ImportQIFTransaction *r) {
                r->NTCatMenu->setListIndex(row(QString::fromLatin1(category)));
                r->SaveButton->click();
            });
        };
        book("Groceries");
        onReview([](ImportQIFTransaction *r) { r->SkipPB->click(); });
        // The split: one part booked, and the window closed on the rest.
        onReview([this](ImportQIFTransaction *r) {
            r->NTCatMenu->setListIndex(row(QStringLiteral("Groceries")));
            r->SplitBox->click();
            r->NTCatMenu1->setListIndex(row(QStringLiteral("Groceries")));
            r->DescField1->setText(QStringLiteral("Food"));
            r->AmntField1->setText(QStringLiteral("20.00"));
            r->SaveButton->click();
            r->close();
        });
        if (c.cancelAtCinema) {
            onReview([](ImportQIFTransaction *r) { r->CancelPB->click(); });
        } else {
            onReview([](ImportQIFTransaction *r) { r->SkipPB->click(); });
            book("Household");
        }
        importStatement(statement);
        EXPECT_EQ(summary, c.summary);
        script.messages.clear();
    }
}

// Statements imported in turn as a household moving in does, Return on every
// record: a transfer booked from a statement of an account is never taken for
// the other side of a later record of that account's statements; each
// record of the other account's statement meets its own entry, whether its
// bank booked it the same day or a day or two later; equal transfers stay as
// many as the statements hold. Each account ends as its statements say.
TEST_F(PeerStatementsTest, StatementsImportedInTurnBookEachTransferOnce)
{
    const QString inLedger = QStringLiteral("This transfer is in the ledger already: ");
    // The next statement of one account: its transfer two days after the
    // last one of the statement before is a transfer of its own.
    importWithReturn("checking_january.qif", {{"To Savings", kBook}}, "Checking");
    importWithReturn("checking_february.qif", {{"To Savings", kBook}, {"Groceries", kBook}}, "Checking");
    EXPECT_EQ(summary, QStringLiteral("\"statement.qif\": 2 records booked."));
    // The other account's statement, each record a day or two after its entry.
    importWithReturn("savings_january_february.qif",
                     {{{}, inLedger + w->SetDate(30, 1, 2007) + " \"Sparen Januar\" (Checking -100.00; Savings +100.00)"},
                      {{}, inLedger + w->SetDate(1, 2, 2007).trimmed() + " \"Sparen Februar\""}},
                     "Savings");
    EXPECT_EQ(summary, QStringLiteral("\"statement.qif\": 0 records booked, 2 skipped as booked already.\n"
                                      "Skipped as booked already, each as the entry named:\nline 2: ")
                  + w->SetDate(30, 1, 2007).trimmed()
                  + " \"Sparen Januar\" (Checking -100.00; Savings +100.00), its Savings side\nline 7: "
                  + w->SetDate(1, 2, 2007).trimmed()
                  + " \"Sparen Februar\" (Checking -100.00; Savings +100.00), its Savings side\nThe file was not changed: all that "
                    "was not booked is in it still.");
    EXPECT_EQ(ledger(), (QStringList {"30/1 1>2 100.00 Sparen Januar", "1/2 1>2 100.00 Sparen Februar",
                                      "12/2 1>0 42.10 Market Hall"}));
    EXPECT_EQ(balances(), QStringLiteral("Checking 2257.90, Savings 1200.00, Card 0.00"));
}

// March's statements of both accounts, in either order: two equal transfers
// the same day in both, and two a bank booked two days later (16 and 18
// March out of Checking, 18 and 20 March into Savings). The statement read
// second finds each of its records booked, every one with an entry of its
// own; the ledger holds each transfer once.
TEST_F(PeerStatementsTest, AStatementsTransfersArePairedWithTheLedgersAsAWhole)
{
    const QString inLedger = QStringLiteral("This transfer is in the ledger already: ");
    const struct {
        const char *first, *firstAccount, *second, *secondAccount;
        QList<int> matchedDays;   // of the entries the second statement's records are found to be
    } orders[] = {
        {"checking_march.qif", "Checking", "savings_march.qif", "Savings", {5, 5, 16, 18}},
        {"savings_march.qif", "Savings", "checking_march.qif", "Checking", {5, 5, 18, 20}},
    };
    for (const auto &o : orders) {
        SCOPED_TRACE(o.first);
        clearLedger();
        w->StatementNotes = StatementSides();
        importWithReturn(o.first, {{"To Savings", kBook}, {"To Savings", kBook}, {"To Savings", kBook},
                                   {"To Savings", kBook}},
                         o.firstAccount);
        QList<Step> found;
        for (int day : o.matchedDays)
            found.append({{}, inLedger + w->SetDate(day, 3, 2007).trimmed() + " \"Sparen\""});
        importWithReturn(o.second, found, o.secondAccount);
        EXPECT_TRUE(summary.startsWith(QStringLiteral("\"statement.qif\": 0 records booked, 4 skipped as booked "
                                                      "already.")))
            << summary.toStdString();
        EXPECT_EQ(w->EntryCount, 4);
        EXPECT_EQ(balances(), QStringLiteral("Checking 2200.00, Savings 1300.00, Card 0.00"));
        script.messages.clear();
    }
}

// A statement that says its account nowhere (no header, no opening
// balance) is asked which account it is of before its first record, so
// that its first transfer is set against the ledger as every other.
TEST_F(PeerStatementsTest, AStatementWithoutAHeaderIsCheckedFromItsFirstTransfer)
{
    importWithReturn("savings_april.qif",
                     {{{}, "This record is the opening balance of Savings"}, {"To Savings", kBook}});
    importWithReturn("checking_april_no_header.qif",
                     {{{}, "This transfer is in the ledger already: " + w->SetDate(2, 4, 2007).trimmed() + " \"From checking\""},
                      {"Groceries", kBook}},
                     "Checking");
    EXPECT_EQ(script.dialogs.count(QStringLiteral("Statement Account")), 1);
    EXPECT_EQ(ledger(), (QStringList {"2/4 1>2 75.00 From checking", "3/4 1>0 20.00 Bakery"}));
    EXPECT_EQ(balances(), QStringLiteral("Checking 2405.00, Savings 1075.00, Card 0.00"));
}

// A record whose amount cannot be read is shown to be mended; skipped, it is
// counted with the refused lines, by its line.
TEST_F(PeerStatementsTest, ARecordSkippedForItsAmountIsRefusedByItsLine)
{
    answerAccount("Checking");
    onReview([](ImportQIFTransaction *r) {
        r->NTCatMenu->setListIndex(1);
        r->SaveButton->click();
        EXPECT_FALSE(r->Done);   // refused: the amount does not read
        r->SkipPB->click();
    });
    onReview([](ImportQIFTransaction *r) { r->SkipPB->click(); });
    importStatement("!Type:Bank\nD15/07/2006\nT-1x3.00\nPBad figure\n^\nD16/07/2006\nT-5.00\nPBaker\n^\n");
    ASSERT_FALSE(script.messages.isEmpty());   // the refusal of Save
    EXPECT_EQ(summary, QStringLiteral("\"statement.qif\": 0 records booked, 1 skipped by you, 1 record refused.\n"
                                      "Refused: 1 with an amount that cannot be read (line 2).\nThe file was not "
                                      "changed: all that was not booked is in it still, the refused at the lines "
                                      "named."));
}

}   // namespace
