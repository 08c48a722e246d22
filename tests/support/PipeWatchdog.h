#pragma once
// For a test that hands a named pipe to code that must never wait on it:
// should the code block on the pipe after all (an open for reading waits for
// a writer), the watchdog opens the pipe's other end after a while and
// closes it again, so the test ends with a failure instead of hanging. It
// counts as fired only when it found a reader there to free: a test that is
// merely slow on a busy machine does not.

#include "support/Waits.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

class PipeWatchdog {
public:
    explicit PipeWatchdog(const QString &fifo, std::chrono::milliseconds after = std::chrono::milliseconds(kStepMs))
        : m_fifo(QFile::encodeName(fifo))
    {
        m_thread = std::thread([this, after] {
            const auto until = std::chrono::steady_clock::now() + after;
            while (!m_done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Without waiting: succeeds only while a reader has the pipe
            // open, or is blocked opening it.
            while (!m_done) {
                const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_fired = true;
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PipeWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // Whether the time ran out: something was still at work on the pipe.
    bool fired() const { return m_fired; }

private:
    QByteArray m_fifo;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
