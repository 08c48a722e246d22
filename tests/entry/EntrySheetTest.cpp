// The entry and edit sheets and the register handlers, driven on a real main
// window offscreen: fields are filled and buttons pressed as a user would.

#include "document/EntryRules.h"
#include "entry/BalanceW.h"
#include "entry/DueAutomatics.h"
#include "entry/EntryHandlers.h"
#include "entry/Threader.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"

#include "SheetFixture.h"
#include "appstate/App.h"
#include "controls/InputMethodEcho.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "core/CCNumberFormat.h"
#include "core/TextLimit.h"
#include "document/RegisterRows.h"
#include "entry/UpDownArrows.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "support/Accessible.h"
#include "support/AccessibleEvents.h"
#include "support/EntrySheetDriving.h"
#include "support/Heard.h"
#include "support/JulyYearWindow.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"
#include "support/ShotsFolder.h"
#include "support/Waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// ---------------------------------------------------------------- opening

TEST_F(SheetTest, NewNeedsAnAccountThenACategory)
{
    // A second document window, apart from the fixture's window w, with no accounts and no
    // categories. Both refusals can then be seen in turn on one window.
    auto empty = std::make_unique<Coinhrbr>();
    BindEntryHandlers(*empty);
    // Set before the attempts so the check below can show that a refused New leaves the register's
    // scroll position where it was.
    empty->TransScrollPosition = 4;
    // First attempt: the window has no account yet, so the account message comes first and nothing
    // else is checked.
    empty->handlers.NewTrans_Action();
    // Borrows account 1 of the fixture's window. Categories are still absent, so the second
    // attempt is refused for the second reason.
    empty->AppendAccount(w->Accounts[1]);
    empty->handlers.NewTrans_Action();
    // Exactly two messages, in the order of the checks: the account check runs before the category
    // check, and each refusal shows one message.
    EXPECT_EQ(script.messages,
              (QStringList {"At least one account is needed", "At least one category is needed"}));
    EXPECT_EQ(empty->TransScrollPosition, 4);
    // Neither refusal created a sheet as a child of the window.
    EXPECT_EQ(empty->findChild<TransactionNew *>(), nullptr);
}

TEST_F(SheetTest, TheSheetOpensInSingleModeWithTheDocumentsRows)
{
    // openNew is the fixture's way to open New Transaction on w. The sheet it returns is a child
    // of w.
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    // Window-modal: the sheet blocks its own main window rather than the whole application.
    EXPECT_EQ(s->windowModality(), Qt::WindowModal);
    // While the sheet is open, the title carries the sheet's name after the document's. Closing it
    // restores the bare document name, as checked at the end.
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml - New Transaction"));
    // The year text spans two calendar years because the document's year runs from July to June.
    // The long-register test below builds its ledger on that span.
    EXPECT_EQ(s->YearText->text(), QStringLiteral("2006-7"));
    EXPECT_EQ(s->height(), 257);
    // The category popup lists the fixture document's four categories, and nothing is chosen at
    // first (-1).
    EXPECT_EQ(s->NTCatMenu->rowCount(), 4);
    EXPECT_EQ(s->NTCatMenu->listIndex(), -1);
    // The favourites menu is disabled because the fixture document has none. FavouriteTest adds
    // two, and there it is enabled.
    EXPECT_FALSE(s->FastMenu->isEnabled());
    EXPECT_TRUE(s->DayField->text().isEmpty());
    // The split line's amount field exists but is hidden in single mode. isVisibleTo(s) tests
    // visibility relative to the sheet, not the screen.
    EXPECT_FALSE(s->AmntField1->isVisibleTo(s));
    // NewTransScreen is true while a New Transaction sheet is open. Closing it clears the flag.
    EXPECT_TRUE(w->NewTransScreen);
    s->TNCloseButton->click();
    // settle turns the event loop so the close's deferred work has run before the title is read.
    settle();
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml"));
    EXPECT_FALSE(w->NewTransScreen);
}

// ---------------------------------------------------------------- saving

TEST_F(SheetTest, SavedEntriesLandInDateOrderAndTheRegisterShowsTheirBalance)
{
    TransactionNew *s = openNew();
    // EnterEntry fills day, month, description, category row and amount, then presses Save.
    // Category row 1 books an expense and row 0 income, as the Expense check below shows.
    EnterEntry(s, "20", "8", "Groceries", 1, "25.50");
    EnterEntry(s, "05", "8", "Pay", 0, "1200");
    EnterEntry(s, "20", "8", "Petrol", 3, "40.00");   // account 2: not in account 1's balance
    // Month 1 lies in calendar 2007 because the fiscal year starts in July, so Ledger[4].Year is
    // 2007.
    EnterEntry(s, "1", "1", "New year", 1, "0.50");   // January 2007
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    // The ledger is 1-based and kept in date order as entries are added. Pay (5 August) lands
    // before Groceries (20 August) though it was saved second. Groceries and Petrol share a date
    // and keep their save order.
    EXPECT_EQ(ledgerDescriptions(), (QStringList {"Pay", "Groceries", "Petrol", "New year"}));
    EXPECT_EQ(w->Ledger[4].Year, 2007);
    EXPECT_EQ(w->Ledger[1].Day, 5);
    EXPECT_TRUE(w->Ledger[2].Expense);
    EXPECT_TRUE(w->isWindowModified());
    // LastDay keeps the day of the last save as text. The sheet keeps its date fields and empties
    // description and amount for the next entry.
    EXPECT_EQ(w->LastDay, QStringLiteral("1"));
    EXPECT_TRUE(s->DescField->text().isEmpty());
    EXPECT_TRUE(s->AmntField->text().isEmpty());
    EXPECT_EQ(s->DayField->text(), QStringLiteral("1"));

    // The four saves asked for one redisplay, which runs when the loop turns.
    EXPECT_TRUE(Threader::Pending(*w));
    settle();
    // One "called" line and one "finished" line: the four requests ran as a single redisplay.
    EXPECT_EQ(logCount(QStringLiteral("Method:DisplayAllTransactions called by Threader.")), 1);
    EXPECT_EQ(logCount(QStringLiteral("Method:DisplayAllTransactions from Threader now finished.")), 1);
    // Column 2 of the register is the description; column 12 is the running balance in its saved,
    // point form.
    EXPECT_EQ(registerColumn(2), (QStringList {"Pay", "Groceries", "Petrol", "New year"}));
    // All accounts: 1050.00 + 1200 - 25.50 - 40.00 - 0.50
    EXPECT_EQ(registerColumn(12), (QStringList {"2250.00", "2224.50", "2184.50", "2184.00"}));

    // Account 1 alone starts at 1000.00, so Petrol drops out. Worked: 1000 + 1200 = 2200.00; minus
    // 25.50 is 2174.50; minus 0.50 is 2174.00.
    w->AccountMenu->setListIndex(1);   // account 111-1 only
    settle();
    EXPECT_EQ(registerColumn(2), (QStringList {"Pay", "Groceries", "New year"}));
    EXPECT_EQ(registerColumn(12), (QStringList {"2200.00", "2174.50", "2174.00"}));

    // A later sheet of this window starts with the last date.
    s->TNCloseButton->click();
    // A second sheet of the same window takes its day and month from the last save, 1 January.
    TransactionNew *again = openNew();
    EXPECT_EQ(again->DayField->text(), QStringLiteral("1"));
    EXPECT_EQ(again->MonthField->text(), QStringLiteral("1"));
    // TransMenuIndex has followed the account popup's choice of account 1 made above.
    EXPECT_EQ(w->TransMenuIndex, 1);
}

TEST_F(SheetTest, ATypedDescriptionStopsAtTheTextLimitAndSavesWhole)
{
    TransactionNew *s = openNew();
    // A description of exactly kMaxTextLength characters: the largest the field accepts.
    const QString atLimit(kMaxTextLength, QLatin1Char('d'));
    s->DescField->setText(atLimit);
    // end(false) puts the caret after the last character without selecting, so typed keys would
    // append rather than replace the text.
    s->DescField->end(false);
    // Two more keys. The length limit refuses both, so the text is unchanged.
    QTest::keyClicks(s->DescField, QStringLiteral("xy"));   // one character more is not taken
    EXPECT_EQ(s->DescField->text(), atLimit);
    // The split line's description field carries the same limit.
    EXPECT_EQ(s->DescField1->maxLength(), kMaxTextLength);
    // A description of exactly the limit is saved whole, with no message.
    EnterEntry(s, "20", "8", qPrintable(atLimit), 1, "25.50");
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    ASSERT_EQ(w->EntryCount, 1);
    EXPECT_EQ(w->Ledger[1].Description, atLimit);
}

TEST_F(SheetTest, ACheckThatFailsShowsOneMessageAndEmptiesItsField)
{
    TransactionNew *s = openNew();
    // An empty day is the first check to fail. Each refusal shows one message and books nothing.
    EnterEntry(s, "", "8", "x", 1, "5");
    // 31 September is refused because September has 30 days.
    EnterEntry(s, "31", "9", "x", 1, "5");
    // An amount of zero is refused. The amount field is then emptied and the description kept.
    EnterEntry(s, "3", "8", "x", 1, "0.00");
    EXPECT_EQ(script.messages,
              (QStringList {"Please fill all date fields", "Invalid day for September",
                            "Amount must be non-zero"}));
    // After all three refusals only the amount is empty; the description typed the first time is
    // still there.
    EXPECT_TRUE(s->AmntField->text().isEmpty());
    EXPECT_EQ(s->DescField->text(), QStringLiteral("x"));
    EXPECT_EQ(w->EntryCount, 0);
    // Nothing was booked, so the document carries no modified mark.
    EXPECT_FALSE(w->isWindowModified());
}

