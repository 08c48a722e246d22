// A long report prints off the window's thread: the window keeps answering,
// the progress window counts its pages, and Cancel prints nothing: no job
// reaches the printer, no PDF file is written.

#include "ReportFixture.h"

#include "controls/CarryWait.h"
#include "controls/Printing.h"
#include "platform/Transit.h"
#include "reports/RegisterReports.h"
#include "reports/ReportPrinting.h"
#include "reports/SummaryReports.h"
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

// A print job that measures slowly, as one of long texts does: a report of
// one page whose layout takes long enough to show its progress.
class SlowJob : public Graphics {
public:
    SlowJob(std::unique_ptr<Graphics> job, std::chrono::milliseconds perMeasure)
        : m_job(std::move(job)), m_perMeasure(perMeasure)
    {
    }
    void TextFont(const QString &name) override { m_job->TextFont(name); }
    void TextSize(int size) override { m_job->TextSize(size); }
    void Bold(bool bold) override { m_job->Bold(bold); }
    void ForeColor(int red, int green, int blue) override { m_job->ForeColor(red, green, blue); }
    void DrawString(const QString &text, int x, int y) override { m_job->DrawString(text, x, y); }
    void DrawLine(int x1, int y1, int x2, int y2) override { m_job->DrawLine(x1, y1, x2, y2); }
    void FillRect(int x, int y, int width, int height) override { m_job->FillRect(x, y, width, height); }
    double StringWidth(const QString &text) override
    {
        std::this_thread::sleep_for(m_perMeasure);
        return m_job->StringWidth(text);
    }
    double TextAscent() override { return m_job->TextAscent(); }
    double TextDescent() override { return m_job->TextDescent(); }
    void NextPage() override { m_job->NextPage(); }
    QString CheckMark() override { return m_job->CheckMark(); }
    int Width() const override { return m_job->Width(); }
    int Height() const override { return m_job->Height(); }
    bool End() override { return m_job->End(); }
    QString JobError() const override { return m_job->JobError(); }
    void Drop() override { m_job->Drop(); }
    bool CanDrop() const override { return m_job->CanDrop(); }

private:
    std::unique_ptr<Graphics> m_job;
    std::chrono::milliseconds m_perMeasure;
};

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

    // The Category Summary of Food: one page, its texts measured slowly.
    void slowCategory()
    {
        load();
        w->CategoryMenu->setListIndex(0);
        perMeasure = std::chrono::milliseconds(10);
    }

    // The next print dialog is confirmed for the output at `path`: a PDF
    // file, or a printer whose queue is stood in for by that file.
    void confirm(Output output, const QString &path)
    {
        ui.printers.push_back([this, output, path](const PrinterSetup &setup) -> std::unique_ptr<Graphics> {
            std::unique_ptr<Graphics> job;
            if (output == Output::PdfFile) {
                job = OpenPdfGraphics(setup, path);
            } else {
                auto printer = MakePrinter(setup);
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(path);
                job = PrinterGraphics::begin(std::move(printer));
            }
            if (job && perMeasure.count() > 0)
                return std::make_unique<SlowJob>(std::move(job), perMeasure);
            return job;
        });
    }

    // Prints a report with a timer of the window's thread looking on; with
    // `cancel`, Cancel is pressed as soon as the progress window shows.
    SeenMeanwhile print(const std::function<void()> &report, bool cancel)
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
        report();
        timer.stop();
        return seen;
    }

    std::chrono::milliseconds perMeasure {0};
};

}   // namespace

// A long print, to a PDF file or to a printer, shows its progress (the
// report's name and the page being laid out) and holds the menus back
// while the window keeps answering. Cancel in its progress window writes
// nothing and sends no job, and says nothing; uncancelled, every page is
// written. So for a report of many pages and for the Category Summary,
// whose one page is slow to lay out.
TEST_F(ReportPrintingTest, CancelDuringALongPrintLeavesNoFileAndNoJob)
{
    const struct {
        const char *name;
        std::function<void()> setUp;
        std::function<void()> report;
        QString progress;
    } reports[] {
        {"selected", [this] { longList(); }, [this] { PrintCM_Action(*w); },
         QStringLiteral("Printing \"Coinharbor Data - Selected Transaction Report, 2006-7\": page ")},
        {"category", [this] { slowCategory(); }, [this] { PrintCV_Action(*w); },
         QStringLiteral("Printing \"Coinharbor Data - Category Summary, Food, 2006-7\": page 1")},
    };
    for (const auto &report : reports) {
        report.setUp();
        for (const bool cancel : {true, false}) {
            for (const Output output : {Output::PdfFile, Output::Printer}) {
                SCOPED_TRACE(QStringLiteral("%1, cancel %2, output %3")
                                 .arg(QLatin1String(report.name))
                                 .arg(cancel)
                                 .arg(int(output))
                                 .toStdString());
                QTemporaryDir dir;
                const QString path = dir.filePath(QStringLiteral("Report.pdf"));
                confirm(output, path);
                const SeenMeanwhile seen = print(report.report, cancel);
                EXPECT_TRUE(seen.progressShown);
                EXPECT_TRUE(seen.progressText.startsWith(report.progress)) << seen.progressText.toStdString();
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
        SetTransitPace({});
        perMeasure = std::chrono::milliseconds(0);
    }
}

// Cancel pressed while the pages laid out go to the printer: the pages not
// yet sent are not sent, the job is dropped, and nothing says the report
// was printed.
TEST_F(ReportPrintingTest, CancelWhileThePagesGoToThePrinterDropsTheJob)
{
    struct Seen {
        QStringList drawn;
        bool ended = false;
        bool dropped = false;
    } seen;
    Transit *carried = nullptr;
    class Job : public RecordingGraphics {
    public:
        Job(Seen &seen, Transit *&carried) : RecordingGraphics(612, 792), m_seen(seen), m_carried(carried) { }
        void DrawString(const QString &text, int x, int y) override
        {
            RecordingGraphics::DrawString(text, x, y);
            m_seen.drawn << text;
        }
        // The user's Cancel, as the second page begins.
        void NextPage() override
        {
            RecordingGraphics::NextPage();
            if (m_carried)
                m_carried->stop();
        }
        bool End() override { return m_seen.ended = true; }
        void Drop() override { m_seen.dropped = true; }

    private:
        Seen &m_seen;
        Transit *&m_carried;
    };
    SetCarrier([&carried](Transit &transit, const TransitJob &job) {
        carried = &transit;
        job(transit);
    });
    const bool printed =
        PrintReportOnto(std::make_unique<Job>(seen, carried), QStringLiteral("Report"), [](Graphics &g) {
            for (int page = 1; page <= 3; ++page) {
                if (page > 1)
                    g.NextPage();
                g.DrawString(QStringLiteral("page %1").arg(page), 10, 10);
            }
        });
    EXPECT_FALSE(printed);
    EXPECT_FALSE(seen.ended) << "the job was sent";
    EXPECT_TRUE(seen.dropped);
    EXPECT_EQ(seen.drawn, QStringList({QStringLiteral("page 1"), QStringLiteral("page 2")}));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
}
