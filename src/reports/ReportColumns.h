#pragma once
// The columns of a report's rows (ReportColumns), laid once for the page
// from the texts they will hold, and the two measures the columns and the
// frame's drawing of a line share: where a text inks, and the gap kept
// between the ink of neighbouring fields.

#include "controls/Graphics.h"

#include <QHash>
#include <QString>

#include <vector>

// Between a text's ink and the next field's on its line: the width of two
// blanks in g's current face, so neighbouring fields never read as one
// phrase.
double FieldGap(Graphics &g);

// Where a text inks, from its x: after the blanks it begins with, up to its
// last mark (trailing blanks leave nothing to run into).
struct TextInk {
    double from = 0;
    double to = 0;
    bool any = false;
};

// Measures where a text inks (above) in g's current font. `width`, where
// given, is the whole text's width as already measured.
TextInk InkOf(Graphics &g, const QString &text, double width = -1);
// The same up to `bound`: a text whose ink runs past it is measured only
// that far, and its ink's end is given as past the bound.
TextInk InkWithin(Graphics &g, const QString &text, double bound);

// The columns of a report's rows, laid once for the page from the texts they
// will hold, so every row of a column stands at one x (or one right edge).
// Each column keeps its place where everything fits. Where it does not, the
// columns are laid from the right: an amount keeps its right edge unless the
// amounts to its right need the room; a text printed whole (a kind mark, an
// account number) moves left as far as the widest text it holds needs; the
// column texts before them (descriptions, names) give way: the last one's
// width shrinks, and where that would leave it less than half its width,
// the run of column texts closes up in proportion. A column laid this way
// prints nothing over its neighbours, however wide the face.
class ReportColumns {
public:
    enum class Kind { Text, Whole, Amount };

    // A column text from x, shortened with "..." to width (-1: the room up
    // to the next column). Returns the column's number.
    int text(double x, int width = -1);
    // A text printed whole from x. Given `lowest`, it may give way: it
    // moves left (no further than `lowest`) only as far as what most rows
    // need, and a text that then does not fit is shortened with "..." in
    // its own row (one long account number cuts no other account's name).
    int whole(double x, double lowest = -1);
    // Amounts right-aligned at edge (a text that begins with "(" ends 3
    // points further right).
    int amount(double edge);

    // Measures, in g's current font, a text the column will print (a
    // column text takes the room there is: its width only counts where a
    // whole text after it gives way, see whole()).
    void hold(Graphics &g, int column, const QString &text);
    // Whether hold was given the column: a cell drawn in a column that
    // never was is a report whose drawing strays from its measuring.
    bool measured(int column) const { return m_columns[size_t(column)].measured; }
    // Lays the columns on g's page, two blanks of g's current face apart.
    void lay(Graphics &g);
    // Gives a column text the room the whole text after it leaves: that
    // column moves right as far as the column after it allows.
    void widen(int column);

    Kind kind(int column) const { return m_columns[size_t(column)].kind; }
    // A text column's x, an amount column's right edge.
    double at(int column) const { return m_columns[size_t(column)].at; }
    // A column text's width (-1: none).
    int width(int column) const { return m_columns[size_t(column)].width; }
    // How far the column stands left of its place (0 or less).
    double shift(int column) const
    {
        const Column &c = m_columns[size_t(column)];
        return c.at - c.place;
    }

private:
    struct Column {
        Kind kind;
        double place;        // the layout's x or right edge
        int placeWidth;      // the layout's width of a column text
        double at;           // laid
        int width;
        double lowest = -1;  // a whole text's leftmost x (-1: none)
        bool measured = false;   // hold was given the column
        bool held = false;       // some text with ink was measured
        double inkFrom = 0;  // relative to the x (or the edge): the leftmost ink
        double inkTo = 0;    // and the rightmost
        // Each text's rightmost ink, of the column texts and of a whole
        // text that may give way.
        std::vector<double> inks = {};
    };
    int add(Kind kind, double place, int width);
    // Where a whole text that may give way stands: of its place and the
    // places (not left of its lowest) where one of its texts fits whole,
    // the one that cuts the fewest texts of it and of the column text
    // before it; of equals, the rightmost.
    double giveWay(int column, double limit) const;
    std::vector<Column> m_columns;
    QHash<QString, TextInk> m_marks;   // a whole text's ink, measured once
    double m_gap = 0;                  // as laid
    int m_pageWidth = 0;
};
