// Every command of the main window, the automatics window and the QIF review
// window reached by the keyboard alone, in the real program on a data file: Tab and Shift+Tab run
// from control to control (a list is one stop), the arrow keys choose a row
// as a click does, Return opens the chosen row and the Delete key runs the
// list's Delete command, and Return that chooses from an open popup opens no
// New Transaction sheet. After the data file is open, no test here moves the
// mouse or calls a handler: only key events reach the program.

#include "automatics/AutomaticSheets.h"
#include "automatics/AutomaticW.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "core/Records.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "document/RegisterRows.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"
#include "help/HelpWindows.h"
#include "help/VersionCheck.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/Menu.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "support/BooksByKeys.h"
#include "support/NumberFormatScope.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

namespace {

std::string str(const QStringList &names)
{
    return names.join(u' ').toStdString();
}

// One year, July 2006 to June 2007: three accounts (the third unused), three
// categories (the third unused), three entries and one automatic.
const char *kKeyboardBooks = R"(<?xml version="1.0" encoding="UTF-8"?>
<Coinharbor><Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>

<Year Date="2006" Accounts="3" Categories="3" Automatics="2" Fastcodes="0" Transactions="3">
<Accounts><Account Desc="Checking" Numb="C-1" Init="1000.00" Final="1000.00" Bank="1"/>
<Account Desc="Savings" Numb="S-1" Init="500.00" Final="500.00" Bank="2"/>
<Account Desc="Spare" Numb="X-1" Init="0.00" Final="0.00" Bank="3"/>
</Accounts>
<Categories><Category Desc="Groceries" Numb="1" Amnt="300.00" ToAcnt="0" CatNum="1" Exp="True" Trans="False"/>
<Category Desc="Salary" Numb="1" Amnt="-1.00" ToAcnt="0" CatNum="2" Exp="False" Trans="False"/>
<Category Desc="Unused" Numb="1" Amnt="-1.00" ToAcnt="0" CatNum="3" Exp="True" Trans="False"/>
</Categories>
<Automatics><Automatic Name="Monthly salary" Amnt="2000.00" Kind="1" Start="7" Day="25" Freq="M"/>
<Automatic Name="Rent" Amnt="700.00" Kind="0" Start="7" Day="1" Freq="M"/>
</Automatics>
<Fastcodes/>

<Transactions><Transaction Desc="Market" Acnt="1" ToAcnt="0" Amnt="50.00" Day="10" Mnth="7" Kind="0" Exp="True" Trans="False" Tick="False" Omit="False"/>
<Transaction Desc="Pay" Acnt="1" ToAcnt="0" Amnt="2000.00" Day="25" Mnth="7" Kind="1" Exp="False" Trans="False" Tick="False" Omit="False"/>
<Transaction Desc="Bakery" Acnt="1" ToAcnt="0" Amnt="7.50" Day="3" Mnth="8" Kind="0" Exp="True" Trans="False" Tick="False" Omit="False"/>
</Transactions></Year>
</Coinharbor>
)";

// A control's name for a failure message: its object name, else its kind and text.
QString describe(const QWidget *c)
{
    if (!c)
        return QStringLiteral("(none)");
    if (!c->objectName().isEmpty())
        return c->objectName();
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        text = b->text();
    return QString::fromLatin1(c->metaObject()->className()) + QLatin1Char('"') + text + QLatin1Char('"');
}

// The controls of `window` the keyboard can take: shown, enabled, a Tab stop.
QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (c->window() != window || !c->isVisibleTo(window) || !c->isEnabled() || c->focusProxy())
            continue;
        if (c->focusPolicy() & Qt::TabFocus)
            stops << c;
    }
    return stops;
}

// Runs Tab (or Shift+Tab) round the shown window from its focus: what is left
// unreached, or where the keys stay stuck.
QStringList tabRoundFaults(QWidget *window, Qt::KeyboardModifiers mods)
{
    QStringList faults;
    QSet<QWidget *> seen;
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != window)
        return {QStringLiteral("the window opened without the keyboard")};
    const QList<QWidget *> stops = tabStops(window);
    bool back = false;
    for (int i = 0; i < 80 && !back; ++i) {
        QWidget *at = QApplication::focusWidget();
        seen.insert(at);
        QTest::keyClick(at, Qt::Key_Tab, mods);
        Settle();
        // A window of one control keeps the keys there; any other moves on.
        if (QApplication::focusWidget() == at && stops.size() > 1)
            faults << describe(at) + QStringLiteral(" keeps the Tab key");
        if (QApplication::focusWidget() == at || !QApplication::focusWidget())
            break;
        back = QApplication::focusWidget() == start;
    }
    back = back || (stops.size() == 1 && QApplication::focusWidget() == start);
    if (!back && faults.isEmpty())
        faults << QStringLiteral("the round never comes back");
    // Radio buttons of one group are one stop: Tab reaches the chosen one,
    // the arrow keys the others.
    auto groupOf = [](QWidget *c) -> QWidget * {
        auto *b = qobject_cast<QAbstractButton *>(c);
        return b && b->autoExclusive() ? b->parentWidget() : nullptr;
    };
    QSet<QWidget *> groupsSeen;
    for (QWidget *c : std::as_const(seen))
        if (QWidget *g = groupOf(c))
            groupsSeen.insert(g);
    for (QWidget *c : stops)
        if (!seen.contains(c) && !(groupOf(c) && groupsSeen.contains(groupOf(c))))
            faults << describe(c) + QStringLiteral(" is not reached");
    return faults;
}

class KeyboardOnly : public OnBooks {
protected:
    QByteArray books() const override { return kKeyboardBooks; }

    // The name of a control of the main or the automatics window.
    QString nameOf(const QWidget *c) const
    {
        if (!c)
            return QStringLiteral("(none)");
        for (TabPanel *p : {w->MainTabPanel, w->ViewTabPanel, w->CatTabPanel})
            if (c == p->tabBar())
                return p->objectName();
        return c->objectName();
    }
    QString focusName() const { return nameOf(QApplication::focusWidget()); }

    // The names Tab visits from the focus on, until it comes back.
    QStringList tabRound(Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QWidget *start = QApplication::focusWidget();
        QStringList seen {nameOf(start)};
        for (int i = 0; i < 60; ++i) {
            press(Qt::Key_Tab, mods);
            if (QApplication::focusWidget() == start)
                return seen;
            seen << focusName();
        }
        seen << QStringLiteral("(no way back)");
        return seen;
    }

    bool newSheetOpen() const
    {
        for (TransactionNew *s : w->findChildren<TransactionNew *>())
            if (s->isVisible())
                return true;
        return false;
    }
};

