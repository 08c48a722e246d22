// Shortening texts to their columns: the same characters kept as the scan
// that took one character off at a time and measured again, in real faces
// (joining and right-to-left scripts, combining marks, surrogate pairs),
// at a cost that grows with what fits, not with the length of the text.

#include "controls/Graphics.h"
#include "reports/ReportColumns.h"
#include "reports/ReportFrame.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The shortening as it was first written: one character off the end and
// the whole measured again until it fits, a character being whole (both
// halves of a pair, a letter with its marks). The reference the faster
// search must agree with, character for character.
QString ScanClip(Graphics &g, const QString &text, int width)
{
    if (g.StringWidth(text) <= width)
        return text;
    QString t = text;
    while (!t.isEmpty() && g.StringWidth(t) > width - 9)
        t.truncate(WholeStart(text, t.size() - 1));
    if (t.isEmpty() && g.StringWidth(QStringLiteral("...")) > width)
        return QString();
    return t + QStringLiteral("...");
}

// Hands every call to another surface and counts the characters measured.
class CountingGraphics : public Graphics {
public:
    explicit CountingGraphics(Graphics &inner) : m_inner(inner) { }
    qsizetype measured = 0;

    void TextFont(const QString &name) override { m_inner.TextFont(name); }
    void TextSize(int size) override { m_inner.TextSize(size); }
    void Bold(bool bold) override { m_inner.Bold(bold); }
    void ForeColor(int red, int green, int blue) override { m_inner.ForeColor(red, green, blue); }
    void DrawString(const QString &text, int x, int y) override { m_inner.DrawString(text, x, y); }
    void DrawLine(int x1, int y1, int x2, int y2) override { m_inner.DrawLine(x1, y1, x2, y2); }
    void FillRect(int x, int y, int width, int height) override { m_inner.FillRect(x, y, width, height); }
    double StringWidth(const QString &text) override
    {
        measured += text.size();
        return m_inner.StringWidth(text);
    }
    double TextAscent() override { return m_inner.TextAscent(); }
    double TextDescent() override { return m_inner.TextDescent(); }
    void NextPage() override { m_inner.NextPage(); }
    int Width() const override { return m_inner.Width(); }
    int Height() const override { return m_inner.Height(); }

private:
    Graphics &m_inner;
};

QString Repeated(const QString &piece, qsizetype length)
{
    QString out;
    while (out.size() < length)
        out += piece;
    return out.left(length);
}

}   // namespace

TEST(ClipString, KeepsTheSameCharactersAsTheScanInRealFaces)
{
    QImage image(600, 800, QImage::Format_ARGB32);
    QPainter painter(&image);
    PainterGraphics g(painter, 600, 800);
    const QString ascii = QStringLiteral("Supermarket purchase number 42 with a long note about groceries");
    const QString combining = QStringLiteral("Cafe\u0301 cre\u0300me bru\u0302le\u0301e, n\u0303 o\u0308\u0301 ");
    const QString hebrew = QStringLiteral("שכר דירה לחודש ינואר וחשבון חשמל ");
    const QString arabic = QStringLiteral("مصروفات المنزل الشهرية ولا فواتير الكهرباء ");
    const QString mixed = QStringLiteral("Rent שכר דירה 1,200.00 مصروف (June) ");
    const QString surrogates = QStringLiteral("Birthday \U0001F382\U0001F381 gifts \U0001F389\U0001F389 and cake ");
    const QStringList texts {
        ascii,
        combining + combining,
        hebrew + hebrew,
        arabic + arabic,
        mixed + mixed,
        surrogates + surrogates,
        Repeated(ascii + QLatin1Char(' '), 400),   // wider than any column
        Repeated(arabic, 300),
        QString(),
        QStringLiteral("Food"),   // fits every column but the narrowest
    };
    const int widths[] {-20, 0, 5, 9, 12, 20, 37, 60, 97, 150, 300, 450};
    struct Face {
        const char *name;
        int size;
        bool bold;
    } const faces[] {{"Helvetica", 10, false}, {"Helvetica", 8, true}, {"DejaVu Sans", 12, false},
                     {"DejaVu Serif", 10, true}};
    int shortened = 0;
    for (const Face &face : faces) {
        g.TextFont(QString::fromLatin1(face.name));
        g.TextSize(face.size);
        g.Bold(face.bold);
        for (const QString &text : texts) {
            for (const int width : widths) {
                const QString clipped = ClipString(g, text, width);
                EXPECT_EQ(clipped, ScanClip(g, text, width))
                    << face.name << " " << face.size << (face.bold ? " bold " : " ") << width << " "
                    << text.left(40).toStdString();
                shortened += clipped != text ? 1 : 0;
            }
        }
    }
    // The table shortens texts, keeps some whole and leaves some columns empty.
    EXPECT_GT(shortened, 100);
}

