/*
 * Widens each column whose heading or cells need more than its width, and takes the added width
 * from one giver column. Widths are read, adjusted as a list, and written back in one
 * setColumnWidths call.
 */
#include "controls/ListColumns.h"

#include "controls/ListBox.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace {

// The room a column's texts take: its heading, and each cell's text with the
// item view's margins on both sides.
int TextRoom(ListBox &list, int column)
{
    // The heading's size hint is the floor; with no heading the floor is 0.
    int room = list.hasHeading() ? list.horizontalHeader()->sectionSizeHint(column) : 0;
    if (list.columnType(column) == ListBox::ColumnType::CheckBox)
        return room;
    const QFontMetrics metrics(list.font());
    // With a focus-frame margin of 2, both sides add 2*(2+1) = 6 pixels.
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    for (int row = 0; row < list.rowCount(); ++row)
        room = std::max(room, metrics.horizontalAdvance(list.cell(row, column)) + margins);
    return room;
}

}   // namespace

void WidenColumnsToText(ListBox &list, int giver)
{
    const int columns = list.columnCount();
    QList<int> widths;
    for (int c = 0; c < columns; ++c)
        widths << list.columnWidth(c);
    int taken = 0;
    for (int c = 0; c < columns; ++c) {
        if (c == giver || widths[c] == 0 || list.columnAlignment(c) == ListBox::Align::Decimal)
            continue;
        const int room = TextRoom(list, c);
        if (room > widths[c]) {
            taken += room - widths[c];
            widths[c] = room;
        }
    }
    if (taken == 0)
        return;
    if (giver >= 0 && giver < columns) {
        const int least = list.hasHeading() ? list.horizontalHeader()->sectionSizeHint(giver) : 0;
        // A giver of 300 with 80 taken becomes 220. With 250 taken it stops at its heading's hint,
        // e.g. 120, and the list grows wider overall.
        widths[giver] = std::max(least, widths[giver] - taken);
    }
    QStringList text;
    for (int width : widths)
        text << QString::number(width);
    // Written back as text, e.g. "60,220,90".
    list.setColumnWidths(text.join(QLatin1Char(',')));
}
