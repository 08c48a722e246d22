#pragma once
// What a drawing leaves on its surface, as a reader sees it: the box of
// every text's ink (leading and trailing blanks left out), every filled
// rectangle and every line, page by page, measured in the face that drew
// it. A rectangle filled in the background's white is no figure: it breaks
// what was drawn before under it (bars and dashes cut around it), and a text
// it covers is lost (`covered`). Everything goes on to the surface drawn on.

#include "platform/Graphics.h"

#include <QRectF>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <vector>

struct Inked {
    QString text;
    QRectF box;
    int page;
    double twoBlanks = 0;   // the width of two blanks in the face that drew it
    QRectF ink = {};        // the glyphs' own outline, tighter than the line's ascent and descent
};

struct Ink {
    std::vector<Inked> texts, figures, lines;
    QStringList covered;   // texts a background fill drew over
};

class InkRecorder : public Graphics {
public:
    InkRecorder(std::unique_ptr<Graphics> job, Ink &ink) : m_owned(std::move(job)), m_job(*m_owned), m_ink(ink) { }
    InkRecorder(Graphics &surface, Ink &ink) : m_job(surface), m_ink(ink) { }

    void TextFont(const QString &name) override
    {
        m_font = name;
        m_job.TextFont(name);
    }
    void TextSize(int size) override
    {
        m_size = size;
        m_job.TextSize(size);
    }
    void Bold(bool bold) override
    {
        m_bold = bold;
        m_job.Bold(bold);
    }
    void ForeColor(int red, int green, int blue) override
    {
        m_background = red == 255 && green == 255 && blue == 255;
        m_job.ForeColor(red, green, blue);
    }
    void DrawString(const QString &text, int x, int y) override
    {
        const QString inked = QString(text).remove(QRegularExpression(QStringLiteral("\\s+$")));
        const QString ink = QString(inked).remove(QRegularExpression(QStringLiteral("^\\s+")));
        if (!ink.isEmpty()) {
            const double from = x + m_job.StringWidth(inked.left(inked.size() - ink.size()));
            const double to = x + m_job.StringWidth(inked);
            // The glyphs' outline in the face drawn, at the surface's own
            // scale (the width the surface measures over the face's).
            const QFontMetricsF face(ResolveFont(m_font, m_size, m_bold));
            const double scale = face.horizontalAdvance(ink) > 0 ? (to - from) / face.horizontalAdvance(ink) : 1;
            const QRectF glyphs = face.tightBoundingRect(ink);
            m_ink.texts.push_back({text, QRectF(QPointF(from, y - m_job.TextAscent()), QPointF(to, y + m_job.TextDescent())),
                                   m_page, m_job.StringWidth(QStringLiteral("  ")),
                                   QRectF(QPointF(from + glyphs.left() * scale, y + glyphs.top() * scale),
                                          QPointF(from + glyphs.right() * scale, y + glyphs.bottom() * scale))});
        }
        m_job.DrawString(text, x, y);
    }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        m_ink.lines.push_back({QStringLiteral("line"), QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), m_page});
        m_job.DrawLine(x1, y1, x2, y2);
    }
    void FillRect(int x, int y, int width, int height) override
    {
        const QRectF box = QRectF(x, y, width, height).normalized();
        if (m_background)
            erase(box);
        else
            m_ink.figures.push_back({QStringLiteral("bar"), box, m_page});
        m_job.FillRect(x, y, width, height);
    }
    double StringWidth(const QString &text) override { return m_job.StringWidth(text); }
    double TextAscent() override { return m_job.TextAscent(); }
    double TextDescent() override { return m_job.TextDescent(); }
    void NextPage() override
    {
        ++m_page;
        m_job.NextPage();
    }
    QString CheckMark() override { return m_job.CheckMark(); }
    int Width() const override { return m_job.Width(); }
    int Height() const override { return m_job.Height(); }
    bool End() override { return m_job.End(); }
    QString JobError() const override { return m_job.JobError(); }

