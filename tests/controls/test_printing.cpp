#include "controls/Fonts.h"
#include "controls/Graphics.h"
#include "controls/Interaction.h"
#include "controls/PrintDialog.h"
#include "controls/Printing.h"
#include "platform/SafeWrite.h"
#include "support/FileBytes.h"
#include "support/StartChild.h"
#include "support/Waits.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTimer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PrinterSetup, SetupTextRoundTripsSizeOrientationAndMargins)
{
    struct Case {
        QPageSize size;
        QPageLayout::Orientation orientation;
        QMarginsF margins;
        int width, height;   // printable area in points
    };
    const Case cases[] = {
        {QPageSize(QPageSize::Letter), QPageLayout::Portrait, {36, 36, 36, 36}, 540, 720},
        {QPageSize(QPageSize::A4), QPageLayout::Landscape, {18, 20, 18, 20}, 806, 555},
        {QPageSize(QSizeF(650, 400), QPageSize::Point, QString(), QPageSize::ExactMatch),
         QPageLayout::Portrait,
         {25, 0, 25, 0},
         600,
         400},
    };
    for (const Case &c : cases) {
        PrinterSetup a;
        a.layout = QPageLayout(c.size, c.orientation, c.margins, QPageLayout::Point);
        PrinterSetup b;
        ASSERT_TRUE(b.SetSetupString(a.SetupString())) << a.SetupString().toStdString();
        EXPECT_EQ(b.SetupString(), a.SetupString());
        EXPECT_EQ(b.Width(), c.width) << a.SetupString().toStdString();
        EXPECT_EQ(b.Height(), c.height) << a.SetupString().toStdString();
    }
}

TEST(PrinterSetup, TextThatDoesNotReadKeepsTheSetupItHad)
{
    PrinterSetup s;
    s.layout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Point);
    const QString before = s.SetupString();
    for (const QString &bad :
         {QString(), QStringLiteral("garbage"), QStringLiteral("coinharbor-page 1;size=Nonsense"),
          QStringLiteral("coinharbor-page 1;size=A4;margins=1,2,3"),
          QStringLiteral("coinharbor-page 1;size=custom:1e30,5"),
          QStringLiteral("coinharbor-page 1;orientation=sideways;size=A4")}) {
        EXPECT_FALSE(s.SetSetupString(bad)) << bad.toStdString();
        EXPECT_EQ(s.SetupString(), before);
    }
}

TEST(Graphics, NamedFacesTheMachineLacksFallBackToASansSerifFace)
{
    const QFont f = ResolveFont(QStringLiteral("Helvetica"), 10, true);
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(f.pixelSize(), 10);
    const QString family = QFontInfo(f).family();
    EXPECT_FALSE(family.contains(QStringLiteral("Serif")) && !family.contains(QStringLiteral("Sans")))
        << family.toStdString();
    // What is measured is what a painter on that font draws: widths grow with text.
    const QFontMetricsF m(f);
    EXPECT_GT(m.horizontalAdvance(QStringLiteral("Month Summary")),
              m.horizontalAdvance(QStringLiteral("Month")));
    const QString tick = TickMarkText(ResolveFont(QStringLiteral("Zapf Dingbats"), 10, false));
    EXPECT_TRUE(QFontMetricsF(ResolveFont(QStringLiteral("Zapf Dingbats"), 10, false)).inFont(tick.at(0)));
}

// The reports' positions were laid out for Helvetica's widths: where the
// machine has a face made with them (fonts-urw-base35's Nimbus Sans, which
// fontconfig offers for "Helvetica"), the reports draw in it; with only
// DejaVu they draw in the program's sans.
TEST(Graphics, HelveticaIsDrawnInAFaceOfItsWidthsWhereTheMachineHasOne)
{
    const QStringList same = MetricCompatibleFamilies(QStringLiteral("Helvetica"));
    ASSERT_TRUE(same.contains(QStringLiteral("Nimbus Sans")));
    const QString family = PrintFamily(QStringLiteral("Helvetica"));
    const QFont f = ResolveFont(QStringLiteral("Helvetica"), 10, false);
    if (FirstFamily(same + QStringList {QStringLiteral("Helvetica")}, QString()).isEmpty()) {
        EXPECT_EQ(family, SansFamily());
        return;
    }
    EXPECT_TRUE(family == QStringLiteral("Helvetica") || same.contains(family)) << family.toStdString();
    // (A family may carry its foundry: "Nimbus Sans [urw]".)
    EXPECT_TRUE(QFontInfo(f).family().startsWith(family)) << QFontInfo(f).family().toStdString();
    // Helvetica's digits are 556 thousandths of the size wide, its comma
    // and full stop 278: 9 digits, 2 commas and a stop at size 10.
    EXPECT_NEAR(QFontMetricsF(f).horizontalAdvance(QStringLiteral("1,234,567.89")), 58.4, 0.5);
}

