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
// BM_SaveWhileLinkHangs drops the link during a save, as a port blocked
// under sshfs does: the share's calls hang in the kernel until it is back.
// It times the longest stall of the window's thread while the link hangs,
// how long the Cancel of the save takes to give the window back, and a
// second Save while the link still hangs, whose looks at the books (the
// flag, the test-open) are given up and said.
//
//   bench_slowlink --benchmark_counters_tabular=true

#include "BenchFixtures.h"
#include "BenchWindows.h"
#include "StallWatch.h"
#include "app/Composition.h"
#include "controls/CarryWait.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/Transit.h"
#include "support/ForwardingWriter.h"
#include "support/StandInShare.h"
#include "years/FileCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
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

// The book of Years() years, as Books.xml in `dir`.
QString writeBook(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Books.xml"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(FileText(Years())) < 0)
        qFatal("Cannot write the benchmark file");
    return path;
}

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
    const QString path = writeBook(dir);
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

// The system's writer, whose writes to the data file pass the link; the
// link drops once `dropAt` bytes of the file went through.
class LinkWriter : public ForwardingWriter {
public:
    LinkWriter(HangingLink &link, qint64 dropAt) : m_link(link), m_dropAt(dropAt) { }
    bool begin(const QString &target, const WriteOptions &options) override
    {
        m_mine = target.endsWith(QStringLiteral("Books.xml"));
        return ForwardingWriter::begin(target, options);
    }
    qint64 write(const char *data, qint64 size) override
    {
        if (m_mine && m_written >= m_dropAt)
            m_link.hang();
        passLink();
        m_written += size;
        return ForwardingWriter::write(data, size);
    }
    bool sync() override
    {
        passLink();
        return ForwardingWriter::sync();
    }
    bool replace() override
    {
        passLink();
        return ForwardingWriter::replace();
    }

private:
    void passLink()
    {
        if (m_mine)
            m_link.pass();
    }

    HangingLink &m_link;
    const qint64 m_dropAt;
    bool m_mine = false;
    qint64 m_written = 0;
};

// Runs `step` with the window's thread watched; once the link has held a
// call for `cancelAfterMs`, Cancel is pressed in the progress window.
// Gives the longest stall while the link held a call, and when Cancel was
// pressed (-1: never).
std::pair<qint64, qint64> whileLinkHangs(HangingLink &link, const std::function<void()> &step, qint64 cancelAfterMs)
{
    qint64 longest = 0;
    qint64 last = -1;
    qint64 heldSince = -1;
    qint64 cancelled = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = g_clock.elapsed();
        const bool holding = link.waiting() > 0;
        if (holding && last >= 0)
            longest = std::max(longest, now - last);
        last = holding ? now : -1;
        if (holding && heldSince < 0)
            heldSince = now;
        if (cancelAfterMs >= 0 && cancelled < 0 && heldSince >= 0 && now - heldSince >= cancelAfterMs)
            if (QWidget *progress = CarryProgressWindow())
                if (auto *cancel = progress->findChild<QPushButton *>()) {
                    cancelled = now;
                    cancel->click();
                }
    });
    timer.start(5);
    step();
    timer.stop();
    return {longest, cancelled};
}

// A 15 MB book saved at 1 MB/s; the link drops once 5 MB went through (five
// seconds in) and stays down. Cancel is pressed after 7 s of it, past the
// 5 s after which the progress line says the share cannot be reached.
// Then, the link still down, Save again.
void BM_SaveWhileLinkHangs(benchmark::State &state)
{
    InstallBindings();
    g_clock.start();
    QTemporaryDir dir;
    const QString path = writeBook(dir);
    HangingLink link;
    for (auto _ : state) {
        Coinhrbr window;
        window.show();
        QCoreApplication::processEvents();
        const QFileInfo file(path);
        if (!OpenXMLFile(window, file)) {
            state.SkipWithError("the file did not open");
            break;
        }
        ReadData(window, file, true);
        QCoreApplication::processEvents();
        Transaction t = window.Ledger[window.EntryCount];
        t.Description = QStringLiteral("Typed entry");
        window.AddTransaction(t);
        window.WindowModified(Changed::Data, true);
        const QByteArray before = [&] {
            QFile in(path);
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        }();

        setLink(1 << 20);
        SetFileWriterFactory([&link] { return std::make_unique<LinkWriter>(link, SmokeRun() ? 0 : qint64(5) << 20); });
        g_console.messages.clear();
        bool saved = true;
        const auto [saveStall, cancelledAt] =
            whileLinkHangs(link, [&] { saved = MenuFileSave_Action(window); }, SmokeRun() ? 1000 : 7000);
        const qint64 cancelToEnd = cancelledAt >= 0 ? g_clock.elapsed() - cancelledAt : -1;
        setLink(0);
        SetFileWriterFactory({});
        const bool said = g_console.messages.join(QLatin1Char(' ')).contains(QStringLiteral("cannot be reached"));

        // The link still down, the looks at the books pass it too.
        g_console.messages.clear();
        qint64 againStall = 0, againMs = 0;
        bool againSaid = false;
        {
            StandInShare share;
            share.identityPerName = false;
            share.facts = FileSystemFacts {};
            share.link.hang();
            QElapsedTimer took;
            took.start();
            againStall = whileLinkHangs(share.link, [&] { MenuFileSave_Action(window); }, -1).first;
            againMs = took.elapsed();
            againSaid = g_console.messages.join(QLatin1Char(' ')).contains(QStringLiteral("cannot be reached"));
            link.release();
            share.link.release();
            while (StuckJobs() > 0) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        QFile in(path);
        const bool asItWas = in.open(QIODevice::ReadOnly) && in.readAll() == before;
        if (saved || !said || !againSaid || !asItWas) {
            state.SkipWithError("the save hung on the share was not given up and said, the books as they were");
            break;
        }
        state.counters["save_hung_longest_stall_ms"] = double(saveStall);
        state.counters["cancel_to_window_ms"] = double(cancelToEnd);
        state.counters["save_again_longest_stall_ms"] = double(againStall);
        state.counters["save_again_said_after_ms"] = double(againMs);
        SetLocked(path, false);
    }
    g_console.messages.clear();
}
BENCHMARK(BM_SaveWhileLinkHangs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace
