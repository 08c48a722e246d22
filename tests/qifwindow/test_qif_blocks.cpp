// A statement of several accounts, as finance programs export one: the
// account list between "!Option:AutoSwitch" and "!Clear:AutoSwitch", then
// each account's header ("!Account", N name, T type) and its records. Through
// the import command and its review window: each block is booked to the
// account its header names, a transfer written in both blocks is booked
// once, and sections that are no account's statement are never offered.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"
#include "qifwindow/QifReview.h"
#include "qifwindow/StatementAccountW.h"

#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "mainwindow/Coinhrbr.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"
#include "support/Settle.h"
#include "support/StatementReview.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = DefinitionRules::CategoryKind;

// The rows of the category popup.
enum Row { Salary, Groceries, ToSavings, FromSavings, Interest };

// Checking (1,000.00) and Savings (500.00), named as a case gives them.
class StatementBlocksTest : public StatementReviewTest {
protected:
    // A window of its own for each case.
    void open(const QString &checking, const QString &checkingDescription, const QString &savings)
    {
        if (w) {
            w.reset();
            settle();
        }
        script.messages.clear();
        script.dialogs.clear();
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, checking, "1000.00", checkingDescription));
        w->AppendAccount(MakeAccount(2, savings, "500.00"));
        w->AppendCategory(MakeCategory(1, QStringLiteral("Salary"), Kind::Income, 1));
        w->AppendCategory(MakeCategory(2, QStringLiteral("Groceries"), Kind::Expense, 1));
        w->AppendCategory(MakeCategory(3, QStringLiteral("To Savings"), Kind::Transfer, 1, 2));
        w->AppendCategory(MakeCategory(4, QStringLiteral("From Savings"), Kind::Transfer, 2, 1));
        w->AppendCategory(MakeCategory(5, QStringLiteral("Interest"), Kind::Income, 2));
        openWindow([](Coinhrbr &c) { BindQifHandlers(c); });
    }
    void SetUp() override { }

    // The question which account a statement that names none is of,
    // answered with Checking.
    void answerChecking()
    {
        script.dialogScripts.push_back([](QDialog *d) {
            auto *q = qobject_cast<StatementAccountW *>(d);
            EXPECT_NE(q, nullptr) << d->objectName().toStdString();
            if (q) {
                q->AccountMenu->setListIndex(0);
                q->OKButton->click();
            }
            return 1;
        });
    }
};

// An export of Checking and Savings: the account list, then each account's
// block. Checking's block pays into Savings, and Savings' block writes the
// same transfer again from its side; Savings then pays 500.00 back and earns
// interest. `checking` and `savings` are the names the file gives the
// accounts.
QByteArray twoAccountExport(const QByteArray &checking, const QByteArray &savings)
{
    return "!Option:AutoSwitch\r\n!Account\r\nN" + checking + "\r\nTBank\r\n^\r\nN" + savings
        + "\r\nTBank\r\n^\r\n!Clear:AutoSwitch\r\n"
          "!Account\r\nN"
        + checking
        + "\r\nTBank\r\n^\r\n!Type:Bank\r\n"
          "D01/08/2006\r\nT-45.00\r\nPCorner Dairy\r\n^\r\n"
          "D02/08/2006\r\nT-100.00\r\nPTo savings\r\nL["
        + savings
        + "]\r\n^\r\n"
          "!Account\r\nN"
        + savings
        + "\r\nTBank\r\n^\r\n!Type:Bank\r\n"
          "D02/08/2006\r\nT100.00\r\nPFrom checking\r\nL["
        + checking
        + "]\r\n^\r\n"
          "D03/08/2006\r\nT-500.00\r\nPBack to checking\r\nL["
        + checking
        + "]\r\n^\r\n"
          "D31/08/2006\r\nT2.50\r\nPInterest\r\n^\r\n";
}