TEST(Graphics, RecordingKeepsEveryOperationAndMeasuresByRule)
{
    RecordingGraphics g(612, 792);
    g.TextSize(10);
    EXPECT_DOUBLE_EQ(g.StringWidth(QStringLiteral("abcd")), 20.0);
    g.Bold(true);
    EXPECT_DOUBLE_EQ(g.StringWidth(QStringLiteral("abcd")), 24.0);
    g.DrawString(QStringLiteral("Total: x"), 5, 45);
    g.FillRect(75, 275, 10, -80);
    g.NextPage();
    int x = 0, y = 0;
    ASSERT_TRUE(g.find(QStringLiteral("Total: x"), &x, &y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 45);
    EXPECT_TRUE(g.ops.contains(QStringLiteral("rect 75 275 10 -80")));
    EXPECT_EQ(g.pages, 2);
}

TEST(Graphics, APdfJobWritesItsPagesAndText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    PrinterSetup setup;
    setup.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                               QPageLayout::Point);
    {
        auto g = OpenPdfGraphics(setup, path);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->Width(), 540);
        EXPECT_EQ(g->Height(), 720);
        g->TextFont(QStringLiteral("Helvetica"));
        g->TextSize(12);
        g->DrawString(QStringLiteral("First page text"), 20, 40);
        g->FillRect(20, 300, 40, -100);
        g->NextPage();
        g->DrawString(QStringLiteral("Second page text"), 20, 40);
    }
    ASSERT_TRUE(QFile::exists(path));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    StartChild(p, pdftotext, {path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(kStepMs));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("First page text")));
    EXPECT_TRUE(text.contains(QStringLiteral("Second page text")));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);   // one form feed per page
}

TEST(Graphics, APdfFileThatCannotBeWrittenGivesNoJob)
{
    PrinterSetup setup;
    EXPECT_FALSE(OpenPdfGraphics(setup, QStringLiteral("/nonexistent-folder/x/out.pdf")));
}

namespace {

// Draws pages of text and a rectangle: a PDF of well over 20,000 bytes.
void DrawPages(Graphics &g)
{
    g.TextFont(QStringLiteral("Helvetica"));
    g.TextSize(10);
    for (int page = 0; page < 20; ++page) {
        if (page > 0)
            g.NextPage();
        for (int row = 0; row < 40; ++row)
            g.DrawString(QStringLiteral("Row %1 of page %2: $1,234,567.89").arg(row).arg(page + 1), 20,
                         40 + 14 * row);
        g.FillRect(300, 300, 40, -100);
    }
}

QStringList FilesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}   // namespace

