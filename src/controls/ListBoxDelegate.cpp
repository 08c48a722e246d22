/*
 * Draws each cell of a ListBox. Cells of a decimal-aligned text column are drawn by hand, and
 * PlaceFigure picks their font and left edge inside the owner's figureRoom. Check-box cells are
 * drawn by the style and then given an outline around their indicator. All other cells are drawn
 * as the style draws them.
 */
#include "controls/ListBoxDelegate.h"

#include "controls/Fonts.h"
#include "controls/ListBoxModel.h"
#include "controls/PaletteInk.h"

#include <QApplication>
#include <QPainter>

// Example: the room's right is 100, offset -30 and "12" is 14px wide, so the anchor is 70 and x is
// 56. If "12.50" is 35px wide, its right end is 91, inside the room, so x stays 56.
FigurePlace PlaceFigure(const QFont &font, const QString &text, const QString &decimal, const QRect &room,
                        int offset)
{
    FigurePlace place {font, 0};
    // A figure wider than its column (a balance of many digits) is
    // drawn smaller, never cut: a cut amount reads as another figure.
    if (QFontMetrics(font).horizontalAdvance(text) > room.width())
        place.font = FontToFit(font, text, room.width());
    const QFontMetrics fm(place.font);
    const int anchor = room.right() + offset;   // where the decimal symbol goes
    // The last match of the symbol counts. With no symbol, or no match, the text's right end
    // stands at the anchor.
    const int dot = decimal.isEmpty() ? -1 : int(text.lastIndexOf(decimal));
    int x;
    if (dot >= 0)
        x = anchor - fm.horizontalAdvance(text.left(dot));
    else
        x = anchor - fm.horizontalAdvance(text);
    // Keep the text inside the cell when the offset would push it out.
    const int w = fm.horizontalAdvance(text);
    // The right clamp runs before the left one, so a text still wider than the room starts at
    // room.left.
    if (x + w > room.right())
        x = room.right() - w;
    if (x < room.left())
        x = room.left();
    place.left = x;
    return place;
}

ListBoxDelegate::ListBoxDelegate(ListBox *owner) : QStyledItemDelegate(owner), m_owner(owner) { }

void ListBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto &col = m_owner->m_model->m_columns[index.column()];
    // A check-box column never takes the decimal path, even when it is set to Decimal.
    if (col.align != ListBox::Align::Decimal || col.type == ListBox::ColumnType::CheckBox) {
        QStyledItemDelegate::paint(painter, option, index);
        if (col.type == ListBox::ColumnType::CheckBox)
            outlineCheckBox(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style then draws the background, selection and focus without the text, which is drawn by
    // hand below.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect r = m_owner->figureRoom(opt.rect);
    const FigurePlace place = PlaceFigure(opt.font, text, decimal, r, col.offset);
    const int x = place.left;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setFont(place.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    // This rect runs from x to the room's right edge inclusive.
    painter->drawText(QRect(x, r.top(), r.right() - x + 1, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

void ListBoxDelegate::outlineCheckBox(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Cells without a check indicator get no outline.
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator))
        return;
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
    const QColor text = opt.palette.color(QPalette::Text);
    const QColor base = opt.palette.color(QPalette::Base);
    painter->save();
    // Antialiasing is off and the rect is pulled in one pixel right and down, so the one-pixel
    // outline stays on whole pixels inside the indicator.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Between(base, text, 0.6));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->restore();
}
