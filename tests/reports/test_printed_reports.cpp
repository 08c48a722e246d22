// Every report of a year with seven-figure amounts, printed to PDF on A4 and
// Letter, portrait and landscape, with nothing printed over anything: the
// texts and bars are checked where they are drawn (their boxes in the face
// that drew them) and the words read back from the PDF (pdftotext -bbox).
// CTest runs these again with only the DejaVu faces visible, as on a fresh
// machine. And a print whose file cannot be written says so.

#include "ReportFixture.h"

#include "automatics/AutomaticW.h"
#include "platform/SafeWrite.h"
#include "reports/AccountReport.h"
#include "reports/ConsistencyReport.h"
#include "reports/RegisterReports.h"
#include "reports/ReportFrame.h"
#include "reports/SummaryReports.h"
#include "support/FileBytes.h"
#include "support/InkRecorder.h"
#include "support/ShotsFolder.h"
#include "support/StartChild.h"
#include "support/Waits.h"
#include "views/Graph.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <set>

namespace {

bool Meet(const QRectF &a, const QRectF &b)
{
    return InkMeets(a, b);
}

// Every pair of texts whose ink overlaps, every pair of fields on one line
// that stand closer than two blanks (they would read as one phrase), and
// every text a bar touches.
QStringList Collisions(const std::vector<Inked> &texts, const std::vector<Inked> &figures)
{
    QStringList out;
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t k = i + 1; k < texts.size(); ++k) {
            const Inked &a = texts[i], &b = texts[k];
            if (a.page != b.page)
                continue;
            if (Meet(a.box, b.box)) {
                out << QStringLiteral("\"%1\" over \"%2\"").arg(a.text, b.text);
                continue;
            }
            const double high = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
            const double apart = std::max(b.box.left() - a.box.right(), a.box.left() - b.box.right());
            if (high > 0.5 * std::min(a.box.height(), b.box.height())
                && apart < std::min(a.twoBlanks, b.twoBlanks) - 0.01)
                out << QStringLiteral("\"%1\" %3 points from \"%2\"").arg(a.text, b.text).arg(apart);
        }
        for (const Inked &f : figures)
            if (f.page == texts[i].page && Meet(f.box.adjusted(-0.5, -0.5, 0.5, 0.5), texts[i].box))
                out << QStringLiteral("a bar over \"%1\"").arg(texts[i].text);
    }
    return out;
}

// Every text and bar that passes the printable area of its page.
QStringList OffThePaper(const std::vector<Inked> &texts, const std::vector<Inked> &figures, int width, int height)
{
    QStringList out;
    for (const auto *list : {&texts, &figures})
        for (const Inked &t : *list)
            if (t.box.left() < -0.5 || t.box.top() < -0.5 || t.box.right() > width + 0.5
                || t.box.bottom() > height + 0.5)
                out << QStringLiteral("page %1: \"%2\" at %3, %4 to %5, %6 passes the page")
                           .arg(t.page)
                           .arg(t.text)
                           .arg(t.box.left())
                           .arg(t.box.top())
                           .arg(t.box.right())
                           .arg(t.box.bottom());
    return out;
}

struct Word {
    QString text;
    QRectF box;
};

// The words of a PDF, page by page, as pdftotext -bbox reads them back.
QList<QList<Word>> PdfWords(const QString &pdftotext, const QString &path)
{
    QProcess p;
    StartChild(p, pdftotext, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(kStepMs);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re"));
    QList<QList<Word>> pages;
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("<page")))
            pages.append(QList<Word>());
        const auto m = word.match(line);
        QString text = m.captured(5);
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        if (m.hasMatch() && !pages.isEmpty())
            pages.last().append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return pages;
}

// Words on one line (their heights overlap by more than half) whose boxes
// overlap, and words in which a name runs into an amount ("Exp$101.36").
QStringList WordCollisions(const QList<QList<Word>> &pages)
{
    QStringList out;
    static const QRegularExpression runTogether(QStringLiteral("[A-Za-z][$(]"));
    for (const QList<Word> &words : pages) {
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (words[i].text.contains(runTogether))
                out << QStringLiteral("run together: \"%1\"").arg(words[i].text);
            for (qsizetype k = i + 1; k < words.size(); ++k) {
                const QRectF a = words[i].box, b = words[k].box;
                const double high = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
                const double wide = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
                if (high > 0.5 * std::min(a.height(), b.height()) && wide > 0.2)
                    out << QStringLiteral("\"%1\" over \"%2\"").arg(words[i].text, words[k].text);
            }
        }
    }
    return out;
}

// The words of one printed line: those whose baselines (the bottoms of
// their boxes) lie within a point of each other, left to right.
QList<QList<Word>> Lines(const QList<Word> &words)
{
    QList<QList<Word>> lines;
    for (const Word &word : words) {
        bool placed = false;
        for (QList<Word> &line : lines) {
            if (std::abs(line.first().box.bottom() - word.box.bottom()) < 1) {
                line.append(word);
                placed = true;
                break;
            }
        }
        if (!placed)
            lines.append({word});
    }
    for (QList<Word> &line : lines)
        std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
    return lines;
}

bool HasWord(const QList<Word> &words, const QString &text)
{
    return std::any_of(words.begin(), words.end(), [&text](const Word &w) { return w.text == text; });
}

// Whether every word of a text stands on the page whole (a heading cut short
// leaves its last word as "Househol..." and the word itself missing).
bool HasWhole(const QList<Word> &words, const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return std::all_of(parts.begin(), parts.end(), [&words](const QString &p) { return HasWord(words, p); });
}

// What a printed report must show, page by page, read back from its PDF.
struct PageRules {
    // The words of the kind marks, one on each row that has one; `marked`
    // rows carry them (-1: not counted).
    QStringList marks;
    int marked = -1;
    // A row is a line with a word that only rows print; every page holds
    // one (a page with bars counts too: the graph's page).
    QRegularExpression rowWord;
    // A line that begins with a date is a register row: it has its mark.
    bool markOnEveryDatedLine = false;
    // Texts printed whole on every page (the headings naming what is
    // printed) and on the graph's page.
    QStringList everyPage;
    QStringList graphPage;
    // Account report: the account numbers of its account rows; the account
    // headings stand only on pages with account rows, the category
    // headings on every page with category rows.
    QStringList accountNumbers;
    // A heading that stands over the first text of its column on the line
    // below ("Initial Balance" over the amounts of the consistency report).
    QString headingOverColumn;
    // What the name of a numbered row may not print as (cut to a few
    // letters: "Hou...").
    QRegularExpression cutShort;
    // The rows that print a kind mark print their names (the words before
    // the mark) differently where the names differ, and a name that does
    // not fit keeps its start and ends with "...": a name cut in its middle
    // ("Pu... Transport" hides what the reader looks for first) only where
    // its start begins another row's name too and it already stands in
    // smaller type than the whole names.
    bool distinctNames = false;
    // Account report: the category headings stand over at least this many
    // category rows of their page.
    int rowsUnderCategoryHeadings = 0;
    // Consistency report: an account's heading (its headings whole) and its
    // years (their amounts whole) stand on one page.
    bool accountBlocks = false;
};

