// The field of a record's text: placed as every fixed control is, and no
// longer than a record keeps, whatever is typed or set.

#include "core/TextLimit.h"
#include "mainwindow/TextField.h"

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
