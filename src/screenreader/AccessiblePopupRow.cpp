/*
 * Answers for one row of a combo box by reading the box each time it is asked, keeping only the
 * row's number.
 */
#include "screenreader/AccessiblePopupRow.h"

#include "controls/PopupMenu.h"

#include <QComboBox>

namespace accessible {

PopupRow::PopupRow(QComboBox *popup, int row) : Leaf(popup), m_row(row) { }

QComboBox *PopupRow::popup() const
{
    return static_cast<QComboBox *>(control());
}

bool PopupRow::isValid() const
{
    // A row at or past the popup's current count (rows removed), or one whose popup is gone, is
    // invalid: it has no name and only the invalid state.
    return popup() && m_row < popup()->count();
}

QString PopupRow::text(QAccessible::Text t) const
{
    return isValid() && t == QAccessible::Name ? SpokenRowOf(*popup(), m_row) : QString();
}

QAccessible::State PopupRow::state() const
{
    QAccessible::State st;
    if (!isValid()) {
        st.invalid = true;
        return st;
    }
    st.selectable = true;
    st.focusable = true;
    st.selected = popup()->currentIndex() == m_row;
    // Only the shown row is focused, and only while the popup has the keys, as tellChosenRow
    // announces it.
    st.focused = st.selected && popup()->hasFocus();
    return st;
}

QRect PopupRow::rect() const
{
    return popup() ? QRect(popup()->mapToGlobal(QPoint(0, 0)), popup()->size()) : QRect();
}

}   // namespace accessible
