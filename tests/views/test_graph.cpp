#include "controls/Graphics.h"
#include "document/CoinhrbrData.h"
#include "document/SummaryRows.h"
#include "support/InkRecorder.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"
#include "views/Graph.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The graph fields a category summary leaves: values as storage text, the
// month labels, and the budget's whole units (-1: none). 1-based lists.
void setGraph(CoinhrbrData &d, const QStringList &values, int budget)
{
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    d.GraphValid = true;
    d.GraphColumns = values.size();
    d.GraphData = QStringList {QString()} + values;
    d.GraphAxis = QStringList {QString()};
    for (int i = 0; i < values.size(); ++i)
        d.GraphAxis << QStringLiteral("   ") + QString::fromLatin1(months[i % 12]);
    d.BudgetDollars = budget;
}

QStringList valueLabels(const RecordingGraphics &g)
{
    QStringList labels;
    for (const QString &s : g.strings()) {
        if (!s.startsWith(QLatin1Char(' ')) && s != QStringLiteral("Average"))
            labels << s;
    }
    return labels;
}

}   // namespace

TEST(DrawGraph, TheWorkedExampleOnScreen)
{
    CoinhrbrData d;
    setGraph(d, {QStringLiteral("80.00"), QStringLiteral("150.00"), QStringLiteral("0.00")}, 100);
    RecordingGraphics g(494, 300);
    GraphScreen screen {494, 300, 100};
    DrawGraph(d, g, 0, 0, &screen);

    EXPECT_FALSE(screen.scrollEnabled);
    EXPECT_EQ(g.ops.first(), QStringLiteral("color 255 255 255"));
    EXPECT_EQ(g.ops[1], QStringLiteral("rect 1 1 493 299"));
    EXPECT_EQ(valueLabels(g),
              QStringList({"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200"}));
    int x = 0, y = 0;
    ASSERT_TRUE(g.find(QStringLiteral("0"), &x, &y));
    EXPECT_EQ(x, 43);
    EXPECT_EQ(y, 280);
    ASSERT_TRUE(g.find(QStringLiteral("20"), &x, &y));
    EXPECT_EQ(x, 36);
    ASSERT_TRUE(g.find(QStringLiteral("200"), &x, &y));
    EXPECT_EQ(x, 29);
    EXPECT_EQ(y, 80);
    ASSERT_TRUE(g.find(QStringLiteral("   Mar"), &x, &y));
    EXPECT_EQ(x, 132);
    EXPECT_EQ(y, 290);
    for (const QString rect : {"rect 75 275 10 -80", "rect 110 275 10 -150", "rect 145 275 10 0"})
        EXPECT_TRUE(g.ops.contains(rect)) << rect.toStdString();
    // Budget dashes (green) on y 175 up to P = 475 <= 479; average dashes on 198.
    const int green = g.ops.indexOf(QStringLiteral("color 0 255 0"));
    ASSERT_GT(green, 0);
    EXPECT_EQ(g.ops[green + 1], QStringLiteral("line 61 175 64 175"));
    EXPECT_TRUE(g.ops.contains(QStringLiteral("line 475 175 478 175")));
    EXPECT_FALSE(g.ops.contains(QStringLiteral("line 481 175 484 175")));
    EXPECT_TRUE(g.ops.contains(QStringLiteral("line 61 198 68 198")));
    ASSERT_TRUE(g.find(QStringLiteral("Average"), &x, &y));
    EXPECT_EQ(x, 410);
    EXPECT_EQ(y, 213);
    EXPECT_EQ(g.ops.mid(g.ops.size() - 3),
              QStringList({"color 0 0 255", "line 60 275 484 275", "line 60 275 60 60"}));
}

