#include "reports/ReportFrame.h"

#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"
#include "platform/Interaction.h"
#include "platform/Printing.h"

#include <algorithm>
#include <cmath>

QString ClipString(Graphics &g, const QString &text, int width)
{
    AppDebug(QStringLiteral("Method:ClipString called."));
    if (g.StringWidth(text) <= width)
        return text;
    QString t = text;
    while (!t.isEmpty() && g.StringWidth(t) > width - 9)
        t.chop(1);
    if (t.isEmpty() && g.StringWidth(QStringLiteral("...")) > width)
        return QString();   // the column cannot hold even the ellipsis
    return t + QStringLiteral("...");
}

int RightAlignedX(Graphics &g, const QString &text, double edge)
{
    const double e = text.startsWith(QLatin1Char('(')) ? edge + 3 : edge;
    // Truncation towards zero, the same for every report.
    return static_cast<int>(e - g.StringWidth(text));
}

std::unique_ptr<Graphics> StartPrintJob(const CoinhrbrData &doc)
{
    PrinterSetup setup;
    if (doc.PrinterSetup)
        setup.SetSetupString(doc.PrinterSettings);
    return Interaction::current().openPrinter(setup);
}

bool EndPrintJob(std::unique_ptr<Graphics> job)
{
    if (!job || job->End())
        return true;
    Interaction::current().message(QStringLiteral("The report was not printed: ") + job->JobError(), nullptr,
                                   MessageIcon::Stop);
    return false;
}

QString ReportYearText(const CoinhrbrData &doc)
{
    return CoinhrbrData::YearLabelOf(doc.Year, doc.StartMonth);
}

ReportFrame::ReportFrame(Graphics &g, ReportStyle style, QString yearText,
                         std::function<void(ReportFrame &)> headerTexts)
    : m_g(g), m_style(std::move(style)), m_yearText(std::move(yearText)),
      m_headerTexts(std::move(headerTexts))
{
    if (m_style.paged) {
        m_g.TextFont(QStringLiteral("Helvetica"));
    } else {
        m_g.TextSize(12);
        m_g.TextFont(QStringLiteral("Helvetica"));
        m_g.Bold(true);
    }
}

void ReportFrame::header()
{
    m_g.TextSize(12);
    m_g.Bold(true);
    m_g.DrawString(m_style.title, pick(m_style.titleXPortrait, m_style.titleXLandscape), 20);
    m_g.TextSize(10);
    if (m_style.paged && m_style.yearAndPage) {
        m_g.DrawString(QStringLiteral("Year: ") + m_yearText, pick(5, 25), 20);
        m_g.DrawString(QStringLiteral("Page: ") + QString::number(m_page),
                       W() - pick(m_style.pageMarginPortrait, m_style.pageMarginLandscape), 20);
    }
    m_g.DrawLine(0, 25, W(), 25);
    if (m_headerTexts)
        m_headerTexts(*this);
    drawFields();
    if (m_style.lowerRuleY > 0)
        m_g.DrawLine(0, m_style.lowerRuleY, W(), m_style.lowerRuleY);
    m_g.Bold(false);
    m_y = m_style.firstRowY;
}

void ReportFrame::beginRow()
{
    if (m_y == 1) {
        header();
    } else if (!m_style.paged && H() - 7 < m_y && m_y > m_style.firstRowY) {
        m_g.NextPage();
        ++m_page;
        header();
    }
    m_g.TextSize(10);
    m_g.Bold(false);
}

ReportField &ReportFrame::left(const QString &text, int x, int width)
{
    ReportField field;
    field.text = text;
    field.at = x;
    field.width = width;
    field.y = m_y;
    m_fields.push_back(std::move(field));
    return m_fields.back();
}

ReportField &ReportFrame::right(const QString &text, double edge)
{
    ReportField &field = left(text, 0);
    field.at = edge;
    field.amount = true;
    return field;
}

void ReportFrame::checkMark(int x, const QString &font)
{
    ReportField &field = left(QString(), x);
    field.font = font;
    field.checkMark = true;
}

void ReportFrame::heading(const QString &text, int x, int y)
{
    left(text, x).y = y;
}

