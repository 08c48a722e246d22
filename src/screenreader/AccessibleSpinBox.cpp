/*
 * Gives a spin box a screen reader object whose value is read and set through the spin box's
 * value, minimum, maximum and singleStep properties, by name, so any QAbstractSpinBox subclass
 * that has them answers. Its text interfaces are those of the object the program's text fields
 * give its inner line edit. Only when no such object is found do Qt's own answers stand.
 */
#include "screenreader/AccessibleSpinBox.h"

#include "screenreader/AccessibleTextField.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

namespace accessible {

SpinBox::SpinBox(QAbstractSpinBox *spin) : QAccessibleWidget(spin, QAccessible::SpinBox) { }

QAbstractSpinBox *SpinBox::spin() const
{
    return static_cast<QAbstractSpinBox *>(widget());
}

void *SpinBox::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    // Its text is its field's, told as the program's fields tell theirs.
    if (t == QAccessible::TextInterface || t == QAccessible::EditableTextInterface)
        if (auto *field = spin()->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            if (QAccessibleInterface *text = TextFieldOf(field))
                return text->interface_cast(t);
    return QAccessibleWidget::interface_cast(t);
}

QString SpinBox::text(QAccessible::Text t) const
{
    // The value text is the box's shown text, prefix and suffix included.
    return t == QAccessible::Value ? spin()->text() : QAccessibleWidget::text(t);
}

QVariant SpinBox::currentValue() const
{
    // QAbstractSpinBox itself has no value property; for a box whose class lacks one, property
    // gives an invalid QVariant.
    return spin()->property("value");
}

void SpinBox::setCurrentValue(const QVariant &value)
{
    spin()->setProperty("value", value);
}

QVariant SpinBox::maximumValue() const
{
    return spin()->property("maximum");
}

QVariant SpinBox::minimumValue() const
{
    return spin()->property("minimum");
}

QVariant SpinBox::minimumStepSize() const
{
    return spin()->property("singleStep");
}

}   // namespace accessible
