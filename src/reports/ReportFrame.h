#pragma once
// The page frame every printed report shares: the start of a job (page
// set-up, print dialog, a silent Cancel), the two layouts chosen by the
// printable width, the header rules, rows with right-aligned amounts, page
// breaks of the paged reports, the closing rule and the footer.

#include "controls/Graphics.h"
#include "reports/ReportColumns.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CoinhrbrData;
class ListBox;
class PrinterSetup;

// Where a text may be cut: not inside a character beyond the Basic
// Multilingual Plane (two UTF-16 units) nor between a letter and the
// combining marks on it, which would print a lone half or a mark on nothing.
// The longest start of text of at most n units, and the longest end, that
// keep every character whole.
qsizetype WholeStart(QStringView text, qsizetype n);
qsizetype WholeEnd(QStringView text, qsizetype n);

// Which part of a text LongestWithin keeps: its start or its end.
enum class KeptPart { Start, End };

// The largest n from 1 to text.size() that keeps whole characters of text
// (its start or its end, `kept`) and whose widthOf(n) is at most limit, 0
// when none is: what a scan from the whole text down, a whole character at
// a time, finds, at the cost of about twice what fits. widthOf(n) measures
// what is printed of the n units kept, in g's current font.
qsizetype LongestWithin(Graphics &g, QStringView text, double limit, const std::function<double(qsizetype)> &widthOf,
                        KeptPart kept = KeptPart::Start);

// Shortens a text to a column width in the current font of g with "...".
// A width too small for any text gives the empty text.
QString ClipString(Graphics &g, const QString &text, int width);

// The x at which a right-aligned text `width` wide (as measured) ends at
// edge (a text that begins with "(" ends 3 points further right).
int RightAlignedX(const QString &text, double width, double edge);

// The smallest type a row's text is drawn in where its own size leaves it
// unreadable (a heading that does not fit, names that would print alike).
constexpr int kSmallestRowType = 8;

// One field of a printed line: a text from its x, or an amount that ends at
// its right edge. Fields are drawn together, line by line (see
// ReportFrame::drawFields), so that none prints over another.
struct ReportField {
    QString text;
    double at = 0;        // a text's x, an amount's right edge
    int y = 0;            // the baseline
    bool amount = false;
    // A column text's width: it is shortened to it with ClipString, and
    // shortened further rather than moved where it would touch the next
    // field. -1: a text of no column (a mark, a label, a heading).
    int width = -1;
    // A text printed whole wherever it runs (an account number cut short
    // would mislead): it is never shortened or moved left.
    bool whole = false;
    // A heading: never shortened. Where it cannot stand whole in its room
    // it is drawn smaller (down to kSmallestRowType), else over more lines.
    bool heading = false;
    // A text drawn in this size, measured and shortened in it (0: the
    // line's size).
    int size = 0;
    // Drawn in this face (a check mark: the face's own tick), then in
    // Helvetica again.
    QString font;
    bool checkMark = false;
    // The colour set just before the field, and black set after it.
    std::optional<QColor> colour;
    bool blackAfter = false;
};

// A column text as it prints, and the size it prints in (0: the row's).
struct FittedText {
    QString text;
    int size = 0;
};

// Shortens each text to width as ClipString does, at `size` in g's current
// face. Where that would print two different texts alike, those texts are
// drawn smaller, down to kSmallestRowType, until each reads as its own with
// its start kept; only texts that even the smallest type prints alike keep
// their ends instead (from the word where they part from their twins, or at
// least their last word: "Car Mai... 2"), so every row still reads as its
// own. Leaves g at `size`.
std::vector<FittedText> DistinctClips(Graphics &g, const QStringList &texts, int width, int size);
// For each text, printed as `clipped` (ClipString's), how far it runs alike
// with the nearest other text a reader could take it for: one printed the
// same, or one that begins with what a shortened text keeps. -1: none.
std::vector<qsizetype> AlikeRuns(const QStringList &texts, const QStringList &clipped);
// Whether ClipString would print two different texts alike.
bool ClipsAlike(Graphics &g, const QStringList &texts, int width);

// One column of a report's rows: where it stands and the text each row
// gives it (none: the row leaves the column empty). A report's columns
// stand once, in one table, which drives both of its passes: measuring
// (HoldRows) and drawing (ReportFrame::cell), so no column is drawn that
// was not measured, and none measured that is not drawn.
struct TableColumn {
    int column = 0;
    std::function<std::optional<QString>(int row)> text;
    // What the drawn field of a row takes besides its text (a colour, a nudge).
    std::function<void(ReportField &field, int row)> dress = nullptr;
    // The heading over the column (ReportFrame::headings), `headingFrom`
    // points right of the column's x (an amount column's: its right edge;
    // less than 0: left of it), wherever the column is laid.
    QString heading = {};
    double headingFrom = 0;
};
using ReportTable = std::vector<TableColumn>;

