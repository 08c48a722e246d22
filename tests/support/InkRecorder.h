#pragma once
// What a drawing leaves on its surface, as a reader sees it: the box of
// every text's ink (leading and trailing blanks left out), every filled
// rectangle and every line, page by page, measured in the face that drew
// it. A rectangle filled in the background's white is no figure: it breaks
// what was drawn before under it (bars and dashes cut around it), and a text
// it covers is lost (`covered`). Everything goes on to the surface drawn on.

#include "controls/Graphics.h"
#include "core/TypedAmount.h"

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

// The category graph as a page holds it, drawn with `columns` bars: its
// texts (the month names, the eleven value labels, then "Average", or the
// key's "Average" and "Budget"), its axes (its last two lines: the zero line,
// then the value axis, 215 points of the graph), the scale it was drawn at
// and the 500 x 250 frame it stands in. `fault` says why none was found.
struct GraphOnPage {
    std::vector<Inked> texts, lines;
    QRectF zero, axis, frame;
    double scale = 1;
    QString fault;
};
inline GraphOnPage FindGraph(const Ink &ink, int page, int columns)
{
    GraphOnPage graph;
    std::vector<Inked> texts;
    for (const Inked &t : ink.texts)
        if (t.page == page)
            texts.push_back(t);
    for (const Inked &l : ink.lines)
        if (l.page == page)
            graph.lines.push_back(l);
    const auto average = std::find_if(texts.rbegin(), texts.rend(),
                                      [](const Inked &t) { return t.text == QStringLiteral("Average"); });
    const qsizetype first = average == texts.rend() ? -1 : qsizetype(texts.rend() - average) - 1 - (columns + 11);
    if (first < 0 || graph.lines.size() < 2) {
        graph.fault = QStringLiteral("no graph on page %1").arg(page);
        return graph;
    }
    graph.texts.assign(texts.begin() + first, texts.end());
    graph.zero = graph.lines[graph.lines.size() - 2].box;
    graph.axis = graph.lines.back().box;
    graph.scale = graph.axis.height() / 215;
    graph.frame = QRectF(QPointF(graph.axis.left() - 60 * graph.scale, graph.axis.top() - 10 * graph.scale),
                         QPointF(graph.zero.right() + 10 * graph.scale, graph.axis.bottom() + 25 * graph.scale));
    return graph;
}

