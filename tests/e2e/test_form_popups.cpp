// A wheel turned over a closed popup of a sheet, to scroll or by accident,
// changes nothing there until the popup has the keys (clicked or tabbed
// into); then it turns the popup as before. The main window's popups, which
// choose only what is shown, keep the wheel.
//
// A name typed into any popup, spaces and all, chooses the row of that whole
// name; Escape on an open list closes the list and leaves its window open.

#include "automatics/AutomaticSheets.h"
#include "automatics/AutomaticW.h"
#include "controls/PopupMenu.h"
#include "controls/TabPanel.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "reports/RegisterReports.h"
#include "support/BooksByKeys.h"
#include "support/WheelNotch.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

namespace {

void wheelOver(QWidget *w)
{
    WheelNotchOver(w);
    Settle();
}

// The test books, with names of two words whose second word begins
// another row: a category "To Savings" beside "Salary", a favourite "Corner
// Paper" beside "Paper", an account numbered "Cash Box".
const char *kListBooks = R"(<?xml version="1.0" encoding="UTF-8"?>
<Coinharbor><Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>

<Year Date="2006" Accounts="3" Categories="3" Automatics="1" Fastcodes="3" Transactions="2">
<Accounts><Account Desc="Checking" Numb="C-1" Init="1000.00" Final="1000.00" Bank="1"/>
<Account Desc="Savings" Numb="S-1" Init="500.00" Final="500.00" Bank="2"/>
<Account Desc="Cash" Numb="Cash Box" Init="20.00" Final="20.00" Bank="3"/>
</Accounts>
<Categories><Category Desc="Groceries" Numb="1" Amnt="300.00" ToAcnt="0" CatNum="1" Exp="True" Trans="False"/>
<Category Desc="Salary" Numb="1" Amnt="-1.00" ToAcnt="0" CatNum="2" Exp="False" Trans="False"/>
<Category Desc="To Savings" Numb="1" Amnt="0.00" ToAcnt="2" CatNum="3" Exp="False" Trans="True"/>
</Categories>
<Automatics><Automatic Name="Rent" Amnt="700.00" Kind="0" Start="7" Day="1" Freq="M"/>
</Automatics>
<Fastcodes><Fastcode Name="Coffee" Amnt="4.50" Cat="1"/>
<Fastcode Name="Paper" Amnt="2.00" Cat="1"/>
<Fastcode Name="Corner Paper" Amnt="3.00" Cat="1"/>
</Fastcodes>

<Transactions><Transaction Desc="Market" Acnt="1" ToAcnt="0" Amnt="50.00" Day="10" Mnth="7" Kind="0" Exp="True" Trans="False" Tick="False" Omit="False"/>
<Transaction Desc="Pay" Acnt="1" ToAcnt="0" Amnt="2000.00" Day="25" Mnth="7" Kind="1" Exp="False" Trans="False" Tick="False" Omit="False"/>
</Transactions></Year>
</Coinharbor>
)";

struct Sheet;
class FormPopups : public OnBooks, public ::testing::WithParamInterface<const Sheet *> {
protected:
    QByteArray books() const override { return kListBooks; }
};

struct Sheet {
    const char *name;
    // Opens the sheet as the user does and runs `inside` on it, open and active.
    std::function<void(FormPopups &, const std::function<void(QWidget *)> &inside)> open;
    std::function<QList<PopupMenu *>(QWidget *)> popups;
};

void PrintTo(const Sheet *s, std::ostream *os)
{
    *os << s->name;
}

// Counts the wheel events that reach it.
struct WheelCount : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Wheel)
            ++count;
        return false;
    }
};

void activeSheet(QWidget *sheet, const std::function<void(QWidget *)> &inside)
{
    ASSERT_NE(sheet, nullptr) << "the sheet did not open";
    QApplication::setActiveWindow(sheet);
    Settle();
    inside(sheet);
}

void fromAutomatics(FormPopups &t, bool edit, const std::function<void(QWidget *)> &inside)
{
    ChooseMenuItem(t.w, QStringLiteral("TransactionsAutomatic"));
    Settle();
    auto *list = t.w->findChild<AutomaticW *>();
    ASSERT_NE(list, nullptr);
    if (edit) {
        FormPopups::chooseFirstRow(list->AutomaticLB);
        list->EditPB->click();
    } else {
        list->NewPB->click();
    }
    Settle();
    activeSheet(t.w->findChild<AutomaticSheet *>(), inside);
}

