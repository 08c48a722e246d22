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
//                            written;
//   BM_RecoveryWrites        five minutes of ticks, 2 s apart, with copies
//                            on: the bytes written and the processor time
//                            a tick costs (see the function);
//   BM_RecoveryMemory        the largest year's memory, step by step, with
//                            changes unsaved (see the function).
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
#include <QPair>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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
// timed share the machine with them. The window's thread waits for its
// events as the program's does, idle between them: a loop asking for
// events again and again would keep a core busy the user's pause leaves
// free, and count as processor time of the window's.
void pause(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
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

// The time of the last change the window's recovery copy holds, its
// journal's included; invalid while it has none.
QDateTime heldChange(Coinhrbr &w)
{
    return RecoveryChangeKept(w);
}

// From a tick to a copy that holds it: a whole copy the first time, an
// entry of its journal after.
void BM_RecoveryCopyWritten(benchmark::State &state)
{
    Coinhrbr &w = windowOf(entriesOf(state));
    const int row = w.TransListBox->rowCount() / 2;
    for (auto _ : state) {
        const QDateTime ticked = QDateTime::currentDateTime();
        tick(w, row);
        while (!(heldChange(w) >= ticked))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["copy_MB"] = double(QFileInfo(RecoveryCopyOf(w)).size()) / (1 << 20);
    counters(state, w);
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

// What this process has handed the system to write (wchar) and what the
// system has sent to the disk for it (write_bytes), from /proc/self/io;
// -1 where the kernel gives no such line.
struct BytesWritten {
    qint64 handed = -1;
    qint64 toDisk = -1;
};
// The fields of a file of the kernel's "name: value unit" lines, by name;
// empty where it cannot be read.
QMap<QByteArray, QByteArray> kernelFields(const QString &path)
{
    QMap<QByteArray, QByteArray> fields;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fields;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed().split(' ').value(0));
    }
    return fields;
}

BytesWritten bytesWritten()
{
    const QMap<QByteArray, QByteArray> io = kernelFields(QStringLiteral("/proc/self/io"));
    BytesWritten b;
    if (io.contains("wchar"))
        b.handed = io.value("wchar").toLongLong();
    if (io.contains("write_bytes"))
        b.toDisk = io.value("write_bytes").toLongLong();
    return b;
}

// Processor time so far, in milliseconds: the window's thread's (this
// one's), and that of every other thread of the process, those that have
// ended included (the copy's thread and the threads it makes the text on,
// Qt's own few aside).
struct ProcessorTime {
    double window = 0;
    double others = 0;
};
ProcessorTime processorTime()
{
    const auto ms = [](const rusage &use) {
        const auto of = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        return of(use.ru_utime) + of(use.ru_stime);
    };
    rusage all {};
    rusage mine {};
    getrusage(RUSAGE_SELF, &all);
    getrusage(RUSAGE_THREAD, &mine);
    return {ms(mine), ms(all) - ms(mine)};
}

// A window on the generated file of `entries` entries in `years` years
// (the final year shown), kept to the end of the process.
Coinhrbr &windowOfYears(int entries, int years)
{
    static QMap<QPair<int, int>, Coinhrbr *> windows;
    auto it = windows.find({entries, years});
    if (it == windows.end())
        it = windows.insert({entries, years}, openWindow(fileOf(entries, years)).release());
    return **it;
}

// Five minutes of steady editing with the recovery copies on: 150 ticks of
// a register row's OK box, 2 s apart, in a book of range(0) entries in
// range(1) years, until the copy holds the last of them. Then editing
// stops, and the whole copy made once it has stopped a while is counted
// apart (`idle_*`).
void BM_RecoveryWrites(benchmark::State &state)
{
    const int ticks = SmokeRun() ? 3 : 150;
    const int apartMs = SmokeRun() ? 20 : 2000;
    Coinhrbr &w = windowOfYears(entriesOf(state), int(state.range(1)));
    const double bookMB = double(QFileInfo(fileOf(entriesOf(state), int(state.range(1)))).size()) / (1 << 20);
    const int row = w.TransListBox->rowCount() / 2;
    for (auto _ : state) {
        const BytesWritten before = bytesWritten();
        const ProcessorTime cpuBefore = processorTime();
        QElapsedTimer clock;
        clock.start();
        QDateTime last;
        for (int k = 0; k < ticks; ++k) {
            pause(int(qint64(k) * apartMs - clock.elapsed()));
            last = QDateTime::currentDateTime();
            tick(w, row);
            settle(w);
        }
        while (!(heldChange(w) >= last))
            pause(100);
        const BytesWritten after = bytesWritten();
        const ProcessorTime cpuAfter = processorTime();
        const QString copy = RecoveryCopyOf(w);
        QElapsedTimer idle;
        idle.start();
        while (RecoveryCopyOf(w) == copy && idle.elapsed() < (SmokeRun() ? 100 : 45000))
            pause(200);
        const BytesWritten idled = bytesWritten();
        state.counters["book_MB"] = bookMB;
        // The copies' cost apart from the window's: the tick, its repaint
        // and the events of the pauses are the window's thread's.
        state.counters["copy_cpu_ms_per_tick"] = (cpuAfter.others - cpuBefore.others) / ticks;
        state.counters["window_cpu_ms_per_tick"] = (cpuAfter.window - cpuBefore.window) / ticks;
        state.counters["handed_MB"] = double(after.handed - before.handed) / (1 << 20);
        state.counters["handed_KB_per_tick"] = double(after.handed - before.handed) / 1024 / ticks;
        state.counters["disk_MB"] = double(after.toDisk - before.toDisk) / (1 << 20);
        state.counters["target_MB"] = 2 * bookMB + double(ticks) * 16 / 1024;
        state.counters["idle_copy_MB"] = double(idled.handed - after.handed) / (1 << 20);
        state.counters["idle_copy_s"] = RecoveryCopyOf(w) == copy ? -1 : double(idle.elapsed()) / 1e3;
    }
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

// The process's resident memory in megabytes, now and at its peak since
// the peak was last started anew (/proc/self/status: VmRSS, VmHWM).
struct Resident {
    double now = -1;
    double peak = -1;
};
Resident resident()
{
    const QMap<QByteArray, QByteArray> status = kernelFields(QStringLiteral("/proc/self/status"));
    Resident r;
    if (status.contains("VmRSS"))
        r.now = status.value("VmRSS").toDouble() / 1024;
    if (status.contains("VmHWM"))
        r.peak = status.value("VmHWM").toDouble() / 1024;
    return r;
}

// What the program's allocations hold now, in megabytes (glibc's count
// over every arena: in use, and mapped for large blocks); -1 elsewhere.
// Beside the resident memory it tells memory in use from memory the
// allocator keeps free.
double heapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1 << 20);
#else
    return -1;
#endif
}