// The texts and ticks of a list's first rows, copied on the window's thread:
// a report is laid out from them off it (reports/ReportPrinting.h), and
// reads no window.
class ListTexts {
public:
    ListTexts() = default;
    // Rows 0 to rows - 1 of the list (those it holds).
    ListTexts(const ListBox &list, int rows);
    int rowCount() const { return int(m_cells.size()); }
    // "" where the list had no text.
    QString cell(int row, int column) const;
    bool cellCheck(int row, int column) const;

private:
    std::vector<QStringList> m_cells;
    std::vector<std::vector<bool>> m_checks;
};

// A table column's texts: cell `cell` of each row of the list. The list
// must outlive the table.
std::function<std::optional<QString>(int row)> ListCellText(const ListTexts &list, int cell);
// The rows first to end - 1, in order.
std::vector<int> RowRange(int first, int end);
// Measures, in g's current font, the texts the rows give every column of the table.
void HoldRows(ReportColumns &columns, Graphics &g, const ReportTable &table, const std::vector<int> &rows);

// Cells drawn so far in a column that was never measured (see
// ReportColumns::measured); the report tests hold it where it was.
int UnmeasuredCells();

// What a report tells the frame about itself.
struct ReportStyle {
    QString title;
    int titleXPortrait = 0;
    int titleXLandscape = 0;
    bool paged = false;        // Transaction and Selected Transaction
    bool yearAndPage = true;   // a paged report's year and page number in its header
    QString footerLetterPortrait = QStringLiteral("P:");
    QString footerLetterLandscape = QStringLiteral("L:");
    int footerMargin = 15;
    int footerBelowRule = 10;      // the footer's baseline below the closing rule
    int lowerRuleY = 70;           // 50 in the Account report; 0: none
    int firstRowY = 85;            // 65 in the Account report
    bool oneSizeHeader = true;     // one-page reports set size, font and bold once at the start
    int pageMarginPortrait = 60;   // "Page: " stands this far left of the right edge
    int pageMarginLandscape = 60;
};

// The page width the fixed landscape positions of the reports were laid out
// for (Letter across, half-inch margins); on a narrower landscape page they
// close up in proportion.
constexpr int kLandscapeDesignWidth = 720;

// Starts a print job with the page set-up the window keeps: the print dialog
// opens with that set-up (or the platform's default); Cancel gives nothing.
// The job is named after the document and `report` (PrintJobName).
std::unique_ptr<Graphics> StartPrintJob(const CoinhrbrData &doc, const QString &report);

// The name a print job goes by: the document's name, then what is printed
// ("Books - Month Summary, December 2026").
QString PrintJobName(const CoinhrbrData &doc, const QString &report);

// Ends the job a report drew (every page sent, every byte of a PDF file
// written): a job that failed says so, with the reason, in a message.
// Returns whether it was printed.
bool EndPrintJob(std::unique_ptr<Graphics> job);

// The year as reports print it: 2006, or 2006-7 for a year that starts
// after January.
QString ReportYearText(const CoinhrbrData &doc);

class ReportFrame {
public:
    // `headerTexts` draws the report's own header texts at baseline 45 and its
    // column headings at 65 (size 10, bold), once per page header.
    ReportFrame(Graphics &g, ReportStyle style, QString yearText,
                std::function<void(ReportFrame &)> headerTexts);

    Graphics &g() { return m_g; }
    int W() const { return m_g.Width(); }
    int H() const { return m_g.Height(); }
    bool landscape() const { return m_g.Width() >= 600; }
    // The layout's pick of two numbers.
    int pick(int portrait, int landscapeValue) const { return landscape() ? landscapeValue : portrait; }

    // A fixed landscape position, closed up in proportion on a page narrower
    // than the layout was made for, so no column falls off the page.
    int fit(int landscapeX) const
    {
        return W() >= kLandscapeDesignWidth ? landscapeX : landscapeX * W() / kLandscapeDesignWidth;
    }
    double fit(double landscapeX) const
    {
        return W() >= kLandscapeDesignWidth ? landscapeX : landscapeX * W() / kLandscapeDesignWidth;
    }

    int y() const { return m_y; }
    void setY(int y) { m_y = y; }
    int page() const { return m_page; }