QList<PopupMenu *> automaticPopups(QWidget *s)
{
    auto *a = qobject_cast<AutomaticSheet *>(s);
    return {a->CatMenu, a->FreqMenu, a->StartMenu};
}

// The review is modal: its script holds it open while the popups are tried.
void review(FormPopups &t, bool split, const std::function<void(QWidget *)> &inside)
{
    // The statement names its account: a transfer chosen in the review is
    // then booked without asking which account the statement is of.
    const QString statement = t.dir.filePath(QStringLiteral("named.qif"));
    QFile out(statement);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("!Account\nNChecking\nTBank\n^\n!Type:Bank\nD15/07/2006\nT-25.00\nPSupermarket\n^\n");
    out.close();
    t.ui.files.push_back(statement);
    bool opened = false;
    t.ui.dialogScripts.push_back([&](QDialog *d) {
        opened = true;
        auto *r = qobject_cast<ImportQIFTransaction *>(d);
        EXPECT_NE(r, nullptr);
        if (!r)
            return int(QDialog::Rejected);
        d->show();
        if (split)
            r->SplitBox->setChecked(true);
        activeSheet(r, inside);
        r->CancelPB->click();
        return d->result();
    });
    ChooseMenuItem(t.w, QStringLiteral("FileImportQIF"));
    Settle();
    EXPECT_TRUE(opened) << "the review did not open";
}

// Print Transactions' month picker is modal: its script holds it open
// while its popup is tried, then cancels.
void printMonth(FormPopups &t, const std::function<void(QWidget *)> &inside)
{
    bool opened = false;
    t.ui.dialogScripts.push_back([&](QDialog *d) {
        opened = true;
        auto *picker = qobject_cast<PrintW *>(d);
        EXPECT_NE(picker, nullptr);
        if (!picker)
            return int(QDialog::Rejected);
        d->show();
        activeSheet(picker, inside);
        picker->CancelButton->click();
        return d->result();
    });
    t.w->PrintTrans->click();
    Settle();
    EXPECT_TRUE(opened) << "the month picker did not open";
}

const Sheet kSheets[] = {
    {"NewTransaction",
     [](FormPopups &t, const auto &inside) {
         t.w->NewTrans->click();
         Settle();
         activeSheet(t.w->findChild<TransactionNew *>(), inside);
     },
     [](QWidget *s) {
         auto *n = qobject_cast<TransactionNew *>(s);
         return QList<PopupMenu *> {n->FastMenu, n->NTCatMenu};
     }},
    {"NewTransactionSplit",
     [](FormPopups &t, const auto &inside) {
         t.w->NewTrans->click();
         Settle();
         auto *n = t.w->findChild<TransactionNew *>();
         ASSERT_NE(n, nullptr);
         n->SplitBox->setChecked(true);
         activeSheet(n, inside);
     },
     [](QWidget *s) { return QList<PopupMenu *> {qobject_cast<TransactionNew *>(s)->NTCatMenu1}; }},
    {"EditTransaction",
     [](FormPopups &t, const auto &inside) {
         FormPopups::chooseFirstRow(t.w->TransListBox);
         t.w->EditTrans->click();
         Settle();
         activeSheet(t.w->findChild<TransactionEdit *>(), inside);
     },
     [](QWidget *s) { return QList<PopupMenu *> {qobject_cast<TransactionEdit *>(s)->ETCatMenu}; }},
    {"NewAutomatic", [](FormPopups &t, const auto &inside) { fromAutomatics(t, false, inside); }, automaticPopups},
    {"EditAutomatic", [](FormPopups &t, const auto &inside) { fromAutomatics(t, true, inside); }, automaticPopups},
    {"QifReview", [](FormPopups &t, const auto &inside) { review(t, false, inside); },
     [](QWidget *s) { return QList<PopupMenu *> {qobject_cast<ImportQIFTransaction *>(s)->NTCatMenu}; }},
    {"QifReviewSplit", [](FormPopups &t, const auto &inside) { review(t, true, inside); },
     [](QWidget *s) { return QList<PopupMenu *> {qobject_cast<ImportQIFTransaction *>(s)->NTCatMenu1}; }},
    {"PrintMonth", printMonth, [](QWidget *s) { return QList<PopupMenu *> {qobject_cast<PrintW *>(s)->Months}; }},
};

