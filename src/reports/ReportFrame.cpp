#include "reports/ReportFrame.h"

#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/Printing.h"
#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Whether a character begins at unit i of text (0 < i < text.size()).
bool BeginsCharacter(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isLowSurrogate() && text[i - 1].isHighSurrogate())
        return false;
    const char32_t code = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                              ? QChar::surrogateToUcs4(c, text[i + 1])
                              : char32_t(c.unicode());
    return !QChar::isMark(code);
}

}   // namespace

qsizetype WholeStart(QStringView text, qsizetype n)
{
    n = std::clamp<qsizetype>(n, 0, text.size());
    while (n > 0 && n < text.size() && !BeginsCharacter(text, n))
        --n;
    return n;
}

qsizetype WholeEnd(QStringView text, qsizetype n)
{
    qsizetype from = text.size() - std::clamp<qsizetype>(n, 0, text.size());
    while (from > 0 && from < text.size() && !BeginsCharacter(text, from))
        ++from;
    return text.size() - from;
}

qsizetype LongestWithin(Graphics &g, QStringView text, double limit, const std::function<double(qsizetype)> &widthOf,
                        KeptPart kept)
{
    const qsizetype size = text.size();
    auto whole = [&text, kept](qsizetype n) { return kept == KeptPart::Start ? WholeStart(text, n) : WholeEnd(text, n); };
    // A longer text can measure narrower than a shorter one (a letter's
    // final form giving way to a narrower joining one, a ligature, kerning),
    // but never by more than a few letters' widths: a length wider than the
    // room by more than that leaves no longer one within it. Found by
    // doubling from the start, then halving, so a long text costs about
    // twice what fits, not its length times itself. A length that would
    // cut a character stands for the whole characters below it.
    const double slack = g.StringWidth(QStringLiteral("MMMM"));
    qsizetype within = 0;      // a length not past limit + slack
    qsizetype past = size + 1; // a length past it; none longer fits
    for (qsizetype n = 1; n <= size; n = n == size ? size + 1 : std::min(size, n * 2)) {
        if (widthOf(whole(n)) > limit + slack) {
            past = n;
            break;
        }
        within = n;
    }
    while (past <= size && past - within > 1) {
        const qsizetype mid = within + (past - within) / 2;
        (widthOf(whole(mid)) > limit + slack ? past : within) = mid;
    }
    // The longest within the room below that bound, as a scan down from
    // the whole text finds it.
    for (qsizetype n = whole(past - 1); n >= 1; n = whole(n - 1)) {
        if (widthOf(n) <= limit)
            return n;
    }
    return 0;
}

QString ClipString(Graphics &g, const QString &text, int width)
{
    AppDebug(QStringLiteral("Method:ClipString called."));
    auto prefixWidth = [&g, &text](qsizetype n) { return g.StringWidth(text.left(n)); };
    const qsizetype fits = LongestWithin(g, text, width, prefixWidth);
    if (fits == text.size())
        return text;
    // The ellipsis is taken to need 9 points; the longest start within the
    // rest is kept.
    const qsizetype kept = LongestWithin(g, QStringView(text).left(fits), width - 9, prefixWidth);
    if (kept == 0 && g.StringWidth(QStringLiteral("...")) > width)
        return QString();   // the column cannot hold even the ellipsis
    return text.left(kept) + QStringLiteral("...");
}

int RightAlignedX(const QString &text, double width, double edge)
{
    const double e = text.startsWith(QLatin1Char('(')) ? edge + 3 : edge;
    // Truncation towards zero, the same for every report.
    return static_cast<int>(e - width);
}

