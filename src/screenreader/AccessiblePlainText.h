#pragma once
// What a screen reader is told of a text of several lines (a QPlainTextEdit:
// the Version Check's notes, the debug log): what Qt's own object for it
// tells (the text, its lines, the cursor and the selection, where each
// character stands, editing by a screen reader), but each piece a reader
// asks for (the word at the cursor, the line before it) by the one search of
// every text object of the program (TextPieces). Qt's own answers pieces
// that hold no text or not the offset asked ("" from 0 to 0 for the word
// before most offsets, the next word for the word at a colon). The text has
// no attributes: one run holds all of it, as in a field.

#include "screenreader/AccessibleTextPieces.h"

#include <QAccessibleWidget>

class QPlainTextEdit;

namespace accessible {

class PlainText : public QAccessibleWidget, public TextPieces, public QAccessibleEditableTextInterface {
public:
    explicit PlainText(QPlainTextEdit *edit);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    int selectionCount() const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QPlainTextEdit *edit() const;
};

}   // namespace accessible
