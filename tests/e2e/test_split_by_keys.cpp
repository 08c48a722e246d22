// A split of three parts typed into New Transaction by the keys alone: after
// each part's Submit the keys stand on the amount the next part starts with
// (what is left, chosen to be typed over), and a screen reader is told so;
// after the last part, on the day of the next entry.

#include "controls/PopupMenu.h"
#include "entry/TransactionNew.h"
#include "support/BooksByKeys.h"
#include "support/Heard.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class SplitByKeys : public OnBooks {
protected:
    // New Transaction opened by Return on New, 90.00 on 15 July typed into
    // it and Split ticked by Space; the keys then on the first part's amount.
    void startSplit()
    {
        w->NewTrans->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        s = w->findChild<TransactionNew *>();
        ASSERT_NE(s, nullptr);
        QApplication::setActiveWindow(s);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), s->DayField);
        type("15");
        press(Qt::Key_Tab);
        type("7");
        press(Qt::Key_Tab);
        type("90");
        ASSERT_TRUE(tabTo(s->SplitBox));
        press(Qt::Key_Space);
        ASSERT_TRUE(s->SplitBox->isChecked());
        press(Qt::Key_Tab);
    }

    // What the screen reader was told of the split's part `number` once it
    // is told; empty when it never is.
    static QString toldOfPart(int number)
    {
        const QString saved = QStringLiteral("Split part %1 saved: ").arg(number);
        QString told;
        const bool heard = WaitUntil([&] {
            for (const QString &said : Announced())
                if (said.startsWith(saved))
                    told = said;
            return !told.isEmpty();
        });
        EXPECT_TRUE(heard) << "part " << number << " was not told: " << Announced().join(u'|').toStdString();
        return told;
    }

    static void type(const char *text)
    {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        Settle();
    }

    TransactionNew *s = nullptr;
};

TEST_F(SplitByKeys, EachPartsKeysStartOnItsFirstField)
{
    ToldToReader told;
    const int entries = w->EntryCount;
    ASSERT_NO_FATAL_FAILURE(startSplit());
    const char *parts[] = {"part one", "part two", "part three"};
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(parts[part]);
        // The part starts on its amount, the whole of it chosen.
        ASSERT_EQ(QApplication::focusWidget(), s->AmntField1);
        EXPECT_EQ(s->AmntField1->selectedText(), s->AmntField1->text());
        type("30");
        press(Qt::Key_Tab);   // the OK box beside the amount
        ASSERT_EQ(QApplication::focusWidget(), s->OKTickBox1);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), s->NTCatMenu1);
        press(Qt::Key_Down);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), s->DescField1);
        type(parts[part]);
        ToldToReader::clear();
        press(Qt::Key_Return);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        ASSERT_EQ(w->EntryCount, entries + part + 1);
        // The part's own words: the window may tell other news meanwhile
        // (its year, when it became the active window while its books were
        // still being read, as on a busy machine or a slow share).
        const QString told = toldOfPart(part + 1);
        if (part < 2)
            EXPECT_TRUE(told.endsWith(QStringLiteral(", split %1 starts at its amount.").arg(part + 2)))
                << told.toStdString();
        else
            EXPECT_TRUE(told.endsWith(QStringLiteral("The split is complete; the next entry starts at the day.")))
                << told.toStdString();
    }
    // The split is whole; the next entry begins at the day.
    EXPECT_FALSE(s->SplitBox->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), s->DayField);
    QStringList booked;
    for (int i = 1; i <= w->EntryCount; ++i)
        if (w->Ledger[i].Description.startsWith(QStringLiteral("part")))
            booked << w->Ledger[i].Description + u' ' + w->Ledger[i].Amount.FormatValue(false);
    EXPECT_EQ(booked.join(u'|').toStdString(), "part one 30.00|part two 30.00|part three 30.00");
}

// A second split of the session opens as the first did: "Split 1:", its
// part's amount empty beside the total, not the first split's count past
// its last part and its balance of 0.00.
TEST_F(SplitByKeys, TheNextSplitOpensAtItsFirstPart)
{
    ASSERT_NO_FATAL_FAILURE(startSplit());
    EXPECT_EQ(s->SplitT->text(), QStringLiteral("Split 1:"));
    for (const char *part : {"part one", "part two"}) {
        SCOPED_TRACE(part);
        ASSERT_EQ(QApplication::focusWidget(), s->AmntField1);
        type("45");
        ASSERT_TRUE(tabTo(s->NTCatMenu1));
        press(Qt::Key_Down);
        ASSERT_TRUE(tabTo(s->DescField1));
        type(part);
        press(Qt::Key_Return);
        ASSERT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    }
    ASSERT_FALSE(s->SplitBox->isChecked()) << "the split did not complete";
    // The next entry, a split of 60.00.
    ASSERT_EQ(QApplication::focusWidget(), s->DayField);
    ASSERT_TRUE(tabTo(s->AmntField));
    type("60");
    ASSERT_TRUE(tabTo(s->SplitBox));
    press(Qt::Key_Space);
    ASSERT_TRUE(s->SplitBox->isChecked());
    EXPECT_EQ(s->SplitT->text(), QStringLiteral("Split 1:"));
    EXPECT_EQ(s->AmntText->text(), QStringLiteral("Total:"));
    EXPECT_EQ(s->AmntField->text(), QStringLiteral("60"));
    EXPECT_EQ(s->AmntField1->text(), QString());
}

// The user goes back from the part's description to its amount and books
// the part by Return there: the next part's amount, what is left, is chosen
// all the same, so the next digits typed replace it.
TEST_F(SplitByKeys, WhatIsLeftIsChosenWhenReturnIsPressedInTheAmount)
{
    const int entries = w->EntryCount;
    ASSERT_NO_FATAL_FAILURE(startSplit());
    ASSERT_EQ(QApplication::focusWidget(), s->AmntField1);
    type("30");
    ASSERT_TRUE(tabTo(s->NTCatMenu1));
    press(Qt::Key_Down);
    ASSERT_TRUE(tabTo(s->DescField1));
    type("part one");
    ASSERT_TRUE(tabTo(s->AmntField1, Qt::ShiftModifier));
    press(Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    ASSERT_EQ(w->EntryCount, entries + 1);
    ASSERT_EQ(QApplication::focusWidget(), s->AmntField1);
    EXPECT_EQ(s->AmntField1->text().toStdString(), "60.00");
    EXPECT_EQ(s->AmntField1->selectedText().toStdString(), "60.00");
    type("25");
    EXPECT_EQ(s->AmntField1->text().toStdString(), "25");
}

}   // namespace