private:
    // What stays of `box` outside `hole`: up to four pieces.
    static std::vector<QRectF> outside(const QRectF &box, const QRectF &hole)
    {
        if (!box.intersects(hole))
            return {box};
        std::vector<QRectF> out;
        if (box.top() < hole.top())
            out.push_back(QRectF(QPointF(box.left(), box.top()), QPointF(box.right(), hole.top())));
        if (box.bottom() > hole.bottom())
            out.push_back(QRectF(QPointF(box.left(), hole.bottom()), QPointF(box.right(), box.bottom())));
        const double top = std::max(box.top(), hole.top()), bottom = std::min(box.bottom(), hole.bottom());
        if (box.left() < hole.left())
            out.push_back(QRectF(QPointF(box.left(), top), QPointF(hole.left(), bottom)));
        if (box.right() > hole.right())
            out.push_back(QRectF(QPointF(hole.right(), top), QPointF(box.right(), bottom)));
        return out;
    }
    // A line under the fill is cut where it runs inside it (a line along
    // the fill's edge stays whole: half its width still shows).
    static std::vector<QRectF> lineOutside(const QRectF &line, const QRectF &hole)
    {
        const bool across = line.height() == 0 && line.top() > hole.top() && line.top() < hole.bottom()
                         && line.left() < hole.right() && line.right() > hole.left();
        const bool down = line.width() == 0 && line.left() > hole.left() && line.left() < hole.right()
                       && line.top() < hole.bottom() && line.bottom() > hole.top();
        if (!across && !down)
            return {line};
        std::vector<QRectF> out;
        if (across) {
            if (line.left() < hole.left())
                out.push_back(QRectF(QPointF(line.left(), line.top()), QPointF(hole.left(), line.top())));
            if (line.right() > hole.right())
                out.push_back(QRectF(QPointF(hole.right(), line.top()), QPointF(line.right(), line.top())));
        } else {
            if (line.top() < hole.top())
                out.push_back(QRectF(QPointF(line.left(), line.top()), QPointF(line.left(), hole.top())));
            if (line.bottom() > hole.bottom())
                out.push_back(QRectF(QPointF(line.left(), hole.bottom()), QPointF(line.left(), line.bottom())));
        }
        return out;
    }
    void erase(const QRectF &hole)
    {
        std::vector<Inked> figures, lines;
        for (const Inked &f : m_ink.figures)
            for (const QRectF &piece : f.page == m_page ? outside(f.box, hole) : std::vector<QRectF> {f.box})
                if (!piece.isEmpty())
                    figures.push_back({f.text, piece, f.page});
        for (const Inked &l : m_ink.lines)
            for (const QRectF &piece : l.page == m_page ? lineOutside(l.box, hole) : std::vector<QRectF> {l.box})
                lines.push_back({l.text, piece, l.page});
        m_ink.figures = std::move(figures);
        m_ink.lines = std::move(lines);
        for (const Inked &t : m_ink.texts)
            if (t.page == m_page && t.box.intersects(hole))
                m_ink.covered << t.text;
    }

    std::unique_ptr<Graphics> m_owned;
    Graphics &m_job;
    Ink &m_ink;
    bool m_background = false;
    int m_page = 1;
    QString m_font = QStringLiteral("Helvetica");
    int m_size = 12;
    bool m_bold = false;
};

// Whether two boxes overlap (boxes that only touch do not).
inline bool InkMeets(const QRectF &a, const QRectF &b)
{
    constexpr double e = 0.01;
    return a.left() < b.right() - e && b.left() < a.right() - e && a.top() < b.bottom() - e
        && b.top() < a.bottom() - e;
}