TEST_F(SheetTest, AnAmountThatDoesNotReadWholeIsRefusedAndTheLedgerStaysAsItWas)
{
    TransactionNew *s = openNew();
    // Under the default point system the first four read as no number at all. "12.3456" reads as a
    // number but with four decimals, so it gets the decimals message instead.
    const char *refused[] = {"12abc", "12,50", "7.5.3", "abc", "12.3456"};
    for (const char *amount : refused)
        EnterEntry(s, "3", "8", "x", 1, amount);
    // A month typed with a point is not a whole number. The message names the Month field and says
    // what a date field takes.
    EnterEntry(s, "31", "4.5", "x", 1, "5");
    // This reads as a number but is over the amount limit, giving "Amount is too large".
    EnterEntry(s, "3", "8", "x", 1, "123456789.05");
    const QString notANumber = QStringLiteral("Please type the amount as a number, such as 1,234.56");
    EXPECT_EQ(script.messages,
              (QStringList {notANumber, notANumber, notANumber, notANumber,
                            "Please type the amount with no more than two decimals, such as 1,234.56",
                            "Invalid date field\nThe Month field holds no date: the day and the month are whole "
                            "numbers, typed without a point or any other sign (the day from 1 to 31, the month "
                            "from 1 to 12).",
                            "Amount is too large"}));
    EXPECT_EQ(w->EntryCount, 0);
    EXPECT_FALSE(w->isWindowModified());
    // The last refusal was the over-limit amount, which empties its field.
    EXPECT_TRUE(s->AmntField->text().isEmpty());   // only the amount over the limit is emptied

    // What the reader takes is stored as typed.
    script.messages.clear();
    // The grouping comma is accepted and the amount stored as 1250.00.
    EnterEntry(s, "3", "8", "Grouped", 1, "1,250.00");
    // A trailing minus makes the amount negative. The single decimal is stored padded to two:
    // -12.50.
    EnterEntry(s, "4", "8", "Trailing minus", 1, "12.5 -");
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    ASSERT_EQ(w->EntryCount, 2);
    EXPECT_EQ(w->Ledger[1].Amount.SaveValue(), QStringLiteral("1250.00"));
    EXPECT_EQ(w->Ledger[2].Amount.SaveValue(), QStringLiteral("-12.50"));
}

// The keypad's decimal key types the user's decimal symbol, whatever
// character the keyboard layout gives it: "1 2 KP_Decimal 5 0" and keypad
// Enter book 12.50 under a comma system and a point system alike, from a
// layout whose keypad key is a point (US) and from one where it is a comma
// (German).
TEST_F(SheetTest, TheKeypadsDecimalKeyBooksTheCentsTypedUnderEveryLocale)
{
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    int booked = 0;
    // A comma system (Germany) and a point system (United States).
    for (const QLocale &locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // NumberFormatScope sets the number format for its scope and gives back the one before
        // when each loop pass ends.
        NumberFormatScope format(locale);
        // The character a layout gives the keypad's decimal key: a point on one layout, a comma on
        // another.
        for (const char keypadMark : {'.', ','}) {
            SCOPED_TRACE(locale.name().toStdString() + " keypad " + keypadMark);
            // Every field is filled again on each pass because a save empties the description and
            // the amount.
            s->DayField->setText(QStringLiteral("3"));
            s->MonthField->setText(QStringLiteral("8"));
            s->NTCatMenu->setListIndex(1);
            s->DescField->setText(QStringLiteral("Keypad"));
            s->AmntField->clear();
            for (const char key : {'1', '2', keypadMark, '5', '0'})
                QTest::keyClick(s->AmntField, key, Qt::KeypadModifier);
            // Under Germany the field reads "12,50" whichever mark the key carried, and under the
            // United States "12.50".
            EXPECT_EQ(s->AmntField->text(), QStringLiteral("12") + locale.decimalPoint() + QStringLiteral("50"));
            // Keypad Enter saves as the Save button does.
            QTest::keyClick(s->AmntField, Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
            script.messages.clear();
            // booked counts saves over all four passes. Every pass books on 3 August, so each new
            // entry lands last in the ledger at index booked.
            ASSERT_EQ(w->EntryCount, ++booked);
            // SaveValue is the stored form, always with a point, whatever the format in force.
            EXPECT_EQ(w->Ledger[booked].Amount.SaveValue(), QStringLiteral("12.50"));
        }
    }
}

// A whole amount as German, Swiss and Dutch cheques write it, typed into the
// sheet: booked as the positive figure it is.
TEST_F(SheetTest, AWholeAmountWrittenWithDashesIsBookedAsTyped)
{
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    // Each case: the number format, the text typed as keys, and the stored form expected.
    const struct {
        QLocale locale;
        const char *typed;
        const char *booked;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "100,-", "100.00"},
        {QLocale(QLocale::German, QLocale::Germany), "1.000,\u2013", "1000.00"},
        {QLocale(QLocale::Dutch, QLocale::Netherlands), "25,--", "25.00"},
        {QLocale(QLocale::German, QLocale::Switzerland), "5.-", "5.00"},
        {QLocale(QLocale::German, QLocale::Germany), "100-", "-100.00"},
    };
    int booked = 0;
    for (const auto &c : cases) {
        NumberFormatScope format(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.typed);
        s->DayField->setText(QStringLiteral("3"));
        s->MonthField->setText(QStringLiteral("8"));
        s->NTCatMenu->setListIndex(1);
        s->DescField->setText(QStringLiteral("Cheque"));
        s->AmntField->clear();
        // As a keyboard types them, the dashes too (QTest's clicks carry
        // Latin-1 letters only).
        for (const QChar key : QString::fromUtf8(c.typed)) {
            // Key code 0 with the character as the event's text: the line edit inserts the text,
            // so characters outside Latin-1 arrive as typed.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(s->AmntField, &press);
        }
        // The field holds exactly what was typed before Save is pressed.
        EXPECT_EQ(s->AmntField->text(), QString::fromUtf8(c.typed));
        s->SaveButton->click();
        EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
        script.messages.clear();
        ASSERT_EQ(w->EntryCount, ++booked);
        EXPECT_EQ(w->Ledger[booked].Amount.SaveValue(), QString::fromLatin1(c.booked));
    }
}

// Under a Chinese, Japanese or Korean input method: the category field takes
// the name it commits, and the letters it composes choose nothing ("shipin"
// once chose "Salary" and turned the entry into income).
TEST_F(SheetTest, ACategoryIsTypedThroughAnInputMethod)
{
    // Three categories named in other scripts, added with ids 5 to 7: two expenses and one income.
    w->AppendCategory(MakeCategory(5, QStringLiteral("\u98df\u54c1"), Kind::Expense, 1));   // 食品
    w->AppendCategory(MakeCategory(6, QStringLiteral("\u7d66\u6599"), Kind::Income, 1));    // 給料
    w->AppendCategory(MakeCategory(7, QStringLiteral("\uc2dd\ube44"), Kind::Expense, 1));   // 식비
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    // Input method events go to the focus object. Activating the sheet and focusing the category
    // popup makes the popup that object.
    QApplication::setActiveWindow(s);
    s->NTCatMenu->setFocus();
    settle();
    const struct {
        QStringList composed;
        QString committed;
        QString category;
        QRadioButton *kind;
    } cases[] = {
        {{"s", "sh", "shi", "shipin"}, QStringLiteral("\u98df\u54c1"), QStringLiteral("\u98df\u54c1"), s->ExpenseB},
        {{"\u304d\u3085\u3046\u308a\u3087\u3046", "\u7d66\u6599"}, QStringLiteral("\u7d66\u6599"),
         QStringLiteral("\u7d66\u6599"), s->IncomeB},
        {{"\u3145", "\uc2dc", "\uc2dd"}, QStringLiteral("\uc2dd"), QStringLiteral("\uc2dd\ube44"), s->ExpenseB},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        // No category is chosen at the start of each case, so any choice made while composing
        // would show as a change from -1.
        s->NTCatMenu->setListIndex(-1);
        // Asks the focus object whether it takes input method events. It must say yes, or the
        // composing events below would not reach the popup as text.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(QApplication::focusObject(), &query);
        EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
        // The kind before composing, so each preedit step can be shown to leave it alone.
        const bool wasIncome = s->IncomeB->isChecked();
        for (const QString &letters : c.composed) {
            // A preedit-only event carries no commit string. Letters still being composed must
            // neither choose a row nor switch the kind.
            QInputMethodEvent composing(letters, {});
            QApplication::sendEvent(QApplication::focusObject(), &composing);
            EXPECT_EQ(s->NTCatMenu->listIndex(), -1) << letters.toStdString();
            EXPECT_EQ(s->IncomeB->isChecked(), wasIncome) << letters.toStdString();
        }
        // A commit event with an empty preedit: this is what chooses the category.
        QInputMethodEvent commit;
        commit.setCommitString(c.committed);
        QApplication::sendEvent(QApplication::focusObject(), &commit);
        // The popup shows the category, and the kind button follows it: expense for the food names
        // and income for the salary name.
        EXPECT_EQ(s->NTCatMenu->text(), c.category);
        EXPECT_TRUE(c.kind->isChecked());
    }
}

// With a Korean input method a click on Save while a syllable is still being
// composed: Qt commits the syllable into the field the keys leave, and the
// input method, reset, commits it once more into the field that has the keys
// by then. The entry is booked with it whole, and the next entry's Day field
// never takes it.
TEST_F(SheetTest, ASyllableComposedAsSaveIsClickedIsBookedOnceAndNeverReachesTheNextEntry)
{
    InstallInputMethodEchoGuard();
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    QApplication::setActiveWindow(s);
    s->DayField->setText(QStringLiteral("26"));
    s->MonthField->setText(QStringLiteral("8"));
    s->AmntField->setText(QStringLiteral("3.50"));
    s->NTCatMenu->setListIndex(1);
    s->DescField->setFocus();
    settle();
    // Three preedit steps that build one syllable in the description field.
    for (const QString &letters : {QStringLiteral("\u3141"), QStringLiteral("\ubb34"), QStringLiteral("\ubb3c")}) {
        QInputMethodEvent composing(letters, {});
        QApplication::sendEvent(s->DescField, &composing);
    }
    // The keys leave the field as Save is pressed.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("\ubb3c"));   // 물
    // The commit Qt delivers to the field the keys leave.
    QApplication::sendEvent(s->DescField, &committed);
    // A real mouse click on Save. The save books the entry and moves the keys to the Day field for
    // the next entry, as asserted below.
    QTest::mouseClick(s->SaveButton, Qt::LeftButton);
    settle();
    ASSERT_EQ(w->EntryCount, 1);
    // The syllable is booked once, whole, as the description.
    EXPECT_EQ(w->Ledger[1].Description, QStringLiteral("\ubb3c"));
    ASSERT_EQ(QApplication::focusWidget(), s->DayField);
    // The input method's answer to its reset, where the keys are now.
    QInputMethodEvent echo;
    echo.setCommitString(QStringLiteral("\ubb3c"));
    // The echoed commit arrives at the Day field, which now has the keys.
    QApplication::sendEvent(QApplication::focusWidget(), &echo);
    // The Day field still holds "26": the echo was not inserted. The description is empty because
    // the save cleared it.
    EXPECT_EQ(s->DayField->text(), QStringLiteral("26"));
    EXPECT_TRUE(s->DescField->text().isEmpty());
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
}

