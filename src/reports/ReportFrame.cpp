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

void ReportFrame::left(const QString &text, int x)
{
    m_g.DrawString(text, x, m_y);
}

void ReportFrame::right(const QString &text, double edge)
{
    m_g.DrawString(text, RightAlignedX(m_g, text, edge), m_y);
}

void ReportFrame::heading(const QString &text, int x, int y)
{
    const int fits = static_cast<int>(W() - m_g.StringWidth(text));
    m_g.DrawString(text, std::max(0, std::min(x, fits)), y);
}

void ReportFrame::labelBefore(const QString &label, int x, const QString &amount, double edge)
{
    int at = x;
    if (!amount.trimmed().isEmpty())
        at = std::min(x, static_cast<int>(RightAlignedX(m_g, amount, edge) - m_g.StringWidth(label) - 3));
    m_g.DrawString(label, std::max(at, 0), m_y);
}

void ReportFrame::endRow(bool advance)
{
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
