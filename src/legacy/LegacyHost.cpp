/*
 * Answers the legacy readers without a window: messages are kept in order and logged, and repairs
 * and version warnings are only counted and logged.
 */
#include "legacy/LegacyHost.h"

#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"

void HeadlessLegacyHost::Tell(const QString &text)
{
    messages.append(text);
    AppDebug(QStringLiteral("Message: ") + text);
}

void HeadlessLegacyHost::ChooseCategory(CoinhrbrData &doc, int offered)
{
    (void)offered;
    ++repairs;
    // Position 1 always lies within 1..offered, since offered is at least 1.
    doc.ValidIndex = 1;
    AppDebug(QStringLiteral("Invalid: ") + doc.Errorname + QStringLiteral(" ") + doc.InvalidName
             + QStringLiteral(" takes the first category."));
}

void HeadlessLegacyHost::WarnVersion(CoinhrbrData &doc, bool wait)
{
    (void)doc;
    (void)wait;
    ++warnings;
    AppDebug(QStringLiteral("VerWarn: More recent version data file detected"));
}
