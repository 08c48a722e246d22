// Fuzz target: the preferences file as it stands on disk.
//
// Whatever the reader takes is written again and must read back the same.

#include "FuzzCheck.h"
#include "appstate/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Preferences::Decoded read = Preferences::Decode(bytes, PrefValues {});
    const QByteArray written = Preferences::Encode(read.values);
    const Preferences::Decoded again = Preferences::Decode(written, PrefValues {});
    fuzzCheck(again.values == read.values, "the preferences written do not read back the same", written);
    return 0;
}
