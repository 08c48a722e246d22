#pragma once
// What every legacy year file shares: the byte order of its 32-bit integers,
// the header texts, and the keys by which the tagged formats (4.1 to 4.4) are
// read. The test-side writer of these files uses the same constants.
//
// Byte order: every 32-bit integer of one legacy year file is in one order,
// but older programs wrote files in both. The order of a file is decided from
// its first integers (ReadYear); where they read alike in both orders, the
// file is taken as big-endian. Text: the strings are read by the one reader
// of outside text, the file as a whole (ReadYear).
//
// Tags are recognised by keys, never by the whole tag: the characters after
// the first "<" (or from the start when there is none), six for a section key,
// four for a variable key, one for the skip key. Keys and the texts "True"
// and "EndofData" are compared ignoring letter case: the favourites' section
// tag "<FastCode>" gives the key "FastCo", which must meet "Fastco".

#include "platform/BinaryStream.h"

#include <QByteArrayView>
#include <QString>

namespace Legacy {

// The order taken when a file's first integers do not tell.
inline constexpr ByteOrder DefaultByteOrder = ByteOrder::BigEndian;

// The two magic texts of the legacy header.
inline QString Magic()
{
    return QStringLiteral("Coinharbor");
}
inline QString TaggedMagic()
{
    return QStringLiteral("<Coinharbor>");
}
// The end marker of the positional formats.
inline QString EndMarker()
{
    return QStringLiteral("EndofData");
}
// The end tag of the tagged formats.
inline QString EndTag()
{
    return QStringLiteral("</Coinharbor>");
}

// The key of a string (its bytes, Latin-1): `length` characters after its
// first "<". A view into s.
QByteArrayView KeyOf(QByteArrayView s, int length);
inline QByteArrayView SectionKey(QByteArrayView s)
{
    return KeyOf(s, 6);
}
inline QByteArrayView VariableKey(QByteArrayView s)
{
    return KeyOf(s, 4);
}
inline QByteArrayView SkipKey(QByteArrayView s)
{
    return KeyOf(s, 1);
}

// Key equality, ignoring letter case.
bool KeyIs(QByteArrayView key, const char *name);

// A flag item: true exactly when the text is "True" (any letter case).
inline bool FlagValue(QByteArrayView text)
{
    return KeyIs(text, "True");
}

}   // namespace Legacy
