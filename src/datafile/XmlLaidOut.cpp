#include "datafile/XmlLaidOut.h"

#include "datafile/XmlFormat.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace DataFileXml {

namespace {

using Bytes = const char *;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool isAsciiNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool isAsciiNameChar(unsigned char c)
{
    return isAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

bool equals(Bytes s, qsizetype n, const char *lit)
{
    const size_t m = std::strlen(lit);
    return size_t(n) == m && std::memcmp(s, lit, m) == 0;
}

bool startsWith(Bytes s, Bytes end, const char *lit)
{
    const size_t m = std::strlen(lit);
    return size_t(end - s) >= m && std::memcmp(s, lit, m) == 0;
}

// Length of the well-formed UTF-8 sequence at p, its code point in c; 0 if
// the bytes are not UTF-8.
int decodeUtf8(const unsigned char *p, const unsigned char *end, char32_t &c)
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
QString textOf(const char *s, qsizetype n)
{
    if (n >= 3 && std::memcmp(s, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return d(QByteArrayView(s, n));
    }
    return QString::fromUtf8(s, n);
}
QString textOf(const QByteArray &b) { return textOf(b.constData(), b.size()); }

void appendUtf8(QByteArray &out, char32_t c)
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

// The list names of a Year and the record name of each.
constexpr const char *kLists[5] = {"Accounts", "Categories", "Automatics", "Fastcodes", "Transactions"};
constexpr const char *kRecords[5] = {"Account", "Category", "Automatic", "Fastcode", "Transaction"};

int listIndex(Bytes s, qsizetype n)
{
    for (int k = 0; k < 5; ++k) {
        if (equals(s, n, kLists[k]))
            return k;
    }
    return -1;
}

// The tags before which the layout puts a line break (breakBefore in the writer).
bool breaksBefore(Bytes s, qsizetype n)
{
    for (const char *p : {"Year", "Accounts", "Categories", "Automatics", "Fastcodes", "Transactions"}) {
        if (startsWith(s, s + n, p))
            return true;
    }
    return false;
}

// The escapes the writer writes: in attribute values all of them, in text
// the first four (and a literal line break or tab).
struct Escape {
    const char *text;
    qsizetype size;
    char ch;
};
constexpr Escape kEscapes[] = {{"&amp;", 5, '&'},  {"&lt;", 4, '<'},   {"&gt;", 4, '>'},  {"&#xD;", 5, '\r'},
                               {"&quot;", 6, '"'}, {"&#xA;", 5, '\n'}, {"&#x9;", 5, '\t'}};
constexpr int kTextEscapes = 4;
constexpr int kAttributeEscapes = 7;

const Escape *escapeAt(Bytes p, Bytes end, int count)
{
    for (int i = 0; i < count; ++i) {
        const Escape &e = kEscapes[i];
        if (end - p >= e.size && std::memcmp(p, e.text, size_t(e.size)) == 0)
            return &e;
    }
    return nullptr;
}

void appendEscaped(QByteArray &out, const QByteArray &value, bool attribute)
{
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#xD;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\n': out += attribute ? "&#xA;" : "\n"; break;
        case '\t': out += attribute ? "&#x9;" : "\t"; break;
        default: out += c;
        }
    }
}

// The attributes the writer writes for the program's elements, in order.
struct KnownTag {
    const char *tag;
    std::initializer_list<const char *> attributes;
};
const KnownTag kKnownTags[] = {
    {"Transaction", {"Desc", "Acnt", "ToAcnt", "Amnt", "Day", "Mnth", "Kind", "Exp", "Trans", "Tick", "Omit"}},
    {"Account", {"Desc", "Numb", "Init", "Final", "Bank"}},
    {"Category", {"Desc", "Numb", "Amnt", "ToAcnt", "CatNum", "Exp", "Trans"}},
    {"Automatic", {"Name", "Amnt", "Kind", "Start", "Day", "Freq"}},
    {"Fastcode", {"Name", "Amnt", "Cat"}},
    {"Year", {"Date", "Accounts", "Categories", "Automatics", "Fastcodes", "Transactions"}},
    {"Global", {"Minor", "Major", "First", "Final", "Start"}},
};

const KnownTag *knownTag(Bytes s, qsizetype n)
{
    for (const KnownTag &k : kKnownTags) {
        if (equals(s, n, k.tag))
            return &k;
    }
    return nullptr;
}

}  // namespace

QString depthRefused()
{
    return QStringLiteral("The file cannot be opened: its elements are nested more than %1 levels deep.")
        .arg(kMaxDepth);
}
QString attributesRefused()
{
    return QStringLiteral("The file cannot be opened: an element has more than %1 attributes.").arg(kMaxAttributes);
}
QString rootChildrenRefused()
{
    return QStringLiteral("The file cannot be opened: it holds more than %1 elements side by side where a data "
                          "file holds its years.")
        .arg(kMaxRootChildren);
}
QString entitiesRefused()
{
    return QStringLiteral("The file cannot be opened: its document type declares entities that hold markup, "
                          "parameter entities or entities kept in other files, which the program does not read.");
}
QString expansionRefused()
{
    return QStringLiteral("The file cannot be opened: its entities would make it more than four times its size.");
}

