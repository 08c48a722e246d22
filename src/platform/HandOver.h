#pragma once
// Calls that one thread hands to another to run there, in the order handed:
// the recovery copies' thread telling the window what it wrote, the window
// asking the data file's watch to watch, the watch telling what it heard.
//
// What is handed goes through a lock of the standard library's, and the
// receiving thread is woken by a call asked for by name that carries
// nothing. A lambda posted through Qt, or a blocking queued call, would
// carry its captures through Qt's own locks, which the race checker
// (scripts/sanitize.sh --thread) cannot see; every hand-over here is one
// it follows.

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// The way in: held by the threads that hand calls over, for as long as
// they like. Once the receiving end is gone, what is handed is let go
// unrun, so a thread that outlives the end (one a share holds) touches
// nothing that is gone.
class HandOverWay {
public:
    // Any thread: `call` is to run on the receiving end's thread, after
    // every call handed before it. False when the end is gone.
    bool tell(std::function<void()> call) const;

private:
    friend class HandOver;
    struct Shared {
        std::mutex lock;
        std::deque<std::function<void()>> told;
        QObject *end = nullptr;   // none once the end is gone
    };
    std::shared_ptr<Shared> m_shared;
};

// The receiving end: lives on the thread that runs the calls (moved there
// with its parent), and runs them in its event loop.
class HandOver : public QObject {
    Q_OBJECT
public:
    explicit HandOver(QObject *parent = nullptr);
    ~HandOver() override;
    HandOver(const HandOver &) = delete;
    HandOver &operator=(const HandOver &) = delete;

    HandOverWay way() const { return m_way; }
    bool tell(std::function<void()> call) const { return m_way.tell(std::move(call)); }

private:
    Q_INVOKABLE void hear();
    HandOverWay m_way;
};
