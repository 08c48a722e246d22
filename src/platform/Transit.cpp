#include "platform/Transit.h"

#include "platform/EndSignals.h"
#include "platform/SharedHook.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <thread>

namespace {

Carrier &carrier()
{
    static Carrier c;
    return c;
}

SharedHook<std::function<void(qint64)>> &pace()
{
    static SharedHook<std::function<void(qint64)>> p;
    return p;
}

// Jobs carried now, counted on the window's thread alone.
int g_carrying = 0;

// How long a look asked for while another job is carried holds the
// window's thread at most: a local disk answers in a fraction of it.
constexpr auto kLookWhileCarrying = std::chrono::milliseconds(250);

// The user's commands being run, on the window's thread alone, and
// whether the user stopped a look of theirs.
int g_userWaits = 0;
bool g_userStopped = false;

// Calls made where no event loop may run (CarriedWithoutLoop), on the
// window's thread alone.
int g_withoutLoop = 0;

// Jobs abandoned that have not ended yet, counted from any thread.
std::atomic<int> g_stuck {0};

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs `job` through the carrier, counted as carried meanwhile.
void carryHere(Transit &transit, const TransitJob &job)
{
    ++g_carrying;
    struct Done {
        ~Done() { --g_carrying; }
    } done;
    carrier()(transit, job);
}

}   // namespace

void Transit::moved(qint64 bytes)
{
    m_done.fetch_add(bytes, std::memory_order_relaxed);
    if (const auto p = pace().get(); *p)
        (*p)(bytes);
}

bool Transit::stopped() const
{
    return m_stop.load() || abandoned() || EndSignalCaught();
}

bool Transit::beginPlacing()
{
    m_placing.store(true);
    if (!stopped())
        return true;
    m_placing.store(false);
    return false;
}

bool Transit::abandon()
{
    if (!m_mayBeLeft)
        return false;
    int running = kRunning;
    if (!m_phase.compare_exchange_strong(running, kAbandoned))
        return false;
    ++g_stuck;
    return true;
}

void Transit::ended()
{
    int running = kRunning;
    if (!m_phase.compare_exchange_strong(running, kEnded))
        --g_stuck;   // it was abandoned, and has now come back
}

void Carry(const std::shared_ptr<Transit> &transit, TransitJob job)
{
    // Off the window's thread a job runs where it is.
    if (!LooksAreCarried()) {
        job(*transit);
        return;
    }
    transit->letBeLeft();
    if (g_carrying > 0 || g_withoutLoop > 0) {
        // Asked for while another is carried: by what the window's thread
        // runs meanwhile (a timer, a posted event), nothing of the user's,
        // whose commands are held back; or where no loop may run. A look
        // then waits for a moment only, with no loop of its own: a share
        // that hangs is the likely reason the carry takes long. Bytes
        // travel where they are.
        if (transit->kind() != Transit::Kind::Look) {
            job(*transit);
            return;
        }
        std::future<void> looked = StartJobThread(*transit, [transit, job = std::move(job)](Transit &t) { job(t); });
        if (looked.wait_for(kLookWhileCarrying) != std::future_status::ready && transit->abandon())
            return;
        looked.get();
        return;
    }
    // The job the carrier runs holds the transit for as long as it runs,
    // abandoned or not.
    carryHere(*transit, [transit, job = std::move(job)](Transit &t) { job(t); });
}

void Carry(Transit &transit, const TransitJob &job)
{
    // Asked for while another is carried, where no loop may run, or off
    // the window's thread, it runs where it is.
    if (!LooksAreCarried() || g_carrying > 0 || g_withoutLoop > 0) {
        job(transit);
        return;
    }
    carryHere(transit, job);
}

UserWaits::UserWaits()
{
    if (onWindowThread())
        ++g_userWaits;
}

UserWaits::~UserWaits()
{
    if (onWindowThread() && --g_userWaits == 0)
        g_userStopped = false;
}

CarriedWithoutLoop::CarriedWithoutLoop()
{
    if (onWindowThread())
        ++g_withoutLoop;
}

CarriedWithoutLoop::~CarriedWithoutLoop()
{
    if (onWindowThread())
        --g_withoutLoop;
}

bool UserIsWaiting()
{
    return g_userWaits > 0 && !g_userStopped && onWindowThread();
}

void UserStoppedWaiting()
{
    if (onWindowThread())
        g_userStopped = true;
}

bool LooksAreCarried()
{
    return carrier() && onWindowThread();
}

std::future<void> StartJobThread(Transit &transit, TransitJob job)
{
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> future = ended->get_future();
    std::thread([&transit, job = std::move(job), ended] {
        try {
            job(transit);
            transit.ended();
            ended->set_value();
        } catch (...) {
            transit.ended();
            ended->set_exception(std::current_exception());
        }
    }).detach();
    return future;
}

int StuckJobs()
{
    return g_stuck.load();
}

bool Carrying()
{
    return g_carrying > 0;
}

void SetCarrier(Carrier c)
{
    carrier() = std::move(c);
}

Carrier InstalledCarrier()
{
    return carrier();
}

void SetTransitPace(std::function<void(qint64 bytes)> p)
{
    pace().set(std::move(p));
}
