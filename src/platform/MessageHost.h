#pragma once
// How a layer without windows speaks to the user: the data file's opening and
// loading, the preferences and (through LegacyHost, which adds the repair
// windows) the legacy readers. Each only tells a text; the host decides where
// it goes. In the program every message goes to the Interaction seam, a
// message box as any window shows one: the controls, which show it, install
// that host as the program's own as it starts (controls/InteractionHost.h);
// a tool or a fuzz target installs a host that keeps the messages instead,
// and no message of these layers can be lost for want of a host: with none,
// each is written to the error stream and the debug log.

#include "platform/WithReason.h"

#include <QString>
#include <QStringList>

class MessageHost {
public:
    virtual ~MessageHost() = default;

    // A message box with `text`; the work goes on once it has closed.
    virtual void Tell(const QString &text) = 0;
    // The same for a problem the user must know of (a data file refused or
    // damaged, a setting that could not be kept), shown with the caution
    // mark where a mark is shown at all.
    virtual void Warn(const QString &text) { Tell(text); }

    // The host of the data file and the preferences: the one installed last,
    // else the program's own (installOwn), else the error stream.
    static MessageHost &current();
    // Installs another host (nullptr: the program's own again) and gives
    // the one installed before, to be put back. The caller keeps ownership.
    static MessageHost *install(MessageHost *host);
    // The program's own: the one that shows each text through the
    // Interaction seam (controls/InteractionHost.h).
    static void installOwn(MessageHost *host);
};

// Keeps every text told, in order, and writes it to the debug log; installs
// itself for its lifetime and puts the host before it back when it goes. For
// the fuzz targets and the tools that read without a person.
class KeptMessagesHost : public MessageHost {
public:
    KeptMessagesHost();
    ~KeptMessagesHost() override;
    KeptMessagesHost(const KeptMessagesHost &) = delete;
    KeptMessagesHost &operator=(const KeptMessagesHost &) = delete;

    QStringList messages;
    void Tell(const QString &text) override;

private:
    MessageHost *m_before = nullptr;
};