namespace {

// A text shortened to width from the character `tailFrom` on kept whole:
// what comes before it gives way ("Car Mai... 2").
QString ClipKeepingEnd(Graphics &g, const QString &text, qsizetype tailFrom, int width)
{
    const QString ellipsis = QStringLiteral("...");
    QString tail = text.mid(tailFrom);
    const QString wholeHead = text.left(tailFrom);
    const qsizetype head = LongestWithin(g, wholeHead, width, [&](qsizetype n) {
        return g.StringWidth(wholeHead.left(n) + ellipsis + tail);
    });
    if (head == 0) {
        // Not even the end fits: the most of it that does, one character at least.
        const qsizetype kept = LongestWithin(
            g, tail, width, [&](qsizetype n) { return g.StringWidth(ellipsis + tail.right(n)); }, KeptPart::End);
        const qsizetype lastCharacter = tail.size() - WholeStart(tail, tail.size() - 1);
        tail = tail.right(std::max(lastCharacter, kept));
    }
    return wholeHead.left(head) + ellipsis + tail;
}

// Calls visit(i, j) for each member i and the members j nearest it in code
// unit order among those with another text: the text each runs alike
// with longest, of all of them. Sorted once: n log n, not n squared.
void ForNearest(const QStringList &texts, std::vector<qsizetype> members,
                const std::function<void(qsizetype, qsizetype)> &visit)
{
    std::stable_sort(members.begin(), members.end(),
                     [&texts](qsizetype a, qsizetype b) { return texts[a] < texts[b]; });
    std::vector<size_t> runStarts;   // where each run of one text starts in members
    for (size_t k = 0; k < members.size(); ++k) {
        if (k == 0 || texts[members[k]] != texts[members[k - 1]])
            runStarts.push_back(k);
    }
    runStarts.push_back(members.size());
    for (size_t r = 0; r + 1 < runStarts.size(); ++r) {
        for (size_t k = runStarts[r]; k < runStarts[r + 1]; ++k) {
            if (r > 0)
                visit(members[k], members[runStarts[r - 1]]);
            if (r + 2 < runStarts.size())
                visit(members[k], members[runStarts[r + 1]]);
        }
    }
}

}   // namespace

std::vector<qsizetype> AlikeRuns(const QStringList &texts, const QStringList &clipped)
{
    const QString ellipsis = QStringLiteral("...");
    std::vector<qsizetype> alike(size_t(texts.size()), -1);
    auto runAlike = [&texts, &alike](qsizetype i, qsizetype j) {
        qsizetype n = 0;
        while (n < texts[i].size() && n < texts[j].size() && texts[i][n] == texts[j][n])
            ++n;
        alike[size_t(i)] = std::max(alike[size_t(i)], n);
    };
    // A shortened text reads as any other that begins with what it keeps.
    // Those stand together in sorted order, around the text itself, so the
    // nearest on either side is the one, if any on that side does.
    std::vector<qsizetype> all(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        all[size_t(i)] = i;
    ForNearest(texts, all, [&](qsizetype i, qsizetype j) {
        if (clipped[i] == texts[i])
            return;
        // A column too narrow for the ellipsis prints nothing: any text reads as it.
        const QString kept = clipped[i].isEmpty() ? QString() : clipped[i].chopped(ellipsis.size());
        if (texts[j].startsWith(kept))
            runAlike(i, j);
    });
    // Any text reads as another that prints the same.
    QHash<QString, std::vector<qsizetype>> byPrint;
    for (qsizetype i = 0; i < texts.size(); ++i)
        byPrint[clipped[i]].push_back(i);
    for (const std::vector<qsizetype> &same : std::as_const(byPrint)) {
        if (same.size() > 1)
            ForNearest(texts, same, runAlike);
    }
    return alike;
}

namespace {

QStringList Clipped(Graphics &g, const QStringList &texts, int width)
{
    QStringList clipped;
    for (const QString &t : texts)
        clipped << ClipString(g, t, width);
    return clipped;
}

}   // namespace

bool ClipsAlike(Graphics &g, const QStringList &texts, int width)
{
    const std::vector<qsizetype> alike = AlikeRuns(texts, Clipped(g, texts, width));
    return std::any_of(alike.begin(), alike.end(), [](qsizetype n) { return n >= 0; });
}

std::vector<FittedText> DistinctClips(Graphics &g, const QStringList &texts, int width, int size)
{
    std::vector<FittedText> out(size_t(texts.size()));
    QStringList clipped = Clipped(g, texts, width);
    std::vector<qsizetype> alike = AlikeRuns(texts, clipped);
    const int smallest = std::min(kSmallestRowType, size);
    // Step by step smaller, each text that still prints alike; one that
    // reads apart stays at the size that did it.
    for (int s = size - 1; s >= smallest; --s) {
        if (std::none_of(alike.begin(), alike.end(), [](qsizetype n) { return n >= 0; }))
            break;
        g.TextSize(s);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (alike[size_t(i)] >= 0) {
                clipped[i] = ClipString(g, texts[i], width);
                out[size_t(i)].size = s;
            }
        }
        const std::vector<qsizetype> still = AlikeRuns(texts, clipped);
        for (size_t i = 0; i < alike.size(); ++i)
            alike[i] = alike[i] >= 0 ? still[i] : -1;
    }
    const bool smaller = smallest < size;
    if (smaller)
        g.TextSize(smallest);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &t = texts[i];
        out[size_t(i)].text = clipped[i];
        if (alike[size_t(i)] < 0 || clipped[i] == t)
            continue;   // a text printed whole reads as itself
        const qsizetype parts = std::min(alike[size_t(i)], t.size() - 1);
        const qsizetype wordOfParting = t.lastIndexOf(QLatin1Char(' '), parts) + 1;
        const qsizetype lastWord = t.lastIndexOf(QLatin1Char(' ')) + 1;
        // From the blank before the word, so the end reads as a word.
        qsizetype from = std::min(wordOfParting, lastWord);
        if (from > 0)
            --from;
        out[size_t(i)].text = ClipKeepingEnd(g, t, from, width);
    }
    if (smaller)
        g.TextSize(size);
    return out;
}

