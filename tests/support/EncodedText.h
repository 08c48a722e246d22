#pragma once
// Text written out in the bytes of an encoding, for the tests of what the
// program reads from files written elsewhere.

#include <QByteArray>
#include <QString>

// The bytes of a string literal as they stand, NUL bytes included:
// Bytes("Caf\xE9").
template<qsizetype N> QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

// UTF-16 with its byte order mark, little- or big-endian.
inline QByteArray Utf16WithMark(const QString &text, bool little)
{
    QByteArray out = little ? Bytes("\xFF\xFE") : Bytes("\xFE\xFF");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(little ? lo : hi);
        out.append(little ? hi : lo);
    }
    return out;
}