// A PDF is written as the data file is: into a new file beside the target,
// completed and moved over it at the job's end.
TEST(Graphics, APdfJobWritesANewFileBesideItsTargetAndMovesItOverAtTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    WriteBytes(path, "the report printed last week");
    PrinterSetup setup;
    auto g = OpenPdfGraphics(setup, path);
    ASSERT_TRUE(g);
    DrawPages(*g);
    // While the job draws, the file already there is whole and the new one
    // is a hidden file beside it.
    EXPECT_EQ(ReadAll(path), QByteArray("the report printed last week"));
    EXPECT_EQ(FilesIn(dir).size(), 2);
    ASSERT_TRUE(g->End());
    EXPECT_TRUE(g->JobError().isEmpty());
    EXPECT_TRUE(g->End());   // once ended, it stays ended
    const QByteArray pdf = ReadAll(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_GT(pdf.size(), 20000);
    EXPECT_EQ(FilesIn(dir), QStringList({QStringLiteral("report.pdf")}));
}

// A disk that fills up, at the first byte or later, or fails to flush,
// sync, close or rename: the job says it failed and why, the file already
// there is left as it was, and no part-written file stays behind.
TEST(Graphics, APdfJobThatCannotWriteEveryByteFailsAndLeavesTheOldFileWhole)
{
    using Step = ScopedWriteFault::Step;
    const struct {
        const char *name;
        Step step;
        qint64 atByte;
    } faults[] = {{"create", Step::Create, 0}, {"write at 0", Step::Write, 0},
                  {"write at 1,000", Step::Write, 1000}, {"write at 20,000", Step::Write, 20000},
                  {"flush", Step::Flush, 0}, {"sync", Step::Sync, 0},
                  {"close", Step::Close, 0}, {"rename", Step::Replace, 0}};
    for (const auto &f : faults) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        WriteBytes(path, "the report printed last week");
        PrinterSetup setup;
        QString error;
        {
            ScopedWriteFault fault(f.step, f.atByte);
            auto g = OpenPdfGraphics(setup, path, &error);
            if (g) {
                DrawPages(*g);
                EXPECT_FALSE(g->End());
                error = g->JobError();
            } else {
                EXPECT_EQ(f.step, Step::Create);
            }
        }
        EXPECT_TRUE(error.contains(QStringLiteral("\"report.pdf\" could not be written (No space left on device)")))
            << error.toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray("the report printed last week"));
        EXPECT_EQ(FilesIn(dir), QStringList({QStringLiteral("report.pdf")}));
    }
}

TEST(ScriptedInteraction, PrintDialogsAnswerFromTheScriptAndCancelWhenUnscripted)
{
    ScriptedInteraction script;
    PrinterSetup setup;
    script.pageSetups.push_back([](PrinterSetup &s) {
        s.layout.setOrientation(QPageLayout::Landscape);
        return true;
    });
    EXPECT_TRUE(Interaction::current().pageSetup(setup, nullptr));
    EXPECT_EQ(setup.layout.orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(Interaction::current().pageSetup(setup, nullptr));
    script.printers.push_back([](const PrinterSetup &s) {
        return std::unique_ptr<Graphics>(new RecordingGraphics(s.Width(), s.Height()));
    });
    auto g = Interaction::current().openPrinter(setup);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Width(), setup.Width());
    EXPECT_FALSE(Interaction::current().openPrinter(setup));
    EXPECT_EQ(script.printRequests.size(), 2);
    EXPECT_EQ(script.unexpected,
              QStringList({QStringLiteral("page set-up"), QStringLiteral("print dialog")}));
}

// The program's own print dialog, answered "print to file": the PDF goes
// through the checked writer, and a file that cannot be written is said so
// before anything is drawn.
TEST(QtInteraction, PrintingToAFileWritesThePdfThroughTheCheckedWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    WriteBytes(path, "printed before");
    QStringList shown;
    bool sawDialog = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *print = qobject_cast<QPrintDialog *>(modal)) {
            auto *file = print->findChild<QLineEdit *>(QStringLiteral("filename"));
            if (!file || !file->isEnabled()) {
                // A machine with a print service opens the dialog on its
                // default printer: the user turns it to the file, the
                // dialog's last choice. Where none is offered the dialog is
                // closed, never left waiting for an answer.
                auto *printers = print->findChild<QComboBox *>(QStringLiteral("printers"));
                if (printers && printers->count() > 1 && printers->currentIndex() != printers->count() - 1)
                    printers->setCurrentIndex(printers->count() - 1);
                else
                    print->reject();
                return;
            }
            sawDialog = true;
            file->setText(path);
            print->accept();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown << box->text();
            box->accept();
        }
    });
    answer.start();
    QtInteraction qt;
    PrinterSetup setup;
    {
        ScopedWriteFault fault(ScopedWriteFault::Step::Create);
        EXPECT_FALSE(qt.openPrinter(setup));
    }
    if (!sawDialog)
        GTEST_SKIP() << "the print dialog offers no file to print to here";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("The report was not printed.\n\"printed.pdf\" could not be written")))
        << shown[0].toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("printed before"));
    auto g = qt.openPrinter(setup);
    ASSERT_TRUE(g);
    DrawPages(*g);
    EXPECT_EQ(ReadAll(path), QByteArray("printed before"));
    EXPECT_TRUE(g->End()) << g->JobError().toStdString();
    EXPECT_TRUE(ReadAll(path).startsWith("%PDF-"));
}

