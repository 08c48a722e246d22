// What a screen reader hears of the entry sheets as the keys move through
// them: each field once, with the same label in New and Edit Transaction,
// and what choosing a favourite filled in.

#include "SheetFixture.h"

#include "entry/TransactionEdit.h"
#include "support/Accessible.h"
#include "support/AccessibleEvents.h"
#include "support/EntrySheetDriving.h"
#include "support/Heard.h"
#include "support/Waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the text fields of `window` told a screen reader of the keys and the
// text chosen in them (the focus, a selection, a caret move), each as "what
// name" in order.
QStringList ToldOfFields(QWidget *window)
{
    QStringList told;
    for (const ToldToReader::Event &e : std::as_const(ToldToReader::events())) {
        auto *field = qobject_cast<QLineEdit *>(e.object.data());
        if (!field || field->window() != window)
            continue;
        const QString what = e.type == QAccessible::Focus ? QStringLiteral("focus")
            : e.type == QAccessible::TextSelectionChanged ? QStringLiteral("selection")
            : e.type == QAccessible::TextCaretMoved       ? QStringLiteral("caret")
                                                          : QString();
        if (!what.isEmpty())
            told << what + QLatin1Char(' ') + e.name;
    }
    return told;
}

// Tab and Shift+Tab through the filled fields of `window` from `first`: each
// is told as the focus alone, its text chosen whole for typing over. Qt's own
// field told the text chosen before the focus and the one left let go, which
// a screen reader said as "Text unselected.", the text "selected", and then
// the field with its label and text again.
void ExpectEachFieldHeardOnce(QWidget *window, const QList<QLineEdit *> &fields)
{
    ASSERT_GE(fields.size(), 2);
    fields.first()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const auto tabTo = [&](QLineEdit *field, Qt::Key key) {
        SCOPED_TRACE(AccessibleName(field).toStdString());
        ToldToReader::clear();
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(ToldOfFields(window), QStringList {QStringLiteral("focus ") + AccessibleName(field)});
        EXPECT_EQ(field->selectedText(), field->text());
        EXPECT_FALSE(field->text().isEmpty());
    };
    for (qsizetype i = 1; i < fields.size(); ++i)
        tabTo(fields[i], Qt::Key_Tab);
    for (qsizetype i = fields.size() - 2; i >= 0; --i)
        tabTo(fields[i], Qt::Key_Backtab);
}

// The Tab stops of `window` that are text fields, in order from `first`,
// while no other stop stands between them.
QList<QLineEdit *> FieldsInARow(QWidget *window, QLineEdit *first)
{
    QList<QLineEdit *> fields;
    for (QWidget *stop : TabStops(window, first)) {
        auto *field = qobject_cast<QLineEdit *>(stop);
        if (!field)
            break;
        fields << field;
    }
    return fields;
}

class FieldsHeardTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        w->show();
        QApplication::setActiveWindow(w.get());
        TransactionNew *s = openNew();
        EnterEntry(s, "20", "8", "Corner shop", 1, "12.50");
        s->TNCloseButton->click();
        settle();
    }
};

TEST_F(FieldsHeardTest, EachTabIntoAFilledFieldOfEditTransactionIsHeardOnce)
{
    // Filled as OpenTransactionEdit fills it, then shown.
    auto *e = new TransactionEdit(w.get());
    w->TransIndex = 1;
    e->Initialise();
    ToldToReader told;
    e->show();
    // The window opens with its first field's text chosen: nothing is told
    // of it before the window is active (a bare "20 selected" before the
    // window's name), and then the field once, with the focus.
    EXPECT_EQ(ToldOfFields(e), QStringList());
    QApplication::setActiveWindow(e);
    settle();
    EXPECT_EQ(ToldOfFields(e), QStringList {"focus Day:"});
    EXPECT_EQ(e->DayField->selectedText(), "20");

    // Two runs of fields, as the sheet reads: the category's popup stands
    // between the month and the description.
    const QList<QLineEdit *> date = FieldsInARow(e, e->DayField);
    EXPECT_EQ(date, (QList<QLineEdit *> {e->DayField, e->MonthField}));
    ExpectEachFieldHeardOnce(e, date);
    const QList<QLineEdit *> entry = FieldsInARow(e, e->DescField);
    EXPECT_EQ(entry, (QList<QLineEdit *> {e->DescField, e->AmountField}));
    ExpectEachFieldHeardOnce(e, entry);
    e->CloseButton1->click();
    settle();
}

