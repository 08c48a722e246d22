#pragma once
// A program run as a child process that a test waits for a while: one that
// does not end by then (blocked, or at work without end) is killed, so the
// test fails instead of hanging; one that reads without end runs out of the
// memory it may have (4 GB of address space) instead of the machine's.
//
// Under AddressSanitizer (or another sanitizer that maps its shadow memory
// up front) a process reserves terabytes of address space before it runs a
// line, so there the address space is left alone and the sanitizer itself
// holds the child to 4 GB of memory in use (hard_rss_limit_mb).

#include "support/StartChild.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define COINHARBOR_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define COINHARBOR_SHADOW_MEMORY 1
#endif
#endif

// Whether a child's address space is capped (not under a sanitizer that
// needs its shadow memory).
#ifdef COINHARBOR_SHADOW_MEMORY
inline constexpr bool kChildMemoryCapped = false;
#else
inline constexpr bool kChildMemoryCapped = true;
#endif

struct ChildRun {
    bool ended = false;   // false: killed when the time was up
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString output;       // its standard output and error, together
};

// Runs `program` with `args`, the system's environment with `env` over it,
// and offscreen Qt.
inline ChildRun RunChild(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                         int ms)
{
    QProcess child;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    all.insert(env);
    child.setProcessEnvironment(all);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (kChildMemoryCapped) {
        child.setChildProcessModifier([] {
            const rlimit memory{rlim_t(4) << 30, rlim_t(4) << 30};
            ::setrlimit(RLIMIT_AS, &memory);
        });
    } else {
        const QString asan = QStringLiteral("ASAN_OPTIONS");
        all.insert(asan, all.value(asan) + QStringLiteral(":hard_rss_limit_mb=4096"));
        child.setProcessEnvironment(all);
    }
    StartChild(child, program, args);
    ChildRun run;
    if (!child.waitForStarted(kStepMs)) {
        run.output = child.errorString();
        return run;
    }
    run.ended = child.waitForFinished(ms);
    if (!run.ended) {
        child.kill();
        child.waitForFinished(kStepMs);
    }
    run.status = child.exitStatus();
    run.code = child.exitCode();
    run.output = QString::fromUtf8(child.readAll());
    return run;
}

// Runs the disabled tests of this test program that `filter` names, in a
// child of their own (a test that must start a process, or be ended in one),
// with `env` over the system's environment.
inline ChildRun RunChildTest(const QString &filter, const QProcessEnvironment &env = {}, int ms = StepsMs(2))
{
    return RunChild(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_also_run_disabled_tests")},
                    env, ms);
}

// Whether a child run of one test passed it: ended by itself, normally,
// with status 0 and the test passed. Says what the child wrote where not.
inline ::testing::AssertionResult ChildTestPassed(const ChildRun &run)
{
    if (run.ended && run.status == QProcess::NormalExit && run.code == 0
        && run.output.contains(QLatin1String("[  PASSED  ] 1 test")))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (run.ended ? "" : "the child did not end in time:\n")
                                         << run.output.toStdString();
}

// The id of a process that has ended: a file named for it was left by a
// writer that is gone.
inline pid_t EndedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}
