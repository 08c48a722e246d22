#include "screenreader/AccessibleTextField.h"

#include "screenreader/AccessibleTextPieces.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QValidator>

namespace {

const char *const kWholeTextRuns = "accessibleWholeTextRuns";

class TextField : public QAccessibleWidget, public accessible::TextPieces, public QAccessibleEditableTextInterface {
public:
    explicit TextField(QLineEdit *field) : QAccessibleWidget(field, QAccessible::EditableText)
    {
        // What the field's typing and Return control, as Qt lists them.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }

    // A hidden text (a password) is never read out, only counted.
    bool shown() const { return field()->echoMode() == QLineEdit::Normal; }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        QString said;
        if (t == QAccessible::Value) {
            if (shown())
                said = field()->text();
            else if (field()->echoMode() != QLineEdit::NoEcho)
                said = QString(field()->text().size(), QLatin1Char('*'));
        }
        if (said.isEmpty())
            said = QAccessibleWidget::text(t);
        if (said.isEmpty() && t == QAccessible::Description)
            said = field()->placeholderText();
        return said;
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // A screen reader types as the keys do: only what the field takes.
        QString typed = text;
        int at = 0;
        if (const QValidator *v = field()->validator(); v && v->validate(typed, at) != QValidator::Acceptable)
            return;
        field()->setText(typed);
    }

    QAccessible::State state() const override
    {
        // Editable as a kind of text, as Qt tells its own field, read-only
        // or not.
        QAccessible::State st = QAccessibleWidget::state();
        st.editable = true;
        st.readOnly = field()->isReadOnly();
        st.passwordEdit = !shown();
        st.selectableText = true;
        return st;
    }

    // ---- the text

    // The field's text has no attributes: one run holds all of it, wherever
    // it is asked.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    int characterCount() const override { return int(field()->text().size()); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset || !shown())
            return {};
        return field()->text().mid(startOffset, endOffset - startOffset);
    }

    // Where a character stands, as the field lays out its text from its
    // top margin.
    QRect characterRect(int offset) const override
    {
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return {};
        // The layout places characters at fractions of a pixel.
        const QFontMetricsF laidOut(field()->font());
        const QFontMetrics fm(field()->font());
        const QRect r(int(laidOut.horizontalAdvance(field()->text().left(offset))), field()->textMargins().top(),
                      fm.horizontalAdvance(ch), fm.height());
        return r.translated(field()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    // ---- the one selection a field has

    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0)
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }

    // ---- editing by a screen reader

    void deleteText(int startOffset, int endOffset) override
    {
        field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        field()->setText(field()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
    }
};

}   // namespace

namespace accessible {

QAccessibleInterface *TextFieldFor(QObject *object)
{
    auto *field = qobject_cast<QLineEdit *>(object);
    return field && field->property(kWholeTextRuns).toBool() ? new TextField(field) : nullptr;
}

QAccessibleInterface *TextFieldOf(QLineEdit *field)
{
    field->setProperty(kWholeTextRuns, true);
    // An object Qt made for the field before it was marked goes.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(field);
        made && !dynamic_cast<TextField *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    return QAccessible::queryAccessibleInterface(field);
}

void HeardWhole(QLineEdit *field)
{
    TextFieldOf(field);
    // A new field has yet to tell where its cursor stands, and tells it the
    // first time Tab selects its text, just before the focus: a screen reader
    // takes that caret move for the focus and says nothing of the focus
    // itself, so the first Tab into an empty field was silent. Told now, for
    // a field being made, while it is shown nowhere and no one listens. A
    // field of Qt's own, marked as its window is shown (a chooser's name), is
    // shown already: its cursor and the text its window chose for it stay
    // where the window put them, and nothing is told for it here.
    if (!field->isVisible())
        field->setCursorPosition(0);
}

}   // namespace accessible
