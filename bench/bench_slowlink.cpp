// The window's thread while a large data file travels over a slow link: the
// longest it stands still (a timer of its own, ticking every 5 ms, looks) as
// the file is opened in a main window and then saved, from a local disk and
// through a reader and writer slowed to 1 MB/s (the travel's pace,
// platform/Transit.h: a sleep for each piece, as long as a megabyte a second
// takes). The parse, the year's fill and the text's making stand the thread
// still as long either way; the link must add nothing to that. A third run
// stands for sshfs, whose times are whole seconds and which swaps no two
// names: there a save reads the books again before its swap, and those
// bytes travel too.
//
//   bench_slowlink --benchmark_counters_tabular=true

#include "BenchFixtures.h"
#include "BenchWindows.h"
#include "app/Composition.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "platform/Transit.h"
#include "years/FileCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/stat.h>

using namespace BenchFixtures;

namespace {

ConsoleInteraction g_console;

// The window's thread's clock, and when the last carry of a file's bytes
// began and ended on it (-1: not yet, or still running).
QElapsedTimer g_clock;
qint64 g_carryBegan = -1;
qint64 g_carryEnded = -1;

// Times every carry through the carrier the composition installed.
void timeCarries()
{
    const Carrier installed = InstalledCarrier();
    SetCarrier([installed](Transit &transit, const TransitJob &job) {
        g_carryBegan = g_clock.elapsed();
        g_carryEnded = -1;
        installed(transit, job);
        g_carryEnded = g_clock.elapsed();
    });
}

// The longest time between two turns of the window's thread while it lives,
// and the longest part of such a time that fell within a carry (the link's
// own share: the first wait for the bytes, the progress window's showing
// and going), the work before and after it (the text made, the parse) left
// out.
class StallWatch {
public:
    StallWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turned(); });
        m_last = g_clock.elapsed();
        m_timer.start(5);
    }
    qint64 longestMs()
    {
        turned();
        return m_longest;
    }
    qint64 travellingMs() const { return m_travelling; }

private:
    void turned()
    {
        const qint64 now = g_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        if (g_carryBegan >= 0) {
            const qint64 from = std::max(m_last, g_carryBegan);
            const qint64 to = g_carryEnded < 0 ? now : std::min(now, g_carryEnded);
            if (to > from)
                m_travelling = std::max(m_travelling, to - from);
        }
        m_last = now;
    }

    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_travelling = 0;
};

int Years()
{
    return SmokeRun() ? 1 : 20;
}

// The link's bytes a second (0: a local disk), and whether the file system
// keeps whole seconds and swaps no names (1: as sshfs).
void Links(benchmark::internal::Benchmark *b)
{
    b->Args({0, 0})->Args({1 << 20, 0})->Args({1 << 20, 1});
    b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Times in whole seconds, the change time the time of writing, no two names
// swapped in one step: the file system calls of sshfs, for as long as it
// lives.
struct WholeSecondShare {
    explicit WholeSecondShare(bool on)
    {
        if (!on)
            return;
        FileSystemCalls calls;
        calls.fstat = [](int fd, struct stat *st) {
            const int r = ::fstat(fd, st);
            if (r == 0) {
                st->st_mtim.tv_nsec = 0;
                st->st_ctim = st->st_mtim;
            }
            return r;
        };
        calls.exchange = [](const QByteArray &, const QByteArray &) {
            errno = EINVAL;
            return -1;
        };
        SetFileSystemCalls(calls);
    }
    ~WholeSecondShare() { SetFileSystemCalls({}); }
};

void setLink(qint64 bytesPerSecond)
{
    if (bytesPerSecond == 0) {
        SetTransitPace({});
        return;
    }
    SetTransitPace([bytesPerSecond](qint64 bytes) {
        std::this_thread::sleep_for(std::chrono::microseconds(bytes * 1000000 / bytesPerSecond));
    });
}

// Opens the book in a shown window, types an entry and saves it, each step
// timed for the longest stall of the window's thread.
void BM_OpenAndSaveOverLink(benchmark::State &state)
{
    InstallBindings();
    g_clock.start();
    timeCarries();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Books.xml"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(FileText(Years())) < 0)
        qFatal("Cannot write the benchmark file");
    out.close();
    setLink(state.range(0));
    const WholeSecondShare share(state.range(1) != 0);
    qint64 openStall = 0, saveStall = 0, openMs = 0, saveMs = 0, openTravel = 0, saveTravel = 0;
    for (auto _ : state) {
        Coinhrbr window;
        window.show();
        QCoreApplication::processEvents();
        const QFileInfo file(path);
        QElapsedTimer took;
        {
            took.start();
            StallWatch watch;
            if (!OpenXMLFile(window, file)) {
                state.SkipWithError("the file did not open");
                break;
            }
            ReadData(window, file, true);
            QCoreApplication::processEvents();
            openStall = watch.longestMs();
            openTravel = watch.travellingMs();
            openMs = took.elapsed();
        }
        Transaction t = window.Ledger[window.EntryCount];
        t.Description = QStringLiteral("Typed entry");
        window.AddTransaction(t);
        window.WindowModified(Changed::Data, true);
        {
            took.start();
            StallWatch watch;
            if (!MenuFileSave_Action(window)) {
                state.SkipWithError("the save failed");
                break;
            }
            QCoreApplication::processEvents();
            saveStall = watch.longestMs();
            saveTravel = watch.travellingMs();
            saveMs = took.elapsed();
        }
        SetLocked(path, false);
    }
    setLink(0);
    state.counters["file_MB"] = double(FileText(Years()).size()) / 1e6;
    state.counters["open_ms"] = double(openMs);
    state.counters["open_longest_stall_ms"] = double(openStall);
    state.counters["open_travel_stall_ms"] = double(openTravel);
    state.counters["save_ms"] = double(saveMs);
    state.counters["save_travel_stall_ms"] = double(saveTravel);
    state.counters["save_longest_stall_ms"] = double(saveStall);
    if (!g_console.messages.isEmpty())
        state.SkipWithError(qPrintable(g_console.messages.join(QLatin1Char(' '))));
}
BENCHMARK(BM_OpenAndSaveOverLink)->Apply(Links);

}   // namespace
