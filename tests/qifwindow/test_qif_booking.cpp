// A statement's records booked as the statement meant them, through the
// import command and its review window: a transfer moves the statement's own
// account the way the statement says whichever way its category runs, the
// amount shown follows the category finally chosen however the popup got
// there (keys or clicks), a typed amount stays, and what the entry does to
// each account is shown before it is saved.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"
#include "qifwindow/QifReview.h"
#include "qifwindow/StatementAccountW.h"

#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "document/NewTransaction.h"
#include "mainwindow/Coinhrbr.h"
#include "support/LargeFont.h"
#include "support/NumberFormatScope.h"
#include "support/RecordBuilders.h"
#include "support/Settle.h"
#include "support/StatementReview.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Kind = DefinitionRules::CategoryKind;

// The rows of the category popup.
enum Row { Salary, Groceries, ToSavings, FromSavings, BankFees };

// Checking (1,000.00) and Savings (500.00); an income and an expense of
// Checking, transfers from Checking to Savings and back, and an expense of
// Savings.
class StatementBookingTest : public StatementReviewTest {
protected:
    void SetUp() override
    {
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, QStringLiteral("Checking"), "1000.00"));
        w->AppendAccount(MakeAccount(2, QStringLiteral("Savings"), "500.00"));
        w->AppendCategory(MakeCategory(1, QStringLiteral("Salary"), Kind::Income, 1));
        w->AppendCategory(MakeCategory(2, QStringLiteral("Groceries"), Kind::Expense, 1));
        w->AppendCategory(MakeCategory(3, QStringLiteral("To Savings"), Kind::Transfer, 1, 2));
        w->AppendCategory(MakeCategory(4, QStringLiteral("From Savings"), Kind::Transfer, 2, 1));
        w->AppendCategory(MakeCategory(5, QStringLiteral("Bank fees"), Kind::Expense, 2));
        openWindow([](Coinhrbr &c) { BindQifHandlers(c); });
    }

    // A record saved with the category at `row`, chosen as code does.
    void savedAs(int row)
    {
        onReview([row](ImportQIFTransaction *r) {
            r->NTCatMenu->setListIndex(row);
            r->SaveButton->click();
        });
    }

    // The question which account the statement is of, answered with the
    // account at `row` (or Cancel for -1); first in line when `first`.
    void answerAccount(int row, bool first = false)
    {
        const auto answer = [row](QDialog *d) {
            auto *q = qobject_cast<StatementAccountW *>(d);
            EXPECT_NE(q, nullptr) << d->objectName().toStdString();
            if (!q)
                return 0;
            EXPECT_FALSE(q->OKButton->isEnabled());   // no account is proposed
            if (row < 0) {
                q->CancelButton->click();
                return 0;
            }
            q->AccountMenu->setListIndex(row);
            q->OKButton->click();
            return 1;
        };
        if (first)
            script.dialogScripts.push_front(answer);
        else
            script.dialogScripts.push_back(answer);
    }

    // A one-account statement of these records that names no account, the
    // question which account it is of scripted by the test.
    void importAsked(const QByteArray &records) { importStatement("!Type:Bank\n" + records); }
    // The same, a statement of Checking: the question is answered so before
    // its first record.
    void import(const QByteArray &records)
    {
        answerAccount(0, true);
        importAsked(records);
    }

    void clearLedger()
    {
        while (w->EntryCount > 0)
            w->RemoveLedgerEntry(w->EntryCount);
    }

    // One case of a table under `locale`'s dates: an empty ledger, nothing said yet.
    void startCase(const QLocale &locale)
    {
        w->SetDateLocale(locale);
        clearLedger();
        script.messages.clear();
    }

    // Entry i as saved: account, other account, amount and kind.
    QString entry(int i) const
    {
        const Transaction &t = w->Ledger[i];
        return QStringLiteral("%1>%2 %3 %4")
            .arg(t.AccountNo)
            .arg(t.ToAccount)
            .arg(t.Amount.SaveValue(), t.Expense ? "E" : t.Transfer ? "T" : "I");
    }

    // Every entry as saved: day/month/year, amount and whether an expense.
    QStringList booked() const
    {
        return LedgerLines(*w, [](const Transaction &t) {
            return QStringList {t.Amount.SaveValue(), t.Expense ? "E" : "I"};
        });
    }

};