TEST(DrawGraph, OnPaperTheSameDataAreBlackAndPlacedAtTheGivenPoint)
{
    CoinhrbrData d;
    setGraph(d, {QStringLiteral("80.00"), QStringLiteral("150.00"), QStringLiteral("0.00")}, 100);
    RecordingGraphics g(612, 792);
    DrawGraph(d, g, 1, 294);
    EXPECT_EQ(g.ops.filter(QStringLiteral("color ")), QStringList({"color 0 0 0"}));
    EXPECT_FALSE(g.ops.contains(QStringLiteral("rect 1 1 611 791")));
    EXPECT_TRUE(g.ops.contains(QStringLiteral("line 61 519 491 519")));
    EXPECT_TRUE(g.ops.contains(QStringLiteral("line 61 519 61 304")));
    int y = 0;
    ASSERT_TRUE(g.find(QStringLiteral("   Jan"), nullptr, &y));
    EXPECT_EQ(y, 534);
}

TEST(DrawGraph, AxisRangeAndStep)
{
    struct Case {
        const char *name;
        QStringList values;
        int budget;
        QString firstLabel, lastLabel;
        QString someBar;   // one FillRect expected
    };
    const Case cases[] = {
        {"no bars: 0 to 1000", {}, -1, "0", "1,000", {}},
        {"all zero: 0 to 100", {"0.00", "0.00"}, -1, "0", "100", "rect 75 275 10 0"},
        {"9.50: step 1", {"9.50"}, -1, "0", "10", "rect 75 275 10 -190"},
        {"100.00: step 100", {"100.00"}, -1, "0", "100", "rect 75 275 10 -200"},
        {"budget 2500 sets the range", {"900.00"}, 2500, "0", "3,000", "rect 75 275 10 -60"},
        {"a negative month", {"-120.00", "80.00"}, -1, "(120)", "80", "rect 75 155 10 120"},
        // A range of one unit keeps a scale above 0: 0.5 reaches the middle.
        {"a range of one unit", {"0.50"}, -1, "0", "1", "rect 75 275 10 -100"},
    };
    for (const Case &c : cases) {
        CoinhrbrData d;
        setGraph(d, c.values, c.budget);
        RecordingGraphics g(494, 300);
        GraphScreen screen {494, 300, 100};
        DrawGraph(d, g, 0, 0, &screen);
        const QStringList labels = valueLabels(g);
        ASSERT_EQ(labels.size(), 11) << c.name;
        EXPECT_EQ(labels.first(), c.firstLabel) << c.name;
        EXPECT_EQ(labels.last(), c.lastLabel) << c.name;
        if (!c.someBar.isEmpty())
            EXPECT_TRUE(g.ops.contains(c.someBar)) << c.name << "\n" << g.ops.join('\n').toStdString();
        else
            EXPECT_TRUE(g.ops.filter(QStringLiteral("rect ")).size() == 1) << c.name;   // background only
        EXPECT_EQ(g.strings().contains(QStringLiteral("Average")), !c.values.isEmpty()) << c.name;
    }
}

TEST(DrawGraph, ScrollingALowCanvas)
{
    CoinhrbrData d;
    setGraph(d, {QStringLiteral("50.00")}, -1);
    struct Case {
        int height, value;
        bool enabled;
        int pageStep;
        int axisBottom;   // y of the vertical axis's lower end: H - 25 + d
    };
    for (const Case &c :
         {Case {250, 0, true, 100, 225}, Case {185, 100, true, 135, 160}, Case {185, 0, true, 135, 225},
          Case {185, 50, true, 135, 192}, Case {300, 0, false, 0, 275}}) {
        RecordingGraphics g(494, c.height);
        GraphScreen screen {494, c.height, c.value};
        DrawGraph(d, g, 0, 0, &screen);
        EXPECT_EQ(screen.scrollEnabled, c.enabled) << c.height;
        if (c.enabled) {
            EXPECT_EQ(screen.pageStep, c.pageStep) << c.height;
        }
        EXPECT_EQ(g.ops.last(), QStringLiteral("line 60 %1 60 %2").arg(c.axisBottom).arg(c.axisBottom - 215))
            << c.height << " " << c.value;
    }
}