// Each block's records move the account its header names, found by the
// account's description, else its number, else asked once before the
// block's first record; the transfer's second side is shown as booked,
// Return skips it, and each account ends as the file says: Checking
// 1,000.00 - 45.00 - 100.00 + 500.00, Savings 500.00 + 100.00 - 500.00 + 2.50.
TEST_F(StatementBlocksTest, EachBlockIsItsAccountsAndATransferInBothIsBookedOnce)
{
    const struct {
        const char *name;
        QString checking, description, savings;   // the document's accounts
        QByteArray fileChecking, fileSavings;     // the file's names
        Row firstSide;                            // the category the transfer is booked with
        int checkingAnswer, savingsAnswer;        // the row each block's question is answered with; -1: not asked
        const char *firstChanges, *backChanges;
    } cases[] = {
        {"named by number", "Checking", "", "Savings", "Checking", "Savings", ToSavings, -1, -1,
         "Checking -100.00; Savings +100.00", "Checking +500.00; Savings -500.00"},
        {"named by number, in another case", "CHECKING", "", "savings", "Checking", "Savings", ToSavings, -1, -1,
         "CHECKING -100.00; savings +100.00", "CHECKING +500.00; savings -500.00"},
        {"named by description", "111", "Everyday account", "Savings", "Everyday account", "Savings",
         FromSavings, -1, -1, "111 -100.00; Savings +100.00", "111 +500.00; Savings -500.00"},
        // "Joint" is Checking's description and Savings' number: the
        // description decides.
        {"named by a description that is another account's number", "Checking", "Joint", "Joint", "Joint",
         "Savings account", ToSavings, -1, 1, "Checking -100.00; Joint +100.00", "Checking +500.00; Joint -500.00"},
        {"the first block no account's name", "Checking", "", "Savings", "Cheque account", "Savings", ToSavings, 0,
         -1, "Checking -100.00; Savings +100.00", "Checking +500.00; Savings -500.00"},
        {"the second block no account's name", "Checking", "", "Savings", "Checking", "Savings account",
         FromSavings, -1, 1, "Checking -100.00; Savings +100.00", "Checking +500.00; Savings -500.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.checking, c.description, c.savings);
        const QString bothSides = QString::fromLatin1(c.firstChanges);
        QStringList types, changes, asked;
        const auto saved = [&](Row row) {
            onReview([&, row](ImportQIFTransaction *r) {
                types << r->TypeField->text();
                EXPECT_TRUE(r->SaveButton->isDefault());
                r->NTCatMenu->setListIndex(row);
                changes << r->ChangesField->text();
                r->SaveButton->click();
            });
        };
        const auto question = [&](const QByteArray &block, int answer) {
            if (answer < 0)
                return;
            script.dialogScripts.push_back([&asked, block, answer](QDialog *d) {
                auto *q = qobject_cast<StatementAccountW *>(d);
                EXPECT_NE(q, nullptr) << d->objectName().toStdString();
                if (!q)
                    return 0;
                asked << QString::fromLatin1(block);
                EXPECT_TRUE(q->Question->text().contains("\"" + QString::fromLatin1(block) + "\""))
                    << q->Question->text().toStdString();
                q->AccountMenu->setListIndex(answer);
                q->OKButton->click();
                return 1;
            });
        };
        question(c.fileChecking, c.checkingAnswer);
        saved(Groceries);
        saved(c.firstSide);
        question(c.fileSavings, c.savingsAnswer);
        // The transfer's other side: said, and Return skips it.
        onReview([&](ImportQIFTransaction *r) {
            types << r->TypeField->text();
            EXPECT_EQ(r->DescField->text(), QStringLiteral("From checking"));
            EXPECT_EQ(r->Instruction->text(),
                      QStringLiteral("This transfer was booked with its other side (%1); Return skips it.")
                          .arg(bothSides));
            EXPECT_TRUE(r->SkipPB->isDefault());
            EXPECT_FALSE(r->SaveButton->isDefault());
            QTest::keyClick(r, Qt::Key_Return);
            EXPECT_TRUE(r->Done);
            EXPECT_FALSE(r->Cancel);
        });
        saved(FromSavings);
        saved(Interest);
        importStatement(twoAccountExport(c.fileChecking, c.fileSavings));
        EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(u'|').toStdString();
        QStringList questions;
        if (c.checkingAnswer >= 0)
            questions << QString::fromLatin1(c.fileChecking);
        if (c.savingsAnswer >= 0)
            questions << QString::fromLatin1(c.fileSavings);
        EXPECT_EQ(asked, questions);
        EXPECT_EQ(types, QStringList(5, QStringLiteral("Bank")));
        EXPECT_EQ(changes, (QStringList {QStringLiteral("%1 -45.00").arg(c.checking), bothSides,
                                         QString::fromLatin1(c.backChanges),
                                         QStringLiteral("%1 +2.50").arg(c.savings)}));
        EXPECT_EQ(w->EntryCount, 4);
        EXPECT_EQ(balances(), QStringLiteral("%1 1355.00, %2 102.50").arg(c.checking, c.savings));
    }
}

// The second side of a transfer is only the one from the other account's
// block, within a week of its date, moving the same amount the other way:
// a transfer the same block writes twice, one eight days away or of another
// amount, or one the user left unbooked is offered as any record. In a
// statement of one account, a transfer to that account itself is its
// opening balance.
TEST_F(StatementBlocksTest, OnlyTheOtherSideOfABookedTransferIsSaidBooked)
{
    const QByteArray head = "!Account\nNChecking\nTBank\n^\n!Type:Bank\n";
    const QByteArray first = "D02/08/2006\nT-100.00\nPTo savings\nL[Savings]\n^\n";
    const QByteArray savings = "!Account\nNSavings\nTBank\n^\n!Type:Bank\n";
    const struct {
        const char *name;
        QByteArray statement;
        bool firstBooked;
        QList<bool> said;   // after the first record: which records are said booked
        const char *saying = "This transfer was booked";
    } cases[] = {
        {"the other side", head + first + savings + "D02/08/2006\nT100.00\nL[Checking]\n^\n", true, {true}},
        {"the other side twice: once said", head + first + savings
             + "D02/08/2006\nT100.00\nL[Checking]\n^\nD02/08/2006\nT100.00\nL[Checking]\n^\n",
         true, {true, false}},
        {"the same side again", head + first + first, true, {false}},
        {"a day later", head + first + savings + "D03/08/2006\nT100.00\nL[Checking]\n^\n", true, {true}},
        {"two days earlier", head + first + savings + "D31/07/2006\nT100.00\nL[Checking]\n^\n", true, {true}},
        {"a week later", head + first + savings + "D09/08/2006\nT100.00\nL[Checking]\n^\n", true, {true}},
        {"eight days later", head + first + savings + "D10/08/2006\nT100.00\nL[Checking]\n^\n", true, {false}},
        {"the same way", head + first + savings + "D02/08/2006\nT-100.00\nL[Checking]\n^\n", true, {false}},
        {"another amount", head + first + savings + "D02/08/2006\nT10.00\nL[Checking]\n^\n", true, {false}},
        {"the first side skipped", head + first + savings + "D02/08/2006\nT100.00\nL[Checking]\n^\n", false,
         {false}},
        {"no block", "!Type:Bank\n" + first + "D02/08/2006\nT100.00\nL[Savings]\n^\n", true, {false}},
        // Its amount read with the statement's decimal mark, not the user's.
        {"the other side in decimal commas",
         head + "D02/08/2006\nT-1.250,00\nPTo savings\nL[Savings]\n^\n" + savings
             + "D02/08/2006\nT1.250,00\nL[Checking]\n^\n",
         true, {true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(QStringLiteral("Checking"), QString(), QStringLiteral("Savings"));
        // A statement of one account that names none asks which account it
        // is of before its first record.
        if (c.statement.startsWith("!Type"))
            answerChecking();
        onReview([&](ImportQIFTransaction *r) {
            if (!c.firstBooked) {
                r->SkipPB->click();
                return;
            }
            r->NTCatMenu->setListIndex(ToSavings);
            r->SaveButton->click();
        });
        QList<bool> said;
        for (qsizetype i = 0; i < c.said.size(); ++i) {
            onReview([&](ImportQIFTransaction *r) {
                said << r->SkipPB->isDefault();
                EXPECT_EQ(r->SaveButton->isDefault(), !r->SkipPB->isDefault());
                EXPECT_EQ(r->Instruction->text().startsWith(QLatin1String(c.saying)), r->SkipPB->isDefault())
                    << r->Instruction->text().toStdString();
                r->SkipPB->click();
            });
        }
        importStatement(c.statement);
        EXPECT_EQ(said, c.said);
    }
}

// Only the records of bank, cash and card accounts and other asset and
// liability accounts are offered; those of every other section are counted,
// by section, in one line before the review.
TEST_F(StatementBlocksTest, SectionsThatAreNoAccountsStatementAreNeverOffered)
{
    const QByteArray bank = "!Type:Bank\nD15/08/2006\nT-45.00\nPCorner Dairy\n^\n";
    const struct {
        const char *name;
        QByteArray statement;
        QStringList offered;   // the payees reviewed
        QString said;
    } cases[] = {
        {"categories", "!Type:Cat\nNGroceries\nDFood\nE\n^\nNSalary\nI\n^\n" + bank, {"Corner Dairy"},
         "Not offered: 2 categories of the category list"},
        {"classes", bank + "!Type:Class\nNHome\nDHousehold\n^\n", {"Corner Dairy"},
         "Not offered: 1 class of the class list"},
        {"memorized", bank + "!Type:Memorized\nKC\nT-50.00\nPGas Co\nLUtilities\n^\n", {"Corner Dairy"},
         "Not offered: 1 memorised transaction"},
        {"an investment account", bank
             + "!Account\nNBroker\nTInvst\n^\n!Type:Invst\nD02/08/2006\nNBuyX\nYACME\nI10.00\nQ100\nT1,000.00\n"
               "O9.95\nL[Checking]\n^\n",
         {"Corner Dairy"}, "Not offered: 1 investment record"},
        {"securities and prices", "!Type:Security\nNACME\nSACME\nTStock\n^\n" + bank
             + "!Type:Prices\n\"ACME\",10.50,\"8/ 2'06\"\n^\n\"ACME\",11.00,\"8/ 3'06\"\n^\n",
         {"Corner Dairy"},
         "Not offered: 1 security of the security list and 2 security prices"},
        {"any other type", "!Type:Budget\nD01/08/2006\nT-1.00\nPPlan\n^\n" + bank, {"Corner Dairy"},
         "Not offered: 1 record of the section \"!Type:Budget\""},
        {"cash, card and other accounts are offered",
         bank + "!Type:Cash\nD16/08/2006\nT-3.00\nPCoffee\n^\n!Type:CCard\nD17/08/2006\nT-20.00\nPBooks\n^\n"
                "!Type:Oth A\nD18/08/2006\nT-4.00\nPHouse\n^\n!Type:Oth L\nD19/08/2006\nT-5.00\nPLoan\n^\n",
         {"Corner Dairy", "Coffee", "Books", "House", "Loan"}, QString()},
    };
    const QString why = QStringLiteral(", as this program keeps the statements of bank, cash and card accounts and "
                                       "of other asset and liability accounts only.");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(QStringLiteral("Checking"), QString(), QStringLiteral("Savings"));
        answerChecking();
        QStringList offered;
        for (qsizetype i = 0; i < c.offered.size(); ++i)
            onReview([&offered](ImportQIFTransaction *r) {
                offered << r->DescField->text();
                r->SkipPB->click();
            });
        importStatement(c.statement);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(script.messages, c.said.isEmpty() ? QStringList() : QStringList {c.said + why});
    }
}

}   // namespace

// A name the statement gives (a block's header, a transfer's "[Kira]") is
// the account's in any letter case, by the user's language's case rules:
// for a Turkish user "İŞ BANKASI" is "İş Bankası" and "IRMAK" is "Irmak" but
// not "irmak"; "STRASSE" is "Straße" everywhere.
TEST(StatementNames, NameTheAccountInTheUsersLetterCase)
{
    CoinhrbrData doc;
    doc.AppendAccount(MakeAccount(1, QStringLiteral("101"), "0.00", QStringLiteral("İş Bankası")));
    doc.AppendAccount(MakeAccount(2, QStringLiteral("Kira")));
    doc.AppendAccount(MakeAccount(3, QStringLiteral("Straße")));
    doc.AppendAccount(MakeAccount(4, QStringLiteral("Irmak")));
    const struct {
        const char *locale;
        QString name;
        std::optional<int> account;
    } cases[] = {
        {"tr_TR", QStringLiteral("İŞ BANKASI"), 1}, {"tr_TR", QStringLiteral("iş bankası"), 1},
        {"tr_TR", QStringLiteral("KİRA"), 2},       {"tr_TR", QStringLiteral(" kira "), 2},
        {"tr_TR", QStringLiteral("STRASSE"), 3},    {"tr_TR", QStringLiteral("IRMAK"), 4},
        {"tr_TR", QStringLiteral("ırmak"), 4},      {"tr_TR", QStringLiteral("irmak"), std::nullopt},
        {"az_AZ", QStringLiteral("KİRA"), 2},       {"az_AZ", QStringLiteral("ırmak"), 4},
        {"de_DE", QStringLiteral("STRASSE"), 3},    {"de_DE", QStringLiteral("strasse"), 3},
        {"en_US", QStringLiteral("IRMAK"), 4},      {"en_US", QStringLiteral("irmak"), 4},
        {"en_US", QStringLiteral("ırmak"), std::nullopt},
    };
    const QLocale before;
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const std::optional<int> named = qifreview::ImportAccounts::Named(doc, c.name);
        EXPECT_EQ(named, c.account) << c.locale << " " << c.name.toStdString();
        // A transfer's other account, "[KİRA]", is found the same way.
        EXPECT_EQ(qifreview::ImportAccounts(doc).account(c.name), c.account) << c.locale << " " << c.name.toStdString();
    }
    QLocale::setDefault(before);
}