// A transfer record of a Checking statement with each transfer category,
// in each direction: the statement's account moves as the statement says
// (out for a negative amount, in for a positive one), and the window says
// what the entry does to both accounts before Save. The account is asked
// for once, before the first record: the statement holds a transfer.
TEST_F(StatementBookingTest, ATransferMovesTheStatementsAccountAsTheStatementSays)
{
    const struct {
        const char *name;
        const char *amount;   // the T line
        Row category;
        const char *shown, *changes, *entry, *balances;
    } cases[] = {
        {"out, a category from the statement's account", "-200.00", ToSavings, "200.00",
         "Checking -200.00; Savings +200.00", "1>2 200.00 T", "Checking 800.00, Savings 700.00"},
        {"out, a category into the statement's account", "-200.00", FromSavings, "-200.00",
         "Checking -200.00; Savings +200.00", "2>1 -200.00 T", "Checking 800.00, Savings 700.00"},
        {"in, a category from the statement's account", "1,200.00", ToSavings, "-1,200.00",
         "Checking +1,200.00; Savings -1,200.00", "1>2 -1200.00 T", "Checking 2200.00, Savings -700.00"},
        {"in, a category into the statement's account", "1,200.00", FromSavings, "1,200.00",
         "Checking +1,200.00; Savings -1,200.00", "2>1 1200.00 T", "Checking 2200.00, Savings -700.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        script.dialogs.clear();
        QString shown, changes;
        answerAccount(0);
        onReview([&](ImportQIFTransaction *r) {
            r->NTCatMenu->setListIndex(c.category);
            EXPECT_TRUE(r->TransferB->isChecked());
            shown = r->AmntField->text();
            changes = r->ChangesField->text();
            r->SaveButton->click();
        });
        importAsked(QByteArray("D01/08/2006\nPTransfer\nL[Savings]\nT") + c.amount + "\n^\n");
        EXPECT_EQ(script.dialogs, (QStringList {"Statement Account", "New QIF Transaction"}));
        EXPECT_EQ(shown, QLatin1String(c.shown));
        EXPECT_EQ(changes, QLatin1String(c.changes));
        ASSERT_EQ(w->EntryCount, 1);
        EXPECT_EQ(entry(1), QLatin1String(c.entry));
        EXPECT_EQ(balances(), QLatin1String(c.balances));
    }
}

// A statement that neither names its account nor opens with its balance is
// asked which account it is of, once, before its first record, whatever it
// holds, so that its first record is set against the ledger too. The
// account is never guessed from the categories chosen for its records: left
// unsaid (Cancel, Escape, the close box), the import ends there with nothing
// booked; an answer that one of its transfers moves money to or from is
// said and asked again.
TEST_F(StatementBookingTest, TheStatementsAccountIsSaidOrTheImportStops)
{
    const QByteArray transfer = "D05/08/2006\nPTransfer\nL[Savings]\nT-200.00\n^\n";
    const QByteArray fromChecking = "D01/08/2006\nPShop\nT-10.00\n^\n";
    const struct {
        const char *name;
        QByteArray statement;
        QList<Row> before;   // the categories saved before the transfer
        int answer;          // the account row the question is answered with
        const char *shown;   // the transfer "To Savings" shows
        const char *changes;
    } cases[] = {
        {"Checking said, booked to Checking", fromChecking + transfer, {Groceries}, 0, "200.00",
         "Checking -200.00; Savings +200.00"},
        {"nothing booked, Checking said", transfer, {}, 0, "200.00", "Checking -200.00; Savings +200.00"},
        {"Savings said over an expense of Checking", "D01/08/2006\nPShop\nT-10.00\n^\n"
                                                    "D05/08/2006\nPTransfer\nL[Checking]\nT-200.00\n^\n",
         {Groceries}, 1, "-200.00", "Checking +200.00; Savings -200.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        script.dialogs.clear();
        answerAccount(c.answer);
        for (Row row : c.before)
            savedAs(row);
        QString shown, changes;
        onReview([&](ImportQIFTransaction *r) {
            r->NTCatMenu->setListIndex(ToSavings);
            shown = r->AmntField->text();
            // The question is not asked again in the same import.
            r->NTCatMenu->setListIndex(Groceries);
            r->NTCatMenu->setListIndex(FromSavings);
            r->NTCatMenu->setListIndex(ToSavings);
            changes = r->ChangesField->text();
            r->SaveButton->click();
        });
        importAsked(c.statement);
        EXPECT_EQ(script.dialogs.count(QStringLiteral("Statement Account")), 1);
        EXPECT_EQ(script.dialogs.first(), QStringLiteral("Statement Account"));
        EXPECT_EQ(shown, QLatin1String(c.shown));
        EXPECT_EQ(changes, QLatin1String(c.changes));
        EXPECT_EQ(w->EntryCount, c.before.size() + 1);
    }

    // Left unsaid in each way the question can be left: nothing of the
    // statement is booked, and the summary says where the import ended.
    const std::function<void(StatementAccountW *)> unsaid[] = {
        [](StatementAccountW *q) { q->CancelButton->click(); },
        [](StatementAccountW *q) { QTest::keyClick(q, Qt::Key_Escape); },
        [](StatementAccountW *q) { q->close(); },
    };
    for (const auto &leave : unsaid) {
        for (const QByteArray &statement : {fromChecking + transfer, fromChecking}) {
            clearLedger();
            script.dialogs.clear();
            script.dialogScripts.push_back([&leave](QDialog *d) {
                auto *q = qobject_cast<StatementAccountW *>(d);
                EXPECT_NE(q, nullptr);
                if (q) {
                    q->show();
                    QApplication::setActiveWindow(q);
                    Settle(2);
                    leave(q);
                }
                return 0;
            });
            importAsked(statement);
            EXPECT_EQ(script.dialogs, (QStringList {"Statement Account"}));
            EXPECT_EQ(w->EntryCount, 0);
            EXPECT_TRUE(summary.contains(QStringLiteral("The import ended at line 2;"))) << summary.toStdString();
            EXPECT_EQ(balances(), QStringLiteral("Checking 1000.00, Savings 500.00"));
        }
    }

    // Savings is the other account of the statement's transfer: said, and
    // asked again; Checking then books the transfer out of Checking.
    clearLedger();
    script.dialogs.clear();
    script.messages.clear();
    answerAccount(1);
    answerAccount(0);
    onReview([](ImportQIFTransaction *r) {
        r->NTCatMenu->setListIndex(ToSavings);
        r->SaveButton->click();
    });
    importAsked(transfer);
    EXPECT_EQ(script.dialogs, (QStringList {"Statement Account", "Statement Account", "New QIF Transaction"}));
    ASSERT_FALSE(script.messages.isEmpty());
    EXPECT_TRUE(script.messages.last().startsWith(QStringLiteral("The statement cannot be of Savings: its record "
                                                                 "05/08/2006 \"Transfer\" ([Savings])")))
        << script.messages.join(u'|').toStdString();
    EXPECT_EQ(balances(), QStringLiteral("Checking 800.00, Savings 700.00"));

    // A statement of no transfers is asked before its first record too, and
    // a transfer chosen in its review then asks nothing more.
    clearLedger();
    script.dialogs.clear();
    QString changes;
    answerAccount(0);
    onReview([&](ImportQIFTransaction *r) {
        r->NTCatMenu->setListIndex(Groceries);
        r->NTCatMenu->setListIndex(ToSavings);
        changes = r->ChangesField->text();
        r->SaveButton->click();
    });
    importAsked(fromChecking);
    EXPECT_EQ(script.dialogs, (QStringList {"Statement Account", "New QIF Transaction"}));
    EXPECT_EQ(changes, QStringLiteral("Checking -10.00; Savings +10.00"));
    EXPECT_EQ(balances(), QStringLiteral("Checking 990.00, Savings 510.00"));
}

// One way through the category popup.
struct Step {
    enum How { Key, ListKeys, Click, Wheel } how;
    int arg;   // the key; the row chosen in the open list; the wheel's notches down
};

Step key(Qt::Key k)
{
    return {Step::Key, k};
}
Step listKeys(int row)
{
    return {Step::ListKeys, row};
}
Step click(int row)
{
    return {Step::Click, row};
}
Step wheel(int notches)
{
    return {Step::Wheel, notches};
}

void take(PopupMenu *menu, const Step &s)
{
    switch (s.how) {
    case Step::Key:
        QTest::keyClick(menu, Qt::Key(s.arg));
        break;
    case Step::ListKeys:
    case Step::Click: {
        // The list opens as the user opens it: F4 or a click on the popup.
        if (s.how == Step::ListKeys)
            QTest::keyClick(menu, Qt::Key_F4);
        else
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rect().center());
        Settle(2);
        QAbstractItemView *list = menu->view();
        ASSERT_TRUE(list->isVisible());
        if (s.how == Step::ListKeys) {
            QWindow *open = list->window()->windowHandle();
            ASSERT_NE(open, nullptr);
            for (int i = 0; i < menu->rowCount() && list->currentIndex().row() != s.arg; ++i)
                QTest::keyClick(open, list->currentIndex().row() < s.arg ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(open, Qt::Key_Return);
        } else {
            // The mouse goes over the list on its way to the row, as a
            // user's does: a release where the list opened is not a choice.
            const int rows = list->model()->rowCount();
            const int away = s.arg == rows - 1 ? 0 : rows - 1;
            QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(away, 0)).center());
            const QPoint at = list->visualRect(list->model()->index(s.arg, 0)).center();
            QTest::mouseMove(list->viewport(), at);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        }
        Settle(2);
        EXPECT_FALSE(list->isVisible());
        break;
    }
    case Step::Wheel: {
        // The popup of a form turns by the wheel once it has the keys.
        menu->setFocus(Qt::TabFocusReason);
        const QPointF at = menu->rect().center();
        for (int i = 0; i < s.arg; ++i) {
            QWheelEvent e(at, menu->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(menu, &e);
        }
        break;
    }
    }
}

// Every way to an expense, an income and a transfer through the popup, by
// keys and by clicks, passing other kinds on the way or not: the amount shown
// and saved follows the category finally chosen, and the statement's account
// moves as the statement says. A withdrawal of 1,250.00 from Checking, whose
// first record tells the statement is of Checking.
TEST_F(StatementBookingTest, TheAmountFollowsTheCategoryFinallyChosenByKeysOrClicks)
{
    const QString out = QStringLiteral("1,250.00"), in = QStringLiteral("-1,250.00");
    const QString checking = QStringLiteral("Checking -1,250.00");
    const QString both = QStringLiteral("Checking -1,250.00; Savings +1,250.00");
    const struct {
        const char *name;
        QList<Step> path;
        Row chosen;
        QString shown, changes;
        const char *entry;
    } cases[] = {
        // Keys on the closed popup: every step chooses.
        {"Down past an income to an expense", {key(Qt::Key_Down), key(Qt::Key_Down)}, Groceries, out, checking,
         "1>0 1250.00 E"},
        {"End, then Up past two transfers to an expense",
         {key(Qt::Key_End), key(Qt::Key_Up), key(Qt::Key_Up), key(Qt::Key_Up)}, Groceries, out, checking,
         "1>0 1250.00 E"},
        {"a letter straight to an expense", {key(Qt::Key_G)}, Groceries, out, checking, "1>0 1250.00 E"},
        {"Down past an expense and a transfer, back Up to an income",
         {key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Up), key(Qt::Key_Up)}, Salary, in,
         checking, "1>0 -1250.00 I"},
        {"End past everything, Home to an income", {key(Qt::Key_End), key(Qt::Key_Home)}, Salary, in, checking,
         "1>0 -1250.00 I"},
        {"Down past an income and an expense to a transfer out",
         {key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down)}, ToSavings, out, both, "1>2 1250.00 T"},
        {"End and Up past an expense to a transfer in",
         {key(Qt::Key_End), key(Qt::Key_Up)}, FromSavings, in, both, "2>1 -1250.00 T"},
        // Keys in the open list: only Return chooses.
        {"the open list, Down to an expense", {listKeys(Groceries)}, Groceries, out, checking, "1>0 1250.00 E"},
        {"the open list to an income after an expense", {key(Qt::Key_G), listKeys(Salary)}, Salary, in, checking,
         "1>0 -1250.00 I"},
        {"the open list to a transfer after an income", {key(Qt::Key_Down), listKeys(ToSavings)}, ToSavings, out,
         both, "1>2 1250.00 T"},
        // Clicks, a slip corrected among them, and the wheel.
        {"a click on an income corrected to an expense", {click(Salary), click(Groceries)}, Groceries, out,
         checking, "1>0 1250.00 E"},
        {"a click on a transfer corrected to an expense", {click(FromSavings), click(Groceries)}, Groceries, out,
         checking, "1>0 1250.00 E"},
        {"a click on an expense corrected to an income", {click(Groceries), click(Salary)}, Salary, in, checking,
         "1>0 -1250.00 I"},
        {"a click on an expense corrected to a transfer out", {click(Groceries), click(ToSavings)}, ToSavings, out,
         both, "1>2 1250.00 T"},
        {"a click on one transfer corrected to the other", {click(ToSavings), click(FromSavings)}, FromSavings, in,
         both, "2>1 -1250.00 T"},
        {"the wheel past an income to an expense", {wheel(2)}, Groceries, out, checking, "1>0 1250.00 E"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        savedAs(Groceries);
        QString shown, changes;
        onReview([&](ImportQIFTransaction *r) {
            EXPECT_EQ(r->AmntField->text(), out);
            for (const Step &s : c.path)
                take(r->NTCatMenu, s);
            EXPECT_EQ(r->NTCatMenu->listIndex(), int(c.chosen));
            shown = r->AmntField->text();
            changes = r->ChangesField->text();
            r->SaveButton->click();
        });
        import("D01/08/2006\nPShop\nT-10.00\n^\nD02/08/2006\nPBig shop\nT-1,250.00\n^\n");
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(changes, c.changes);
        ASSERT_EQ(w->EntryCount, 2);
        EXPECT_EQ(entry(2), QLatin1String(c.entry));
    }
}