namespace {

// The width a text inks: trailing blanks leave nothing to run into.
double inkedWidth(Graphics &g, const QString &text, double width)
{
    qsizetype inked = text.size();
    while (inked > 0 && text.at(inked - 1).isSpace())
        --inked;
    if (inked == 0)
        return 0;
    return inked == text.size() ? width : g.StringWidth(text.left(inked));
}

struct Placed {
    QString text;
    int x = 0;
    double ink = 0;   // inked width; 0: a blank field, which nothing runs into
};

// The text shortened with "..." to the room: ClipString assumes the
// ellipsis takes 9 points, a wide face's takes more, so it is asked again
// with less room until the result fits.
void shorten(Graphics &g, const QString &text, double room, Placed &p)
{
    int width = static_cast<int>(std::floor(room));
    for (;;) {
        p.text = ClipString(g, text, width);
        p.ink = p.text.isEmpty() ? 0 : g.StringWidth(p.text);
        if (p.ink <= room || p.text.isEmpty())
            return;
        width -= std::max(1, static_cast<int>(std::ceil(p.ink - room)));
    }
}

// Lays out one line's fields (see ReportFrame::drawFields) in the current font.
std::vector<Placed> layOut(Graphics &g, const ReportField *fields, size_t n, int pageWidth)
{
    std::vector<Placed> placed(n);
    for (size_t i = 0; i < n; ++i) {
        const ReportField &f = fields[i];
        Placed &p = placed[i];
        if (f.checkMark) {
            g.TextFont(f.font);
            p.text = g.CheckMark();
            p.ink = g.StringWidth(p.text);
            g.TextFont(QStringLiteral("Helvetica"));
        } else {
            p.text = f.width >= 0 ? ClipString(g, f.text, f.width) : f.text;
            p.ink = inkedWidth(g, p.text, g.StringWidth(p.text));
        }
        p.x = f.amount ? RightAlignedX(g, f.text, f.at) : static_cast<int>(f.at);
    }
    double before = -kFieldGap;   // the right end of the last inked field so far
    for (size_t i = 0; i < n; ++i) {
        Placed &p = placed[i];
        if (p.ink <= 0)
            continue;
        if (!fields[i].amount && !fields[i].checkMark) {
            double next = pageWidth + kFieldGap;
            for (size_t k = i + 1; k < n; ++k) {
                if (placed[k].ink > 0) {
                    next = placed[k].x;
                    break;
                }
            }
            const int from = static_cast<int>(std::ceil(before + kFieldGap));
            p.x = std::max(p.x, from);
            if (!fields[i].whole && p.x + p.ink + kFieldGap > next) {
                const int moved = static_cast<int>(std::floor(next - kFieldGap - p.ink));
                if (fields[i].width < 0 && moved >= from && moved >= 0) {
                    p.x = std::min(p.x, moved);
                } else {
                    const double room = next - kFieldGap - p.x;
                    shorten(g, fields[i].text, room, p);
                }
            }
        }
        before = std::max(before, p.x + p.ink);
    }
    return placed;
}

}   // namespace

void ReportFrame::drawFields()
{
    size_t start = 0;
    while (start < m_fields.size()) {
        size_t end = start + 1;
        while (end < m_fields.size() && m_fields[end].y == m_fields[start].y)
            ++end;
        const std::vector<Placed> placed = layOut(m_g, &m_fields[start], end - start, W());
        for (size_t i = start; i < end; ++i) {
            const ReportField &f = m_fields[i];
            const Placed &p = placed[i - start];
            if (f.colour)
                m_g.ForeColor(f.colour->red(), f.colour->green(), f.colour->blue());
            if (!f.font.isEmpty())
                m_g.TextFont(f.font);
            m_g.DrawString(p.text, p.x, f.y);
            if (!f.font.isEmpty())
                m_g.TextFont(QStringLiteral("Helvetica"));
            if (f.blackAfter)
                m_g.ForeColor(0, 0, 0);
        }
        start = end;
    }
    m_fields.clear();
}

void ReportFrame::endRow(bool advance)
{
    drawFields();
    if (advance)
        m_y += 14;
    if (m_style.paged && H() - 7 < m_y) {
        ++m_page;
        m_g.DrawLine(0, m_y - 7, W(), m_y - 7);
        m_g.NextPage();
        m_y = 1;
    }
}

void ReportFrame::keepOnPage(int height)
{
    if (m_y + height <= H() || m_y <= m_style.firstRowY)
        return;
    m_g.NextPage();
    ++m_page;
    header();
}

void ReportFrame::startTotals(int height)
{
    keepOnPage(height);
    m_g.DrawLine(0, m_y - 7, W(), m_y - 7);
    m_y += 7;
    m_g.TextSize(10);
    m_g.Bold(false);
}

int ReportFrame::finish()
{
    const int rule = closingRule();
    footer(rule);
    return rule;
}

int ReportFrame::closingRule()
{
    drawFields();
    const int rule = m_y - 7;
    m_g.DrawLine(0, rule, W(), rule);
    return rule;
}

void ReportFrame::footer(int closingRuleY)
{
    m_g.TextSize(8);
    m_g.Bold(false);
    const QString letter = landscape() ? m_style.footerLetterLandscape : m_style.footerLetterPortrait;
    m_g.DrawString(letter + QString::number(W()), footerX(), closingRuleY + m_style.footerBelowRule);
}

int ReportFrame::footerX()
{
    m_g.TextSize(8);
    m_g.Bold(false);
    // Only the digits are measured: the letter stands out into the margin.
    return static_cast<int>(W() - m_g.StringWidth(QString::number(W())) - m_style.footerMargin);
}