TEST_F(FieldsHeardTest, EachTabIntoAFilledFieldOfNewTransactionIsHeardOnce)
{
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    QApplication::setActiveWindow(s);
    settle();
    s->DayField->setText(QStringLiteral("21"));
    s->MonthField->setText(QStringLiteral("8"));
    s->AmntField->setText(QStringLiteral("-3.10"));
    s->DescField->setText(QStringLiteral("Refund"));
    ToldToReader told;
    const QList<QLineEdit *> fields = FieldsInARow(s, s->DayField);
    ASSERT_GE(fields.size(), 2);
    EXPECT_EQ(fields.mid(0, 2), (QList<QLineEdit *> {s->DayField, s->MonthField}));
    ExpectEachFieldHeardOnce(s, fields);
    s->TNCloseButton->click();
    settle();
}

// A field of New and Edit Transaction that holds the same thing is named
// alike: Edit's amount was "Amount " where New's is "Amount:".
TEST_F(FieldsHeardTest, NewAndEditTransactionNameTheirFieldsAlike)
{
    // Each field's name, and the label it is labelled by, as a screen reader
    // takes them.
    const auto heard = [](const QList<QWidget *> &controls) {
        QStringList names;
        for (QWidget *c : controls)
            names << AccessibleName(c) + QStringLiteral(" / ") + AccessibleLabel(c);
        return names;
    };
    TransactionEdit *e = OpenTransactionEdit(*w, 1);
    ASSERT_NE(e, nullptr);
    const QStringList inEdit = heard({e->DayField, e->MonthField, e->DescField, e->AmountField});
    const QString editCategory = AccessibleLabel(e->ETCatMenu);
    e->CloseButton1->click();
    settle();
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(inEdit, heard({s->DayField, s->MonthField, s->DescField, s->AmntField}));
    EXPECT_EQ(inEdit, (QStringList {"Day: / Day:", "Month: / Month:", "Description: / Description:",
                                    "Amount: / Amount:"}));
    EXPECT_EQ(editCategory, AccessibleLabel(s->NTCatMenu));
    s->TNCloseButton->click();
    settle();
}

// Choosing a favourite fills the description, amount and category at once
// while the keys stay on the popup: a screen reader hears the favourite's
// name from the popup and then what it filled in, the amount as the lists say
// it (a refund with its minus). A favourite without an amount says only its
// category.
TEST_F(SheetTest, ScreenReadersHearWhatAFavouriteFilledIn)
{
    w->AppendFastCode({QStringLiteral("Corner shop"), QStringLiteral("12.50"), 2});
    w->AppendFastCode({QStringLiteral("Refund"), QStringLiteral("-20.00"), 2});
    w->AppendFastCode({QStringLiteral("Wage"), QString(), 1});
    w->AppendFastCode({QStringLiteral("Gone"), QStringLiteral("5.00"), 99});
    TransactionNew *s = openNew();
    ASSERT_NE(s, nullptr);
    ToldToReader told;
    const struct {
        int row;
        QStringList heard;
    } cases[] = {
        {0, {"Corner shop: $12.50, Food"}},
        {1, {"Refund: -$20.00, Food"}},
        {2, {"Wage: Salary"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        ToldToReader::clear();
        s->FastMenu->setListIndex(c.row);
        EXPECT_TRUE(WaitUntil([] { return !Announced().isEmpty(); }));
        EXPECT_EQ(Announced(), c.heard);
        EXPECT_EQ(AnnouncedInsideDialogs(), QStringList());
    }
    // A favourite whose category is gone says so by its message, and nothing
    // is announced over it: the next choice is the only one heard.
    ToldToReader::clear();
    s->FastMenu->setListIndex(3);
    EXPECT_EQ(script.messages, QStringList {"Please select a category"});
    s->FastMenu->setListIndex(0);
    EXPECT_TRUE(WaitUntil([] { return !Announced().isEmpty(); }));
    EXPECT_EQ(Announced(), QStringList {"Corner shop: $12.50, Food"});
    s->TNCloseButton->click();
}

}   // namespace