// The books with a register longer than the list shows: sixty entries more
// after the three, "E01" to "E60", three a day from 4 August, all from
// Checking to Groceries (rows 3 to 62 of the register).
class KeyboardOnlyLongRegister : public KeyboardOnly {
protected:
    QByteArray books() const override
    {
        QByteArray entries;
        for (int i = 1; i <= 60; ++i)
            entries += QStringLiteral("<Transaction Desc=\"E%1\" Acnt=\"1\" ToAcnt=\"0\" Amnt=\"%2.00\" Day=\"%3\" "
                                      "Mnth=\"8\" Kind=\"0\" Exp=\"True\" Trans=\"False\" Tick=\"False\" "
                                      "Omit=\"False\"/>\n")
                           .arg(i, 2, 10, QLatin1Char('0'))
                           .arg(i)
                           .arg(4 + (i - 1) / 3)
                           .toLatin1();
        QByteArray text(kKeyboardBooks);
        text.replace("Transactions=\"3\"", "Transactions=\"63\"");
        text.replace("</Transactions>", entries + "</Transactions>");
        return text;
    }

    // The register's rows as their descriptions, from the first on screen.
    QStringList shownFromTop(int count) const
    {
        QStringList rows;
        const int top = w->TransListBox->scrollPosition();
        for (int r = top; r < top + count && r < w->TransListBox->rowCount(); ++r)
            rows << w->TransListBox->cell(r, 2);
        return rows;
    }
    // Whether the row stands whole within the list's rows on screen.
    bool onScreen(int row) const
    {
        const QRect r = w->TransListBox->visualRect(w->TransListBox->model()->index(row, 2));
        return r.isValid() && w->TransListBox->viewport()->rect().contains(r);
    }
};

// Books of one year with no account yet: New Account asks for the start month
// and year.
class KeyboardOnlyNoAccounts : public KeyboardOnly {
protected:
    QByteArray books() const override
    {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<Coinharbor><Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>

<Year Date="2006" Accounts="0" Categories="0" Automatics="0" Fastcodes="0" Transactions="0">
<Accounts></Accounts>
<Categories></Categories>
<Automatics></Automatics>
<Fastcodes/>

<Transactions></Transactions></Year>
</Coinharbor>
)";
    }
};

// The same books kept in the German number format.
class KeyboardOnlyGerman : public KeyboardOnly {
protected:
    void beforeStart() override { german.emplace(QLocale(QLocale::German, QLocale::Germany)); }
    std::optional<NumberFormatScope> german;
};

// ---- 1: Tab and Shift+Tab run through every control of each page ---------------------

TEST_F(KeyboardOnly, TabReachesEveryControlOfEachPageAndComesBack)
{
    struct Page {
        int mainPage;   // 0 Accounts, 1 Categories
        int viewPage;   // 0 Account View .. 3 Category Summary
        QStringList round;
    };
    const QStringList environmentA = {"MainTabPanel", "AccountListBox", "PrintSumA", "NewAcButton"};
    const QStringList environmentC = {"MainTabPanel", "CatListBox", "PrintSumB", "NewCatButton"};
    const QList<Page> pages = {
        {0, 0,
         environmentA
             + QStringList {"ViewTabPanel", "AccountMenu", "AVYear", "InitialField", "TransListBox", "PrintTrans",
                            "NewTrans", "FinalField"}},
        {1, 1, environmentC + QStringList {"ViewTabPanel", "CatTMenu", "CMYear", "CatMMenu", "CatTListBox"}},
        {0, 2, environmentA + QStringList {"ViewTabPanel", "MonthMenu", "MSYear", "MonthLB", "BTotalField",
                                           "MTotalField", "YTotalField"}},
        {1, 3, environmentC + QStringList {"ViewTabPanel", "CategoryMenu", "CSYear", "CatTabPanel", "CategoryLB",
                                           "TotField", "AveField", "YTDField"}},
    };
    w->MainTabPanel->tabBar()->setFocus();   // the first control, where the walk starts
    Settle();
    for (const Page &p : pages) {
        SCOPED_TRACE(p.round.join(u' ').toStdString());
        // The tab bars change their page by the arrow keys.
        ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
        press(p.mainPage == 0 ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(w->MainTabPanel->value(), p.mainPage);
        ASSERT_TRUE(tabTo(w->ViewTabPanel->tabBar()));
        while (w->ViewTabPanel->value() < p.viewPage)
            press(Qt::Key_Right);
        while (w->ViewTabPanel->value() > p.viewPage)
            press(Qt::Key_Left);
        ASSERT_EQ(w->ViewTabPanel->value(), p.viewPage);
        ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
        EXPECT_EQ(str(tabRound()), str(p.round));
        // Shift+Tab runs the same round backwards.
        QStringList back = p.round.mid(1);
        std::reverse(back.begin(), back.end());
        back.prepend(p.round.first());
        EXPECT_EQ(str(tabRound(Qt::ShiftModifier)), str(back));
    }
}

TEST_F(KeyboardOnly, TabReachesEveryControlOfTheAutomaticsWindow)
{
    ASSERT_TRUE(ChooseMenuItem(w, QStringLiteral("TransactionsAutomatic")));
    Settle();
    auto *list = w->findChild<AutomaticW *>();
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    list->AutomaticLB->setFocus();   // the first control
    Settle();
    // Print and New stand before the rest; Edit and Delete wait for a row.
    EXPECT_EQ(str(tabRound()), "AutomaticLB PrintPB NewPB ClosePB SubmitPB");
    press(Qt::Key_Down);
    EXPECT_EQ(str(tabRound()), "AutomaticLB PrintPB NewPB EditPB DeletePB ClosePB SubmitPB");
}

TEST_F(KeyboardOnly, TabRunsThroughTheQifReviewWindowAsTheWindowReads)
{
    const QString statement = writeStatement();
    ui.files.push_back(statement);
    QStringList single, split;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *r = qobject_cast<ImportQIFTransaction *>(d);
        EXPECT_NE(r, nullptr);
        if (!r)
            return int(QDialog::Rejected);
        const std::map<const QWidget *, QString> names = {
            {r->DayField, "Day"},       {r->MonthField, "Month"},   {r->AmntField, "Amount"},
            {r->OKTickBox, "OK"},       {r->OmitBox, "Omit"},       {r->NTCatMenu, "Category"},
            {r->SplitBox, "Split"},     {r->DescField, "Description"}, {r->AmntField1, "Amount1"},
            {r->OKTickBox1, "OK1"},     {r->NTCatMenu1, "Category1"}, {r->DescField1, "Description1"},
            {r->SkipPB, "Skip"},        {r->CancelPB, "Cancel"},    {r->SaveButton, "Save"},
            {r->TypeField, "Type"},     {r->DateField, "Date"},     {r->KindField, "Kind"},
            {r->DescrField, "Payee"},   {r->MemoField, "Memo"},     {r->DataField, "Other"},
            {r->ChangesField, "Accounts"}};
        auto round = [&] {
            QStringList seen;
            const QWidget *start = QApplication::focusWidget();
            for (int i = 0; i < 40; ++i) {
                const auto it = names.find(QApplication::focusWidget());
                seen << (it == names.end() ? QStringLiteral("(other)") : it->second);
                press(Qt::Key_Tab);
                if (QApplication::focusWidget() == start)
                    return seen;
            }
            seen << QStringLiteral("(no way back)");
            return seen;
        };
        r->show();
        QApplication::setActiveWindow(r);
        r->DayField->setFocus();
        Settle();
        single = round();
        // Split mode by the keyboard: the split line comes before the buttons.
        if (tabTo(r->SplitBox))
            press(Qt::Key_Space);
        EXPECT_TRUE(r->SplitBox->isChecked());
        r->DayField->setFocus();
        Settle();
        split = round();
        r->CancelPB->click();
        return int(QDialog::Rejected);
    });
    // The command answers false once done, as its handler always has.
    ChooseMenuItem(w, QStringLiteral("FileImportQIF"));
    Settle();
    EXPECT_TRUE(ui.dialogScripts.empty());
    EXPECT_TRUE(ui.unexpected.isEmpty()) << str(ui.unexpected);
    // After the buttons, the record's lines that hold a value: the round
    // from the day field backwards reads the record back.
    EXPECT_EQ(str(single), "Day Month Amount OK Omit Category Split Description Skip Cancel Save Type Date Payee");
    EXPECT_EQ(str(split),
              "Day Month Amount Split Amount1 OK1 Category1 Description1 Skip Cancel Save Type Date Payee");
}

