#include "views/Graph.h"

#include "core/Money.h"
#include "document/CoinhrbrData.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/Graphics.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Where "Average" finds no clear ground beside its own line, the graph
// names its lines in a key: a short run of each line's own dashes followed
// by its name, ending at `right`, standing in the strip between the graph's
// top and the axis's top (`top` to `bottom`), which no bar, line or label
// reaches. On screen the samples keep their lines' colours and "Average"
// its red; "Budget" is black, as the green of its dashes would not read.
void drawKey(Graphics &g, bool onScreen, bool budgetLine, double right, double top, double bottom)
{
    struct Rgb {
        int red, green, blue;
    };
    struct Entry {
        QString name;
        int dash, every, count;   // the line's own dashes, and how many the key shows
        Rgb line, text;
    };
    std::vector<Entry> entries {{QStringLiteral("Average"), 7, 10, 3, {255, 0, 0}, {255, 0, 0}}};
    if (budgetLine)
        entries.push_back({QStringLiteral("Budget"), 3, 6, 4, {0, 255, 0}, {0, 0, 0}});
    auto sampleWidth = [](const Entry &e) { return e.every * (e.count - 1) + e.dash; };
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
        if (onScreen)
            g.ForeColor(e.line.red, e.line.green, e.line.blue);
        for (int k = 0; k < e.count; ++k)
            g.DrawLine(at + e.every * k, middle, at + e.every * k + e.dash, middle);
        if (onScreen)
            g.ForeColor(e.text.red, e.text.green, e.text.blue);
        const int nameX = static_cast<int>(std::ceil(at + sampleWidth(e) + toName));
        g.DrawString(e.name, nameX, baseline);
        at = static_cast<int>(std::ceil(nameX + g.StringWidth(e.name) + apart));
    }
}

double axisStep(double top, double bottom)
{
    for (double limit : {10.0, 100.0, 1000.0, 10000.0, 100000.0}) {
        if (top < limit && bottom < limit)
            return limit / 10;
    }
    return 100000;
}

}   // namespace