// What is wrong with the labels of the category graph on `page`, drawn with
// `columns` bars: its texts are the last columns + 12 of the page (the month
// names, the eleven value labels, "Average"), its axes its last two lines.
// A label wrong: a bar or a line (half a point wide) touching its glyphs, a text over
// it, beyond the graph's frame (the 500 x 250 the graph stands in, at the
// scale it was drawn), covered by a background fill; "Average" nearer
// another row of dashes than its own (the row of the longest dashes): by
// its distance from the row, or, where the label stands on both, from the
// label's middle.
inline QStringList GraphLabelFaults(const Ink &ink, int page, int columns)
{
    // Containment that holds for lines too (a box of no height).
    auto within = [](const QRectF &outer, const QRectF &box) {
        return box.left() >= outer.left() && box.right() <= outer.right() && box.top() >= outer.top()
            && box.bottom() <= outer.bottom();
    };
    QStringList faults;
    for (const QString &t : ink.covered)
        faults << QStringLiteral("\"%1\" covered by a background fill").arg(t);
    std::vector<Inked> texts, lines, bars;
    for (const Inked &t : ink.texts)
        if (t.page == page)
            texts.push_back(t);
    for (const Inked &l : ink.lines)
        if (l.page == page)
            lines.push_back(l);
    if (texts.size() < size_t(columns + 12) || lines.size() < 2)
        return faults << QStringLiteral("no graph on page %1").arg(page);
    texts.erase(texts.begin(), texts.end() - (columns + 12));
    // The axes: the zero line, then the value axis (215 points of the graph).
    const QRectF zero = lines[lines.size() - 2].box, axis = lines.back().box;
    const double scale = axis.height() / 215;
    const QRectF frame(QPointF(axis.left() - 60 * scale, axis.top() - 10 * scale),
                       QPointF(zero.right() + 10 * scale, axis.bottom() + 25 * scale));
    for (const Inked &f : ink.figures)
        if (f.page == page && within(frame.adjusted(-1, -1, 1, 1), f.box))
            bars.push_back(f);
    std::vector<Inked> graphLines;
    for (const Inked &l : lines)
        if (within(frame.adjusted(-1, -1, 1, 1), l.box))
            graphLines.push_back(l);
    for (size_t i = 0; i < texts.size(); ++i) {
        const Inked &t = texts[i];
        const QString name = QStringLiteral("\"%1\"").arg(t.text.trimmed());
        if (!within(frame.adjusted(-0.5, -0.5, 0.5, 0.5), t.box))
            faults << name + QStringLiteral(" beyond the graph's frame");
        for (const Inked &b : bars)
            if (InkMeets(b.box.adjusted(-0.5, -0.5, 0.5, 0.5), t.ink))
                faults << name + QStringLiteral(" touches the bar at x %1").arg(b.box.left());
        for (const Inked &l : graphLines)
            if (InkMeets(l.box.adjusted(-0.5, -0.5, 0.5, 0.5), t.ink))
                faults << name + QStringLiteral(" touches a line at %1, %2").arg(l.box.left()).arg(l.box.top());
        for (size_t k = i + 1; k < texts.size(); ++k)
            if (InkMeets(t.ink, texts[k].ink))
                faults << name + QStringLiteral(" over \"%1\"").arg(texts[k].text.trimmed());
    }
    const Inked &average = texts.back();
    if (average.text != QStringLiteral("Average"))
        return faults << QStringLiteral("no \"Average\" last");
    // The rows of dashes (short lines), each with its longest dash.
    std::vector<std::pair<double, double>> rows;   // y, longest dash
    for (const Inked &l : graphLines) {
        if (l.box.height() != 0 || l.box.width() <= 0 || l.box.width() >= 9)
            continue;
        auto row = std::find_if(rows.begin(), rows.end(), [&l](const auto &r) { return r.first == l.box.top(); });
        if (row == rows.end())
            rows.push_back({l.box.top(), l.box.width()});
        else
            row->second = std::max(row->second, l.box.width());
    }
    if (rows.empty()) {
        QStringList seen;
        for (const Inked &l : lines)
            seen << QStringLiteral("%1,%2 %3x%4").arg(l.box.left()).arg(l.box.top()).arg(l.box.width()).arg(l.box.height());
        return faults << QStringLiteral("no dashes in %1,%2 %3x%4 among ").arg(frame.left()).arg(frame.top()).arg(frame.width()).arg(frame.height()) + seen.join(u' ');
    }
    const double own = std::max_element(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
                           return a.second < b.second;
                       })->first;
    auto distance = [&average](double y) {
        const QRectF &b = average.box;
        const double apart = y < b.top() ? b.top() - y : y > b.bottom() ? y - b.bottom() : 0.0;
        return std::pair(apart, std::abs(y - b.center().y()));
    };
    for (const auto &[y, longest] : rows)
        if (y != own && !(distance(own) < distance(y)))
            faults << QStringLiteral("\"Average\" nearer the dashes at y %1 than its own at %2").arg(y).arg(own);
    return faults;
}

// The bar shapes and budgets the graph's labels are tried with: twelve
// month totals as storage texts, and the budget's whole units (-1: none).
struct GraphSweepCase {
    QString name;
    QStringList months;
    int budget;
};
inline std::vector<GraphSweepCase> GraphSweepCases()
{
    struct Shape {
        const char *name;
        std::function<double(int)> month;   // month 1..12
    };
    const Shape shapes[] = {
        {"equal months of 1,000", [](int) { return 1000.0; }},
        {"equal months of 1,500", [](int) { return 1500.0; }},
        {"one empty month", [](int m) { return m == 11 ? 0.0 : 1000.0; }},
        {"rising", [](int m) { return 100.0 * m; }},
        {"falling", [](int m) { return 100.0 * (13 - m); }},
        {"one spike", [](int m) { return m == 11 ? 2000.0 : 100.0; }},
    };
    std::vector<GraphSweepCase> cases;
    for (const Shape &s : shapes) {
        QStringList months;
        double sum = 0;
        for (int m = 1; m <= 12; ++m) {
            months << QString::number(s.month(m), 'f', 2);
            sum += s.month(m);
        }
        const double average = sum / 12;
        const struct {
            const char *name;
            int budget;
        } budgets[] = {{"no budget", -1},
                       {"budget below", int(std::lround(average / 2))},
                       {"budget equal", int(std::lround(average))},
                       {"budget just above", int(std::lround(average * 16 / 15))},
                       {"budget far above", int(std::lround(average * 3))}};
        for (const auto &b : budgets)
            cases.push_back({QStringLiteral("%1, %2 (%3)").arg(QLatin1String(s.name), QLatin1String(b.name)).arg(b.budget),
                             months, b.budget});
    }
    return cases;
}
