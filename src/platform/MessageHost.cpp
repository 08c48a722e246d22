#include "platform/MessageHost.h"

#include "platform/DebugLog.h"
#include "platform/Interaction.h"

namespace {

// What the program shows: the texts through the seam every window's message
// boxes go through, with no parent window, as these layers know none.
class InteractionHost final : public MessageHost {
public:
    void Tell(const QString &text) override { Interaction::current().message(text); }
    void Warn(const QString &text) override { Interaction::current().message(text, nullptr, MessageIcon::Caution); }
};

MessageHost *g_installed = nullptr;

}   // namespace

MessageHost &MessageHost::current()
{
    static InteractionHost shown;
    return g_installed ? *g_installed : shown;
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
