/*
 * Presents a PopupMenu to screen readers as a combo box whose children are its rows. Popup is made
 * by PopupMenuFactory for each PopupMenu. It names itself by its accessible name or its shown
 * text, offers the shown text read only, opens or closes the list on its actions, and hands out
 * one Row per row number, registered with QAccessible and kept by id. A Row holds only the popup
 * and its number and reads name, selection and focus from the popup at each call. TellChosenRow
 * sends a focus event for the chosen row while the list is closed.
 */
#include "platform/PopupMenuAccessible.h"

#include "platform/PopupMenu.h"
#include "platform/ReadOnlyText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

// One row of the popup, read from the popup whenever asked.
class Row : public QAccessibleInterface {
public:
    Row(PopupMenu *popup, int row) : m_row(row), m_popup(popup) { }

    // A row past the row count, as after rows are deleted, or one whose popup is gone (the
    // QPointer gives null), is invalid and reports no name.
    bool isValid() const override { return m_popup && m_row < m_popup->rowCount(); }
    // A row has no object of its own and is read only through the popup.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_popup ? m_popup->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_popup.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? m_popup->list(m_row) : QString();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.selectable = true;
        st.focusable = true;
        st.selected = m_popup->listIndex() == m_row;
        st.focused = st.selected && m_popup->hasFocus();
        return st;
    }
    // Where the popup shows it: the popup's own box.
    QRect rect() const override
    {
        return m_popup ? QRect(m_popup->mapToGlobal(QPoint(0, 0)), m_popup->size()) : QRect();
    }

    const int m_row;

private:
    QPointer<PopupMenu> m_popup;
};

class Popup : public QAccessibleWidget, public ReadOnlyTextInterface {
public:
    explicit Popup(PopupMenu *popup) : QAccessibleWidget(popup, QAccessible::ComboBox) { }
    ~Popup() override
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    PopupMenu *popup() const { return static_cast<PopupMenu *>(widget()); }

    // Made once per row and kept; a row reads the popup whenever asked.
    QAccessibleInterface *row(int number) const
    {
        // A kept id whose interface QAccessible has since deleted gives null, and the row is then
        // made again under the same number.
        if (const auto found = m_rows.constFind(number); found != m_rows.constEnd())
            if (QAccessibleInterface *kept = QAccessible::accessibleInterface(*found))
                return kept;
        auto *made = new Row(popup(), number);
        // QAccessible keeps the registered row; the destructor deletes each row by its kept id.
        m_rows.insert(number, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Its name on this desktop is the label it is labelled by; what it
    // holds, the row it shows.
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // An empty accessible name falls back to the shown text, so the combo box is never
            // nameless while a row is shown.
            if (!popup()->accessibleName().isEmpty())
                return popup()->accessibleName();
            return popup()->text();
        case QAccessible::Value:
            return popup()->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = popup()->view() && popup()->view()->isVisible();
        return st;
    }

    int childCount() const override { return popup()->rowCount(); }
    QAccessibleInterface *child(int number) const override
    {
        return number >= 0 && number < childCount() ? row(number) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *r = dynamic_cast<const Row *>(child);
        // Only a valid Row whose parent is this interface gives its number.
        // queryAccessibleInterface returns the popup's one cached interface, so a row of another
        // popup gives -1.
        return r && r->isValid() && r->parent() == this ? r->m_row : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    // Opening the list, as a click on the popup does.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return QAccessibleWidget::doAction(name);
        // Either action toggles the list: an open list closes and a closed one opens.
        if (popup()->view() && popup()->view()->isVisible())
            popup()->hidePopup();
        else
            popup()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The text it shows: the chosen row, read only.
    QString text(int start, int end) const override { return popup()->text().mid(start, end - start); }
    int characterCount() const override { return int(popup()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    // No attributes, over an empty range.
    QString attributes(int, int *start, int *end) const override
    {
        *start = *end = 0;
        return {};
    }

private:
    mutable QHash<int, QAccessible::Id> m_rows;
};

}   // namespace

namespace accessible {

QAccessibleInterface *PopupMenuFactory(const QString &, QObject *object)
{
    auto *popup = qobject_cast<PopupMenu *>(object);
    // Returns null for any other object, leaving it to Qt's other factories.
    return popup ? new Popup(popup) : nullptr;
}

void TellChosenRow(PopupMenu *popup)
{
    // Nothing is sent when no reader is active, when another control has the keys, or while the
    // list is open.
    if (!QAccessible::isActive() || !popup->hasFocus() || (popup->view() && popup->view()->isVisible()))
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(popup);
    // A listIndex of -1 (no row chosen) gives no child, and nothing is sent.
    QAccessibleInterface *row = iface ? iface->child(popup->listIndex()) : nullptr;
    if (!row)
        return;
    // The reader follows the keys: the chosen row taking them is what it
    // says, as it says a row of a list the arrow keys move to.
    QAccessibleEvent event(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}   // namespace accessible