TEST(DrawGraph, NotValidDrawsOnlyTheBackground)
{
    CoinhrbrData d;
    setGraph(d, {QStringLiteral("50.00")}, 10);
    d.GraphValid = false;
    RecordingGraphics screenG(494, 185);
    GraphScreen screen {494, 185, 100};
    DrawGraph(d, screenG, 0, 0, &screen);
    EXPECT_EQ(screenG.ops, QStringList({"color 255 255 255", "rect 1 1 493 184"}));
    EXPECT_TRUE(screen.scrollEnabled);
    RecordingGraphics paper(612, 792);
    DrawGraph(d, paper, 1, 300);
    EXPECT_TRUE(paper.ops.isEmpty());
}

// A budget line is drawn for a category's budget of a whole unit or more,
// and the graph's words name the budget only then: a budget below one unit
// (0.50), of nothing (0.00) or none at all (-1.00) draws no line, and a
// screen reader hears no budget either.
TEST(SpokenGraph, TheBudgetIsSaidOnlyWhereItsLineIsDrawn)
{
    const struct {
        const char *budget;
        bool line;
    } cases[] = {{"-1.00", false}, {"0.00", false}, {"0.50", false}, {"1.00", true}};
    const QString greenPen = QStringLiteral("color 0 255 0");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.budget);
        UsFormat dollars;
        CoinhrbrData d;
        d.Year = 2006;
        d.StartMonth = 1;
        d.AppendCategory(FlaggedCategory(1, QStringLiteral("Fees"), true, false, 1, 0, c.budget));
        AddLoaded(d, EntryOf(d, 1, 1, 5, QStringLiteral("Bank fee"), "2.00"));
        StoreCategorySummaryState(d, BuildCategorySummary(d, 0));
        RecordingGraphics g(494, 300);
        GraphScreen screen {494, 300, 100};
        DrawGraph(d, g, 0, 0, &screen);
        EXPECT_EQ(g.ops.contains(greenPen), c.line);
        EXPECT_EQ(SpokenGraph(d, GraphFiguresOf(d)), QStringLiteral("Fees by month: Jan $2.00. Average $2.00.")
                                                     + (c.line ? QStringLiteral(" Budget $1.00.") : QString()));
    }
}