// ---- 7: Escape does what the window's Cancel does -----------------------------------------

TEST_F(KeyboardOnly, EscapeDoesWhatTheWindowsCancelDoes)
{
    const QString statement = writeStatement();
    // Each window: opened by its keys, a field typed into, then Escape.
    struct Case {
        const char *what;
        std::function<void()> open;
        std::function<QLineEdit *(QDialog *)> field;
        std::function<void()> unchanged;
    };
    // The environment's page by its tab, then the list's first row by Return.
    auto openFirstRow = [&](Qt::Key page, ListBox *list) {
        ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
        press(page);
        ASSERT_TRUE(tabTo(list));
        press(Qt::Key_Down);
        press(Qt::Key_Return);
    };
    const QList<Case> cases = {
        {"Edit Account", [&] { openFirstRow(Qt::Key_Left, w->AccountListBox); },
         [](QDialog *d) { return qobject_cast<AccountEdit *>(d) ? qobject_cast<AccountEdit *>(d)->DescField : nullptr; },
         [&] { EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("Checking")); }},
        {"Edit Category", [&] { openFirstRow(Qt::Key_Right, w->CatListBox); },
         [](QDialog *d) {
             return qobject_cast<CategoryEdit *>(d) ? qobject_cast<CategoryEdit *>(d)->CategoryField : nullptr;
         },
         [&] { EXPECT_EQ(w->Categories[1].Description, QStringLiteral("Groceries")); }},
        // New Account and New Category leave by their Close, which saves nothing.
        {"New Account",
         [&] {
             ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
             press(Qt::Key_Left);
             ASSERT_TRUE(tabTo(w->NewAcButton));
             press(Qt::Key_Space);
         },
         [](QDialog *d) { return qobject_cast<AccountNew *>(d) ? qobject_cast<AccountNew *>(d)->DescField : nullptr; },
         [&, accounts = int(w->AccountCount)] { EXPECT_EQ(w->AccountCount, accounts); }},
        {"New Category",
         [&] {
             ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
             press(Qt::Key_Right);
             ASSERT_TRUE(tabTo(w->NewCatButton));
             press(Qt::Key_Space);
         },
         [](QDialog *d) {
             return qobject_cast<CategoryNew *>(d) ? qobject_cast<CategoryNew *>(d)->DescrField : nullptr;
         },
         [&, categories = int(w->CategoryCount)] { EXPECT_EQ(w->CategoryCount, categories); }},
        {"QIF review",
         [&] {
             ui.files.push_back(statement);
             ChooseMenuItem(w, QStringLiteral("FileImportQIF"));
         },
         [](QDialog *d) {
             auto *r = qobject_cast<ImportQIFTransaction *>(d);
             return r ? r->DescField : nullptr;
         },
         // Cancel Import: neither this record nor the next is booked.
         [&] { EXPECT_EQ(w->EntryCount, 3); }},
    };
    w->MainTabPanel->tabBar()->setFocus();
    Settle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.unexpected.clear();
        bool shown = false, hiddenByEscape = false;
        ui.dialogScripts.push_back([&](QDialog *d) {
            QLineEdit *field = c.field(d);
            EXPECT_NE(field, nullptr) << d->metaObject()->className();
            if (!field)
                return int(QDialog::Rejected);
            d->show();
            QApplication::setActiveWindow(d);
            field->setFocus();
            Settle();
            shown = d->isVisible();
            press(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QStringLiteral("Changed"));
            press(Qt::Key_Escape);
            hiddenByEscape = !d->isVisible();
            if (!hiddenByEscape)
                d->hide();
            return d->result();
        });
        c.open();
        Settle();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(hiddenByEscape) << "Escape left the window open";
        EXPECT_TRUE(ui.dialogScripts.empty());
        ui.dialogScripts.clear();
        // The second record of the statement is not offered after Cancel Import.
        EXPECT_TRUE(ui.unexpected.isEmpty()) << str(ui.unexpected);
        c.unchanged();
        QApplication::setActiveWindow(w);
        w->MainTabPanel->tabBar()->setFocus();
        Settle();
    }
}

// ---- 2: a row chosen by key is chosen; Return opens it, Delete deletes it -----------------