// An amount the user typed stays whatever category is chosen after it; the
// accounts' changes follow it.
TEST_F(StatementBookingTest, ATypedAmountStays)
{
    savedAs(Groceries);
    QStringList changes;
    onReview([&](ImportQIFTransaction *r) {
        r->AmntField->selectAll();
        QTest::keyClicks(r->AmntField, QStringLiteral("1,000"));
        for (Row row : {Salary, ToSavings, Groceries}) {
            take(r->NTCatMenu, click(row));
            EXPECT_EQ(r->AmntField->text(), QStringLiteral("1,000"));
            changes << r->ChangesField->text();
        }
        r->SaveButton->click();
    });
    import("D01/08/2006\nPShop\nT-10.00\n^\nD02/08/2006\nPBig shop\nT-1,250.00\n^\n");
    EXPECT_EQ(changes, (QStringList {"Checking +1,000.00", "Checking -1,000.00; Savings +1,000.00",
                                     "Checking -1,000.00"}));
    ASSERT_EQ(w->EntryCount, 2);
    EXPECT_EQ(entry(2), QStringLiteral("1>0 1000.00 E"));
}

// A statement whose dates prove no order is read in the order the user's
// system writes dates, and says so once before the review; one that writes
// both orders names a date of each and is read in the order more of its
// dates prove, whatever the system. Each record offered is shown and saved
// with the date so read (a date of the other order shows a month beyond 12,
// which the user mends or skips).
TEST_F(StatementBookingTest, TheDatesOfAStatementAreReadInTheOrderItSaysOrTheSystems)
{
    const QByteArray unproven = "D01/02/2007\nPOne\nT-1.00\n^\nD03/04/2007\nPTwo\nT-2.00\n^\n"
                                "D12/11/2006\nPThree\nT-3.00\n^\n";
    const QByteArray both = "D12/29/2006\nPOne\nT-1.00\n^\nD11/30/2006\nPTwo\nT-2.00\n^\n"
                            "D29/12/2006\nPThree\nT-3.00\n^\n";
    const QString bothSaid = QStringLiteral("This statement writes its dates in both orders, the month first as "
                                            "12/29/2006 and the day first as 29/12/2006; they are read month first, "
                                            "as 2 of them are written, against 1.");
    const struct {
        const char *name;
        QLocale locale;
        QByteArray statement;
        QString said;          // the one message, before the review
        QStringList shown;     // day/month of each record offered
        QStringList saved;     // day/month/year of each entry saved
    } cases[] = {
        {"unproven, en_US", QLocale(QLocale::English, QLocale::UnitedStates), unproven,
         "This statement's dates do not show whether the day or the month comes first, as 01/02/2007; they are "
         "read month first, as your system writes dates.",
         {"02/01", "04/03", "11/12"}, {"11/12/2006", "2/1/2007", "4/3/2007"}},
        {"unproven, de_DE", QLocale(QLocale::German, QLocale::Germany), unproven,
         "This statement's dates do not show whether the day or the month comes first, as 01/02/2007; they are "
         "read day first, as your system writes dates.",
         {"01/02", "03/04", "12/11"}, {"12/11/2006", "1/2/2007", "3/4/2007"}},
        {"both orders, en_US", QLocale(QLocale::English, QLocale::UnitedStates), both, bothSaid,
         {"29/12", "30/11", "12/29"}, {"30/11/2006", "29/12/2006"}},
        {"both orders, de_DE", QLocale(QLocale::German, QLocale::Germany), both, bothSaid,
         {"29/12", "30/11", "12/29"}, {"30/11/2006", "29/12/2006"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        script.messages.clear();
        w->SetDateLocale(c.locale);
        QStringList shown;
        for (int i = 0; i < c.shown.size(); ++i) {
            onReview([&shown](ImportQIFTransaction *r) {
                shown << r->DayField->text() + QLatin1Char('/') + r->MonthField->text();
                if (r->MonthField->text().toInt() > 12) {
                    r->SkipPB->click();
                    return;
                }
                r->NTCatMenu->setListIndex(Groceries);
                r->SaveButton->click();
            });
        }
        import(c.statement);
        EXPECT_EQ(script.messages, QStringList {c.said});
        EXPECT_EQ(shown, c.shown);
        QStringList saved;
        for (int i = 1; i <= w->EntryCount; ++i)
            saved << QStringLiteral("%1/%2/%3").arg(w->Ledger[i].Day).arg(w->Ledger[i].Month).arg(w->Ledger[i].Year);
        EXPECT_EQ(saved, c.saved);
    }
}

// Dates as banks write them, imported by users of each system's order: "."
// and "-" separate as "/" does and the order is proven over them all; a year
// of four digits first is year, month, day; "3/ 3' 6" is 3 March 2006; a
// two-digit year is read in the century of the year imported into where that
// puts it in the year, else 20xx and outside as before; a date that is no day
// of the calendar is said as unreadable with its line, never as outside.
TEST_F(StatementBookingTest, DatesAsBanksWriteThemAreOfferedWithTheirDay)
{
    struct Outcome {
        QStringList said;    // the messages before the review
        QStringList shown;   // day/month of each record offered
        QStringList saved;   // day/month/year of each entry saved
    };
    // A statement proven to write one order says so to a user of the other.
    const auto monthFirst = [](const char *date) {
        return QStringLiteral("This statement writes the month first, as %1; its dates are read that way.")
            .arg(QLatin1String(date));
    };
    const auto dayFirst = [](const char *date) {
        return QStringLiteral("This statement writes the day first, as %1; its dates are read that way.")
            .arg(QLatin1String(date));
    };
    const QString unreadable = QStringLiteral("Date cannot be read, skipping record\n1 of the statement's records "
                                              "has a date that cannot be read, and is not offered.\ncannot read "
                                              "the date \"31.13.2026\" on line 14");
    const QString noLeapDay = QStringLiteral("Date cannot be read, skipping record\n1 of the statement's records "
                                             "has a date that cannot be read, and is not offered.\ncannot read "
                                             "the date \"29.02.00\" on line 2, as its year 00 is read as 2100, "
                                             "which is no leap year");
    // Dates of dots say they put the day first to a user who writes the
    // month first.
    const auto dots = [](const char *date) {
        return QStringLiteral("This statement writes dates with dots, which put the day first, as %1; they are "
                              "read that way.")
            .arg(QLatin1String(date));
    };
    const struct {
        const char *name;
        const char *dates;   // the D lines, separated by "|"
        int year;
        Outcome dayFirst;
        // For a user whose system writes the month first, where it differs.
        std::optional<Outcome> monthFirst = {};
        // What the message of the records outside the year says of them.
        const char *outside = nullptr;
    } cases[] = {
        {"points, dashes, year first", "15.04.2026|2026-04-15|16-04-26|2026.04.17", 2026,
         {{}, {"15/04", "15/04", "16/04", "17/04"}, {"15/4/2026", "15/4/2026", "16/4/2026", "17/4/2026"}},
         Outcome {{dayFirst("16-04-26")},
                  {"15/04", "15/04", "16/04", "17/04"},
                  {"15/4/2026", "15/4/2026", "16/4/2026", "17/4/2026"}}},
        {"apostrophe and a one-digit year", "3/ 3' 6", 2006, {{}, {"3/3"}, {"3/3/2006"}}},
        {"a two-digit year of the book's century", "1/15/95|2/16/95", 1995,
         {{monthFirst("1/15/95")}, {"15/1", "16/2"}, {"15/1/1995", "16/2/1995"}},
         Outcome {{}, {"15/1", "16/2"}, {"15/1/1995", "16/2/1995"}}},
        {"a two-digit year of no century of the book", "1/15/95", 2026,
         {{monthFirst("1/15/95")}, {}, {}},
         Outcome {{}, {}, {}},
         "1 of the statement's records falls outside it, and is not offered; two-digit years are read as 20xx, "
         "so 1/15/95 is 2095.\n1/15/95 \"R1\" -1"},
        {"a date that cannot be read", "14.04.2026|15.04.2026|16.04.2026|31.13.2026", 2026,
         {{unreadable}, {"14/04", "15/04", "16/04"}, {"14/4/2026", "15/4/2026", "16/4/2026"}},
         Outcome {{dots("14.04.2026"), unreadable},
                  {"14/04", "15/04", "16/04"},
                  {"14/4/2026", "15/4/2026", "16/4/2026"}}},
        {"points, the day first for every user", "05.04.2026|01.12.2026", 2026,
         {{}, {"05/04", "01/12"}, {"5/4/2026", "1/12/2026"}},
         Outcome {{dots("05.04.2026")}, {"05/04", "01/12"}, {"5/4/2026", "1/12/2026"}}},
        // 29 February of a two-digit year is a day of 2000 and no day of
        // 2100: named before the review, never offered to be refused on Save.
        {"29 February of a two-digit year in 2000", "29.02.00|28.02.00", 2000,
         {{}, {"29/02", "28/02"}, {"28/2/2000", "29/2/2000"}},
         Outcome {{dots("29.02.00")}, {"29/02", "28/02"}, {"28/2/2000", "29/2/2000"}}},
        {"29 February of a two-digit year in 2100", "29.02.00|28.02.00", 2100,
         {{noLeapDay}, {"28/02"}, {"28/2/2100"}},
         Outcome {{dots("29.02.00"), noLeapDay}, {"28/02"}, {"28/2/2100"}}},
    };
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::English, QLocale::UnitedKingdom),
                               QLocale(QLocale::German, QLocale::Germany)};
    for (const auto &c : cases) {
        for (const QLocale &locale : locales) {
            SCOPED_TRACE(std::string(c.name) + ", " + locale.name().toStdString());
            NumberFormatScope numbers(locale);
            w->SetDateLocale(locale);
            w->Year = c.year;
            w->StartMonth = 1;
            clearLedger();
            script.messages.clear();
            const bool usersMonthFirst = locale.country() == QLocale::UnitedStates;
            Outcome expected = usersMonthFirst && c.monthFirst ? *c.monthFirst : c.dayFirst;
            if (c.outside)
                expected.said << QStringLiteral("Date outside valid range, skipping record\nThe year %1 runs from %2 "
                                                "to %3; %4")
                                     .arg(c.year)
                                     .arg(w->SetDate(1, 1, c.year), w->SetDate(31, 12, c.year),
                                          QLatin1String(c.outside));
            QByteArray records;
            int n = 0;
            for (const QByteArray &d : QByteArray(c.dates).split('|'))
                records += "D" + d + "\nPR" + QByteArray::number(++n) + "\nT-1\n^\n";   // proves no decimal mark
            QStringList shown;
            for (int i = 0; i < expected.shown.size(); ++i) {
                onReview([&shown](ImportQIFTransaction *r) {
                    shown << r->DayField->text() + QLatin1Char('/') + r->MonthField->text();
                    r->NTCatMenu->setListIndex(Groceries);
                    r->SaveButton->click();
                });
            }
            // A statement none of whose records is offered is asked nothing.
            if (expected.shown.isEmpty())
                importAsked(records);
            else
                import(records);
            EXPECT_EQ(script.messages, expected.said);
            EXPECT_EQ(shown, expected.shown);
            QStringList saved;
            for (int i = 1; i <= w->EntryCount; ++i)
                saved << QStringLiteral("%1/%2/%3").arg(w->Ledger[i].Day).arg(w->Ledger[i].Month).arg(w->Ledger[i].Year);
            EXPECT_EQ(saved, expected.saved);
            script.dialogScripts.clear();
        }
    }
}

