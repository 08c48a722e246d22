#include "views/Graph.h"

#include "controls/Graphics.h"
#include "core/Money.h"
#include "document/CoinhrbrData.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/SpokenFigure.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

GraphFigures GraphFiguresOf(const CoinhrbrData &doc)
{
    GraphFigures f;
    f.valid = doc.GraphValid;
    f.budgetLine = doc.BudgetDollars;
    const int columns = std::max(0, doc.GraphColumns);
    double sum = 0;
    Money total;
    for (int i = 0; i < columns; ++i) {
        const QString stored = doc.GraphData.value(i + 1).trimmed();
        f.bars.append({doc.GraphAxis.value(i + 1), stored.toDouble(), Money::fromText(stored)});
        sum += f.bars.last().value;
        total.Add(f.bars.last().amount);
    }
    if (columns > 0) {
        f.average = sum / columns;
        f.averageAmount = total;
        f.averageAmount.Divide(columns);
    }
    return f;
}

QString SpokenGraph(const CoinhrbrData &doc, const GraphFigures &f)
{
    if (!doc.GraphValid)
        return {};
    auto said = [](const Money &m) { return accessible::SpokenFigure(m.FormatValue(true)); };
    QStringList months;
    for (const GraphFigures::Bar &bar : f.bars)
        months << bar.month.trimmed() + QLatin1Char(' ') + said(bar.amount);
    QString text = doc.GraphCategory + QStringLiteral(" by month: ") + months.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!f.bars.isEmpty())
        text += QStringLiteral(" Average ") + said(f.averageAmount) + QLatin1Char('.');
    if (f.budgetLine > 0)
        text += QStringLiteral(" Budget ") + said(doc.GraphBudget) + QLatin1Char('.');
    return text;
}

namespace {

int whole(double v)
{
    return static_cast<int>(std::lround(v));
}

// A value of the axis as every figure of the program shows (grouped, no
// currency symbol; a whole one without its cents), never in exponent form.
// The axis values are whole units or tenths of them, so cents are exact.
QString valueLabel(double v)
{
    constexpr double mostCents = 9.2e18;
    const double cents = std::round(v * 100);
    if (std::fabs(cents) >= mostCents)
        return Money::UnheldDisplay();
    return Money::fromCents(static_cast<int64_t>(cents)).FormatFigure();
}

// Shifts shorter value labels right so they end at about the same place.
int labelShift(double v)
{
    if (v > 999)
        return 7;
    if (v > 99)
        return 14;
    if (v > 9)
        return 21;
    if (v >= 0)
        return 28;
    if (v >= -9)
        return 21;
    if (v >= -99)
        return 14;
    if (v >= -999)
        return 7;
    return 0;
}

// Points kept between a label and a bar or the value axis.
constexpr int kClear = 2;

struct Box {
    double left, top, right, bottom;
    bool meets(const Box &o) const
    {
        return left < o.right + kClear && o.left < right + kClear && top < o.bottom + kClear
            && o.top < bottom + kClear;
    }
};

struct Rgb {
    int red, green, blue;
};

void colour(Graphics &g, const Rgb &c)
{
    g.ForeColor(c.red, c.green, c.blue);
}

constexpr Rgb kBlack {0, 0, 0};

// One of the graph's lines as it is drawn: its colour on screen (on paper
// every line is black) and its dashes, `dash` long, one every `every`
// points. The same pen draws the line across the graph and its sample in
// the key, so the key always shows the lines as they are.
struct LinePen {
    Rgb colour;
    int dash, every;
};

constexpr LinePen kAveragePen {{255, 0, 0}, 7, 10};
constexpr LinePen kBudgetPen {{0, 255, 0}, 3, 6};

// The pen's dashes along `y`, the first starting at `from` and the last at
// or before `lastStart`.
void drawDashes(Graphics &g, bool onScreen, const LinePen &pen, int from, int lastStart, int y)
{
    if (onScreen)
        colour(g, pen.colour);
    for (int at = from; at <= lastStart; at += pen.every)
        g.DrawLine(at, y, at + pen.dash, y);
}

// Where the graph stands, and how its values map to points: the scale.
struct Frame {
    bool onScreen = false;
    int textSize = 10;   // the graph's texts: larger on the screen than on paper
    int x = 0, y = 0;    // top left
    int W = 500, H = 250;
    int d = 0;           // how far the scroll bar moves a canvas lower than the graph
    // The value axis: its lowest and highest values, the step between its
    // labels, and the cents of value per point.
    double top = 0, bottom = 0, step = 0, S = 0;

