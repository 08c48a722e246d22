#pragma once
// What the legacy readers need of the window they read into, beyond the
// document's data: its message boxes, the data-level text, the buttons
// enabled as records arrive, the two repair windows and the preferences mark.
// The readers and the conversion reach the window through nothing else. The
// main window implements it with its controls, message boxes and the
// `Invalid` and `VerWarn` windows; the headless host below serves tools and
// fuzzers. Its messages are told as the data file's and the preferences' are
// (`MessageHost::Tell`): one shape for every layer without windows.

#include "platform/MessageHost.h"

#include <QString>
#include <QStringList>

class CoinhrbrData;

class LegacyHost : public MessageHost {
public:
    // "Data Level " + major + "." + minor of the year file read last.
    virtual void ShowDataLevel(const QString &text) { (void)text; }
    // An account or a category was kept: the window enables its print and
    // new-transaction buttons.
    virtual void AccountKept() { }
    virtual void CategoryKept() { }
    // The readers of some formats ask for the preferences to be written at quit.
    virtual void PreferencesChanged() { }

    // The `Invalid` window: the document's Errorname and InvalidName name the
    // record; the categories offered are positions 1..offered of Categories
    // (offered >= 1). Returns when the window has closed; the answer is the
    // position left in doc.ValidIndex.
    virtual void ChooseCategory(CoinhrbrData &doc, int offered) = 0;

    // The `VerWarn` window. wait false: shown without waiting for its OK.
    virtual void WarnVersion(CoinhrbrData &doc, bool wait) = 0;
};

// No window: messages are kept and logged, every repair takes the first
// category offered, the version warning is only logged. For tools that
// convert without a person and for feeding the readers arbitrary bytes.
class HeadlessLegacyHost : public LegacyHost {
public:
    QStringList messages;   // every message told, in order
    int repairs = 0;
    int warnings = 0;
    void Tell(const QString &text) override;
    void ChooseCategory(CoinhrbrData &doc, int offered) override;
    void WarnVersion(CoinhrbrData &doc, bool wait) override;
};
