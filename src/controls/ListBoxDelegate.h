#pragma once
// How a ListBox draws its cells: a figure of a decimal-aligned column with
// its decimal symbol at the column's right edge plus the column's offset,
// drawn smaller rather than cut where it is wider than its column, and a
// tick box outlined so that it shows on a dark palette too.

#include <QStyledItemDelegate>

class ListBox;

class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox *owner);

    QString decimal = QStringLiteral(".");

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The styles draw an unticked box in shades of the window's colour,
    // which a dark palette leaves all but invisible on the list: its edge is
    // drawn once more in the text's colour, part way to the list's.
    void outlineCheckBox(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    ListBox *m_owner;
};