QString Joined(const QList<Word> &words)
{
    QStringList texts;
    for (const Word &w : words)
        texts << w.text;
    return texts.join(QLatin1Char(' '));
}

// Everything the rules find wrong with a report's pages.
QStringList BrokenRules(const QList<QList<Word>> &pages, const std::vector<Inked> &figures, const PageRules &rules)
{
    QStringList out;
    static const QRegularExpression date(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{2,4}$"));
    int marks = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QList<Word> &words = pages[p];
        const QString page = QStringLiteral("page %1: ").arg(p + 1);
        const bool bars = std::any_of(figures.begin(), figures.end(), [p](const Inked &f) { return f.page == p + 1; });
        // Kind marks: counted, and starting at one x on the page.
        double from = 1e9, to = -1e9;
        for (const Word &w : words) {
            if (rules.marks.contains(w.text)) {
                ++marks;
                from = std::min(from, w.box.left());
                to = std::max(to, w.box.left());
            }
        }
        if (to - from > 2)
            out << page + QStringLiteral("kind marks start from x %1 to %2").arg(from).arg(to);
        if (rules.markOnEveryDatedLine) {
            for (const QList<Word> &line : Lines(words)) {
                if (!date.match(line.first().text).hasMatch())
                    continue;
                const int n = int(std::count_if(line.begin(), line.end(),
                                                [&rules](const Word &w) { return rules.marks.contains(w.text); }));
                if (n != 1) {
                    QStringList texts;
                    for (const Word &w : line)
                        texts << w.text;
                    out << page + QStringLiteral("a row with %1 kind marks: ").arg(n) + texts.join(QLatin1Char(' '));
                }
            }
        }
        const bool row = std::any_of(words.begin(), words.end(),
                                     [&rules](const Word &w) { return rules.rowWord.match(w.text).hasMatch(); });
        if (!row && !bars)
            out << page + QStringLiteral("no row");
        for (const QString &text : rules.everyPage)
            if (!HasWhole(words, text))
                out << page + QStringLiteral("\"%1\" is not whole").arg(text);
        if (bars)
            for (const QString &text : rules.graphPage)
                if (!HasWhole(words, text))
                    out << page + QStringLiteral("the graph's page lacks \"%1\"").arg(text);
        if (!rules.accountNumbers.isEmpty()) {
            const bool accountRows = std::any_of(rules.accountNumbers.begin(), rules.accountNumbers.end(),
                                                 [&words](const QString &n) { return HasWord(words, n); });
            const bool categoryRows = std::any_of(rules.marks.begin(), rules.marks.end(),
                                                  [&words](const QString &m) { return HasWord(words, m); });
            if (accountRows != (HasWord(words, QStringLiteral("Initial")) && HasWord(words, QStringLiteral("Number"))))
                out << page + QStringLiteral("account rows %1 the account headings")
                                  .arg(accountRows ? QStringLiteral("without") : QStringLiteral("missing, yet"));
            if (categoryRows && !HasWhole(words, QStringLiteral("Category name: Account Kind Budget")))
                out << page + QStringLiteral("category rows without the category headings");
            // Each heading whole on its line (not "Acco" over "unt Name:").
            for (const char *heading : {"Account Name:", "Account Number", "Initial Balance"}) {
                const QList<QList<Word>> lines = Lines(words);
                const bool whole = std::any_of(lines.begin(), lines.end(), [heading](const QList<Word> &line) {
                    return Joined(line).contains(QString::fromLatin1(heading));
                });
                if (accountRows && !whole)
                    out << page + QStringLiteral("account rows without \"%1\" whole").arg(QString::fromLatin1(heading));
            }
        }
        if (!rules.cutShort.pattern().isEmpty()) {
            static const QRegularExpression number(QStringLiteral("^\\d+$"));
            for (const QList<Word> &line : Lines(words))
                if (line.size() > 1 && number.match(line[0].text).hasMatch()
                    && rules.cutShort.match(line[1].text).hasMatch())
                    out << page + QStringLiteral("a name cut short: ") + Joined(line);
        }
        if (rules.distinctNames) {
            QMap<QString, QString> printed;   // printed name -> its line
            QMap<QString, double> heights;    // printed name -> its words' height
            for (const QList<Word> &line : Lines(words)) {
                const auto mark = std::find_if(line.begin(), line.end(),
                                               [&rules](const Word &w) { return rules.marks.contains(w.text); });
                if (mark == line.end() || mark == line.begin())
                    continue;
                const QList<Word> nameWords = line.mid(0, mark - line.begin());
                const QString name = Joined(nameWords);
                if (printed.contains(name) && printed[name] != Joined(line))
                    out << page + QStringLiteral("two rows print the name \"%1\"").arg(name);
                printed.insert(name, Joined(line));
                // Against the kind mark, which prints in the rows' size.
                const double tallest = std::max_element(nameWords.begin(), nameWords.end(),
                                                        [](const Word &a, const Word &b) {
                                                            return a.box.height() < b.box.height();
                                                        })->box.height();
                heights.insert(name, tallest - mark->box.height());
            }
            // What a printed name keeps of its start.
            auto startOf = [](const QString &name) {
                const qsizetype cut = name.indexOf(QStringLiteral("..."));
                return cut < 0 ? name : name.left(cut);
            };
            for (auto n = printed.cbegin(); n != printed.cend(); ++n) {
                const QString &name = n.key();
                const QString start = startOf(name);
                if (start == name || (name.endsWith(QStringLiteral("...")) && start.size() == name.size() - 3))
                    continue;
                const bool twin = !start.isEmpty() && std::any_of(printed.keyBegin(), printed.keyEnd(),
                                                                  [&](const QString &other) {
                                                                      const QString theirs = startOf(other);
                                                                      return other != name && !theirs.isEmpty()
                                                                             && (theirs.startsWith(start)
                                                                                 || start.startsWith(theirs));
                                                                  });
                if (!twin || heights[name] > -1)
                    out << page + QStringLiteral("a name cut in its middle: \"%1\"").arg(name);
            }
        }
        if (rules.rowsUnderCategoryHeadings > 0) {
            for (const Word &heading : words) {
                if (heading.text != QStringLiteral("name:"))
                    continue;
                const int below = int(std::count_if(words.begin(), words.end(), [&](const Word &w) {
                    return rules.marks.contains(w.text) && w.box.top() > heading.box.bottom();
                }));
                if (below < rules.rowsUnderCategoryHeadings)
                    out << page + QStringLiteral("the category headings over %1 rows").arg(below);
            }
        }
        if (rules.accountBlocks) {
            static const QRegularExpression amount(QStringLiteral("^\\(?\\$[\\d,]+\\.\\d\\d\\)?$"));
            bool open = false, years = false;
            for (const QList<Word> &line : Lines(words)) {
                if (HasWord(line, QStringLiteral("Number"))) {
                    if (open && !years)
                        out << page + QStringLiteral("an account's heading without its years: ") + Joined(line);
                    if (!HasWhole(line, QStringLiteral("Account Number Initial Balance Final Balance")))
                        out << page + QStringLiteral("a heading not whole: ") + Joined(line);
                    open = true;
                    years = false;
                } else if (line.first().text == QStringLiteral("Year")) {
                    if (!open)
                        out << page + QStringLiteral("years under no account: ") + Joined(line);
                    if (std::count_if(line.begin(), line.end(),
                                      [](const Word &w) { return amount.match(w.text).hasMatch(); }) != 2)
                        out << page + QStringLiteral("a year without its two amounts whole: ") + Joined(line);
                    years = true;
                }
            }
            if (open && !years)
                out << page + QStringLiteral("the page ends on an account's heading");
        }
        if (!rules.headingOverColumn.isEmpty()) {
            for (const QList<Word> &line : Lines(words)) {
                const QString first = rules.headingOverColumn.section(QLatin1Char(' '), 0, 0);
                auto heading = std::find_if(line.begin(), line.end(), [&first](const Word &w) { return w.text == first; });
                if (heading == line.end())
                    continue;
                // The first word below it that starts within its width.
                const Word *below = nullptr;
                for (const Word &w : words) {
                    if (w.box.top() > heading->box.bottom() && w.box.top() < heading->box.bottom() + 14
                        && w.box.left() >= heading->box.left() - 30 && w.box.left() < heading->box.right()
                        && w.text.startsWith(QLatin1Char('$')))
                        below = &w;
                }
                if (below && std::abs(below->box.left() - heading->box.left()) > 2)
                    out << page + QStringLiteral("\"%1\" at x %2 over \"%3\" at x %4")
                                      .arg(rules.headingOverColumn)
                                      .arg(heading->box.left())
                                      .arg(below->text)
                                      .arg(below->box.left());
            }
        }
    }
    if (rules.marked >= 0 && marks != rules.marked)
        out << QStringLiteral("%1 kind marks for %2 rows").arg(marks).arg(rules.marked);
    return out;
}

