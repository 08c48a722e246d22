// The keys on the controls every window is built from: Return presses the
// button that has the focus, in a dialog and in a window that is none (whose
// own Return is a shortcut); from a field it presses the default button. A
// popup of a form turns by the wheel only while it has the keys.

#include "controls/FixedControls.h"
#include "controls/PopupMenu.h"
#include "support/WheelNotch.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window of three buttons and a field, "Yes" the default one; `pressed`
// collects each button's caption as it is pressed.
struct ThreeButtons {
    explicit ThreeButtons(QWidget *window) : window(window)
    {
        field = controls::field(window, 10, 10, 200, 22);
        int left = 10;
        for (const char *caption : {"No", "Cancel", "Yes"}) {
            QPushButton *b = controls::button(window, QString::fromLatin1(caption), left, 50, 70, 22);
            QObject::connect(b, &QPushButton::clicked, b, [this, b] { pressed << b->text(); });
            buttons << b;
            left += 80;
        }
        buttons.last()->setDefault(true);
        window->resize(300, 100);
        window->show();
        QApplication::setActiveWindow(window);
    }

    QString returnOn(QWidget *focus)
    {
        pressed.clear();
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, Qt::Key_Return);
        return pressed.join(u'|');
    }

    QWidget *window;
    QLineEdit *field = nullptr;
    QList<QPushButton *> buttons;
    QStringList pressed;
};

TEST(FixedControls, ReturnPressesTheFocusedButtonOfADialogAndFromAFieldItsDefault)
{
    QDialog dialog;
    ThreeButtons t(&dialog);
    for (QPushButton *b : t.buttons)
        EXPECT_EQ(t.returnOn(b), b->text());
    EXPECT_EQ(t.returnOn(t.field), "Yes");
    // Enter on the keypad is Return.
    t.pressed.clear();
    t.buttons.first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(t.buttons.first(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(t.pressed, QStringList {"No"});
    // A disabled button is pressed by nothing.
    t.buttons.first()->setEnabled(false);
    t.pressed.clear();
    QTest::keyClick(t.buttons.first(), Qt::Key_Return);
    EXPECT_TRUE(t.pressed.isEmpty());
}

// A window that is no dialog has its default button as a Return shortcut of
// the window (the main window's New): a focused button keeps the key.
TEST(FixedControls, ReturnPressesTheFocusedButtonBeforeTheWindowsReturnShortcut)
{
    QWidget window;
    ThreeButtons t(&window);
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Return), &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, t.buttons.last(), &QPushButton::click);
    for (QPushButton *b : t.buttons)
        EXPECT_EQ(t.returnOn(b), b->text());
    EXPECT_EQ(t.returnOn(t.field), "Yes");
    // Other keys with Return are the window's.
    t.pressed.clear();
    QTest::keyClick(t.buttons.first(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(t.pressed.isEmpty());
}

// A form taller than its scrolling area, a popup in it: the wheel over the
// closed popup scrolls the form until the popup has the keys, then turns it.
TEST(FixedControls, AFormsPopupLeavesTheWheelToTheAreaUntilItHasTheKeys)
{
    QScrollArea area;
    auto *form = new QWidget;
    form->resize(300, 1000);
    QLineEdit *field = controls::field(form, 10, 10, 100, 22);
    PopupMenu *popup = controls::popup(form, 10, 50, 100, 22);
    popup->addRows({"Eating Out", "Petrol", "Rent"});
    popup->setListIndex(0);
    area.setWidget(form);
    area.resize(320, 200);
    area.show();
    QApplication::setActiveWindow(&area);
    field->setFocus(Qt::TabFocusReason);

    WheelNotchOver(popup);
    EXPECT_EQ(popup->listIndex(), 0);
    EXPECT_FALSE(popup->hasFocus());
    EXPECT_GT(area.verticalScrollBar()->value(), 0) << "the area did not scroll";
    popup->setFocus(Qt::TabFocusReason);
    WheelNotchOver(popup);
    EXPECT_EQ(popup->listIndex(), 1);
    // Tab and a click still give it the keys; only the wheel does not.
    EXPECT_EQ(popup->focusPolicy(), Qt::StrongFocus);
}

}   // namespace
