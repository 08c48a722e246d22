/*
 * Reads the laid-out text of a year straight from its bytes, without a parser. YearReader walks
 * the tags and keeps a stack of open names to match each end tag. For every record element
 * directly inside one of the lists kYearLists names, it collects attribute names and value byte
 * views into RecordAttributes, which YearRecords::append takes. Plain values become text through
 * SharedTexts, so a text that repeats shares one QString, while values holding references are
 * decoded when asked for. The file also holds the refusal messages for the reading limits and the
 * XML name character classes used by the full parse.
 */
#include "datafile/XmlLaidOut.h"

#include "datafile/XmlBytes.h"
#include "datafile/XmlFormat.h"
#include "datafile/XmlQuickReader.h"
#include "platform/EndSignals.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace DataFileXml {

using namespace reading;

// Each message states the limit it reports from the constant itself, so the text follows any
// change to kMaxDepth, kMaxAttributes or kMaxRootChildren.
QString depthRefused()
{
    return QStringLiteral("The file cannot be opened: its elements are nested more than %1 levels deep.")
        .arg(kMaxDepth);
}
QString attributesRefused()
{
    return QStringLiteral("The file cannot be opened: an element has more than %1 attributes.")
        .arg(kMaxAttributes);
}
QString rootChildrenRefused()
{
    return QStringLiteral(
               "The file cannot be opened: it holds more than %1 elements side by side where a data "
               "file holds its years.")
        .arg(kMaxRootChildren);
}
QString entitiesRefused()
{
    return QStringLiteral(
        "The file cannot be opened: its document type declares entities that hold markup, "
        "parameter entities or entities kept in other files, which the program does not read.");
}
QString expansionRefused()
{
    return QStringLiteral(
        "The file cannot be opened: its entities would make it more than four times its size.");
}

// The texts of the last values seen, by a hash of their bytes: a fixed
// table, one text a place, so a text read again is found at once and a year
// of texts all different costs no more than a miss each. The bytes are views
// of the text being read, which outlives the table.
class SharedTexts {
public:
    // A hit needs equal bytes, compared by content, not just the same place. Two texts that land
    // on one place replace each other, so alternating between them misses every time but still
    // gives the right text.
    QString text(QByteArrayView bytes)
    {
        Place &place = m_places[placeOf(bytes)];
        if (place.made && place.bytes == bytes)
            return place.text;
        place.text = reading::textOf(bytes.data(), bytes.size());
        place.bytes = bytes;
        place.made = true;
        return place.text;
    }

private:
    // A power of two, so placeOf can take the place with a mask.
    static constexpr size_t kPlaces = 4096;
    // From the length and the first and last eight bytes: enough to tell
    // payees apart, in a few steps whatever their length.
    static size_t placeOf(QByteArrayView bytes)
    {
        const qsizetype n = bytes.size();
        uint64_t first = 0;
        uint64_t last = 0;
        // Fewer than eight bytes leave the high bytes of first zero, and at most eight leave last
        // zero. For "Rent", first holds four bytes, last is 0 and n is 4. From nine to fifteen
        // bytes, first and last overlap.
        std::memcpy(&first, bytes.data(), size_t(std::min<qsizetype>(n, 8)));
        if (n > 8)
            std::memcpy(&last, bytes.data() + n - 8, 8);
        uint64_t h = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^ uint64_t(n);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return size_t(h & (kPlaces - 1));
    }
    // made tells an unused place from one that holds an empty value, whose view also has size 0.
    struct Place {
        QByteArrayView bytes;
        QString text;
        bool made = false;
    };
    std::vector<Place> m_places = std::vector<Place>(kPlaces);
};

