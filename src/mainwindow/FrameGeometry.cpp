/*
 * Computes the main window's layout figures as plain functions that take no window state. They
 * clamp the splitter, choose the height, splitter and left edge on open, place windows in the
 * cascade and pull the splitter after a resize. WidthTable builds one list of per-control values
 * for wide and narrow mode, once per program. The month helpers forward to ViewText and the
 * document's month rule. DrawnForwardArrow paints the fallback icon.
 */
#include "mainwindow/FrameGeometry.h"

#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"

#include <QPainter>
#include <QPainterPath>

namespace FrameGeometry {

// The lower bound is applied first and the upper one last, so the upper one wins on a short
// window: centre 100 with height 300 becomes 170, then 93.
int LimitSplitter(int centre, int height, int lowest)
{
    if (centre < lowest)
        centre = lowest;
    if (centre > height - 207)
        centre = height - 207;
    return centre;
}

// Example on a 1280x900 screen with nothing stored and room unlimited: most = 810, height 810,
// centre 270, left (1280 - 752) / 2 = 264.
OpenPlacement PlaceOnOpen(int screenWidth, int screenHeight, int storedHeight, int storedCentre,
                          bool debugging, int room)
{
    OpenPlacement p;
    p.height = storedHeight;
    p.centre = storedCentre;
    // most is never below kMinHeight, so the bounds of the std::clamp below stay in order even
    // with a small screen or little room.
    const int most = std::max(kMinHeight, std::min(screenHeight - 90, room));
    // A stored height of 0 means nothing is stored. The centre is derived only when it is 0 too;
    // otherwise the stored centre is kept.
    if (p.height == 0) {
        p.height = std::min(screenHeight - 90, most);
        if (p.centre == 0)
            p.centre = int(p.height / 3.0);
    }
    // A stored height larger than the screen, or smaller than the window's
    // own minimum, is brought into range.
    p.height = std::clamp(p.height, kMinHeight, most);
    p.left = screenWidth < 800 ? 0 : int((screenWidth - 752) / 2.0);
    if (debugging && p.left < 300)
        p.left = 300;
    return p;
}

bool OpensTooHigh(int top)
{
    return top < 45;
}

QPoint CascadePlace(int n)
{
    // Each later window sits 10 further right and 10 further down: n = 2 gives (320, 67).
    return {300 + 10 * n, 47 + 10 * n};
}

// With h 900 (third 300), a centre of 400 steps to 383, 366, 349 and stops. A centre of 200 steps
// up eight times to 336, the first value where centre + 20 is not below 350. When not loaded, the
// centre comes back unchanged.
int SplitterAfterResize(int h, int centre, bool loaded)
{
    const double third = h / 3.0;
    // Only the downward pull requires h above 300 and a centre above 185. It ends within 17 below
    // third + 50, so the upward loop cannot start after it.
    if (h > 300 && third + 50 < centre && centre > 185 && loaded) {
        while (third + 50 < centre)
            centre -= 17;
    }
    if (centre + 20 < third + 50 && loaded) {
        while (centre + 20 < third + 50)
            centre += 17;
    }
    return centre;
}

const QVector<WidthRow> &WidthTable()
{
    // The invoked lambda runs on the first call only; every call returns the same vector.
    static const QVector<WidthRow> rows = [] {
        QVector<WidthRow> r;
        // n sets one value per mode. line fills wide, wide2, narrow and narrow2, so HLine2 gets
        // 380 and 410 wide, 320 and 350 narrow. text sets strings only.
        auto n = [&r](const char *c, const char *p, int w, int nn) {
            r.push_back({QString::fromLatin1(c), QString::fromLatin1(p), w, nn, 0, 0, {}, {}});
        };
        auto line = [&r](const char *c, int w1, int w2, int n1, int n2) {
            r.push_back({QString::fromLatin1(c), QStringLiteral("x1x2"), w1, n1, w2, n2, {}, {}});
        };
        auto text = [&r](const char *c, const char *p, const QString &w, const QString &nn) {
            r.push_back({QString::fromLatin1(c), QString::fromLatin1(p), 0, 0, 0, 0, w, nn});
        };
        // An entry list's widths and its headings of the mode, as its table of
        // columns gives them.
        auto entryList = [&text](const char *c, EntryColumns table) {
            // true gives the wide text and false the narrow one.
            text(c, "columns", EntryWidthsText(table, true), EntryWidthsText(table, false));
            text(c, "headings", EntryModeHeadings(table, true), EntryModeHeadings(table, false));
        };
        // Rows are applied in this order, so a list box's width row comes before its columns and
        // headings rows.
        n("ScreenTriangle", "facing", 1, 0);
        n("ScreenTriangle", "left", 780, 660);
        n("ELine", "x2", 655, 595);
        n("MainTabPanel", "left", 118, 63);
        n("VersionT", "left", 118, 63);
        n("DataT", "left", 575, 515);
        n("TLine2", "x2", 408, 338);
        n("TLine4", "x1", 412, 352);
        n("TLine4", "x2", 776, 646);
        line("HLine2", 380, 410, 320, 350);
        line("HLine4", 380, 410, 320, 350);
        line("HLine6", 380, 410, 320, 350);
        n("ViewTabPanel", "width", 786, 666);
        n("TransListBox", "width", 777, 657);
        entryList("TransListBox", kRegisterColumns);
        n("AVYear", "left", 652, 542);
        n("AVYearLabel", "left", 605, 495);
        n("InitialText", "left", 560, 440);
        n("InitialField", "left", 653, 533);
        n("FinalField", "left", 653, 533);
        n("FinalText", "left", 554, 444);
        n("CSYear", "left", 652, 542);
        n("CSYLabel", "left", 605, 495);
        n("CatTabPanel", "left", 137, 93);
        n("TotTitle", "left", 204, 166);
        n("TotField", "left", 244, 206);
        n("AveTitle", "left", 356, 316);
        n("AveField", "left", 386, 346);
        n("YTDTitle", "left", 499, 451);
        n("YTDField", "left", 534, 489);
        n("MSYear", "left", 652, 542);
        n("MSYLabel", "left", 605, 495);
        n("MonthLB", "left", 104, 44);
        n("GTText", "left", 220, 160);
        n("BTotalField", "left", 309, 249);
        n("MTotalField", "left", 434, 374);
        n("YTotalField", "left", 559, 499);
        n("CMYear", "left", 652, 542);
        n("CMYLabel", "left", 605, 495);
        n("BackButton", "left", 650, 540);
        n("BackText", "left", 605, 495);
        n("CatTListBox", "width", 750, 630);
        entryList("CatTListBox", kCategoryMonthColumns);
        return r;
    }();
    return rows;
}

QString FullMonthName(int month)
{
    return ViewText::FullMonthName(month);
}

QString ShortMonthName(int month)
{
    return ViewText::ShortMonthName(month);
}

// Values outside 1..23 give 0 without consulting the document's month rule.
int CounterMonth(int i)
{
    // The counter runs on from the start month past December: month i of a
    // year that starts in January, the year's rule wrapping it.
    return i >= 1 && i <= 23 ? CoinhrbrData::CalendarMonthOf(i, 1) : 0;
}

QPixmap DrawnForwardArrow()
{
    QPixmap pm(16, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The shaft runs from x 1 to 9 between y 4 and 8. The head runs from (9, 0.5) to the tip (15,
    // 6) and back to (9, 11.5).
    QPainterPath path;
    path.moveTo(1, 4);
    path.lineTo(9, 4);
    path.lineTo(9, 0.5);
    path.lineTo(15, 6);
    path.lineTo(9, 11.5);
    path.lineTo(9, 8);
    path.lineTo(1, 8);
    path.closeSubpath();
    p.fillPath(path, Qt::black);
    return pm;
}

}   // namespace FrameGeometry
