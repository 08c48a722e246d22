/*
 * A group box that carries the mark property is read as Whitespace, named by its title. The
 * factory checks the mark to decide whether to make this object.
 */
#include "screenreader/AccessibleButtonsLayout.h"

#include <QAccessible>
#include <QGroupBox>

namespace accessible {

namespace {

const char *const kTitleForButtons = "accessibleTitleForButtons";

}   // namespace

ButtonsLayout::ButtonsLayout(QGroupBox *box) : QAccessibleWidget(box, QAccessible::Whitespace) { }

QString ButtonsLayout::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? static_cast<QGroupBox *>(widget())->title() : QString();
}

void ButtonsLayout::mark(QGroupBox *box)
{
    box->setProperty(kTitleForButtons, true);
    // An object Qt made before the mark has another role. Deleting it makes Qt ask the factory
    // again on the next query.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(box);
        made && made->role() != QAccessible::Whitespace)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool ButtonsLayout::isMarked(const QGroupBox *box)
{
    return box->property(kTitleForButtons).toBool();
}

}   // namespace accessible