namespace {

// ---- Reading a year's records ------------------------------------------------------

// The bytes that end an attribute's name.
constexpr auto kNameStop = [] {
    // A name ends at any of these, so a '>' or '/' straight after a name leaves no '=' and the
    // attribute fails.
    std::array<bool, 256> stop {};
    for (const unsigned char c : {'=', ' ', '\n', '\t', '\r', '>', '/'})
        stop[c] = true;
    return stop;
}();

// The bytes that end a run of plain characters in an attribute value: its
// closing quote, a reference, and what the writer never leaves in one.
constexpr auto kValueStop = [] {
    // A tab, line break or '<' stops the run only for attributes() to refuse it; '&' stops it to
    // check the reference.
    std::array<bool, 256> stop {};
    for (const unsigned char c : {'"', '&', '\n', '\r', '\t', '<'})
        stop[c] = true;
    return stop;
}();

// Reads one year's laid-out text in a single forward pass; m_p only moves forward, and any form
// the writer never produces makes read return false.
class YearReader {
public:
    YearReader(const QByteArray &text, YearReading how)
        : m_p(text.constData()), m_end(text.constData() + text.size()), m_how(how)
    { }

    // Returns true only when exactly one root element has been opened and closed with nothing but
    // space and comments outside it, or when a stop was caught.
    bool read(YearRecords &out)
    {
        struct Open {
            Bytes name;
            qsizetype len;
        };
        // Holds views of the open names; the check before each push keeps depth within kMaxDepth.
        Open stack[kMaxDepth];
        int depth = 0;
        int list = -1;
        bool seenRoot = false;
        for (;;) {
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p == m_end)
                return seenRoot && depth == 0;
            if (*m_p != '<') {
                // Text, escaped as the writer escapes it: no record in it.
                if (depth == 0)
                    return false;
                const Bytes lt = static_cast<Bytes>(std::memchr(m_p, '<', size_t(m_end - m_p)));
                m_p = lt ? lt : m_end;
                continue;
            }
            if (startsWith(m_p, m_end, "<!--")) {
                const Bytes close = std::search(m_p + 4, m_end, "-->", "-->" + 3);
                if (close == m_end)
                    return false;
                m_p = close + 3;
                continue;
            }
            ++m_p;
            if (m_p < m_end && *m_p == '/') {
                ++m_p;
                // The end tag must repeat the innermost open name and close at once: "</Year >"
                // and "</Yea>" both fail.
                if (depth == 0 || m_end - m_p < stack[depth - 1].len + 1
                    || std::memcmp(m_p, stack[depth - 1].name, size_t(stack[depth - 1].len)) != 0
                    || m_p[stack[depth - 1].len] != '>')
                    return false;
                m_p += stack[depth - 1].len + 1;
                --depth;
                // Closing an element at depth 1 ends its list, so elements after it are no longer
                // taken as records.
                if (depth == 1)
                    list = -1;
                continue;
            }
            // A second element at the top level is refused, just as text outside the root is.
            if (depth == 0 && seenRoot)
                return false;
            const Bytes n = m_p;
            while (m_p < m_end && !isSpace(*m_p) && *m_p != '/' && *m_p != '>')
                ++m_p;
            const qsizetype len = m_p - n;
            if (len == 0)
                return false;
            if (depth == 0)
                seenRoot = true;
            int record = -1;
            // Depth 1 is a child of the root, which names the list. Depth 2 is a record only if
            // its name is that list's record tag; any other element there is only checked for
            // form.
            if (depth == 1)
                list = listIndex(n, len);
            else if (depth == 2 && list >= 0 && equals(n, len, kYearLists[list].record))
                record = list;
            RecordAttributes attrs;
            attrs.texts = &m_texts;
            // Attributes are always parsed, both to move past them and to check their form, but
            // they are kept only for a record.
            if (!attributes(record >= 0 ? &attrs : nullptr))
                return false;
            if (record >= 0) {
                out.append(record, attrs);
                // The end signal is checked once every kRowsBetweenEndChecks records; on a stop,
                // out keeps the records read so far and read reports success.
                if (m_how == YearReading::StopForEnd && ++m_records % kRowsBetweenEndChecks == 0
                    && EndSignalCaught()) {
                    out.stopped = true;
                    return true;
                }
            }
            // After the attributes, only "/>" or ">" may follow; a space before them, as in `<a
            // />`, is refused.
            if (m_end - m_p >= 2 && m_p[0] == '/' && m_p[1] == '>') {
                m_p += 2;
            } else if (m_p < m_end && *m_p == '>') {
                ++m_p;
                if (depth == kMaxDepth)
                    return false;
                stack[depth++] = {n, len};
            } else {
                return false;
            }
        }
    }

private:
    bool attributes(RecordAttributes *attrs)
    {
        // Each attribute must follow exactly one space and be written as name="value", with no
        // space around '='. So ` a = "x"` fails, and a single-quoted value fails too.
        while (m_p < m_end && *m_p == ' ') {
            ++m_p;
            const Bytes n = m_p;
            Bytes p = m_p;
            while (p < m_end && !kNameStop[static_cast<unsigned char>(*p)])
                ++p;
            m_p = p;
            const qsizetype len = m_p - n;
            if (len == 0 || m_end - m_p < 2 || m_p[0] != '=' || m_p[1] != '"')
                return false;
            m_p += 2;
            const Bytes v = m_p;
            bool plain = true;
            for (;;) {
                Bytes p = m_p;
                while (p < m_end && !kValueStop[static_cast<unsigned char>(*p)])
                    ++p;
                m_p = p;
                if (m_p == m_end)
                    return false;
                const char c = *m_p;
                if (c == '"')
                    break;
                if (c != '&')
                    return false;   // a line break, a tab or '<': a parser would change them, the writer never leaves them
                // Only the references in kAttributeEscapes are accepted; any other reference after
                // '&' makes the read fail.
                const Escape *e = escapeAt(m_p, m_end, kAttributeEscapes);
                if (!e)
                    return false;
                // A value with a reference keeps its escaped bytes and is decoded only in
                // RecordAttributes::attribute.
                plain = false;
                m_p += e->size;
            }
            if (attrs)
                attrs->items.append({QLatin1StringView(n, len), QByteArrayView(v, m_p - v), plain});
            ++m_p;
        }
        return true;
    }

