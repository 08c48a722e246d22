/*
 * The handler only sets a flag and writes the signal's number as one byte to a non-blocking pipe;
 * a notifier on the read end calls the stored function once and then disables itself. EndBySignal
 * later ends the process by that same signal.
 */
#include "platform/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read and write ends, both -1 until CatchEndSignals makes the pipe, so a read end of 0 or more
// means the handlers are in place.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_caught = 0;

void onSignal(int signal)
{
    // Kept and put back because write may set errno under the code the signal interrupted.
    const int saved = errno;
    g_caught = 1;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal to act on: this one may be lost.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

}   // namespace

bool CatchEndSignals(std::function<void(int signal)> onEnd)
{
    // A second call keeps the first function and drops the new one.
    if (g_pipe[0] >= 0)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, onEnd = std::move(onEnd)] {
        unsigned char bytes[16];
        const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
        if (n <= 0)
            return;
        // One end only: signals that follow (a logout sends SIGTERM, then
        // SIGHUP) change nothing.
        notifier->setEnabled(false);
        onEnd(bytes[0]);
    });
    for (const int signal : kEndSignals) {
        struct sigaction old = {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    return true;
}

bool EndSignalCaught()
{
    return g_caught != 0;
}

void EndBySignal(int signal)
{
    // Default action back, signal unblocked, then raised; _exit with 128 plus the number runs only
    // if the raise returns.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}
