#include "controls/Fonts.h"
#include "controls/Graphics.h"
#include "controls/Interaction.h"
#include "controls/Printing.h"
#include "platform/SafeWrite.h"
#include "support/FileBytes.h"
#include "support/Waits.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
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
    p.start(pdftotext, {path, QStringLiteral("-")});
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
            if (!file || !file->isEnabled())
                return;   // a real printer is chosen: this machine cannot be tested so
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
