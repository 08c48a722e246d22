#include "datafile/XmlLaidOut.h"

#include "datafile/XmlBytes.h"
#include "datafile/XmlFormat.h"
#include "datafile/XmlQuickReader.h"
#include "platform/EndSignals.h"

#include <algorithm>
#include <cstring>

namespace DataFileXml {

using namespace reading;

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

namespace {

// ---- Reading a year's records ------------------------------------------------------

class YearReader {
public:
    YearReader(const QByteArray &text, YearReading how)
        : m_p(text.constData()), m_end(text.constData() + text.size()), m_how(how)
    { }

    bool read(YearRecords &out)
    {
        struct Open {
            Bytes name;
            qsizetype len;
        };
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
                if (depth == 0 || m_end - m_p < stack[depth - 1].len + 1
                    || std::memcmp(m_p, stack[depth - 1].name, size_t(stack[depth - 1].len)) != 0
                    || m_p[stack[depth - 1].len] != '>')
                    return false;
                m_p += stack[depth - 1].len + 1;
                --depth;
                if (depth == 1)
                    list = -1;
                continue;
            }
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
            if (depth == 1)
                list = listIndex(n, len);
            else if (depth == 2 && list >= 0 && equals(n, len, kYearLists[list].record))
                record = list;
            RecordAttributes attrs;
            if (!attributes(record >= 0 ? &attrs : nullptr))
                return false;
            if (record >= 0) {
                out.append(record, attrs);
                if (m_how == YearReading::StopForEnd && ++m_records % kRowsBetweenEndChecks == 0
                    && EndSignalCaught()) {
                    out.stopped = true;
                    return true;
                }
            }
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
        while (m_p < m_end && *m_p == ' ') {
            ++m_p;
            const Bytes n = m_p;
            while (m_p < m_end && *m_p != '=' && !isSpace(*m_p) && *m_p != '>' && *m_p != '/')
                ++m_p;
            const qsizetype len = m_p - n;
            if (len == 0 || m_end - m_p < 2 || m_p[0] != '=' || m_p[1] != '"')
                return false;
            m_p += 2;
            const Bytes v = m_p;
            bool plain = true;
            while (m_p < m_end && *m_p != '"') {
                const char c = *m_p;
                if (c == '&') {
                    const Escape *e = escapeAt(m_p, m_end, kAttributeEscapes);
                    if (!e)
                        return false;
                    plain = false;
                    m_p += e->size;
                    continue;
                }
                // A parser would turn these into spaces; the writer never leaves them.
                if (c == '\n' || c == '\r' || c == '\t' || c == '<')
                    return false;
                ++m_p;
            }
            if (m_p == m_end)
                return false;
            if (attrs) {
                // A value without references is its bytes, turned into text
                // only when it is asked for as text.
                QString value;
                if (!plain)
                    value = textOf(decoded(v, m_p, true));
                attrs->items.append({QLatin1StringView(n, len), std::move(value),
                                     plain ? QByteArrayView(v, m_p - v) : QByteArrayView(), plain});
            }
            ++m_p;
        }
        return true;
    }

    Bytes m_p;
    Bytes m_end;
    YearReading m_how;
    qint64 m_records = 0;
};

}   // namespace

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

ReadOutcome quickRead(const QByteArray &utf8, FileText &out, QString *refusal, bool transcoded)
{
    const ReadOutcome r = QuickReader(utf8, transcoded).read(out, refusal);
    if (r == ReadOutcome::Read)
        out.source = utf8;
    else
        out = FileText();
    return r;
}

const RecordAttributes::Item *RecordAttributes::find(QLatin1StringView name) const
{
    // Asked for in the order the writer writes them, as a rule: the search
    // starts after the last one found.
    const qsizetype n = items.size();
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype at = (m_next + k) % n;
        if (items[at].name == name) {
            m_next = at + 1;
            return &items[at];
        }
    }
    return nullptr;
}

QString RecordAttributes::attribute(QLatin1StringView name) const
{
    const Item *i = find(name);
    if (!i)
        return QString();
    return i->plain ? textOf(i->bytes.data(), i->bytes.size()) : i->value;
}

void YearRecords::reserve(const ListCounts &counts)
{
    accounts.reserve(std::max(0, counts[0]));
    categories.reserve(std::max(0, counts[1]));
    automatics.reserve(std::max(0, counts[2]));
    fastcodes.reserve(std::max(0, counts[3]));
    transactions.reserve(std::max(0, counts[4]));
}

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

bool readLaidOutYear(const QByteArray &text, YearRecords &out, YearReading how)
{
    // Emptied, not replaced: the caller may have made room for the lists.
    out.clear();
    return YearReader(text, how).read(out);
}

}   // namespace DataFileXml
