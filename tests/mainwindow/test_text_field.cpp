// The field of a record's text: placed as every fixed control is, no longer
// than a record keeps and without a character it cannot keep, whatever is
// typed, pasted or set.

#include "core/TextLimit.h"
#include "mainwindow/TextField.h"

#include <QClipboard>
#include <QGuiApplication>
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