namespace {

// Where a text printed from `clipped` breaks a character of `text`: a half
// of a pair alone, or a mark next to the ellipsis with its letter gone.
// Empty when it breaks none.
std::string BrokenCharacter(const QString &clipped)
{
    for (qsizetype i = 0; i < clipped.size(); ++i) {
        const QChar c = clipped[i];
        if (c.isHighSurrogate() && (i + 1 == clipped.size() || !clipped[i + 1].isLowSurrogate()))
            return "a lone first half at " + std::to_string(i);
        if (c.isLowSurrogate() && (i == 0 || !clipped[i - 1].isHighSurrogate()))
            return "a lone second half at " + std::to_string(i);
    }
    const qsizetype dots = clipped.indexOf(QStringLiteral("..."));
    if (dots >= 0 && dots + 3 < clipped.size() && QChar::isMark(clipped.mid(dots + 3).toUcs4().front()))
        return "a mark after the ellipsis";
    return {};
}

}   // namespace

// A text is cut between characters, never inside one: not between the two
// halves of a character beyond the Basic Multilingual Plane (an emoji),
// which printed a lone half, nor between a letter and its marks, at its end
// nor, where names alike keep their ends, at the start of what is kept.
TEST(ClipString, NeverCutsACharacterInTwo)
{
    RecordingGraphics recording(612, 792);
    QImage image(600, 800, QImage::Format_ARGB32);
    QPainter painter(&image);
    PainterGraphics real(painter, 600, 800);
    const QStringList texts {
        QStringLiteral("\U0001F382\U0001F381\U0001F389\U0001F389\U0001F382\U0001F381\U0001F389\U0001F389"),
        QStringLiteral("Gifts \U0001F382\U0001F381\U0001F389 and \U0001F382 cake \U0001F389\U0001F389\U0001F389"),
        QStringLiteral("Cafe\u0301\u0301 cre\u0300me bru\u0302le\u0301e o\u0308\u0301o\u0308\u0301o\u0308\u0301"),
        QStringLiteral("Notes a\U0001D167\U0001D167b\U0001D167\U0001D167c\U0001D167\U0001D167"),
    };
    int cutInside = 0;   // how often a cut by code units would have broken one
    for (Graphics *g : {static_cast<Graphics *>(&recording), static_cast<Graphics *>(&real)}) {
        g->TextFont(QStringLiteral("DejaVu Sans"));
        g->TextSize(10);
        for (const QString &text : texts) {
            for (int width = 0; width <= 260; ++width) {
                const QString clipped = ClipString(*g, text, width);
                ASSERT_EQ(BrokenCharacter(clipped), "") << width << " " << clipped.toStdString();
                // What is kept ends with a whole letter, its marks with it.
                const QString kept = clipped == text || clipped.isEmpty() ? clipped : clipped.chopped(3);
                ASSERT_TRUE(text.startsWith(kept));
                if (kept.size() < text.size()) {
                    EXPECT_FALSE(QChar::isMark(text.mid(kept.size()).toUcs4().front()))
                        << width << " " << clipped.toStdString();
                }
                QString units = text;
                while (!units.isEmpty() && g->StringWidth(units) > width - 9)
                    units.chop(1);
                cutInside += BrokenCharacter(units + QStringLiteral("...")).empty()
                                     && (units.size() == text.size() || !QChar::isMark(text.mid(units.size()).toUcs4().front()))
                                 ? 0
                                 : 1;
            }
            // Alike at their start, told apart by their ends.
            const std::vector<FittedText> fitted =
                DistinctClips(*g, {QStringLiteral("Same start ") + text, QStringLiteral("Same start x") + text}, 60, 10);
            for (const FittedText &f : fitted)
                EXPECT_EQ(BrokenCharacter(f.text), "") << f.text.toStdString();
        }
    }
    // The table does reach cuts that would fall inside a character.
    EXPECT_GT(cutInside, 20);
}