QString PrintJobName(const CoinhrbrData &doc, const QString &report)
{
    const QString document = doc.MyTitle.isEmpty() ? QStringLiteral("Coinharbor") : doc.MyTitle;
    return document + QStringLiteral(" - ") + report;
}

std::unique_ptr<Graphics> StartPrintJob(const CoinhrbrData &doc, const QString &report)
{
    PrinterSetup setup;
    if (doc.PrinterSetup)
        setup.confirmed = setup.SetSetupString(doc.PrinterSettings);
    setup.madeFrom = doc.DataFilePermissions();
    setup.jobName = PrintJobName(doc, report);
    return Interaction::current().openPrinter(setup);
}

bool EndPrintJob(std::unique_ptr<Graphics> job)
{
    if (!job || job->End())
        return true;
    Interaction::current().message(NotPrintedMessage(job->JobError()), nullptr, MessageIcon::Stop);
    return false;
}

QString ReportYearText(const CoinhrbrData &doc)
{
    return CoinhrbrData::YearLabelOf(doc.Year, doc.StartMonth);
}

ReportFrame::ReportFrame(Graphics &g, ReportStyle style, QString yearText,
                         std::function<void(ReportFrame &)> headerTexts)
    : m_g(g), m_style(std::move(style)), m_yearText(std::move(yearText)),
      m_headerTexts(std::move(headerTexts)), m_firstRowY(m_style.firstRowY)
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
    const bool yearAndPage = m_style.paged && m_style.yearAndPage;
    if (yearAndPage)
        heading(QStringLiteral("Year: ") + m_yearText, pick(5, 25), 20);
    m_g.DrawLine(0, 25, W(), 25);
    if (m_headerTexts)
        m_headerTexts(*this);
    if (yearAndPage) {
        // The page number ends the title line: after the report's own texts
        // of that line, so they keep their distance from it.
        heading(QStringLiteral("Page: ") + QString::number(m_page),
                W() - pick(m_style.pageMarginPortrait, m_style.pageMarginLandscape), 20);
        auto last = std::find_if(m_fields.rbegin() + 1, m_fields.rend(),
                                 [](const ReportField &f) { return f.y == 20; });
        std::rotate(last.base(), m_fields.end() - 1, m_fields.end());
    }
    // A heading that took more lines pushes what stands below it down.
    const int grown = drawFields();
    if (m_style.lowerRuleY > 0)
        m_g.DrawLine(0, m_style.lowerRuleY + grown, W(), m_style.lowerRuleY + grown);
    m_g.Bold(false);
    m_firstRowY = m_style.firstRowY + grown;
    m_y = m_firstRowY;
}

void ReportFrame::newPage()
{
    drawFields();
    if (m_style.paged)
        m_g.DrawLine(0, m_y - 7, W(), m_y - 7);
    m_g.NextPage();
    ++m_page;
    header();
}

