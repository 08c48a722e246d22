/*
 * Resolves the face names that reports ask for to families the machine has, and offers two drawing
 * surfaces: one that paints through a QPainter and one that records each operation as a line of
 * text. In PainterGraphics every font setter goes through applyFont, which builds the font with
 * ResolveFont and refreshes the metrics, so StringWidth and the ascent and descent always measure
 * the font last set on the painter. sendOnly restarts page counting, and turnPage advances it;
 * countPage decides whether the current page is sent, and every drawing call returns early when it
 * is not. RecordingGraphics's strings and find read back the "string x y text" lines that
 * DrawString writes.
 */
#include "controls/Graphics.h"

#include "controls/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>

QStringList MetricCompatibleFamilies(const QString &name)
{
    // Names are matched case-insensitively; any other name gets an empty list, so PrintFamily goes
    // straight to the program's sans.
    if (name.compare(QStringLiteral("Helvetica"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans L"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Arimo"), QStringLiteral("TeX Gyre Heros")};
    if (name.compare(QStringLiteral("Zapf Dingbats"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("D050000L"), QStringLiteral("Dingbats")};
    return {};
}

QString PrintFamily(const QString &name)
{
    // The face itself, when the machine has it.
    const QString own = FirstFamily({name}, QString());
    if (!own.isEmpty())
        return own;
    // The face fontconfig offers for the name, when it is one made with the
    // same widths (Debian's fonts-urw-base35 gives Nimbus Sans for
    // Helvetica): the reports' positions were laid out for those widths.
    const QStringList same = MetricCompatibleFamilies(name);
    if (!same.isEmpty()) {
        // QFontInfo reports the family fontconfig matched for the name; a match may carry a
        // bracketed suffix after the family, which the startsWith test accepts.
        const QString offered = QFontInfo(QFont(name)).family();
        for (const QString &f : same)
            if (offered.compare(f, Qt::CaseInsensitive) == 0
                || offered.startsWith(f + QStringLiteral(" ["), Qt::CaseInsensitive))
                return f;
        const QString any = FirstFamily(same, QString());
        if (!any.isEmpty())
            return any;
    }
    // Else fontconfig would pick any face, often a serif one: the program's
    // sans keeps the look, and what is measured is what is drawn.
    return SansFamily();
}

QFont ResolveFont(const QString &name, int size, bool bold)
{
    // Looking a family up is slow and reports set fonts on every row. A
    // report is laid out off the window's thread while the window's own
    // canvas may draw: the families are looked up under a lock.
    static QHash<QString, QString> families;
    static QMutex lock;
    QString family;
    {
        // Each name is resolved once and the result is kept. The lookup and insert happen under
        // the lock; the copy into family lets the font be built after the lock is released.
        const QMutexLocker held(&lock);
        auto found = families.constFind(name);
        if (found == families.constEnd())
            found = families.insert(name, PrintFamily(name));
        family = *found;
    }
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    // A size of zero or less becomes 1 pixel.
    font.setPixelSize(qMax(1, size));
    font.setBold(bold);
    // With hinting and kerning off, advances come from the glyph outlines alone, with no
    // adjustments between letter pairs.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QString TickMarkText(const QFont &font)
{
    const QFontMetricsF metrics(font);
    // Tries the check mark, the heavy check mark and the square root, in that order; the first the
    // font holds wins, else a plain "x".
    for (const char32_t c : {U'\u2713', U'\u2714', U'\u221A'}) {
        if (metrics.inFontUcs4(c))
            return QString::fromUcs4(&c, 1);
    }
    return QStringLiteral("x");
}

PainterGraphics::PainterGraphics(QPainter &painter, int width, int height)
    : m_painter(painter), m_width(width), m_height(height)
{
    applyFont();
    m_painter.setPen(m_color);
}

void PainterGraphics::sendOnly(const QPageRanges &pages)
{
    m_pages = pages;
    // Counting restarts at page 1, and countPage sets m_sentPages to 1 or 0. Example, range 3–4:
    // pages 1 and 2 leave it at 0.
    m_page = 1;
    m_sentPages = 0;
    countPage();
}

void PainterGraphics::countPage()
{
    m_sending = m_pages.isEmpty() || m_pages.contains(m_page);
    if (m_sending)
        ++m_sentPages;
}

bool PainterGraphics::turnPage()
{
    // Tracing range 3–4: turning to page 3 returns false, because the device is still on its
    // first, empty page. Turning to page 4 returns true, and turning to page 5 returns false
    // because page 5 is not sent.
    const bool deviceHasPage = m_sentPages > 0;
    ++m_page;
    countPage();
    return m_sending && deviceHasPage;
}

void PainterGraphics::restorePainter()
{
    // The pen width 0 matches what ForeColor and the drawing calls set.
    applyFont();
    m_painter.setPen(QPen(m_color, 0));
}

void PainterGraphics::applyFont()
{
    m_font = ResolveFont(m_fontName, m_size, m_bold);
    m_metrics = QFontMetricsF(m_font);
    m_painter.setFont(m_font);
}

void PainterGraphics::TextFont(const QString &name)
{
    m_fontName = name;
    applyFont();
}

void PainterGraphics::TextSize(int size)
{
    m_size = size;
    applyFont();
}

void PainterGraphics::Bold(bool bold)
{
    m_bold = bold;
    applyFont();
}

void PainterGraphics::ForeColor(int red, int green, int blue)
{
    // Each channel is clamped, so 300 becomes 255 and -5 becomes 0.
    m_color = QColor(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255));
    m_painter.setPen(QPen(m_color, 0));
}

void PainterGraphics::DrawString(const QString &text, int x, int y)
{
    // Pages outside the range are still laid out, but nothing is painted for them.
    if (!m_sending)
        return;
    m_painter.setPen(QPen(m_color, 0));
    m_painter.drawText(QPointF(x, y), text);
}

void PainterGraphics::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!m_sending)
        return;
    m_painter.setPen(QPen(m_color, 0));
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterGraphics::FillRect(int x, int y, int width, int height)
{
    if (!m_sending)
        return;
    // normalized turns a negative size into a positive one: (10, 10, -4, 5) covers x 6 to 10.
    m_painter.fillRect(QRectF(x, y, width, height).normalized(), m_color);
}

QString PainterGraphics::CheckMark()
{
    // m_font holds the resolved family, so "4" is used only where the machine has that face under
    // its own name.
    if (m_font.family() == QStringLiteral("Zapf Dingbats"))
        return QStringLiteral("4");
    return TickMarkText(m_font);
}

double PainterGraphics::StringWidth(const QString &text)
{
    return m_metrics.horizontalAdvance(text);
}

// ---- Recording -------------------------------------------------------------------

QStringList RecordingGraphics::strings() const
{
    QStringList out;
    for (const QString &op : ops) {
        // Taking every section from the fourth onward keeps the spaces inside the text.
        if (op.startsWith(QStringLiteral("string ")))
            out << op.section(QLatin1Char(' '), 3);
    }
    return out;
}

bool RecordingGraphics::find(const QString &text, int *x, int *y) const
{
    for (const QString &op : ops) {
        // Only the first drawing of a text is reported.
        if (op.startsWith(QStringLiteral("string ")) && op.section(QLatin1Char(' '), 3) == text) {
            if (x)
                *x = op.section(QLatin1Char(' '), 1, 1).toInt();
            if (y)
                *y = op.section(QLatin1Char(' '), 2, 2).toInt();
            return true;
        }
    }
    return false;
}

void RecordingGraphics::TextFont(const QString &name)
{
    m_font = name;
    ops << QStringLiteral("font ") + name;
}

void RecordingGraphics::TextSize(int size)
{
    m_size = size;
    ops << QStringLiteral("size %1").arg(size);
}

void RecordingGraphics::Bold(bool bold)
{
    m_bold = bold;
    ops << QStringLiteral("bold %1").arg(bold ? 1 : 0);
}

void RecordingGraphics::ForeColor(int red, int green, int blue)
{
    ops << QStringLiteral("color %1 %2 %3").arg(red).arg(green).arg(blue);
}

void RecordingGraphics::DrawString(const QString &text, int x, int y)
{
    // The text goes last, after the coordinates, so it may itself contain spaces.
    ops << QStringLiteral("string %1 %2 ").arg(x).arg(y) + text;
}

void RecordingGraphics::DrawLine(int x1, int y1, int x2, int y2)
{
    ops << QStringLiteral("line %1 %2 %3 %4").arg(x1).arg(y1).arg(x2).arg(y2);
}

void RecordingGraphics::FillRect(int x, int y, int width, int height)
{
    ops << QStringLiteral("rect %1 %2 %3 %4").arg(x).arg(y).arg(width).arg(height);
}

double RecordingGraphics::StringWidth(const QString &text)
{
    // Example: at size 12, bold, each character is 6 + 1.2 = 7.2 wide, so "Total" measures 36.
    const double perChar = m_size / 2.0 + (m_bold ? m_size / 10.0 : 0.0);
    return perChar * text.size();
}

void RecordingGraphics::NextPage()
{
    // pages starts at 1, so after n calls it counts n + 1 pages.
    ++pages;
    ops << QStringLiteral("page");
}
