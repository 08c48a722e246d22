// Where the keys go after a command, in the real program on a data file: to
// the list that grew by a save, on its new row; to the list a drill-down
// shows, and back to the list it came from; to the field or list a message
// asks for; and the first Alt and letter after a window has closed opens
// its menu even when the screen reader hands the Alt key back late.

#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "document/RegisterRows.h"
#include "entry/TransactionNew.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/MenuBarView.h"
#include "support/BooksByKeys.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The books with a third entry of July, so two of its three are groceries.
class WhereTheKeysGo : public OnBooks {
protected:
    QByteArray books() const override
    {
        QByteArray text(kBooks);
        text.replace("Transactions=\"2\"", "Transactions=\"3\"");
        text.replace("</Transactions>",
                     "<Transaction Desc=\"Bakery\" Acnt=\"1\" ToAcnt=\"0\" Amnt=\"7.50\" Day=\"27\" Mnth=\"7\" "
                     "Kind=\"0\" Exp=\"True\" Trans=\"False\" Tick=\"False\" Omit=\"False\"/>\n</Transactions>");
        return text;
    }

    static QString focusName()
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() + QLatin1Char('/') + QString::fromLatin1(f->metaObject()->className())
                 : QStringLiteral("(none)");
    }
    // The environment's page (0 Accounts, 1 Categories) in front, by keys.
    void environmentPage(int page)
    {
        w->MainTabPanel->tabBar()->setFocus(Qt::TabFocusReason);
        Settle();
        press(page == 0 ? Qt::Key_Left : Qt::Key_Right);
    }
    // A dialog the script gets: shown and given the keys as the window system does.
    static void takeKeys(QDialog *d)
    {
        d->show();
        QApplication::setActiveWindow(d);
        Settle();
    }
    // Back in the document window once its dialog or message has gone.
    void backInWindow()
    {
        Settle();
        QApplication::setActiveWindow(w);
        Settle();
    }
};

}   // namespace

