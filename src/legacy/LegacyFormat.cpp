/*
 * Finds the key of a legacy tag and compares keys ignoring letter case; SectionKey, VariableKey
 * and SkipKey all go through KeyOf.
 */
#include "legacy/LegacyFormat.h"

#include <cstring>

namespace Legacy {

QByteArrayView KeyOf(QByteArrayView s, int length)
{
    const void *lt = s.isEmpty() ? nullptr : std::memchr(s.data(), '<', size_t(s.size()));
    // Without a "<" the key starts at the first character.
    const qsizetype start = lt ? static_cast<const char *>(lt) - s.data() + 1 : 0;
    // Example: "<Bank>x" with length 4 starts at 1 and gives "Bank"; fewer characters left give
    // what remains, and an empty string gives an empty key.
    return s.sliced(start, std::min<qsizetype>(length, s.size() - start));
}

bool KeyIs(QByteArrayView key, const char *name)
{
    const qsizetype n = qsizetype(std::strlen(name));
    return key.size() == n && qstrnicmp(key.data(), n, name, n) == 0;
}

}   // namespace Legacy