// The record's split lines as the window shows them, each "category|memo|
// amount", when each is whole, visible and inside the window, and its rows
// clear of one another and of the instruction below them; then "Other:" and
// the other line.
QStringList splitLines(ImportQIFTransaction *r)
{
    QStringList lines;
    QList<QWidget *> shown;
    const int rows = int(r->SplitCategories.size());
    if (rows != r->SplitMemos.size() || rows != r->SplitAmounts.size())
        return {"columns of different lengths"};
    for (int i = 0; i < rows; ++i) {
        QStringList cells;
        for (QLabel *cell : {r->SplitCategories[i], r->SplitMemos[i], r->SplitAmounts[i]}) {
            cells << cell->text();
            if (!cell->isVisible() || !r->rect().contains(cell->geometry())
                || cell->fontMetrics().horizontalAdvance(cell->text()) > cell->contentsRect().width())
                cells.last() += QStringLiteral(" (not shown whole)");
            shown << cell;
        }
        lines << cells.join(u'|');
    }
    if (rows > 0 && !(r->SplitsTitle && r->SplitsTitle->isVisible() && r->SplitsTitle->text() == "Splits:"))
        lines << "no title";
    shown << r->SplitsTitle << r->DataField << r->Instruction;
    for (QWidget *a : shown)
        for (QWidget *b : shown)
            if (a && b && a != b && a->geometry().intersects(b->geometry()))
                return {"overlapping rows"};
    lines << r->DataTitle->text() + r->DataField->text();
    return lines;
}

