#pragma once
// The category summary's bar graph, drawn from the graph fields the last
// category summary left in the document: on the screen canvas in colour, on
// paper in black.

class CoinhrbrData;
class Coinhrbr;
class Graphics;

// Where the screen graph is drawn: the canvas size and the scroll bar.
struct GraphScreen {
    int width = 0;
    int height = 0;
    int scrollValue = 100;
    // Written back: whether the scroll bar is enabled and its page step.
    bool scrollEnabled = false;
    int pageStep = 0;
};

// x = 0 draws on screen (screen must be given); any other x draws a paper
// graph 500 x 250 whose top left is (x, y). The caller sets the face; the
// graph sets its sizes (14 on screen, 10 on paper).
void DrawGraph(const CoinhrbrData &doc, Graphics &g, int x, int y, GraphScreen *screen = nullptr);

// Binds the canvas's paint and the scroll bar's change of a window.
void BindGraphHandlers(Coinhrbr &w);
