/*
 * Exposes a QPlainTextEdit to screen readers as multi-line text, whose offsets are the document's
 * character positions. Reading goes through toPlainText and the edit's text cursor, and its one
 * selection is that cursor's selection. Offsets that come from a reader are clamped into
 * 0..characterCount before they reach a cursor. Every change a reader asks for is refused while
 * the edit is read-only.
 */
#include "screenreader/AccessiblePlainText.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace accessible {

PlainText::PlainText(QPlainTextEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) { }

QPlainTextEdit *PlainText::edit() const
{
    return static_cast<QPlainTextEdit *>(widget());
}

void *PlainText::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString PlainText::text(QAccessible::Text t) const
{
    return t == QAccessible::Value ? edit()->toPlainText() : QAccessibleWidget::text(t);
}

void PlainText::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // A reader cannot set the text of a read-only edit; the call is ignored.
    if (!edit()->isReadOnly())
        edit()->setPlainText(text);
}

QAccessible::State PlainText::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    st.editable = true;
    st.readOnly = edit()->isReadOnly();
    st.multiLine = true;
    st.selectableText = true;
    return st;
}

// ---- the text: its characters are the document's positions, a line break
// one of them.

QString PlainText::text(int startOffset, int endOffset) const
{
    // Reversed offsets give empty text, and mid cuts an end that lies past the text short.
    if (startOffset > endOffset)
        return {};
    return edit()->toPlainText().mid(startOffset, endOffset - startOffset);
}

int PlainText::characterCount() const
{
    // The document counts the end of its last line as a character.
    return std::max(0, edit()->document()->characterCount() - 1);
}

// No formatting is told: one run without attributes spans the whole text.
QString PlainText::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

int PlainText::cursorPosition() const
{
    return edit()->textCursor().position();
}

void PlainText::setCursorPosition(int position)
{
    QTextCursor cursor = edit()->textCursor();
    // The position may equal characterCount, the place after the last character.
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    edit()->setTextCursor(cursor);
}

QRect PlainText::characterRect(int offset) const
{
    // The place after the last character has no rectangle.
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor cursor(edit()->document());
    cursor.setPosition(offset);
    const QRect at = edit()->cursorRect(cursor);
    const QString ch = text(offset, offset + 1);
    // A line break has no width, and any other character is as wide as the font draws it. The
    // rectangle stands at the cursor's spot in the viewport and is moved into screen coordinates.
    const int wide = ch == QStringLiteral("\n") ? 0 : QFontMetrics(edit()->font()).horizontalAdvance(ch);
    return QRect(at.topLeft(), QSize(wide, at.height())).translated(edit()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int PlainText::offsetAtPoint(const QPoint &point) const
{
    const QPoint inside = edit()->viewport()->mapFromGlobal(point);
    // The point is global; outside the viewport there is no character.
    if (!edit()->viewport()->rect().contains(inside))
        return -1;
    return edit()->cursorForPosition(inside).position();
}

void PlainText::scrollToSubstring(int startIndex, int endIndex)
{
    // Scrolling to the end first and then to the start leaves the start visible, and the end too
    // wherever both fit.
    setCursorPosition(endIndex);
    edit()->ensureCursorVisible();
    setCursorPosition(startIndex);
    edit()->ensureCursorVisible();
}

// ---- the one selection the text has

int PlainText::selectionCount() const
{
    // There is never more than one selection.
    return edit()->textCursor().hasSelection() ? 1 : 0;
}

void PlainText::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = edit()->textCursor();
    // Any index but 0, or no selection, gives the empty range 0..0.
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

void PlainText::addSelection(int startOffset, int endOffset)
{
    // Adding replaces the selection, since the edit holds only one.
    setSelection(0, startOffset, endOffset);
}

void PlainText::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = edit()->textCursor();
    cursor.clearSelection();
    edit()->setTextCursor(cursor);
}

void PlainText::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int count = characterCount();
    QTextCursor cursor = edit()->textCursor();
    // The anchor goes at the start and the position at the end, so reversed offsets select
    // backwards.
    cursor.setPosition(std::clamp(startOffset, 0, count));
    cursor.setPosition(std::clamp(endOffset, 0, count), QTextCursor::KeepAnchor);
    edit()->setTextCursor(cursor);
}

// ---- editing by a screen reader, where the user may edit

void PlainText::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void PlainText::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void PlainText::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Delete and insert both come here, so a read-only edit refuses all three.
    if (edit()->isReadOnly())
        return;
    const int count = characterCount();
    // A cursor of its own, not the edit's, so the edit's selection is not set to the replaced
    // range.
    QTextCursor cursor(edit()->document());
    cursor.setPosition(std::clamp(startOffset, 0, count));
    cursor.setPosition(std::clamp(endOffset, 0, count), QTextCursor::KeepAnchor);
    // Empty text deletes the range, and equal offsets insert at that place.
    cursor.insertText(text);
}

}   // namespace accessible