void ReportFrame::beginRow(int keepBelow)
{
    if (m_y == 1)
        header();
    else if (m_y > m_firstRowY && !rowFits(m_y, keepBelow))
        newPage();
    m_g.TextSize(10);
    m_g.Bold(false);
}

void ReportFrame::keepTogether(int rows, int keepBelow)
{
    if (m_y == 1)
        header();
    if (m_y <= m_firstRowY || rows <= 1)
        return;
    int n = rows;
    int below = keepBelow;
    if (!rowFits(m_firstRowY + 14 * (n - 1), below)) {
        n = 2;
        below = rows == 2 ? keepBelow : 0;
    }
    if (!rowFits(m_y + 14 * (n - 1), below))
        newPage();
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

namespace {
int s_unmeasuredCells = 0;
}   // namespace

int UnmeasuredCells()
{
    return s_unmeasuredCells;
}

ListTexts::ListTexts(const ListBox &list, int rows)
{
    rows = std::min(rows, list.rowCount());
    for (int r = 0; r < rows; ++r) {
        m_cells.push_back(list.rowCells(r));
        std::vector<bool> checks;
        for (int c = 0; c < m_cells.back().size(); ++c)
            checks.push_back(list.cellCheck(r, c));
        m_checks.push_back(std::move(checks));
    }
}

QString ListTexts::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_cells[size_t(row)].value(column);
}

bool ListTexts::cellCheck(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || size_t(column) >= m_checks[size_t(row)].size())
        return false;
    return m_checks[size_t(row)][size_t(column)];
}

std::function<std::optional<QString>(int row)> ListCellText(const ListTexts &list, int cell)
{
    return [&list, cell](int r) -> std::optional<QString> { return list.cell(r, cell); };
}

std::vector<int> RowRange(int first, int end)
{
    std::vector<int> rows;
    for (int r = first; r < end; ++r)
        rows.push_back(r);
    return rows;
}

void HoldRows(ReportColumns &columns, Graphics &g, const ReportTable &table, const std::vector<int> &rows)
{
    for (const TableColumn &c : table) {
        for (const int r : rows)
            if (const std::optional<QString> text = c.text(r))
                columns.hold(g, c.column, *text);
    }
}

void ReportFrame::cell(const ReportColumns &columns, const TableColumn &column, int row)
{
    const std::optional<QString> text = column.text(row);
    if (!text)
        return;
    ReportField &field = cell(columns, column.column, *text);
    if (column.dress)
        column.dress(field, row);
}

void ReportFrame::headings(const ReportColumns &columns, const ReportTable &table, int y)
{
    for (const TableColumn &c : table) {
        if (c.heading.isEmpty())
            continue;
        heading(c.heading, columns.at(c.column) + c.headingFrom, y);
    }
}

void ReportFrame::cells(const ReportColumns &columns, const ReportTable &table, int row)
{
    for (const TableColumn &c : table)
        cell(columns, c, row);
}

void ReportFrame::rows(const ReportColumns &columns, const ReportTable &table, const std::vector<int> &rows,
                       int lastKeepsBelow)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        beginRow(i + 1 == rows.size() ? lastKeepsBelow : 0);
        cells(columns, table, rows[i]);
        endRow();
    }
}

ReportField &ReportFrame::cell(const ReportColumns &columns, int column, const QString &text)
{
    Q_ASSERT(columns.measured(column));
    if (!columns.measured(column))
        ++s_unmeasuredCells;
    switch (columns.kind(column)) {
    case ReportColumns::Kind::Amount:
        return right(text, columns.at(column));
    case ReportColumns::Kind::Whole: {
        if (columns.width(column) >= 0)
            break;   // a whole text that gives way
        ReportField &field = left(text, 0);
        field.at = columns.at(column);
        field.whole = true;
        return field;
    }
    case ReportColumns::Kind::Text:
        break;
    }
    ReportField &field = left(text, 0, columns.width(column));
    field.at = columns.at(column);
    return field;
}

void ReportFrame::checkMark(int x, const QString &font)
{
    ReportField &field = left(QString(), x);
    field.font = font;
    field.checkMark = true;
}

void ReportFrame::heading(const QString &text, double x, int y)
{
    ReportField &field = left(text, 0);
    field.at = x;
    field.y = y;
    field.heading = true;
}

