// The interactions that rebuild the register, in a shown main window holding
// one generated year of N entries (two accounts, 80 categories, seed 1), at
// N = 1,000, 10,000, 50,000 and 450,000 (the largest one-year file the
// program accepts). Each time runs from the user's command to the window
// brought up to date (the events that follow, the deferred redisplay and
// the repaint included):
//
//   BM_DeleteInWindow        Delete of a register row in the middle;
//   BM_SaveNewInWindow       Save in New Transaction (an entry in mid-year);
//   BM_SaveEditInWindow      Save in Edit Transaction (a new description);
//                            these three with the recovery copies off (/0)
//                            and on (/1);
//   BM_PopupToOneAccount     the account popup, All Accounts to account 1;
//   BM_PopupToAllAccounts    the account popup, account 1 to All Accounts;
//   BM_SelectYear            File > Select Year, between the two years of a
//                            file of N entries (N/2 a year);
//   BM_OpenYearInWindow      the year opened in a new main window to its
//                            balances (OpenXMLFile, ReadData, shown);
//   BM_TickInWindow          a register row's OK box ticked or cleared, with
//                            the recovery copies off (/0) and on (/1): one
//                            tick each 150 ms, so copies are being made
//                            while the ticks are timed;
//   BM_RecoveryHold          what a recovery copy holds the window's thread
//                            for: the records copied, the file's pieces taken;
//   BM_RecoveryCopyWritten   from a tick to its recovery copy in place;
//   BM_RecoveryChangeDuringCopy  the same for a tick made while a copy is
//                            written.
//
// Every window here keeps recovery copies, as the program's do (into the
// temporary state folder of the benchmarks' main), but where a benchmark's
// /0 turns them off.
//
// peak_rss_MB is the process's peak: run one size per process
// (--benchmark_filter='/450000$') with the files already on disk in
// COINHARBOR_BENCH_DIR (generated there at first use otherwise, which
// raises the peak of that run), so the peak is the window's own.
// A smoke run (COINHARBOR_BENCH_SMOKE=1) uses 300 entries for every size.

#include "BenchFixtures.h"
#include "app/RecoveryCopies.h"
#include "app/RecoveryOffer.h"
#include "datafile/xmlDataDocument.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "OpenInWindow.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "document/RegisterRows.h"
#include "entry/EntryHandlers.h"
#include "entry/Threader.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"
#include "mainwindow/Coinhrbr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace BenchFixtures;