TEST_F(KeyboardOnly, ArrowsChooseARowAsAClickDoesAndReturnAndDeleteActOnIt)
{
    struct Case {
        const char *what;
        int mainPage;
        ListBox *list;
        QPushButton *edit, *del;
        int downs;   // arrow presses to the row
        std::function<bool()> opened;   // what Return must have opened
        int rowsAfterDelete;
    };
    QStringList modalTitles;
    auto modal = [&](QDialog *d) {
        modalTitles << d->metaObject()->className();
        return int(QDialog::Rejected);
    };
    auto modalWas = [&](const char *cls) {
        return [&modalTitles, cls] { return modalTitles.contains(QString::fromLatin1(cls)); };
    };
    auto editSheetOpen = [this] {
        for (TransactionEdit *s : w->findChildren<TransactionEdit *>())
            if (s->isVisible())
                return true;
        return false;
    };
    const QList<Case> cases = {
        {"account", 0, w->AccountListBox, w->EditAcButton, w->DelAcButton, 3, modalWas("AccountEdit"), 2},
        {"category", 1, w->CatListBox, w->EditCatButton, w->DelCatButton, 3, modalWas("CategoryEdit"), 2},
        {"entry", 0, w->TransListBox, w->EditTrans, w->DeleteTrans, 2, editSheetOpen, 2},
    };
    w->MainTabPanel->tabBar()->setFocus();
    Settle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
        press(c.mainPage == 0 ? Qt::Key_Left : Qt::Key_Right);
        ASSERT_TRUE(tabTo(c.list));
        EXPECT_FALSE(c.edit->isEnabled());
        EXPECT_FALSE(c.del->isEnabled());
        // Return without a chosen row is still the window's New Transaction.
        press(Qt::Key_Return);
        EXPECT_TRUE(newSheetOpen());
        for (TransactionNew *s : w->findChildren<TransactionNew *>())
            s->close();
        Settle();
        QApplication::setActiveWindow(w);
        c.list->setFocus();
        Settle();
        for (int i = 0; i < c.downs; ++i)
            press(Qt::Key_Down);
        const int row = c.downs - 1;   // the first arrow chooses the row the focus stands on
        EXPECT_EQ(c.list->listIndex(), row) << focusName().toStdString();
        EXPECT_TRUE(c.edit->isEnabled());
        EXPECT_TRUE(c.del->isEnabled());

        ui.dialogScripts.push_back(modal);
        press(Qt::Key_Return);
        EXPECT_TRUE(c.opened()) << "Return opened no edit window";
        EXPECT_FALSE(newSheetOpen());
        if (!ui.dialogScripts.empty())
            ui.dialogScripts.clear();
        for (TransactionEdit *s : w->findChildren<TransactionEdit *>())
            s->close();
        Settle();
        QApplication::setActiveWindow(w);
        c.list->setFocus();
        Settle();

        if (c.list->listIndex() != row) {   // a refill may have left the row
            for (int i = 0; i <= row; ++i)
                press(i == 0 ? Qt::Key_Home : Qt::Key_Down);
        }
        ASSERT_EQ(c.list->listIndex(), row);
        press(Qt::Key_Delete);
        EXPECT_EQ(c.list->rowCount(), c.rowsAfterDelete);
    }
    // What was deleted is what was chosen.
    EXPECT_EQ(w->AccountCount, 2);
    EXPECT_EQ(w->Accounts[2].Description, QStringLiteral("Savings"));
    EXPECT_EQ(w->CategoryCount, 2);
    EXPECT_EQ(w->Categories[2].Description, QStringLiteral("Salary"));
    ASSERT_EQ(w->EntryCount, 2);
    QStringList left;
    for (int i = 1; i <= w->EntryCount; ++i)
        left << w->Ledger[i].Description;
    EXPECT_FALSE(left.contains(QStringLiteral("Pay"))) << left.join(u',').toStdString();
}

TEST_F(KeyboardOnly, AnAutomaticIsEditedAndDeletedByKeys)
{
    ASSERT_TRUE(ChooseMenuItem(w, QStringLiteral("TransactionsAutomatic")));
    Settle();
    QPointer<AutomaticW> list = w->findChild<AutomaticW *>();
    ASSERT_TRUE(list);
    QApplication::setActiveWindow(list);
    list->AutomaticLB->setFocus();
    Settle();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(list->AutomaticLB->listIndex(), 1);
    EXPECT_TRUE(list->EditPB->isEnabled());
    press(Qt::Key_Return);
    ASSERT_TRUE(list->openSheet()) << "Return opened no edit window";
    EXPECT_TRUE(qobject_cast<AutomaticEW *>(list->openSheet()));
    list->openSheet()->close();
    Settle();
    ASSERT_TRUE(list);
    QApplication::setActiveWindow(list);
    list->AutomaticLB->setFocus();
    Settle();
    if (list->AutomaticLB->listIndex() != 1) {
        press(Qt::Key_Home);
        press(Qt::Key_Down);
    }
    ASSERT_EQ(list->AutomaticLB->listIndex(), 1);
    press(Qt::Key_Delete);
    ASSERT_EQ(w->AutomaticCount, 1);
    EXPECT_EQ(w->Automatics[1].Name, QStringLiteral("Monthly salary"));
}

// ---- 3: Return that chooses from an open popup is the popup's alone ----------------------

TEST_F(KeyboardOnly, ReturnInAnOpenPopupChoosesWithoutOpeningASheet)
{
    struct Case {
        int viewPage;
        PopupMenu *popup;
    };
    const QList<Case> cases = {{0, w->AccountMenu}, {1, w->CatTMenu}, {1, w->CatMMenu},
                               {2, w->MonthMenu},   {3, w->CategoryMenu}};
    w->MainTabPanel->tabBar()->setFocus();
    Settle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.popup->objectName().toStdString());
        ASSERT_TRUE(tabTo(w->ViewTabPanel->tabBar()));
        while (w->ViewTabPanel->value() < c.viewPage)
            press(Qt::Key_Right);
        while (w->ViewTabPanel->value() > c.viewPage)
            press(Qt::Key_Left);
        ASSERT_TRUE(tabTo(c.popup));
        ASSERT_GT(c.popup->rowCount(), 1);
        const int before = c.popup->listIndex();
        press(Qt::Key_F4);   // opens the list
        ASSERT_TRUE(c.popup->view()->isVisible());
        const int want = before + 1 < c.popup->rowCount() ? before + 1 : 0;
        // The keys come as the window system brings them, through the
        // shortcut map, to the open list's own window.
        QWindow *open = c.popup->view()->window()->windowHandle();
        ASSERT_NE(open, nullptr);
        for (int i = 0; i < c.popup->rowCount() && c.popup->view()->currentIndex().row() != want; ++i)
            QTest::keyClick(open, Qt::Key_Down);
        QTest::keyClick(open, Qt::Key_Return);
        Settle();
        EXPECT_FALSE(c.popup->view()->isVisible());
        EXPECT_EQ(c.popup->listIndex(), want);
        EXPECT_FALSE(newSheetOpen()) << "the Return that chose also opened New Transaction";
        for (TransactionNew *s : w->findChildren<TransactionNew *>())
            s->close();
        Settle();
        QApplication::setActiveWindow(w);
        c.popup->setFocus();
        Settle();
    }
}

// ---- 6: every menu entry has a letter of its own ------------------------------------------

