// A report laid out in full before its job sees a drawing, and a job
// dropped at the user's Cancel: nothing printed, no file written.

#include "controls/Graphics.h"
#include "controls/LaidOutPages.h"
#include "controls/Printing.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A small report: faces, sizes, colours, a text placed by its measure, and
// three pages.
void DrawPages(Graphics &g)
{
    g.TextFont(QStringLiteral("Helvetica"));
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            g.NextPage();
        g.TextSize(12);
        g.Bold(true);
        g.DrawString(QStringLiteral("Page %1").arg(page), 20, 20);
        g.Bold(false);
        g.TextSize(10);
        const QString amount = QStringLiteral("1,234.%1").arg(page);
        g.DrawString(amount, int(300 - g.StringWidth(amount)), 40);
        g.ForeColor(150, 0, 0);
        g.FillRect(10, 50, 30, 5);
        g.ForeColor(0, 0, 0);
        g.DrawLine(0, 60, g.Width(), 60);
    }
}

// The drawings of a recording: what reaches the page, with the size and
// weight each text was drawn in.
QStringList Drawings(const RecordingGraphics &g)
{
    QStringList out;
    QString size = QStringLiteral("size 12"), bold = QStringLiteral("bold 0");
    for (const QString &op : g.ops) {
        if (op.startsWith(QStringLiteral("size ")))
            size = op;
        else if (op.startsWith(QStringLiteral("bold ")))
            bold = op;
        else if (op.startsWith(QStringLiteral("string ")))
            out << op + QStringLiteral(" (") + size + QStringLiteral(", ") + bold + QLatin1Char(')');
        else if (!op.startsWith(QStringLiteral("font ")))
            out << op;
    }
    return out;
}

QStringList FilesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A printer that hands its job to a PDF file, as a print queue takes it.
std::unique_ptr<QPrinter> PdfPrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

}   // namespace

// Played onto its job, a report laid out first draws what it would have
// drawn there directly, in the sizes and weights it chose, each text where
// the job measured it; and the job sees no drawing before the play.
TEST(LaidOutPages, PlayedItDrawsWhatTheReportDrewWhereTheJobMeasuredIt)
{
    RecordingGraphics direct(612, 792);
    DrawPages(direct);

    RecordingGraphics job(612, 792);
    LaidOutPages pages(job, {});
    DrawPages(pages);
    EXPECT_EQ(pages.pages(), 3);
    EXPECT_TRUE(Drawings(job).isEmpty()) << Drawings(job).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(job.pages, 1);
    ASSERT_TRUE(pages.Play());
    EXPECT_EQ(Drawings(job), Drawings(direct));
    EXPECT_EQ(job.pages, 3);
}

// Stopped during its layout, a report ends at once (at the next text
// measured or drawn, or the next page) and its job has nothing of it.
TEST(LaidOutPages, AStopEndsTheLayoutAndTheJobHasNothing)
{
    for (const int stopAtPage : {1, 2, 3}) {
        SCOPED_TRACE(stopAtPage);
        RecordingGraphics job(612, 792);
        int laid = 1;
        LaidOutPages pages(job, [&laid, stopAtPage] { return laid >= stopAtPage; }, [&laid] { ++laid; });
        EXPECT_THROW(DrawPages(pages), LaidOutPages::Stopped);
        EXPECT_EQ(pages.pages(), stopAtPage);
        EXPECT_TRUE(Drawings(job).isEmpty());
    }
}

// A job that can still be dropped stops between two pages of the play;
// one that can no longer be (a printer has a page of it) is played whole.
TEST(LaidOutPages, APlayStopsBetweenPagesOnlyWhileTheJobCanBeDropped)
{
    class Held : public RecordingGraphics {
    public:
        using RecordingGraphics::RecordingGraphics;
        bool CanDrop() const override { return droppable; }
        bool droppable = true;
    };
    for (const bool droppable : {true, false}) {
        SCOPED_TRACE(droppable);
        Held job(612, 792);
        job.droppable = droppable;
        LaidOutPages pages(job, {});
        DrawPages(pages);
        EXPECT_EQ(pages.Play([] { return true; }), !droppable);
        EXPECT_EQ(job.pages, droppable ? 1 : 3);
    }
}

// A printer's job dropped before a page of it was drawn on the printer
// sends nothing: here the printer's file (standing in for the print queue)
// is never made. Ended instead, it holds the report.
TEST(PrintJob, APrinterJobDroppedBeforeItsFirstDrawingSendsNothing)
{
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queue.pdf"));
        auto job = PrinterGraphics::begin(PdfPrinter(path));
        ASSERT_TRUE(job);
        LaidOutPages pages(*job, {});
        DrawPages(pages);
        EXPECT_TRUE(job->CanDrop());
        if (drop) {
            job->Drop();
            job.reset();
            EXPECT_TRUE(FilesIn(dir).isEmpty()) << FilesIn(dir).join(QLatin1Char(' ')).toStdString();
            continue;
        }
        ASSERT_TRUE(pages.Play());
        EXPECT_FALSE(job->CanDrop());
        EXPECT_TRUE(job->End()) << job->JobError().toStdString();
        job.reset();
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}

// A PDF job dropped, half drawn or not, writes no file and leaves one
// already there as it was.
TEST(PrintJob, APdfJobDroppedWritesNoFile)
{
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        if (before)
            WriteBytes(path, "printed before");
        auto job = OpenPdfGraphics(PrinterSetup(), path);
        ASSERT_TRUE(job);
        DrawPages(*job);
        job->Drop();
        EXPECT_EQ(FilesIn(dir), before ? QStringList({QStringLiteral("report.pdf")}) : QStringList());
        job.reset();
        EXPECT_EQ(FilesIn(dir), before ? QStringList({QStringLiteral("report.pdf")}) : QStringList());
        if (before) {
            EXPECT_EQ(ReadAll(path), QByteArray("printed before"));
        }
    }
}