namespace {

ConsoleInteraction g_console;

int entriesOf(const benchmark::State &state)
{
    return SmokeRun() ? 300 : int(state.range(0));
}

QString folder()
{
    const QString kept = qEnvironmentVariable("COINHARBOR_BENCH_DIR");
    if (!kept.isEmpty())
        return kept;
    static QTemporaryDir dir;
    return dir.path();
}

// The generated file of `entries` entries in `years` years, made at first use.
QString fileOf(int entries, int years)
{
    GeneratorOptions o;
    o.years = years;
    o.entries = entries / years;
    o.accounts = 2;
    o.categories = 80;
    o.seed = 1;
    const QString path =
        QDir(folder()).filePath(QStringLiteral("edits-%1y-%2e-2a-80c-s1.xml").arg(years).arg(o.entries));
    if (!QFileInfo::exists(path)) {
        const GenerateResult r = GenerateDataFile(path, o);
        if (!r.ok)
            qFatal("generating failed: %s", qPrintable(r.error));
    }
    return path;
}

std::unique_ptr<Coinhrbr> openWindow(const QString &path)
{
    return OpenShownWindow(QFileInfo(path));
}

// One window per size, shared by the benchmarks of that size.
Coinhrbr &windowOf(int entries)
{
    // Kept to the end of the process (a window must go before the
    // application object, which static objects outlive).
    static QMap<int, Coinhrbr *> windows;
    auto it = windows.find(entries);
    if (it == windows.end())
        it = windows.insert(entries, openWindow(fileOf(entries, 1)).release());
    Coinhrbr &w = **it;
    // Every benchmark starts from the register of all accounts.
    if (w.AccountMenu->listIndex() != 0) {
        w.AccountMenu->setListIndex(0);
        QCoreApplication::processEvents();
    }
    return w;
}

// Until the deferred redisplay has run and the window has repainted.
void settle(Coinhrbr &w)
{
    QCoreApplication::processEvents();
    while (Threader::Pending(w))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// While it lives, the window keeps recovery copies only when the
// benchmark's second argument is 1 (the program's way), none with 0.
class CopiesAsAsked {
public:
    CopiesAsAsked(Coinhrbr &w, const benchmark::State &state) : m_window(w), m_marked(w.handlers.ChangesMarked)
    {
        if (state.range(1) == 0)
            w.handlers.ChangesMarked = nullptr;
    }
    ~CopiesAsAsked() { m_window.handlers.ChangesMarked = m_marked; }
    CopiesAsAsked(const CopiesAsAsked &) = delete;
    CopiesAsAsked &operator=(const CopiesAsAsked &) = delete;

private:
    Coinhrbr &m_window;
    const std::function<void()> m_marked;
};

void counters(benchmark::State &state, const Coinhrbr &w)
{
    state.counters["register_rows"] = w.TransListBox->rowCount();
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

// The events of `ms` milliseconds, as a user's pause between two edits:
// the recovery copies of the edits before are made meanwhile, so the edits
// timed share the machine with them.
void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// 150 ms; a smoke run keeps it short, so the benchmarks only run.
int betweenEditsMs()
{
    return SmokeRun() ? 10 : 150;
}

// The longest of the timed edits, beside the mean the benchmark gives: a
// copy's moment on the window's thread would show here.
class LongestEdit {
public:
    void start() { m_timer.start(); }
    void stop() { m_longestNs = std::max(m_longestNs, m_timer.nsecsElapsed()); }
    void report(benchmark::State &state) const { state.counters["longest_ms"] = double(m_longestNs) / 1e6; }

private:
    QElapsedTimer m_timer;
    qint64 m_longestNs = 0;
};

void BM_DeleteInWindow(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    const CopiesAsAsked copies(w, state);
    LongestEdit longest;
    for (auto _ : state) {
        state.PauseTiming();
        pause(betweenEditsMs());
        const int row = w.TransListBox->rowCount() / 2;
        w.TransListBox->setListIndex(row);
        state.ResumeTiming();
        longest.start();
        DeleteTrans_Action(w);
        settle(w);
        longest.stop();
    }
    longest.report(state);
    counters(state, w);
}

void BM_SaveNewInWindow(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    const CopiesAsAsked copies(w, state);
    const Transaction &middle = w.Ledger[w.EntryCount / 2];
    const QString day = QString::number(middle.Day), month = QString::number(middle.Month);
    TransactionNew *sheet = OpenTransactionNew(w);
    settle(w);
    LongestEdit longest;
    for (auto _ : state) {
        state.PauseTiming();
        pause(betweenEditsMs());
        sheet->DayField->setText(day);
        sheet->MonthField->setText(month);
        sheet->AmntField->setText(QStringLiteral("12.34"));
        sheet->NTCatMenu->setListIndex(1);
        sheet->DescField->setText(QStringLiteral("Typed entry"));
        state.ResumeTiming();
        longest.start();
        sheet->SaveButton->click();
        settle(w);
        longest.stop();
    }
    sheet->TNCloseButton->click();
    settle(w);
    longest.report(state);
    counters(state, w);
}

void BM_SaveEditInWindow(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    const CopiesAsAsked copies(w, state);
    int n = 0;
    LongestEdit longest;
    for (auto _ : state) {
        state.PauseTiming();
        pause(betweenEditsMs());
        const int row = w.TransListBox->rowCount() / 2;
        w.TransListBox->setListIndex(row);
        TransactionEdit *sheet = OpenTransactionEdit(w, w.TransRows->LedgerIndexAt(row));
        settle(w);
        sheet->DescField->setText(QStringLiteral("Edited %1").arg(++n));
        state.ResumeTiming();
        longest.start();
        sheet->SaveButton->click();
        settle(w);
        longest.stop();
    }
    longest.report(state);
    counters(state, w);
}

void BM_PopupToOneAccount(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    for (auto _ : state) {
        w.AccountMenu->setListIndex(1);
        settle(w);
        state.PauseTiming();
        w.AccountMenu->setListIndex(0);
        settle(w);
        state.ResumeTiming();
    }
    counters(state, w);
}

void BM_PopupToAllAccounts(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        w.AccountMenu->setListIndex(1);
        settle(w);
        state.ResumeTiming();
        w.AccountMenu->setListIndex(0);
        settle(w);
    }
    counters(state, w);
}

// The Category/Month View of the category most entries use, all months,
// chosen in its popup: the view's list rebuilt from the whole year.
void BM_CategoryMonthView(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    QMap<int, int> uses;   // by category key
    for (int p = 1; p <= w.EntryCount; ++p)
        ++uses[CategoryKeyOf(w.Ledger[p].Kind)];
    int busiest = 1;
    for (int c = 1; c <= w.CategoryCount; ++c)
        if (uses.value(w.Categories[c].CatNo) > uses.value(w.Categories[busiest].CatNo))
            busiest = c;
    w.ViewTabPanel->setValue(1);
    settle(w);
    for (auto _ : state) {
        state.PauseTiming();
        w.CatTMenu->setListIndex(-1);
        w.CatMMenu->setListIndex(0);
        settle(w);
        state.ResumeTiming();
        w.CatTMenu->setListIndex(busiest - 1);
        settle(w);
    }
    state.counters["view_rows"] = w.CatTListBox->rowCount();
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
    w.ViewTabPanel->setValue(0);
    settle(w);
}

void BM_SelectYear(benchmark::State &state)
{
    auto w = openWindow(fileOf(entriesOf(state), 2));
    const int first = w->FirstYear, last = w->FinalYear;
    for (auto _ : state) {
        const int year = w->Year == last ? first : last;
        w->Event_EnableMenuItems();
        w->DispatchMenu(QStringLiteral("SelectYear%1").arg(year));
        settle(*w);
        if (w->Year != year)
            state.SkipWithError("the year was not selected");
    }
    counters(state, *w);
}

void BM_OpenYearInWindow(benchmark::State &state)
{
    const QString path = fileOf(entriesOf(state), 1);
    int rows = 0;
    for (auto _ : state) {
        auto w = openWindow(path);
        rows = w->TransListBox->rowCount();
        state.PauseTiming();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["register_rows"] = rows;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

// A tick as the register's box gives it.
void tick(Coinhrbr &w, int row)
{
    w.TransListBox->setCellCheck(row, 0, !w.TransListBox->cellCheck(row, 0));
    w.handlers.TransListBox_CellAction(row, 0);
}


void BM_TickInWindow(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    const CopiesAsAsked copies(w, state);
    const int row = w.TransListBox->rowCount() / 2;
    LongestEdit longest;
    for (auto _ : state) {
        longest.start();
        tick(w, row);
        settle(w);
        longest.stop();
        state.PauseTiming();
        pause(betweenEditsMs());
        state.ResumeTiming();
    }
    longest.report(state);
    counters(state, w);
}

void BM_RecoveryHold(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    qint64 recordsNs = 0;
    // The room a keeper makes on its copy's thread before its first copy.
    CoinhrbrData records;
    records.MakeRoomForEntries(w.EntryCount + w.EntryCount / 8 + 1024);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        records.CopyRecordsOf(w);
        recordsNs += t.nsecsElapsed();
        xmlDataDocument::PiecesForCopy pieces;
        w.xmlData->piecesForCopy(w.Year, pieces);
        benchmark::DoNotOptimize(pieces.pieces.size());
    }
    state.counters["records_ms"] = double(recordsNs) / 1e6 / double(state.iterations());
    counters(state, w);
}

void BM_RecoveryCopyWritten(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    const int row = w.TransListBox->rowCount() / 2;
    for (auto _ : state) {
        const QString before = RecoveryCopyOf(w);
        tick(w, row);
        while (RecoveryCopyOf(w) == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["copy_MB"] = double(QFileInfo(RecoveryCopyOf(w)).size()) / (1 << 20);
    counters(state, w);
}

// The time of the last change the window's recovery copy holds; invalid
// while it has none.
QDateTime heldChange(Coinhrbr &w)
{
    const QString copy = RecoveryCopyOf(w);
    const std::optional<RecoveryNote> note = copy.isEmpty() ? std::nullopt : ReadRecoveryNote(copy);
    return note ? QDateTime::fromString(note->lastChange, Qt::ISODateWithMs) : QDateTime();
}

// The worst case of a change's wait for its copy: a tick made just after
// a copy began (the one of the tick before it) waits for that copy, then
// for its own. Timed from the second tick to a copy in place that holds it.
void BM_RecoveryChangeDuringCopy(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    const int row = w.TransListBox->rowCount() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        tick(w, row);
        settle(w);
        pause(kRecoveryDelayMs + 20);
        state.ResumeTiming();
        // Taken before the tick: the change is stamped during it.
        const QDateTime ticked = QDateTime::currentDateTime();
        tick(w, row);
        while (!(heldChange(w) >= ticked))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    counters(state, w);
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int n : {1000, 10000, 50000, 450000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

// The edits with recovery copies off (0) and on (1).
void sizesAndCopies(benchmark::internal::Benchmark *b)
{
    b->ArgsProduct({{1000, 10000, 50000, 450000}, {0, 1}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);
}

BENCHMARK(BM_DeleteInWindow)->Apply(sizesAndCopies);
BENCHMARK(BM_SaveNewInWindow)->Apply(sizesAndCopies);
BENCHMARK(BM_SaveEditInWindow)->Apply(sizesAndCopies);
BENCHMARK(BM_PopupToOneAccount)->Apply(sizes);
BENCHMARK(BM_PopupToAllAccounts)->Apply(sizes);
BENCHMARK(BM_CategoryMonthView)->Apply(sizes);
BENCHMARK(BM_SelectYear)->Apply(sizes);
BENCHMARK(BM_TickInWindow)
    ->ArgsProduct({{1000, 50000, 450000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK(BM_RecoveryHold)->Apply(sizes);
BENCHMARK(BM_RecoveryCopyWritten)->Apply(sizes);
BENCHMARK(BM_RecoveryChangeDuringCopy)->Apply(sizes);
BENCHMARK(BM_OpenYearInWindow)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}   // namespace
