// Calls handed from one thread to another: every call handed runs, on the
// receiving end's thread, in the order each thread handed it; once the end
// is gone nothing is run or woken there, and what was handed is let go.

#include "platform/HandOver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Runs the window's thread's events until `done` holds, or a minute has
// passed (a call never woken would otherwise hang the test).
template <class Done>
bool RunEventsUntil(Done done)
{
    const QDeadlineTimer deadline(60 * 1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}   // namespace

// Several threads hand calls over at once, as the watch tells what it heard
// while the window asks it to watch: the queue is shared under its lock,
// and each call runs once, on the end's thread, after every call its own
// thread handed before it.
TEST(HandOver, ABurstFromSeveralThreadsAllRunsOnTheEndsThreadInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kCalls = 20000;
    HandOver end;
    const std::thread::id endThread = std::this_thread::get_id();
    // Touched by the calls alone, on the end's thread.
    std::vector<std::vector<int>> ran(kThreads);
    int elsewhere = 0;
    int total = 0;
    std::atomic<int> refused {0};

    std::vector<std::thread> tellers;
    for (int t = 0; t < kThreads; ++t)
        tellers.emplace_back([&, t, way = end.way()] {
            for (int i = 0; i < kCalls; ++i)
                if (!way.tell([&, t, i] {
                        ran[size_t(t)].push_back(i);
                        elsewhere += std::this_thread::get_id() != endThread;
                        ++total;
                    }))
                    ++refused;
        });
    // The end hears while they still hand over.
    const bool allRan = RunEventsUntil([&] { return total == kThreads * kCalls || refused > 0; });
    for (std::thread &teller : tellers)
        teller.join();
    RunEventsUntil([&] { return total == kThreads * kCalls; });

    EXPECT_EQ(refused.load(), 0) << "a call was refused while its end was there";
    EXPECT_TRUE(allRan) << total << " of " << kThreads * kCalls << " calls ran";
    EXPECT_EQ(elsewhere, 0) << "calls ran off the end's thread";
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        std::vector<int> inOrder(kCalls);
        for (int i = 0; i < kCalls; ++i)
            inOrder[size_t(i)] = i;
        EXPECT_EQ(ran[size_t(t)], inOrder);
    }
}

// A thread a share held may hand calls over after the end is gone (the
// program's watch closed meanwhile): nothing is run, nothing is woken on the
// freed end, and what the calls hold is let go, those handed before the end
// went and not yet heard among them.
TEST(HandOver, OnceItsEndIsGoneNothingRunsAndWhatWasHandedIsLetGo)
{
    auto *end = new HandOver;
    const HandOverWay way = end->way();
    const auto held = std::make_shared<int>(0);
    int ran = 0;
    ASSERT_TRUE(way.tell([held, &ran] { ++ran; }));
    ASSERT_EQ(held.use_count(), 2) << "the call handed is not kept until heard";
    delete end;
    EXPECT_EQ(held.use_count(), 1) << "a call handed before the end went is still held";

    // Handed afterwards, from the window's thread and from another.
    EXPECT_FALSE(way.tell([held, &ran] { ++ran; }));
    bool told = true;
    std::thread([&told, held, &ran, way] { told = way.tell([held, &ran] { ++ran; }); }).join();
    EXPECT_FALSE(told);
    EXPECT_EQ(held.use_count(), 1) << "a call refused is still held";
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
}

// The end goes on the window's thread while another thread hands calls
// over without pause: each call either runs before the end goes or is
// refused, and none wakes the end once it is freed.
TEST(HandOver, AnEndThatGoesWhileCallsAreHandedIsNeverWokenAfterwards)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto *end = new HandOver;
        std::atomic<bool> gone {false};
        std::atomic<int> handed {0}, refused {0};
        int ranAfter = 0;
        std::thread teller([&, way = end->way()] {
            while (refused == 0) {
                if (way.tell([&] { ranAfter += gone.load(); }))
                    ++handed;
                else
                    ++refused;
            }
        });
        RunEventsUntil([&] { return handed > 100; });
        gone = true;
        delete end;
        teller.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(ranAfter, 0);
        EXPECT_EQ(refused.load(), 1);
    }
}