// Starts the peak anew from what is resident now; false where the system
// does not let it (/proc/self/clear_refs, Linux 4.0 on).
bool startPeakAnew()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Where the memory of the largest year goes with changes unsaved: the
// window opened, then each step (a delete and its first, whole, copy; a
// tick a second for 20 s, each kept by its own copy or journal entry; the
// whole copy editing's stop makes, at most 45 s later) with the peak it
// reached and what stays resident after it, and the process's peak over
// all, against the file's size. Run it alone in its process
// (--benchmark_filter=BM_RecoveryMemory/450000), the file on disk already.
void BM_RecoveryMemory(benchmark::State &state)
{
    const QString path = fileOf(entriesOf(state), 1);
    const double fileMB = double(QFileInfo(path).size()) / (1 << 20);
    for (auto _ : state) {
        startPeakAnew();
        std::unique_ptr<Coinhrbr> w = openWindow(path);
        settle(*w);
        const Resident opened = resident();
        state.counters["opened_heap_MB"] = heapInUse();
        double highest = opened.peak;
        const auto step = [&](const char *name, const std::function<void()> &what) {
            const bool anew = startPeakAnew();
            what();
            const Resident r = resident();
            highest = std::max(highest, r.peak);
            state.counters[std::string(name) + "_peak_MB"] = anew ? r.peak : -1;
            state.counters[std::string(name) + "_MB"] = r.now;
            state.counters[std::string(name) + "_heap_MB"] = heapInUse();
        };
        const auto kept = [&w](const QDateTime &changed) {
            while (!(heldChange(*w) >= changed))
                pause(50);
        };
        step("first_copy", [&] {
            const QDateTime changed = QDateTime::currentDateTime();
            w->TransListBox->setListIndex(w->TransListBox->rowCount() / 2);
            DeleteTrans_Action(*w);
            settle(*w);
            kept(changed);
        });
        step("ticks", [&] {
            const int row = w->TransListBox->rowCount() / 2;
            for (int k = 0; k < (SmokeRun() ? 2 : 20); ++k) {
                const QDateTime changed = QDateTime::currentDateTime();
                tick(*w, row);
                settle(*w);
                pause(SmokeRun() ? 10 : 1000);
                kept(changed);
            }
        });
        step("stopped", [&] {
            const QString copy = RecoveryCopyOf(*w);
            QElapsedTimer waited;
            waited.start();
            while (RecoveryCopyOf(*w) == copy && waited.elapsed() < (SmokeRun() ? 100 : 45000))
                pause(200);
        });
        state.counters["file_MB"] = fileMB;
        state.counters["opened_MB"] = opened.now;
        state.counters["opened_peak_MB"] = opened.peak;
        state.counters["peak_MB"] = highest;
        state.counters["peak_per_file"] = highest / fileMB;
        // The window's copy goes with it.
        w.reset();
        QCoreApplication::processEvents();
    }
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
// A household book (about 200 KB), twenty years (about 9 MB, the final one
// shown) and the largest year.
BENCHMARK(BM_RecoveryWrites)
    ->Args({1400, 1})
    ->Args({64000, 20})
    ->Args({450000, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_RecoveryMemory)->Arg(450000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OpenYearInWindow)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}   // namespace
