/*
 * Gives a QComboBox a screen reader object of its own. Its name (when no label names it) and its
 * value are the chosen row's spoken text. Its children are one PopupRow per row, made on first
 * asking and kept, followed by Qt's object for its open list. HeardAsPopup marks one of Qt's own
 * combo boxes with a property, drops any object Qt had already made for it, and ties its index
 * changes to tellChosenRow. tellChosenRow sends a Focus event for the chosen row.
 */
#include "screenreader/AccessiblePopup.h"

#include "controls/PopupMenu.h"
#include "screenreader/AccessiblePopupRow.h"

#include <QComboBox>

#include <QAbstractItemView>

namespace accessible {

Popup::Popup(QComboBox *popup) : QAccessibleWidget(popup, QAccessible::ComboBox) { }

QComboBox *Popup::popup() const
{
    return static_cast<QComboBox *>(widget());
}

void Popup::tellChosenRow(QComboBox *popup)
{
    if (!QAccessible::isActive() || !popup->hasFocus() || (popup->view() && popup->view()->isVisible()))
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(popup);
    // The row is asked of the popup's own object, so the event names the same PopupRow its
    // children give; with no row chosen (currentIndex -1) child gives nullptr and nothing is told.
    QAccessibleInterface *row = iface ? iface->child(popup->currentIndex()) : nullptr;
    if (!row)
        return;
    // The reader follows the keys: the chosen row taking them is what it
    // says, as it says a row of a list the arrow keys move to.
    QAccessibleEvent event(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

QAccessibleInterface *Popup::row(int number) const
{
    // A row's object is made the first time it is asked for and kept under its number, so later
    // asks and events name one object.
    return m_rows.get(number, [&] { return new PopupRow(popup(), number); });
}

void *Popup::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString Popup::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (!popup()->accessibleName().isEmpty())
            return popup()->accessibleName();
        return shownText();
    case QAccessible::Value:
        return shownText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State Popup::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    st.expandable = true;
    st.expanded = popup()->view() && popup()->view()->isVisible();
    return st;
}

QAccessibleInterface *Popup::list() const
{
    return QAccessible::queryAccessibleInterface(popup()->view());
}

int Popup::childCount() const
{
    // The list comes after the rows: with 3 rows, children 0 to 2 are rows and child 3 is the
    // list; with no list object the count is just 3.
    return popup()->count() + (list() ? 1 : 0);
}

QAccessibleInterface *Popup::child(int number) const
{
    if (number == popup()->count())
        return list();
    return number >= 0 && number < popup()->count() ? row(number) : nullptr;
}

int Popup::indexOfChild(const QAccessibleInterface *child) const
{
    if (child && child == list())
        return popup()->count();
    const auto *r = dynamic_cast<const PopupRow *>(child);
    // A row counts only while it is valid and this object is its parent; a row past a shrunk
    // count, or one of another popup, gives -1.
    return r && r->isValid() && r->parent() == this ? r->row() : -1;
}

QStringList Popup::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void Popup::doAction(const QString &name)
{
    if (name != showMenuAction() && name != pressAction())
        return QAccessibleWidget::doAction(name);
    // Both actions toggle the list: an open list is closed, a closed one opened.
    if (popup()->view() && popup()->view()->isVisible())
        popup()->hidePopup();
    else
        popup()->showPopup();
}

QString Popup::shownText() const
{
    // With no row chosen the popup shows no text, so its name is empty too unless a label names
    // it.
    return popup()->currentIndex() >= 0 ? SpokenRowOf(*popup(), popup()->currentIndex()) : QString();
}

namespace {

const char *const kHeardAsPopup = "accessibleHeardAsPopup";

}   // namespace

void HeardAsPopup(QComboBox *popup)
{
    // A popup already marked is left alone, so calling this on each show of its window adds no
    // second connection; a PopupMenu needs no mark.
    if (IsHeardAsPopup(popup) || qobject_cast<PopupMenu *>(popup))
        return;
    popup->setProperty(kHeardAsPopup, true);
    // An object Qt made for it before it was marked goes.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(popup);
        made && !dynamic_cast<Popup *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    // The popup is the connection's context, so the connection goes when the popup does.
    QObject::connect(popup, &QComboBox::currentIndexChanged, popup, [popup] { Popup::tellChosenRow(popup); });
}

bool IsHeardAsPopup(const QComboBox *popup)
{
    return popup->property(kHeardAsPopup).toBool();
}

}   // namespace accessible