TEST_F(KeyboardOnly, EveryMenuEntryHasAMnemonicOfItsOwnAndKeepsItsText)
{
    int entries = 0;
    std::function<void(QMenu *)> walk = [&](QMenu *menu) {
        QString letters;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty() || menu->objectName() == QLatin1String("FileSelect")
                || menu->objectName() == QLatin1String("WindowMenu"))
                continue;
            ++entries;
            const QString shown = a->text();
            QString plain = shown;
            plain.replace(QLatin1String("&&"), QLatin1String("\x01"));
            const qsizetype at = plain.indexOf(QLatin1Char('&'));
            ASSERT_GE(at, 0) << shown.toStdString() << " has no mnemonic";
            ASSERT_LT(at + 1, plain.size());
            const QChar letter = plain[at + 1].toLower();
            EXPECT_FALSE(letters.contains(letter)) << shown.toStdString() << " shares its letter";
            letters += letter;
            plain.remove(at, 1);
            plain.replace(QLatin1String("\x01"), QLatin1String("&"));
            MenuItem *item = w->MenuItemNamed(a->objectName());
            ASSERT_NE(item, nullptr) << a->objectName().toStdString();
            EXPECT_EQ(plain, item->Text);
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QAction *top : w->menuBar()->actions())
        if (top->menu())
            walk(top->menu());
    EXPECT_GT(entries, 20);
}

// ---- 8: a sheet opens with the keys in its first field ------------------------------------

TEST_F(KeyboardOnly, EachEntrySheetOpensInItsDayFieldAndTheKeysTypedAtOnceLandInTheirFields)
{
    // The day and month of the last entry saved stand in a new sheet: the
    // typed day replaces them.
    w->LastDay = QStringLiteral("9");
    w->LastMonth = QStringLiteral("7");
    struct Case {
        const char *what;
        std::function<void()> open;
        std::function<QDialog *()> sheet;
        QString dayBefore;
        // What is typed, a Tab between two texts, in the sheet's own order.
        QStringList keys;
        std::function<QStringList(QDialog *)> fields;
        QString want;
        std::function<QLineEdit *(QDialog *)> dayField;
    };
    auto shown = [this](auto *type) {
        return [this, type]() -> QDialog * {
            using Sheet = std::remove_pointer_t<decltype(type)>;
            for (Sheet *s : w->findChildren<Sheet *>())
                if (s->isVisible())
                    return s;
            return nullptr;
        };
    };
    const QList<Case> cases = {
        {"New Transaction",
         [&] {
             ASSERT_TRUE(tabTo(w->NewTrans));
             press(Qt::Key_Space);
         },
         shown(static_cast<TransactionNew *>(nullptr)), "9",
         // Tab past the OK and Omit boxes beside the amount and Split beside the category.
         {"3", "8", "54.20", "", "", "G", "", "Supermarket"},
         [](QDialog *d) {
             auto *s = static_cast<TransactionNew *>(d);
             return QStringList {s->DayField->text(), s->MonthField->text(), s->AmntField->text(),
                                 s->NTCatMenu->currentText(), s->DescField->text()};
         },
         "3 8 54.20 Groceries Supermarket",
         [](QDialog *d) { return static_cast<TransactionNew *>(d)->DayField; }},
        // The edit sheet's order, as it reads: day, month, category, description, amount.
        {"Edit Transaction",
         [&] {
             ASSERT_TRUE(tabTo(w->TransListBox));
             press(Qt::Key_Home);   // the first row, Market of 10 July
             press(Qt::Key_Return);
         },
         shown(static_cast<TransactionEdit *>(nullptr)), "10",
         {"4", "8", "", "Supermarket", "54.20"},
         [](QDialog *d) {
             auto *s = static_cast<TransactionEdit *>(d);
             return QStringList {s->DayField->text(), s->MonthField->text(), s->DescField->text(),
                                 s->AmountField->text(), s->ETCatMenu->currentText()};
         },
         "4 8 Supermarket 54.20 Groceries",
         [](QDialog *d) { return static_cast<TransactionEdit *>(d)->DayField; }},
    };
    w->MainTabPanel->tabBar()->setFocus();
    Settle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        QDialog *sheet = c.sheet();
        ASSERT_NE(sheet, nullptr);
        QApplication::setActiveWindow(sheet);
        Settle();
        QLineEdit *day = c.dayField(sheet);
        ASSERT_EQ(QApplication::focusWidget(), day) << "the sheet opened on " << focusName().toStdString();
        EXPECT_EQ(day->text(), c.dayBefore);
        EXPECT_EQ(day->selectedText(), c.dayBefore);
        for (qsizetype i = 0; i < c.keys.size(); ++i) {
            if (i > 0)
                press(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), c.keys[i]);
            Settle();
        }
        EXPECT_EQ(c.fields(sheet).join(u' ').toStdString(), c.want.toStdString());
        press(Qt::Key_Return);   // Save
        EXPECT_TRUE(ui.messages.isEmpty()) << str(ui.messages);
        bool booked = false;
        for (int i = 1; i <= w->EntryCount; ++i) {
            const Transaction &t = w->Ledger[i];
            booked |= t.Description == QStringLiteral("Supermarket") && t.Day == c.keys[0].toInt() && t.Month == 8
                      && t.Amount.SaveValue() == QStringLiteral("54.20");
        }
        EXPECT_TRUE(booked);
        // The entry sheet stays for the next entry, the keys again in its day;
        // Escape closes it, and a closed sheet is deleted.
        if (QPointer<QDialog> open = c.sheet()) {
            EXPECT_EQ(QApplication::focusWidget(), c.dayField(open));
            EXPECT_EQ(c.dayField(open)->selectedText(), c.keys[0]);
            press(Qt::Key_Escape);
            EXPECT_TRUE(open.isNull()) << "the sheet is still there after Escape";
        }
        Settle();
        QApplication::setActiveWindow(w);
        Settle();
    }
    EXPECT_EQ(w->EntryCount, 4);
}

TEST_F(KeyboardOnly, TheEntrySheetsHiddenSplitLineTakesNoKeys)
{
    ASSERT_TRUE(tabTo(w->NewTrans));
    press(Qt::Key_Space);
    TransactionNew *sheet = w->findChild<TransactionNew *>();
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    Settle();
    const std::map<const QWidget *, QString> names = {
        {sheet->DayField, "Day"},      {sheet->MonthField, "Month"},  {sheet->AmntField, "Amount"},
        {sheet->NTCatMenu, "Category"}, {sheet->DescField, "Description"}, {sheet->DefinePB, "Define"},
        {sheet->FastMenu, "Defines"},  {sheet->OKTickBox, "OK"},      {sheet->OmitBox, "Omit"},
        {sheet->SplitBox, "Split"},    {sheet->AmntField1, "Amount1"}, {sheet->NTCatMenu1, "Category1"},
        {sheet->DescField1, "Description1"}, {sheet->OKTickBox1, "OK1"}, {sheet->TNCloseButton, "Close"},
        {sheet->SaveButton, "Save"}};
    QStringList round;
    const QWidget *start = QApplication::focusWidget();
    for (int i = 0; i < 40; ++i) {
        const auto it = names.find(QApplication::focusWidget());
        round << (it == names.end() ? QStringLiteral("(other)") : it->second);
        press(Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
    }
    // As the sheet reads, from the day on; the favourites popup has no
    // rows in these books and takes no keys.
    EXPECT_EQ(str(round), "Day Month Amount OK Omit Category Split Description Close Define Save");
}

// ---- 9: the register by keys: Space ticks, Delete keeps the place, the keys come back -------

TEST_F(KeyboardOnly, SpaceOnAChosenRowTicksItAsAClickOnItsBoxDoes)
{
    ASSERT_TRUE(tabTo(w->TransListBox));
    press(Qt::Key_Down);
    press(Qt::Key_Down);   // the second row, Pay
    ASSERT_EQ(w->TransListBox->listIndex(), 1);
    const int p = w->TransRows->LedgerIndexAt(1);
    ASSERT_EQ(w->Ledger[p].Description, QStringLiteral("Pay"));
    ASSERT_FALSE(w->isWindowModified());
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "tick" : "untick");
        press(Qt::Key_Space);
        EXPECT_EQ(w->Ledger[p].OKTick, ticked);
        EXPECT_EQ(w->TransListBox->cellCheck(1, 0), ticked);
        EXPECT_TRUE(w->DirtyData);
        EXPECT_TRUE(w->isWindowModified());
        EXPECT_EQ(w->TransListBox->listIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), w->TransListBox);
        EXPECT_TRUE(w->EditTrans->isEnabled());
    }
    // The others are left as they were.
    for (int i = 1; i <= w->EntryCount; ++i)
        EXPECT_FALSE(w->Ledger[i].OKTick) << i;
}