const char kSeven[] = "1234567.89";
const char kLongNumber[] = "10-9183-009-9536-97 joint, closed in March; see the letter";

}   // namespace

// The summaries' window holding a year with seven-figure amounts, long
// names and an automatic marked "(regular)".
class PrintedReportsTest : public ReportTest {
protected:
    // One report printed to PDF on one paper: what it drew, and the file.
    struct Printed : Ink {
        QString path;
    };
    // The four papers every report is printed on.
    struct Paper {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        QString name;
    };
    static std::vector<Paper> papers()
    {
        return {{QPageSize::A4, QPageLayout::Portrait, QStringLiteral("A4 portrait")},
                {QPageSize::A4, QPageLayout::Landscape, QStringLiteral("A4 landscape")},
                {QPageSize::Letter, QPageLayout::Portrait, QStringLiteral("Letter portrait")},
                {QPageSize::Letter, QPageLayout::Landscape, QStringLiteral("Letter landscape")}};
    }
    // Runs a report whose print dialog is answered with the paper (half-inch
    // margins) and a PDF named for it in the shots folder.
    void printPdf(const std::function<void()> &print, const Paper &paper, const QString &name, Printed &out)
    {
        out.path = m_shots.filePath(QStringLiteral("coinharbor-report-")
                                    + QString(name).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".pdf"));
        ui.printers.push_back([&out, paper](const PrinterSetup &) {
            PrinterSetup setup;
            setup.layout = QPageLayout(QPageSize(paper.size), paper.orientation, QMarginsF(36, 36, 36, 36),
                                       QPageLayout::Point);
            QString error;
            auto pdf = OpenPdfGraphics(setup, out.path, &error);
            EXPECT_TRUE(pdf) << error.toStdString() << " " << out.path.toStdString();
            return pdf ? std::make_unique<InkRecorder>(std::move(pdf), out)
                       : nullptr;
        });
        print();
        EXPECT_TRUE(ui.printers.empty());
    }
    const ShotsFolder m_shots;

    void loadSevenFigures()
    {
        w->Year = 2006;
        w->StartMonth = 7;
        w->ClearAllEntries();
        w->AppendAccount(Uncomputed(MakeAccount(1, QStringLiteral("32-0424-001-7368-45"), kSeven,
                                                QStringLiteral("Everyday household account of the family"))));
        w->AppendAccount(Uncomputed(MakeAccount(2, QStringLiteral("222"), "-1234567.89",
                                                QStringLiteral("Savings"))));
        category(1, "Groceries and household supplies from the market", true, false, kSeven);
        category(2, "Salary and wages from the employer", false, false, kSeven);
        category(3, "Gifts", true, false, "-1.00");
        category(4, "Move to savings for the holidays", false, true, "-1.00");
        // Never used; and a few small purchases beside a seven-figure budget.
        category(5, "Books", true, false, "-1.00");
        category(6, "Clothes", true, false, kSeven);
        entry(7, 1, 2, kSeven, "Salary for July with the annual bonus included");
        entry(7, 3, 1, kSeven, "Supermarket purchase for the whole family");
        entry(7, 5, 1, "80.00", "Corner shop");
        entry(8, 2, 1, "999999.99", "Furniture and appliances for the new house");
        entry(8, 4, 2, "101.36", "Interest");
        entry(8, 9, 4, kSeven, "Transfer to savings");
        entry(9, 12, 3, "12.00", "Flowers");
        entry(9, 14, 6, "35.00", "Socks");
        for (int m = 10; m <= 12; ++m)
            entry(m, 2, 1, "1000000.00", "Monthly shopping");
        entry(6, 2, 1, kSeven, "Monthly shopping");
        finishLoad();
        w->AppendAutomatic(Auto("Rent for the flat in town (regular)", 9, "M", 1, "-1234567.89", 0));
        w->AppendAutomatic(Auto("Salary (regular)", 25, "M", 1, kSeven, 1));
        showViews();
    }

    // A year of 800 ordinary entries over 30 accounts and 80 categories, all
    // with long names; every fourth entry in the first category, so its
    // Category/Month View runs over pages. The last account's number carries
    // a note (58 characters, as users type them), and four categories come
    // in pairs whose names share their first 14 characters.
    void loadLongYear()
    {
        w->Year = 2006;
        w->StartMonth = 7;
        w->ClearAllEntries();
        for (int a = 1; a <= 30; ++a)
            w->AppendAccount(Uncomputed(
                MakeAccount(a, a == 30 ? QString::fromLatin1(kLongNumber)
                                       : QStringLiteral("4711-%1").arg(a, 4, 10, QLatin1Char('0')),
                            a == 30 ? "-1234567.89" : a % 7 == 0 ? "-2500.75" : "2500.00",
                            QStringLiteral("Household account %1 of the family at the savings bank in town").arg(a))));
        QStringList names;
        for (int c = 1; c <= 80; ++c) {
            const bool transfer = c % 8 == 0;
            const bool income = !transfer && c % 5 == 0;
            static const char *const twins[] = {"Car Maintenance", "Car Maintenance 2", "Phone & Internet",
                                                "Phone & Internet 2"};
            const QString name = c == 1 ? QStringLiteral("Petrol and Miscellaneous Household Expenses of the Family")
                                 : c >= 2 && c <= 4 ? QString::fromLatin1(twins[c - 2])
                                 : c == 6 ? QString::fromLatin1(twins[3])
                                 : transfer ? QStringLiteral("Move to the holiday savings of account %1").arg(c % 30 + 1)
                                 : income   ? QStringLiteral("Salary and wages from the employer, part %1").arg(c)
                                            : QStringLiteral("Groceries and household supplies, shop %1").arg(c);
            w->AppendCategory(FlaggedCategory(c, name, !transfer && !income, transfer, (c - 1) % 30 + 1,
                                              transfer ? c % 30 + 1 : 0, c % 3 == 0 ? "-1.00" : "350.00"));
        }
        // August holds 62 entries, two full pages of A4 across, with
        // September's after them.
        for (int k = 0; k < 800; ++k) {
            const int month = k % 12 == 1 && k > 740 ? 9 : (6 + k % 12) % 12 + 1;
            const int catNo = k % 4 == 0 ? 1 : 1 + (k * 37) % 80;
            const QByteArray amount = QByteArray::number(5 + (k * 53) % 990) + "." + QByteArray::number(10 + k % 90);
            AddLoaded(*w, EntryOf(*w, catNo, month, 1 + (k * 7) % 28,
                                  QStringLiteral("Supermarket purchase for the whole family, receipt %1").arg(k),
                                  amount.constData()));
        }
        finishLoad();
        w->AppendAutomatic(Auto("Rent for the flat in town, paid to the landlord by standing order", 9, "M", 1,
                                "-850.00", 0));
        w->AppendAutomatic(Auto("Salary (regular)", 25, "M", 1, "2150.00", 4));
        showViews();
    }

    // A year whose balances and totals pass ten billion with every entry
    // within what may be typed: the widest figures the reports print.
    void loadTenBillion()
    {
        w->Year = 2006;
        w->StartMonth = 7;
        w->ClearAllEntries();
        w->AppendAccount(Uncomputed(MakeAccount(1, QStringLiteral("32-0424-001-7368-45"), "-90000000.00",
                                                QStringLiteral("Everyday household account of the family"))));
        w->AppendAccount(Uncomputed(MakeAccount(2, QStringLiteral("222"), "99999999.99", QStringLiteral("Savings"))));
        category(1, "Groceries and household supplies from the market", true, false, "99999999.99");
        category(2, "Salary and wages from the employer", false, false, "99999999.99");
        category(3, "Move to savings for the holidays", false, true, "-1.00");
        for (int m = 1; m <= 12; ++m) {
            for (int k = 1; k <= 9; ++k)
                entry(m, k, 2, "99999999.99", "Salary for the month with the annual bonus included");
            entry(m, 12, 1, "99999999.98", "Supermarket purchase for the whole family");
            entry(m, 20, 3, "99999999.97", "Transfer to savings");
        }
        finishLoad();
        w->AppendAutomatic(Auto("Rent for the flat in town (regular)", 9, "M", 1, "-99999999.99", 0));
        w->AppendAutomatic(Auto("Salary (regular)", 25, "M", 1, "99999999.99", 1));
        showViews();
    }

    // One Rent category of 2006 with `budget` ("-1.00": none) and the
    // month totals `months` (Jan to Dec, "0.00": no entry), its Category
    // Summary and graph shown.
    void loadRentYear(const char *initial, const char *budget, const QStringList &months)
    {
        w->Year = 2006;
        w->StartMonth = 1;
        w->ClearAllEntries();
        w->AppendAccount(Uncomputed(MakeAccount(1, QStringLiteral("111"), initial, QStringLiteral("Account"))));
        category(1, "Rent", true, false, budget);
        for (int m = 1; m <= 12; ++m)
            if (months[m - 1] != QStringLiteral("0.00"))
                entry(m, 1, 1, months[m - 1].toLatin1().constData(), "Rent");
        finishLoad();
        showViews();
        w->CategoryMenu->setListIndex(0);
    }

    void showViews()
    {
        w->MonthMenu->setListIndex(1);
        w->CategoryMenu->setListIndex(0);
        w->AccountMenu->setListIndex(0);
        w->ViewTabPanel->setValue(1);
        w->CatTMenu->setListIndex(0);
        if (w->CatMMenu->rowCount() > 0)
            w->CatMMenu->setListIndex(0);
        w->ViewTabPanel->setValue(0);
    }

    // The register rows of the k-th month of the year.
    int registerRowsOf(int month) const
    {
        const QString calendar = QString::number(CoinhrbrData::CalendarMonthOf(month, w->StartMonth));
        int n = 0;
        for (int r = 0; r <= w->TransDisplay; ++r)
            n += w->TransListBox->cell(r, 11).trimmed() == calendar ? 1 : 0;
        return n;
    }

    // What each report must show on its pages.
    std::map<QString, PageRules> rulesOfEveryReport() const
    {
        const bool narrow = !Wide();
        const QStringList listMarks {QStringLiteral("Exp"), QStringLiteral("Xfr"), QStringLiteral("Inc")};
        const QRegularExpression dated(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{2,4}$"));
        const Category &category = w->Categories[1];
        const QString year = QStringLiteral("Year: ") + ReportYearText(*w);
        QStringList numbers;
        for (int a = 1; a <= w->AccountCount; ++a)
            numbers << w->Accounts[a].Number;
        std::map<QString, PageRules> rules;
        PageRules &month = rules[QStringLiteral("month")];
        month.marks = {QStringLiteral("Exp"), QStringLiteral("Inc")};
        month.marked = w->CatCount + 1;
        month.rowWord = QRegularExpression(QStringLiteral("^(Exp|Inc)$"));
        month.distinctNames = true;
        PageRules &summary = rules[QStringLiteral("category")];
        summary.rowWord = QRegularExpression(QStringLiteral("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)$"));
        summary.everyPage = {QStringLiteral("Category: ") + category.Description, year};
        summary.graphPage = summary.everyPage;
        for (const char *kind : {"transactions", "month transactions", "account transactions", "selected"}) {
            PageRules &r = rules[QString::fromLatin1(kind)];
            r.rowWord = dated;
            if (narrow) {
                r.marks = listMarks;
                r.markOnEveryDatedLine = true;
            }
        }
        rules[QStringLiteral("transactions")].marked = narrow ? w->TransDisplay + 1 : -1;
        rules[QStringLiteral("transactions")].everyPage = {QStringLiteral("Account Name: All Accounts")};
        rules[QStringLiteral("month transactions")].marked = narrow ? registerRowsOf(2) : -1;
        rules[QStringLiteral("account transactions")].everyPage = {
            QStringLiteral("Account Name: ") + w->Accounts[1].Description,
            QStringLiteral("Number: ") + w->Accounts[1].Number};
        rules[QStringLiteral("selected")].marked = narrow ? w->SelectDisplay : -1;
        PageRules &account = rules[QStringLiteral("account")];
        account.marks = {QStringLiteral("Expense"), QStringLiteral("Income"), QStringLiteral("Transfer")};
        account.marked = w->CategoryCount;
        account.rowWord = QRegularExpression(QStringLiteral("^(Expense|Income|Transfer|") + numbers.join('|') + ")$");
        account.accountNumbers = numbers;
        account.everyPage = {year};
        account.rowsUnderCategoryHeadings = std::min(int(w->CategoryCount), 2);
        account.cutShort = QRegularExpression(QStringLiteral("^[A-Za-z]{1,4}\\.\\.\\.$"));
        rules[QStringLiteral("automatics")].rowWord = QRegularExpression(QStringLiteral("^\\(?\\$"));
        PageRules &consistency = rules[QStringLiteral("consistency")];
        consistency.rowWord = QRegularExpression(QStringLiteral("^(Year|Number)$"));
        consistency.headingOverColumn = QStringLiteral("Initial Balance");
        consistency.accountBlocks = true;
        return rules;
    }

    // Prints every report named on A4 and Letter, portrait and landscape,
    // to PDF; checks what each drew, reads its words back with pdftotext
    // -bbox and holds its pages to their rules. With COINHARBOR_SHOTS set,
    // the PDFs stay there to be looked at.
    // widest: a text each report named must print (its widest figure).
    void printEveryReport(const QStringList &kinds, const QString &tag, bool sevenFigures,
                          const QMap<QString, QString> &widest = {})
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        AutomaticW *automatics = OpenAutomaticsList(*w);
        ASSERT_TRUE(automatics);
        // The check's rows as its scan lists them: each account's heading,
        // its two years and a blank row.
        QList<ConsistencyScan::Row> consistencyRows {
            {QStringLiteral("Years from 2005 to 2006"), QString(), QString(), QString(), QString()}};
        for (int a = 1; a <= w->AccountCount; ++a) {
            const Bank &b = w->Accounts[a];
            consistencyRows.append({QStringLiteral("Account Number"), b.Number, QStringLiteral("Initial Balance"),
                                    QStringLiteral("Final  Balance"), QString()});
            for (const int year : {2005, 2006})
                consistencyRows.append({QStringLiteral("                     Year "),
                                        QStringLiteral("    ") + QString::number(year), b.Initial.FormatValue(true),
                                        QStringLiteral("($1,234,567.89)"),
                                        year == 2006 ? QStringLiteral("See note B") : QString()});
            consistencyRows.append({QStringLiteral(" "), QString(), QString(), QString(), QString()});
        }
        const std::map<QString, std::function<void()>> print {
            {QStringLiteral("month"), [this] { PrintMV_Action(*w); }},
            {QStringLiteral("category"), [this] { PrintCV_Action(*w); }},
            {QStringLiteral("transactions"), [this] { PrintTransactions(*w, 0); }},
            {QStringLiteral("month transactions"), [this] { PrintTransactions(*w, 2); }},
            {QStringLiteral("account transactions"), [this] {
                 w->AccountMenu->setListIndex(1);
                 PrintTransactions(*w, 0);
                 w->AccountMenu->setListIndex(0);
             }},
            {QStringLiteral("selected"), [this] { PrintSelectedTransactions(*w); }},
            {QStringLiteral("account"), [this] { AccountSummary(*w); }},
            {QStringLiteral("automatics"), [automatics] { automatics->PrintPB_Action(); }},
            {QStringLiteral("consistency"), [this, &consistencyRows] {
                 PrintConsistencyReport(*w, consistencyRows, int(consistencyRows.size()),
                                        QStringLiteral("Inconsistencies detected."));
             }}};
        const std::map<QString, PageRules> rules = rulesOfEveryReport();
        for (const QString &kind : kinds) {
            for (const Paper &paperOf : papers()) {
                const QPageSize::PageSizeId paper = paperOf.size;
                const QPageLayout::Orientation orientation = paperOf.orientation;
                const QString name = QStringLiteral("%1 %2 on %3").arg(tag, kind, paperOf.name);
                SCOPED_TRACE(name.toStdString());
                Printed printed;
                printPdf(print.at(kind), paperOf, name, printed);
                const std::vector<Inked> &texts = printed.texts, &figures = printed.figures;
                const QString &path = printed.path;
                EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();
                ASSERT_FALSE(texts.empty());
                EXPECT_EQ(Collisions(texts, figures).join(QLatin1Char('\n')).toStdString(), "");
                {
                    const QRectF printable = QPageLayout(QPageSize(paper), orientation, QMarginsF(36, 36, 36, 36),
                                                         QPageLayout::Point)
                                                 .paintRect(QPageLayout::Point);
                    EXPECT_EQ(OffThePaper(texts, figures, int(printable.width()), int(printable.height()))
                                  .join(QLatin1Char('\n'))
                                  .toStdString(),
                              "");
                }
                // Across the page the graph keeps to the table's page,
                // at a smaller scale where it must.
                if (kind == QStringLiteral("category") && orientation == QPageLayout::Landscape) {
                    EXPECT_TRUE(std::all_of(figures.begin(), figures.end(),
                                            [](const Inked &f) { return f.page == 1; }));
                }
                if (kind == QStringLiteral("category")) {
                    EXPECT_EQ(figures.size(), size_t(w->GraphColumns));   // the graph's bars, one a month
                }
                if (pdftotext.isEmpty())
                    continue;
                const QList<QList<Word>> pages = PdfWords(pdftotext, path);
                EXPECT_EQ(WordCollisions(pages).join(QLatin1Char('\n')).toStdString(), "");
                EXPECT_EQ(BrokenRules(pages, figures, rules.at(kind)).join(QLatin1Char('\n')).toStdString(), "");
                if (!sevenFigures && widest.isEmpty())
                    continue;
                QString all;
                for (const auto &page : pages)
                    for (const Word &word : page)
                        all += word.text + QLatin1Char(' ');
                if (sevenFigures) {
                    EXPECT_TRUE(all.contains(QStringLiteral("1,234,567.89"))) << all.toStdString();
                }
                if (widest.contains(kind)) {
                    EXPECT_TRUE(all.contains(widest[kind])) << all.toStdString();
                }
            }
        }
        automatics->ClosePB_Action();
    }
};