TEST_F(WhereTheKeysGo, ANewCategoryOrAccountSavedIsChosenInItsListWhichTakesTheKeys)
{
    struct Case {
        const char *what;
        int page;
        QPushButton *newButton;
        std::function<void(QDialog *)> fill;   // the new record's fields, then Save by keys
        ListBox *list;
        QPushButton *edit;
        QString shown;   // the new row's name
    };
    const QList<Case> cases = {
        {"New Category", 1, w->NewCatButton,
         [](QDialog *d) {
             auto *c = qobject_cast<CategoryNew *>(d);
             ASSERT_NE(c, nullptr);
             c->DescrField->setText(QStringLiteral("Books"));
             c->AccountMenu->setListIndex(0);
             c->SaveButton->setFocus(Qt::TabFocusReason);
             QTest::keyClick(c->SaveButton, Qt::Key_Space);
         },
         w->CatListBox, w->EditCatButton, QStringLiteral("Books")},
        {"New Account", 0, w->NewAcButton,
         [](QDialog *d) {
             auto *a = qobject_cast<AccountNew *>(d);
             ASSERT_NE(a, nullptr);
             a->NumField->setText(QStringLiteral("B-1"));
             a->DescField->setText(QStringLiteral("Brokerage"));
             a->SaveButton->setFocus(Qt::TabFocusReason);
             QTest::keyClick(a->SaveButton, Qt::Key_Space);
         },
         w->AccountListBox, w->EditAcButton, QStringLiteral("B-1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        environmentPage(c.page);
        ASSERT_TRUE(tabTo(c.newButton));
        ui.dialogScripts.push_back([&](QDialog *d) {
            takeKeys(d);
            c.fill(d);
            return d->result();
        });
        press(Qt::Key_Space);
        backInWindow();
        EXPECT_TRUE(ui.dialogScripts.empty());
        EXPECT_EQ(QApplication::focusWidget(), c.list) << focusName().toStdString();
        const int last = c.list->rowCount() - 1;
        EXPECT_EQ(c.list->listIndex(), last);
        EXPECT_TRUE(c.list->rowCells(last).contains(c.shown)) << c.list->rowCells(last).join(u'|').toStdString();
        // Chosen as a click chooses it: Edit opens it.
        EXPECT_TRUE(c.edit->isEnabled());
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

TEST_F(WhereTheKeysGo, ADrillDownByReturnPutsTheKeysInTheListItShowsAndBackInTheListItCameFrom)
{
    struct Case {
        const char *what;
        int page;                 // of the view panel
        PopupMenu *menu;          // the summary's popup
        int choice;               // its row to show
        ListBox *list;            // the summary's list
    };
    const QList<Case> cases = {
        {"Month Summary", 2, w->MonthMenu, 0, w->MonthLB},   // July, the one month of entries
        {"Category Summary", 3, w->CategoryMenu, 0, w->CategoryLB},   // Groceries
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->ViewTabPanel->setValue(c.page);
        c.menu->setListIndex(c.choice);
        Settle();
        ASSERT_GT(c.list->rowCount(), 0);
        c.list->setFocus(Qt::TabFocusReason);
        Settle();
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_EQ(w->ViewTabPanel->value(), 1);
        EXPECT_GT(w->CatTListBox->rowCount(), 0);
        EXPECT_EQ(QApplication::focusWidget(), w->CatTListBox) << focusName().toStdString();
        // Its rows by the arrow keys at once.
        w->CatTListBox->setListIndex(-1);
        press(Qt::Key_Down);
        EXPECT_GE(w->CatTListBox->listIndex(), 0);

        QTest::mouseClick(w->BackButton, Qt::LeftButton);
        Settle();
        EXPECT_EQ(w->ViewTabPanel->value(), c.page);
        EXPECT_EQ(QApplication::focusWidget(), c.list) << focusName().toStdString();
    }
}

// Delete under the register, pressed by the keys: the button is greyed while
// the register is shown again, and the keys go to the register, on the row
// that took the deleted one's place, where the Delete key goes on; never on
// to the next control (the Final balance).
TEST_F(WhereTheKeysGo, ADeleteByTheButtonLeavesTheKeysOnTheRegistersNextRow)
{
    const auto chosenName = [this] {
        const int p = w->TransRows->LedgerIndexAt(w->TransListBox->listIndex());
        return p >= 1 && p <= w->EntryCount ? w->Ledger[p].Description : QStringLiteral("(none)");
    };
    // Market, Pay, Bakery: Space on Delete with Market chosen.
    chooseFirstRow(w->TransListBox);
    ASSERT_TRUE(tabTo(w->DeleteTrans));
    press(Qt::Key_Space);
    ASSERT_EQ(w->EntryCount, 2);
    EXPECT_EQ(QApplication::focusWidget(), w->TransListBox) << focusName().toStdString();
    EXPECT_EQ(chosenName(), QStringLiteral("Pay"));
    // The Delete key there deletes the row now chosen.
    press(Qt::Key_Delete);
    ASSERT_EQ(w->EntryCount, 1);
    EXPECT_EQ(w->Ledger[1].Description, QStringLiteral("Bakery"));
    // Return on Delete with the last row chosen: the register is empty, and
    // still has the keys.
    ASSERT_TRUE(tabTo(w->DeleteTrans));
    press(Qt::Key_Return);
    ASSERT_EQ(w->EntryCount, 0);
    EXPECT_EQ(w->TransListBox->rowCount(), 0);
    EXPECT_FALSE(w->DeleteTrans->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->TransListBox) << focusName().toStdString();
}

TEST_F(WhereTheKeysGo, AMessageThatAsksForAFieldOrARowPutsTheKeysThere)
{
    struct Case {
        const char *what;
        int page;
        QPushButton *button;
        std::function<QWidget *(QDialog *)> refuse;   // fills and presses Save: the control the message asks for
        QString message;
    };
    const QList<Case> windows = {
        {"New Category without an account", 1, w->NewCatButton,
         [](QDialog *d) -> QWidget * {
             auto *c = qobject_cast<CategoryNew *>(d);
             c->DescrField->setText(QStringLiteral("Books"));
             c->SaveButton->setFocus(Qt::TabFocusReason);
             QTest::keyClick(c->SaveButton, Qt::Key_Space);
             return c->AccountMenu;
         },
         QStringLiteral("Please select an account")},
        {"New Category without a description", 1, w->NewCatButton,
         [](QDialog *d) -> QWidget * {
             auto *c = qobject_cast<CategoryNew *>(d);
             c->AccountMenu->setListIndex(0);
             c->SaveButton->setFocus(Qt::TabFocusReason);
             QTest::keyClick(c->SaveButton, Qt::Key_Space);
             return c->DescrField;
         },
         QStringLiteral("Please enter a description")},
        {"New Account with a number taken", 0, w->NewAcButton,
         [](QDialog *d) -> QWidget * {
             auto *a = qobject_cast<AccountNew *>(d);
             a->NumField->setText(QStringLiteral("C-1"));
             a->DescField->setText(QStringLiteral("Another"));
             a->SaveButton->setFocus(Qt::TabFocusReason);
             QTest::keyClick(a->SaveButton, Qt::Key_Space);
             return a->NumField;
         },
         QStringLiteral("That account number is already being used, please choose an unique one")},
        {"New Account with an amount that is none", 0, w->NewAcButton,
         [](QDialog *d) -> QWidget * {
             auto *a = qobject_cast<AccountNew *>(d);
             a->NumField->setText(QStringLiteral("B-1"));
             a->DescField->setText(QStringLiteral("Brokerage"));
             a->AmntField->setText(QStringLiteral("12x"));
             a->SaveButton->setFocus(Qt::TabFocusReason);
             QTest::keyClick(a->SaveButton, Qt::Key_Space);
             return a->AmntField;
         },
         QString()},
    };
    for (const Case &c : windows) {
        SCOPED_TRACE(c.what);
        environmentPage(c.page);
        ASSERT_TRUE(tabTo(c.button));
        // Read while the window lives: it goes with its run.
        bool there = false;
        QString asked, focused;
        ui.messages.clear();
        ui.dialogScripts.push_back([&](QDialog *d) {
            takeKeys(d);
            QWidget *control = c.refuse(d);
            Settle();
            there = control && QApplication::focusWidget() == control;
            asked = control ? control->objectName() : QStringLiteral("(none)");
            focused = focusName();
            d->reject();
            return d->result();
        });
        press(Qt::Key_Space);
        backInWindow();
        ASSERT_EQ(ui.messages.size(), 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.messages.first(), c.message);
        }
        EXPECT_TRUE(there) << "asked for " << asked.toStdString() << ", the keys are in " << focused.toStdString();
    }

    // Edit and Delete with no row chosen ask for one: the keys go to the list.
    struct ListCase {
        const char *what;
        int page;
        QPushButton *button;
        ListBox *list;
        QString message;
    };
    const QList<ListCase> lists = {
        {"Edit account", 0, w->EditAcButton, w->AccountListBox, QStringLiteral("Please select an account")},
        {"Delete account", 0, w->DelAcButton, w->AccountListBox, QStringLiteral("Please select an account")},
        {"Edit category", 1, w->EditCatButton, w->CatListBox, QStringLiteral("Please select a category")},
        {"Delete category", 1, w->DelCatButton, w->CatListBox, QStringLiteral("Please select a category")},
    };
    for (const ListCase &c : lists) {
        SCOPED_TRACE(c.what);
        environmentPage(c.page);
        // The buttons stay usable after a refill that leaves no row chosen.
        c.list->setListIndex(-1);
        c.button->setEnabled(true);
        ASSERT_TRUE(tabTo(c.button));
        ui.messages.clear();
        press(Qt::Key_Space);
        backInWindow();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.first(), c.message);
        EXPECT_EQ(QApplication::focusWidget(), c.list) << focusName().toStdString();
    }
}

TEST_F(WhereTheKeysGo, TheEntrySheetsRefusalPutsTheKeysInTheFieldItNames)
{
    struct Case {
        const char *what;
        const char *day, *month, *description;
        int category;
        const char *amount;
        std::function<QWidget *(TransactionNew *)> named;
    };
    const QList<Case> cases = {
        {"a day that is none", "40", "7", "Tea", 0, "3.00", [](TransactionNew *s) { return s->DayField; }},
        {"a month that is none", "4", "13", "Tea", 0, "3.00", [](TransactionNew *s) { return s->MonthField; }},
        {"no description", "4", "7", "", 0, "3.00", [](TransactionNew *s) { return s->DescField; }},
        {"no category", "4", "7", "Tea", -1, "3.00",
         [](TransactionNew *s) -> QWidget * { return s->NTCatMenu; }},
        {"an amount that is none", "4", "7", "Tea", 0, "3x", [](TransactionNew *s) { return s->AmntField; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->NewTrans->setFocus(Qt::TabFocusReason);
        Settle();
        press(Qt::Key_Space);
        QPointer<TransactionNew> sheet;
        for (TransactionNew *s : w->findChildren<TransactionNew *>())
            if (s->isVisible())
                sheet = s;
        ASSERT_TRUE(sheet);
        QApplication::setActiveWindow(sheet);
        Settle();
        sheet->DayField->setText(QString::fromUtf8(c.day));
        sheet->MonthField->setText(QString::fromUtf8(c.month));
        sheet->AmntField->setText(QString::fromUtf8(c.amount));
        sheet->NTCatMenu->setListIndex(c.category);
        sheet->DescField->setText(QString::fromUtf8(c.description));
        sheet->SaveButton->setFocus(Qt::TabFocusReason);
        ui.messages.clear();
        press(Qt::Key_Space);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), c.named(sheet)) << focusName().toStdString();
        EXPECT_EQ(w->EntryCount, 3);
        sheet->close();
        backInWindow();
    }
}

TEST_F(WhereTheKeysGo, AltAndALetterOpenTheirMenuWhenTheReaderHandsTheAltBackLate)
{
    QMenu *help = w->menuBarView()->menu(QStringLiteral("Help"));
    ASSERT_NE(help, nullptr);
    QWindow *window = w->windowHandle();
    ASSERT_NE(window, nullptr);
    w->TransListBox->setFocus(Qt::TabFocusReason);
    Settle();

    // Under a screen reader a key reaches the program only after the reader
    // has answered for it, while a shortcut runs at once: a busy reader lets
    // Alt+H open the menu before the Alt key itself arrives.
    auto late = [window](QEvent::Type type, Qt::Key key, const QString &text = {}) {
        QCoreApplication::postEvent(window, new QKeyEvent(type, key, Qt::AltModifier, text));
        Settle();
    };
    QTest::simulateEvent(w->TransListBox, true, Qt::Key_H, Qt::AltModifier, QStringLiteral("h"), false);
    Settle();
    ASSERT_TRUE(help->isVisible()) << "Alt+H opened no menu";
    late(QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_TRUE(help->isVisible()) << "the late Alt closed the menu";
    late(QEvent::KeyRelease, Qt::Key_H, QStringLiteral("h"));
    late(QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), help);

    // The user's own Alt, once the first was let go, leaves the menu as ever.
    late(QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_FALSE(help->isVisible());
}

namespace {

// A favourite's command by the keys: the keys come back to the entry's
// amount, chosen to be typed over, where Return saves the entry.
TEST_F(WhereTheKeysGo, AfterAFavouritesCommandTheKeysAreBackInTheEntryWhereReturnSaves)
{
    struct Case {
        const char *what;
        // Done in the open sheet by the keys; the command's own result checked there.
        std::function<void(TransactionNew *)> command;
        QWidget *(*keys)(TransactionNew *);
        const char *saved;   // the description Return then saves, "" for nothing saved
    };
    // The favourite `row` chosen in the popup's open list by the keys.
    auto fromTheOpenList = [](TransactionNew *s, int row) {
        ASSERT_TRUE(tabTo(s->FastMenu, Qt::ShiftModifier));
        press(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(s->FastMenu->view()->isVisible());
        QWindow *open = s->FastMenu->view()->window()->windowHandle();
        ASSERT_NE(open, nullptr);
        for (int i = 0; i < s->FastMenu->rowCount() && s->FastMenu->view()->currentIndex().row() != row; ++i)
            QTest::keyClick(open, Qt::Key_Down);
        QTest::keyClick(open, Qt::Key_Return);
        Settle();
        ASSERT_FALSE(s->FastMenu->view()->isVisible());
        ASSERT_EQ(s->FastMenu->listIndex(), row);
    };
    auto amount = [](TransactionNew *s) -> QWidget * { return s->AmntField; };
    const QList<Case> cases = {
        {"Make into Define, a new favourite",
         [](TransactionNew *s) {
             s->AmntField->setText(QStringLiteral("3.20"));
             s->NTCatMenu->setListIndex(0);
             s->DescField->setText(QStringLiteral("Tea"));
             ASSERT_TRUE(tabTo(s->DefinePB));
             press(Qt::Key_Space);
             EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Define saved"));
         },
         amount, "Tea"},
        {"a favourite chosen in the open list",
         [&](TransactionNew *s) {
             fromTheOpenList(s, 0);
             EXPECT_EQ(s->DescField->text(), QStringLiteral("Coffee"));
             EXPECT_EQ(s->AmntField->selectedText(), QStringLiteral("4.50"));
         },
         amount, "Coffee"},
        {"Delete Define",
         [&](TransactionNew *s) {
             fromTheOpenList(s, 2);   // "Tea", made by the first case
             ASSERT_EQ(s->DescField->text(), QStringLiteral("Tea"));
             ASSERT_TRUE(tabTo(s->DefinePB));
             ASSERT_EQ(s->DefinePB->text(), QStringLiteral("Delete Define"));
             press(Qt::Key_Space);
             EXPECT_EQ(s->DefinePB->text(), QStringLiteral("Make into Define"));
         },
         amount, ""},
        // Letters typed into the closed popup may go on to another favourite:
        // the keys stay, and Return there saves all the same.
        {"a favourite found by typed letters",
         [](TransactionNew *s) {
             ASSERT_TRUE(tabTo(s->FastMenu, Qt::ShiftModifier));
             QTest::keyClicks(s->FastMenu, QStringLiteral("pa"));
             Settle();
             EXPECT_EQ(s->DescField->text(), QStringLiteral("Paper"));
         },
         [](TransactionNew *s) -> QWidget * { return s->FastMenu; }, "Paper"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->NewTrans->setFocus(Qt::TabFocusReason);
        Settle();
        press(Qt::Key_Space);
        QPointer<TransactionNew> sheet;
        for (TransactionNew *s : w->findChildren<TransactionNew *>())
            if (s->isVisible())
                sheet = s;
        ASSERT_TRUE(sheet);
        QApplication::setActiveWindow(sheet);
        Settle();
        sheet->DayField->setText(QStringLiteral("12"));
        sheet->MonthField->setText(QStringLiteral("7"));
        ui.messages.clear();
        const int entries = w->EntryCount;
        ASSERT_NO_FATAL_FAILURE(c.command(sheet));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), c.keys(sheet)) << focusName().toStdString();
        press(Qt::Key_Return);
        if (*c.saved) {
            ASSERT_EQ(w->EntryCount, entries + 1) << "Return did not save";
            bool found = false;
            for (int i = 1; i <= w->EntryCount; ++i)
                found |= w->Ledger[i].Description == QString::fromLatin1(c.saved);
            EXPECT_TRUE(found) << c.saved;
            // Saved, the next entry begins at the day.
            EXPECT_EQ(QApplication::focusWidget(), sheet->DayField) << focusName().toStdString();
        } else {
            // Nothing left to save: the sheet says what is missing.
            EXPECT_EQ(w->EntryCount, entries);
            EXPECT_EQ(ui.messages.size(), 1);
        }
        sheet->close();
        backInWindow();
    }
}

}   // namespace