    double Y(double v) const { return y + H - 25 + (bottom * 100) / S - (v * 100) / S + d; }
    int zeroLine() const { return whole(Y(0)); }
    int monthBaseline() const { return y + H - 10 + d; }
    int monthX(int i) const { return x + 62 + 35 * i; }
    int barLeft(int i) const { return x + 75 + 35 * i; }
    // The height of a bar of value v, negative upwards.
    int barHeight(double v) const { return whole(-(v * 100) / S); }
    // The axes as drawn: the months' along the zero line from the value
    // axis to the right edge, and the values' from the plot's foot up.
    struct Axis {
        int x1, y1, x2, y2;
    };
    Axis monthAxis() const { return {x + 60, zeroLine(), x + W - 10, zeroLine()}; }
    Axis valueAxis() const { return {x + 60, y + H - 25 + d, x + 60, y + H - 240 + d}; }
};

// The graph's place and, on screen, the scroll bar's state: a canvas lower
// than the graph scrolls it.
Frame placeGraph(Graphics &g, int x, int y, GraphScreen *screen)
{
    Frame f;
    f.onScreen = x == 0;
    f.textSize = f.onScreen ? 14 : 10;
    f.x = x;
    f.y = y;
    if (!f.onScreen)
        return f;
    f.W = screen ? screen->width : g.Width();
    f.H = screen ? screen->height : g.Height();
    if (f.H > 250) {
        if (screen)
            screen->scrollEnabled = false;
    } else {
        const int value = screen ? screen->scrollValue : 100;
        if (screen) {
            screen->scrollEnabled = true;
            screen->pageStep = f.H > 0 ? 25000 / f.H : 100;
        }
        f.d = (100 - value) * (250 - f.H) / 100;
    }
    return f;
}

double axisStep(double top, double bottom)
{
    for (double limit : {10.0, 100.0, 1000.0, 10000.0, 100000.0}) {
        if (top < limit && bottom < limit)
            return limit / 10;
    }
    return 100000;
}

// The value axis runs from 0 or the lowest bar to the budget or the highest
// bar, in whole steps. A category without a budget (-1) starts from 0, so
// the zero line always lies on the value axis.
void scaleGraph(Frame &f, const GraphFigures &figures)
{
    double top = double(std::max<qint64>(figures.budgetLine, 0)), bottom = 0;
    if (figures.bars.isEmpty()) {
        top = 1000;
        bottom = 0;
    } else {
        for (const GraphFigures::Bar &bar : figures.bars) {
            top = std::max(top, bar.value);
            bottom = std::min(bottom, bar.value);
        }
    }
    if (top == 0 && bottom == 0)
        top = 100;
    f.step = axisStep(top, bottom);
    f.top = std::ceil(top / f.step) * f.step;
    f.bottom = std::floor(bottom / f.step) * f.step;
    // Cents of value per point: the axis's range over its 200 points. Kept
    // as it is: made whole, an odd range below ten units (3 makes 1.5) would
    // draw every bar half as tall again as its value, past the axis's top.
    f.S = (f.top - f.bottom) * 100 / 200;
}

// The labels: the months under their bars, and the values beside the value
// axis. The value labels stand between the graph's left edge and the axis:
// a long figure ends before the axis, and where the widest does not fit in
// that room at all, every label is drawn smaller.
void drawLabels(Graphics &g, const Frame &f, const GraphFigures &figures)
{
    g.ForeColor(0, 0, 0);
    g.TextSize(f.textSize);
    for (int i = 0; i < figures.bars.size(); ++i)
        g.DrawString(figures.bars[i].month, f.monthX(i), f.monthBaseline());
    QStringList labels;
    double widest = 0;
    for (int i = 0; i <= 10; ++i) {
        labels << valueLabel(f.bottom + (f.top - f.bottom) * i / 10);
        widest = std::max(widest, g.StringWidth(labels.last()));
    }
    constexpr int labelRoom = 60 - kClear;
    if (widest > labelRoom)
        g.TextSize(std::max(1, static_cast<int>(std::floor(f.textSize * labelRoom / widest))));
    for (int i = 0; i <= 10; ++i) {
        const double v = f.bottom + (f.top - f.bottom) * i / 10;
        const QString &text = labels[i];
        const int fits = static_cast<int>(std::floor(f.x + 60 - kClear - g.StringWidth(text)));
        g.DrawString(text, std::max(f.x, std::min(f.x + 15 + labelShift(v), fits)), f.y + f.H - 20 * i - 20 + f.d);
    }
    g.TextSize(f.textSize);
}

// A line across the graph at value v: from the value axis to the right edge.
void drawLine(Graphics &g, const Frame &f, const LinePen &pen, double v)
{
    drawDashes(g, f.onScreen, pen, f.x + 61, f.x + f.W - 15, whole(f.Y(v)));
}

void drawBars(Graphics &g, const Frame &f, const GraphFigures &figures)
{
    for (int i = 0; i < figures.bars.size(); ++i)
        g.FillRect(f.barLeft(i), f.zeroLine(), 10, f.barHeight(figures.bars[i].value));
}

// Where "Average" finds no clear ground beside its own line, the graph
// names its lines in a key: a short run of each line's own dashes followed
// by its name, ending at `right`, standing in the strip between the graph's
// top and the axis's top (`top` to `bottom`), which no bar, line or label
// reaches. On screen the samples keep their lines' colours and "Average"
// its red; "Budget" is black, as the green of its dashes would not read.
void drawKey(Graphics &g, bool onScreen, bool budgetLine, double right, double top, double bottom)
{
    struct Entry {
        QString name;
        const LinePen &pen;
        int count;   // how many of the line's dashes the key shows
        Rgb text;
    };
    std::vector<Entry> entries {{QStringLiteral("Average"), kAveragePen, 3, kAveragePen.colour}};
    if (budgetLine)
        entries.push_back({QStringLiteral("Budget"), kBudgetPen, 4, kBlack});
    auto sampleWidth = [](const Entry &e) { return e.pen.every * (e.count - 1) + e.pen.dash; };
    const double toName = 2 * kClear;
    const double apart = g.StringWidth(QStringLiteral("   "));
    double width = 0;
    for (const Entry &e : entries)
        width += (width > 0 ? apart : 0) + sampleWidth(e) + toName + g.StringWidth(e.name);
    const double ascent = g.TextAscent(), descent = g.TextDescent();
    const int baseline = whole((top + bottom + ascent - descent) / 2);
    // The samples run through the middle of the names' letters.
    const int middle = whole(baseline - (ascent - descent) / 2);
    int at = static_cast<int>(std::floor(right - width));
    for (const Entry &e : entries) {
        drawDashes(g, onScreen, e.pen, at, at + e.pen.every * (e.count - 1), middle);
        if (onScreen)
            colour(g, e.text);
        const int nameX = static_cast<int>(std::ceil(at + sampleWidth(e) + toName));
        g.DrawString(e.name, nameX, baseline);
        at = static_cast<int>(std::ceil(nameX + g.StringWidth(e.name) + apart));
    }
}

// "Average" names its own line and no other. It stands at x + 410, just
// above or below its line. Where something stands there (the November bar,
// a month name, the budget line) it goes to the nearest clear place along
// the line, then on its other side, then a little further from it, always
// nearer its own line than the budget line: red or black, anything over it
// would leave it unreadable, and beside the budget's dashes it would read
// as the budget's label. Where no such ground lies next to its line (a
// fixed bill at or just under its budget: the bars reach the line and the
// budget line runs on it or just beyond), the graph names its lines in a
// key above the plot instead: nothing may be drawn over a bar, or the bill
// under it reads smaller than the others.
void nameAverage(Graphics &g, const Frame &f, const GraphFigures &figures)
{
    const int x = f.x, y = f.y, W = f.W, H = f.H, d = f.d;
    const double average = figures.average;
    const int ay = whole(f.Y(average));
    const bool above = figures.budgetLine < average || average == 0;
    const QString label = QStringLiteral("Average");
    const double labelWidth = g.StringWidth(label);
    const double ascent = g.TextAscent(), descent = g.TextDescent();
    const int zeroLine = f.zeroLine();
    std::vector<Box> bars, names;
    for (int i = 0; i < figures.bars.size(); ++i) {
        const int h = f.barHeight(figures.bars[i].value);
        bars.push_back({double(f.barLeft(i)), double(std::min(zeroLine, zeroLine + h)), double(f.barLeft(i) + 10),
                        double(std::max(zeroLine, zeroLine + h))});
        const QString &month = figures.bars[i].month;
        const int monthX = f.monthX(i);
        const int monthY = f.monthBaseline();
        const QString inked = QString(month).remove(QRegularExpression(QStringLiteral("\\s+$")));
        const qsizetype lead = inked.size() - QString(inked).remove(QRegularExpression(QStringLiteral("^\\s+"))).size();
        if (inked.size() > lead)
            names.push_back({monthX + g.StringWidth(inked.left(lead)), monthY - ascent, monthX + g.StringWidth(inked),
                             monthY + descent});
    }
    const bool budgetLine = figures.budgetLine > 0;
    const double budgetY = budgetLine ? whole(f.Y(figures.budgetLine)) : 0;
    std::vector<Box> taken = bars;
    taken.insert(taken.end(), names.begin(), names.end());
    // The axes, drawn after the label: nothing may cover them.
    for (const Frame::Axis &a : {f.monthAxis(), f.valueAxis()})
        taken.push_back({double(std::min(a.x1, a.x2)), double(std::min(a.y1, a.y2)), double(std::max(a.x1, a.x2)),
                         double(std::max(a.y1, a.y2))});
    if (budgetLine)
        taken.push_back({double(x + 61), budgetY, double(x + W - 12), budgetY});
    auto meetsAny = [](const Box &box, const std::vector<Box> &boxes) {
        return std::any_of(boxes.begin(), boxes.end(), [&box](const Box &b) { return box.meets(b); });
    };
    auto inside = [&](const Box &box) {
        return box.left >= x + 61 && box.right <= x + W - 10 && box.top >= y + H - 240 + d && box.bottom <= y + H + d;
    };
    // How far a box stands from a line across it (0: the line runs through).
    auto apart = [](const Box &b, double lineY) {
        return lineY < b.top ? b.top - lineY : lineY > b.bottom ? lineY - b.bottom : 0.0;
    };
    // Clear ground next to its line: inside the graph, touching nothing
    // drawn, and nearer its own line than the budget line (where the two
    // lines lie on one row, that row is its own).
    auto clear = [&](int lx, int baseline) {
        const Box box {double(lx), baseline - ascent, lx + labelWidth, baseline + descent};
        if (!inside(box) || meetsAny(box, taken))
            return false;
        return !budgetLine || budgetY == ay || apart(box, budgetY) > apart(box, ay) + kClear;
    };
    const int near = whole(above ? f.Y(average) - 5 : f.Y(average) + 15);
    const int far = whole(above ? f.Y(average) + 15 : f.Y(average) - 5);
    // A bar's step either way first (410, 375, 445, 340, 480 ...), then
    // any point along the line, nearest first.
    std::vector<int> alongX;
    for (int k = 0; k <= 20; ++k)
        alongX.push_back(x + 410 + (k % 2 ? -35 : 35) * ((k + 1) / 2));
    for (int k = 1; k <= W; ++k)
        alongX.push_back(x + 410 + (k % 2 ? -1 : 1) * ((k + 1) / 2));
    std::vector<int> baselines {near, far};
    for (int k = 1; k <= 15; ++k) {
        baselines.push_back(near + (above ? -k : k));
        baselines.push_back(far + (above ? k : -k));
    }
    for (const int baseline : baselines) {
        for (const int lx : alongX) {
            if (clear(lx, baseline)) {
                g.DrawString(label, lx, baseline);
                return;
            }
        }
    }
    drawKey(g, f.onScreen, budgetLine, x + W - 10, y + H - 250 + d, f.Y(f.top) - kClear);
}

void drawAxes(Graphics &g, const Frame &f)
{
    if (f.onScreen)
        g.ForeColor(0, 0, 255);
    for (const Frame::Axis &a : {f.monthAxis(), f.valueAxis()})
        g.DrawLine(a.x1, a.y1, a.x2, a.y2);
}

}   // namespace