TEST_F(KeyboardOnlyLongRegister, DeleteChoosesTheRowThatTookThePlaceAndTheRowsOnScreenStay)
{
    ASSERT_TRUE(tabTo(w->TransListBox));
    press(Qt::Key_Down);
    for (int i = 0; i < 2; ++i)
        press(Qt::Key_PageDown);
    const int row = w->TransListBox->listIndex();
    const int top = w->TransListBox->scrollPosition();
    ASSERT_GT(top, 0);
    ASSERT_GT(row, top);
    ASSERT_LT(row + 3, w->TransListBox->rowCount() - 1);
    const QStringList above = shownFromTop(row - top);
    QStringList gone;
    // Three deletes in a row by the Delete key alone.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const QString next = w->TransListBox->cell(row + 1, 2);
        gone << w->TransListBox->cell(row, 2);
        press(Qt::Key_Delete);
        EXPECT_EQ(w->TransListBox->listIndex(), row);
        EXPECT_EQ(w->TransListBox->cell(row, 2), next);
        EXPECT_EQ(w->TransListBox->scrollPosition(), top);
        EXPECT_EQ(shownFromTop(row - top), above);
        EXPECT_EQ(QApplication::focusWidget(), w->TransListBox) << focusName().toStdString();
        EXPECT_TRUE(w->EditTrans->isEnabled());
        EXPECT_TRUE(w->DeleteTrans->isEnabled());
    }
    EXPECT_EQ(w->EntryCount, 60);
    for (int i = 1; i <= w->EntryCount; ++i)
        EXPECT_FALSE(gone.contains(w->Ledger[i].Description)) << w->Ledger[i].Description.toStdString();
    // At the end the row above takes the choice.
    press(Qt::Key_End);
    const int last = w->TransListBox->rowCount() - 1;
    ASSERT_EQ(w->TransListBox->listIndex(), last);
    const QString before = w->TransListBox->cell(last - 1, 2);
    press(Qt::Key_Delete);
    EXPECT_EQ(w->TransListBox->listIndex(), last - 1);
    EXPECT_EQ(w->TransListBox->cell(last - 1, 2), before);
    EXPECT_TRUE(onScreen(last - 1));
}

TEST_F(KeyboardOnlyLongRegister, ASavedEntryIsChosenAndShownAndTheKeysComeBackWhereTheSheetWasOpened)
{
    struct Case {
        bool isNew;           // New Transaction, else Edit on the top row
        QStringList keys;     // from the sheet's day field, Tab between
        QString description;  // of the entry saved
    };
    const QList<Case> cases = {
        // An entry at the register's end, far below the rows on screen.
        {true, {"30", "8", "12.00", "", "", "G", "", "Late"}, "Late"},
        // The top row edited to a date near the end: it moves down out of sight.
        {false, {"29", "8"}, "Market"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        ASSERT_TRUE(tabTo(w->TransListBox));
        press(Qt::Key_Home);
        ASSERT_EQ(w->TransListBox->scrollPosition(), 0);
        QDialog *sheet = nullptr;
        if (c.isNew) {
            ASSERT_TRUE(tabTo(w->NewTrans));
            press(Qt::Key_Space);
            sheet = w->findChild<TransactionNew *>();
        } else {
            press(Qt::Key_Return);
            sheet = w->findChild<TransactionEdit *>();
        }
        ASSERT_NE(sheet, nullptr);
        QPointer<QDialog> open(sheet);
        QApplication::setActiveWindow(sheet);
        Settle();
        for (qsizetype i = 0; i < c.keys.size(); ++i) {
            if (i > 0)
                press(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), c.keys[i]);
        }
        press(Qt::Key_Return);   // Save
        EXPECT_TRUE(ui.messages.isEmpty()) << str(ui.messages);
        if (open && open->isVisible())
            press(Qt::Key_Escape);   // the entry sheet stays until closed
        Settle();
        EXPECT_TRUE(!open || !open->isVisible());
        // The window system gives the document window back its turn.
        QApplication::setActiveWindow(w);
        Settle();
        const int row = w->TransListBox->listIndex();
        ASSERT_GE(row, 0) << "no row is chosen";
        EXPECT_EQ(w->Ledger[w->TransRows->LedgerIndexAt(row)].Description, c.description);
        EXPECT_TRUE(onScreen(row)) << row << " of " << w->TransListBox->scrollPosition();
        EXPECT_TRUE(w->EditTrans->isEnabled());
        // The keys are back on the New button, or in the register the edit
        // was opened from; there Page Up moves in it and leaves the account
        // as it was.
        EXPECT_EQ(QApplication::focusWidget(), c.isNew ? static_cast<QWidget *>(w->NewTrans) : w->TransListBox)
            << focusName().toStdString();
        ASSERT_TRUE(tabTo(w->TransListBox));
        ASSERT_EQ(w->TransListBox->listIndex(), row);
        const int account = w->AccountMenu->listIndex();
        press(Qt::Key_PageUp);
        EXPECT_EQ(w->AccountMenu->listIndex(), account);
        EXPECT_LT(w->TransListBox->listIndex(), row);
    }
}