namespace {

// The laid-out text of one child of the root, as the pass works it out.
// While the file holds that text as it stands, nothing is copied: what would
// be written is compared with the file's bytes. From the first difference
// on, the text is written.
class Sink {
public:
    void start(Bytes origin, Bytes fileEnd)
    {
        m_origin = origin;
        m_cmp = origin;
        m_end = fileEnd;
        m_writing = false;
        m_buf = QByteArray();
    }
    // Bytes of the file itself: free while the text so far is the file's.
    void raw(Bytes b, qsizetype n)
    {
        if (!m_writing) {
            if (m_cmp == b || (m_end - m_cmp >= n && std::memcmp(m_cmp, b, size_t(n)) == 0)) {
                m_cmp += n;
                return;
            }
            diverge();
        }
        m_buf.append(b, n);
    }
    void put(const char *s, qsizetype n)
    {
        if (!m_writing) {
            if (m_end - m_cmp >= n && std::memcmp(m_cmp, s, size_t(n)) == 0) {
                m_cmp += n;
                return;
            }
            diverge();
        }
        m_buf.append(s, n);
    }
    void put(const QByteArray &s) { put(s.constData(), s.size()); }
    void put(const char *lit) { put(lit, qsizetype(std::strlen(lit))); }

    void finish(ChildText &c, Bytes fileBegin)
    {
        if (m_writing) {
            c.text = std::move(m_buf);
            c.ownText = true;
        } else {
            c.begin = m_origin - fileBegin;
            c.end = m_cmp - fileBegin;
        }
    }
    Bytes compared() const { return m_writing ? nullptr : m_cmp; }

private:
    void diverge()
    {
        m_writing = true;
        m_buf.reserve(qsizetype(m_cmp - m_origin) + 256);
        m_buf.append(m_origin, m_cmp - m_origin);
    }

    Bytes m_origin = nullptr;
    Bytes m_cmp = nullptr;
    Bytes m_end = nullptr;
    bool m_writing = false;
    QByteArray m_buf;
};

struct Attr {
    Bytes name;
    qsizetype nameLen;
    Bytes value;       // raw, between the quotes
    Bytes valueEnd;
    Bytes span;        // from the white space before the name to after the closing quote
    Bytes spanEnd;
    bool canonical;    // the span is ` name="value"` exactly as the writer writes it
    int rank;
};

class QuickReader {
public:
    QuickReader(const QByteArray &bytes, bool transcoded)
        : m_begin(bytes.constData()), m_p(m_begin), m_end(m_begin + bytes.size()), m_transcoded(transcoded),
          m_expansionLimit(kMaxExpansion(bytes.size()))
    {
    }

    ReadOutcome read(FileText &out, QString *refusal)
    {
        const bool ok = document(out);
        if (!ok) {
            if (m_outcome == ReadOutcome::Refused && refusal)
                *refusal = m_refusal;
            return m_outcome == ReadOutcome::Read ? ReadOutcome::Malformed : m_outcome;
        }
        return m_doctype || m_otherNames ? ReadOutcome::FullParseNeeded : ReadOutcome::Read;
    }

private:
    bool malformed()
    {
        if (m_outcome == ReadOutcome::Read)
            m_outcome = ReadOutcome::Malformed;
        return false;
    }
    bool refuse(const QString &why)
    {
        if (m_outcome == ReadOutcome::Read) {
            m_outcome = ReadOutcome::Refused;
            m_refusal = why;
        }
        return false;
    }

    bool at(const char *lit) const { return startsWith(m_p, m_end, lit); }
    bool skipSpace()
    {
        const Bytes s = m_p;
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        return m_p != s;
    }

    bool name()
    {
        if (m_p == m_end)
            return malformed();
        const auto *u = reinterpret_cast<const unsigned char *>(m_p);
        const auto *uend = reinterpret_cast<const unsigned char *>(m_end);
        char32_t c = 0;
        int len = decodeUtf8(u, uend, c);
        if (len == 0 || !isNameStartChar(c))
            return malformed();
        if (c >= 0x80 || c == ':')
            m_otherNames = true;
        m_p += len;
        while (m_p < m_end) {
            const unsigned char b = static_cast<unsigned char>(*m_p);
            if (b < 0x80) {
                if (!isAsciiNameChar(b))
                    break;
                if (b == ':')
                    m_otherNames = true;
                ++m_p;
                continue;
            }
            len = decodeUtf8(reinterpret_cast<const unsigned char *>(m_p), uend, c);
            if (len == 0 || !isNameChar(c))
                break;
            m_p += len;
            m_otherNames = true;
        }
        return true;
    }

