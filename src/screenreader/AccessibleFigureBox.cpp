/*
 * Reads a one-cell ListBox to a screen reader as a field that cannot be edited. Its text is the
 * cell's figure as SpokenFigure gives it, and its value is the figure's hundredths as a number. A
 * point maps to a character of that spoken text. tellChanged is how a change reaches a reader: a
 * value-change event, sent only while the box has focus.
 */
#include "screenreader/AccessibleFigureBox.h"

#include "controls/ListBox.h"
#include "platform/SpokenFigure.h"

#include <algorithm>

namespace accessible {

FigureBox::FigureBox(ListBox *list) : QAccessibleWidget(list, QAccessible::EditableText) { }

ListBox *FigureBox::list() const
{
    return static_cast<ListBox *>(widget());
}

void FigureBox::tellChanged(ListBox &box)
{
    // With no reader active the event would reach no one, so nothing is built.
    if (!QAccessible::isActive() || !box.hasFocus())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
    if (!iface || !iface->valueInterface())
        return;
    // The event carries what currentValue gives; for example, 1234 hundredths are sent as 12.34.
    QAccessibleValueChangeEvent event(&box, iface->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&event);
}

QAccessible::State FigureBox::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    // Never editable, although its role is EditableText.
    st.readOnly = true;
    st.editable = false;
    return st;
}

QString FigureBox::text(QAccessible::Text t) const
{
    return t == QAccessible::Value ? shownText() : QAccessibleWidget::text(t);
}

void *FigureBox::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString FigureBox::shownText() const
{
    return SpokenFigure(list()->cell(0, 0).trimmed());
}

int FigureBox::offsetAtPoint(const QPoint &point) const
{
    const int count = characterCount();
    if (count == 0 || !shownRect().contains(point))
        return -1;
    // The figure is told as drawn less its blanks, a minus where the screen
    // has the opening parenthesis: each character stands where it is drawn.
    const QString drawn = list()->cell(0, 0);
    // The drawn character nearest the point's x in the viewport. A negative answer maps to the
    // first character.
    const int at = list()->figureCharacterAt(list()->viewport()->mapFromGlobal(point).x());
    if (at < 0)
        return 0;
    // Leading blanks of the drawn cell are not in the spoken text, so they are counted and taken
    // off. With two blanks, drawn character 5 is spoken character 3, then clamped into 0..count-1.
    int blanks = 0;
    while (blanks < drawn.size() && drawn.at(blanks).isSpace())
        ++blanks;
    return std::clamp(at - blanks, 0, count - 1);
}

QVariant FigureBox::currentValue() const
{
    const std::optional<qint64> hundredths = list()->figureHundredths();
    // No figure gives an invalid QVariant, which is no value to a reader.
    return hundredths ? QVariant(double(*hundredths) / 100.0) : QVariant();
}

}   // namespace accessible