namespace {

// The text of each page of a PDF file, by pdftotext; empty without it.
QStringList PdfPages(const QString &path)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess p;
    StartChild(p, pdftotext, {path, QStringLiteral("-")});
    if (!p.waitForFinished(kStepMs))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeLast();   // after the last form feed
    return pages;
}

// A report of `pages` pages, each saying which it is.
void DrawNumberedPages(Graphics &g, int pages)
{
    g.TextFont(QStringLiteral("Helvetica"));
    g.TextSize(12);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            g.NextPage();
        g.DrawString(QStringLiteral("Report page %1").arg(page), 20, 40);
        g.DrawLine(0, 45, g.Width(), 45);
    }
}

// A printer writing a PDF file, with the page range the print dialog sets
// when the user asks for some pages.
std::unique_ptr<QPrinter> PdfPrinterWithRange(const QString &path, const QString &range)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    if (!range.isEmpty()) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setPageRanges(QPageRanges::fromString(range));
    }
    return printer;
}

// A range given in the print dialog, and the report's pages it prints.
struct RangeCase {
    const char *range;
    QList<int> printed;
};

// The PDF file holds the report's pages `printed`, in order.
void ExpectPrintedPages(const QString &path, const QList<int> &printed)
{
    const QStringList pages = PdfPages(path);
    ASSERT_EQ(pages.size(), printed.size()) << pages.join(QLatin1Char('|')).toStdString();
    for (qsizetype i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].trimmed(), QStringLiteral("Report page %1").arg(printed[i]));
}

}   // namespace

// The pages chosen in the print dialog are the pages printed: the report is
// drawn whole, and the pages outside the range never reach the file.
TEST(PrintJob, OnlyThePagesChosenArePrinted)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const RangeCase cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"2-3", {2, 3}},
        {"8-20", {8, 9}},   // past the last page: the pages there are
        {"1,4-5,9", {1, 4, 5, 9}},
        {"9", {9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        ScriptedInteraction script;
        auto job = OpenPrintJob(PdfPrinterWithRange(path, QString::fromLatin1(c.range)), PrinterSetup());
        ASSERT_TRUE(job);
        DrawNumberedPages(*job, 9);
        ASSERT_TRUE(job->End()) << job->JobError().toStdString();
        ExpectPrintedPages(path, c.printed);
        EXPECT_TRUE(script.messages.isEmpty());
    }
}

// Through the printer itself (Qt writing the PDF, as it does for a print
// service): the pages chosen only, the first of them on the printer's
// first page; a range past the last page starts no job at all.
TEST(PrintJob, APrinterGetsOnlyThePagesChosen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const RangeCase cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"2-3", {2, 3}}, {"8-20", {8, 9}}, {"1,5", {1, 5}}, {"12-14", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        auto job = PrinterGraphics::begin(PdfPrinterWithRange(path, QString::fromLatin1(c.range)));
        ASSERT_TRUE(job);
        DrawNumberedPages(*job, 9);
        EXPECT_EQ(job->End(), !c.printed.isEmpty()) << job->JobError().toStdString();
        if (c.printed.isEmpty()) {
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        ExpectPrintedPages(path, c.printed);
    }
}

// A range wholly past the report's last page prints nothing, not a blank
// sheet, and says so; a file already there is left as it was.
TEST(PrintJob, ARangePastTheLastPageIsSaidAndPrintsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    WriteBytes(path, "printed before");
    ScriptedInteraction script;
    auto job = OpenPrintJob(PdfPrinterWithRange(path, QStringLiteral("12-14")), PrinterSetup());
    ASSERT_TRUE(job);
    DrawNumberedPages(*job, 9);
    EXPECT_FALSE(job->End());
    EXPECT_TRUE(job->JobError().contains(QStringLiteral("the pages chosen (12-14) lie past the report's last page, page 9")))
        << job->JobError().toStdString();
    job.reset();
    EXPECT_EQ(ReadAll(path), QByteArray("printed before"));
    EXPECT_EQ(FilesIn(dir), QStringList({QStringLiteral("report.pdf")}));
}