TEST_F(SheetTest, ASplitPartThatWouldPassTheLimitIsRefused)
{
    TransactionNew *s = openNew();
    s->DayField->setText(QStringLiteral("3"));
    s->MonthField->setText(QStringLiteral("8"));
    s->SplitBox->setChecked(true);
    // A total with grouping commas, 99,999,999.50, just under the amount limit.
    s->AmntField->setText(QStringLiteral("99,999,999.50"));
    // Fills the split line with the given category row and amount, then presses Save, which books
    // that one part.
    auto part = [&](int catRow, const char *amount) {
        s->DescField1->setText(QStringLiteral("part"));
        s->NTCatMenu1->setListIndex(catRow);
        s->AmntField1->setText(QString::fromLatin1(amount));
        s->SaveButton->click();
    };
    // Worked: 99,999,999.50 - 0.10 = 99,999,999.40.
    part(1, "0.10");   // Food, an expense: the balance is 99,999,999.40
    // Worked: 99,999,999.40 + 0.70 = 100,000,000.10, over the limit, so this part is refused.
    part(0, "0.70");   // Salary, income, gives back beyond the limit
    EXPECT_EQ(script.messages, QStringList {"Amount is too large for the split's balance"});
    // One entry: only the first part was booked.
    EXPECT_EQ(w->EntryCount, 1);
    // The refused part's amount is emptied, while the total keeps the remaining balance, shown
    // without grouping.
    EXPECT_TRUE(s->AmntField1->text().isEmpty());
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("99999999.40"));
}

TEST_F(SheetTest, TheArrowsMoveTheDateFields)
{
    TransactionNew *s = openNew();
    // Up from an empty day gives 1.
    s->DayArrows_Up();
    EXPECT_EQ(s->DayField->text(), QStringLiteral("1"));
    s->DayField->setText(QStringLiteral("31"));
    // Up at 31 stays at 31, the top of the range. Down then gives 30.
    s->DayArrows_Up();
    EXPECT_EQ(s->DayField->text(), QStringLiteral("31"));
    s->DayArrows_Down();
    EXPECT_EQ(s->DayField->text(), QStringLiteral("30"));
    // A month of 13 is out of range; Down brings it to 12.
    s->MonthField->setText(QStringLiteral("13"));
    s->MonthArrows_Down();
    EXPECT_EQ(s->MonthField->text(), QStringLiteral("12"));
    // Up at 12 stays at 12.
    s->MonthArrows_Up();
    EXPECT_EQ(s->MonthField->text(), QStringLiteral("12"));
}

TEST_F(SheetTest, ASplitOfThreePartsUnderACommaSystemEndsInSingleMode)
{
    // Comma system: amounts are typed and shown with a comma.
    NumberFormatScope comma(QLocale(QLocale::German, QLocale::Germany));
    TransactionNew *s = openNew();
    s->DayField->setText(QStringLiteral("12"));
    s->MonthField->setText(QStringLiteral("9"));
    s->NTCatMenu->setListIndex(1);
    s->DescField->setText(QStringLiteral("Market"));
    s->SplitBox->setChecked(true);
    // The single entry moved into the split line.
    EXPECT_EQ(s->NTCatMenu1->listIndex(), 1);
    EXPECT_EQ(s->NTCatMenu->listIndex(), -1);
    EXPECT_EQ(s->DescField1->text(), QStringLiteral("Market"));
    EXPECT_TRUE(s->DescField->text().isEmpty());
    // Split mode makes the sheet taller, relabels Save as Submit and hides the Define button.
    EXPECT_EQ(s->height(), 382);
    EXPECT_EQ(s->SaveButton->text(), QStringLiteral("Submit"));
    // The split line's kind follows its category: row 1 is an expense.
    EXPECT_TRUE(s->ExpenseB1->isChecked());
    EXPECT_FALSE(s->FastMenu->isEnabled());
    EXPECT_FALSE(s->DefinePB->isVisibleTo(s));

    // Total 100,50 and first part 30,25.
    s->AmntField->setText(QStringLiteral("100,50"));
    s->AmntField1->setText(QStringLiteral("30,25"));
    // Books part 1. The total field, now labelled Balance, and the next part's amount both show
    // what is left. Worked: 100,50 - 30,25 = 70,25.
    s->SaveButton->click();
    EXPECT_EQ(s->AmntText->text(), QStringLiteral("Balance:"));
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("70,25"));
    EXPECT_EQ(s->AmntField1->text(), QStringLiteral("70,25"));
    // The split label counts the parts, and the next part starts with no category.
    EXPECT_EQ(s->SplitT->text(), QStringLiteral("Split 2:"));
    EXPECT_EQ(s->NTCatMenu1->listIndex(), -1);

    // An income part adds back to the balance. Worked: 70,25 + 0,75 = 71,00.
    s->NTCatMenu1->setListIndex(0);   // income gives back
    EXPECT_TRUE(s->IncomeB1->isChecked());
    s->DescField1->setText(QStringLiteral("Refund"));
    s->AmntField1->setText(QStringLiteral("0,75"));
    s->SaveButton->click();
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("71,00"));

    // The last part takes the prefilled 71,00, equal to the balance. The balance reaches zero, the
    // split ends and the sheet returns to single mode.
    s->NTCatMenu1->setListIndex(1);
    s->DescField1->setText(QStringLiteral("Rest"));   // the field already holds 71,00
    s->SaveButton->click();
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    EXPECT_FALSE(s->SplitBox->isChecked());
    EXPECT_EQ(s->height(), 257);
    EXPECT_EQ(s->SaveButton->text(), QStringLiteral("Save"));
    EXPECT_TRUE(s->AmntField->text().isEmpty());
    ASSERT_EQ(w->EntryCount, 3);
    // Stored amounts are compared in their point form, whatever format the fields used.
    EXPECT_TRUE(w->Ledger[1].Amount.Compare(Amount("30.25")));
    EXPECT_TRUE(w->Ledger[2].Amount.Compare(Amount("0.75")));
    EXPECT_TRUE(w->Ledger[3].Amount.Compare(Amount("71.00")));
    // The income part is booked as income, not as an expense.
    EXPECT_FALSE(w->Ledger[2].Expense);
    EXPECT_FALSE(w->Ledger[1].Omit);
}

TEST_F(SheetTest, ASplitPartRefusesATransferCategory)
{
    TransactionNew *s = openNew();
    s->DayField->setText(QStringLiteral("12"));
    s->MonthField->setText(QStringLiteral("9"));
    s->SplitBox->setChecked(true);
    // Row 2 is a transfer category: the split line's Transfer button follows it.
    s->NTCatMenu1->setListIndex(2);
    EXPECT_TRUE(s->TransferB1->isChecked());
    s->DescField1->setText(QStringLiteral("x"));
    // A total of 100000000 and a part of 0. Only the category message appears, and the total field
    // keeps its text.
    s->AmntField->setText(QStringLiteral("100000000"));
    s->AmntField1->setText(QStringLiteral("0"));
    s->SaveButton->click();
    EXPECT_EQ(script.messages, QStringList {"Inappropriate category for a split transaction"});
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("100000000"));
    // Nothing was booked.
    EXPECT_EQ(w->EntryCount, 0);
}

TEST_F(SheetTest, DuringAConsistencyScanTheRedisplayOnlyLogs)
{
    TransactionNew *s = openNew();
    // First entry, shown in the register after settle.
    EnterEntry(s, "3", "8", "before", 0, "1");
    settle();
    ASSERT_EQ(w->TransListBox->rowCount(), 1);
    // SkipTransactionDisplay makes the queued redisplay only log a "(skip)" line: the list keeps
    // one row while the ledger holds two.
    w->SkipTransactionDisplay = true;
    EnterEntry(s, "4", "8", "during", 0, "1");
    settle();
    EXPECT_EQ(logCount(QStringLiteral("Method:DisplayAllTransactions called(skip) by Threader.")), 1);
    EXPECT_EQ(w->TransListBox->rowCount(), 1);
    EXPECT_EQ(w->EntryCount, 2);
}

// A screen reader names each field, its arrows and each popup of the sheet
// by the label the sheet shows beside it, in both modes.
TEST_F(SheetTest, ScreenReadersNameEveryFieldByItsLabel)
{
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    // A control paired with the name or label text expected for it.
    struct Named {
        QObject *control;
        const char *name;
    };
    // The first list is checked by accessible name, the second by the label that names the
    // control.
    auto check = [](std::initializer_list<Named> names, std::initializer_list<Named> labels) {
        for (const Named &n : names)
            EXPECT_EQ(AccessibleName(n.control), QString::fromLatin1(n.name)) << n.name;
        for (const Named &n : labels)
            EXPECT_EQ(AccessibleLabel(n.control), QString::fromLatin1(n.name)) << n.name;
    };
    // Popups are checked by their label. The Day field is checked both ways.
    check({{s->DayField, "Day:"},
           {s->MonthField, "Month:"},
           {s->AmntField, "Amount:"},
           {s->DescField, "Description:"},
           {s->DayArrows->upButton(), "Day up"},
           {s->DayArrows->downButton(), "Day down"},
           {s->MonthArrows->upButton(), "Month up"},
           {s->MonthArrows->downButton(), "Month down"}},
          {{s->FastMenu, "Pre-defined Transactions:"}, {s->NTCatMenu, "Category:"}, {s->DayField, "Day:"}});
    // In split mode the amount is the total, and the split line's own
    // fields are named by theirs.
    s->SplitBox->setChecked(true);
    // In split mode the main amount field is named Total.
    check({{s->AmntField, "Total:"}, {s->AmntField1, "Amount:"}, {s->DescField1, "Description:"}},
          {{s->NTCatMenu1, "Category:"}});
}

