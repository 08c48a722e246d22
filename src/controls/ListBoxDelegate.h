#pragma once
// How a ListBox draws its cells: a figure of a decimal-aligned column with
// its decimal symbol at the column's right edge plus the column's offset,
// drawn smaller rather than cut where it is wider than its column, and a
// tick box outlined so that it shows on a dark palette too.

#include <QStyledItemDelegate>

class ListBox;

// Where a figure of a decimal-aligned column is drawn in `room` (its cell
// less the margins): its decimal symbol at room's right edge plus `offset`,
// kept inside the room, in `font`, or smaller where the figure is wider than
// the room. The font it is drawn in and its left edge.
struct FigurePlace {
    QFont font;
    int left = 0;
};
FigurePlace PlaceFigure(const QFont &font, const QString &text, const QString &decimal, const QRect &room,
                        int offset);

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
