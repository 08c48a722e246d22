#pragma once
// The summaries' main window (a year from July holding July to September),
// with print jobs that record what a report draws.

#include "../views/SummaryFixture.h"

#include "automatics/AutomaticW.h"
#include "controls/Graphics.h"
#include "controls/Printing.h"
#include "reports/ReportFrame.h"

#include <deque>

// Hands a report a job that draws into a recording the test keeps after the
// report has let go of its job.
class TeeGraphics : public Graphics {
public:
    explicit TeeGraphics(RecordingGraphics &r) : m_r(r) { }
    void TextFont(const QString &name) override { m_r.TextFont(name); }
    void TextSize(int size) override { m_r.TextSize(size); }
    void Bold(bool bold) override { m_r.Bold(bold); }
    void ForeColor(int red, int green, int blue) override { m_r.ForeColor(red, green, blue); }
    void DrawString(const QString &text, int x, int y) override { m_r.DrawString(text, x, y); }
    void DrawLine(int x1, int y1, int x2, int y2) override { m_r.DrawLine(x1, y1, x2, y2); }
    void FillRect(int x, int y, int width, int height) override { m_r.FillRect(x, y, width, height); }
    double StringWidth(const QString &text) override { return m_r.StringWidth(text); }
    double TextAscent() override { return m_r.TextAscent(); }
    double TextDescent() override { return m_r.TextDescent(); }
    void NextPage() override { m_r.NextPage(); }
    QString CheckMark() override { return m_r.CheckMark(); }
    int Width() const override { return m_r.Width(); }
    int Height() const override { return m_r.Height(); }

private:
    RecordingGraphics &m_r;
};

class ReportTest : public SummaryWindowTest {
protected:
    // The next print dialog is confirmed with a page of this printable size.
    RecordingGraphics &job(int width, int height = 792)
    {
        jobs.emplace_back(width, height);
        RecordingGraphics &r = jobs.back();
        ui.printers.push_back([&r](const PrinterSetup &) { return std::make_unique<TeeGraphics>(r); });
        return r;
    }
    // The books with something for every report to print: August and Food
    // chosen, a row in the Selected Transaction list, an automatic
    // transaction in its open list (returned).
    AutomaticW *loadForEveryReport()
    {
        load();
        w->MonthMenu->setListIndex(1);
        w->CategoryMenu->setListIndex(0);
        w->AccountMenu->setListIndex(0);
        w->CatTListBox->addRow({QStringLiteral("7/3/06"), QStringLiteral("Corner shop"), QStringLiteral("Food"),
                                QStringLiteral("   Exp"), QStringLiteral("$80.00"), QStringLiteral("$80.00")});
        w->SelectDisplay = 1;
        w->AppendAutomatic(Auto("Rent", 9, "M", 1, "-12.50", 0));
        return OpenAutomaticsList(*w);
    }
    // The next print dialog is cancelled.
    void cancelJob()
    {
        ui.printers.push_back([](const PrinterSetup &) { return nullptr; });
    }

    static int count(const RecordingGraphics &g, const QString &prefix)
    {
        int n = 0;
        for (const QString &op : g.ops)
            n += op.startsWith(prefix) ? 1 : 0;
        return n;
    }
    static bool at(const RecordingGraphics &g, const QString &text, int x, int y)
    {
        return g.ops.contains(QStringLiteral("string %1 %2 ").arg(x).arg(y) + text);
    }
    static bool line(const RecordingGraphics &g, int y)
    {
        return g.ops.contains(QStringLiteral("line 0 %1 %2 %1").arg(y).arg(g.Width()));
    }
    // Every x a text was drawn at.
    static QList<int> xs(const RecordingGraphics &g)
    {
        QList<int> out;
        for (const QString &op : g.ops)
            if (op.startsWith(QStringLiteral("string ")))
                out << op.section(QLatin1Char(' '), 1, 1).toInt();
        return out;
    }

    std::deque<RecordingGraphics> jobs;

    ~ReportTest() override
    {
        EXPECT_EQ(UnmeasuredCells(), m_unmeasuredBefore) << "a report drew a cell of a column it never measured";
    }

private:
    const int m_unmeasuredBefore = UnmeasuredCells();
};
