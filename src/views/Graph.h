#pragma once
// The category summary's bar graph, drawn from the graph fields the last
// category summary left in the document: on the screen canvas in colour, on
// paper in black.

#include <QList>
#include <QString>

#include "core/Money.h"

#include <QList>
#include <QString>

class CoinhrbrData;
class Coinhrbr;
class Graphics;

// What the graph shows, read from the graph fields: a bar for each month,
// the average line across them, and the budget line. The screen's graph
// reads them once and hands the one reading to the picture (DrawGraph) and
// to the words a screen reader says of it (SpokenGraph).
struct GraphFigures {
    struct Bar {
        QString month;   // as the axis shows it
        double value;    // where the bar's end is drawn
        Money amount;    // the month's figure
    };
    bool valid = false;      // the last summary left a graph to draw
    QList<Bar> bars;
    double average = 0;      // where the average line is drawn
    Money averageAmount;     // the bars' average to the nearest cent, as the summary's
    qint64 budgetLine = 0;   // whole units of the budget; no line unless above 0
};
GraphFigures GraphFiguresOf(const CoinhrbrData &doc);

// The graph in words, as the eye gets it from the bars and lines: "Food by
// month: Jul $80.00, Aug $150.00, Sep -$30.00. Average $66.67. Budget
// $100.00." (a negative figure with a minus, the budget only where its line
// is drawn). Empty while the graph draws nothing. `figures` are the doc's
// (GraphFiguresOf), as drawn.
QString SpokenGraph(const CoinhrbrData &doc, const GraphFigures &figures);

// Where the screen graph is drawn: the canvas size and the scroll bar.
struct GraphScreen {
    int width = 0;
    int height = 0;
    int scrollValue = 100;
    // Written back: whether the scroll bar is enabled and its page step.
    bool scrollEnabled = false;
    int pageStep = 0;
};

// How much smaller than its own 250 points the screen's graph is drawn on a
// canvas `height` high: 1 where the canvas holds it, else as much smaller
// as shows it whole (a window made shorter to fit a small or scaled
// screen), but never below kLeastGraphScale, where the texts would no
// longer read: a canvas lower still shows it at that size and its scroll
// bar moves it.
constexpr double kLeastGraphScale = 0.7;
double GraphScale(int height);

// x = 0 draws on screen (screen must be given); any other x draws a paper
// graph 500 x 250 whose top left is (x, y). The caller sets the face; the
// graph sets its sizes (14 on screen, 10 on paper). `figures` are the doc's
// (GraphFiguresOf), which the drawing reads alone (a report draws them off
// the window's thread); without them the graph reads them itself.
void DrawGraph(const GraphFigures &figures, Graphics &g, int x, int y, GraphScreen *screen = nullptr);
void DrawGraph(const CoinhrbrData &doc, Graphics &g, int x, int y, GraphScreen *screen = nullptr);

// Binds the canvas's paint and the scroll bar's change of a window.
void BindGraphHandlers(Coinhrbr &w);
