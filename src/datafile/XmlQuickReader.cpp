// The quick reader: names, characters, the prolog and the document type
// (its entities measured), references, and values decoded where the writer
// must write them anew.

#include "datafile/XmlQuickReader.h"

#include "core/TextLimit.h"

#include <algorithm>
#include <cstring>

namespace DataFileXml::reading {

// Reads an XML name at m_p and stops, without error, at the first byte that cannot continue it,
// leaving the caller to check what follows. A name with a colon or any character beyond ASCII sets
// m_otherNames, which makes read() answer FullParseNeeded. ASCII bytes are tested directly; only
// longer UTF-8 sequences are decoded.
bool QuickReader::name()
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
        // ASCII fast path: nearly every name in the file is plain ASCII.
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

// Decodes one UTF-8 sequence and advances past it only when it is an XML character, so a bad byte
// leaves m_p on it.
bool QuickReader::character(char32_t &c)
{
    const int len = decodeUtf8(reinterpret_cast<const unsigned char *>(m_p),
                               reinterpret_cast<const unsigned char *>(m_end), c);
    if (len == 0 || !isXmlChar(c))
        return malformed();
    m_p += len;
    return true;
}

// On success s points just after the opening quote and n is the byte length between the quotes:
// for 'abc', n is 3 and m_p ends after the closing quote. Each character is checked, and a missing
// closing quote is malformed.
bool QuickReader::quoted(Bytes &s, qsizetype &n)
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

// White space must come before the key. When the key or its '=' is absent, m_p is put back so the
// caller can try the next pseudo-attribute. A false result with m_outcome still Read means absent;
// any other outcome means the value itself was bad.
bool QuickReader::pseudoAttribute(const char *key, Bytes &s, qsizetype &n)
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

bool QuickReader::declaration()
{
    // With no declaration there is nothing to read. "<?xml" followed by anything other than white
    // space is left to processingInstruction.
    if (!at("<?xml") || m_end - m_p < 6 || !isSpace(m_p[5]))
        return true;
    m_p += 5;
    Bytes s;
    qsizetype n;
    if (!pseudoAttribute("version", s, n) || !equals(s, n, "1.0"))
        return malformed();
    if (pseudoAttribute("encoding", s, n)) {
        // An encoding name is a letter followed by ASCII name characters other than a colon.
        if (n == 0 || !((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
            return malformed();
        for (qsizetype i = 0; i < n; ++i) {
            if (!isAsciiNameChar(static_cast<unsigned char>(s[i])) || s[i] == ':')
                return malformed();
        }
        // Untranscoded bytes are already UTF-8, so any other declared encoding contradicts them.
        // The comparison ignores case, so "UTF-8" passes.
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

// Called at "<!--". Any "--" inside must be the start of "-->", so "<!-- a -- b -->" is malformed.
// When text is given, it receives the comment body with its line ends normalized.
bool QuickReader::comment(QByteArray *text)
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

bool QuickReader::processingInstruction()
{
    m_p += 2;
    const Bytes target = m_p;
    if (!name())
        return false;
    const qsizetype n = m_p - target;
    // The target "xml" is reserved in any mix of case. Longer targets such as "xml-stylesheet"
    // pass.
    if (n == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
        return malformed();
    // Either the instruction ends right after its target, or white space separates the target from
    // its data. The data is any XML characters up to "?>".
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

// Stops at the first thing that is neither white space, a comment nor a processing instruction,
// and leaves it to the caller.
bool QuickReader::misc()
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

// SYSTEM takes one quoted literal and PUBLIC takes two, each preceded by white space.
bool QuickReader::externalId()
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

// Skips a declaration up to its closing '>'. Quoted literals are skipped whole, so a '>' inside
// quotes does not end it. For an attribute list, every literal counts against kMaxAttributes
// across all lists of the file and must fit a record's text. Only character references may appear
// in it, because a default copied into every element cannot be measured.
bool QuickReader::markupDeclaration(bool attributeList)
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
                // A default becomes a value of every element of its name.
                if (!TextFits(n))
                    return refuse(
                        QStringLiteral("The file cannot be opened: ")
                        + TextTooLongMessage(QStringLiteral("a default value of its document type"), n));
                for (qsizetype i = 0; i < n; ++i) {
                    if (s[i] == '&' && (i + 1 == n || s[i + 1] != '#'))
                        return refuse(entitiesRefused());
                }
            }
        } else if (c == '%') {
            // Parameter entity references could bring in declarations that are never seen.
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

// Called at "<!ENTITY". Parameter entities are refused. An internal value may hold no '<' or '%',
// so an entity expands to text only.
bool QuickReader::entityDeclaration()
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
        // Allowed to be declared, but any reference to it is refused by entityLength.
        e.external = true;
    }
    // The rest of the declaration (an NDATA, for instance) is skipped to '>'. A second declaration
    // of the same name keeps the first, as XML binds the first one.
    return markupDeclaration(false)
        && (m_entities.contains(entityName) || (m_entities.insert(entityName, e), true));
}

// Called at "<!DOCTYPE". Once it has read, m_doctype makes read() answer FullParseNeeded and lets
// reference() accept declared entities.
bool QuickReader::doctype()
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

// Memoized in Entity::length. For example, with a declared as "xy" and b as "&a;&a;z", a is 2 and
// b is 2 + 2 + 1 = 5. An entity that reaches itself (through visiting) or nests past kMaxDepth is
// malformed.
bool QuickReader::entityLength(const QByteArray &name, qsizetype &length, int depth)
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
        // A character reference counts as one character. A predefined entity also counts as one,
        // since n starts at 1.
        if (p[1] != '#') {
            const QByteArray inner(p + 1, semi - p - 1);
            qsizetype n = 1;
            if (!isPredefined(inner) && !entityLength(inner, n, depth + 1))
                return false;
            // Capping at one past the limit keeps the sum from overflowing on deeply doubled
            // entities while still exceeding the limit.
            total = std::min(total + n, m_expansionLimit + 1);
            // The iterator is looked up again after the recursive call rather than reused.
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

// Called at '&'. A character reference is decimal, or hex after a lowercase 'x': "&#x41;" gives
// 'A'. The value is checked against 0x10FFFF digit by digit, so it cannot overflow, and empty
// digits are malformed. For a declared entity, c is left unset and declared is true.
bool QuickReader::reference(char32_t &c, bool &declared)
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
    if (equals(n, len, "lt"))
        c = '<';
    else if (equals(n, len, "gt"))
        c = '>';
    else if (equals(n, len, "amp"))
        c = '&';
    else if (equals(n, len, "apos"))
        c = '\'';
    else if (equals(n, len, "quot"))
        c = '"';
    else {
        if (!m_doctype)
            return malformed();
        // Every reference adds its entity's full length to the file's running total. A small
        // entity referenced many times is therefore counted in full each time.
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

// CR LF and a lone CR become LF: "a\r\nb\rc" gives "a\nb\nc". Without any CR, the bytes are copied
// as they stand.
QByteArray normalizedLines(Bytes s, Bytes end)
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

// Decodes text or an attribute value that the pass has already checked. Every '&' there has its
// ';' and every CDATA section its "]]>". In an attribute, CR LF, CR, LF and tab each become one
// space, as XML normalizes attribute values; in text, line ends become LF.
QByteArray decoded(Bytes s, Bytes end, bool attribute)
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
            // The writer's own escapes first: nearly every reference is one.
            if (const Escape *e = escapeAt(p, end, kAttributeEscapes)) {
                out += e->ch;
                p += e->size;
                continue;
            }
            const Bytes semi = static_cast<Bytes>(std::memchr(p, ';', size_t(end - p)));
            const QByteArray r(p + 1, semi - p - 1);
            if (r.startsWith('#')) {
                const bool hex = r.size() > 1 && r[1] == 'x';
                // For example "#x41" is read in base 16 from "41", which gives 65, and is appended
                // as UTF-8.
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

}   // namespace DataFileXml::reading