TEST_P(FormPopups, TheWheelChangesAClosedPopupOnlyOnceItHasTheKeys)
{
    const Sheet &s = *GetParam();
    int tried = 0;
    s.open(*this, [&](QWidget *sheet) {
        for (PopupMenu *p : s.popups(sheet)) {
            if (!p->isVisibleTo(sheet))
                continue;   // not offered for this entry
            SCOPED_TRACE(p->accessibleName().toStdString() + " " + p->text().toStdString());
            ASSERT_GE(p->rowCount(), 2);
            // The keys somewhere else in the sheet, as after typing a field
            // (a button where the sheet has no field).
            QWidget *elsewhere = nullptr;
            for (QWidget *f : sheet->findChildren<QWidget *>())
                if ((qobject_cast<QLineEdit *>(f) || (!elsewhere && qobject_cast<QPushButton *>(f)))
                    && f->isVisibleTo(sheet) && f->isEnabled() && f->window() == sheet && !p->isAncestorOf(f))
                    elsewhere = f;
            ASSERT_NE(elsewhere, nullptr);
            elsewhere->setFocus(Qt::TabFocusReason);
            Settle();
            const int before = p->listIndex();
            WheelCount parent;
            p->parentWidget()->installEventFilter(&parent);
            wheelOver(p);
            p->parentWidget()->removeEventFilter(&parent);
            EXPECT_EQ(p->listIndex(), before) << "the wheel changed a popup without the keys";
            EXPECT_FALSE(p->hasFocus()) << "the wheel gave the popup the keys";
            EXPECT_EQ(parent.count, 1) << "the wheel did not go on to what holds the popup";
            // Clicked or tabbed into, it turns.
            p->setFocus(Qt::TabFocusReason);
            Settle();
            wheelOver(p);
            EXPECT_NE(p->listIndex(), before) << "the wheel does not turn the popup that has the keys";
            ++tried;
        }
    });
    EXPECT_GT(tried, 0);
    ui.unexpected.clear();   // what closing the sheets asks is not this test's
}

INSTANTIATE_TEST_SUITE_P(EverySheet, FormPopups, ::testing::ValuesIn([] {
                             std::vector<const Sheet *> all;
                             for (const Sheet &s : kSheets)
                                 all.push_back(&s);
                             return all;
                         }()),
                         [](const ::testing::TestParamInfo<const Sheet *> &info) { return info.param->name; });

// ---- typed names and Escape, in every window that has a popup ----------------------------

// A definition window is modal: its script holds it open while its popups
// are tried, then leaves it as its Close or Cancel does.
void definitionWindow(FormPopups &t, int page, const std::function<void()> &open,
                      const std::function<void(QWidget *)> &inside)
{
    bool opened = false;
    t.ui.dialogScripts.push_back([&](QDialog *d) {
        opened = true;
        d->show();
        activeSheet(d, inside);
        d->reject();
        return d->result();
    });
    t.w->MainTabPanel->setValue(page);
    Settle();
    open();
    Settle();
    EXPECT_TRUE(opened) << "the window did not open";
}

const Sheet kDefinitionWindows[] = {
    {"NewCategory",
     [](FormPopups &t, const auto &inside) { definitionWindow(t, 1, [&t] { t.w->NewCatButton->click(); }, inside); },
     [](QWidget *s) {
         auto *c = qobject_cast<CategoryNew *>(s);
         c->TransferButton->click();   // the To list shows for a transfer
         return QList<PopupMenu *> {c->AccountMenu, c->ToMenu};
     }},
    {"EditCategory",
     [](FormPopups &t, const auto &inside) {
         definitionWindow(
             t, 1,
             [&t] {
                 FormPopups::chooseFirstRow(t.w->CatListBox);
                 t.w->EditCatButton->click();
             },
             inside);
     },
     [](QWidget *s) {
         auto *c = qobject_cast<CategoryEdit *>(s);
         return QList<PopupMenu *> {c->AccountMenu, c->ToMenu};
     }},
    // The main window's own popups, which choose what is shown.
    {"MainWindow",
     [](FormPopups &t, const auto &inside) {
         QApplication::setActiveWindow(t.w);
         Settle();
         inside(t.w);
     },
     [](QWidget *s) {
         auto *w = qobject_cast<Coinhrbr *>(s);
         return QList<PopupMenu *> {w->AccountMenu, w->CatTMenu, w->MonthMenu, w->CategoryMenu};
     }},
};