void DrawGraph(const CoinhrbrData &doc, Graphics &g, int x, int y, GraphScreen *screen)
{
    DrawGraph(GraphFiguresOf(doc), g, x, y, screen);
}

void DrawGraph(const GraphFigures &figures, Graphics &g, int x, int y, GraphScreen *screen)
{
    AppDebug(figures.valid ? QStringLiteral("Method:DrawGraph(Valid) called.")
                           : QStringLiteral("Method:DrawGrap(notValid) called."));
    Frame f = placeGraph(g, x, y, screen);
    if (f.onScreen) {
        g.ForeColor(255, 255, 255);
        g.FillRect(1, 1, f.W - 1, f.H - 1);
    }
    if (!figures.valid)
        return;
    scaleGraph(f, figures);
    drawLabels(g, f, figures);
    if (figures.budgetLine > 0)
        drawLine(g, f, kBudgetPen, double(figures.budgetLine));
    if (f.onScreen)
        colour(g, kAveragePen.colour);
    if (!figures.bars.isEmpty()) {
        drawBars(g, f, figures);
        drawLine(g, f, kAveragePen, figures.average);
        nameAverage(g, f, figures);
    }
    drawAxes(g, f);
}

namespace {
// The screen graph's own height, which a canvas of the design's height shows.
constexpr int kGraphHeight = 250;
}   // namespace