// What is wrong with the labels of the category graph on `page`, drawn with
// `columns` bars. A label wrong: a bar or a line (half a point wide)
// touching its glyphs, a text over it, beyond the graph's frame (at the
// scale it was drawn), covered by a background fill; "Average" nearer
// another row of dashes than its own (the row of the longest dashes): by
// its distance from the row, or, where the label stands on both, from the
// label's middle. Where the graph names its lines in a key, each name
// follows a run of its own line's dashes on its row ("Budget" where, and
// only where, a budget line is drawn), and the runs are no line's rows.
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
    const GraphOnPage graph = FindGraph(ink, page, columns);
    if (!graph.fault.isEmpty())
        return faults << graph.fault;
    const std::vector<Inked> &texts = graph.texts;
    const QRectF &frame = graph.frame;
    std::vector<Inked> bars;
    for (const Inked &f : ink.figures)
        if (f.page == page && within(frame.adjusted(-1, -1, 1, 1), f.box))
            bars.push_back(f);
    std::vector<Inked> graphLines;
    for (const Inked &l : graph.lines)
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
    // The names after the value labels: "Average" alone, or the key's.
    const std::vector<Inked> names(texts.begin() + columns + 11, texts.end());
    if (names.empty() || names.front().text != QStringLiteral("Average"))
        return faults << QStringLiteral("no \"Average\" after the value labels");
    // A short dash is a key's where it ends just before a name, on a row
    // through the name's letters (no line of the graph runs through a
    // label's letters); the longest of them, the run's dash.
    auto isDash = [](const Inked &l) { return l.box.height() == 0 && l.box.width() > 0 && l.box.width() < 9; };
    auto runBefore = [&](const Inked &name) {
        double longest = 0;
        int count = 0;
        for (const Inked &l : graphLines)
            if (isDash(l) && l.box.top() > name.ink.top() && l.box.top() < name.ink.bottom()
                && l.box.right() < name.ink.left() && l.box.right() >= name.ink.left() - 35 * graph.scale) {
                longest = std::max(longest, l.box.width());
                ++count;
            }
        return std::pair(count, longest);
    };
    const bool key = runBefore(names.front()).first > 0;
    if (!key && names.size() > 1)
        return faults << QStringLiteral("\"%1\" after \"Average\", which names its line").arg(names[1].text);
    if (key && (names.size() > 2 || (names.size() == 2 && names[1].text != QStringLiteral("Budget"))))
        return faults << QStringLiteral("a key of other names than \"Average\" and \"Budget\"");
    // The rows of dashes (short lines) of the lines, each with its longest
    // dash; the key's runs are none.
    std::vector<std::pair<double, double>> rows;   // y, longest dash
    for (const Inked &l : graphLines) {
        if (!isDash(l))
            continue;
        if (key && std::any_of(names.begin(), names.end(), [&l](const Inked &n) {
                return l.box.top() > n.ink.top() && l.box.top() < n.ink.bottom();
            }))
            continue;
        auto row = std::find_if(rows.begin(), rows.end(), [&l](const auto &r) { return r.first == l.box.top(); });
        if (row == rows.end())
            rows.push_back({l.box.top(), l.box.width()});
        else
            row->second = std::max(row->second, l.box.width());
    }
    if (rows.empty()) {
        QStringList seen;
        for (const Inked &l : graph.lines)
            seen << QStringLiteral("%1,%2 %3x%4").arg(l.box.left()).arg(l.box.top()).arg(l.box.width()).arg(l.box.height());
        return faults << QStringLiteral("no dashes in %1,%2 %3x%4 among ").arg(frame.left()).arg(frame.top()).arg(frame.width()).arg(frame.height()) + seen.join(u' ');
    }
    const auto ownRow = std::max_element(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.second < b.second;
    });
    const double own = ownRow->first;
    if (key) {
        // Each name's run has its own line's dashes: the average's the
        // longest of all, the budget's the longest of those clearly shorter
        // (where both lines lie on one row, its dashes are of both). A
        // graph drawn smaller rounds each dash's ends: a point either way.
        double averageDash = 0, budgetDash = 0;
        for (const Inked &l : graphLines)
            if (isDash(l) && std::find_if(rows.begin(), rows.end(), [&l](const auto &r) { return r.first == l.box.top(); }) != rows.end())
                averageDash = std::max(averageDash, l.box.width());
        for (const Inked &l : graphLines)
            if (isDash(l) && l.box.width() < averageDash * 0.75
                && std::find_if(rows.begin(), rows.end(), [&l](const auto &r) { return r.first == l.box.top(); }) != rows.end())
                budgetDash = std::max(budgetDash, l.box.width());
        const double slack = graph.scale < 0.99 ? 1.01 : 0.01;
        if (budgetDash > 0 && names.size() < 2)
            faults << QStringLiteral("a key without \"Budget\" under a budget line");
        if (budgetDash == 0 && names.size() > 1)
            faults << QStringLiteral("\"Budget\" in the key without a budget line");
        for (const Inked &n : names) {
            const auto [count, longest] = runBefore(n);
            const double wanted = n.text == QStringLiteral("Average") ? averageDash : budgetDash;
            if (count < 2 || std::abs(longest - wanted) > slack)
                faults << QStringLiteral("\"%1\" follows %2 dashes of %3 points, not a run of its line's %4")
                              .arg(n.text).arg(count).arg(longest).arg(wanted);
        }
        return faults;
    }
    const Inked &average = names.front();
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

