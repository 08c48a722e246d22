#include "reports/ReportColumns.h"

#include "reports/ReportFrame.h"

#include <algorithm>
#include <cmath>

double FieldGap(Graphics &g)
{
    return g.StringWidth(QStringLiteral("  "));
}

namespace {

// Where a text's ink lies in characters: after its leading blanks, up to
// its last character that is no blank.
std::pair<qsizetype, qsizetype> InkedSpan(const QString &text)
{
    qsizetype first = 0, end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    while (first < end && text.at(first).isSpace())
        ++first;
    return {first, end};
}

}   // namespace

TextInk InkWithin(Graphics &g, const QString &text, double bound)
{
    const auto [first, end] = InkedSpan(text);
    const qsizetype within =
        LongestWithin(g, QStringView(text).left(end), bound, [&g, &text](qsizetype n) { return g.StringWidth(text.left(n)); });
    if (within == end)
        return InkOf(g, text);
    // A pasted note runs past the bound: measured that far, not to its end.
    TextInk ink;
    ink.any = true;
    ink.from = first == 0 ? 0 : g.StringWidth(text.left(std::min(first, within + 1)));
    ink.to = std::max(bound + 1, g.StringWidth(text.left(within + 1)));
    return ink;
}

TextInk InkOf(Graphics &g, const QString &text, double width)
{
    const auto [first, end] = InkedSpan(text);
    TextInk ink;
    if (first >= end)
        return ink;
    ink.any = true;
    ink.from = first == 0 ? 0 : g.StringWidth(text.left(first));
    ink.to = end == text.size() && width >= 0 ? width : g.StringWidth(text.left(end));
    return ink;
}

int ReportColumns::add(Kind kind, double place, int width)
{
    m_columns.push_back({.kind = kind, .place = place, .placeWidth = width, .at = place, .width = width});
    return int(m_columns.size()) - 1;
}

int ReportColumns::text(double x, int width)
{
    return add(Kind::Text, x, width);
}

int ReportColumns::whole(double x, double lowest)
{
    const int column = add(Kind::Whole, x, -1);
    m_columns[size_t(column)].lowest = lowest;
    return column;
}

int ReportColumns::amount(double edge)
{
    return add(Kind::Amount, edge, -1);
}

void ReportColumns::hold(Graphics &g, int column, const QString &text)
{
    Column &c = m_columns[size_t(column)];
    c.measured = true;
    // Marks repeat from row to row: each is measured once.
    TextInk ink;
    if (c.kind == Kind::Text) {
        // A column text takes the room there is; its ink only tells a
        // whole text after it that gives way how many rows it would cut,
        // which an ink past the page does wherever it stands.
        ink = InkWithin(g, text, g.Width());
        if (ink.any)
            c.inks.push_back(ink.to);
        return;
    }
    if (c.kind == Kind::Whole) {
        auto known = m_marks.constFind(text);
        if (known == m_marks.constEnd())
            known = m_marks.insert(text, InkOf(g, text));
        ink = *known;
    } else {
        // Drawn at RightAlignedX: from edge - width (3 further right after
        // "("), cut to a whole point, which can move it left by less than one.
        const double width = g.StringWidth(text);
        ink = InkOf(g, text, width);
        const double shift = (text.startsWith(QLatin1Char('(')) ? 3 : 0) - width;
        ink.from += shift - 1;
        ink.to += shift;
    }
    if (!ink.any)
        return;
    if (c.kind == Kind::Whole && c.lowest >= 0)
        c.inks.push_back(ink.to);
    if (!c.held) {
        c.inkFrom = ink.from;
        c.inkTo = ink.to;
        c.held = true;
    } else {
        c.inkFrom = std::min(c.inkFrom, ink.from);
        c.inkTo = std::max(c.inkTo, ink.to);
    }
}