// A split record booked part by part: its expense or income parts in split
// mode, then, Split unticked, its last part (a transfer, which a split part
// may not be) in the single line. The amount offered for that last part is
// what the parts leave of the record, the way the chosen category books it,
// however many categories are tried on the way; never the whole record again.
TEST_F(StatementBookingTest, TheLastPartOfASplitIsOfferedWhatRemainsOfTheRecord)
{
    const QByteArray withdrawal = "D15/08/2006\nPSupermarket\nT-300.00\nSGroceries\nEFood\n$-100.00\n"
                                  "SGroceries\nESoap\n$-50.00\nS[Savings]\nEPut aside\n$-150.00\n^\n";
    const QByteArray deposit = "D15/08/2006\nPEmployer\nT500.00\nSSalary\n$200.00\nS[Savings]\n$300.00\n^\n";
    const struct {
        const char *name;
        QByteArray statement;
        Row partCategory;       // every part booked in split mode
        QStringList parts;      // their amounts, typed
        const char *balance;    // the total field once they are booked
        Row last;               // the last part's category
        const char *shown, *changes;
        const char *entry, *balances;
    } cases[] = {
        {"a withdrawal's last part to Savings", withdrawal, Groceries, {"100.00", "50.00"}, "150.00", ToSavings,
         "150.00", "Checking -150.00; Savings +150.00", "1>2 150.00 T", "Checking 700.00, Savings 650.00"},
        {"a withdrawal's last part by a transfer that runs the other way", withdrawal, Groceries,
         {"100.00", "50.00"}, "150.00", FromSavings, "-150.00", "Checking -150.00; Savings +150.00",
         "2>1 -150.00 T", "Checking 700.00, Savings 650.00"},
        {"a withdrawal's last part as an expense", withdrawal, Groceries, {"100.00", "50.00"}, "150.00", Groceries,
         "150.00", "Checking -150.00", "1>0 150.00 E", "Checking 700.00, Savings 500.00"},
        {"a deposit's last part to Savings", deposit, Salary, {"200.00"}, "300.00", ToSavings, "-300.00",
         "Checking +300.00; Savings -300.00", "1>2 -300.00 T", "Checking 1500.00, Savings 200.00"},
        {"a deposit's last part as an income", deposit, Salary, {"200.00"}, "300.00", Salary, "300.00",
         "Checking +300.00", "1>0 300.00 I", "Checking 1500.00, Savings 500.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        script.messages.clear();
        QString balance, shown, changes;
        QStringList tried, lines;
        onReview([&](ImportQIFTransaction *r) {
            lines = splitLines(r);
            r->NTCatMenu->setListIndex(c.partCategory);
            r->SplitBox->click();
            for (const QString &part : c.parts) {
                r->NTCatMenu1->setListIndex(c.partCategory);
                r->DescField1->setText(QStringLiteral("Part"));
                r->AmntField1->setText(part);
                r->SaveButton->click();
            }
            balance = r->AmntField->text();
            r->SplitBox->click();
            // Each category tried on the way offers the remainder its own way.
            for (Row row : {Salary, Groceries, ToSavings, FromSavings}) {
                r->NTCatMenu->setListIndex(row);
                tried << r->AmntField->text();
            }
            r->NTCatMenu->setListIndex(c.last);
            shown = r->AmntField->text();
            changes = r->ChangesField->text();
            r->DescField->setText(QStringLiteral("Last part"));
            r->SaveButton->click();
        });
        import(c.statement);
        EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(u'|').toStdString();
        // Every split line of the record is shown, none as its other line,
        // each amount by the total's sign rule: a withdrawal's lines as its
        // 300.00 spent, a deposit's as its -500.00.
        EXPECT_EQ(lines, c.statement == withdrawal
                             ? (QStringList {"Groceries|Food|100.00", "Groceries|Soap|50.00",
                                             "[Savings]|Put aside|150.00", "Other:"})
                             : (QStringList {"Salary||-200.00", "[Savings]||-300.00", "Other:"}));
        EXPECT_EQ(balance, QLatin1String(c.balance));
        const QString left = QLatin1String(c.balance), turned = QLatin1Char('-') + left;
        const bool out = c.statement == withdrawal;
        EXPECT_EQ(tried, (QStringList {out ? turned : left, out ? left : turned, out ? left : turned,
                                       out ? turned : left}));
        EXPECT_EQ(shown, QLatin1String(c.shown));
        EXPECT_EQ(changes, QLatin1String(c.changes));
        ASSERT_EQ(w->EntryCount, c.parts.size() + 1);
        // The last part is the latest entry of the day.
        EXPECT_EQ(entry(w->EntryCount), QLatin1String(c.entry));
        EXPECT_EQ(balances(), QLatin1String(c.balances));
    }
}

// A record without a payee is offered its memo as the description, and saved
// with it; a payee, even beside a memo, stays the description, and a record
// with neither still asks for one.
TEST_F(StatementBookingTest, ARecordWithoutAPayeeIsDescribedByItsMemo)
{
    const struct {
        const char *name;
        QByteArray record;   // between the date and the amount
        const char *payee, *offered;
        QStringList said;    // what Save says
        const char *saved;   // the entry's description; nullptr: none saved
    } cases[] = {
        {"a memo, no P line", "MCard payment Bakery\n", "", "Card payment Bakery", {}, "Card payment Bakery"},
        {"a memo and an empty P line", "P\nMStanding order rent\n", "", "Standing order rent", {},
         "Standing order rent"},
        {"a payee and a memo", "PBakery\nMCard payment\n", "Bakery", "Bakery", {}, "Bakery"},
        {"neither", "", "", "", {"Please supply a description"}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        script.messages.clear();
        QString payee, offered;
        onReview([&](ImportQIFTransaction *r) {
            payee = r->DescrField->text();
            offered = r->DescField->text();
            r->NTCatMenu->setListIndex(Groceries);
            r->SaveButton->click();
            if (!r->Done)
                r->SkipPB->click();
        });
        import("D15/08/2006\n" + c.record + "T-12.50\n^\n");
        EXPECT_EQ(payee, QLatin1String(c.payee));
        EXPECT_EQ(offered, QLatin1String(c.offered));
        EXPECT_EQ(script.messages, c.said);
        if (!c.saved) {
            EXPECT_EQ(w->EntryCount, 0);
            continue;
        }
        ASSERT_EQ(w->EntryCount, 1);
        EXPECT_EQ(w->Ledger[1].Description, QLatin1String(c.saved));
        EXPECT_EQ(entry(1), QStringLiteral("1>0 12.50 E"));
    }
}

// What is wrong with how the Accounts line shows: cut at its edge or its
// bottom, outside the window, over another control, or read to a screen
// reader other than whole.
QStringList accountsLineFaults(ImportQIFTransaction *r)
{
    QStringList faults;
    QLabel *line = r->ChangesField;
    const QString text = line->text();
    if (!line->isVisible())
        faults << "hidden";
    if (line->wordWrap()) {
        if (line->heightForWidth(line->width()) > line->height())
            faults << QStringLiteral("needs %1 px of height, has %2")
                          .arg(line->heightForWidth(line->width()))
                          .arg(line->height());
    } else if (line->fontMetrics().horizontalAdvance(text) > line->contentsRect().width()) {
        faults << QStringLiteral("needs %1 px of width, has %2")
                      .arg(line->fontMetrics().horizontalAdvance(text))
                      .arg(line->contentsRect().width());
    }
    if (!r->rect().contains(line->geometry()))
        faults << "outside the window";
    for (QWidget *other : r->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != line && other->isVisible() && other->geometry().intersects(line->geometry()))
            faults << QStringLiteral("over %1").arg(other->objectName().isEmpty()
                                                         ? QString::fromLatin1(other->metaObject()->className())
                                                         : other->objectName());
    for (QPushButton *b : {r->SkipPB, r->CancelPB, r->SaveButton})
        if (!r->rect().contains(b->geometry()))
            faults << b->text() + " outside the window";
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(line);
    if (!reader || reader->text(QAccessible::Name) != text)
        faults << "read as \"" + (reader ? reader->text(QAccessible::Name) : QString()) + "\"";
    return faults;
}

// The Accounts line of a transfer between two accounts with long names is
// shown whole, at the program's font and at a desktop's large one: it wraps
// and the window makes way, and a screen reader reads it whole. Short names
// keep the line on its one row and the window its height. Whether a line
// is longer than its row is measured in the font the machine gives, and the
// names are chosen so that each case is what it says in any common face.
TEST_F(StatementBookingTest, TheAccountsLineIsNeverCut)
{
    const struct {
        const char *name;
        const char *checking, *savings;
        bool large;
        const char *changes;
        bool oneRow;
    } cases[] = {
        {"short names", "Checking", "Savings", false, "Checking -2,500.00; Savings +2,500.00", true},
        {"long names", "Compte courant joint", "Livret bleu des enfants", false,
         "Compte courant joint -2,500.00; Livret bleu des enfants +2,500.00", false},
        {"long names, large type", "Compte courant", "Livret bleu", true,
         "Compte courant -2,500.00; Livret bleu +2,500.00", false},
        {"longer names, large type", "Compte courant de Madame et Monsieur", "Livret bleu des enfants", true,
         "Compte courant de Madame et Monsieur -2,500.00; Livret bleu des enfants +2,500.00", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearLedger();
        w->Accounts[1].Number = QLatin1String(c.checking);
        w->Accounts[2].Number = QLatin1String(c.savings);
        std::optional<LargeDesktopFont> large;
        if (c.large)
            large.emplace();
        QString changes, face;
        QStringList faults, split;
        int singleHeight = 0, grownBy = -1, textWidth = -1, rowWidth = -1;
        savedAs(Groceries);
        onReview([&](ImportQIFTransaction *r) {
            singleHeight = r->height();
            const int row = r->ChangesField->height();
            r->NTCatMenu->setListIndex(ToSavings);
            Settle(2);
            changes = r->ChangesField->text();
            face = QFontInfo(r->ChangesField->font()).family();
            textWidth = r->ChangesField->fontMetrics().horizontalAdvance(changes);
            rowWidth = r->ChangesField->contentsRect().width();
            faults = accountsLineFaults(r);
            grownBy = r->height() - singleHeight;
            EXPECT_EQ(grownBy, r->ChangesField->height() - row);
            // Split mode has no Accounts line; back in single mode it is
            // whole again.
            r->SplitBox->click();
            r->SplitBox->click();
            r->NTCatMenu->setListIndex(ToSavings);
            r->DescField->setText(QStringLiteral("Move"));
            Settle(2);
            split = accountsLineFaults(r);
            r->SaveButton->click();
        });
        import("D01/08/2006\nPShop\nT-10.00\n^\nD02/08/2006\nPMove\nT-2,500.00\n^\n");
        EXPECT_EQ(changes, QLatin1String(c.changes));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'|').toStdString();
        EXPECT_TRUE(split.isEmpty()) << split.join(u'|').toStdString();
        // The case is what it says in this face: its line fits its row, or not.
        const bool fits = textWidth <= rowWidth;
        EXPECT_EQ(fits, c.oneRow) << "in " << face.toStdString() << " the line is " << textWidth
                                  << " px wide, its row " << rowWidth << " px: choose other names";
        if (fits)
            EXPECT_EQ(grownBy, 0);
        else
            EXPECT_GT(grownBy, 0);
        EXPECT_EQ(w->EntryCount, 2);
    }
}

// A statement's decimal mark is proven from its amounts, said once before the
// review when it is not the user's, and every amount is shown in the user's
// own format: in the amount field, in the line of what the entry does to
// each account, and as saved. Decimal commas under a US system, points under
// a German one, and each under its own; and the same written with a currency
// sign, as card issuers write their statements.
TEST_F(StatementBookingTest, AmountsWithTheStatementsDecimalMarkAreShownAsTheUserWritesThem)
{
    const QByteArray comma = "D15.08.2006\nPRent\nT-1.250,00\n^\nD16.08.2006\nPCoffee\nT-12,50\n^\n"
                             "D17.08.2006\nPPay\nT3.000,00\n^\n";
    const QByteArray point = "D15.08.2006\nPRent\nT-1,250.00\n^\nD16.08.2006\nPCoffee\nT-12.50\n^\n"
                             "D17.08.2006\nPPay\nT3,000.00\n^\n";
    const QByteArray dollars = "D15.08.2006\nPRent\nT-$1,250.00\n^\nD16.08.2006\nPCoffee\nT$-12.50\n^\n"
                               "D17.08.2006\nPPay\nT$3,000.00\n^\n";
    const QByteArray euros = "D15.08.2006\nPRent\nT-1.250,00 \xe2\x82\xac\n^\nD16.08.2006\nPCoffee\nT\xe2\x82\xac-12,50\n^\n"
                             "D17.08.2006\nPPay\nT3.000,00\xe2\x82\xac\n^\n";
    const QString said = QStringLiteral("This statement writes its amounts with a decimal %1, as %2; they are read "
                                        "that way, and shown as you write amounts: %3.");
    // Its dates are written with dots, the day first, which a US user is told too.
    const QString dayFirst = QStringLiteral("This statement writes dates with dots, which put the day first, as "
                                            "15.08.2006; they are read that way.");
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    const QStringList saved {"15/8/2006 1250.00 E", "16/8/2006 12.50 E", "17/8/2006 3000.00 I"};
    const struct {
        const char *name;
        QLocale locale;
        QByteArray statement;
        QStringList said;
        QStringList shown;   // each record's amount field as it opens, then once its category is chosen
        QStringList changes;
    } cases[] = {
        {"commas, en_US", us, comma, {dayFirst, said.arg("comma", "-1.250,00", "-1,250.00")},
         {"1,250.00 1,250.00", "12.50 12.50", "-3,000.00 3,000.00"},
         {"Checking -1,250.00", "Checking -12.50", "Checking +3,000.00"}},
        {"points, de_DE", de, point, {said.arg("point", "-1,250.00", "-1.250,00")},
         {"1.250,00 1.250,00", "12,50 12,50", "-3.000,00 3.000,00"},
         {"Checking -1.250,00", "Checking -12,50", "Checking +3.000,00"}},
        {"commas, de_DE", de, comma, {},
         {"1.250,00 1.250,00", "12,50 12,50", "-3.000,00 3.000,00"},
         {"Checking -1.250,00", "Checking -12,50", "Checking +3.000,00"}},
        {"points, en_US", us, point, {dayFirst},
         {"1,250.00 1,250.00", "12.50 12.50", "-3,000.00 3,000.00"},
         {"Checking -1,250.00", "Checking -12.50", "Checking +3,000.00"}},
        {"dollar signs, en_US", us, dollars, {dayFirst},
         {"1,250.00 1,250.00", "12.50 12.50", "-3,000.00 3,000.00"},
         {"Checking -1,250.00", "Checking -12.50", "Checking +3,000.00"}},
        {"dollar signs, de_DE", de, dollars, {said.arg("point", "-$1,250.00", "-1.250,00")},
         {"1.250,00 1.250,00", "12,50 12,50", "-3.000,00 3.000,00"},
         {"Checking -1.250,00", "Checking -12,50", "Checking +3.000,00"}},
        {"euro signs, en_US", us, euros, {dayFirst, said.arg("comma", "-1.250,00 \u20ac", "-1,250.00")},
         {"1,250.00 1,250.00", "12.50 12.50", "-3,000.00 3,000.00"},
         {"Checking -1,250.00", "Checking -12.50", "Checking +3,000.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NumberFormatScope numbers(c.locale);
        startCase(c.locale);
        QStringList shown, changes;
        for (const Row row : {Groceries, Groceries, Salary}) {
            onReview([&shown, &changes, row](ImportQIFTransaction *r) {
                const QString opened = r->AmntField->text();
                r->NTCatMenu->setListIndex(row);
                shown << opened + QLatin1Char(' ') + r->AmntField->text();
                changes << r->ChangesField->text();
                r->SaveButton->click();
                EXPECT_TRUE(r->Done);
            });
        }
        import(c.statement);
        EXPECT_EQ(script.messages, c.said);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(booked(), saved);
    }
}

// Statements as banks abroad write them, booked by users in the US, Germany,
// the UK and France: a French one grouping its digits with blanks of each
// kind, a German one of dates of dots in early December. Every amount is
// booked to the cent and every date in its month, with a word before the
// review only where the user writes otherwise.
TEST_F(StatementBookingTest, StatementsFromAbroadAreBookedWhole)
{
    const QByteArray french = "D13/12/2006\nPLoyer\nT-1\u00a0234,56\n^\nD15/12/2006\nPSalaire\nT2\u202f500,00\n^\n"
                              "D20/12/2006\nPBoulangerie\nT-20,50\n^\nD28/12/2006\nPLivret\nT-1 000,00\n^\n";
    const QByteArray german = "D01.12.2006\nPMiete\nT-1.234,56\n^\nD02.12.2006\nPB\u00e4cker\nT-20,50\n^\n"
                              "D10.12.2006\nPGehalt\nT2.500,00\n^\n";
    // Amounts that never show their mark are read as the user writes them,
    // and said so.
    const QByteArray unshown = "D13/12/2006\nPRent\nT-1,250\n^\nD14/12/2006\nPShop\nT-20\n^\n";
    const QString unshownSaid = QStringLiteral("This statement's amounts do not show their decimal mark, as -1,250; "
                                               "they are read as you write amounts.");
    const QString comma = QStringLiteral("This statement writes its amounts with a decimal comma, as %1; they are "
                                         "read that way, and shown as you write amounts: -1,234.56.");
    const QString frenchComma = comma.arg(QStringLiteral("-1\u00a0234,56")), germanComma = comma.arg("-1.234,56");
    const QString dayFirst =
        QStringLiteral("This statement writes the day first, as 13/12/2006; its dates are read that way.");
    const QString dots = QStringLiteral("This statement writes dates with dots, which put the day first, as "
                                        "01.12.2006; they are read that way.");
    const QStringList frenchBooked {"13/12/2006 1234.56 E", "15/12/2006 2500.00 I", "20/12/2006 20.50 E",
                                    "28/12/2006 1000.00 E"};
    const QStringList germanBooked {"1/12/2006 1234.56 E", "2/12/2006 20.50 E", "10/12/2006 2500.00 I"};
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany),
        gb(QLocale::English, QLocale::UnitedKingdom), fr(QLocale::French, QLocale::France);
    const struct {
        const char *name;
        QLocale locale;
        QByteArray statement;
        QList<Row> rows;
        QStringList said;
        QStringList booked;
    } cases[] = {
        {"French, en_US", us, french, {Groceries, Salary, Groceries, Groceries}, {dayFirst, frenchComma}, frenchBooked},
        {"French, de_DE", de, french, {Groceries, Salary, Groceries, Groceries}, {}, frenchBooked},
        {"French, en_GB", gb, french, {Groceries, Salary, Groceries, Groceries}, {frenchComma}, frenchBooked},
        {"French, fr_FR", fr, french, {Groceries, Salary, Groceries, Groceries}, {}, frenchBooked},
        {"German, en_US", us, german, {Groceries, Groceries, Salary}, {dots, germanComma}, germanBooked},
        {"German, de_DE", de, german, {Groceries, Groceries, Salary}, {}, germanBooked},
        {"German, en_GB", gb, german, {Groceries, Groceries, Salary}, {germanComma}, germanBooked},
        {"German, fr_FR", fr, german, {Groceries, Groceries, Salary}, {}, germanBooked},
        {"unshown, en_US", us, unshown, {Groceries, Groceries}, {dayFirst, unshownSaid},
         {"13/12/2006 1250.00 E", "14/12/2006 20.00 E"}},
        {"unshown, de_DE", de, unshown, {Groceries, Groceries}, {unshownSaid}, {"13/12/2006 1.25 E", "14/12/2006 20.00 E"}},
        {"unshown, en_GB", gb, unshown, {Groceries, Groceries}, {unshownSaid},
         {"13/12/2006 1250.00 E", "14/12/2006 20.00 E"}},
        {"unshown, fr_FR", fr, unshown, {Groceries, Groceries}, {unshownSaid}, {"13/12/2006 1.25 E", "14/12/2006 20.00 E"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NumberFormatScope numbers(c.locale);
        startCase(c.locale);
        for (const Row row : c.rows) {
            onReview([row](ImportQIFTransaction *r) {
                r->NTCatMenu->setListIndex(row);
                r->SaveButton->click();
                if (!r->Done)
                    r->SkipPB->click();
            });
        }
        import(c.statement);
        EXPECT_EQ(script.messages, c.said);
        EXPECT_EQ(booked(), c.booked);
    }
}

// What a transfer does to each account, under each user's system: an
// account's figure never runs into the next account's name, even where the
// figure ends in a decimal comma's digits.
TEST_F(StatementBookingTest, TheAccountsLineKeepsEachAccountApart)
{
    w->Accounts[2].Number = QStringLiteral("10-3162");
    Transaction t;
    BookToCategory(t, w->Categories[4]);   // From Savings
    t.Amount = Money::fromCents(100000);
    const struct {
        QLocale locale;
        const char *changes;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "Checking +1,000.00; 10-3162 -1,000.00"},
                 {QLocale(QLocale::German, QLocale::Germany), "Checking +1.000,00; 10-3162 -1.000,00"},
                 {QLocale(QLocale::English, QLocale::UnitedKingdom), "Checking +1,000.00; 10-3162 -1,000.00"},
                 {QLocale(QLocale::French, QLocale::France), "Checking +1\u202f000,00; 10-3162 -1\u202f000,00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        NumberFormatScope numbers(c.locale);
        EXPECT_EQ(qifreview::AccountChanges(*w, t), QString::fromUtf8(c.changes));
    }
}

// An amount the statement writes in a way no reading takes is shown as
// written, and Save says why it refuses it: what the amount field holds, and
// which record of the statement wrote it so. An amount the user typed is
// named as typed. Once mended, the record books.
TEST_F(StatementBookingTest, AnAmountThatCannotBeReadIsNamedWithItsRecord)
{
    onReview([](ImportQIFTransaction *r) {
        EXPECT_EQ(r->AmntField->text(), QStringLiteral("41.94 CHF"));
        r->NTCatMenu->setListIndex(Groceries);
        EXPECT_TRUE(r->ChangesField->text().isEmpty());
        r->SaveButton->click();
        EXPECT_FALSE(r->Done);
        r->AmntField->setText(QStringLiteral("41.9x"));
        r->SaveButton->click();
        r->AmntField->setText(QStringLiteral("41.9456"));
        r->SaveButton->click();
        r->AmntField->setText(QStringLiteral("\u20ac41.94"));
        r->SaveButton->click();
        r->AmntField->setText(QStringLiteral("$41.94"));
        EXPECT_EQ(r->ChangesField->text(), QStringLiteral("Checking -41.94"));
        r->SaveButton->click();
        EXPECT_TRUE(r->Done);
    });
    import("D15/08/2006\nPCorner Dairy\nT-41.94 CHF\n^\n");
    EXPECT_EQ(script.messages,
              (QStringList {"Please type the amount as a number, such as 1,234.56\nThe amount field holds \"41.94 "
                            "CHF\", as the statement writes the amount of its record 15/08/2006 \"Corner Dairy\": "
                            "\"-41.94 CHF\".",
                            "x is not a digit; please type the amount as a number, such as 1,234.56\nThe amount field "
                            "holds \"41.9x\".",
                            "Please type the amount with no more than two decimals, such as 1,234.56\nThe amount "
                            "field holds \"41.9456\".",
                            "\u20ac is not your currency's sign; the program keeps one currency\nThe amount field "
                            "holds \"\u20ac41.94\"."}));
    EXPECT_EQ(balances(), QStringLiteral("Checking 958.06, Savings 500.00"));
}

}   // namespace
