// What a screen reader hears of a popup menu: the row it shows, when the
// popup takes the keys and whenever the row changes under them.

#include "controls/PopupMenu.h"
#include "screenreader/AccessibleNames.h"
#include "support/Accessible.h"
#include "support/AccessibleEvents.h"
#include "support/Settle.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window with a labelled popup of three accounts beside a text field.
struct AccountPopup {
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QLabel *label = new QLabel(QStringLiteral("Account:"), &window);
    PopupMenu *popup = new PopupMenu(&window);

    AccountPopup()
    {
        label->setGeometry(10, 10, 80, 20);
        popup->setGeometry(100, 10, 150, 22);
        field->setGeometry(100, 40, 150, 22);
        accessible::LabelFor(label, popup);
        popup->addRows({QStringLiteral("Checking"), QStringLiteral("Savings"), QStringLiteral("Visa")});
    }
    void showWithKeysIn(QWidget *control)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        control->setFocus(Qt::TabFocusReason);
        Settle();
    }
    QAccessibleInterface *iface() const { return QAccessible::queryAccessibleInterface(popup); }
};

}   // namespace

TEST(PopupMenuAccessible, ThePopupHoldsItsChosenRowAsValueAndTextAndEachRowAsAnItem)
{
    AccountPopup p;
    struct Case {
        int row;
        QString shown;
    };
    for (const Case &c : {Case {-1, QString()}, Case {0, QStringLiteral("Checking")},
                          Case {2, QStringLiteral("Visa")}}) {
        SCOPED_TRACE(c.row);
        p.popup->setListIndex(c.row);
        QAccessibleInterface *iface = p.iface();
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::ComboBox);
        EXPECT_EQ(iface->text(QAccessible::Value), c.shown);
        // The reader reads what a popup shows through its text.
        QAccessibleTextInterface *text = iface->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), c.shown.size());
        EXPECT_EQ(text->text(0, text->characterCount()), c.shown);
        // Its name is still the label beside it.
        EXPECT_EQ(accessible_check::HeardName(iface), QStringLiteral("Account:"));
        // The rows, then the list it opens.
        ASSERT_EQ(iface->childCount(), 4);
        for (int r = 0; r < 3; ++r) {
            QAccessibleInterface *row = iface->child(r);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->text(QAccessible::Name), p.popup->list(r));
            EXPECT_EQ(row->state().selected, r == c.row) << r;
            EXPECT_EQ(row->parent(), iface);
            EXPECT_EQ(iface->indexOfChild(row), r);
        }
    }
    // Emptied, it has no rows to tell.
    p.popup->deleteAllRows();
    EXPECT_EQ(p.iface()->childCount(), 1);
    EXPECT_EQ(p.iface()->child(0)->role(), QAccessible::List);
    EXPECT_EQ(p.iface()->text(QAccessible::Value), QString());
}

TEST(PopupMenuAccessible, ARowChosenUnderTheKeysIsToldByItsNameAndNoOtherChangeTakesThem)
{
    AccountPopup p;
    p.popup->setListIndex(0);
    p.showWithKeysIn(p.popup);
    ASSERT_TRUE(p.popup->hasFocus());
    ToldToReader told;

    // By the arrow keys, as a blind user moves through the accounts.
    QTest::keyClick(p.popup, Qt::Key_Down);
    QTest::keyClick(p.popup, Qt::Key_Down);
    QTest::keyClick(p.popup, Qt::Key_Up);
    EXPECT_EQ(ToldToReader::focused().join(u','), QStringLiteral("Savings,Visa,Savings"));
    // Each as a row of the popup.
    for (QObject *control : ToldToReader::focusedControls())
        EXPECT_EQ(control, p.popup);

    // By the program, while the popup has the keys: heard as well.
    ToldToReader::clear();
    p.popup->setListIndex(2);
    EXPECT_EQ(ToldToReader::focused().join(u','), QStringLiteral("Visa"));

    p.field->setFocus(Qt::TabFocusReason);
    Settle();
    ToldToReader::clear();
    // Another control has the keys: the reader stays with it.
    p.popup->setListIndex(1);
    p.popup->deleteAllRows();
    p.popup->addRows({QStringLiteral("A"), QStringLiteral("B")});
    p.popup->setListIndex(0);
    EXPECT_EQ(ToldToReader::focused().join(u','), QString());

    // With the keys, filling and emptying is no choice of the user's.
    p.popup->setFocus(Qt::TabFocusReason);
    Settle();
    ToldToReader::clear();
    p.popup->deleteAllRows();
    p.popup->addRows({QStringLiteral("C"), QStringLiteral("D")});
    EXPECT_EQ(ToldToReader::focused().join(u','), QString());
}

// The open list names the popup its parent, and the popup lists it among
// its children: a screen reader walking either way finds the other.
TEST(PopupMenuAccessible, TheOpenListAndThePopupAgreeOnParentAndChild)
{
    AccountPopup p;
    p.popup->setListIndex(1);
    p.showWithKeysIn(p.popup);
    p.popup->showPopup();
    Settle();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(p.popup->view());
    ASSERT_NE(list, nullptr);
    QAccessibleInterface *popup = list->parent();
    ASSERT_EQ(popup, p.iface());
    const int at = popup->indexOfChild(list);
    ASSERT_GE(at, 0);
    EXPECT_EQ(popup->child(at), list);
    for (int c = 0; c < popup->childCount(); ++c)
        EXPECT_EQ(popup->child(c)->parent(), popup) << c;
    p.popup->hidePopup();
}

// A popup refilled with the row it showed chosen again tells a screen
// reader nothing, whatever else of its rows changed; a refill that chooses
// another row is heard as that row, under the keys.
TEST(PopupMenuAccessible, ARefillThatKeepsTheChosenRowTellsNothing)
{
    AccountPopup p;
    p.popup->setListIndex(0);
    p.showWithKeysIn(p.popup);
    ToldToReader told;
    auto said = [] {
        QStringList what;
        for (const ToldToReader::Event &e : std::as_const(ToldToReader::events()))
            if (e.type != QAccessible::TableModelChanged)
                what << QStringLiteral("%1 %2").arg(int(e.type), 0, 16).arg(e.name);
        return what;
    };
    p.popup->setRows({QStringLiteral("Checking"), QStringLiteral("Savings"), QStringLiteral("Visa")}, 0);
    p.popup->setRows({QStringLiteral("Checking"), QStringLiteral("Loan"), QStringLiteral("Savings"),
                      QStringLiteral("Visa")},
                     0);
    p.popup->setRows({QStringLiteral("Checking"), QStringLiteral("Visa")}, 0);
    Settle();
    EXPECT_EQ(said(), QStringList());
    EXPECT_EQ(p.popup->text(), "Checking");
    EXPECT_EQ(p.popup->rowCount(), 2);

    p.popup->setRows({QStringLiteral("Checking"), QStringLiteral("Visa")}, 1);
    EXPECT_EQ(ToldToReader::focused(), QStringList {"Visa"});
}