// Where each bar of the category graph on `page` must stand for the month
// values it shows: from the zero line to its value on the value axis, whose
// first and last labels give the values at its foot and 200 points (at the
// graph's scale) above it. Empty with `fault` set where the graph or its
// labels cannot be read.
inline std::vector<QRectF> GraphBarsExpected(const Ink &ink, int page, const std::vector<double> &values,
                                             QString *fault)
{
    const int columns = int(values.size());
    const GraphOnPage graph = FindGraph(ink, page, columns);
    if (!graph.fault.isEmpty()) {
        *fault = graph.fault;
        return {};
    }
    const TypedAmount foot = ReadTypedAmount(graph.texts[columns].text.trimmed());
    const TypedAmount head = ReadTypedAmount(graph.texts[columns + 10].text.trimmed());
    if (!foot.ok() || !head.ok() || !(head.amount > foot.amount)) {
        *fault = QStringLiteral("value axis from \"%1\" to \"%2\"").arg(graph.texts[columns].text, graph.texts[columns + 10].text);
        return {};
    }
    const double bottom = foot.amount.totalCents() / 100.0, top = head.amount.totalCents() / 100.0;
    const double perUnit = 200 * graph.scale / (top - bottom);
    auto at = [&](double v) { return graph.axis.bottom() - (v - bottom) * perUnit; };
    std::vector<QRectF> out;
    for (int i = 0; i < columns; ++i) {
        const double left = graph.axis.left() + (15 + 35 * i) * graph.scale;
        out.push_back(QRectF(QPointF(left, at(std::max(values[i], 0.0))),
                             QPointF(left + 10 * graph.scale, at(std::min(values[i], 0.0)))));
    }
    return out;
}

// What is wrong with the bars of the category graph on `page` against the
// month values they stand for: each bar's ink, as what was drawn after it
// leaves it (a fill of the background breaks it), must reach from the zero
// line to its value, within the whole points it is drawn in, and be whole
// from end to end. Twelve equal bills make twelve equal bars.
inline QStringList GraphBarFaults(const Ink &ink, int page, const std::vector<double> &values)
{
    QString fault;
    const std::vector<QRectF> expected = GraphBarsExpected(ink, page, values, &fault);
    if (expected.empty())
        return {fault};
    const double scale = expected.front().width() / 10;
    const double slack = scale + 1;   // a point each for the zero line and the height, at the graph's scale
    QStringList faults;
    for (size_t i = 0; i < expected.size(); ++i) {
        const QRectF &want = expected[i];
        // The pieces of ink in the bar's place (each end of it a point off
        // where a graph drawn smaller rounds it), and how much of the bar's
        // height they cover at its drawn width.
        double top = 0, bottom = 0, area = 0, width = 0;
        bool any = false;
        for (const Inked &f : ink.figures) {
            if (f.page != page || f.box.left() < want.left() - 1.5 || f.box.right() > want.right() + 1.5)
                continue;
            top = any ? std::min(top, f.box.top()) : f.box.top();
            bottom = any ? std::max(bottom, f.box.bottom()) : f.box.bottom();
            area += f.box.width() * f.box.height();
            width = std::max(width, f.box.width());
            any = true;
        }
        const double covered = width > 0 ? area / width : 0;
        const QString bar = QStringLiteral("the bar of %1 (month %2)").arg(values[i]).arg(i + 1);
        if (!any) {
            if (want.height() > slack)
                faults << bar + QStringLiteral(" is not drawn");
            continue;
        }
        if (std::abs(top - want.top()) > slack || std::abs(bottom - want.bottom()) > slack)
            faults << bar + QStringLiteral(" runs from %1 to %2, not from %3 to %4")
                                .arg(top).arg(bottom).arg(want.top()).arg(want.bottom());
        else if (covered < want.height() - slack)
            faults << bar + QStringLiteral(" shows %1 of its %2 points").arg(covered).arg(want.height());
    }
    return faults;
}

// The bar shapes and budgets the graph's labels and bars are tried with:
// twelve month totals as storage texts, and the budget's whole units (-1:
// none).
struct GraphSweepCase {
    QString name;
    QStringList months;
    int budget;
    std::vector<double> values() const
    {
        std::vector<double> out;
        for (const QString &m : months)
            out.push_back(m.toDouble());
        return out;
    }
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
        // A fee: an axis of three units, an odd range of few.
        {"equal months of 2.50", [](int) { return 2.5; }},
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