// Closing a window gives the keys back to the control that had them when it
// opened: the button that opened it, the list its row was opened from.
TEST_F(KeyboardOnly, WhenAWindowOfTheDocumentClosesTheKeysGoBackWhereTheyStoodAsItOpened)
{
    struct Case {
        const char *what;
        QWidget *from;   // where the keys stand when the window is opened
        std::function<void()> openAndClose;
        std::function<void()> before = [] { };   // what makes `from` usable
    };
    auto closeByEscape = [this](QDialog *d) {
        d->show();
        QApplication::setActiveWindow(d);
        Settle();
        press(Qt::Key_Escape);
        if (d->isVisible())
            d->hide();
        return d->result();
    };
    const QList<Case> cases = {
        {"New Transaction", w->NewTrans,
         [&] {
             press(Qt::Key_Space);
             auto *s = w->findChild<TransactionNew *>();
             ASSERT_NE(s, nullptr);
             QApplication::setActiveWindow(s);
             Settle();
             press(Qt::Key_Escape);
         }},
        {"Edit Transaction", w->TransListBox,
         [&] {
             press(Qt::Key_Down);
             press(Qt::Key_Return);
             auto *s = w->findChild<TransactionEdit *>();
             ASSERT_NE(s, nullptr);
             QApplication::setActiveWindow(s);
             Settle();
             press(Qt::Key_Escape);
         }},
        // Saved: the redisplay after the Save greys Edit a moment, and the
        // framework moves the window's keys on, to the account popup; they
        // go back to the Edit button, where they stood as the sheet opened.
        {"Edit Transaction by the Edit button, saved", w->EditTrans,
         [&] {
             press(Qt::Key_Space);
             auto *s = w->findChild<TransactionEdit *>();
             ASSERT_NE(s, nullptr);
             QPointer<QDialog> open(s);
             QApplication::setActiveWindow(s);
             Settle();
             ASSERT_TRUE(s->isAncestorOf(QApplication::focusWidget()));
             press(Qt::Key_Return);   // Save
             EXPECT_TRUE(ui.messages.isEmpty()) << str(ui.messages);
             EXPECT_TRUE(!open || !open->isVisible());
         },
         [&] { w->TransListBox->setListIndex(0); }},
        {"New Account", w->NewAcButton,
         [&] {
             ui.dialogScripts.push_back(closeByEscape);
             press(Qt::Key_Space);
         }},
        {"Edit Account", w->AccountListBox,
         [&] {
             ui.dialogScripts.push_back(closeByEscape);
             press(Qt::Key_Down);
             press(Qt::Key_Return);
         }},
        // A Help window, from the menu while the keys stood on a button.
        {"Introduction", w->NewTrans,
         [&] {
             ASSERT_TRUE(ChooseMenuItem(w, QStringLiteral("HelpIntroduction")));
             // Held by a guarded pointer: the window deletes itself as it
             // closes.
             QPointer<IntroCoinharbor> help = w->findChild<IntroCoinharbor *>();
             ASSERT_TRUE(help);
             QApplication::setActiveWindow(help);
             Settle();
             press(Qt::Key_Escape);
             EXPECT_TRUE(!help || !help->isVisible());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setActiveWindow(w);
        w->MainTabPanel->tabBar()->setFocus();
        Settle();
        c.before();
        ASSERT_TRUE(tabTo(c.from));
        c.openAndClose();
        Settle();
        EXPECT_TRUE(ui.dialogScripts.empty());
        ui.dialogScripts.clear();
        QApplication::setActiveWindow(w);
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), c.from) << focusName().toStdString();
    }
}

// ---- 10: small windows and every window's Tab round -----------------------------------------

TEST_F(KeyboardOnly, VersionCheckShowsItsFocusAndEscapeOrReturnOnCloseLeavesIt)
{
    struct Case {
        const char *what;
        std::function<void()> keys;
    };
    const Case cases[] = {
        {"Escape", [&] { press(Qt::Key_Escape); }},
        {"Return on Close", [&] {
             press(Qt::Key_Tab);
             press(Qt::Key_Return);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setActiveWindow(w);
        Settle();
        ChooseMenuItem(w, QStringLiteral("HelpCheckVersion"));
        Settle();
        QPointer<VersionCheck> v = w->findChild<VersionCheck *>();
        ASSERT_TRUE(v);
        QApplication::setActiveWindow(v);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), v->CheckPB) << describe(QApplication::focusWidget()).toStdString();
        // The style is told to draw the focus: the button shows it.
        QStyleOptionButton shown;
        shown.initFrom(v->CheckPB);
        EXPECT_TRUE(shown.state & QStyle::State_HasFocus);
        EXPECT_TRUE(shown.state & QStyle::State_KeyboardFocusChange);
        EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Version Check")));
        c.keys();
        Settle();
        EXPECT_TRUE(!v || !v->isVisible()) << "the window stays open";
        EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("Version Check")));
        if (v)
            v->close();
        Settle();
    }
}

