// A wheel turned over a closed popup of a sheet, to scroll or by accident,
// changes nothing there until the popup has the keys (clicked or tabbed
// into); then it turns the popup as before. The main window's popups, which
// choose only what is shown, keep the wheel.

#include "automatics/AutomaticSheets.h"
#include "automatics/AutomaticW.h"
#include "controls/PopupMenu.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "reports/RegisterReports.h"
#include "support/BooksByKeys.h"
#include "support/WheelNotch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

void wheelOver(QWidget *w)
{
    WheelNotchOver(w);
    Settle();
}

struct Sheet;
class FormPopups : public OnBooks, public ::testing::WithParamInterface<const Sheet *> { };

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
    t.ui.files.push_back(t.writeStatement());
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
