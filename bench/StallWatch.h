#pragma once
// How long the window's thread stands still while a benchmark runs a
// command in a window: a timer of its own ticks every 5 ms, and the longest
// time between two ticks is the longest stall. Carries (platform/Transit.h)
// are timed too, so the share of a stall that fell within one can be told
// from the work before and after it.
//
// Start g_clock, then timeCarries() once the window's carrier is installed.

#include "platform/Transit.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The window's thread's clock, and when the last carry of a file's bytes
// began and ended on it (-1: not yet, or still running).
inline QElapsedTimer g_clock;
inline qint64 g_carryBegan = -1;
inline qint64 g_carryEnded = -1;

// Times every carry through the carrier the composition installed.
inline void timeCarries()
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
