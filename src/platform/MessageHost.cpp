#include "platform/MessageHost.h"

#include "platform/DebugLog.h"

#include <cstdio>

namespace {

// No host installed, not even the program's own (a tool without windows):
// each text on the error stream, as a tool of the program writes it, and in
// the debug log.
class ErrorStreamHost final : public MessageHost {
public:
    void Tell(const QString &text) override
    {
        AppDebug(QStringLiteral("Message: ") + text);
        std::fprintf(stderr, "Message: %s\n", qPrintable(text));
    }
};

MessageHost *g_own = nullptr;
MessageHost *g_installed = nullptr;

}   // namespace

MessageHost &MessageHost::current()
{
    static ErrorStreamHost written;
    if (g_installed)
        return *g_installed;
    return g_own ? *g_own : written;
}

void MessageHost::installOwn(MessageHost *host)
{
    g_own = host;
}

MessageHost *MessageHost::install(MessageHost *host)
{
    MessageHost *before = g_installed;
    g_installed = host;
    return before;
}

KeptMessagesHost::KeptMessagesHost() : m_before(install(this)) { }

KeptMessagesHost::~KeptMessagesHost()
{
    if (&current() == this)
        install(m_before);
}

void KeptMessagesHost::Tell(const QString &text)
{
    messages.append(text);
    AppDebug(QStringLiteral("Message: ") + text);
}