namespace {

// Every text the graph drew, with the box of its ink as the recording
// measures it (at the size it was drawn in).
struct Drawn {
    QString text;
    QRectF box;
};
std::vector<Drawn> drawnTexts(const RecordingGraphics &g)
{
    std::vector<Drawn> out;
    int size = 12;
    for (const QString &op : g.ops) {
        if (op.startsWith(QStringLiteral("size ")))
            size = op.mid(5).toInt();
        if (!op.startsWith(QStringLiteral("string ")))
            continue;
        const QStringList p = op.split(QLatin1Char(' '));
        const QString text = op.section(QLatin1Char(' '), 3);
        const QString ink = text.trimmed();
        const double lead = (text.size() - QString(text).remove(QRegularExpression(QStringLiteral("^\\s+"))).size())
                          * size / 2.0;
        const double x = p[1].toInt() + lead, y = p[2].toInt();
        out.push_back({ink, QRectF(QPointF(x, y - size * 0.8), QPointF(x + ink.size() * size / 2.0, y + size * 0.2))});
    }
    return out;
}

std::vector<QRectF> bars(const RecordingGraphics &g)
{
    std::vector<QRectF> out;
    for (const QString &op : g.ops) {
        const QStringList p = op.split(QLatin1Char(' '));
        if (p[0] == QStringLiteral("rect") && p[3].toInt() == 10)
            out.push_back(QRectF(p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt()).normalized());
    }
    return out;
}

bool meets(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

}   // namespace

// Value labels are figures as the program shows every figure: grouped, never
// in exponent form, and between the graph's edge and its value axis, however
// large, on the screen and on paper.
TEST(DrawGraph, ValueLabelsAreGroupedFiguresThatEndBeforeTheAxis)
{
    UsFormat us;
    const struct Case {
        const char *name;
        QString value;
        QString top;   // the highest label
    } cases[] = {
        {"two hundred million", "200000000.00", "200,000,000"},
        {"nine hundred trillion", "900000000000000.00", "900,000,000,000,000"},
        {"nine quadrillion", "9000000000000000.00", "9,000,000,000,000,000"},
        {"ninety quadrillion", "90000000000000000.00", "90,000,000,000,000,000"},
    };
    for (const Case &c : cases) {
        for (const int x : {0, 50}) {
            SCOPED_TRACE(std::string(c.name) + (x == 0 ? " on screen" : " on paper"));
            CoinhrbrData d;
            setGraph(d, {c.value, c.value}, -1);
            RecordingGraphics g(600, 792);
            GraphScreen screen {494, 300, 100};
            DrawGraph(d, g, x, 300 * (x != 0), x == 0 ? &screen : nullptr);
            const QStringList labels = valueLabels(g);
            ASSERT_EQ(labels.size(), 11);
            EXPECT_EQ(labels.first(), QStringLiteral("0"));
            EXPECT_EQ(labels.last(), c.top);
            for (const Drawn &t : drawnTexts(g)) {
                if (!labels.contains(t.text))
                    continue;
                EXPECT_FALSE(t.text.contains(QLatin1Char('e'))) << t.text.toStdString();
                EXPECT_GE(t.box.left(), x) << t.text.toStdString();
                EXPECT_LE(t.box.right(), x + 60 - 2) << t.text.toStdString() << " runs over the axis";
                for (const QRectF &bar : bars(g))
                    EXPECT_FALSE(meets(t.box, bar)) << t.text.toStdString();
            }
        }
    }
}

// A fixed bill just under its budget: every bar reaches the average line
// and the budget line runs just above it. "Average" touches no bar's ink
// and no other text, on the screen and on paper.
TEST(DrawGraph, TheAverageOfAFixedBillJustUnderItsBudgetStandsClearOfEveryBar)
{
    UsFormat us;
    CoinhrbrData d;
    setGraph(d, QStringList(12, QStringLiteral("1500.00")), 1600);
    for (const int x : {0, 50}) {
        SCOPED_TRACE(x == 0 ? "on screen" : "on paper");
        RecordingGraphics surface(600, 792);
        Ink ink;
        InkRecorder g(surface, ink);
        GraphScreen screen {494, 300, 100};
        DrawGraph(d, g, x, 300 * (x != 0), x == 0 ? &screen : nullptr);
        const std::vector<Inked> &texts = ink.texts;
        const auto found = std::find_if(texts.rbegin(), texts.rend(),
                                        [](const Inked &t) { return t.text == QStringLiteral("Average"); });
        ASSERT_NE(found, texts.rend());
        const Inked &average = *found;
        ASSERT_EQ(bars(surface).size(), 12u);
        ASSERT_GE(ink.figures.size(), 12u);
        for (const Inked &bar : ink.figures)
            EXPECT_FALSE(meets(average.box, bar.box)) << "over the bar at " << bar.box.x();
        for (const Inked &t : texts)
            if (&t != &average) {
                EXPECT_FALSE(meets(average.box, t.box)) << "over " << t.text.toStdString();
            }
    }
}

namespace {

// What the picture shows of each bar against where it must stand: in a
// column of the bar that no dash of the average line crosses, the bars' red
// runs unbroken from one end of the bar to the other (as far as the canvas
// shows it), and no further.
QStringList ShownBarFaults(const QImage &image, const std::vector<QRectF> &expected)
{
    auto red = [&image](int column, int row) {
        return row >= 0 && row < image.height() && image.pixel(column, row) == qRgb(255, 0, 0);
    };
    QStringList faults;
    for (size_t i = 0; i < expected.size(); ++i) {
        const QRectF &want = expected[i];
        // The average's dashes cover x 61 to 68 of every ten.
        int column = int(std::lround(want.left()));
        while ((column - 61) % 10 < 8)
            ++column;
        const double top = std::max(want.top(), 0.0), bottom = std::min(want.bottom(), double(image.height()));
        if (bottom - top < 3)
            continue;
        const int middle = int((top + bottom) / 2);
        if (!red(column, middle)) {
            faults << QStringLiteral("bar %1 hidden at y %2").arg(i + 1).arg(middle);
            continue;
        }
        int from = middle, to = middle;
        while (red(column, from - 1))
            --from;
        while (red(column, to + 1))
            ++to;
        if (std::abs(from - top) > 1.5 || std::abs(to + 1 - bottom) > 1.5)
            faults << QStringLiteral("bar %1 shows y %2 to %3, not %4 to %5").arg(i + 1).arg(from).arg(to + 1).arg(top).arg(bottom);
    }
    return faults;
}

}   // namespace

// Every bar shape against every budget, on canvases of the heights the
// window gives it (scrolled to its foot, its head and between), measured in
// the face the screen draws with: no label touches a bar, a line or another
// label or stands beyond the graph's frame, "Average" stands nearer its own
// dashes than the budget's, and where no clear ground lies beside its line
// (a fixed bill at or just under its budget) the graph names its lines in a
// key. Every bar, drawn and as the picture shows it, stands whole for its
// value: twelve equal bills are twelve equal bars.
TEST(DrawGraph, EveryLabelKeepsToItsOwnRoomAndEveryBarIsWholeForEveryShapeAndBudgetOnScreen)
{
    UsFormat us;
    const struct {
        int height, scroll;
    } canvases[] = {{185, 100}, {185, 0}, {120, 50}, {300, 100}};
    for (const GraphSweepCase &c : GraphSweepCases()) {
        for (const auto &canvas : canvases) {
            SCOPED_TRACE(QStringLiteral("%1 on a canvas %2 high at %3").arg(c.name).arg(canvas.height).arg(canvas.scroll)
                             .toStdString());
            CoinhrbrData d;
            setGraph(d, c.months, c.budget);
            QImage image(494, canvas.height, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            PainterGraphics surface(p, 494, canvas.height);
            surface.TextFont(QStringLiteral("Helvetica"));
            Ink ink;
            InkRecorder g(surface, ink);
            GraphScreen screen {494, canvas.height, canvas.scroll};
            DrawGraph(d, g, 0, 0, &screen);
            p.end();
            EXPECT_EQ(GraphLabelFaults(ink, 1, 12).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(GraphBarFaults(ink, 1, c.values()).join(QLatin1Char('\n')).toStdString(), "");
            QString fault;
            const std::vector<QRectF> bars = GraphBarsExpected(ink, 1, c.values(), &fault);
            ASSERT_EQ(bars.size(), 12u) << fault.toStdString();
            EXPECT_EQ(ShownBarFaults(image, bars).join(QLatin1Char('\n')).toStdString(), "");
        }
    }
}

// A fixed bill at its budget (rent of 1,000.00 every month, budget
// 1,000.00, or none), or just under it (1,500.00 under 1,600.00): the bars
// reach the average's line, and above them lies less room than the label
// needs or the budget line. The graph names its lines in a key above
// the plot instead, ending where the zero line ends: a run of the average's
// dashes (7 long every 10) before "Average" and, where a budget line is
// drawn, of the budget's (3 long every 6) before "Budget". Nothing is filled
// in the background's colour over the bars, on the screen or on paper.
TEST(DrawGraph, WithNoClearGroundBesideItsLineTheGraphNamesItsLinesInAKey)
{
    UsFormat us;
    const struct Case {
        const char *name;
        const char *month;
        int budget;
        int x, y;   // 0: on the screen
    } cases[] = {
        {"at its budget, on screen", "1000.00", 1000, 0, 0},
        {"no budget, on screen", "1000.00", -1, 0, 0},
        {"just under its budget, on paper", "1500.00", 1600, 50, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CoinhrbrData d;
        setGraph(d, QStringList(12, QString::fromLatin1(c.month)), c.budget);
        const bool screen = c.x == 0;
        const int W = screen ? 494 : 500, H = screen ? 185 : 250;
        RecordingGraphics g(600, 792);
        GraphScreen canvas {494, 185, 0};   // scrolled to the graph's head: d = 65
        DrawGraph(d, g, c.x, c.y, screen ? &canvas : nullptr);
        const int d0 = screen ? 65 : 0;
        // The recording's face: half the size a letter, four fifths of it above the baseline.
        const int size = screen ? 14 : 10, letter = size / 2;
        // The background's fill on screen only, before everything.
        EXPECT_EQ(g.ops.filter(QStringLiteral("color 255 255 255")).size(), screen ? 1 : 0);
        const qsizetype average = g.ops.indexOf(QRegularExpression(QStringLiteral("^string -?\\d+ -?\\d+ Average$")));
        ASSERT_GT(average, 0);
        const QStringList text = g.ops[average].split(QLatin1Char(' '));
        const int nameX = text[1].toInt(), baseline = text[2].toInt();
        // Between the graph's top and the axis's top (Y of 1,000 or 2,000), 2 points clear.
        EXPECT_GE(baseline - size * 0.8, c.y + H - 250 + d0);
        EXPECT_LE(baseline + size * 0.2, c.y + H - 225 + d0 - 2);
        // Before the name, three of the average's dashes on a row through its letters.
        QStringList run = g.ops.mid(average - (screen ? 4 : 3), 3);
        if (screen) {
            EXPECT_EQ(g.ops[average - 1], QStringLiteral("color 255 0 0"));
        }
        const int middle = baseline - int(std::lround(size * 0.3));   // halfway between ascent and descent
        const int from = nameX - 4 - 27;
        EXPECT_EQ(run, QStringList({QStringLiteral("line %1 %3 %2 %3").arg(from).arg(from + 7).arg(middle),
                                    QStringLiteral("line %1 %3 %2 %3").arg(from + 10).arg(from + 17).arg(middle),
                                    QStringLiteral("line %1 %3 %2 %3").arg(from + 20).arg(from + 27).arg(middle)}));
        const qsizetype budget = g.ops.indexOf(QRegularExpression(QStringLiteral("^string -?\\d+ -?\\d+ Budget$")));
        int keyEnd = nameX + 7 * letter;
        if (c.budget > 0) {
            ASSERT_GT(budget, average);
            const QStringList b = g.ops[budget].split(QLatin1Char(' '));
            const int budgetX = b[1].toInt();
            EXPECT_EQ(b[2].toInt(), baseline);
            const int at = budgetX - 4 - 21;
            EXPECT_GE(at, keyEnd + 2 * letter);   // clear of "Average"
            QStringList dashes;
            for (int k = 0; k < 4; ++k)
                dashes << QStringLiteral("line %1 %3 %2 %3").arg(at + 6 * k).arg(at + 6 * k + 3).arg(middle);
            EXPECT_EQ(g.ops.mid(budget - (screen ? 5 : 4), 4), dashes);
            if (screen) {
                EXPECT_EQ(g.ops[budget - 6], QStringLiteral("color 0 255 0"));
                EXPECT_EQ(g.ops[budget - 1], QStringLiteral("color 0 0 0"));
            }
            keyEnd = budgetX + 6 * letter;
        } else {
            EXPECT_LT(budget, 0);
        }
        EXPECT_LE(keyEnd, c.x + W - 10);
        EXPECT_GE(keyEnd, c.x + W - 11);
    }
}