    Bytes m_p;
    Bytes m_end;
    YearReading m_how;
    qint64 m_records = 0;
    SharedTexts m_texts;
};

}   // namespace

// ASCII goes to isAsciiNameStart; other code points are tested against the ranges here. isXmlName
// in the full parse applies this to the first character of each name.
bool isNameStartChar(char32_t c)
{
    return (c < 0x80 && isAsciiNameStart(static_cast<unsigned char>(c))) || (c >= 0xC0 && c <= 0xD6)
        || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
        || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || (c < 0x80 && isAsciiNameChar(static_cast<unsigned char>(c))) || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// out keeps utf8 as its source only on Read. Every other outcome, FullParseNeeded included, resets
// out, so the caller gets nothing from a partial read.
ReadOutcome quickRead(const QByteArray &utf8, FileText &out, QString *refusal, bool transcoded)
{
    const ReadOutcome r = QuickReader(utf8, transcoded).read(out, refusal);
    if (r == ReadOutcome::Read)
        out.source = utf8;
    else
        out = FileText();
    return r;
}

// A missing attribute gives a null QString. A plain value goes through the shared table when there
// is one, and a value with references is decoded on every call.
QString RecordAttributes::attribute(QLatin1StringView name) const
{
    const Item *i = find(name);
    if (!i)
        return QString();
    const Bytes b = i->bytes.data();
    if (!i->plain)
        return textOf(decoded(b, b + i->bytes.size(), true));
    return texts ? texts->text(i->bytes) : textOf(b, i->bytes.size());
}

// A negative count reserves nothing instead of being passed on to reserve.
void YearRecords::reserve(const ListCounts &counts)
{
    accounts.reserve(std::max(0, counts[0]));
    categories.reserve(std::max(0, counts[1]));
    automatics.reserve(std::max(0, counts[2]));
    fastcodes.reserve(std::max(0, counts[3]));
    transactions.reserve(std::max(0, counts[4]));
}

// Also resets stopped, so a year read after a stopped one does not report a stop it never had.
void YearRecords::clear()
{
    accounts.clear();
    categories.clear();
    automatics.clear();
    fastcodes.clear();
    transactions.clear();
    unread.clear();
    stopped = false;
}

// Each call makes a new YearReader, so the shared texts last for one year's read only.
bool readLaidOutYear(const QByteArray &text, YearRecords &out, YearReading how)
{
    // Emptied, not replaced: the caller may have made room for the lists.
    out.clear();
    return YearReader(text, how).read(out);
}

}   // namespace DataFileXml