TEST_F(SheetTest, EscapeClosesTheSheetLikeItsCloseButton)
{
    TransactionNew *s = openNew();
    // Escape on the sheet has the same effect as its Close button: the flag is cleared, the title
    // restored and the sheet destroyed.
    QTest::keyClick(s, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(w->NewTransScreen);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml"));
    EXPECT_EQ(w->findChild<TransactionNew *>(), nullptr);
}

// ---------------------------------------------------------------- balance warning

TEST_F(SheetTest, AnEarlierYearAsksBeforeAddingAndNoSavesNothing)
{
    // With several years and 2007 as the final year, this document's 2006-7 year is an earlier
    // year, so adding to it asks first.
    w->MultiYear = true;
    w->FinalYear = 2007;
    QString detail;
    // dialogScripts handles the dialogs in the order they appear. This one reads the warning's
    // detail text and answers No.
    script.dialogScripts.push_back([&](QDialog *d) {
        auto *b = qobject_cast<BalanceW *>(d);
        detail = b->Detail->text();
        // While the warning is up, the main window's title names it.
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor - Balance Warning"));
        b->NoButton->click();
        return d->result();
    });
    TransactionNew *s = openNew();
    EnterEntry(s, "3", "8", "Coffee", 1, "2.50");
    ASSERT_EQ(script.dialogs.size(), 1);
    // script.dialogs records each dialog shown, starting with its title.
    EXPECT_TRUE(script.dialogs[0].startsWith(QStringLiteral("Balance Warning")));
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Adding this transaction will cause the final balance")));
    EXPECT_EQ(w->EntryCount, 0);
    // The save path sets Verb before showing the warning, and the detail text begins with it.
    EXPECT_EQ(w->Verb, QStringLiteral("Adding "));
    // Answering No books nothing and keeps the sheet open with the entry as typed, ready for
    // another Save.
    EXPECT_EQ(s->DescField->text(), QStringLiteral("Coffee"));
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml - New Transaction"));

    // The second Save is answered Yes and books the entry.
    script.dialogScripts.push_back([](QDialog *d) {
        qobject_cast<BalanceW *>(d)->YesButton->click();
        return d->result();
    });
    s->SaveButton->click();
    EXPECT_EQ(w->EntryCount, 1);
    // unexpected stays empty: no dialog appeared without a script waiting for it.
    EXPECT_TRUE(script.unexpected.isEmpty());
}

TEST_F(SheetTest, TheWarningPlacesItselfAndReturnAnswersYes)
{
    // Worked: with the window's left at 40, the warning lands at 130 on a narrow screen and at 160
    // on a wide one, 90 or 120 to the right. Its top is 75 either way.
    w->WinLeft = 40;
    w->Verb = QStringLiteral("Deleting ");
    for (bool wide : {false, true}) {
        // WideScreen is app-wide. It is given back right after Initialise, which is where the
        // placement is computed.
        const bool before = TheApp().WideScreen;
        TheApp().WideScreen = wide;
        BalanceW b(w.get());
        b.Initialise();
        TheApp().WideScreen = before;
        EXPECT_EQ(b.placedAt(), QPoint(wide ? 160 : 130, 75));
        EXPECT_TRUE(b.Detail->text().startsWith(QStringLiteral("Deleting this transaction")));
        // The Verb appears exactly once in the detail.
        EXPECT_EQ(b.Detail->text().count(QStringLiteral("Deleting")), 1);
        EXPECT_TRUE(b.YesButton->isDefault());
        // Closing the warning unanswered counts as No.
        b.reject();   // closing it unanswered refuses
        EXPECT_EQ(b.Button, Reply::No);
    }
    BalanceW b(w.get());
    b.Initialise();
    b.show();
    settle();
    // Return presses the default button, Yes, which also closes the dialog.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&b, &press);
    EXPECT_EQ(b.Button, Reply::Yes);
    EXPECT_FALSE(b.isVisible());
}

// ---------------------------------------------------------------- new month

TEST_F(SheetTest, ANewMonthOffersTheDueAutomaticsOnce)
{
    // SetDueAutomaticsOpener replaces what runs when due automatics are offered. opened counts the
    // calls.
    int opened = 0;
    QString titleWhileOpen;
    SetDueAutomaticsOpener([&](Coinhrbr &doc) {
        ++opened;
        titleWhileOpen = TitleText(&doc);
        EXPECT_FALSE(doc.AutoAll);
        return false;   // nothing due: the window closed itself
    });
    TransactionNew *s = openNew();
    // The first entry of the year, in July, sets Months to 1: July is fiscal month 1.
    EnterEntry(s, "3", "7", "first", 0, "1");   // the first entry of the year
    EXPECT_EQ(w->Months, 1);
    // One automatic. A new month is offered only when the document has automatics.
    w->AppendAutomatic(Automatic {});
    // 5 July is still fiscal month 1, so nothing is offered.
    EnterEntry(s, "5", "7", "old month", 0, "1");   // fiscal month 1 again: nothing new
    EXPECT_EQ(opened, 0);
    // September is fiscal month 3 (July 1, August 2). Months jumps from 1 to 3 and the opener runs
    // once.
    EnterEntry(s, "3", "9", "new month", 0, "1");   // fiscal month 3
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w->Months, 3);
    // The title names the automatics window while the opener runs.
    EXPECT_EQ(titleWhileOpen, QStringLiteral("Home.xml - Automatic Transactions"));
    EXPECT_TRUE(s->isVisible());
    // A second September entry finds month 3 already counted, so no second offer.
    EnterEntry(s, "4", "9", "same month", 0, "1");
    EXPECT_EQ(opened, 1);
    settle();
    // Four rows: the register is redisplayed even though the opener returned false.
    EXPECT_EQ(w->TransListBox->rowCount(), 4);   // nothing shown: redisplayed all the same
}

TEST_F(SheetTest, ANewMonthWithoutAutomaticsIsNotOfferedLater)
{
    int opened = 0;
    SetDueAutomaticsOpener([&](Coinhrbr &) {
        ++opened;
        return true;
    });
    TransactionNew *s = openNew();
    // A new month with no automatics: Months advances and nothing is offered.
    EnterEntry(s, "3", "9", "first", 0, "1");   // empty ledger: a new month, no automatics
    w->AppendAutomatic(Automatic {});
    // The automatic added afterwards does not make the same month count as new again.
    EnterEntry(s, "4", "9", "second", 0, "1");   // same month
    EXPECT_EQ(opened, 0);
    // NewMonth is left false once the month has been counted.
    EXPECT_FALSE(s->NewMonth);
}

// ---------------------------------------------------------------- favourites

class FavouriteTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // Two favourites: Rent at 12.50 with category 2, and Wage at 900 with category 1. A
        // favourite's category is its popup row plus one.
        w->AppendFastCode({QStringLiteral("Rent"), QStringLiteral("12.50"), 2});
        w->AppendFastCode({QStringLiteral("Wage"), QStringLiteral("900"), 1});
        s = openNew();
        s->DayField->setText(QStringLiteral("3"));
        s->MonthField->setText(QStringLiteral("8"));
        // The tick is set so the tests can show that choosing a favourite leaves it alone, as it
        // does the date.
        s->OKTickBox->setChecked(true);
    }
    TransactionNew *s = nullptr;
};

TEST_F(FavouriteTest, ChoosingFillsTheLineAndPressingAtOnceDeletes)
{
    // Enabled because the document now has favourites.
    ASSERT_TRUE(s->FastMenu->isEnabled());
    // Rent fills description, amount, category row 1 (its category 2) and the expense kind. The
    // date and the tick stay as they were.
    s->FastMenu->setListIndex(0);
    EXPECT_EQ(s->DescField->text(), QStringLiteral("Rent"));
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("12.50"));
    EXPECT_EQ(s->NTCatMenu->listIndex(), 1);
    EXPECT_TRUE(s->ExpenseB->isChecked());
    // A favourite loaded unchanged offers deletion.
    EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Delete Define"));
    EXPECT_EQ(s->DayField->text(), QStringLiteral("3"));
    EXPECT_TRUE(s->OKTickBox->isChecked());

    // Deleting shifts the later favourites down: Wage is now favourite 1. The line is cleared and
    // the menu shrinks to one row.
    s->DefinePB->click();
    EXPECT_EQ(w->FastCodeCount, 1);
    EXPECT_EQ(w->FastCodes[1].Name, QStringLiteral("Wage"));
    EXPECT_TRUE(s->DescField->text().isEmpty());
    EXPECT_TRUE(s->AmntField->text().isEmpty());
    EXPECT_EQ(s->NTCatMenu->listIndex(), -1);
    EXPECT_EQ(s->FastMenu->rowCount(), 1);
    EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Make into Define"));
    // Deleting a favourite marks the document modified.
    EXPECT_TRUE(w->isWindowModified());

    // Deleting the last favourite disables the menu.
    s->FastMenu->setListIndex(0);
    s->DefinePB->click();
    EXPECT_EQ(w->FastCodeCount, 0);
    EXPECT_FALSE(s->FastMenu->isEnabled());
}

TEST_F(FavouriteTest, EditingTheAmountUpdatesAndANewNameCreates)
{
    // Wage loaded. Changing its amount turns the button into an update.
    s->FastMenu->setListIndex(1);
    s->AmntField->setText(QStringLiteral("950"));
    EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Save Define"));
    s->NTCatMenu->setListIndex(2);
    // The update stores the amount in point form, 950.00, and the category from popup row 2, that
    // is 3. The menu keeps Wage chosen.
    s->DefinePB->click();
    EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Define saved"));
    EXPECT_EQ(w->FastCodes[2].Name, QStringLiteral("Wage"));
    EXPECT_EQ(w->FastCodes[2].Amount, QStringLiteral("950.00"));
    EXPECT_EQ(w->FastCodes[2].Category, 3);
    EXPECT_EQ(s->FastMenu->listIndex(), 1);

    s->FastMenu->setListIndex(0);
    // A new description makes it a new favourite. Creating appends a third and leaves Rent as it
    // was.
    s->DescField->setText(QStringLiteral("Rent 2"));
    EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Make into Define"));
    s->DefinePB->click();
    ASSERT_EQ(w->FastCodeCount, 3);
    EXPECT_EQ(w->FastCodes[3].Name, QStringLiteral("Rent 2"));
    EXPECT_EQ(w->FastCodes[1].Name, QStringLiteral("Rent"));
    EXPECT_EQ(s->FastMenu->rowCount(), 3);
    // After creating, the menu has no choice, and the button shows that the favourite is saved.
    EXPECT_EQ(s->FastMenu->listIndex(), -1);
    EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Define saved"));
}

TEST_F(FavouriteTest, CreatingRunsTheChecksAndStillMarksTheDocument)
{
    // An empty day: creating runs the same checks as Save and is refused with the date message.
    s->DayField->clear();
    s->DescField->setText(QStringLiteral("Gym"));
    s->NTCatMenu->setListIndex(1);
    s->AmntField->setText(QStringLiteral("30"));
    s->DefinePB->click();
    EXPECT_EQ(script.messages, QStringList {"Please fill all date fields"});
    EXPECT_EQ(w->FastCodeCount, 2);
    // No favourite was added, yet the document carries the modified mark.
    EXPECT_TRUE(w->isWindowModified());
}