// Once the job has gone, the printer it went to is looked at: one the system
// no longer knows (removed, or its print service stopped, while the print
// dialog was open) or one in error fails the job; one busy, idle or with
// the job stopped in its queue has the job.
TEST(PrintJob, APrinterGoneOrInErrorAfterTheJobFailsIt)
{
    const QStringList known = {QStringLiteral("Office"), QStringLiteral("PDF")};
    const struct {
        const char *name;
        QPrinter::PrinterState state;
        const char *error;
    } cases[] = {
        {"Office", QPrinter::Idle, ""},
        {"Office", QPrinter::Active, ""},
        {"PDF", QPrinter::Aborted, ""},
        {"Office", QPrinter::Error, "the printer \"Office\" reported an error"},
        {"Kitchen", QPrinter::Idle, "the printer \"Kitchen\" is no longer known to this computer"},
        {"Kitchen", QPrinter::Error, "the printer \"Kitchen\" is no longer known to this computer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.state)));
        EXPECT_EQ(PrinterAfterJobError(QString::fromLatin1(c.name), known, c.state).toStdString(), c.error);
    }
    EXPECT_EQ(PrinterAfterJobError(QStringLiteral("Office"), {}, QPrinter::Idle).toStdString(),
              "the printer \"Office\" is no longer known to this computer");
}

// A printer the system does not know (removed while the print dialog was
// open, or the print service stopped): the job never leaves, and it says
// so, whether the printer refuses to start it or takes the pages and then
// has nowhere to send them.
TEST(PrintJob, AJobForAPrinterTheSystemDoesNotKnowFails)
{
    const QString gone = QStringLiteral("Coinharbor Printer That Was Removed");
    ASSERT_FALSE(QPrinterInfo::availablePrinterNames().contains(gone));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(gone);
    // A print service keeps its own printer (the default) in place of a name
    // it does not know: no job of a test goes to a real printer.
    // PrinterAfterJobError's table holds the check there.
    if (QPrinterInfo::availablePrinterNames().contains(printer->printerName()))
        GTEST_SKIP() << "the print service kept its printer \"" << printer->printerName().toStdString() << "\"";
    ScriptedInteraction script;
    auto job = OpenPrintJob(std::move(printer), PrinterSetup());
    if (!job) {
        ASSERT_EQ(script.messages.size(), 1);
        EXPECT_TRUE(script.messages[0].startsWith(QStringLiteral("The report was not printed.\n")))
            << script.messages[0].toStdString();
        return;
    }
    DrawNumberedPages(*job, 2);
    EXPECT_FALSE(job->End());
    EXPECT_FALSE(job->JobError().isEmpty());
    EXPECT_TRUE(script.messages.isEmpty());   // the report's end says it
}

// The print service lists the job under the report's name, and a PDF file
// carries it as its title.
TEST(PrintJob, TheJobIsNamedAfterTheReport)
{
    PrinterSetup setup;
    setup.jobName = QStringLiteral("Books - Month Summary, December 2026");
    EXPECT_EQ(MakePrinter(setup)->docName(), setup.jobName);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("named.pdf"));
    {
        auto g = OpenPdfGraphics(setup, path);
        ASSERT_TRUE(g);
        DrawNumberedPages(*g, 1);
    }
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    QProcess p;
    StartChild(p, pdfinfo, {path});
    ASSERT_TRUE(p.waitForFinished(kStepMs));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput())
                    .contains(QStringLiteral("Title:           Books - Month Summary, December 2026")));
}