    // The report's style; a report whose pages differ (the Account report's
    // category pages, the Category Summary's graph page) changes it before
    // the next page's header.
    ReportStyle &style() { return m_style; }

    // Draws the page header (title, year and page of paged reports, rules,
    // the report's header texts) and sets the first row's y. A heading that
    // needs more than its line pushes the lines below it, the lower rule
    // and the first row down.
    void header();
    // Ends the page (a paged report closes it with a rule 7 points below
    // its last row) and draws the next page's header.
    void newPage();

    // Before a row: draws a header when none is drawn yet. A row that would
    // fall below the printable area goes onto a new page under the header,
    // and so does a row with less than `keepBelow` points below its
    // baseline: the closing lines that follow the last row stay on its
    // page, so no page holds headings without a row.
    void beginRow(int keepBelow = 0);
    // Whether a row at baseline y, with `keepBelow` points below it, fits
    // on this page (what beginRow asks of the next row).
    bool rowFits(int y, int keepBelow = 0) const { return y <= H() - 7 && y + keepBelow <= H(); }
    // Before a block of `rows` rows that belong together (an account's
    // heading and its years): a block that would not fit below the rows
    // already on the page starts the next page, with `keepBelow` points kept
    // below its last row. A block taller than a page keeps its first two
    // rows together and runs on.
    void keepTogether(int rows, int keepBelow = 0);
    // What finish() draws below the last row's baseline: the closing rule
    // and the footer.
    int closingDepth() const { return 9 + m_style.footerBelowRule; }
    // The fields of the row at the current y, in the order of their columns
    // from left to right; drawn by endRow (or drawFields).
    ReportField &left(const QString &text, int x, int width = -1);
    ReportField &right(const QString &text, double edge);
    // A cell of a laid column.
    ReportField &cell(const ReportColumns &columns, int column, const QString &text);
    // Row `row`'s cell of one column of a table, dressed (nothing where the
    // row gives the column no text).
    void cell(const ReportColumns &columns, const TableColumn &column, int row);
    // The headings of a table's columns at baseline y (see TableColumn).
    void headings(const ReportColumns &columns, const ReportTable &table, int y);
    // Row `row`'s cells of every column of a table, from left to right.
    void cells(const ReportColumns &columns, const ReportTable &table, int row);
    // The table's rows, a line each (beginRow, cells, endRow); the last one
    // keeps `lastKeepsBelow` points below it on its page.
    void rows(const ReportColumns &columns, const ReportTable &table, const std::vector<int> &rows,
              int lastKeepsBelow);
    // The check mark of a ticked row, in the given face.
    void checkMark(int x, const QString &font);
    // A header text at baseline y (again in column order), drawn with the
    // other texts of its line; never shortened.
    void heading(const QString &text, double x, int y);
    // Draws the fields given so far, line by line, in the current size and
    // weight. Nothing is printed over anything: an amount keeps its right
    // edge; a text keeps its x where it clears the field before it and the
    // field after it (or the page's right edge) by FieldGap. Where it does
    // not, the text gives way: a text of no column (and a heading) moves
    // left into free room when it then fits whole; otherwise a heading is
    // drawn smaller, down to kSmallestRowType, and else over as many lines as it
    // needs; any other text keeps its x and is shortened with "..." to the
    // room it has (ClipString). A text that starts inside the field before
    // it starts after it. A heading's further lines move the lines below
    // down; returns how far (0 when every heading took one line).
    int drawFields();
    // After a row: draws its fields and advances to the next row's y.
    void endRow();
    // Before a closing block `height` points tall below the current y: a new
    // page under the same header when the block would not fit.
    void keepOnPage(int height);
    // The totals line of the summaries: kept on the page with the `height`
    // points of closing lines below it, a rule 7 points below the last row,
    // y 7 points lower, size 10 plain.
    void startTotals(int height);

    // The closing rule 7 points below the last row's baseline (y already
    // advanced past it), then the footer; returns the closing rule's y.
    int finish();
    // The closing rule alone; returns its y.
    int closingRule();
    // The footer alone, below a closing rule the report drew itself.
    void footer(int closingRuleY);
    // Where the footer text begins (measured at the footer's size).
    int footerX();

private:
    Graphics &m_g;
    ReportStyle m_style;
    QString m_yearText;
    std::function<void(ReportFrame &)> m_headerTexts;
    int m_y = 1;
    int m_page = 1;
    int m_firstRowY = 85;   // this page's, below a header that may have grown
    std::vector<ReportField> m_fields;
};
