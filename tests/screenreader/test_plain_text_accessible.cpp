// What a screen reader is told of a text of several lines (the Version
// Check's notes, the debug log): its text, lines, cursor, selection and
// where each character stands, as Qt's own object tells them, and each piece
// it asks for by the program's one search.

#include "screenreader/AccessibleTextPieces.h"
#include "support/Settle.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

TEST(PlainTextAccessible, TheTextItsCursorSelectionAndCharactersAreToldAndEachPieceIsOneOfTheText)
{
    QWidget window;
    window.resize(400, 200);
    auto *notes = new QPlainTextEdit(&window);
    notes->setGeometry(10, 10, 380, 180);
    const QString text = QStringLiteral("Version 2.1\nFixes: the register.\n\nFaster");
    notes->setPlainText(text);
    window.show();
    Settle();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(notes);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().multiLine);
    EXPECT_EQ(iface->text(QAccessible::Value), text);
    QAccessibleTextInterface *t = iface->textInterface();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(dynamic_cast<accessible::TextPieces *>(t), nullptr);
    ASSERT_EQ(t->characterCount(), text.size());
    EXPECT_EQ(t->text(0, t->characterCount()), text);
    EXPECT_EQ(t->text(8, 11), QStringLiteral("2.1"));

    // Lines by their line breaks, words as the search finds them.
    int start = 0, end = 0;
    EXPECT_EQ(t->textAtOffset(14, QAccessible::LineBoundary, &start, &end), QStringLiteral("Fixes: the register.\n"));
    EXPECT_EQ(t->textAtOffset(33, QAccessible::LineBoundary, &start, &end), QStringLiteral("\n"));
    EXPECT_EQ(t->textAtOffset(-1, QAccessible::WordBoundary, &start, &end), QStringLiteral("Faster"));
    EXPECT_EQ(t->textBeforeOffset(12, QAccessible::WordBoundary, &start, &end), QStringLiteral("\n"));

    // The cursor and the one selection, each way.
    t->setSelection(0, 12, 17);
    EXPECT_EQ(notes->textCursor().selectedText(), QStringLiteral("Fixes"));
    EXPECT_EQ(t->selectionCount(), 1);
    t->selection(0, &start, &end);
    EXPECT_EQ(QStringLiteral("%1-%2").arg(start).arg(end), QStringLiteral("12-17"));
    t->removeSelection(0);
    EXPECT_EQ(t->selectionCount(), 0);
    t->setCursorPosition(20);
    EXPECT_EQ(notes->textCursor().position(), 20);
    EXPECT_EQ(t->cursorPosition(), 20);

    // Each character where it is drawn, read back at its middle; one run of
    // attributes over the whole text.
    for (int offset : {0, 5, 12, 20, 35, int(text.size()) - 1}) {
        SCOPED_TRACE(offset);
        const QRect r = t->characterRect(offset);
        ASSERT_TRUE(r.isValid());
        EXPECT_TRUE(QRect(notes->viewport()->mapToGlobal(QPoint(0, 0)), notes->viewport()->size()).contains(r.center()));
        EXPECT_EQ(t->offsetAtPoint(r.center()), offset);
        t->attributes(offset, &start, &end);
        EXPECT_EQ(QStringLiteral("%1-%2").arg(start).arg(end), QStringLiteral("0-%1").arg(text.size()));
    }
    EXPECT_FALSE(t->characterRect(int(text.size())).isValid());

    // Edited by a screen reader where the user may edit; not where not.
    QAccessibleEditableTextInterface *e = iface->editableTextInterface();
    ASSERT_NE(e, nullptr);
    e->replaceText(8, 11, QStringLiteral("2.2"));
    e->insertText(0, QStringLiteral("New "));
    e->deleteText(int(notes->toPlainText().size()) - 6, int(notes->toPlainText().size()));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("New Version 2.2\nFixes: the register.\n\n"));
    notes->setReadOnly(true);
    EXPECT_TRUE(iface->state().readOnly);
    e->insertText(0, QStringLiteral("x"));
    iface->setText(QAccessible::Value, QStringLiteral("y"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("New Version 2.2\nFixes: the register.\n\n"));
}