class PrintedReportsWideTest : public PrintedReportsTest {
protected:
    bool Wide() const override { return true; }
};

const QStringList kEveryKind {QStringLiteral("month"),        QStringLiteral("category"),
                              QStringLiteral("transactions"), QStringLiteral("month transactions"),
                              QStringLiteral("account transactions"), QStringLiteral("selected"),
                              QStringLiteral("account"),      QStringLiteral("automatics"),
                              QStringLiteral("consistency")};

TEST_F(PrintedReportsTest, EveryReportOfSevenFigureAmountsOnEveryPaperHoldsItsRulesPageByPage)
{
    loadSevenFigures();
    printEveryReport(kEveryKind, QStringLiteral("seven"), true);
}

// Balances and totals past ten billion print whole in every report: each
// report's widest figure (the sums made here) read back from its PDF.
TEST_F(PrintedReportsTest, EveryReportOfTenBillionTotalsOnEveryPaperHoldsItsRulesPageByPage)
{
    loadTenBillion();
    // Salary: 9 x 99,999,999.99 a month, so 1,799,999,999.82 to the end of
    // August (the month shown); groceries 12 x 99,999,999.98 in the year. The
    // first account starts at -90,000,000.00 and, after the salary, pays the
    // purchase and the transfer each month: 12 x 699,999,999.96 in the year.
    printEveryReport(kEveryKind, QStringLiteral("ten-billion"), false,
                     {{QStringLiteral("month"), QStringLiteral("$1,799,999,999.82")},
                      {QStringLiteral("category"), QStringLiteral("$1,199,999,999.76")},
                      {QStringLiteral("account transactions"), QStringLiteral("$8,309,999,999.52")},
                      {QStringLiteral("automatics"), QStringLiteral("($99,999,999.99)")},
                      {QStringLiteral("account"), QStringLiteral("($90,000,000.00)")}});
}