// A text costs a few times what fits in its column to shorten, however long
// it is: a text of 10,000 characters no more than one of 256; the scan
// measured it again for every character it took off.
TEST(ClipString, MeasuresAFewTimesWhatFitsNotTheLengthSquared)
{
    RecordingGraphics recording(612, 792);
    CountingGraphics g(recording);
    g.TextSize(10);   // 5 points a character
    const QString words = Repeated(QStringLiteral("Groceries and household bills "), 10000);
    const QString unbroken = Repeated(QStringLiteral("x"), 10000);
    struct Case {
        QString text;
        int width;
    } const cases[] {{words, 150}, {words, 5}, {unbroken, 450}, {unbroken.left(200), 999}};
    for (const Case &c : cases) {
        g.measured = 0;
        const QString clipped = ClipString(g, c.text, c.width);
        EXPECT_EQ(clipped, ScanClip(recording, c.text, c.width)) << c.width;
        EXPECT_LE(g.measured, 10 * std::min<qsizetype>(c.text.size(), 256)) << c.width;
    }
}

// Long names alike at their start print smaller, then keep their ends: the
// same texts as before, each measured a few times over, not once for every
// character taken off its start or its end.
TEST(DistinctClips, LongTextsAlikeAtTheirStartCostAFewTimesTheirLength)
{
    RecordingGraphics recording(612, 792);
    CountingGraphics g(recording);
    g.TextSize(10);
    const QString start = Repeated(QStringLiteral("Household maintenance "), 242);
    const QString unbroken = Repeated(QStringLiteral("Maintenance"), 250);
    const QStringList texts {start + QStringLiteral("roof"), start + QStringLiteral("garden"),
                             unbroken + QStringLiteral("A"), unbroken + QStringLiteral("B")};
    qsizetype length = 0;
    for (const QString &t : texts)
        length += t.size();
    const std::vector<FittedText> fitted = DistinctClips(g, texts, 120, 10);
    ASSERT_EQ(fitted.size(), 4u);
    // Each keeps what tells it from its twin: its last word, or its end.
    EXPECT_TRUE(fitted[0].text.endsWith(QStringLiteral("... roof"))) << fitted[0].text.toStdString();
    EXPECT_TRUE(fitted[1].text.endsWith(QStringLiteral("... garden"))) << fitted[1].text.toStdString();
    EXPECT_TRUE(fitted[2].text.startsWith(QStringLiteral("..."))) << fitted[2].text.toStdString();
    EXPECT_TRUE(fitted[2].text.endsWith(texts[2].right(20))) << fitted[2].text.toStdString();
    EXPECT_TRUE(fitted[3].text.endsWith(texts[3].right(20))) << fitted[3].text.toStdString();
    recording.TextSize(8);
    for (const FittedText &f : fitted) {
        EXPECT_EQ(f.size, 8);
        EXPECT_LE(recording.StringWidth(f.text), 120) << f.text.toStdString();
    }
    EXPECT_LE(g.measured, 10 * length);
}