TEST_F(KeyboardOnly, EveryWindowsTabRoundReachesEachControlAndLeavesEach)
{
    QStringList faults;
    auto check = [&](const QString &what, QWidget *window) {
        window->show();
        QApplication::setActiveWindow(window);
        Settle();
        for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)})
            for (const QString &f : tabRoundFaults(window, mods))
                faults << what + QStringLiteral(": ") + f;
    };
    // A window run modally comes through the dialog seam.
    auto modal = [&](const QString &what) {
        ui.dialogScripts.push_back([&, what](QDialog *d) {
            check(what, d);
            d->hide();
            return int(QDialog::Rejected);
        });
    };
    struct Case {
        QString what;
        std::function<void()> open;
        std::function<QWidget *()> left;   // a window the command leaves open (none: modal)
    };
    auto openByButton = [&](Qt::Key page, QPushButton *button) {
        ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
        press(page);
        ASSERT_TRUE(tabTo(button));
        press(Qt::Key_Space);
    };
    auto openFirstRow = [&](Qt::Key page, ListBox *list) {
        ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
        press(page);
        ASSERT_TRUE(tabTo(list));
        press(Qt::Key_Down);   // the first arrow chooses the first row
        press(Qt::Key_Return);
    };
    auto shownOf = [this](const char *cls) {
        return [this, cls]() -> QWidget * {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->inherits(cls))
                    return top;
            return nullptr;
        };
    };
    const QList<Case> cases = {
        {"New Account", [&] { modal("New Account"); openByButton(Qt::Key_Left, w->NewAcButton); }, nullptr},
        {"Edit Account", [&] { modal("Edit Account"); openFirstRow(Qt::Key_Left, w->AccountListBox); }, nullptr},
        {"New Category", [&] { modal("New Category"); openByButton(Qt::Key_Right, w->NewCatButton); }, nullptr},
        {"Edit Category", [&] { modal("Edit Category"); openFirstRow(Qt::Key_Right, w->CatListBox); }, nullptr},
        {"About", [&] { modal("About"); ChooseMenuItem(w, QStringLiteral("AppleAboutCoin")); }, nullptr},
        {"Preferences", [&] { ChooseMenuItem(w, QStringLiteral("HelpPreferences")); }, shownOf("ApplePref")},
        {"Version Check", [&] { ChooseMenuItem(w, QStringLiteral("HelpCheckVersion")); }, shownOf("VersionCheck")},
        {"Introduction", [&] { ChooseMenuItem(w, QStringLiteral("HelpIntroduction")); },
         shownOf("IntroCoinharbor")},
        {"Getting Started", [&] { ChooseMenuItem(w, QStringLiteral("HelpGetS")); }, shownOf("GettingS")},
        {"New Transaction", [&] { openByButton(Qt::Key_Left, w->NewTrans); }, shownOf("TransactionNew")},
        {"Edit Transaction",
         [&] {
             ASSERT_TRUE(tabTo(w->TransListBox));
             press(Qt::Key_Down);
             press(Qt::Key_Return);
         },
         shownOf("TransactionEdit")},
        {"Automatics", [&] { ChooseMenuItem(w, QStringLiteral("TransactionsAutomatic")); }, shownOf("AutomaticW")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        QApplication::setActiveWindow(w);
        w->MainTabPanel->tabBar()->setFocus();
        Settle();
        c.open();
        Settle();
        EXPECT_TRUE(ui.dialogScripts.empty()) << "the window did not open";
        ui.dialogScripts.clear();
        if (c.left) {
            QWidget *window = c.left();
            ASSERT_NE(window, nullptr) << "the window did not open";
            check(c.what, window);
            window->close();
            Settle();
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << str(faults);
}

TEST_F(KeyboardOnlyNoAccounts, NewAccountsStartMonthAndYearAreReachedAndChosenByKeys)
{
    QStringList faults;
    int month = -1, monthBefore = -1, year = -1, yearBefore = -1;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *a = qobject_cast<AccountNew *>(d);
        EXPECT_NE(a, nullptr);
        if (!a)
            return int(QDialog::Rejected);
        d->show();
        QApplication::setActiveWindow(d);
        Settle();
        EXPECT_TRUE(a->MonthMenu->isEnabled());
        EXPECT_TRUE(a->YearMenu->isEnabled());
        for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)})
            faults << tabRoundFaults(d, mods);
        // The popups take the arrow keys as they take a click.
        monthBefore = a->MonthMenu->listIndex();
        if (tabTo(a->MonthMenu))
            press(monthBefore + 1 < a->MonthMenu->rowCount() ? Qt::Key_Down : Qt::Key_Up);
        yearBefore = a->YearMenu->listIndex();
        if (tabTo(a->YearMenu))
            press(yearBefore + 1 < a->YearMenu->rowCount() ? Qt::Key_Down : Qt::Key_Up);
        month = a->MonthMenu->listIndex();
        year = a->YearMenu->listIndex();
        d->hide();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(tabTo(w->MainTabPanel->tabBar()));
    press(Qt::Key_Left);
    ASSERT_TRUE(tabTo(w->NewAcButton));
    press(Qt::Key_Space);
    Settle();
    EXPECT_TRUE(ui.dialogScripts.empty()) << "New Account did not open";
    EXPECT_TRUE(faults.isEmpty()) << str(faults);
    EXPECT_NE(month, monthBefore);
    EXPECT_GE(month, 0);
    EXPECT_NE(year, yearBefore);
    EXPECT_GE(year, 0);
}

// ---- 4: a German ordinal day is refused with what to type instead ---------------------------

TEST_F(KeyboardOnlyGerman, AnOrdinalDayIsRefusedNamingItsFieldWithTheWarningIcon)
{
    w->MainTabPanel->tabBar()->setFocus();
    Settle();
    press(Qt::Key_Return);   // no list has the focus: the window's New Transaction
    TransactionNew *sheet = nullptr;
    for (TransactionNew *s : w->findChildren<TransactionNew *>())
        if (s->isVisible())
            sheet = s;
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    Settle();
    const QString rule = QStringLiteral(
        " no date: the day and the month are whole numbers, typed without a point or any other sign (the day "
        "from 1 to 31, the month from 1 to 12).");
    struct Case {
        const char *day, *month;
        QString said;   // empty: booked
    };
    const Case cases[] = {
        {"5.", "8", QStringLiteral("Invalid date field\nThe Day field holds") + rule},
        {"5", "8.", QStringLiteral("Invalid date field\nThe Month field holds") + rule},
        {"5.", "8.", QStringLiteral("Invalid date field\nThe Day and Month fields hold") + rule},
        {"5", "8", QString()},
    };
    auto typeInto = [&](QLineEdit *field, const char *text) {
        ASSERT_TRUE(tabTo(field));
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(text));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + c.month);
        ui.messages.clear();
        ui.icons.clear();
        typeInto(sheet->DayField, c.day);
        typeInto(sheet->MonthField, c.month);
        typeInto(sheet->AmntField, "7,50");
        ASSERT_TRUE(tabTo(sheet->NTCatMenu));
        if (sheet->NTCatMenu->listIndex() < 0)
            press(Qt::Key_Down);
        typeInto(sheet->DescField, "Bread");
        press(Qt::Key_Return);   // the sheet's default button, Save
        if (c.said.isEmpty()) {
            EXPECT_TRUE(ui.messages.isEmpty()) << str(ui.messages);
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.first(), c.said);
        EXPECT_EQ(ui.icons.first(), MessageIcon::Caution);
        EXPECT_EQ(w->EntryCount, 3);
    }
    ASSERT_EQ(w->EntryCount, 4);
    bool booked = false;
    for (int i = 1; i <= w->EntryCount; ++i)
        booked |= w->Ledger[i].Description == QStringLiteral("Bread") && w->Ledger[i].Day == 5
                  && w->Ledger[i].Month == 8 && w->Ledger[i].Amount.SaveValue() == QStringLiteral("7.50");
    EXPECT_TRUE(booked);
}

// ---- 5: the summaries' empty totals are zero in the user's own format -----------------------

TEST_F(KeyboardOnlyGerman, EmptySummaryTotalsShowZeroInTheUsersFormat)
{
    // Beside the lists' own figures, never the program's "$0.00".
    EXPECT_EQ(w->AccountListBox->cell(0, 2), QStringLiteral("1.000,00€"));
    for (ListBox *f : {w->BTotalField, w->MTotalField, w->YTotalField, w->TotField, w->AveField, w->YTDField})
        EXPECT_EQ(f->cell(0, 0), QStringLiteral("0,00€")) << f->objectName().toStdString();
}

TEST_F(KeyboardOnly, EmptySummaryTotalsShowTheProgramsOwnZeroInItsOwnFormat)
{
    for (ListBox *f : {w->BTotalField, w->MTotalField, w->YTotalField, w->TotField, w->AveField, w->YTDField})
        EXPECT_EQ(f->cell(0, 0), QStringLiteral("$0.00")) << f->objectName().toStdString();
}

}   // namespace