class ListKeys : public FormPopups {
protected:
    void SetUp() override
    {
        FormPopups::SetUp();
        // Keys typed one after another make one run however slow the machine.
        m_interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(60000);
    }
    void TearDown() override
    {
        QApplication::setKeyboardInputInterval(m_interval);
        FormPopups::TearDown();
    }

    // Shows the page of the main window that holds `p`, so it can take the keys.
    void showPageOf(PopupMenu *p)
    {
        if (p->window() != w)
            return;
        for (int page = 0; page < 4 && !p->isVisible(); ++page) {
            w->ViewTabPanel->setValue(page);
            Settle();
        }
    }

    // Each key to the control that has the keys as it comes, as a keyboard
    // types: once a list opens, the keys go to the open list.
    static void typeAtTheKeys(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.toLatin1());
        }
        Settle();
    }

    // The popups of the window that are shown and can take the keys.
    static QList<PopupMenu *> usable(const Sheet &s, QWidget *window)
    {
        QList<PopupMenu *> out;
        for (PopupMenu *p : s.popups(window))
            if (p->isVisibleTo(window) && p->isEnabled() && p->rowCount() > 0)
                out << p;
        return out;
    }

private:
    int m_interval = 0;
};

TEST_P(ListKeys, ANameTypedWithItsSpacesChoosesTheRowOfTheWholeName)
{
    const Sheet &s = *GetParam();
    int names = 0;
    s.open(*this, [&](QWidget *window) {
        for (PopupMenu *p : usable(s, window)) {
            showPageOf(p);
            for (int row = 0; row < p->rowCount(); ++row) {
                const QString name = p->list(row);
                // A name another row above begins with is found there first,
                // and a run of one letter goes from row to row: neither is
                // this test's.
                bool foundAbove = false;
                for (int above = 0; above < row; ++above)
                    foundAbove |= p->list(above).startsWith(name, Qt::CaseInsensitive);
                if (foundAbove || name.count(name.front()) == name.size() || !name.contains(u' '))
                    continue;
                SCOPED_TRACE(std::string(s.name) + " " + p->accessibleName().toStdString() + " \""
                             + name.toStdString() + "\"");
                p->setListIndex(-1);
                QApplication::setActiveWindow(window);
                p->setFocus(Qt::TabFocusReason);
                Settle();
                ASSERT_TRUE(p->hasFocus());
                ASSERT_NO_FATAL_FAILURE(typeAtTheKeys(name));
                EXPECT_FALSE(p->view()->isVisible()) << "the space opened the list";
                EXPECT_EQ(p->text(), name);
                if (p->view()->isVisible())
                    p->hidePopup();
                // Out of the run: a space now opens the list as it did.
                QTest::qWait(1);
                QApplication::setKeyboardInputInterval(0);
                QTest::qWait(5);
                QTest::keyClick(p, Qt::Key_Space);
                Settle();
                EXPECT_TRUE(p->view()->isVisible()) << "a space alone no longer opens the list";
                p->hidePopup();
                QApplication::setKeyboardInputInterval(60000);
                Settle();
                ++names;
            }
        }
        ui.unexpected.clear();
    });
    // Every window tried has a list holding a name of two words.
    EXPECT_GT(names, 0);
    ui.unexpected.clear();   // what closing the sheets asks is not this test's
}