namespace {

// Every text against every other, as the runs were first found.
std::vector<qsizetype> EveryPairAlike(const QStringList &texts, const QStringList &clipped)
{
    std::vector<qsizetype> alike(size_t(texts.size()), -1);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const bool shortened = clipped[i] != texts[i];
        const QString kept = shortened && !clipped[i].isEmpty() ? clipped[i].chopped(3) : QString();
        for (qsizetype j = 0; j < texts.size(); ++j) {
            if (texts[j] == texts[i])
                continue;
            if (clipped[j] != clipped[i] && !(shortened && texts[j].startsWith(kept)))
                continue;
            qsizetype n = 0;
            while (n < texts[i].size() && n < texts[j].size() && texts[i][n] == texts[j][n])
                ++n;
            alike[size_t(i)] = std::max(alike[size_t(i)], n);
        }
    }
    return alike;
}

}   // namespace

// Names that print alike, twice over, as prefixes of each other, and one
// whose own text is what another prints ("Car Mainte..."): the runs found
// from the sorted names are those of every name against every other.
TEST(AlikeRuns, AreThoseOfEveryNameAgainstEveryOther)
{
    RecordingGraphics g(612, 792);
    g.TextSize(10);
    QStringList names {QStringLiteral("Car Maintenance"), QStringLiteral("Car Maintenance 2"),
                       QStringLiteral("Car Mainte..."),   QStringLiteral("Car"),
                       QStringLiteral("Car Maintenance"), QStringLiteral("Food"),
                       QStringLiteral("Food and drink"),  QStringLiteral("Fo"),
                       QString(),                         QStringLiteral("Zoo tickets, summer"),
                       QStringLiteral("Zoo tickets, winter"), QStringLiteral("Car Insurance")};
    // And a thousand more, alike in their first words, some twice.
    for (int k = 0; k < 1000; ++k)
        names << QStringLiteral("Household %1 repairs %2").arg(k % 37).arg(k % 101);
    int found = 0;
    for (const int width : {-5, 10, 30, 45, 60, 75, 90, 120, 400}) {
        QStringList clipped;
        for (const QString &n : names)
            clipped << ClipString(g, n, width);
        const std::vector<qsizetype> runs = AlikeRuns(names, clipped);
        EXPECT_EQ(runs, EveryPairAlike(names, clipped)) << width;
        found += int(std::count_if(runs.begin(), runs.end(), [](qsizetype n) { return n >= 0; }));
    }
    EXPECT_GT(found, 1000);
}

// A column text's ink only tells how many rows a text after it would cut,
// which an ink past the page does wherever it stands: a pasted note of
// 10,000 characters is measured as far as the page, not to its end, and
// still cuts its row.
TEST(ReportColumns, AColumnTextIsMeasuredNoFurtherThanThePage)
{
    RecordingGraphics recording(612, 792);
    CountingGraphics g(recording);
    g.TextSize(10);   // 5 points a character: 123 reach past the page
    struct Case {
        QString text;
        bool pastThePage;
    } const cases[] {{Repeated(QStringLiteral("Groceries and household bills "), 10000), true},
                     {QStringLiteral("Groceries") + QString(10000, u' '), false},
                     {QString(200, u' ') + Repeated(QStringLiteral("x"), 9800), true},
                     {Repeated(QStringLiteral("x"), 122), false},
                     {Repeated(QStringLiteral("x"), 123), true}};
    for (const Case &c : cases) {
        g.measured = 0;
        const TextInk ink = InkWithin(g, c.text, g.Width());
        EXPECT_LE(g.measured, 10 * 256) << c.text.size();
        const TextInk whole = InkOf(recording, c.text);
        EXPECT_TRUE(ink.any);
        EXPECT_EQ(ink.to > g.Width(), c.pastThePage) << c.text.size();
        if (!c.pastThePage) {
            EXPECT_EQ(ink.to, whole.to) << c.text.size();
        }
        EXPECT_EQ(whole.to > g.Width(), c.pastThePage) << c.text.size();
        // A report's column holds it at that cost.
        ReportColumns columns;
        const int column = columns.text(80, 200);
        g.measured = 0;
        columns.hold(g, column, c.text);
        EXPECT_LE(g.measured, 10 * 256) << c.text.size();
    }
}
