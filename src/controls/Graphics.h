#pragma once
// The drawing surface of the printed reports and of the category graph: the
// screen canvas and the printer offer the same operations. Coordinates are
// whole points from the top left of the drawing area; the y of a text is its
// baseline. Text sizes are in the same units as the coordinates.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QString>
#include <QStringList>

class QPainter;

class Graphics {
public:
    virtual ~Graphics() = default;

    virtual void TextFont(const QString &name) = 0;
    virtual void TextSize(int size) = 0;
    virtual void Bold(bool bold) = 0;
    virtual void ForeColor(int red, int green, int blue) = 0;
    virtual void DrawString(const QString &text, int x, int y) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // A negative width or height extends the rectangle left of x or above y.
    virtual void FillRect(int x, int y, int width, int height) = 0;
    // Width of the text in the current font, size and weight.
    virtual double StringWidth(const QString &text) = 0;
    // How far the current font reaches above and below the baseline.
    virtual double TextAscent() = 0;
    virtual double TextDescent() = 0;
    // Ends the page and starts a new one (printers only; screens ignore it).
    virtual void NextPage() = 0;
    // The text that draws a check mark in the current font: "4" in the
    // classic dingbat face, else the tick glyph the face the machine
    // resolved it to has.
    virtual QString CheckMark() { return QStringLiteral("4"); }
    // The drawing area in points (printers: the printable area of the page).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Ends a print job: every page handed to the printer, or every byte of a
    // PDF file written and the file in place. False when that failed, with
    // the reason in JobError(). Surfaces that are no print job end at once.
    virtual bool End() { return true; }
    virtual QString JobError() const { return QString(); }
    // Ends a print job without printing (the user's Cancel): nothing goes
    // to the printer, no file is written, a file already there stays as it
    // was. Once a printer holds a page of the job it can no longer be taken
    // back (CanDrop() is false), and Drop() ends it as End() does.
    virtual void Drop() { }
    virtual bool CanDrop() const { return true; }
};

// The faces made with the widths of a classic printer face ("Helvetica",
// "Zapf Dingbats"), which fontconfig offers in its place.
QStringList MetricCompatibleFamilies(const QString &name);

// The family drawn for a face name: the face itself, else the one of the
// same widths that fontconfig offers for it (or any of those the machine
// has), else the program's sans.
QString PrintFamily(const QString &name);

// The font the program draws with for a font name it asks for (PrintFamily),
// at the size, so what is measured is what is drawn.
QFont ResolveFont(const QString &name, int size, bool bold);

// A glyph for a tick mark that the resolved font can draw.
QString TickMarkText(const QFont &font);

// Draws through a QPainter whose user space is already in points.
class PainterGraphics : public Graphics {
public:
    PainterGraphics(QPainter &painter, int width, int height);

    void TextFont(const QString &name) override;
    void TextSize(int size) override;
    void Bold(bool bold) override;
    void ForeColor(int red, int green, int blue) override;
    void DrawString(const QString &text, int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void FillRect(int x, int y, int width, int height) override;
    double StringWidth(const QString &text) override;
    double TextAscent() override { return m_metrics.ascent(); }
    double TextDescent() override { return m_metrics.descent(); }
    void NextPage() override { }
    QString CheckMark() override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    QFont currentFont() const { return m_font; }

    // The pages of the report sent to the device (empty: every page). The
    // report draws every page as always; those outside the range are
    // counted and drawn nowhere, so a range past the last page sends the
    // pages there are.
    void sendOnly(const QPageRanges &pages);
    // Whether any page drawn so far lies in the range.
    bool anyPageSent() const { return m_sentPages > 0; }
    // The pages of the report drawn so far, sent or not.
    int reportPages() const { return m_page; }
    QPageRanges pagesSent() const { return m_pages; }

protected:
    QPainter &painter() { return m_painter; }
    // The report starts its next page: whether the device must start one
    // too (it does for a page sent after another was sent).
    bool turnPage();
    // The page being drawn is sent.
    bool sending() const { return m_sending; }
    // Sets the font and colour again on a painter begun anew.
    void restorePainter();
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

private:
    void applyFont();
    void countPage();

    QPainter &m_painter;
    QPageRanges m_pages;
    int m_page = 1;          // the report's page being drawn
    int m_sentPages = 1;     // pages sent so far, this one included
    bool m_sending = true;   // the page being drawn is sent
    int m_width;
    int m_height;
    QString m_fontName = QStringLiteral("Helvetica");
    int m_size = 12;
    bool m_bold = false;
    QFont m_font;
    QFontMetricsF m_metrics {QFont()};
    QColor m_color = Qt::black;
};

// For tests and the headless tool: keeps every operation as one line of text
// and measures text with a fixed rule (half the text size per character,
// bold adding a tenth; four fifths of the size above the baseline, a fifth
// below), so positions can be asserted exactly.
class RecordingGraphics : public Graphics {
public:
    RecordingGraphics(int width, int height) : m_width(width), m_height(height) { }

    QStringList ops;   // "string 12 45 Month Summary", "line 0 25 612 25", ...
    int pages = 1;

    // Every text drawn, in order, and the (x, y) of the first drawing of a text.
    QStringList strings() const;
    bool find(const QString &text, int *x = nullptr, int *y = nullptr) const;

    void TextFont(const QString &name) override;
    void TextSize(int size) override;
    void Bold(bool bold) override;
    void ForeColor(int red, int green, int blue) override;
    void DrawString(const QString &text, int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void FillRect(int x, int y, int width, int height) override;
    double StringWidth(const QString &text) override;
    double TextAscent() override { return m_size * 0.8; }
    double TextDescent() override { return m_size * 0.2; }
    void NextPage() override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    int size() const { return m_size; }
    bool bold() const { return m_bold; }
    QString font() const { return m_font; }

private:
    int m_width;
    int m_height;
    int m_size = 12;
    bool m_bold = false;
    QString m_font;
};
