#pragma once
// What a screen reader is told of a control, read through Qt's accessibility
// interface as the desktop's bridge reads it.

#include <QAccessible>
#include <QObject>
#include <QString>

// The control's name; "(none)" where Qt gives no accessible object at all.
inline QString AccessibleName(QObject *control)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(none)");
}

// The text of the label the control is labelled by (empty: none), as a
// screen reader names a popup by it.
inline QString AccessibleLabel(QObject *control)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    if (!iface)
        return QStringLiteral("(none)");
    for (const auto &[other, relation] : iface->relations(QAccessible::Label))
        if (other)
            return other->text(QAccessible::Name);
    return QString();
}