TEST_F(FavouriteTest, AFavouriteWithoutItsCategoryAsksForOne)
{
    // Wage's category 99 matches no popup row.
    w->FastCodes[2].Category = 99;
    s->NTCatMenu->setListIndex(0);
    // Loading it asks for a category and leaves none chosen, even though row 0 was chosen before.
    s->FastMenu->setListIndex(1);
    EXPECT_EQ(script.messages, QStringList {"Please select a category"});
    EXPECT_EQ(s->NTCatMenu->listIndex(), -1);
    // Updating it with no category chosen is refused the same way.
    s->AmntField->setText(QStringLiteral("1"));
    // Updating with no category gives the same message again and changes neither the amount nor
    // the category.
    s->DefinePB->click();
    EXPECT_EQ(script.messages.size(), 2);
    EXPECT_EQ(w->FastCodes[2].Amount, QStringLiteral("900"));
    EXPECT_EQ(w->FastCodes[2].Category, 99);
}

// A favourite made on a "1,234.56" system and used where the decimal symbol
// is a comma (the same file on another machine): "2,000" must not book 2.00.
TEST_F(FavouriteTest, AFavouriteKeepsItsFigureWhenTheNumberFormatChanges)
{
    s->DescField->setText(QStringLiteral("Bonus"));
    s->NTCatMenu->setListIndex(0);
    // Under the default point system, "2,000" is two thousand.
    s->AmntField->setText(QStringLiteral("2,000"));
    s->DefinePB->click();
    ASSERT_EQ(w->FastCodeCount, 3);
    // The favourite keeps its amount in point form, 2000.00, whatever the format it was typed
    // under.
    EXPECT_EQ(w->FastCodes[3].Amount, QStringLiteral("2000.00"));

    // The same system reads the kept text back to the figure typed.
    s->FastMenu->setListIndex(2);
    // Loading shows the kept text, and a save books 2000.00.
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("2000.00"));
    s->SaveButton->click();
    ASSERT_EQ(w->EntryCount, 1);
    EXPECT_EQ(w->Ledger[1].Amount, Amount("2000.00"));

    // Under the other convention it is refused with a message, never read
    // as another figure.
    NumberFormatScope comma(CommaFormat());
    s->FastMenu->setListIndex(2);
    s->SaveButton->click();
    EXPECT_EQ(w->EntryCount, 1);
    EXPECT_EQ(script.messages,
              QStringList {QStringLiteral("Please type the amount as a number, such as 1.234,56")});
}

TEST_F(FavouriteTest, SavingTheTransactionResetsTheButton)
{
    // Saving from a loaded favourite books its description and keeps the tick.
    s->FastMenu->setListIndex(1);
    s->SaveButton->click();
    EXPECT_EQ(w->EntryCount, 1);
    EXPECT_EQ(w->Ledger[1].Description, QStringLiteral("Wage"));
    EXPECT_TRUE(w->Ledger[1].OKTick);
    // After the save the favourite state is reset: the button label, the menu choice and Loaded.
    EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Make into Define"));
    EXPECT_EQ(s->FastMenu->listIndex(), -1);
    EXPECT_FALSE(s->Favourite.Loaded);
}

// ---------------------------------------------------------------- register editing

class RegisterTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        TransactionNew *s = openNew();
        // Three August entries on account 1: income 100.00 on day 3, then expenses of 50.00 on day
        // 10 and 20.00 on day 20. Account 1 starts at 1000.00.
        EnterEntry(s, "3", "8", "income", 0, "100.00");
        EnterEntry(s, "10", "8", "exp10", 1, "50.00");
        EnterEntry(s, "20", "8", "exp20", 1, "20.00");
        s->TNCloseButton->click();
        settle();   // the redisplay asked for by the saves shows all accounts
        // The register is filtered to account 1. The modified mark and the log are cleared so each
        // test sees only what it causes.
        w->AccountMenu->setListIndex(1);
        settle();
        w->WindowModified(Changed::All, false);
        DebugLog::instance().clear();
    }

    TransactionEdit *editRow(int row)
    {
        // settle first, so any pending redisplay has finished before a row is chosen.
        settle();
        w->TransListBox->setListIndex(row);
        // A double click on the chosen row opens the edit sheet for that entry.
        w->handlers.TransListBox_DoubleClick();
        return w->findChild<TransactionEdit *>();
    }
};

