#include "platform/Transit.h"

#include "platform/EndSignals.h"

#include <QCoreApplication>
#include <QThread>

namespace {

Carrier &carrier()
{
    static Carrier c;
    return c;
}

std::function<void(qint64)> &pace()
{
    static std::function<void(qint64)> p;
    return p;
}

// Jobs carried now, counted on the window's thread alone.
int g_carrying = 0;

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}   // namespace

void Transit::moved(qint64 bytes)
{
    m_done.fetch_add(bytes, std::memory_order_relaxed);
    if (pace())
        pace()(bytes);
}

bool Transit::stopped() const
{
    return m_stop.load() || EndSignalCaught();
}

void Carry(Transit &transit, const TransitJob &job)
{
    // A job asked for while another is carried (nothing of the user's can
    // ask, their commands are held back) or off the window's thread runs
    // where it is.
    if (!carrier() || !onWindowThread() || g_carrying > 0) {
        job(transit);
        return;
    }
    ++g_carrying;
    struct Done {
        ~Done() { --g_carrying; }
    } done;
    carrier()(transit, job);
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
    pace() = std::move(p);
}
