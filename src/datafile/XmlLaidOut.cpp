#include "datafile/XmlLaidOut.h"

#include "datafile/XmlFormat.h"

#include <QStringList>

#include <cstring>

namespace DataFileXml {

namespace {

constexpr const char *kLists[5] = {"Accounts", "Categories", "Automatics", "Fastcodes", "Transactions"};
constexpr const char *kRecords[5] = {"Account", "Category", "Automatic", "Fastcode", "Transaction"};
constexpr int kMaxDepth = 64;   // deeper nesting is left to the parser

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

bool equals(const char *s, qsizetype n, const char *lit)
{
    const size_t m = std::strlen(lit);
    return size_t(n) == m && std::memcmp(s, lit, m) == 0;
}

bool startsWith(const char *s, qsizetype n, const char *lit)
{
    const size_t m = std::strlen(lit);
    return size_t(n) >= m && std::memcmp(s, lit, m) == 0;
}

// The tags before which the layout puts a line break (breakBefore in the writer).
bool breaksBefore(const char *s, qsizetype n)
{
    for (const char *p : {"Year", "Accounts", "Categories", "Automatics", "Fastcodes", "Transactions"}) {
        if (startsWith(s, n, p))
            return true;
    }
    return false;
}

int listIndex(const char *s, qsizetype n)
{
    for (int k = 0; k < 5; ++k) {
        if (equals(s, n, kLists[k]))
            return k;
    }
    return -1;
}

// The escapes the writer puts in attribute values, and the character each stands for.
struct Escape {
    const char *text;
    qsizetype size;
    char16_t ch;
};
constexpr Escape kEscapes[] = {{"&amp;", 5, u'&'},  {"&lt;", 4, u'<'},   {"&gt;", 4, u'>'},  {"&quot;", 6, u'"'},
                               {"&#xA;", 5, u'\n'}, {"&#xD;", 5, u'\r'}, {"&#x9;", 5, u'\t'}};

const Escape *escapeAt(const char *p, const char *end)
{
    for (const Escape &e : kEscapes) {
        if (end - p >= e.size && std::memcmp(p, e.text, size_t(e.size)) == 0)
            return &e;
    }
    return nullptr;
}

// Length of the well-formed UTF-8 sequence at p encoding an XML character, 0 if none.
int utf8CharLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned c = p[0];
    auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        const unsigned c1 = p[1];
        if (c == 0xE0 && c1 < 0xA0)
            return 0;   // overlong
        if (c == 0xED && c1 >= 0xA0)
            return 0;   // surrogate
        if (c == 0xEF && c1 == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return 0;   // U+FFFE, U+FFFF
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        const unsigned c1 = p[1];
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// One pass over the file, matching it against the text the writer would give
// for what it holds. Every check that fails just ends the pass.
class LayoutScanner {
public:
    LayoutScanner(const QByteArray &bytes)
        : m_begin(bytes.constData()), m_p(bytes.constData()), m_end(bytes.constData() + bytes.size())
    {
    }

    bool scan(LaidOutFile &out)
    {
        out = LaidOutFile();
        if (!declaration())
            return false;
        skipSpace();
        // The root's start tag, without attributes.
        if (!literal("<"))
            return false;
        const char *rootName = nullptr;
        qsizetype rootLen = 0;
        if (!name(rootName, rootLen) || !literal(">"))
            return false;
        out.rootName = QString::fromLatin1(rootName, rootLen);
        for (;;) {
            const char *spaceStart = m_p;
            skipSpace();
            if (m_end - m_p >= 2 && m_p[0] == '<' && m_p[1] == '/')
                break;
            if (m_p == m_end || *m_p != '<')
                return false;
            // A child the layout breaks before owns the line break just before it.
            const char *nameStart = m_p + 1;
            qsizetype n = 0;
            while (nameStart + n < m_end && isNameChar(nameStart[n]))
                ++n;
            const bool br = breaksBefore(nameStart, n);
            if (br && (m_p == spaceStart || m_p[-1] != '\n'))
                return false;
            LaidOutChild child;
            child.begin = (br ? m_p - 1 : m_p) - m_begin;
            if (!element(child, br))
                return false;
            child.end = m_p - m_begin;
            out.children.append(std::move(child));
        }
        m_p += 2;
        const char *endName = nullptr;
        qsizetype endLen = 0;
        if (!name(endName, endLen) || endLen != rootLen || std::memcmp(endName, rootName, size_t(rootLen)) != 0
            || !literal(">"))
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    bool declaration()
    {
        for (const char *d : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"}) {
            if (startsWith(m_p, m_end - m_p, d)) {
                m_p += std::strlen(d);
                return true;
            }
        }
        return false;
    }

    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    bool literal(const char *lit)
    {
        if (!startsWith(m_p, m_end - m_p, lit))
            return false;
        m_p += std::strlen(lit);
        return true;
    }

    bool name(const char *&s, qsizetype &n)
    {
        if (m_p == m_end || !isNameStart(*m_p))
            return false;
        s = m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        n = m_p - s;
        return true;
    }

    // An attribute value as the writer escapes it, from after its opening
    // quote to after its closing one. value: where to decode it, or null.
    bool value(QString *decoded)
    {
        const char *start = m_p;
        bool plain = true;
        while (m_p < m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                if (decoded)
                    *decoded = plain ? QString::fromUtf8(start, m_p - start) : decode(start, m_p);
                ++m_p;
                return true;
            }
            if (c >= 0x80) {
                const int len = utf8CharLength(reinterpret_cast<const unsigned char *>(m_p),
                                               reinterpret_cast<const unsigned char *>(m_end));
                if (len == 0)
                    return false;
                m_p += len;
                continue;
            }
            if (c < 0x20 || c == '<' || c == '>')
                return false;
            if (c == '&') {
                const Escape *e = escapeAt(m_p, m_end);
                if (!e)
                    return false;
                plain = false;
                m_p += e->size;
                continue;
            }
            ++m_p;
        }
        return false;
    }

    static QString decode(const char *s, const char *end)
    {
        QString out;
        const char *run = s;
        for (const char *p = s; p < end;) {
            if (*p != '&') {
                ++p;
                continue;
            }
            const Escape *e = escapeAt(p, end);
            out += QString::fromUtf8(run, p - run);
            out += QChar(e->ch);
            p += e->size;
            run = p;
        }
        out += QString::fromUtf8(run, end - run);
        return out;
    }

    // The attributes of a start tag, from after its name. Known elements
    // must have only their own attributes, in the written order; others have
    // theirs sorted by name. attrs: where to put them decoded, or null.
    bool attributes(const char *tag, qsizetype tagLen, QList<QPair<QString, QString>> *attrs)
    {
        const QStringList &known = attributeOrder(QLatin1StringView(tag, tagLen));
        if (&known != m_known) {
            // Records of one kind follow each other: their names are converted once.
            m_known = &known;
            m_knownLatin1.clear();
            for (const QString &k : known)
                m_knownLatin1.append(k.toLatin1());
        }
        int nextKnown = 0;
        const char *previous = nullptr;
        qsizetype previousLen = 0;
        while (m_p < m_end && *m_p == ' ') {
            ++m_p;
            const char *n = nullptr;
            qsizetype len = 0;
            if (!name(n, len) || startsWith(n, len, "xml"))
                return false;
            if (!known.isEmpty()) {
                const qsizetype count = m_knownLatin1.size();
                while (nextKnown < count
                       && !(m_knownLatin1[nextKnown].size() == len
                            && std::memcmp(m_knownLatin1[nextKnown].constData(), n, size_t(len)) == 0))
                    ++nextKnown;
                if (nextKnown == count)
                    return false;
                ++nextKnown;
            } else if (previous) {
                const int cmp = std::memcmp(previous, n, size_t(std::min(previousLen, len)));
                if (cmp > 0 || (cmp == 0 && previousLen >= len))
                    return false;
            }
            previous = n;
            previousLen = len;
            if (!literal("=\""))
                return false;
            QString v;
            if (!value(attrs ? &v : nullptr))
                return false;
            if (attrs)
                attrs->append({QString::fromLatin1(n, len), v});
        }
        return true;
    }

    // A child of the root, from its "<" to the end of its laid-out text.
    bool element(LaidOutChild &child, bool brokenBefore)
    {
        struct Open {
            const char *name;
            qsizetype len;
            bool hasChild;
        };
        Open stack[kMaxDepth];
        int depth = 0;   // open elements
        bool isYear = false;
        int list = -1;
        int listCount = 0;
        bool br = brokenBefore;

        for (;;) {
            // At a start tag ("<name") or, inside an element, an end tag.
            if (depth > 0 && m_end - m_p >= 2 && m_p[0] == '<' && m_p[1] == '/') {
                Open &top = stack[depth - 1];
                if (!top.hasChild)
                    return false;   // "<a></a>" is written "<a/>"
                m_p += 2;
                if (m_end - m_p < top.len + 1
                    || std::memcmp(m_p, top.name, size_t(top.len)) != 0 || m_p[top.len] != '>')
                    return false;
                m_p += top.len + 1;
                if (equals(top.name, top.len, "Year") && !literal("\n"))
                    return false;
                --depth;
                if (!closed(depth, isYear, list, listCount, child))
                    return true;
            } else {
                if (m_p == m_end || *m_p != '<')
                    return false;
                ++m_p;
                const char *n = nullptr;
                qsizetype len = 0;
                if (!name(n, len) || breaksBefore(n, len) != br)
                    return false;
                if (depth == kMaxDepth)
                    return false;
                if (depth > 0) {
                    stack[depth - 1].hasChild = true;
                    child.hasContent = true;
                } else {
                    child.name = QString::fromLatin1(n, len);
                    isYear = equals(n, len, "Year");
                }
                if (depth == 1 && isYear) {
                    list = listIndex(n, len);
                    listCount = 0;
                } else if (depth == 2 && list >= 0) {
                    ++listCount;
                }
                if (!attributes(n, len, depth == 0 ? &child.attributes : nullptr))
                    return false;
                if (literal("/>")) {
                    if (!literal("\n"))
                        return false;
                    if (!closed(depth, isYear, list, listCount, child))
                        return true;
                } else if (literal(">")) {
                    stack[depth++] = {n, len, false};
                } else {
                    return false;
                }
            }
            // What follows inside an element: an end tag, or a start tag
            // with or without the line break before it.
            br = false;
            if (m_p < m_end && *m_p == '\n') {
                ++m_p;
                br = true;
                if (m_p == m_end || *m_p != '<' || (m_end - m_p >= 2 && m_p[1] == '/'))
                    return false;
            }
        }
    }

    // After an element at depth closed: false when it was the root's child.
    static bool closed(int depth, bool isYear, int &list, int listCount, LaidOutChild &child)
    {
        if (depth == 0)
            return false;
        if (depth == 1 && isYear && list >= 0) {
            child.listCounts[list] = listCount;
            list = -1;
        }
        return true;
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    const QStringList *m_known = nullptr;
    QList<QByteArray> m_knownLatin1;
};

// ---- Reading a year's records ------------------------------------------------------

class YearReader {
public:
    explicit YearReader(const QByteArray &text) : m_p(text.constData()), m_end(text.constData() + text.size()) {}

    bool read(YearRecords &out)
    {
        struct Open {
            const char *name;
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
            if (*m_p != '<')
                return false;   // character data: leave it to the parser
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
            const char *n = m_p;
            if (m_p == m_end || !isNameStart(*m_p))
                return false;
            while (m_p < m_end && isNameChar(*m_p))
                ++m_p;
            const qsizetype len = m_p - n;
            if (m_p < m_end && *m_p == ':')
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
            const char *n = m_p;
            if (m_p == m_end || !isNameStart(*m_p))
                return false;
            while (m_p < m_end && isNameChar(*m_p))
                ++m_p;
            const qsizetype len = m_p - n;
            if (m_end - m_p < 2 || m_p[0] != '=' || m_p[1] != '"')
                return false;
            m_p += 2;
            const char *v = m_p;
            bool plain = true;
            while (m_p < m_end && *m_p != '"') {
                const char c = *m_p;
                if (c == '&') {
                    const Escape *e = escapeAt(m_p, m_end);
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
                    value = QString::fromUtf8(v, m_p - v);
                } else {
                    const char *run = v;
                    for (const char *p = v; p < m_p;) {
                        if (*p != '&') {
                            ++p;
                            continue;
                        }
                        const Escape *e = escapeAt(p, m_p);
                        value += QString::fromUtf8(run, p - run);
                        value += QChar(e->ch);
                        p += e->size;
                        run = p;
                    }
                    value += QString::fromUtf8(run, m_p - run);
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

    const char *m_p;
    const char *m_end;
};

}  // namespace

bool scanLaidOutFile(const QByteArray &bytes, LaidOutFile &out)
{
    return LayoutScanner(bytes).scan(out);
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
