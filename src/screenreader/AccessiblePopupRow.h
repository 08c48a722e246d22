#pragma once
// One row of a popup (accessible::Popup), read from the popup whenever
// asked: a list item named by its text, selected while the popup shows it.

#include "screenreader/AccessibleLeaf.h"

class QComboBox;

namespace accessible {

class PopupRow : public Leaf {
public:
    PopupRow(QComboBox *popup, int row);

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    // Where the popup shows it: the popup's own box.
    QRect rect() const override;

    int row() const { return m_row; }

private:
    QComboBox *popup() const;

    const int m_row;
};

}   // namespace accessible
