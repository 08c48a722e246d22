#pragma once
// A program run as a child process that a test waits for a while: one that
// does not end by then (blocked, or at work without end) is killed, so the
// test fails instead of hanging; one that reads without end runs out of the
// memory it may have (4 GB of address space) instead of the machine's.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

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
    child.setChildProcessModifier([] {
        const rlimit memory{rlim_t(4) << 30, rlim_t(4) << 30};
        ::setrlimit(RLIMIT_AS, &memory);
    });
    child.start(program, args);
    ChildRun run;
    if (!child.waitForStarted(10000)) {
        run.output = child.errorString();
        return run;
    }
    run.ended = child.waitForFinished(ms);
    if (!run.ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    run.status = child.exitStatus();
    run.code = child.exitCode();
    run.output = QString::fromUtf8(child.readAll());
    return run;
}
