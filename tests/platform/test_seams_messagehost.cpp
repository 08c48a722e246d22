#include "controls/Interaction.h"
#include "platform/MessageHost.h"

#include <gtest/gtest.h>

namespace {

// A host of the legacy readers' kind: one that is not installed, handed on.
class Listener : public MessageHost {
public:
    QStringList told;
    void Tell(const QString &text) override { told << text; }
};

}   // namespace

// With no host installed, a text told or warned is a message box of the
// Interaction seam, so nothing the data file or the preferences say is lost.
TEST(MessageHost, WithoutAHostTextsGoToTheInteraction)
{
    ScriptedInteraction ui;
    MessageHost::current().Tell(QStringLiteral("File Open Error"));
    MessageHost::current().Warn(QStringLiteral("Preference read error"));
    EXPECT_EQ(ui.messages, (QStringList {QStringLiteral("File Open Error"), QStringLiteral("Preference read error")}));
}

// A kept host takes every text while it lives, none reaches the Interaction,
// and the host before it speaks again when it goes, nested or not.
TEST(MessageHost, AKeptHostTakesTheTextsWhileItLives)
{
    ScriptedInteraction ui;
    {
        KeptMessagesHost outer;
        MessageHost::current().Tell(QStringLiteral("one"));
        {
            KeptMessagesHost inner;
            EXPECT_EQ(&MessageHost::current(), &inner);
            MessageHost::current().Warn(QStringLiteral("two"));
            EXPECT_EQ(inner.messages, QStringList {QStringLiteral("two")});
        }
        EXPECT_EQ(&MessageHost::current(), &outer);
        MessageHost::current().Tell(QStringLiteral("three"));
        EXPECT_EQ(outer.messages, (QStringList {QStringLiteral("one"), QStringLiteral("three")}));
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    MessageHost::current().Tell(QStringLiteral("four"));
    EXPECT_EQ(ui.messages, QStringList {QStringLiteral("four")});
}

// Installing by hand gives the host before, to be put back; a host's Warn
// without its own is a Tell.
TEST(MessageHost, InstallGivesTheHostBefore)
{
    ScriptedInteraction ui;
    Listener first, second;
    EXPECT_EQ(MessageHost::install(&first), nullptr);
    EXPECT_EQ(MessageHost::install(&second), &first);
    MessageHost::current().Warn(QStringLiteral("a caution"));
    EXPECT_EQ(MessageHost::install(nullptr), &second);
    EXPECT_EQ(second.told, QStringList {QStringLiteral("a caution")});
    EXPECT_TRUE(first.told.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
}
