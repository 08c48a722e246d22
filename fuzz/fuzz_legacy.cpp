// Fuzz target: a legacy year file, read through the header's dispatch to the
// reader of its format. A year that reads is stored as the conversion stores
// it, so the XML writer sees whatever the legacy readers let through.

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "legacy/LegacyConversion.h"
#include "legacy/LegacyFormat.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"
#include "platform/MessageHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KeptMessagesHost told;   // the data file's messages, kept from any window
    CoinhrbrData doc;
    HeadlessLegacyHost host;
    if (Legacy::ReadYear(bytes, doc, host)) {
        xmlDataDocument xml(&doc);
        Legacy::StoreYear(xml, doc);
        xml.getOutputBytes();
    }
    return 0;
}