// Split in two, so CTest runs them side by side.
TEST_F(PrintedReportsTest, TheSummariesAndListsOfALongYearHoldTheirRulesPageByPage)
{
    loadLongYear();
    printEveryReport({QStringLiteral("month"), QStringLiteral("category"), QStringLiteral("account"),
                      QStringLiteral("automatics"), QStringLiteral("consistency")},
                     QStringLiteral("long"), false);
}

TEST_F(PrintedReportsTest, TheRegisterReportsOfALongYearHoldTheirRulesPageByPage)
{
    loadLongYear();
    printEveryReport({QStringLiteral("transactions"), QStringLiteral("month transactions"),
                      QStringLiteral("account transactions"), QStringLiteral("selected")},
                     QStringLiteral("long"), false);
}

TEST_F(PrintedReportsWideTest, TheRegisterReportsInWideModeHoldTheirRulesPageByPage)
{
    loadSevenFigures();
    printEveryReport({QStringLiteral("transactions"), QStringLiteral("month transactions"),
                      QStringLiteral("account transactions"), QStringLiteral("selected")},
                     QStringLiteral("seven wide"), true);
}

// A mark or a label moves left into free room rather than under an amount
// that needs its place; a column text is shortened instead.
TEST(ReportFrame, ATextThatWouldTouchTheNextFieldGivesWay)
{
    RecordingGraphics g(612, 792);
    ReportFrame f(g, ReportStyle {}, QStringLiteral("2006"), nullptr);
    f.header();   // size 10 plain from here: 5 points a character
    struct Case {
        const char *name;
        QString text;
        int at;
        int width;   // -1: a text of no column
        QString amount;
        QString drawn;
        int x;
    };
    const Case cases[] = {
        // "   Exp" (30 points) at 340 ends at 370; "$80.00" starts at 380.
        {"fits at its place", QStringLiteral("   Exp"), 340, -1, QStringLiteral("$80.00"), QStringLiteral("   Exp"),
         340},
        // "$1,234,567.89" (65 points) starts at 345: the mark moves left,
        // two blanks (10 points) clear of it.
        {"moves left", QStringLiteral("   Exp"), 340, -1, QStringLiteral("$1,234,567.89"), QStringLiteral("   Exp"),
         345 - 10 - 30},
        // A column text keeps its x and is shortened to the 95 points left
        // (the ellipsis is 15 points here, so it is asked again with less).
        {"column text", QStringLiteral("Groceries and household"), 240, 100, QStringLiteral("$1,234,567.89"),
         QStringLiteral("Groceries and ho..."), 240},
    };
    for (const Case &c : cases) {
        g.ops.clear();
        f.left(QStringLiteral("7/3/06"), 15);
        f.left(c.text, c.at, c.width);
        f.right(c.amount, 410);
        f.drawFields();
        EXPECT_TRUE(g.ops.contains(QStringLiteral("string %1 85 ").arg(c.x) + c.drawn))
            << c.name << "\n" << g.ops.join(QLatin1Char('\n')).toStdString();
        int amountX = 0;
        ASSERT_TRUE(g.find(c.amount, &amountX)) << c.name;
        EXPECT_EQ(amountX, 410 - 5 * int(c.amount.size())) << c.name;   // the amount keeps its edge
    }
    // A column text with no room at all prints nothing rather than under
    // the amount.
    g.ops.clear();
    f.left(QStringLiteral("Label"), 390, 50);
    f.right(QStringLiteral("$1,234,567.89"), 400);
    f.drawFields();
    EXPECT_TRUE(g.ops.contains(QStringLiteral("string 390 85 ")));
    EXPECT_FALSE(g.find(QStringLiteral("Label")));
}

