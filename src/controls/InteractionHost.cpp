#include "controls/InteractionHost.h"

#include "controls/Interaction.h"
#include "controls/ModalKeys.h"
#include "platform/MessageHost.h"

namespace {

// What the program shows: the texts through the seam every window's message
// boxes go through, with no parent window, as these layers know none.
class InteractionHost final : public MessageHost {
public:
    void Tell(const QString &text) override { Interaction::current().message(text); }
    void Warn(const QString &text) override { Interaction::current().message(text, nullptr, MessageIcon::Caution); }
};

}   // namespace

void InstallInteractionHost()
{
    static InteractionHost shown;
    MessageHost::installOwn(&shown);
    InstallModalKeys();
}