void DrawGraph(const CoinhrbrData &doc, Graphics &g, int x, int y, GraphScreen *screen)
{
    AppDebug(doc.GraphValid ? QStringLiteral("Method:DrawGraph(Valid) called.")
                            : QStringLiteral("Method:DrawGrap(notValid) called."));
    const bool onScreen = x == 0;
    // The graph's texts: larger on the screen than on paper.
    const int textSize = onScreen ? 14 : 10;
    int W = 500, H = 250, d = 0;
    if (onScreen) {
        W = screen ? screen->width : g.Width();
        H = screen ? screen->height : g.Height();
        if (H > 250) {
            if (screen)
                screen->scrollEnabled = false;
        } else {
            const int value = screen ? screen->scrollValue : 100;
            if (screen) {
                screen->scrollEnabled = true;
                screen->pageStep = H > 0 ? 25000 / H : 100;
            }
            d = (100 - value) * (250 - H) / 100;
        }
        g.ForeColor(255, 255, 255);
        g.FillRect(1, 1, W - 1, H - 1);
    }
    if (!doc.GraphValid)
        return;

    const int columns = std::max(0, doc.GraphColumns);
    auto barValue = [&doc](int i) { return doc.GraphData.value(i + 1).trimmed().toDouble(); };

    // A category without a budget (-1) starts from 0, so the zero line
    // always lies on the value axis.
    double top = double(std::max<qint64>(doc.BudgetDollars, 0)), bottom = 0;
    if (columns < 1) {
        top = 1000;
        bottom = 0;
    } else {
        for (int i = 0; i < columns; ++i) {
            const double v = barValue(i);
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
    }
    if (top == 0 && bottom == 0)
        top = 100;
    const double step = axisStep(top, bottom);
    top = std::ceil(top / step) * step;
    bottom = std::floor(bottom / step) * step;
    // Cents of value per point: the axis's range over its 200 points. Kept
    // as it is: made whole, an odd range below ten units (3 makes 1.5) would
    // draw every bar half as tall again as its value, past the axis's top.
    const double S = (top - bottom) * 100 / 200;

    auto Y = [&](double v) { return y + H - 25 + (bottom * 100) / S - (v * 100) / S + d; };
    const int zeroLine = whole(Y(0));

    g.ForeColor(0, 0, 0);
    g.TextSize(textSize);
    for (int i = 0; i < columns; ++i)
        g.DrawString(doc.GraphAxis.value(i + 1), x + 62 + 35 * i, y + H - 10 + d);
    // The value labels stand between the graph's left edge and the value
    // axis: a long figure ends before the axis, and where the widest does
    // not fit in that room at all, every label is drawn smaller.
    QStringList labels;
    double widest = 0;
    for (int i = 0; i <= 10; ++i) {
        labels << valueLabel(bottom + (top - bottom) * i / 10);
        widest = std::max(widest, g.StringWidth(labels.last()));
    }
    constexpr int labelRoom = 60 - kClear;
    if (widest > labelRoom)
        g.TextSize(std::max(1, static_cast<int>(std::floor(textSize * labelRoom / widest))));
    for (int i = 0; i <= 10; ++i) {
        const double v = bottom + (top - bottom) * i / 10;
        const QString &text = labels[i];
        const int fits = static_cast<int>(std::floor(x + 60 - kClear - g.StringWidth(text)));
        g.DrawString(text, std::max(x, std::min(x + 15 + labelShift(v), fits)), y + H - 20 * i - 20 + d);
    }
    g.TextSize(textSize);

    if (doc.BudgetDollars > 0) {
        if (onScreen)
            g.ForeColor(0, 255, 0);
        const int by = whole(Y(doc.BudgetDollars));
        for (int P = 61; P <= W - 15; P += 6)
            g.DrawLine(x + P, by, x + P + 3, by);
    }
    if (onScreen)
        g.ForeColor(255, 0, 0);
    if (columns > 0) {
        double sum = 0;
        for (int i = 0; i < columns; ++i) {
            const double v = barValue(i);
            sum += v;
            g.FillRect(x + 75 + 35 * i, zeroLine, 10, whole(-(v * 100) / S));
        }
        const double average = sum / columns;
        const int ay = whole(Y(average));
        for (int P = 61; P <= W - 15; P += 10)
            g.DrawLine(x + P, ay, x + P + 7, ay);
        const bool above = doc.BudgetDollars < average || average == 0;
        // "Average" names its own line and no other. It stands at x + 410,
        // just above or below its line. Where something stands there (the
        // November bar, a month name, the budget line) it goes to the
        // nearest clear place along the line, then on its other side, then
        // a little further from it, always nearer its own line than the
        // budget line: red or black, anything over it would leave it
        // unreadable, and beside the budget's dashes it would read as the
        // budget's label. Where no such ground lies next to its line (a
        // fixed bill at or just under its budget: the bars reach the line
        // and the budget line runs on it or just beyond), the graph names
        // its lines in a key above the plot instead: nothing may be drawn
        // over a bar, or the bill under it reads smaller than the others.
        const QString label = QStringLiteral("Average");
        const double labelWidth = g.StringWidth(label);
        const double ascent = g.TextAscent(), descent = g.TextDescent();
        std::vector<Box> bars, names;
        for (int i = 0; i < columns; ++i) {
            const int h = whole(-(barValue(i) * 100) / S);
            bars.push_back({double(x + 75 + 35 * i), double(std::min(zeroLine, zeroLine + h)),
                            double(x + 85 + 35 * i), double(std::max(zeroLine, zeroLine + h))});
            const QString month = doc.GraphAxis.value(i + 1);
            const int monthX = x + 62 + 35 * i;
            const int monthY = y + H - 10 + d;
            const QString inked = QString(month).remove(QRegularExpression(QStringLiteral("\\s+$")));
            const qsizetype lead = inked.size() - QString(inked).remove(QRegularExpression(QStringLiteral("^\\s+"))).size();
            if (inked.size() > lead)
                names.push_back({monthX + g.StringWidth(inked.left(lead)), monthY - ascent,
                                 monthX + g.StringWidth(inked), monthY + descent});
        }
        const bool budgetLine = doc.BudgetDollars > 0;
        const double budgetY = budgetLine ? whole(Y(doc.BudgetDollars)) : 0;
        // The axes, drawn after the label: nothing may cover them.
        const std::vector<Box> axes {{double(x + 60), double(zeroLine), double(x + W - 10), double(zeroLine)},
                                     {double(x + 60), double(y + H - 240 + d), double(x + 60), double(y + H - 25 + d)}};
        std::vector<Box> taken = bars;
        taken.insert(taken.end(), names.begin(), names.end());
        taken.insert(taken.end(), axes.begin(), axes.end());
        if (budgetLine)
            taken.push_back({double(x + 61), budgetY, double(x + W - 12), budgetY});
        auto meetsAny = [](const Box &box, const std::vector<Box> &boxes) {
            return std::any_of(boxes.begin(), boxes.end(), [&box](const Box &b) { return box.meets(b); });
        };
        auto inside = [&](const Box &box) {
            return box.left >= x + 61 && box.right <= x + W - 10 && box.top >= y + H - 240 + d
                && box.bottom <= y + H + d;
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
        const int near = whole(above ? Y(average) - 5 : Y(average) + 15);
        const int far = whole(above ? Y(average) + 15 : Y(average) - 5);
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
        int labelX = x + 410, labelY = near;
        bool placed = false;
        for (const int baseline : baselines) {
            for (const int lx : alongX) {
                if (clear(lx, baseline)) {
                    labelX = lx;
                    labelY = baseline;
                    placed = true;
                    break;
                }
            }
            if (placed)
                break;
        }
        if (placed)
            g.DrawString(label, labelX, labelY);
        else
            drawKey(g, onScreen, budgetLine, x + W - 10, y + H - 250 + d, Y(top) - kClear);
    }
    if (onScreen)
        g.ForeColor(0, 0, 255);
    g.DrawLine(x + 60, zeroLine, x + W - 10, zeroLine);
    g.DrawLine(x + 60, y + H - 25 + d, x + 60, y + H - 240 + d);
}

void BindGraphHandlers(Coinhrbr &w)
{
    w.handlers.CatCanvas_Paint = [&w](QPainter &p) {
        GraphScreen screen;
        screen.width = w.CatCanvas->width();
        screen.height = w.CatCanvas->height();
        screen.scrollValue = w.CatScrollBar->value();
        PainterGraphics g(p, screen.width, screen.height);
        g.TextFont(QStringLiteral("Helvetica"));
        DrawGraph(w, g, 0, 0, &screen);
        w.CatScrollBar->setEnabled(screen.scrollEnabled);
        if (screen.scrollEnabled)
            w.CatScrollBar->setPageStep(screen.pageStep);
    };
    w.handlers.CatScrollBar_ValueChanged = [&w] { w.CatCanvas->refresh(); };
}
