#pragma once
// How long a test waits for work done elsewhere: a program it started, a
// socket, a thread, a timer. A wait ends as soon as what it waits for holds;
// its deadline is there only to turn a hang into a failure. So a deadline is
// counted in the steps of work waited for, each allowed far more than it takes
// on a machine busy many times over (the suite runs beside builds), and never
// in how fast this machine happens to be. CTest's limit on one test (300 s)
// stays above the waits of any one test.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

// One step: a program started, or ended; a file opened; a request sent and
// answered; a scan of a file run through.
inline constexpr int kStepMs = 30000;

// The deadline of `steps` steps of work.
constexpr int StepsMs(int steps)
{
    return steps * kStepMs;
}

// Waits until `condition` holds, handling this process's events meanwhile,
// for at most `ms`; whether it held.
inline bool WaitUntil(const std::function<bool()> &condition, int ms = kStepMs)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
