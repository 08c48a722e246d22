// Loaded into the real program (LD_PRELOAD) by the start test: once the
// program's event loop runs, every install of its start done, writes to the
// file COINHARBOR_START_PROBE names the drawing cache's limit in kB and the
// heaps glibc's allocator holds once four threads have each asked for a
// block at the same time (-1 where the allocator is not glibc's), and ends
// the program there. Without the variable it does nothing.
#include <QCoreApplication>
#include <QFile>
#include <QPixmapCache>
#include <QTimer>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <stdio.h>
#endif
#include <unistd.h>

namespace {

int heapsAfterThreads()
{
#if defined(__GLIBC__)
    // Four threads alive at once, each with a block of its own: glibc gives
    // each a heap of its own unless told to keep one.
    constexpr int kThreads = 4;
    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
    bool done = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            void *volatile block = std::malloc(1000);
            std::memset(block, 1, 8);
            std::unique_lock lock(mutex);
            ++holding;
            changed.notify_all();
            changed.wait(lock, [&] { return done; });
            lock.unlock();
            std::free(block);
        });
    }
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return holding == kThreads; });
        done = true;
        changed.notify_all();
    }
    for (std::thread &t : threads)
        t.join();
    char *text = nullptr;
    size_t length = 0;
    FILE *said = open_memstream(&text, &length);
    if (!said)
        return -2;
    malloc_info(0, said);
    std::fclose(said);
    const QByteArray info(text, static_cast<qsizetype>(length));
    std::free(text);
    return static_cast<int>(info.count("<heap nr="));
#else
    return -1;
#endif
}

void probeTheStart()
{
    const QString out = qEnvironmentVariable("COINHARBOR_START_PROBE");
    if (out.isEmpty())
        return;
    // Posted now, in the application's making: run by the event loop, after
    // all that main() does before it.
    QTimer::singleShot(0, QCoreApplication::instance(), [out] {
        QFile file(out);
        const bool written = file.open(QIODevice::WriteOnly)
                             && file.write(QByteArray::number(QPixmapCache::cacheLimit()) + ' '
                                           + QByteArray::number(heapsAfterThreads()))
                                    > 0
                             && file.flush();
        ::_exit(written ? 0 : 3);
    });
}

}   // namespace

Q_COREAPP_STARTUP_FUNCTION(probeTheStart)
