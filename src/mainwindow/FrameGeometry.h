#pragma once
// The figures of the main window's layout as plain functions, so the rules
// can be checked without a window: where the splitter may stand, where a new
// window goes, how a resize moves the splitter, and the wide and narrow
// horizontal layout.

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QVector>

#include <limits>

namespace FrameGeometry {

// Splitter limits of the layout: at least `lowest` (170, or more where the
// accounts list needs it to show three rows), at most H - 207; the upper
// limit comes last and wins on a short window.
constexpr int kLowestSplitter = 170;
int LimitSplitter(int centre, int height, int lowest = kLowestSplitter);

struct OpenPlacement {
    int height = 0;   // H after the open event
    int centre = 0;   // C after the open event (before the layout's limits)
    int left = 0;     // the window's left edge
};
// The open event's choice of height, splitter and left edge. A stored height
// is kept within the screen (screen height - 90, the room a first window
// takes) and the window's own minimum (410), so no control ends up with a
// negative height.
// `room` is the most content height the window has below its top on the
// screen: a height beyond it, the first start's too, is brought down to it
// (not below the minimum), so the window's lower edge stays on the screen.
OpenPlacement PlaceOnOpen(int screenWidth, int screenHeight, int storedHeight, int storedCentre,
                          bool debugging, int room = std::numeric_limits<int>::max());

// A window whose top is above 45 opened too high; it goes to its place in
// the cascade, the n-th window of the window list (from 0) at the frame's
// top left CascadePlace(n).
bool OpensTooHigh(int top);
QPoint CascadePlace(int n);

// Smallest and largest content height a main window takes from the stored value.
constexpr int kMinHeight = 410;

// The splitter after a loaded window was resized to height h: pulled towards
// a third of the height in steps of 17 (see the resize handler).
int SplitterAfterResize(int h, int centre, bool loaded);

// One row of the horizontal layout: a control, what is set, and the values
// in wide and narrow mode. For column widths and headings the text columns
// are used.
struct WidthRow {
    QString control;
    QString property;   // "facing", "left", "width", "x1", "x2", "x1x2", "columns", "headings"
    int wide = 0;
    int narrow = 0;
    int wide2 = 0;   // second value for "x1x2"
    int narrow2 = 0;
    QString wideText;
    QString narrowText;
};
// The rows in the order they are applied.
const QVector<WidthRow> &WidthTable();

constexpr int kWideWidth = 796;
constexpr int kNarrowWidth = 676;

// The month names of the view popups: ViewText::FullMonthName and
// ViewText::ShortMonthName (document/RegisterRows.h).
QString FullMonthName(int month);
QString ShortMonthName(int month);
// The calendar month (1..12) that counter value i of the popups stands for
// (1..12 itself, 13..23 the month i - 12); 0 for none.
int CounterMonth(int i);

// A right-pointing arrow, drawn as a shape (a button gives it its colour),
// for when the picture file is missing from the resources folder.
QPixmap DrawnForwardArrow();

}   // namespace FrameGeometry