// ---- Drawing a line of fields ----------------------------------------------------------------------

namespace {

struct Placed {
    QString text;
    int x = 0;
    double lead = 0;   // the blanks the text begins with
    double ink = 0;    // inked width from x; 0: a blank field, which nothing runs into
    int size = 0;      // a heading drawn smaller; 0: the current size
    QStringList more;  // a heading's further lines, each 10 points lower
};

// The text shortened with "..." to the room: ClipString assumes the
// ellipsis takes 9 points, a wide face's takes more, so it is asked again
// with less room until the result fits.
void shorten(Graphics &g, const QString &text, double room, Placed &p)
{
    int width = static_cast<int>(std::floor(room));
    for (;;) {
        p.text = ClipString(g, text, width);
        p.ink = p.text.isEmpty() ? 0 : InkOf(g, p.text).to;
        if (p.ink <= room || p.text.isEmpty())
            return;
        width -= std::max(1, static_cast<int>(std::ceil(p.ink - room)));
    }
}

// Splits a text into lines no wider than `first` (the first) and `rest`
// (the others), at blanks only: a word wider than its line stands whole on
// a line of its own, for a heading cut inside a word reads as two.
QStringList wrapped(Graphics &g, const QString &text, double first, double rest)
{
    QStringList lines;
    QString left = text.trimmed();
    while (!left.isEmpty()) {
        const double room = lines.isEmpty() ? first : rest;
        if (g.StringWidth(left) <= room) {
            lines << left;
            break;
        }
        qsizetype cut = std::max<qsizetype>(
            1, LongestWithin(g, left, room, [&g, &left](qsizetype n) { return g.StringWidth(left.left(n)); }));
        const qsizetype blank = left.left(cut + 1).lastIndexOf(QLatin1Char(' '));
        if (blank > 0) {
            cut = blank;
        } else {
            const qsizetype next = left.indexOf(QLatin1Char(' '));
            cut = next > 0 ? next : left.size();
        }
        lines << left.left(cut).trimmed();
        left = left.mid(cut).trimmed();
    }
    return lines;
}

// A heading in its room (from `from` up to `next`): whole at its x, or
// moved left into free room, or smaller, or over more lines.
void placeHeading(Graphics &g, const ReportField &f, int currentSize, double from, double next, int pageWidth,
                  double gap, Placed &p)
{
    p.text = f.text;
    const int x = std::max(static_cast<int>(f.at), static_cast<int>(std::ceil(from)));
    for (int size = currentSize; size >= std::min(kSmallestRowType, currentSize); --size) {
        g.TextSize(size);
        const TextInk ink = InkOf(g, f.text);
        p.lead = ink.from;
        p.ink = ink.to;
        p.size = size == currentSize ? 0 : size;
        p.x = x;
        if (x + ink.to + gap <= next)
            break;
        const int moved = static_cast<int>(std::floor(next - gap - ink.to));
        if (moved + ink.from >= from && moved >= 0) {
            p.x = moved;
            break;
        }
        if (size > kSmallestRowType)
            continue;
        // Not even the smallest type fits: the heading takes more lines at its own
        // size, the first up to the next field, the others across the page.
        g.TextSize(currentSize);
        p.size = 0;
        const QStringList lines = wrapped(g, f.text, next - gap - x, pageWidth - x);
        p.text = lines.value(0);
        p.more = lines.mid(1);
        const TextInk firstInk = InkOf(g, p.text);
        p.lead = firstInk.from;
        p.ink = firstInk.to;
    }
    g.TextSize(currentSize);
}

// Lays out one line's fields (see ReportFrame::drawFields) in the current font.
std::vector<Placed> layOut(Graphics &g, const ReportField *fields, size_t n, int pageWidth, int currentSize)
{
    const double gap = FieldGap(g);
    std::vector<Placed> placed(n);
    for (size_t i = 0; i < n; ++i) {
        const ReportField &f = fields[i];
        Placed &p = placed[i];
        if (f.checkMark) {
            g.TextFont(f.font);
            p.text = g.CheckMark();
            p.ink = g.StringWidth(p.text);
            g.TextFont(QStringLiteral("Helvetica"));
        } else if (f.amount) {
            // Measured once: the ink and the x at its edge.
            p.text = f.text;
            const double width = g.StringWidth(f.text);
            const TextInk ink = InkOf(g, f.text, width);
            p.lead = ink.from;
            p.ink = ink.to;
            p.x = RightAlignedX(f.text, width, f.at);
            continue;
        } else {
            if (f.size > 0)
                g.TextSize(f.size);
            p.text = f.width >= 0 ? ClipString(g, f.text, f.width) : f.text;
            const TextInk ink = InkOf(g, p.text);
            p.lead = ink.from;
            p.ink = ink.to;
            if (f.size > 0) {
                p.size = f.size;
                g.TextSize(currentSize);
            }
        }
        p.x = static_cast<int>(f.at);
    }
    // The ink of the next inked field on the line.
    auto nextInk = [&placed, n, pageWidth, gap](size_t i) {
        for (size_t k = i + 1; k < n; ++k) {
            if (placed[k].ink > 0)
                return placed[k].x + placed[k].lead;
        }
        return pageWidth + gap;
    };
    double before = -gap;   // the right end of the last inked field so far
    for (size_t i = 0; i < n; ++i) {
        Placed &p = placed[i];
        const ReportField &f = fields[i];
        if (f.heading) {
            placeHeading(g, f, currentSize, before + gap, nextInk(i), pageWidth, gap, p);
            before = std::max(before, p.x + p.ink);
            continue;
        }
        if (p.ink <= 0)
            continue;
        if (!f.amount && !f.checkMark) {
            const double next = nextInk(i);
            const int from = static_cast<int>(std::ceil(before + gap - p.lead));
            p.x = std::max(p.x, from);
            if (!f.whole && p.x + p.ink + gap > next) {
                const int moved = static_cast<int>(std::floor(next - gap - p.ink));
                if (f.width < 0 && moved >= from && moved >= 0) {
                    p.x = std::min(p.x, moved);
                } else {
                    const double room = next - gap - p.x;
                    if (f.size > 0)
                        g.TextSize(f.size);
                    shorten(g, f.text, room, p);
                    if (f.size > 0)
                        g.TextSize(currentSize);
                }
            }
        }
        before = std::max(before, p.x + p.ink);
    }
    return placed;
}

}   // namespace

