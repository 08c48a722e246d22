#pragma once
// Every child process a test starts goes through StartChild (or RunToEnd).
//
// Qt (6.4) starts a child by a clone that shares this process's memory
// until the child's exec (vfork), and what runs in the child meanwhile (Qt's
// own steps, a test's modifier) lands in ThreadSanitizer's record of the
// thread that started it: from then on the sanitizer misses that thread's
// hand-overs (a lock taken, a future waited for) and reports races that are
// none. So the child is started from a thread of its own that ends at once,
// and the process is handed back to the caller's thread, whose record stays
// whole. Elsewhere it costs the start of a thread.

#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <thread>

#if defined(__SANITIZE_THREAD__)
#define COINHARBOR_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define COINHARBOR_THREAD_SANITIZER 1
#endif
#endif

// Whether this is a build under ThreadSanitizer, which cannot follow a
// fork of a process that runs threads: the child's record still holds the
// parent's threads, and a thread the child starts is taken for one of them
// (the sanitizer ends the child). A test whose forked child starts threads
// is skipped there, saying so.
#ifdef COINHARBOR_THREAD_SANITIZER
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
inline constexpr const char *kForkUnderThreadSanitizer =
    "ThreadSanitizer cannot follow the threads of a child forked from a process that runs threads";

// Starts `child` as QProcess::start does. A process with a parent, or one
// of another thread, cannot change threads: it is started where it is.
inline void StartChild(QProcess &child, const QString &program, const QStringList &args,
                       QIODevice::OpenMode mode = QIODevice::ReadWrite)
{
    QThread *home = child.thread();
    if (child.parent() || home != QThread::currentThread()) {
        child.start(program, args, mode);
        return;
    }
    child.moveToThread(nullptr);
    std::thread([&child, &program, &args, mode, home] {
        // The thread's own event dispatcher, made by a loop, takes the
        // process's notifiers while it starts, so they move with it.
        const QEventLoop dispatcher;
        child.moveToThread(QThread::currentThread());
        child.start(program, args, mode);
        child.moveToThread(home);
    }).join();
}

// Runs `program` to its end, as QProcess::execute does: its exit code, or
// -2 when it could not start, -1 when it crashed.
inline int RunToEnd(const QString &program, const QStringList &args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    StartChild(child, program, args);
    if (!child.waitForFinished(-1))
        return child.error() == QProcess::FailedToStart ? -2 : -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}
