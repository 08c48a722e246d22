#include "platform/HandOver.h"

#include <utility>

bool HandOverWay::tell(std::function<void()> call) const
{
    const std::lock_guard<std::mutex> lock(m_shared->lock);
    if (!m_shared->end)
        return false;   // the call goes here, unrun
    m_shared->told.push_back(std::move(call));
    // Asked for under the lock, which the end takes before it goes: the
    // end asked is there.
    if (QMetaObject::invokeMethod(m_shared->end, "hear", Qt::QueuedConnection))
        return true;
    // A wake-up Qt refuses would leave the call queued for good, never run
    // and never said: it is let go unrun, as at an end that is gone. What
    // it holds goes with the caller's copy, outside the lock.
    call = std::move(m_shared->told.back());
    m_shared->told.pop_back();
    return false;
}

HandOver::HandOver(QObject *parent) : QObject(parent)
{
    m_way.m_shared = std::make_shared<HandOverWay::Shared>();
    m_way.m_shared->end = this;
}

HandOver::~HandOver()
{
    std::deque<std::function<void()>> unrun;
    {
        const std::lock_guard<std::mutex> lock(m_way.m_shared->lock);
        m_way.m_shared->end = nullptr;
        unrun.swap(m_way.m_shared->told);
    }
    // What the calls hold goes here, outside the lock.
}

void HandOver::hear()
{
    std::deque<std::function<void()>> told;
    {
        const std::lock_guard<std::mutex> lock(m_way.m_shared->lock);
        told.swap(m_way.m_shared->told);
    }
    for (std::function<void()> &call : told) {
        call();
        // What it held goes before the next runs.
        call = nullptr;
    }
}