int ReportFrame::drawFields()
{
    // Fields are drawn at the rows' and headings' size.
    constexpr int currentSize = 10;
    // A heading's further lines stand a line of the face apart, so no line
    // reaches into the next; the lines below it move down by as much.
    const int step = std::max(currentSize, static_cast<int>(std::ceil(m_g.TextAscent() + m_g.TextDescent())));
    int grown = 0;
    size_t start = 0;
    while (start < m_fields.size()) {
        size_t end = start + 1;
        while (end < m_fields.size() && m_fields[end].y == m_fields[start].y)
            ++end;
        const std::vector<Placed> placed = layOut(m_g, &m_fields[start], end - start, W(), currentSize);
        const int y = m_fields[start].y + grown;
        int further = 0;
        for (size_t i = start; i < end; ++i) {
            const ReportField &f = m_fields[i];
            const Placed &p = placed[i - start];
            if (f.colour)
                m_g.ForeColor(f.colour->red(), f.colour->green(), f.colour->blue());
            if (!f.font.isEmpty())
                m_g.TextFont(f.font);
            if (p.size > 0)
                m_g.TextSize(p.size);
            m_g.DrawString(p.text, p.x, y);
            for (qsizetype k = 0; k < p.more.size(); ++k)
                m_g.DrawString(p.more[k], p.x, y + step * int(k + 1));
            further = std::max(further, int(p.more.size()));
            if (p.size > 0)
                m_g.TextSize(currentSize);
            if (!f.font.isEmpty())
                m_g.TextFont(QStringLiteral("Helvetica"));
            if (f.blackAfter)
                m_g.ForeColor(0, 0, 0);
        }
        grown += further * step;
        start = end;
    }
    m_fields.clear();
    return grown;
}

void ReportFrame::endRow()
{
    drawFields();
    m_y += 14;
}

void ReportFrame::keepOnPage(int height)
{
    if (m_y + height <= H() || m_y <= m_firstRowY)
        return;
    newPage();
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
