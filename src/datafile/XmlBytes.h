#pragma once
// The byte-level pieces shared by the readers of the data file's text
// (XmlQuickReader.h, readLaidOutYear): character classes, UTF-8, values
// decoded, the escapes the writer writes, lookups in the names of the
// program's own elements (XmlNames.h). Internal to datafile/.

#include "core/KeptText.h"
#include "datafile/XmlNames.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstring>

namespace DataFileXml::reading {

using Bytes = const char *;

inline bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}
inline bool isAsciiNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
inline bool isAsciiNameChar(unsigned char c)
{
    return isAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
// The characters a file may hold are those a record keeps (core/KeptText.h).
using ::isXmlChar;

inline bool equals(Bytes s, qsizetype n, const char *lit)
{
    const size_t m = std::strlen(lit);
    return size_t(n) == m && std::memcmp(s, lit, m) == 0;
}

inline bool startsWith(Bytes s, Bytes end, const char *lit)
{
    const size_t m = std::strlen(lit);
    return size_t(end - s) >= m && std::memcmp(s, lit, m) == 0;
}

// Length of the well-formed UTF-8 sequence at p, its code point in c; 0 if
// the bytes are not UTF-8.
inline int decodeUtf8(const unsigned char *p, const unsigned char *end, char32_t &c)
{
    const unsigned b = p[0];
    auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (b < 0x80) {
        c = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF && cont(1)) {
        c = ((b & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
        c = ((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        c = ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

// UTF-8 as text, a U+FEFF at its start kept (QString::fromUtf8 drops it as a
// byte order mark).
inline QString textOf(const char *s, qsizetype n)
{
    if (n >= 3 && std::memcmp(s, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return d(QByteArrayView(s, n));
    }
    return QString::fromUtf8(s, n);
}
inline QString textOf(const QByteArray &b)
{
    return textOf(b.constData(), b.size());
}

inline void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The list of a Year (kYearLists) of that name, -1 for none.
inline int listIndex(Bytes s, qsizetype n)
{
    for (int k = 0; k < kListCount; ++k) {
        if (equals(s, n, kYearLists[k].list))
            return k;
    }
    return -1;
}

// The tags before which the layout puts a line break (breakBefore in the writer).
inline bool breaksBefore(Bytes s, qsizetype n)
{
    return breaksBeforeTag([&](const char *p) { return startsWith(s, s + n, p); });
}

// ---- Values and text, decoded where the writer must write them anew ----------------
// (XmlQuickReader.cpp)

// Line ends as a parser gives them: CR LF and a lone CR read as LF.
QByteArray normalizedLines(Bytes s, Bytes end);

// An attribute value or a run of text, already checked (references complete
// and known), as UTF-8. Attribute values have literal white space read as
// blanks; text keeps it and holds CDATA sections.
QByteArray decoded(Bytes s, Bytes end, bool attribute);

// The escapes the writer writes: in attribute values all of them, in text
// the first four (and a literal line break or tab).
struct Escape {
    const char *text;
    qsizetype size;
    char ch;
};
inline constexpr Escape kEscapes[] = {{"&amp;", 5, '&'},  {"&lt;", 4, '<'},   {"&gt;", 4, '>'},
                                      {"&#xD;", 5, '\r'}, {"&quot;", 6, '"'}, {"&#xA;", 5, '\n'},
                                      {"&#x9;", 5, '\t'}};
inline constexpr int kTextEscapes = 4;
inline constexpr int kAttributeEscapes = 7;

inline const Escape *escapeAt(Bytes p, Bytes end, int count)
{
    for (int i = 0; i < count; ++i) {
        const Escape &e = kEscapes[i];
        if (end - p >= e.size && std::memcmp(p, e.text, size_t(e.size)) == 0)
            return &e;
    }
    return nullptr;
}

inline void appendEscaped(QByteArray &out, const QByteArray &value, bool attribute)
{
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#xD;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\n':
            out += attribute ? "&#xA;" : "\n";
            break;
        case '\t':
            out += attribute ? "&#x9;" : "\t";
            break;
        default:
            out += c;
        }
    }
}

inline const KnownTag *knownTag(Bytes s, qsizetype n)
{
    for (const KnownTag &k : kKnownTags) {
        if (equals(s, n, k.tag))
            return &k;
    }
    return nullptr;
}

}   // namespace DataFileXml::reading