// The November bar (x + 425 to x + 435) stands where "Average" would; the
// label takes the nearest clear place along its line instead.
TEST_F(PrintedReportsTest, TheGraphsAverageLabelStandsClearOfEveryBar)
{
    w->GraphValid = true;
    w->GraphColumns = 12;
    w->BudgetDollars = -1;
    w->GraphData = {QString()};
    w->GraphAxis = {QString()};
    for (int m = 1; m <= 12; ++m) {
        w->GraphData << (m == 11 ? QStringLiteral("1234567.89") : QStringLiteral("100000.00"));
        w->GraphAxis << QStringLiteral("   M%1").arg(m);
    }
    RecordingGraphics g(612, 792);
    g.TextSize(10);
    DrawGraph(*w, g, 1, 300);
    std::vector<Inked> texts, figures;
    int x = 0, y = 0;
    ASSERT_TRUE(g.find(QStringLiteral("Average"), &x, &y));
    for (const QString &op : g.ops) {
        const QStringList p = op.split(QLatin1Char(' '));
        if (p[0] == QStringLiteral("rect"))
            figures.push_back({QStringLiteral("bar"),
                               QRectF(p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt()).normalized(), 1});
    }
    texts.push_back({QStringLiteral("Average"), QRectF(x, y - 8, 35, 10), 1});
    EXPECT_EQ(Collisions(texts, figures).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_NE(x, 1 + 410);   // its own place is under the November bar
    // The value labels (up to 1,300,000, 45 points) end before the axis at 61.
    int labelX = 0;
    ASSERT_TRUE(g.find(QStringLiteral("1,300,000"), &labelX));
    EXPECT_LE(labelX + 45, 61 - 2);
}

// A fixed bill just under its budget (rent of 1,500.00 every month, budget
// 1,600.00): every bar reaches the average's line and the budget line runs
// just above it. The printed graph's "Average" stands clear of every bar,
// upright and across, on A4 and Letter.
TEST_F(PrintedReportsTest, TheAverageOfAFixedBillJustUnderItsBudgetPrintsClearOfEveryBar)
{
    loadRentYear("20000.00", "1600.00", QStringList(12, QStringLiteral("1500.00")));
    ASSERT_TRUE(w->GraphValid);
    ASSERT_EQ(w->GraphColumns, 12);
    for (const Paper &paper : papers()) {
        SCOPED_TRACE(paper.name.toStdString());
        Printed printed;
        printPdf([this] { PrintCV_Action(*w); }, paper, QStringLiteral("rent under its budget on ") + paper.name,
                 printed);
        // The graph's label, drawn after the totals' "Average".
        const auto average = std::find_if(printed.texts.rbegin(), printed.texts.rend(),
                                          [](const Inked &t) { return t.text == QStringLiteral("Average"); });
        ASSERT_NE(average, printed.texts.rend());
        std::set<double> bars;   // by their left edges: a bar broken around the label is one bar
        for (const Inked &bar : printed.figures) {
            if (bar.page != average->page)
                continue;
            bars.insert(bar.box.left());
            EXPECT_FALSE(Meet(average->box, bar.box)) << "\"Average\" over the bar at x " << bar.box.x();
        }
        EXPECT_EQ(bars.size(), 12u);
        EXPECT_EQ(Collisions(printed.texts, printed.figures).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// Every bar shape against every budget, printed on A4 and Letter, upright
// and across: no label of the graph touches a bar, a line or another label
// or stands beyond the graph's frame, "Average" stands nearer its own
// dashes than the budget's or the graph names its lines in a key, in the
// face the paper is printed with; and every bar, as the page keeps it,
// stands whole for its value (twelve equal bills, twelve equal bars).
TEST_F(PrintedReportsTest, EveryGraphLabelKeepsToItsOwnRoomAndEveryBarIsWholeForEveryShapeAndBudgetOnPaper)
{
    for (const GraphSweepCase &c : GraphSweepCases()) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray budget = c.budget < 0 ? QByteArray("-1.00") : QByteArray::number(c.budget) + ".00";
        loadRentYear("90000.00", budget.constData(), c.months);
        ASSERT_TRUE(w->GraphValid);
        ASSERT_EQ(w->GraphColumns, 12);
        for (const Paper &paper : papers()) {
            SCOPED_TRACE(paper.name.toStdString());
            Printed printed;
            printPdf([this] { PrintCV_Action(*w); }, paper, QStringLiteral("graph sweep on ") + paper.name, printed);
            ASSERT_FALSE(printed.texts.empty());
            const int page = printed.texts.back().page;
            EXPECT_EQ(GraphLabelFaults(printed, page, 12).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(GraphBarFaults(printed, page, c.values()).join(QLatin1Char('\n')).toStdString(), "");
        }
    }
}

// Words of a page whose boxes overlap, on one line or across lines.
QStringList OverlappingWords(const QList<QList<Word>> &pages)
{
    QStringList out;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QList<Word> &words = pages[p];
        for (qsizetype i = 0; i < words.size(); ++i)
            for (qsizetype k = i + 1; k < words.size(); ++k) {
                const QRectF a = words[i].box, b = words[k].box;
                const double high = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
                const double wide = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
                if (high > 0.2 && wide > 0.2)
                    out << QStringLiteral("page %1: \"%2\" over \"%3\"").arg(p + 1).arg(words[i].text, words[k].text);
            }
    }
    return out;
}

// Every category of the year, on A4 and Letter, upright and across: no word
// of its pages stands over another (a label over a month name reads back as
// one word, "Avlsoage"); "Average" and every month name read back as words
// of their own; no line runs through "Average", and it stands nearer its
// own dashes than the budget's, which would otherwise read as the average.
TEST_F(PrintedReportsTest, TheGraphsLabelsKeepToTheirOwnRoomForEveryCategory)
{
    loadSevenFigures();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    for (int c = 0; c < w->CategoryCount; ++c) {
        w->CategoryMenu->setListIndex(c);
        ASSERT_TRUE(w->GraphValid);
        QStringList months;
        for (int m = 1; m <= w->GraphColumns; ++m)
            months << w->GraphAxis.value(m).trimmed();
        for (const Paper &paper : papers()) {
            const QString name = QStringLiteral("graph %1 on %2").arg(c + 1).arg(paper.name);
            SCOPED_TRACE(name.toStdString());
            Printed printed;
            printPdf([this] { PrintCV_Action(*w); }, paper, name, printed);
            const std::vector<Inked> &texts = printed.texts, &figures = printed.figures, &lines = printed.lines;
            const QString &path = printed.path;
            EXPECT_EQ(Collisions(texts, figures).join(QLatin1Char('\n')).toStdString(), "");
            // The graph's label, drawn after the totals' "Average".
            const auto average = std::find_if(texts.rbegin(), texts.rend(),
                                              [](const Inked &t) { return t.text == QStringLiteral("Average"); });
            ASSERT_NE(average, texts.rend());
            // The short dashes by their row: the longer ones are the
            // average's, the shorter the budget's.
            std::map<double, double> dashes;   // y -> dash length
            for (const Inked &l : lines) {
                if (l.page != average->page)
                    continue;
                if (l.box.height() == 0 && l.box.left() <= average->box.right()
                    && l.box.right() >= average->box.left() && l.box.top() > average->box.top()
                    && l.box.top() < average->box.bottom())
                    ADD_FAILURE() << "a line runs through \"Average\" at y " << l.box.top();
                if (l.box.height() == 0 && l.box.width() > 0 && l.box.width() < 10)
                    dashes[l.box.top()] = std::max(dashes[l.box.top()], l.box.width());
            }
            auto apart = [&average](double y) {
                return y < average->box.top()      ? average->box.top() - y
                       : y > average->box.bottom() ? y - average->box.bottom()
                                                   : 0.0;
            };
            ASSERT_FALSE(dashes.empty());
            const auto own = std::max_element(dashes.begin(), dashes.end(),
                                              [](const auto &a, const auto &b) { return a.second < b.second; });
            for (const auto &[y, length] : dashes) {
                if (y != own->first) {
                    EXPECT_LT(apart(own->first), apart(y)) << "\"Average\" stands nearer the budget's dashes";
                }
            }
            if (pdftotext.isEmpty())
                continue;
            const QList<QList<Word>> pages = PdfWords(pdftotext, path);
            EXPECT_EQ(OverlappingWords(pages).join(QLatin1Char('\n')).toStdString(), "");
            ASSERT_GE(pages.size(), average->page);
            const QList<Word> &graphPage = pages[average->page - 1];
            EXPECT_TRUE(HasWord(graphPage, QStringLiteral("Average"))) << Joined(graphPage).toStdString();
            for (const QString &m : months)
                EXPECT_TRUE(HasWord(graphPage, m)) << m.toStdString() << ": " << Joined(graphPage).toStdString();
        }
    }
}

// Twelve accounts, one of them with a number of 58 characters: every other
// account's name and number read back whole beside each other, on every
// paper; the long number prints whole or, where the page is too narrow,
// cut with "..." in its own row.
TEST_F(PrintedReportsTest, OneLongAccountNumberCutsNoOtherAccountsName)
{
    w->Year = 2006;
    w->StartMonth = 7;
    w->ClearAllEntries();
    constexpr int kAccounts = 12, kLong = 7;
    for (int a = 1; a <= kAccounts; ++a)
        w->AppendAccount(Uncomputed(MakeAccount(
            a, a == kLong ? QString::fromLatin1(kLongNumber) : QStringLiteral("4711-%1").arg(a, 4, 10, QLatin1Char('0')),
            a % 3 == 0 ? "-2500.75" : "125000.00", QStringLiteral("Harbour Bank Everyday Account %1").arg(a))));
    category(1, "Groceries", true, false, "350.00");
    finishLoad();
    showViews();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const Paper &paper : papers()) {
        SCOPED_TRACE(paper.name.toStdString());
        Printed printed;
        printPdf([this] { AccountSummary(*w); }, paper, QStringLiteral("long number account on ") + paper.name, printed);
        EXPECT_EQ(Collisions(printed.texts, printed.figures).join(QLatin1Char('\n')).toStdString(), "");
        const QList<QList<Word>> pages = PdfWords(pdftotext, printed.path);
        ASSERT_EQ(pages.size(), 1);
        const QList<QList<Word>> lines = Lines(pages[0]);
        for (int a = 1; a <= kAccounts; ++a) {
            const QString name = w->Accounts[a].Description;
            const auto line = std::find_if(lines.begin(), lines.end(), [a](const QList<Word> &l) {
                return l.size() > 1 && l[0].text == QString::number(a) && l[1].text == QStringLiteral("Harbour");
            });
            ASSERT_NE(line, lines.end()) << a;
            const QString printedLine = Joined(*line);
            if (a == kLong) {
                const QString whole = QString::fromLatin1(kLongNumber);
                EXPECT_TRUE(printedLine.contains(whole) || printedLine.contains(QStringLiteral("...")))
                    << printedLine.toStdString();
                EXPECT_TRUE(printedLine.contains(whole.left(19))) << printedLine.toStdString();
                continue;
            }
            EXPECT_TRUE(printedLine.startsWith(QString::number(a) + QLatin1Char(' ') + name + QLatin1Char(' ')
                                               + w->Accounts[a].Number + QLatin1Char(' ')))
                << printedLine.toStdString();
        }
    }
}

// The check of a five-year file with 25 accounts (two with long numbers, an
// IBAN and a Russian account number) and the legend, on every paper: a
// number is cut only where the columns after it already reach the page's
// edge (the IBAN, upright in a wide face), every other number and every
// legend line reads back whole, and on each page "Initial Balance" stands at
// one x.
TEST_F(PrintedReportsTest, TheConsistencyCheckCutsNothingThatFitsAndKeepsEachColumnInOnePlace)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QStringList numbers {QStringLiteral("01-1001-1234560"), QStringLiteral("40817-810-0-9999-1234567"),
                         QStringLiteral("IL62-0108-0000-0009-9999-999")};
    for (int a = 1; numbers.size() < 25; ++a)
        numbers << QStringLiteral("01-1001-12345%1").arg(60 + a);
    QList<ConsistencyScan::Row> rows {
        {QStringLiteral("Years from 2021 to 2025"), QString(), QString(), QString(), QString()}};
    for (const QString &number : numbers) {
        rows.append({QStringLiteral("Account Number"), number, QStringLiteral("Initial Balance"),
                     QStringLiteral("Final  Balance"), QString()});
        for (int year = 2021; year <= 2025; ++year)
            rows.append({QStringLiteral("                     Year "), QStringLiteral("    ") + QString::number(year),
                         QStringLiteral("$12,345.67"), QStringLiteral("($2,500.75)"),
                         year == 2023 ? QStringLiteral("See note B") : QString()});
        rows.append({QStringLiteral(" "), QString(), QString(), QString(), QString()});
    }
    rows.append({QStringLiteral("Scan complete."), QString(), QString(), QString(), QString()});
    rows.append({QStringLiteral(" "), QString(), QString(), QString(), QString()});
    const QList<ConsistencyScan::Row> legend = ConsistencyScan::LegendRows(false);
    rows.append(legend);
    for (const Paper &paper : papers()) {
        SCOPED_TRACE(paper.name.toStdString());
        Printed printed;
        printPdf([this, &rows] {
            PrintConsistencyReport(*w, rows, int(rows.size()), QStringLiteral("Inconsistencies detected."));
        }, paper, QStringLiteral("five years consistency on ") + paper.name, printed);
        EXPECT_EQ(Collisions(printed.texts, printed.figures).join(QLatin1Char('\n')).toStdString(), "");
        const QList<QList<Word>> pages = PdfWords(pdftotext, printed.path);
        EXPECT_EQ(WordCollisions(pages).join(QLatin1Char('\n')).toStdString(), "");
        const double printableWidth =
            QPageLayout(QPageSize(paper.size), paper.orientation, QMarginsF(36, 36, 36, 36), QPageLayout::Point)
                .paintRect(QPageLayout::Point)
                .width();
        QList<Word> all;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            for (Word w : pages[p]) {
                // Read back with the face's ligatures ("ﬁ") and a
                // typographic apostrophe.
                w.text = w.text.normalized(QString::NormalizationForm_KC).replace(QChar(0x2019), QLatin1Char('\''));
                all += w;
            }
            // A text is cut only where the columns after it already reach
            // the page's right edge (the printable width from the margin).
            double right = 0;
            for (const Word &w : pages[p])
                right = std::max(right, w.box.right());
            for (const Word &w : pages[p])
                if (w.text.endsWith(QStringLiteral("...")) && right < 36 + printableWidth - 3)
                    ADD_FAILURE() << "page " << p + 1 << ": \"" << w.text.toStdString()
                                  << "\" is cut, yet the page's rows end at " << right;
            // "Initial" of the accounts' headings (the legend has one too).
            double from = 1e9, to = -1e9;
            for (const QList<Word> &line : Lines(pages[p])) {
                if (!HasWord(line, QStringLiteral("Number")))
                    continue;
                for (const Word &w : line) {
                    if (w.text == QStringLiteral("Initial")) {
                        from = std::min(from, w.box.left());
                        to = std::max(to, w.box.left());
                    }
                }
            }
            EXPECT_LE(to - from, 1) << "page " << p + 1 << ": \"Initial Balance\" from x " << from << " to " << to;
        }
        // Every number that could stand whole does.
        for (const QString &number : numbers) {
            const bool cut = std::any_of(all.begin(), all.end(), [&number](const Word &w) {
                return w.text.endsWith(QStringLiteral("...")) && number.startsWith(w.text.chopped(3));
            });
            EXPECT_TRUE(HasWord(all, number) || cut) << number.toStdString();
        }
        for (const ConsistencyScan::Row &r : legend)
            EXPECT_TRUE(HasWhole(all, QStringList(r.begin(), r.end()).join(QLatin1Char(' '))))
                << QStringList(r.begin(), r.end()).join(QLatin1Char(' ')).toStdString();
    }
}