TEST_F(RegisterTest, EditingTheDateMovesTheEntryAndTheRegisterFollows)
{
    TransactionEdit *e = editRow(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml - Edit Transaction"));
    EXPECT_EQ(e->DayField->text(), QStringLiteral("3"));
    EXPECT_EQ(e->MonthField->text(), QStringLiteral("8"));
    // OldDate is month times 100 plus day: 8 * 100 + 3 = 803.
    EXPECT_EQ(e->OldDate, 803);
    EXPECT_EQ(e->TypeText->text(), QStringLiteral("Income"));
    EXPECT_EQ(e->AmountField->text(), QStringLiteral("100.00"));
    EXPECT_EQ(e->YearText->text(), QStringLiteral("2006-7"));
    // Day 15 moves the income after exp10 (10 August) and before exp20 (20 August).
    e->DayField->setText(QStringLiteral("15"));
    e->SaveButton->click();
    settle();
    EXPECT_TRUE(script.messages.isEmpty());
    EXPECT_EQ(ledgerDescriptions(), (QStringList {"exp10", "income", "exp20"}));
    EXPECT_EQ(registerColumn(2), (QStringList {"exp10", "income", "exp20"}));
    // Worked: 1000 - 50 = 950.00; plus 100 is 1050.00; minus 20 is 1030.00.
    EXPECT_EQ(registerColumn(12), (QStringList {"950.00", "1050.00", "1030.00"}));
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_EQ(w->findChild<TransactionEdit *>(), nullptr);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml"));
    // The edit's save redisplays directly, once, without going through Threader.
    EXPECT_EQ(logCount(QStringLiteral("Method:DisplayAllTransactions called by TransEditSave.")), 1);
}

TEST_F(RegisterTest, ScreenReadersNameTheEditSheetsFieldsByTheirLabels)
{
    TransactionEdit *e = editRow(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(AccessibleName(e->DayField), QStringLiteral("Day:"));
    EXPECT_EQ(AccessibleName(e->MonthField), QStringLiteral("Month:"));
    EXPECT_EQ(AccessibleName(e->DescField), QStringLiteral("Description:"));
    EXPECT_EQ(AccessibleName(e->AmountField), QStringLiteral("Amount:"));
    EXPECT_EQ(AccessibleName(e->MonthArrows->downButton()), QStringLiteral("Month down"));
    EXPECT_EQ(AccessibleLabel(e->ETCatMenu), QStringLiteral("Category:"));
}

// What a screen reader says of a field the keys reach: its label, its kind
// and its whole text. Told as the focus (no caret move before it, which a
// reader takes for the focus and then says nothing), with the text one run
// from its first character to its last (a reader speaks a selection run by
// run: a run of no length dropped its last character, "10" was heard "1").
namespace {

::testing::AssertionResult HeardWhole(QLineEdit *field, const QString &text)
{
    // The field must have the keys, or nothing else is worth checking.
    if (QApplication::focusWidget() != field)
        return ::testing::AssertionFailure() << "the keys are elsewhere";
    // Only the events told about this field, in the order they were told.
    QList<QAccessible::Event> about;
    for (const ToldToReader::Event &e : ToldToReader::events())
        if (e.object == field)
            about << e.type;
    // The first Focus event. It must exist, and no caret move may come before it.
    const qsizetype focus = about.indexOf(QAccessible::Focus);
    if (focus < 0)
        return ::testing::AssertionFailure() << "no focus told";
    // first(focus) is the events told before the Focus event.
    if (about.first(focus).contains(QAccessible::TextCaretMoved))
        return ::testing::AssertionFailure() << "a caret move told before the focus";
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    QAccessibleTextInterface *t = iface->textInterface();
    // The whole text, from the first character to characterCount.
    if (t->text(0, t->characterCount()) != text)
        return ::testing::AssertionFailure() << "its text is " << t->text(0, t->characterCount()).toStdString();
    // Every character must lie in one run spanning the whole text. For empty text the loop does
    // not run.
    for (int offset = 0; offset < t->characterCount(); ++offset) {
        int start = -1, end = -1;
        // attributes reports the run holding the offset through start and end.
        t->attributes(offset, &start, &end);
        if (start != 0 || end != text.size())
            return ::testing::AssertionFailure() << "the run at " << offset << " is " << start << "-" << end;
    }
    return ::testing::AssertionSuccess();
}

}   // namespace

TEST_F(RegisterTest, EveryFieldOfTheEditSheetIsHeardWholeByTabAndShiftTab)
{
    // The window is shown and active so that Tab really moves the keys.
    w->show();
    QApplication::setActiveWindow(w.get());
    // Row 1 is exp10 on 10 August. The sheet opens with the keys on the Day field, where both
    // rounds begin and end.
    TransactionEdit *e = editRow(1);
    ASSERT_NE(e, nullptr);
    QApplication::setActiveWindow(e);
    settle();
    // ToldToReader records accessibility events while it lives; clear empties the record before
    // each step.
    ToldToReader told;
    struct Stop {
        QLineEdit *field;
        const char *text;
    };
    // No field: the category's popup, which stands between the month and
    // the description as the sheet reads.
    const Stop round[] = {{e->MonthField, "8"}, {nullptr, ""}, {e->DescField, "exp10"}, {e->AmountField, "50.00"}};
    for (const Stop &stop : round) {
        SCOPED_TRACE(stop.text);
        ToldToReader::clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (!stop.field) {
            EXPECT_EQ(QApplication::focusWidget(), e->ETCatMenu);
            continue;
        }
        EXPECT_TRUE(HeardWhole(stop.field, QString::fromLatin1(stop.text)));
    }
    // Shift+Tab walks the same order back, from Amount to Day.
    for (const Stop &stop :
         {Stop {e->DescField, "exp10"}, Stop {nullptr, ""}, Stop {e->MonthField, "8"}, Stop {e->DayField, "10"}}) {
        SCOPED_TRACE(stop.text);
        ToldToReader::clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        if (!stop.field) {
            EXPECT_EQ(QApplication::focusWidget(), e->ETCatMenu);
            continue;
        }
        EXPECT_TRUE(HeardWhole(stop.field, QString::fromLatin1(stop.text)));
    }
    e->CloseButton1->click();
    settle();
}

// The first Tab into each empty field of New Transaction is heard as the
// second, and a refused amount is heard whole where the refusal puts the keys.
TEST_F(SheetTest, AnEmptyFieldIsHeardOnTheFirstTabAndARefusedAmountWhole)
{
    w->show();
    QApplication::setActiveWindow(w.get());
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    QApplication::setActiveWindow(s);
    settle();
    // The sheet opens with the keys on the Day field.
    ASSERT_EQ(QApplication::focusWidget(), s->DayField);
    ToldToReader told;
    // Tab goes from Day to Month and from Month to Amount. Each empty field must be heard, with
    // empty text, on that first Tab.
    for (QLineEdit *field : {s->MonthField, s->AmntField}) {
        ToldToReader::clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(HeardWhole(field, QString())) << AccessibleName(field).toStdString();
    }
    // The split line's amount, shown by the Split box.
    s->SplitBox->setChecked(true);
    settle();
    // The Split box gets the keys as if by Tab, so one Tab reaches the split line's amount.
    s->SplitBox->setFocus(Qt::TabFocusReason);
    ToldToReader::clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(HeardWhole(s->AmntField1, QString()));
    s->SplitBox->setChecked(false);
    settle();

    s->DayField->setText(QStringLiteral("10"));
    s->MonthField->setText(QStringLiteral("8"));
    // An amount that reads as no number. The refusal puts the keys on the amount field, where its
    // text must be heard whole.
    s->AmntField->setText(QStringLiteral("abc"));
    s->NTCatMenu->setListIndex(1);
    s->DescField->setText(QStringLiteral("Pak & Save"));
    ToldToReader::clear();
    s->SaveButton->click();
    settle();
    ASSERT_EQ(script.messages, QStringList {"Please type the amount as a number, such as 1,234.56"});
    EXPECT_TRUE(HeardWhole(s->AmntField, QStringLiteral("abc")));
    s->TNCloseButton->click();
    settle();
}

TEST_F(RegisterTest, TheEditSheetTakesADescriptionAtTheTextLimitAndNoMore)
{
    TransactionEdit *e = editRow(1);
    ASSERT_NE(e, nullptr);
    // setText with text beyond the limit keeps only the first kMaxTextLength characters.
    const QString atLimit(kMaxTextLength, QLatin1Char('e'));
    e->DescField->setText(atLimit + QStringLiteral("more"));
    EXPECT_EQ(e->DescField->text(), atLimit);
    e->SaveButton->click();
    settle();
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    EXPECT_TRUE(ledgerDescriptions().contains(atLimit));
}

TEST_F(RegisterTest, TheEditSheetRefusesImpossibleDatesAndTooLargeAmounts)
{
    TransactionEdit *e = editRow(1);
    // 31 February is refused as a non-leap February: this year's February falls in 2007.
    e->DayField->setText(QStringLiteral("31"));
    e->MonthField->setText(QStringLiteral("2"));
    e->SaveButton->click();
    // A day of 40 with a month of 13: the message given is for the day.
    e->DayField->setText(QStringLiteral("40"));
    e->MonthField->setText(QStringLiteral("13"));
    e->SaveButton->click();
    e->DayField->setText(QStringLiteral("1"));
    e->MonthField->setText(QStringLiteral("9"));
    // A valid date, 1 September, with an amount over the limit.
    e->AmountField->setText(QStringLiteral("100000000"));
    e->SaveButton->click();
    // An amount that reads as no number. The field keeps it for correcting.
    e->AmountField->setText(QStringLiteral("50.0.0"));
    e->SaveButton->click();
    EXPECT_EQ(script.messages,
              (QStringList {"Invalid day for non-Leap February", "Invalid day", "Amount is too large",
                            "Please type the amount as a number, such as 1,234.56"}));
    EXPECT_EQ(e->AmountField->text(), QStringLiteral("50.0.0"));
    // After all four refusals the entry is unchanged: still day 10, still 50.00, and no modified
    // mark.
    EXPECT_EQ(w->Ledger[2].Day, 10);
    EXPECT_TRUE(w->Ledger[2].Amount.Compare(Amount("50.00")));
    EXPECT_FALSE(w->isWindowModified());
    e->CloseButton1->click();
}

TEST_F(RegisterTest, InAnEarlierYearACategoryChangeAsksButADescriptionDoesNot)
{
    // The document's year becomes an earlier year, as in the balance warning test.
    w->MultiYear = true;
    w->FinalYear = 2007;
    TransactionEdit *e = editRow(1);
    // A new description leaves the balances alone, so it is saved with no warning.
    e->DescField->setText(QStringLiteral("renamed"));
    e->SaveButton->click();
    EXPECT_TRUE(script.dialogs.isEmpty());
    EXPECT_EQ(w->Ledger[2].Description, QStringLiteral("renamed"));

    e = editRow(1);
    // Row 3 is another account's expense with the same amount. The sheet's type text follows the
    // category.
    e->ETCatMenu->setListIndex(3);   // another account's expense, same amount
    EXPECT_EQ(e->TypeText->text(), QStringLiteral("Expense"));
    script.dialogScripts.push_back([](QDialog *d) {
        qobject_cast<BalanceW *>(d)->NoButton->click();
        return d->result();
    });
    // A new account changes the balances, so the warning is shown. It is answered No.
    e->SaveButton->click();
    EXPECT_EQ(script.dialogs.size(), 1);
    EXPECT_EQ(w->Verb, QStringLiteral("Editing "));
    // Refused: the entry stays on account 1, and the edit sheet stays open.
    EXPECT_EQ(w->Ledger[2].AccountNo, 1);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml - Edit Transaction"));
    e->CloseButton1->click();
}

TEST_F(RegisterTest, AnEditIntoANewMonthOffersTheAutomaticsInsteadOfRedisplaying)
{
    int opened = 0;
    // Returns true, which means the opener's own buttons take over the redisplay.
    SetDueAutomaticsOpener([&](Coinhrbr &doc) {
        ++opened;
        EXPECT_EQ(TitleText(&doc), QStringLiteral("Coinharbor - Automatic Transactions"));
        return true;   // its own buttons redisplay
    });
    w->AppendAutomatic(Automatic {});
    // JumpFromPanel is set so the final check can see the reset of the summary views asked for.
    w->JumpFromPanel = true;
    TransactionEdit *e = editRow(2);
    // exp20 moves to October, fiscal month 4, beyond the 2 months counted so far, so the
    // automatics are offered.
    e->MonthField->setText(QStringLiteral("10"));   // fiscal month 4, beyond Months 2
    e->SaveButton->click();
    settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w->Months, 4);
    EXPECT_FALSE(w->AutoAll);
    // The save itself does not redisplay, because the opener returned true.
    EXPECT_EQ(logCount(QStringLiteral("Method:DisplayAllTransactions called by TransEditSave.")), 0);
    EXPECT_EQ(w->findChild<TransactionEdit *>(), nullptr);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml"));
    EXPECT_EQ(w->Ledger[3].Month, 10);
    EXPECT_TRUE(w->ClearCMMenus || !w->JumpFromPanel);   // asked for the summary views' reset
}

TEST_F(RegisterTest, DeletingAnEntryMakesTheBalancesFollow)
{
    // Row 1 is exp10. Worked: 1000 + 100 = 1100.00; minus 20 is 1080.00.
    w->TransListBox->setListIndex(1);
    w->handlers.DeleteTrans_Action();
    EXPECT_EQ(ledgerDescriptions(), (QStringList {"income", "exp20"}));
    EXPECT_EQ(w->EntryCount, 2);
    EXPECT_EQ(registerColumn(12), (QStringList {"1100.00", "1080.00"}));
    EXPECT_TRUE(w->isWindowModified());
    // The row that took the deleted one's place is chosen, ready for the next.
    EXPECT_EQ(w->TransListBox->listIndex(), 1);
    EXPECT_TRUE(w->DeleteTrans->isEnabled());

    // With no row chosen, Delete and Edit are each refused with the same message.
    w->TransListBox->setListIndex(-1);
    w->handlers.DeleteTrans_Action();
    w->handlers.EditTrans_Action();
    EXPECT_EQ(script.messages, (QStringList {"Please select a transaction", "Please select a transaction"}));
}

TEST_F(RegisterTest, DeletingInAnEarlierYearAsks)
{
    w->MultiYear = true;
    // Final year 2008 makes this year earlier, so deleting asks first. Answered No, nothing is
    // deleted.
    w->FinalYear = 2008;
    script.dialogScripts.push_back([](QDialog *d) {
        qobject_cast<BalanceW *>(d)->NoButton->click();
        return d->result();
    });
    w->TransListBox->setListIndex(0);
    w->handlers.DeleteTrans_Action();
    EXPECT_EQ(w->EntryCount, 3);
    EXPECT_EQ(w->Verb, QStringLiteral("Deleting "));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Home.xml"));
}

TEST_F(RegisterTest, TickingAnEntryShowsTheModifiedMark)
{
    EXPECT_FALSE(w->isWindowModified());
    // Row 2 is Ledger[3]: the ledger is 1-based and all three entries are on account 1.
    w->TransListBox->setCellCheck(2, 0, true);
    w->handlers.TransListBox_CellAction(2, 0);
    EXPECT_TRUE(w->Ledger[3].OKTick);
    // The tick sets DirtyData and shows the modified mark.
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(w->isWindowModified());
}

TEST_F(RegisterTest, SwitchingWideAndNarrowKeepsTheAccountFilter)
{
    // WideScreen is saved here and given back at the end so that later tests see it unchanged.
    App &app = TheApp();
    const bool wide = app.WideScreen;
    for (int filter : {0, 1}) {
        w->AccountMenu->setListIndex(filter);
        settle();
        // TransMenuIndex is made to differ from the popup, so the switch must keep the popup's
        // filter rather than the stored index.
        w->TransMenuIndex = 1 - filter;   // saved before the user changed the popup
        // Two switches: to the other width and back.
        for (int round = 0; round < 2; ++round) {
            w->ScreenTriangle_Action();
            settle();
            EXPECT_EQ(w->AccountMenu->listIndex(), filter) << "round " << round;
        }
    }
    app.WideScreen = wide;
}

TEST_F(RegisterTest, AClickOnARowEnablesEditAndDeleteATickDoesNot)
{
    ListBox *list = w->TransListBox;
    w->show();
    settle();
    // flushPendingRows makes the rows exist in the model before their rectangles are asked for.
    list->flushPendingRows();
    auto click = [&](int column) {
        const QModelIndex i = list->model()->index(0, column);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
        settle();
    };
    // Ticking selects nothing: nothing to edit or delete yet.
    click(0);
    ASSERT_TRUE(list->cellCheck(0, 0));
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_FALSE(w->EditTrans->isEnabled());
    EXPECT_FALSE(w->DeleteTrans->isEnabled());
    // A click on the description chooses the row, which enables Edit and Delete.
    click(2);
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_TRUE(w->EditTrans->isEnabled());
    EXPECT_TRUE(w->DeleteTrans->isEnabled());
}

TEST_F(RegisterTest, SpaceTicksTheChosenRowAsAClickOnItsBoxDoesWhereverTheRowWasChosen)
{
    ListBox *list = w->TransListBox;
    w->show();
    QApplication::setActiveWindow(w.get());
    settle();
    list->flushPendingRows();
    struct Case {
        const char *what;
        // Each case chooses row 1 its own way: a click on the description, a click on the balance,
        // or the arrow keys.
        std::function<void()> choose;   // chooses row 1
    };
    auto clickOn = [&](int column) {
        return [&, column] {
            const QModelIndex i = list->model()->index(1, column);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
        };
    };
    const Case cases[] = {
        {"a click on the description", clickOn(2)},
        {"a click on the balance", clickOn(6)},
        {"the arrow keys", [&] {
             list->setFocus();
             QTest::keyClick(list, Qt::Key_Home);
             QTest::keyClick(list, Qt::Key_Down);
         }},
    };
    // The ledger index behind row 1, so the tick can be read from the entry itself.
    const int p = w->TransRows->LedgerIndexAt(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        list->setListIndex(-1);
        c.choose();
        settle();
        ASSERT_EQ(list->listIndex(), 1);
        // The first Space ticks and the second unticks. The modified mark is cleared before each,
        // so each press must set it again.
        for (bool ticked : {true, false}) {
            w->WindowModified(Changed::All, false);
            QTest::keyClick(list, Qt::Key_Space);
            settle();
            EXPECT_EQ(w->Ledger[p].OKTick, ticked);
            EXPECT_EQ(list->cellCheck(1, 0), ticked);
            EXPECT_TRUE(w->isWindowModified());
            EXPECT_EQ(list->listIndex(), 1);
        }
    }
}

// A screen reader's toggle action on a row's tick books it as Space does:
// the entry ticked or unticked, the document changed.
TEST_F(RegisterTest, TheScreenReadersToggleTicksTheEntryAsSpaceDoes)
{
    ListBox *list = w->TransListBox;
    list->flushPendingRows();
    // The register's accessible table. Its cell (1, 0) is row 1's tick box.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(table, nullptr);
    const int p = w->TransRows->LedgerIndexAt(1);
    for (bool ticked : {true, false}) {
        w->WindowModified(Changed::All, false);
        QAccessibleInterface *tick = table->tableInterface()->cellAt(1, 0);
        ASSERT_NE(tick->actionInterface(), nullptr);
        // The reader's toggle action on the tick cell.
        tick->actionInterface()->doAction(QStringLiteral("toggle"));
        settle();
        EXPECT_EQ(w->Ledger[p].OKTick, ticked);
        EXPECT_EQ(list->cellCheck(1, 0), ticked);
        // The cell's accessible checked state follows the entry.
        EXPECT_EQ(bool(tick->state().checked), ticked);
        EXPECT_TRUE(w->isWindowModified());
    }
}

// After Save the sheet keeps the keys: the register, which chooses the saved
// entry behind it, tells a screen reader its new row as a selection, never
// as the focus, so the screen reader stays in the sheet.
TEST_F(SheetTest, AfterSaveTheRegisterTellsItsNewRowAsASelectionNeverAsTheFocus)
{
    w->show();
    QApplication::setActiveWindow(w.get());
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    settle();
    ToldToReader told;
    EnterEntry(s, "20", "8", "Groceries", 1, "25.50");
    settle();
    // The register chose the saved entry without taking the keys from the sheet.
    EXPECT_GE(w->TransListBox->listIndex(), 0);
    EXPECT_FALSE(w->TransListBox->hasFocus());
    EXPECT_TRUE(told.of(QAccessible::Focus, w->TransListBox).isEmpty());
    EXPECT_FALSE(told.of(QAccessible::SelectionAdd, w->TransListBox).isEmpty());
    s->TNCloseButton->click();
    settle();
}

// What a save booked is all the screen does not say once the keys stand
// where the next entry begins: a screen reader is told the entry saved, each
// split part with what is left and the part that follows, and the split's end.
TEST_F(SheetTest, ScreenReadersHearWhatEachSaveAndSplitPartBooked)
{
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    ToldToReader told;
    EnterEntry(s, "20", "8", "Pak & Save", 1, "56.90");
    // WaitUntil polls, because announcements arrive after the save returns.
    EXPECT_TRUE(WaitUntil([] { return !Announced().isEmpty(); }));
    EXPECT_EQ(Announced(), QStringList {"Saved: 20 August, Pak & Save, Food, $56.90."});

    ToldToReader::clear();
    s->DayField->setText(QStringLiteral("21"));
    s->MonthField->setText(QStringLiteral("8"));
    s->NTCatMenu->setListIndex(1);
    s->DescField->setText(QStringLiteral("Market"));
    // Split of a 100.00 total. Worked: 100.00 - 40.00 leaves 60.00; 60.00 - 35.50 leaves 24.50,
    // which the last part takes and so ends the split.
    s->SplitBox->setChecked(true);
    s->AmntField->setText(QStringLiteral("100.00"));
    s->AmntField1->setText(QStringLiteral("40.00"));
    s->SaveButton->click();
    // Row 3 is the category told as Car.
    s->NTCatMenu1->setListIndex(3);
    s->DescField1->setText(QStringLiteral("Oil"));
    s->AmntField1->setText(QStringLiteral("35.50"));
    s->SaveButton->click();
    s->NTCatMenu1->setListIndex(1);
    s->DescField1->setText(QStringLiteral("Rest"));   // the field already holds what is left
    s->SaveButton->click();
    ASSERT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    ASSERT_EQ(w->EntryCount, 4);
    EXPECT_TRUE(WaitUntil([] { return Announced().size() >= 3; }));
    EXPECT_EQ(Announced(),
              (QStringList {"Split part 1 saved: 21 August, Market, Food, $40.00. Left: 60.00, split 2 starts at its "
                            "amount.",
                            "Split part 2 saved: 21 August, Oil, Car, $35.50. Left: 24.50, split 3 starts at its "
                            "amount.",
                            "Split part 3 saved: 21 August, Rest, Food, $24.50. The split is complete; the next entry "
                            "starts at the day."}));
}

// Every figure a screen reader is told of an entry is said as the lists say
// it: a negative one with a minus ("-$20.00"), never in the parentheses the
// screen shows, which a screen reader at its usual punctuation drops, so a
// refund was heard as an expense. Through Save, a split part and Delete.
TEST_F(SheetTest, EveryFigureToldOfAnEntryIsSaidWithItsMinusAsTheListsSayIt)
{
    struct Case {
        const char *typed;
        const char *said;
    };
    // Each case: the amount typed and how it must be said. A negative figure has its minus before
    // the currency sign.
    const Case cases[] = {{"56.90", "$56.90"}, {"-20.00", "-$20.00"}, {"-1,250.00", "-$1,250.00"}, {"0.50", "$0.50"}};
    const int count = int(std::size(cases));
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    ToldToReader told;
    QStringList entries;   // as each is told
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].typed);
        ToldToReader::clear();
        const QString description = QStringLiteral("Case %1").arg(i);
        // Day i + 1, so each case lands after the one before it in date order.
        EnterEntry(s, qPrintable(QString::number(i + 1)), "8", qPrintable(description), 1, cases[i].typed);
        ASSERT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
        entries << QStringLiteral("%1 August, %2, Food, %3").arg(i + 1).arg(description, QLatin1String(cases[i].said));
        EXPECT_TRUE(WaitUntil([] { return !Announced().isEmpty(); }));
        EXPECT_EQ(Announced(), QStringList {QStringLiteral("Saved: %1.").arg(entries.last())});
    }

    // A split of a refund: each part with its minus.
    ToldToReader::clear();
    s->DayField->setText(QStringLiteral("21"));
    s->MonthField->setText(QStringLiteral("8"));
    s->NTCatMenu->setListIndex(1);
    s->DescField->setText(QStringLiteral("Returned"));
    s->SplitBox->setChecked(true);
    // A split of a negative total. Worked: -100.00 - (-40.00) leaves -60.00, which part 2 takes
    // from the prefilled field to end the split.
    s->AmntField->setText(QStringLiteral("-100.00"));
    s->AmntField1->setText(QStringLiteral("-40.00"));
    s->SaveButton->click();
    s->NTCatMenu1->setListIndex(3);
    s->DescField1->setText(QStringLiteral("Oil"));
    s->SaveButton->click();
    ASSERT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    EXPECT_TRUE(WaitUntil([] { return Announced().size() >= 2; }));
    EXPECT_EQ(Announced(), (QStringList {"Split part 1 saved: 21 August, Returned, Food, -$40.00. Left: -60.00, split 2 starts at its amount.",
                                         "Split part 2 saved: 21 August, Oil, Car, -$60.00. The split is complete; the next entry starts at the day."}));
    s->TNCloseButton->click();
    settle();

    // Deleted from the first row on: the entry gone and the one chosen.
    w->AccountMenu->setListIndex(1);
    settle();
    ToldToReader::clear();
    // Deleting row 0 each time chooses the next row. After the last case, the first split part is
    // chosen.
    for (int i = 0; i < count; ++i) {
        w->TransListBox->setListIndex(0);
        w->handlers.DeleteTrans_Action();
    }
    EXPECT_TRUE(WaitUntil([&] { return Announced().size() >= count; }));
    QStringList deleted;
    for (int i = 0; i < count; ++i)
        deleted << QStringLiteral("Deleted: %1. Chosen: %2.")
                       .arg(entries[i], i + 1 < count ? entries[i + 1] : QStringLiteral("21 August, Returned, Food, -$40.00"));
    EXPECT_EQ(Announced(), deleted);
}