// Escape on an open list, a row chosen or none: the list closes, the window
// stays with what was typed into it.
TEST_P(ListKeys, EscapeOnAnOpenListClosesTheListNeverItsWindow)
{
    const Sheet &s = *GetParam();
    int tried = 0;
    s.open(*this, [&](QWidget *window) {
        QPointer<QWidget> kept(window);
        for (PopupMenu *p : usable(s, window)) {
            showPageOf(p);
            for (const int chosen : {-1, 0}) {
                SCOPED_TRACE(std::string(s.name) + " " + p->accessibleName().toStdString() + " row "
                             + std::to_string(chosen));
                p->setListIndex(chosen);
                QApplication::setActiveWindow(window);
                p->setFocus(Qt::TabFocusReason);
                Settle();
                press(Qt::Key_Down, Qt::AltModifier);
                ASSERT_TRUE(p->view()->isVisible()) << "Alt+Down opened no list";
                // As the window system brings the key: to the open list's
                // own window, through the shortcut map.
                QWindow *open = p->view()->window()->windowHandle();
                ASSERT_NE(open, nullptr);
                QTest::keyClick(open, Qt::Key_Escape);
                Settle();
                EXPECT_FALSE(p->view()->isVisible());
                ASSERT_TRUE(kept && kept->isVisible()) << "Escape closed the window";
                EXPECT_EQ(p->listIndex(), chosen);
                ++tried;
            }
        }
        ui.unexpected.clear();
    });
    EXPECT_GT(tried, 0);
    ui.unexpected.clear();
}

std::vector<const Sheet *> everyWindowWithAPopup()
{
    std::vector<const Sheet *> all;
    for (const Sheet &s : kSheets)
        all.push_back(&s);
    for (const Sheet &s : kDefinitionWindows)
        all.push_back(&s);
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ListKeys, ::testing::ValuesIn(everyWindowWithAPopup()),
                         [](const ::testing::TestParamInfo<const Sheet *> &info) { return info.param->name; });

// Books without accounts yet, where New Account's Start lists are live.
class FirstAccount : public OnBooks {
protected:
    QByteArray books() const override
    {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<Coinharbor><Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>
<Year Date="2006" Accounts="0" Categories="0" Automatics="0" Fastcodes="0" Transactions="0">
<Accounts></Accounts><Categories></Categories><Automatics></Automatics><Fastcodes></Fastcodes>
<Transactions></Transactions></Year>
</Coinharbor>
)";
    }
};

// The first account's month and year lists, open, close by Escape alone.
TEST_F(FirstAccount, EscapeInTheStartListsClosesTheListNeverTheWindow)
{
    int tried = 0;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *a = qobject_cast<AccountNew *>(d);
        EXPECT_NE(a, nullptr);
        if (!a)
            return int(QDialog::Rejected);
        d->show();
        QApplication::setActiveWindow(d);
        Settle();
        for (PopupMenu *p : {a->MonthMenu, a->YearMenu}) {
            SCOPED_TRACE(p->accessibleName().toStdString());
            EXPECT_TRUE(p->isEnabled());
            p->setFocus(Qt::TabFocusReason);
            Settle();
            press(Qt::Key_Down, Qt::AltModifier);
            EXPECT_TRUE(p->view()->isVisible());
            if (QWindow *open = p->view()->window()->windowHandle())
                QTest::keyClick(open, Qt::Key_Escape);
            Settle();
            EXPECT_FALSE(p->view()->isVisible());
            EXPECT_TRUE(d->isVisible()) << "Escape closed the window";
            ++tried;
        }
        d->reject();
        return d->result();
    });
    w->MainTabPanel->setValue(0);
    Settle();
    w->NewAcButton->click();
    Settle();
    EXPECT_EQ(tried, 2);
    ui.unexpected.clear();
}

using MainWindowPopups = OnBooks;

// The register's account popup and the summaries' popups choose only what
// is shown: the wheel turns them at once.
TEST_F(MainWindowPopups, KeepTheWheel)
{
    for (PopupMenu *p : {w->AccountMenu, w->CategoryMenu}) {
        SCOPED_TRACE(p->objectName().toStdString());
        w->ViewTabPanel->setValue(p == w->AccountMenu ? 0 : 3);
        Settle();
        ASSERT_TRUE(p->isVisible());
        ASSERT_GE(p->rowCount(), 2);
        const int before = p->listIndex();
        wheelOver(p);
        EXPECT_NE(p->listIndex(), before);
    }
    EXPECT_EQ(w->MonthMenu->focusPolicy(), Qt::WheelFocus);
}

}   // namespace