    // One character that is not markup, checked; false at bytes that are not
    // an XML character.
    bool character(char32_t &c)
    {
        const int len = decodeUtf8(reinterpret_cast<const unsigned char *>(m_p),
                                   reinterpret_cast<const unsigned char *>(m_end), c);
        if (len == 0 || !isXmlChar(c))
            return malformed();
        m_p += len;
        return true;
    }

    // ---- The prolog --------------------------------------------------------------

    bool quoted(Bytes &s, qsizetype &n)
    {
        if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
            return malformed();
        const char q = *m_p++;
        s = m_p;
        while (m_p < m_end && *m_p != q) {
            char32_t c;
            if (!character(c))
                return false;
        }
        if (m_p == m_end)
            return malformed();
        n = m_p - s;
        ++m_p;
        return true;
    }

    bool pseudoAttribute(const char *key, Bytes &s, qsizetype &n)
    {
        const Bytes save = m_p;
        if (!skipSpace() || !at(key)) {
            m_p = save;
            return false;
        }
        m_p += std::strlen(key);
        skipSpace();
        if (m_p == m_end || *m_p != '=') {
            m_p = save;
            return false;
        }
        ++m_p;
        skipSpace();
        return quoted(s, n);
    }

    bool declaration()
    {
        if (!at("<?xml") || m_end - m_p < 6 || !isSpace(m_p[5]))
            return true;
        m_p += 5;
        Bytes s;
        qsizetype n;
        if (!pseudoAttribute("version", s, n) || !equals(s, n, "1.0"))
            return malformed();
        if (pseudoAttribute("encoding", s, n)) {
            if (n == 0 || !((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
                return malformed();
            for (qsizetype i = 0; i < n; ++i) {
                if (!isAsciiNameChar(static_cast<unsigned char>(s[i])) || s[i] == ':')
                    return malformed();
            }
            if (!m_transcoded && QByteArray(s, n).toLower() != "utf-8")
                return malformed();   // toUtf8 turns other encodings into UTF-8 first
        } else if (m_outcome != ReadOutcome::Read) {
            return false;
        }
        if (pseudoAttribute("standalone", s, n)) {
            if (!equals(s, n, "yes") && !equals(s, n, "no"))
                return malformed();
        } else if (m_outcome != ReadOutcome::Read) {
            return false;
        }
        skipSpace();
        if (!at("?>"))
            return malformed();
        m_p += 2;
        return true;
    }

    bool comment(QByteArray *text)
    {
        m_p += 4;
        const Bytes s = m_p;
        for (;;) {
            if (m_p == m_end)
                return malformed();
            if (*m_p == '-' && m_end - m_p >= 2 && m_p[1] == '-') {
                if (m_end - m_p < 3 || m_p[2] != '>')
                    return malformed();
                break;
            }
            char32_t c;
            if (!character(c))
                return false;
        }
        if (text)
            *text = normalizedLines(s, m_p);
        m_p += 3;
        return true;
    }

    bool processingInstruction()
    {
        m_p += 2;
        const Bytes target = m_p;
        if (!name())
            return false;
        const qsizetype n = m_p - target;
        if (n == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
            return malformed();
        if (at("?>")) {
            m_p += 2;
            return true;
        }
        if (!skipSpace())
            return malformed();
        while (!at("?>")) {
            if (m_p == m_end)
                return malformed();
            char32_t c;
            if (!character(c))
                return false;
        }
        m_p += 2;
        return true;
    }

    // Comments, processing instructions and white space outside the root.
    bool misc()
    {
        for (;;) {
            skipSpace();
            if (at("<!--")) {
                if (!comment(nullptr))
                    return false;
            } else if (at("<?")) {
                if (!processingInstruction())
                    return false;
            } else {
                return true;
            }
        }
    }

    // ---- The document type: checked, its entities measured --------------------------

    struct Entity {
        Bytes value = nullptr;
        Bytes valueEnd = nullptr;
        bool external = false;
        qsizetype length = -1;   // characters it expands to; -1: not yet known
        bool visiting = false;
    };

    bool externalId()
    {
        Bytes s;
        qsizetype n;
        if (at("SYSTEM")) {
            m_p += 6;
            return skipSpace() ? quoted(s, n) : malformed();
        }
        if (at("PUBLIC")) {
            m_p += 6;
            if (!skipSpace() || !quoted(s, n) || !skipSpace())
                return malformed();
            return quoted(s, n);
        }
        return malformed();
    }

    bool markupDeclaration(bool attributeList)
    {
        while (m_p < m_end && *m_p != '>') {
            const char c = *m_p;
            if (c == '"' || c == '\'') {
                Bytes s;
                qsizetype n;
                if (!quoted(s, n))
                    return false;
                if (attributeList) {
                    // A default is added to every element of its name; one that
                    // refers to entities would grow unseen.
                    if (++m_defaults > kMaxAttributes)
                        return refuse(attributesRefused());
                    for (qsizetype i = 0; i < n; ++i) {
                        if (s[i] == '&' && (i + 1 == n || s[i + 1] != '#'))
                            return refuse(entitiesRefused());
                    }
                }
            } else if (c == '%') {
                return refuse(entitiesRefused());
            } else if (c == '<') {
                return malformed();
            } else {
                char32_t ch;
                if (!character(ch))
                    return false;
            }
        }
        if (m_p == m_end)
            return malformed();
        ++m_p;
        return true;
    }

    bool entityDeclaration()
    {
        m_p += 8;
        if (!skipSpace())
            return malformed();
        if (m_p < m_end && *m_p == '%')
            return refuse(entitiesRefused());
        const Bytes n = m_p;
        if (!name())
            return false;
        const QByteArray entityName(n, m_p - n);
        if (!skipSpace())
            return malformed();
        Entity e;
        if (m_p < m_end && (*m_p == '"' || *m_p == '\'')) {
            Bytes s;
            qsizetype len;
            if (!quoted(s, len))
                return false;
            for (qsizetype i = 0; i < len; ++i) {
                if (s[i] == '<' || s[i] == '%')
                    return refuse(entitiesRefused());
            }
            e.value = s;
            e.valueEnd = s + len;
        } else {
            if (!externalId())
                return false;
            e.external = true;
        }
        return markupDeclaration(false) && (m_entities.contains(entityName) || (m_entities.insert(entityName, e), true));
    }

    bool doctype()
    {
        m_p += 9;
        if (!skipSpace() || !name())
            return malformed();
        skipSpace();
        if (at("SYSTEM") || at("PUBLIC")) {
            if (!externalId())
                return false;
            skipSpace();
        }
        if (m_p < m_end && *m_p == '[') {
            ++m_p;
            for (;;) {
                skipSpace();
                if (m_p == m_end)
                    return malformed();
                if (*m_p == ']') {
                    ++m_p;
                    break;
                }
                bool ok;
                if (at("<!--"))
                    ok = comment(nullptr);
                else if (at("<?"))
                    ok = processingInstruction();
                else if (at("<!ENTITY"))
                    ok = entityDeclaration();
                else if (at("<!ATTLIST"))
                    ok = (m_p += 9, markupDeclaration(true));
                else if (at("<!ELEMENT") || at("<!NOTATION"))
                    ok = (m_p += 2, markupDeclaration(false));
                else if (*m_p == '%')
                    ok = refuse(entitiesRefused());
                else
                    ok = malformed();
                if (!ok)
                    return false;
            }
            skipSpace();
        }
        if (m_p == m_end || *m_p != '>')
            return malformed();
        ++m_p;
        m_doctype = true;
        return true;
    }

    // The characters an entity expands to, its own references expanded.
    bool entityLength(const QByteArray &name, qsizetype &length, int depth)
    {
        auto it = m_entities.find(name);
        if (it == m_entities.end())
            return refuse(entitiesRefused());   // declared nowhere the program reads
        if (it->external)
            return refuse(entitiesRefused());
        if (it->length >= 0) {
            length = it->length;
            return true;
        }
        if (it->visiting || depth > kMaxDepth)
            return malformed();
        it->visiting = true;
        qsizetype total = 0;
        for (Bytes p = it->value; p < it->valueEnd;) {
            if (*p != '&') {
                ++p;
                ++total;
                continue;
            }
            const Bytes semi = static_cast<Bytes>(std::memchr(p, ';', size_t(it->valueEnd - p)));
            if (!semi)
                return malformed();
            if (p[1] != '#') {
                const QByteArray inner(p + 1, semi - p - 1);
                qsizetype n = 1;
                if (!isPredefined(inner) && !entityLength(inner, n, depth + 1))
                    return false;
                total = std::min(total + n, m_expansionLimit + 1);
                it = m_entities.find(name);   // the table may have moved
            } else {
                ++total;
            }
            p = semi + 1;
        }
        it->visiting = false;
        it->length = total;
        length = total;
        return true;
    }

    static bool isPredefined(const QByteArray &n)
    {
        return n == "lt" || n == "gt" || n == "amp" || n == "apos" || n == "quot";
    }

    // ---- References ---------------------------------------------------------------------

    // At '&': a character reference or an entity reference. c: the character
    // it stands for; false in c's place for a declared entity (document type
    // only, counted towards the expansion).
    bool reference(char32_t &c, bool &declared)
    {
        declared = false;
        ++m_p;
        if (m_p < m_end && *m_p == '#') {
            ++m_p;
            const bool hex = m_p < m_end && *m_p == 'x';
            if (hex)
                ++m_p;
            char32_t v = 0;
            const Bytes digits = m_p;
            while (m_p < m_end && *m_p != ';') {
                const char d = *m_p;
                int digit;
                if (d >= '0' && d <= '9')
                    digit = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    digit = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    digit = d - 'A' + 10;
                else
                    return malformed();
                v = v * (hex ? 16 : 10) + char32_t(digit);
                if (v > 0x10FFFF)
                    return malformed();
                ++m_p;
            }
            if (m_p == m_end || m_p == digits || !isXmlChar(v))
                return malformed();
            ++m_p;
            c = v;
            return true;
        }
        const Bytes n = m_p;
        if (!name())
            return false;
        if (m_p == m_end || *m_p != ';')
            return malformed();
        const qsizetype len = m_p - n;
        ++m_p;
        if (equals(n, len, "lt")) c = '<';
        else if (equals(n, len, "gt")) c = '>';
        else if (equals(n, len, "amp")) c = '&';
        else if (equals(n, len, "apos")) c = '\'';
        else if (equals(n, len, "quot")) c = '"';
        else {
            if (!m_doctype)
                return malformed();
            qsizetype grows = 0;
            if (!entityLength(QByteArray(n, len), grows, 0))
                return false;
            m_expansion += grows;
            if (m_expansion > m_expansionLimit)
                return refuse(expansionRefused());
            declared = true;
        }
        return true;
    }

    // ---- Values and text, decoded where the writer must write them anew ----------------

    // Line ends as a parser gives them: CR LF and a lone CR read as LF.
    static QByteArray normalizedLines(Bytes s, Bytes end)
    {
        if (!std::memchr(s, '\r', size_t(end - s)))
            return QByteArray(s, end - s);
        QByteArray out;
        out.reserve(end - s);
        for (Bytes p = s; p < end; ++p) {
            if (*p == '\r') {
                out += '\n';
                if (p + 1 < end && p[1] == '\n')
                    ++p;
            } else {
                out += *p;
            }
        }
        return out;
    }

    // An attribute value or a run of text, already checked, as UTF-8.
    // Attribute values have literal white space read as blanks; text keeps it
    // and holds CDATA sections.
    static QByteArray decoded(Bytes s, Bytes end, bool attribute)
    {
        QByteArray out;
        out.reserve(end - s);
        for (Bytes p = s; p < end;) {
            const char c = *p;
            if (c == '\r') {
                out += attribute ? ' ' : '\n';
                p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
            } else if (attribute && (c == '\n' || c == '\t')) {
                out += ' ';
                ++p;
            } else if (c == '&') {
                const Bytes semi = static_cast<Bytes>(std::memchr(p, ';', size_t(end - p)));
                const QByteArray r(p + 1, semi - p - 1);
                if (r.startsWith('#')) {
                    const bool hex = r.size() > 1 && r[1] == 'x';
                    appendUtf8(out, char32_t(r.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10)));
                } else {
                    out += r == "lt" ? '<' : r == "gt" ? '>' : r == "amp" ? '&' : r == "apos" ? '\'' : '"';
                }
                p = semi + 1;
            } else if (!attribute && startsWith(p, end, "<![CDATA[")) {
                const Bytes body = p + 9;
                Bytes close = body;
                while (!startsWith(close, end, "]]>"))
                    ++close;
                out += normalizedLines(body, close);
                p = close + 3;
            } else {
                out += c;
                ++p;
            }
        }
        return out;
    }

    // ---- Elements --------------------------------------------------------------------------

    struct Open {
        Bytes name;
        qsizetype len;
        bool pending;     // laid out: its start tag not yet closed by ">" or "/>"
        bool afterText;   // what was laid out last inside it is character data
    };

    // Inside a child of the root, the laid-out text is worked out.
    bool emitting() const { return !m_doctype && !m_otherNames && m_stack.size() >= 2; }

    // The line break after "/>" or "</Year>" inside a child of the root
    // waits for what follows: before character data it would become part of
    // that text when the file is read again (and grow with every save).
    void resolveBreak(bool beforeText)
    {
        if (m_pendingBreak && !beforeText)
            m_sink.put("\n", 1);
        m_pendingBreak = false;
    }
    void lineBreakAfter(int depth)
    {
        if (depth == 2)
            m_sink.put("\n", 1);
        else
            m_pendingBreak = true;
    }

    void flushStartTag()
    {
        Open &top = m_stack.last();
        if (top.pending) {
            m_sink.put(">", 1);
            top.pending = false;
        }
    }

    // An attribute, from after the white space before its name.
    bool attribute(Attr &a, Bytes span)
    {
        a.span = span;
        a.name = m_p;
        if (!name())
            return false;
        a.nameLen = m_p - a.name;
        const Bytes afterName = m_p;
        skipSpace();
        if (m_p == m_end || *m_p != '=')
            return malformed();
        ++m_p;
        skipSpace();
        if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
            return malformed();
        const char quote = *m_p++;
        a.canonical = quote == '"' && span + 1 == a.name && *span == ' ' && afterName + 2 == m_p;
        a.value = m_p;
        while (m_p < m_end && *m_p != quote) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '&') {
                if (!escapeAt(m_p, m_end, kAttributeEscapes))
                    a.canonical = false;
                char32_t ch;
                bool declared;
                if (!reference(ch, declared))
                    return false;
                continue;
            }
            if (c == '<')
                return malformed();
            if (c < 0x80) {
                if (c < 0x20) {
                    if (c != '\t' && c != '\n' && c != '\r')
                        return malformed();
                    a.canonical = false;
                } else if (c == '>') {
                    a.canonical = false;
                }
                ++m_p;
                continue;
            }
            char32_t ch;
            if (!character(ch))
                return false;
        }
        if (m_p == m_end)
            return malformed();
        a.valueEnd = m_p++;
        a.spanEnd = m_p;
        return true;
    }

    // The order the writer puts the attributes in: the element's own in their
    // written order, then any others by name. False for a duplicate.
    bool order(Bytes tag, qsizetype tagLen, QVarLengthArray<Attr, 16> &attrs, QVarLengthArray<int, 16> &out)
    {
        out.clear();
        const KnownTag *known = knownTag(tag, tagLen);
        const int knownCount = known ? int(known->attributes.size()) : 0;
        bool inOrder = true;
        int next = 0;
        Bytes lastOther = nullptr;
        qsizetype lastOtherLen = 0;
        for (Attr &a : attrs) {
            a.rank = -1;
            if (known) {
                int j = 0;
                for (const char *k : known->attributes) {
                    if (equals(a.name, a.nameLen, k)) {
                        a.rank = j;
                        break;
                    }
                    ++j;
                }
            }
            if (a.rank >= 0) {
                if (a.rank < next || lastOther)
                    inOrder = false;
                next = a.rank + 1;
                continue;
            }
            a.rank = knownCount;
            bool ascii = true;
            for (qsizetype i = 0; i < a.nameLen; ++i)
                ascii = ascii && static_cast<unsigned char>(a.name[i]) < 0x80;
            if (!ascii) {
                inOrder = false;
            } else if (lastOther) {
                const int cmp = std::memcmp(lastOther, a.name, size_t(std::min(lastOtherLen, a.nameLen)));
                if (cmp > 0 || (cmp == 0 && lastOtherLen >= a.nameLen))
                    inOrder = false;
            }
            lastOther = a.name;
            lastOtherLen = a.nameLen;
        }
        if (inOrder) {
            for (int i = 0; i < attrs.size(); ++i)
                out.append(i);
            return true;
        }
        QVarLengthArray<QPair<QString, int>, 16> keyed;
        for (int i = 0; i < attrs.size(); ++i)
            keyed.append({QString::fromUtf8(attrs[i].name, attrs[i].nameLen), i});
        std::sort(keyed.begin(), keyed.end(), [&](const QPair<QString, int> &x, const QPair<QString, int> &y) {
            const int rx = attrs[x.second].rank, ry = attrs[y.second].rank;
            return rx != ry ? rx < ry : x.first < y.first;
        });
        for (int i = 0; i < keyed.size(); ++i) {
            if (i > 0 && keyed[i].first == keyed[i - 1].first)
                return malformed();
            out.append(keyed[i].second);
        }
        return true;
    }

    bool startTag(FileText &out)
    {
        const Bytes lt = m_p++;
        const Bytes tag = m_p;
        if (!name())
            return false;
        const qsizetype tagLen = m_p - tag;
        const Bytes tagEnd = m_p;
        const int depth = int(m_stack.size()) + 1;
        if (depth > kMaxDepth)
            return refuse(depthRefused());
        if (depth == 2 && ++m_rootChildren > kMaxRootChildren)
            return refuse(rootChildrenRefused());

        QVarLengthArray<Attr, 16> attrs;
        bool selfClosing = false;
        for (;;) {
            const Bytes span = m_p;
            const bool spaced = skipSpace();
            if (m_p == m_end)
                return malformed();
            if (*m_p == '>') {
                ++m_p;
                break;
            }
            if (at("/>")) {
                m_p += 2;
                selfClosing = true;
                break;
            }
            if (!spaced)
                return malformed();
            if (attrs.size() == kMaxAttributes)
                return refuse(attributesRefused());
            Attr a;
            if (!attribute(a, span))
                return false;
            attrs.append(a);
        }
        QVarLengthArray<int, 16> ordered;
        if (!order(tag, tagLen, attrs, ordered))
            return false;
        bool afterText = false;

        if (m_doctype || m_otherNames) {
            // The structure alone is checked; the full parse reads the file.
        } else if (depth == 1) {
            out.rootName = QString::fromUtf8(tag, tagLen);
            for (const Attr &a : attrs)
                out.rootAttributes.append({QString::fromUtf8(a.name, a.nameLen),
                                           textOf(decoded(a.value, a.valueEnd, true))});
            m_lastEnd = m_p;
        } else {
            if (depth == 2) {
                out.children.append(ChildText());
                m_child = &out.children.last();
                m_child->name = QString::fromUtf8(tag, tagLen);
                for (const Attr &a : attrs)
                    m_child->attributes.append({QString::fromUtf8(a.name, a.nameLen),
                                                textOf(decoded(a.value, a.valueEnd, true))});
                m_isYear = equals(tag, tagLen, "Year");
                m_list = -1;
                const bool br = breaksBefore(tag, tagLen);
                m_sink.start(br && lt - 1 >= m_lastEnd && lt[-1] == '\n' ? lt - 1 : lt, m_end);
            } else {
                flushStartTag();
                resolveBreak(false);
                afterText = m_stack.last().afterText;
                m_stack.last().afterText = false;
                m_child->hasContent = true;
                if (depth == 3 && m_isYear) {
                    m_list = listIndex(tag, tagLen);
                    m_listCount = 0;
                    if (m_list >= 0 && selfClosing)
                        m_child->listCounts[m_list] = 0;
                } else if (depth == 4 && m_list >= 0) {
                    ++m_listCount;
                }
            }
            if (breaksBefore(tag, tagLen) && !afterText)
                m_sink.put("\n", 1);
            m_sink.raw(lt, tagEnd - lt);
            for (const int i : ordered) {
                const Attr &a = attrs[i];
                if (a.canonical) {
                    m_sink.raw(a.span, a.spanEnd - a.span);
                } else {
                    QByteArray text(" ");
                    text.append(a.name, a.nameLen);
                    text += "=\"";
                    appendEscaped(text, decoded(a.value, a.valueEnd, true), true);
                    text += '"';
                    m_sink.put(text);
                }
            }
            if (selfClosing) {
                m_sink.put("/>", 2);
                lineBreakAfter(depth);
                if (depth == 2)
                    finishChild();
            }
        }
        if (!selfClosing)
            m_stack.append({tag, tagLen, true, false});
        else if (depth == 1)
            m_rootClosed = true;
        return true;
    }

    void finishChild()
    {
        m_sink.finish(*m_child, m_begin);
        const Bytes compared = m_sink.compared();
        m_lastEnd = compared && compared > m_p ? compared : m_p;
        m_child = nullptr;
    }

    bool endTag()
    {
        const Bytes lt = m_p;
        m_p += 2;
        const Open top = m_stack.last();
        if (m_end - m_p < top.len || std::memcmp(m_p, top.name, size_t(top.len)) != 0)
            return malformed();
        m_p += top.len;
        if (m_p < m_end && (isAsciiNameChar(static_cast<unsigned char>(*m_p)) || static_cast<unsigned char>(*m_p) >= 0x80))
            return malformed();   // a longer name
        const bool tight = m_p < m_end && *m_p == '>';
        skipSpace();
        if (m_p == m_end || *m_p != '>')
            return malformed();
        ++m_p;
        const int depth = int(m_stack.size());
        m_stack.removeLast();
        if (m_doctype || m_otherNames || depth < 2)
            return true;
        resolveBreak(false);
        if (top.pending) {
            m_sink.put("/>", 2);
            lineBreakAfter(depth);
        } else if (tight) {
            m_sink.raw(lt, m_p - lt);
        } else {
            QByteArray text("</");
            text.append(top.name, top.len);
            text += '>';
            m_sink.put(text);
        }
        if (!top.pending && equals(top.name, top.len, "Year"))
            lineBreakAfter(depth);
        if (depth == 3 && m_list >= 0) {
            m_child->listCounts[m_list] = m_listCount;
            m_list = -1;
        }
        if (depth == 2)
            finishChild();
        return true;
    }

    // Character data up to the next markup that is not a CDATA section.
    bool text()
    {
        const Bytes s = m_p;
        bool space = true;      // nothing but white space
        bool canonical = true;  // exactly as the writer writes it
        while (m_p < m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '<') {
                if (!at("<![CDATA["))
                    break;
                canonical = false;
                m_p += 9;
                while (!at("]]>")) {
                    if (m_p == m_end)
                        return malformed();
                    char32_t ch;
                    if (!character(ch))
                        return false;
                    space = space && (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r');
                }
                m_p += 3;
                continue;
            }
            if (c == '&') {
                if (!escapeAt(m_p, m_end, kTextEscapes))
                    canonical = false;
                char32_t ch = 0;
                bool declared;
                if (!reference(ch, declared))
                    return false;
                space = space && !declared && (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r');
                continue;
            }
            if (c < 0x80) {
                if (c == '\r') {
                    canonical = false;
                } else if (c == '>') {
                    canonical = false;
                    if (m_p - s >= 2 && m_p[-1] == ']' && m_p[-2] == ']')
                        return malformed();   // "]]>" outside a CDATA section
                    space = false;
                } else if (c < 0x20) {
                    if (c != '\t' && c != '\n')
                        return malformed();
                } else if (c != ' ') {
                    space = false;
                }
                ++m_p;
                continue;
            }
            char32_t ch;
            if (!character(ch))
                return false;
            space = false;
        }
        if (m_stack.isEmpty())
            return malformed();   // text outside the root
        if (space || !emitting())
            return true;
        flushStartTag();
        resolveBreak(true);
        m_stack.last().afterText = true;
        m_child->hasContent = true;
        if (canonical) {
            m_sink.raw(s, m_p - s);
        } else {
            QByteArray text;
            appendEscaped(text, decoded(s, m_p, false), false);
            m_sink.put(text);
        }
        return true;
    }

    bool content(FileText &out)
    {
        while (!m_stack.isEmpty()) {
            if (m_p == m_end)
                return malformed();
            if (*m_p != '<' || at("<![CDATA[")) {
                if (!text())
                    return false;
                continue;
            }
            if (at("</")) {
                if (!endTag())
                    return false;
            } else if (at("<!--")) {
                QByteArray body;
                const bool keep = emitting();
                if (!comment(keep ? &body : nullptr))
                    return false;
                if (keep) {
                    flushStartTag();
                    resolveBreak(false);
                    m_stack.last().afterText = false;
                    m_child->hasContent = true;
                    m_sink.put("<!--", 4);
                    m_sink.put(body);
                    m_sink.put("-->", 3);
                }
            } else if (at("<?")) {
                if (!processingInstruction())
                    return false;
            } else {
                if (!startTag(out))
                    return false;
            }
        }
        return true;
    }

    bool document(FileText &out)
    {
        out = FileText();
        if (startsWith(m_p, m_end, "\xEF\xBB\xBF"))
            m_p += 3;
        if (!declaration() || !misc())
            return false;
        if (at("<!DOCTYPE")) {
            if (!doctype() || !misc())
                return false;
        }
        if (m_p == m_end || *m_p != '<')
            return malformed();
        if (!startTag(out))
            return false;
        if (!m_rootClosed && !content(out))
            return false;
        if (!misc())
            return false;
        return m_p == m_end || malformed();
    }

    Bytes m_begin;
    Bytes m_p;
    Bytes m_end;
    bool m_transcoded;
    ReadOutcome m_outcome = ReadOutcome::Read;
    QString m_refusal;

    QList<Open> m_stack;
    bool m_rootClosed = false;
    ChildText *m_child = nullptr;
    Sink m_sink;
    Bytes m_lastEnd = nullptr;   // the end of the last child's laid-out text, or of the root's start tag
    bool m_isYear = false;
    bool m_pendingBreak = false;
    int m_list = -1;
    int m_listCount = 0;

    bool m_doctype = false;
    // A name beyond ASCII letters, digits, '_', '-' and '.': the parser's
    // name rules are older than XML's present ones and read a colon as a
    // prefix, so it decides on such a file (the names it takes and the
    // present rules allow are the ones kept).
    bool m_otherNames = false;
    QHash<QByteArray, Entity> m_entities;
    int m_defaults = 0;
    int m_rootChildren = 0;
    qsizetype m_expansion = 0;
    qsizetype m_expansionLimit;
};

// ---- Reading a year's records ------------------------------------------------------

class YearReader {
public:
    explicit YearReader(const QByteArray &text) : m_p(text.constData()), m_end(text.constData() + text.size()) {}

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
            else if (depth == 2 && list >= 0 && equals(n, len, kRecords[list]))
                record = list;
            RecordAttributes attrs;
            if (!attributes(record >= 0 ? &attrs : nullptr))
                return false;
            if (record >= 0)
                store(record, attrs, out);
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
                QString value;
                if (plain) {
                    value = textOf(v, m_p - v);
                } else {
                    QByteArray bytes;
                    bytes.reserve(m_p - v);
                    for (Bytes p = v; p < m_p;) {
                        if (*p == '&') {
                            const Escape *e = escapeAt(p, m_p, kAttributeEscapes);
                            bytes += e->ch;
                            p += e->size;
                        } else {
                            bytes += *p++;
                        }
                    }
                    value = textOf(bytes);
                }
                attrs->items.append({QLatin1StringView(n, len), std::move(value)});
            }
            ++m_p;
        }
        return true;
    }

    static void store(int record, const RecordAttributes &a, YearRecords &out)
    {
        switch (record) {
        case 0: out.accounts.append(readAccount(a)); break;
        case 1: out.categories.append(readCategory(a)); break;
        case 2: out.automatics.append(readAutomatic(a)); break;
        case 3: out.fastcodes.append(readFastcode(a)); break;
        case 4: out.transactions.append(readTransaction(a)); break;
        }
    }

    Bytes m_p;
    Bytes m_end;
};

}  // namespace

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

QString RecordAttributes::attribute(const QString &name) const
{
    for (const Item &i : items) {
        if (i.name == name)
            return i.value;
    }
    return QString();
}

bool readLaidOutYear(const QByteArray &text, YearRecords &out)
{
    out = YearRecords();
    return YearReader(text).read(out);
}

}  // namespace DataFileXml