// Delete says nothing on the screen but a row gone: a screen reader is told
// the entry deleted and the one whose row is now chosen.
TEST_F(RegisterTest, ScreenReadersHearTheEntryDeletedAndTheRowNowChosen)
{
    ToldToReader told;
    // Deletes exp10 first, then exp20 at row 1. Deleting the last row chooses the row before it,
    // income, which the third Delete removes.
    w->TransListBox->setListIndex(1);
    w->handlers.DeleteTrans_Action();
    w->TransListBox->setListIndex(1);
    w->handlers.DeleteTrans_Action();
    w->handlers.DeleteTrans_Action();
    EXPECT_EQ(w->EntryCount, 0);
    EXPECT_TRUE(WaitUntil([] { return Announced().size() >= 3; }));
    EXPECT_EQ(Announced(), (QStringList {"Deleted: 10 August, exp10, Food, $50.00. Chosen: 20 August, exp20, Food, $20.00.",
                                         "Deleted: 20 August, exp20, Food, $20.00. Chosen: 3 August, income, Salary, $100.00.",
                                         "Deleted: 3 August, income, Salary, $100.00. No row is chosen."}));
}

TEST_F(RegisterTest, ADragRewritesTheRowsAsAFreshFillWouldShowThem)
{
    w->TransListBox->setListIndex(0);
    // Drags income from row 0 to row 2. The ledger is rewritten to match, and income takes the
    // 20th as its day, as the edit below shows.
    EXPECT_TRUE(w->TransListBox->reorderRow(0, 2));
    EXPECT_EQ(ledgerDescriptions(), (QStringList {"exp10", "exp20", "income"}));
    // freshColumn gives a column as a fresh fill would show it. Each checked column must match.
    for (int column : {1, 2, 6, 8, 9, 11, 12})
        EXPECT_EQ(registerColumn(column), freshColumn(column)) << "column " << column;
    // Worked: 1000 - 50 = 950.00; minus 20 is 930.00; plus 100 is 1030.00.
    EXPECT_EQ(registerColumn(12), (QStringList {"950.00", "930.00", "1030.00"}));
    EXPECT_TRUE(w->isWindowModified());

    // The rows keep reaching the right entries without a refill.
    TransactionEdit *e = editRow(2);
    EXPECT_EQ(e->DescField->text(), QStringLiteral("income"));
    EXPECT_EQ(e->DayField->text(), QStringLiteral("20"));
    e->CloseButton1->click();
}

