// A long report prints off the window's thread: the window keeps answering,
// the progress window counts its pages, and Cancel prints nothing: no job
// reaches the printer, no PDF file is written.

#include "ReportFixture.h"

#include "controls/CarryWait.h"
#include "controls/Printing.h"
#include "platform/Transit.h"
#include "reports/RegisterReports.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

// What the window's thread saw while the report printed, from a timer of
// its own.
struct SeenMeanwhile {
    int ticks = 0;   // the timer fired while the report was carried
    bool progressShown = false;
    QString progressText;
    bool menusOff = true;
};

QStringList FilesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

enum class Output { PdfFile, Printer };

class ReportPrintingTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        InstallWindowCarrier();
    }
    void TearDown() override
    {
        SetTransitPace({});
        SetCarrier({});
        ReportTest::TearDown();
    }

    // A Selected Transaction list of many rows: a report of a dozen pages,
    // each laid out slowly, as a page of long texts is.
    void longList()
    {
        load();
        for (int r = 0; r < 600; ++r)
            w->CatTListBox->addRow({QStringLiteral("7/3/06"), QStringLiteral("Corner shop %1").arg(r), QStringLiteral("Food"),
                                    QStringLiteral("   Exp"), QStringLiteral("$80.00"), QStringLiteral("$80.00")});
        w->SelectDisplay = 600;
        SetTransitPace([](qint64) { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    }

    // The next print dialog is confirmed for the output at `path`: a PDF
    // file, or a printer whose queue is stood in for by that file.
    void confirm(Output output, const QString &path)
    {
        ui.printers.push_back([output, path](const PrinterSetup &setup) -> std::unique_ptr<Graphics> {
            if (output == Output::PdfFile)
                return OpenPdfGraphics(setup, path);
            auto printer = MakePrinter(setup);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            return PrinterGraphics::begin(std::move(printer));
        });
    }

    // Prints the list with a timer of the window's thread looking on; with
    // `cancel`, Cancel is pressed as soon as the progress window shows.
    SeenMeanwhile print(bool cancel)
    {
        SeenMeanwhile seen;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!Carrying())
                return;
            ++seen.ticks;
            if (w->menuBar()->isEnabled())
                seen.menusOff = false;
            QWidget *progress = CarryProgressWindow();
            if (!progress || !progress->isVisible() || seen.progressShown)
                return;
            seen.progressShown = true;
            if (auto *line = progress->findChild<QLabel *>())
                seen.progressText = line->text();
            if (cancel)
                progress->findChild<QPushButton *>()->click();
        });
        timer.start(20);
        PrintCM_Action(*w);
        timer.stop();
        return seen;
    }
};

}   // namespace

// A long print, to a PDF file or to a printer, shows its progress (the
// report's name and the page being laid out) and holds the menus back
// while the window keeps answering. Cancel in its progress window writes
// nothing and sends no job, and says nothing; uncancelled, every page is
// written.
TEST_F(ReportPrintingTest, CancelDuringALongPrintLeavesNoFileAndNoJob)
{
    longList();
    for (const bool cancel : {true, false}) {
        for (const Output output : {Output::PdfFile, Output::Printer}) {
            SCOPED_TRACE(QStringLiteral("cancel %1, output %2").arg(cancel).arg(int(output)).toStdString());
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Report.pdf"));
            confirm(output, path);
            const SeenMeanwhile seen = print(cancel);
            EXPECT_TRUE(seen.progressShown);
            EXPECT_TRUE(seen.progressText.startsWith(
                QStringLiteral("Printing \"Coinharbor Data - Selected Transaction Report, 2006-7\": page ")))
                << seen.progressText.toStdString();
            EXPECT_TRUE(seen.menusOff);
            EXPECT_GT(seen.ticks, 0);
            if (cancel) {
                EXPECT_TRUE(FilesIn(dir).isEmpty()) << FilesIn(dir).join(QLatin1Char(' ')).toStdString();
            } else {
                EXPECT_EQ(FilesIn(dir), QStringList({QStringLiteral("Report.pdf")}));
                EXPECT_TRUE(ReadAll(path).startsWith("%PDF"));
            }
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(CarryProgressWindow(), nullptr);
            EXPECT_TRUE(w->menuBar()->isEnabled());
        }
    }
}
