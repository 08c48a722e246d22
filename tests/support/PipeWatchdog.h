#pragma once
// For a test that hands a named pipe to code that must never wait on it:
// should the code block on the pipe after all (an open for reading waits for
// a writer), the watchdog opens the pipe's other end after a while and
// closes it again, so the test ends with a failure instead of hanging.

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
    explicit PipeWatchdog(const QString &fifo, std::chrono::milliseconds after = std::chrono::seconds(30))
        : m_fifo(QFile::encodeName(fifo))
    {
        m_thread = std::thread([this, after] {
            const auto until = std::chrono::steady_clock::now() + after;
            while (!m_done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (m_done)
                return;
            m_fired = true;
            // Without waiting: succeeds only while a reader is blocked on it.
            for (int i = 0; i < 100 && !m_done; ++i) {
                const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    break;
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