double GraphScale(int height)
{
    return std::clamp(double(height) / kGraphHeight, kLeastGraphScale, 1.0);
}

void BindGraphHandlers(Coinhrbr &w)
{
    w.handlers.CatCanvas_Paint = [&w](QPainter &p) {
        // The graph is drawn on a canvas as many points larger as it is
        // drawn smaller, so it lays itself out as on a canvas of its own size.
        const double scale = GraphScale(w.CatCanvas->height());
        GraphScreen screen;
        screen.width = static_cast<int>(std::floor(w.CatCanvas->width() / scale));
        screen.height = static_cast<int>(std::floor(w.CatCanvas->height() / scale + 0.001));
        screen.scrollValue = w.CatScrollBar->value();
        p.save();
        p.scale(scale, scale);
        PainterGraphics g(p, screen.width, screen.height);
        g.TextFont(QStringLiteral("Helvetica"));
        // A screen reader gets the graph's words from the figures just
        // drawn, so they never tell another graph than the one shown.
        const GraphFigures figures = GraphFiguresOf(w);
        DrawGraph(figures, g, 0, 0, &screen);
        p.restore();
        // Drawn whole, it has nothing to scroll.
        if (scale < 1 && screen.height >= kGraphHeight)
            screen.scrollEnabled = false;
        if (const QString words = SpokenGraph(w, figures); w.CatCanvas->accessibleDescription() != words)
            w.CatCanvas->setAccessibleDescription(words);
        w.CatScrollBar->setEnabled(screen.scrollEnabled);
        if (screen.scrollEnabled)
            w.CatScrollBar->setPageStep(screen.pageStep);
    };
    w.handlers.CatScrollBar_ValueChanged = [&w] { w.CatCanvas->refresh(); };
}