// A long register: an edit and a delete in its middle leave every row's
// balance, and the final balance, at the sum of the start balance and the
// entries up to it, counted afresh here, for all accounts and for each one.
TEST_F(SheetTest, AfterAnEditInTheMiddleOfALongRegisterEveryBalanceIsAFreshSum)
{
    const int entries = 3000;
    for (int i = 0; i < entries; ++i) {
        // i * 12 / 3000 steps once every 250 entries: month 7 at i = 0 and month 18 at i = 2999,
        // that is June.
        const int month = 7 + i * 12 / entries;   // July to June
        const int calendarMonth = month > 12 ? month - 12 : month;
        // Categories 1 to 4 in turn, covering income, expenses and transfers.
        const Category &c = w->Categories[1 + i % 4];
        // Worked: i = 0 gives "1.10" and i = 96 gives "97.16". The cents part, 10 + i % 90, always
        // has two digits.
        const QByteArray amount = QByteArray::number(1 + i % 97) + "." + QByteArray::number(10 + i % 90);
        // Days 1 to 28 are valid in every month. Months from July on are 2006, the rest 2007.
        w->AppendLedgerEntry(EntryIn(c, 1 + i % 28, calendarMonth, calendarMonth >= 7 ? 2006 : 2007,
                                     QStringLiteral("entry %1").arg(i), amount.constData()));
    }
    // Months is set to 12 so that the edit below does not find a new month.
    w->Months = 12;
    w->DisplayAllTransactions(false, QStringLiteral("Test"));
    settle();
    ASSERT_EQ(w->TransListBox->rowCount(), entries);

    const int middle = entries / 2;
    w->TransListBox->setListIndex(middle);
    w->handlers.TransListBox_DoubleClick();
    TransactionEdit *e = w->findChild<TransactionEdit *>();
    ASSERT_NE(e, nullptr);
    // 4,321.09 is 432109 cents, the value the check after the save looks for.
    e->AmountField->setText(QStringLiteral("4,321.09"));
    e->SaveButton->click();
    settle();
    ASSERT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    EXPECT_TRUE(std::any_of(w->Ledger.begin() + 1, w->Ledger.end(),
                            [](const Transaction &t) { return t.Amount.totalCents() == 432109; }));
    w->TransListBox->setListIndex(middle + 7);
    // Enabled by hand before the click, because clicking a disabled button does nothing.
    w->DeleteTrans->setEnabled(true);
    w->DeleteTrans->click();
    settle();
    ASSERT_EQ(w->EntryCount, entries - 1);

    // What an entry does to the balance of account `key` (0: all accounts).
    auto change = [](const Transaction &t, int key) -> qint64 {
        const qint64 cents = t.Amount.totalCents();
        if (t.Transfer)
            return key == 0 ? 0 : (t.ToAccount == key ? cents : 0) - (t.AccountNo == key ? cents : 0);
        if (key != 0 && t.AccountNo != key)
            return 0;
        return t.Expense ? -cents : cents;
    };
    // Popup row 0 is all accounts. Each later row is one account, keyed by its BankNo.
    for (int menu = 0; menu <= w->AccountCount; ++menu) {
        w->AccountMenu->setListIndex(menu);
        settle();
        const int key = menu == 0 ? 0 : w->Accounts[menu].BankNo;
        qint64 balance = 0;
        // The start balance is the sum of the initial balances of the accounts in view.
        for (int a = 1; a <= w->AccountCount; ++a)
            if (key == 0 || w->Accounts[a].BankNo == key)
                balance += w->Accounts[a].Initial.totalCents();
        int row = 0;
        for (int p = 1; p <= w->EntryCount; ++p) {
            const Transaction &t = w->Ledger[p];
            // Entries that touch neither side of the account in view have no row.
            if (key != 0 && t.AccountNo != key && !(t.Transfer && t.ToAccount == key))
                continue;
            balance += change(t, key);
            ASSERT_LT(row, w->TransListBox->rowCount());
            // Column 8 holds the ledger index, column 12 the balance in saved form, and column 6
            // the balance as shown.
            ASSERT_EQ(w->TransListBox->cell(row, 8), QString::number(p)) << "account " << key << ", row " << row;
            ASSERT_EQ(w->TransListBox->cell(row, 12), Money::fromCents(balance).SaveValue())
                << "account " << key << ", row " << row;
            ASSERT_EQ(w->TransListBox->cell(row, 6), Money::fromCents(balance).FormatValue(true));
            ++row;
        }
        EXPECT_EQ(w->TransListBox->rowCount(), row) << "account " << key;
        // The final field equals the last running balance in each view.
        EXPECT_EQ(w->FinalField->cell(0, 0), Money::fromCents(balance).FormatValue(true)) << "account " << key;
    }
}

// ---------------------------------------------------------------- pictures

QString shot(QWidget *widget, const QString &name)
{
    // ShotPath gives where the picture goes. grab renders the widget offscreen.
    const QString path = ShotPath(QStringLiteral("coinharbor-entry-%1.png").arg(name));
    widget->grab().save(path);
    return path;
}

// Used as a new user would: three entries and a split of three parts, with a
// picture of the sheet in both modes, of the register and of the edit sheet.
TEST_F(SheetTest, PicturesOfTheSheetsAndTheRegister)
{
    // A favourite, so the favourites menu shows enabled in the pictures.
    w->AppendFastCode({QStringLiteral("Rent"), QStringLiteral("450.00"), 2});
    TransactionNew *s = openNew();
    EnterEntry(s, "1", "8", "Salary August", 0, "2100.00");
    EnterEntry(s, "2", "8", "Rent", 1, "450.00");
    s->DayField->setText(QStringLiteral("4"));
    s->MonthField->setText(QStringLiteral("8"));
    s->AmntField->setText(QStringLiteral("200.00"));
    // Row 2 is the transfer category.
    s->NTCatMenu->setListIndex(2);
    s->DescField->setText(QStringLiteral("To savings"));
    settle();
    shot(s, QStringLiteral("new-single"));
    s->SaveButton->click();

    s->DayField->setText(QStringLiteral("6"));
    s->AmntField->setText(QStringLiteral("95.40"));
    s->SplitBox->setChecked(true);
    // Worked: 95.40 - 60.15 leaves 35.25; the 0.75 income part brings it to 36.00; the last part
    // takes 36.00 and ends the split.
    const char *parts[][3] = {{"Supermarket food", "60.15", "1"},
                              {"Bottle refund", "0.75", "0"},
                              {"Supermarket fuel", "36.00", "3"}};
    for (int i = 0; i < 3; ++i) {
        s->NTCatMenu1->setListIndex(QByteArray(parts[i][2]).toInt());
        s->DescField1->setText(QString::fromLatin1(parts[i][0]));
        s->AmntField1->setText(QString::fromLatin1(parts[i][1]));
        settle();
        // The picture is taken in split mode with the second part filled in, before it is booked.
        if (i == 1)
            shot(s, QStringLiteral("new-split"));
        s->SaveButton->click();
    }
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join(";").toStdString();
    EXPECT_FALSE(s->SplitBox->isChecked());
    EXPECT_EQ(w->EntryCount, 6);
    s->TNCloseButton->click();
    settle();
    EXPECT_EQ(w->TransListBox->rowCount(), 6);
    // The final field shows the same figure as the last row's balance column.
    EXPECT_EQ(w->FinalField->cell(0, 0), w->TransListBox->cell(5, 6));
    shot(w.get(), QStringLiteral("register"));

    w->TransListBox->setListIndex(1);
    w->handlers.TransListBox_DoubleClick();
    TransactionEdit *e = w->findChild<TransactionEdit *>();
    ASSERT_NE(e, nullptr);
    settle();
    // The edit sheet has a fixed size.
    EXPECT_EQ(e->grab().size(), QSize(450, 257));
    shot(e, QStringLiteral("edit"));
    e->CloseButton1->click();
    // Set by hand: no save path set it here, and the warning's text begins with it.
    w->Verb = QStringLiteral("Adding ");
    BalanceW b(w.get());
    b.Initialise();
    shot(&b, QStringLiteral("balance"));
}

}   // namespace