// With the disk full part way through, the report says it was not printed
// and why, and the PDF printed before is still there, whole.
TEST_F(PrintedReportsTest, APrintThatCannotWriteItsPdfSaysSoAndLeavesTheOldFile)
{
    loadSevenFigures();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("month.pdf"));
    WriteBytes(path, "the month printed before");
    for (const qint64 at : {qint64(0), qint64(1000)}) {
        ui.messages.clear();
        ui.printers.push_back([&path](const PrinterSetup &setup) { return OpenPdfGraphics(setup, path); });
        {
            ScopedWriteFault fault(ScopedWriteFault::Step::Write, at);
            PrintMV_Action(*w);
        }
        EXPECT_EQ(ui.messages,
                  QStringList({QStringLiteral("The report was not printed.\n\"month.pdf\" could not be written (No "
                                              "space left on device). A file already there is left as it was.")}))
            << at;
        EXPECT_EQ(ReadAll(path), QByteArray("the month printed before"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({QStringLiteral("month.pdf")}));
    }
    // Written whole, it takes the old one's place without a word.
    ui.messages.clear();
    ui.printers.push_back([&path](const PrinterSetup &setup) { return OpenPdfGraphics(setup, path); });
    PrintMV_Action(*w);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ReadAll(path).startsWith("%PDF-"));
}
