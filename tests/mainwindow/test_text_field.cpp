// The field of a record's text: placed as every fixed control is, no longer
// than a record keeps and without a character it cannot keep, whatever is
// typed, pasted or set. The field of an amount: its keypad's decimal key types
// the user's decimal symbol.

#include "core/TextLimit.h"
#include "mainwindow/TextField.h"
#include "support/NumberFormatScope.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(TextField, TakesATextAtTheLimitAndNoMore)
{
    QWidget window;
    QLineEdit *f = controls::textField(&window, 100, 53, 295, 22);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->parentWidget(), &window);
    EXPECT_EQ(f->geometry(), QRect(100, 53, 295, 22));
    EXPECT_EQ(f->maxLength(), kMaxTextLength);

    const QString atLimit(kMaxTextLength, QLatin1Char('t'));
    f->setText(atLimit + QStringLiteral("more"));
    EXPECT_EQ(f->text(), atLimit);
    f->end(false);
    QTest::keyClicks(f, QStringLiteral("xy"));
    EXPECT_EQ(f->text(), atLimit);
}

// What the field shows is what Save keeps: characters a data file cannot
// hold (no key types one) are left out as they are pasted, put in or set,
// the cursor after what was put in; a character beyond the Basic
// Multilingual Plane stays whole.
TEST(TextField, LeavesOutWhatARecordCannotKeepAsItComesIn)
{
    QWidget window;
    QLineEdit *f = controls::textField(&window, 100, 53, 295, 22);
    const struct {
        const char *name;
        QString pasted;
        QString shown;
    } cases[] = {
        {"a control character", QStringLiteral("a\u0001b"), QStringLiteral("ab")},
        {"vertical tab, form feed, escape", QStringLiteral("\u000Bx\u000C\u001By"), QStringLiteral("xy")},
        {"the two noncharacters", QStringLiteral("\uFFFEz\uFFFF"), QStringLiteral("z")},
        {"a lone surrogate", QStringLiteral("q") + QChar(0xD800) + QStringLiteral("r"), QStringLiteral("qr")},
        {"a character beyond the plane", QStringLiteral("\U0001F600!"), QStringLiteral("\U0001F600!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f->setText(QStringLiteral("[]"));
        f->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(c.pasted);
        f->paste();
        EXPECT_EQ(f->text(), QLatin1Char('[') + c.shown + QLatin1Char(']'));
        EXPECT_EQ(f->cursorPosition(), 1 + c.shown.size());
        f->setText(c.pasted);
        EXPECT_EQ(f->text(), c.shown);
    }
    // As an input method or a screen reader's text interface puts text in.
    f->clear();
    f->insert(QStringLiteral("a\u0002b"));
    EXPECT_EQ(f->text(), QStringLiteral("ab"));
}

// The keypad's decimal key types the decimal symbol the amount is read with,
// whichever of "." and "," the keyboard layout puts on it; the main rows'
// "." and "," type themselves, and a field of a record's text is left alone.
TEST(AmountField, TheKeypadsDecimalKeyTypesTheDecimalSymbol)
{
    const struct {
        const char *name;
        QLocale locale;
        const char *keypadPoint, *keypadComma, *mainRow;
    } cases[] = {
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), "1,25", "1,25", "1.25"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "1.25", "1.25", "1.25"},
        {"fr_FR", QLocale(QLocale::French, QLocale::France), "1,25", "1,25", "1.25"},
        {"de_CH", QLocale(QLocale::German, QLocale::Switzerland), "1.25", "1.25", "1.25"},
    };
    QWidget window;
    QLineEdit *amount = controls::amountField(&window, 200, 106, 110, 22);
    QLineEdit *text = controls::textField(&window, 136, 182, 260, 22);
    EXPECT_EQ(amount->geometry(), QRect(200, 106, 110, 22));
    auto type = [](QLineEdit *f, char mark, Qt::KeyboardModifiers markModifiers) {
        f->clear();
        QTest::keyClick(f, '1', Qt::KeypadModifier);
        QTest::keyClick(f, mark, markModifiers);
        QTest::keyClick(f, '2', Qt::KeypadModifier);
        QTest::keyClick(f, '5', Qt::KeypadModifier);
        return f->text();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NumberFormatScope scope(c.locale);
        EXPECT_EQ(type(amount, '.', Qt::KeypadModifier), QString::fromLatin1(c.keypadPoint));
        EXPECT_EQ(type(amount, ',', Qt::KeypadModifier), QString::fromLatin1(c.keypadComma));
        EXPECT_EQ(type(amount, '.', Qt::NoModifier), QString::fromLatin1(c.mainRow));
        EXPECT_EQ(type(amount, ',', Qt::NoModifier), QStringLiteral("1,25"));
        EXPECT_EQ(type(text, ',', Qt::KeypadModifier), QStringLiteral("1,25"));
        EXPECT_EQ(type(text, '.', Qt::KeypadModifier), QStringLiteral("1.25"));
    }
}
