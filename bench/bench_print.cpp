// The report frame printing rows to a PDF file: header, five cells a row
// (two of them right-aligned amounts, one clipped), page breaks, footer and
// the category graph at the end, through the same drawing surface a real
// print job uses.
//
// Run by hand for the figures, e.g.
//   bench_print --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// COINHARBOR_BENCH_PDF=out.pdf keeps the last PDF written.

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "app/Composition.h"
#include "controls/Graphics.h"
#include "controls/Printing.h"
#include "document/CoinhrbrData.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "reports/RegisterReports.h"
#include "reports/ReportFrame.h"
#include "views/Graph.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

long peakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void PrintFrame(Graphics &g, int rows)
{
    ReportStyle style;
    style.title = QStringLiteral("Transaction Report");
    style.titleXPortrait = 200;
    style.titleXLandscape = 350;
    style.paged = true;
    style.footerBelowRule = 14;
    ReportFrame f(g, style, QStringLiteral("2006-7"), [](ReportFrame &frame) {
        frame.g().DrawString(QStringLiteral("Date"), 5, 65);
        frame.g().DrawString(QStringLiteral("Description"), 80, 65);
        frame.g().DrawString(QStringLiteral("Amount"), frame.W() - 120, 65);
        frame.g().DrawString(QStringLiteral("Balance"), frame.W() - 60, 65);
    });
    for (int i = 0; i < rows; ++i) {
        f.beginRow();
        f.left(QStringLiteral("%1/07/06").arg(i % 28 + 1), 5);
        f.left(ClipString(g, QStringLiteral("Supermarket purchase number %1 with a long note").arg(i), 150),
               80);
        f.left(QStringLiteral("Groceries"), 240);
        f.right(i % 3 ? QStringLiteral("$1,234.56") : QStringLiteral("($98.10)"), f.W() - 80);
        f.right(QStringLiteral("$%1.00").arg(100000 + i), f.W() - 10);
        f.endRow();
    }
    const int rule = f.finish();
    CoinhrbrData d;
    d.GraphValid = true;
    d.GraphColumns = 12;
    d.GraphData = {QString()};
    d.GraphAxis = {QString()};
    for (int m = 0; m < 12; ++m) {
        d.GraphData << QString::number(50 + 17 * m) + QStringLiteral(".25");
        d.GraphAxis << QStringLiteral("   M%1").arg(m + 1);
    }
    d.BudgetDollars = 150;
    g.TextFont(QStringLiteral("Helvetica"));
    g.TextSize(10);
    DrawGraph(d, g, 1, rule + 20);
}

void BM_FrameToPdf(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("COINHARBOR_BENCH_PDF");
    const QString path = kept.isEmpty() ? dir.filePath(QStringLiteral("frame.pdf")) : kept;
    PrinterSetup setup;
    setup.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                               QPageLayout::Point);
    const long before = peakKilobytes();
    for (auto _ : state) {
        auto g = OpenPdfGraphics(setup, path);
        if (!g) {
            state.SkipWithError("cannot write the PDF");
            return;
        }
        PrintFrame(*g, rows);
    }
    state.counters["pdf_kB"] = QFileInfo(path).size() / 1024.0;
    state.counters["peak_growth_kB"] = static_cast<double>(peakKilobytes() - before);
}

void RowArgs(benchmark::internal::Benchmark *b)
{
    if (BenchFixtures::SmokeRun())
        b->Arg(100);
    else
        b->Arg(1000)->Arg(5000)->Arg(20000);
    b->Unit(benchmark::kMillisecond);
}

// The Transaction Report of the figures' year (5,000 entries, all accounts,
// the whole year) from a shown main window's register to a PDF file: the
// register's cells read, clipped, measured and drawn, page after page.
void BM_TransactionReportToPdf(benchmark::State &state)
{
    ConsoleInteraction console;
    console.echo = false;
    QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("COINHARBOR_BENCH_PDF");
    console.pdfPath = kept.isEmpty() ? dir.filePath(QStringLiteral("transactions.pdf")) : kept;
    InstallBindings();
    Coinhrbr w;
    Coinhrbr::SetBinder({});
    const QFileInfo file(BenchFixtures::FilePath(1));
    if (!OpenXMLFile(w, file)) {
        state.SkipWithError("the generated file did not open");
        return;
    }
    ReadData(w, file, false);
    w.show();
    w.AccountMenu->setListIndex(0);
    QCoreApplication::processEvents();
    for (auto _ : state)
        PrintTransactions(w, 0);
    state.counters["rows"] = w.TransDisplay + 1;
    state.counters["pdf_kB"] = QFileInfo(console.pdfPath).size() / 1024.0;
}

}   // namespace

BENCHMARK(BM_FrameToPdf)->Apply(RowArgs);
BENCHMARK(BM_TransactionReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