// The page set-up of the window goes into the printer the print dialog is
// given: paper, orientation and margins, a paper of the user's own too.
TEST(PrintJob, ThePrinterGivenToThePrintDialogHasThePageSetup)
{
    const struct {
        const char *name;
        QPageSize size;
        QPageLayout::Orientation orientation;
        QMarginsF margins;
    } cases[] = {
        {"A4", QPageSize(QPageSize::A4), QPageLayout::Portrait, {36, 36, 36, 36}},
        {"Letter", QPageSize(QPageSize::Letter), QPageLayout::Portrait, {18, 24, 30, 36}},
        {"A4 landscape", QPageSize(QPageSize::A4), QPageLayout::Landscape, {20, 20, 20, 20}},
        {"Letter landscape", QPageSize(QPageSize::Letter), QPageLayout::Landscape, {36, 36, 36, 36}},
        {"100 x 150 mm",
         QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
         QPageLayout::Portrait,
         {3, 3, 3, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrinterSetup setup;
        setup.layout = QPageLayout(c.size, c.orientation, c.margins, QPageLayout::Point);
        ASSERT_TRUE(setup.SetSetupString(setup.SetupString()));
        auto printer = MakePrinter(setup);
        PagesCheckingPrintDialog dialog(printer.get(), nullptr);
        dialog.keepSetup(setup.layout);
        auto expectSetup = [&c](const QPageLayout &given) {
            EXPECT_TRUE(given.pageSize().isEquivalentTo(c.size)) << given.pageSize().name().toStdString();
            EXPECT_EQ(given.orientation(), c.orientation);
            const QMarginsF m = given.margins(QPageLayout::Point);
            EXPECT_NEAR(m.left(), c.margins.left(), 0.5);
            EXPECT_NEAR(m.top(), c.margins.top(), 0.5);
            EXPECT_NEAR(m.right(), c.margins.right(), 0.5);
            EXPECT_NEAR(m.bottom(), c.margins.bottom(), 0.5);
        };
        expectSetup(dialog.printer()->pageLayout());
        // And as the dialog is confirmed, the printer's properties unopened.
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        expectSetup(printer->pageLayout());
    }
}

// No margin is laid smaller than the printer can print: each is raised to
// the printer's unprintable border where it is less, and kept where it is more.
TEST(PrintJob, MarginsAreRaisedToThePrintersMinimum)
{
    const struct {
        QMarginsF wanted, minimum, laid;
    } cases[] = {
        {{36, 36, 36, 36}, {12, 12, 12, 12}, {36, 36, 36, 36}},
        {{3, 3, 3, 3}, {12, 12, 12, 12}, {12, 12, 12, 12}},
        {{3, 40, 0, 10}, {12, 14, 12, 20}, {12, 40, 12, 20}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarginsWithin(c.wanted, c.minimum), c.laid);
}

// A range typed in the print dialog's "Pages" field, the way users write
// one, is the range printed (Qt's own check refuses every such range); one
// that does not read as pages is said and the dialog stays open.
TEST(PrintJob, ARangeTypedInThePagesFieldIsTaken)
{
    const struct {
        const char *typed;
        const char *range;   // nullptr: refused
    } cases[] = {{"2-3", "2-3"}, {" 2 - 3 ", "2-3"}, {"1,4-6", "1,4-6"}, {"8-20", "8-20"},
                 {"abc", nullptr}, {"3-2", nullptr}, {"", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList qtBoxes;   // Qt's own box, closed so a failing check cannot hang
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                qtBoxes << box->text();
                box->reject();
            }
        });
        closer.start();
        ScriptedInteraction script;
        QPrinter printer(QPrinter::HighResolution);
        PagesCheckingPrintDialog dialog(&printer, nullptr);
        auto *pages = dialog.findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
        auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
        if (!pages || !field)
            GTEST_SKIP() << "this Qt's print dialog has no Pages field";
        pages->setChecked(true);
        field->setText(QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_TRUE(qtBoxes.isEmpty()) << qtBoxes.join(QLatin1Char('|')).toStdString();
        if (c.range) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(printer.pageRanges().toString(), QString::fromLatin1(c.range));
            EXPECT_TRUE(script.messages.isEmpty());
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            ASSERT_EQ(script.messages.size(), 1);
            EXPECT_TRUE(script.messages[0].contains(QStringLiteral("does not read as pages")));
        }
    }
}