void ReportColumns::lay(Graphics &g)
{
    m_gap = FieldGap(g);
    m_pageWidth = g.Width();
    const double gap = m_gap;
    // From the right: `limit` is where the ink of the column to the right
    // (or the page) begins, less the gap.
    double limit = m_pageWidth;
    int k = int(m_columns.size()) - 1;
    while (k >= 0) {
        Column &c = m_columns[size_t(k)];
        if (c.kind != Kind::Text) {
            c.at = c.held ? std::min(c.place, std::floor(limit - c.inkTo)) : c.place;
            if (c.lowest >= 0 && c.at < c.place) {
                // It stands where the fewest rows are cut, its own or the
                // column texts' before it: one long text gives way in its
                // own row rather than squeeze the texts of every other.
                c.at = giveWay(k, limit);
                if (c.at + c.inkTo > limit)
                    c.width = static_cast<int>(std::max(0.0, std::floor(limit - c.at)));
            }
            if (c.held)
                limit = c.at + c.inkFrom - gap;
            --k;
            continue;
        }
        // A run of column texts shares the room up to `limit`.
        int first = k;
        while (first > 0 && m_columns[size_t(first - 1)].kind == Kind::Text)
            --first;
        const Column &head = m_columns[size_t(first)];
        Column &last = m_columns[size_t(k)];
        const double room = limit - last.place;
        const double wanted = last.placeWidth >= 0 ? last.placeWidth : room;
        const bool closeUp = last.placeWidth >= 0 && room < wanted / 2 && k > first;
        const double scale = closeUp ? std::max(0.0, (limit - head.place) / (last.place + wanted - head.place))
                                     : 1.0;
        auto own = [scale](const Column &t) { return t.placeWidth >= 0 ? std::floor(t.placeWidth * scale) : -1.0; };
        for (int i = first; i <= k; ++i) {
            Column &t = m_columns[size_t(i)];
            t.at = std::floor(head.place + (t.place - head.place) * scale);
        }
        // The gap after a text's own width comes first from the room the
        // next text leaves at its end: that one moves right into it, and
        // only what is still missing is taken from the width before.
        for (int i = first + 1; i <= k; ++i) {
            Column &t = m_columns[size_t(i)];
            const Column &before = m_columns[size_t(i - 1)];
            if (own(before) < 0 || own(t) < 0)
                continue;
            const double missing = std::ceil(before.at + own(before) + gap - t.at);
            const double end = i < k ? m_columns[size_t(i + 1)].at - gap : limit;
            const double spare = std::floor(end - (t.at + own(t)));
            if (missing > 0 && spare > 0)
                t.at += std::min(missing, spare);
        }
        for (int i = first; i <= k; ++i) {
            Column &t = m_columns[size_t(i)];
            const double end = i < k ? m_columns[size_t(i + 1)].at - gap : limit;
            const double fits = std::max(0.0, std::floor(end - t.at));
            t.width = static_cast<int>(own(t) >= 0 ? std::min(own(t), fits) : fits);
        }
        limit = std::min(head.place, limit) - gap;
        k = first - 1;
    }
}

double ReportColumns::giveWay(int column, double limit) const
{
    const Column &c = m_columns[size_t(column)];
    const Column *before = column > 0 && m_columns[size_t(column - 1)].kind == Kind::Text
                               ? &m_columns[size_t(column - 1)]
                               : nullptr;
    auto cut = [&](double x) {
        int n = int(std::count_if(c.inks.begin(), c.inks.end(), [x, limit](double to) { return x + to > limit; }));
        if (before) {
            const double room = x + c.inkFrom - m_gap - before->place;
            n += int(std::count_if(before->inks.begin(), before->inks.end(), [room](double to) { return to > room; }));
        }
        return n;
    };
    double best = c.place;
    int fewest = cut(best);
    for (const double to : c.inks) {
        const double x = std::floor(limit - to);
        if (x >= c.place || x < c.lowest)
            continue;
        const int n = cut(x);
        if (n < fewest || (n == fewest && x > best)) {
            best = x;
            fewest = n;
        }
    }
    return best;
}

void ReportColumns::widen(int column)
{
    const size_t k = size_t(column);
    if (k + 1 >= m_columns.size() || m_columns[k].kind != Kind::Text || m_columns[k + 1].kind != Kind::Whole
        || !m_columns[k + 1].held || m_columns[k + 1].width >= 0)
        return;
    Column &text = m_columns[k];
    Column &mark = m_columns[k + 1];
    double limit = m_pageWidth;
    if (k + 2 < m_columns.size()) {
        const Column &next = m_columns[k + 2];
        limit = (next.held ? next.at + next.inkFrom : next.at) - m_gap;
    }
    mark.at = std::max(mark.at, std::floor(limit - mark.inkTo));
    text.width = std::max(text.width, static_cast<int>(std::floor(mark.at + mark.inkFrom - m_gap - text.at)));
}
