// The quick reader: elements, their attributes in the writer's order, text
// and comments, each child of the root laid out as the writer would write
// it, and the document as a whole.

#include "datafile/XmlQuickReader.h"

#include "core/TextLimit.h"

#include <algorithm>
#include <cstring>

namespace DataFileXml::reading {

bool QuickReader::attribute(Attr &a, Bytes span)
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
    // Canonical means one blank, the name, then =" with no space between. For ` Desc="x"`, span+1
    // is the name, and the quote sits at afterName+1, so m_p after it equals afterName+2.
    a.canonical = quote == '"' && span + 1 == a.name && *span == ' ' && afterName + 2 == m_p;
    a.value = m_p;
    // reference() adds to m_expansion for entity replacements, so the difference gives this
    // value's expansion alone; textsFit uses it to bound the length without measuring.
    const qsizetype expansionBefore = m_expansion;
    while (m_p < m_end && *m_p != quote) {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '&') {
            // A reference the writer would not have written this way still reads and is still
            // checked by reference(); it only stops the bytes from being copied as they are.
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
        // Tab, newline and CR are legal in a value, and a bare '>' is legal too, but none of them
        // is in the writer's form. The value is then written again from its decoded text.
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
    // The input ran out before the closing quote.
    if (m_p == m_end)
        return malformed();
    a.valueEnd = m_p++;
    a.spanEnd = m_p;
    a.expanded = m_expansion - expansionBefore;
    return true;
}

// Counts the value's decoded length in UTF-16 units. It relies on attribute() having already
// checked every reference, so memchr always finds a ';'. Worked example: A&#x1F600;b gives 1 + 2 +
// 1 = 4.
qsizetype QuickReader::valueLength(const Attr &a)
{
    qsizetype length = 0;
    for (Bytes p = a.value; p < a.valueEnd;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '&') {
            const Bytes semi = static_cast<Bytes>(std::memchr(p, ';', size_t(a.valueEnd - p)));
            if (p + 1 < semi && p[1] == '#') {
                const bool hex = p + 2 < semi && p[2] == 'x';
                const uint v =
                    QByteArray(p + (hex ? 3 : 2), semi - p - (hex ? 3 : 2)).toUInt(nullptr, hex ? 16 : 10);
                // A code point from 0x10000 up needs a surrogate pair, so it counts as 2.
                length += v >= 0x10000 ? 2 : 1;
            } else {
                const QByteArray name(p + 1, semi - p - 1);
                qsizetype n = 1;
                if (!isPredefined(name))
                    entityLength(name, n, 0);   // measured when the value was read
                length += n;
            }
            p = semi + 1;
        } else if (c == '\r') {
            // A line end reads as one blank, CR LF included.
            ++length;
            p += (p + 1 < a.valueEnd && p[1] == '\n') ? 2 : 1;
        } else if (c < 0x80) {
            ++length;
            ++p;
        } else {
            char32_t ch = 0;
            const int n = decodeUtf8(reinterpret_cast<const unsigned char *>(p),
                                     reinterpret_cast<const unsigned char *>(a.valueEnd), ch);
            length += ch >= 0x10000 ? 2 : 1;
            // The max keeps the loop moving even if decodeUtf8 reports no bytes used.
            p += std::max(n, 1);
        }
    }
    return length;
}

namespace {

// A record's element and a field's attribute as a message names them.
QString recordWord(Bytes tag, qsizetype tagLen)
{
    // The records of kYearLists, in its order.
    static constexpr const char *words[kListCount] = {"account", "category", "automatic transaction",
                                                      "favourite", "transaction"};
    // kYearLists and words share one index, so the k-th record tag maps to the k-th word.
    for (int k = 0; k < kListCount; ++k) {
        if (equals(tag, tagLen, kYearLists[k].record))
            return QLatin1String(words[k]);
    }
    return QStringLiteral("element ") + QString::fromUtf8(tag, tagLen);
}

QString fieldWord(Bytes tag, qsizetype tagLen, const Attr &a)
{
    struct Word {
        const char *name;
        const char *word;
    };
    // A category's Numb is no account number as typed but the key of the
    // account it books to.
    if (equals(a.name, a.nameLen, "Numb") && equals(tag, tagLen, kYearLists[1].record))
        return QStringLiteral("account key (Numb)");
    static constexpr Word words[] = {
        {"Desc", "description"}, {"Name", "name"}, {"Numb", "account number"}, {"Amnt", "amount"}};
    for (const Word &w : words) {
        if (equals(a.name, a.nameLen, w.name))
            return QLatin1String(w.word);
    }
    return QStringLiteral("attribute ") + QString::fromUtf8(a.name, a.nameLen);
}

}   // namespace

// Keeps track of where each record sits for the message. A depth-2 element starts a new child and
// forgets its year. A list at depth 3 resets the position, and each record at depth 4 adds one, so
// positions count from 1 within their list.
bool QuickReader::textsFit(Bytes tag, qsizetype tagLen, int depth, const QVarLengthArray<Attr, 16> &attrs)
{
    if (depth == 2) {
        m_recordYear.clear();
        m_recordPosition = 0;
    } else if (depth == 3) {
        m_recordPosition = 0;
    } else if (depth == 4) {
        ++m_recordPosition;
    }
    for (const Attr &a : attrs) {
        // No character takes less than a byte, so only entities can make a
        // value of fewer bytes longer than that.
        if (a.valueEnd - a.value + a.expanded <= kMaxTextLength)
            continue;
        const qsizetype length = valueLength(a);
        if (TextFits(length))
            continue;
        QString what = QStringLiteral("the ") + fieldWord(tag, tagLen, a) + QStringLiteral(" of ");
        // The year is known only for records inside a Year, once its Date has been read.
        if (depth == 4 && !m_recordYear.isEmpty())
            what += recordWord(tag, tagLen) + QLatin1Char(' ') + QString::number(m_recordPosition)
                + QStringLiteral(" of the year ") + QString::fromUtf8(m_recordYear);
        else if (depth == 4)
            what += recordWord(tag, tagLen) + QLatin1Char(' ') + QString::number(m_recordPosition);
        else
            what += QStringLiteral("the element ") + QString::fromUtf8(tag, tagLen);
        return refuse(QStringLiteral("The file cannot be opened: ") + TextTooLongMessage(what, length));
    }
    // The Date is taken only after the Year's own attributes were checked, so a Year element's own
    // attribute is named as "the element Year". A Date over 16 bytes is left unnamed rather than
    // decoded.
    if (depth == 2 && equals(tag, tagLen, kYearTag)) {
        for (const Attr &a : attrs) {
            if (equals(a.name, a.nameLen, kYearDate) && a.valueEnd - a.value <= 16)
                m_recordYear = decoded(a.value, a.valueEnd, true);
        }
    }
    return true;
}

// Fills out with the writer's order of attrs. Known attributes come first in their tag's listed
// order, then all others by name. When the file already has that order, out is simply 0..n-1.
bool QuickReader::order(Bytes tag, qsizetype tagLen, QVarLengthArray<Attr, 16> &attrs,
                        QVarLengthArray<int, 16> &out)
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
            // Looked for from where the last one stood first: in a file in
            // the writer's order that is the first name tried.
            const char *const *names = known->attributes.data();
            // A known name is searched from next onward, then wraps round. For the list {Desc,
            // Numb} and the input Numb Desc: Numb gets rank 1 and next becomes 2, then Desc is
            // found only on the wrap at rank 0 < 2, so the order is out.
            for (int j = next; j < knownCount && a.rank < 0; ++j) {
                if (equals(a.name, a.nameLen, names[j]))
                    a.rank = j;
            }
            for (int j = 0; j < next && j < knownCount && a.rank < 0; ++j) {
                if (equals(a.name, a.nameLen, names[j]))
                    a.rank = j;
            }
        }
        if (a.rank >= 0) {
            // A known attribute after an unknown one is also out of order.
            if (a.rank < next || lastOther)
                inOrder = false;
            next = a.rank + 1;
            continue;
        }
        a.rank = knownCount;
        bool ascii = true;
        for (qsizetype i = 0; i < a.nameLen; ++i)
            ascii = ascii && static_cast<unsigned char>(a.name[i]) < 0x80;
        // For ASCII, byte order and QString order agree. Any other name forces the sort so the two
        // cannot disagree.
        if (!ascii) {
            inOrder = false;
        } else if (lastOther) {
            const int cmp = std::memcmp(lastOther, a.name, size_t(std::min(lastOtherLen, a.nameLen)));
            // Unknown names must rise strictly. With "Ab" before "A", the one common byte is equal
            // and 2 >= 1, so the order is out. Equal names fail the same way, as equal ranks do
            // above. Duplicates therefore always reach the sort below, where they become adjacent.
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

// Reads a start tag at the '<' in m_p and writes it to the sink. The element is left pending on
// m_stack, and endTag writes "/>" for one that gets no content.
bool QuickReader::startTag(FileText &out)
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
    // Only the root's direct children are counted against kMaxRootChildren.
    if (depth == 2 && ++m_rootChildren > kMaxRootChildren)
        return refuse(rootChildrenRefused());

    QVarLengthArray<Attr, 16> attrs;
    bool selfClosing = false;
    for (;;) {
        // span is taken before the white space so attribute() can see the blank that precedes a
        // canonical attribute.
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
        // Two attributes with no white space between them are malformed.
        if (!spaced)
            return malformed();
        if (attrs.size() == kMaxAttributes)
            return refuse(attributesRefused());
        Attr a;
        if (!attribute(a, span))
            return false;
        attrs.append(a);
    }
    if (!textsFit(tag, tagLen, depth, attrs))
        return false;
    QVarLengthArray<int, 16> ordered;
    if (!order(tag, tagLen, attrs, ordered))
        return false;
    bool afterText = false;

    // With a doctype or other names, only the structure is checked and nothing goes to out or the
    // sink.
    if (m_doctype || m_otherNames) {
        // The structure alone is checked; the full parse reads the file.
    } else if (depth == 1) {
        out.rootName = QString::fromUtf8(tag, tagLen);
        for (const Attr &a : attrs)
            out.rootAttributes.append(
                {QString::fromUtf8(a.name, a.nameLen), textOf(decoded(a.value, a.valueEnd, true))});
        // m_lastEnd marks the root's start tag as used, so the first child cannot take bytes
        // before it.
        m_lastEnd = m_p;
    } else {
        if (depth == 2) {
            out.children.append(ChildText());
            // m_child points into out.children. finishChild clears it before the next depth-2
            // element appends.
            m_child = &out.children.last();
            m_child->name = QString::fromUtf8(tag, tagLen);
            for (const Attr &a : attrs)
                m_child->attributes.append(
                    {QString::fromUtf8(a.name, a.nameLen), textOf(decoded(a.value, a.valueEnd, true))});
            m_isYear = equals(tag, tagLen, kYearTag);
            m_list = -1;
            const bool br = breaksBefore(tag, tagLen);
            // When the writer breaks before this tag and the newline before '<' lies after the
            // last used byte, the child's text starts at that newline.
            m_sink.start(br && lt - 1 >= m_lastEnd && lt[-1] == '\n' ? lt - 1 : lt, m_end);
        } else {
            // A child closes the parent's pending start tag first.
            flushStartTag();
            resolveBreak(false);
            // Text directly before this tag means no line break is put before it (see the break
            // put below).
            afterText = m_stack.last().afterText;
            m_stack.last().afterText = false;
            m_child->hasContent = true;
            if (depth == 3 && m_isYear) {
                m_list = listIndex(tag, tagLen);
                m_listCount = 0;
                // An empty, self-closed list counts 0 at once. Other lists count their records at
                // their end tag.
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
            // A canonical attribute is copied with its leading blank. Any other is written as `
            // name="value"` from the decoded, re-escaped value.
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
        // A self-closed element has no end tag, so its line break, and for a root child its
        // finish, happen here.
        if (selfClosing) {
            m_sink.put("/>", 2);
            lineBreakAfter(depth);
            if (depth == 2)
                finishChild();
        }
    }
    // Self-closed elements never go on the stack. A self-closed root tells document() there is no
    // content to read.
    if (!selfClosing)
        m_stack.append({tag, tagLen, true, false});
    else if (depth == 1)
        m_rootClosed = true;
    return true;
}

// Gives the current child its text from the sink. m_lastEnd moves to the later of m_p and the
// sink's compared point, so the next child's leading newline is never taken from bytes already
// used.
void QuickReader::finishChild()
{
    m_sink.finish(*m_child, m_begin);
    const Bytes compared = m_sink.compared();
    m_lastEnd = compared && compared > m_p ? compared : m_p;
    m_child = nullptr;
}

// Reads the end tag at "</" that must close the top of m_stack. content calls it only while the
// stack is non-empty.
bool QuickReader::endTag()
{
    const Bytes lt = m_p;
    m_p += 2;
    const Open top = m_stack.last();
    if (m_end - m_p < top.len || std::memcmp(m_p, top.name, size_t(top.len)) != 0)
        return malformed();
    m_p += top.len;
    // A name that merely starts with the open one, as Year2 after Year, is a different name.
    if (m_p < m_end
        && (isAsciiNameChar(static_cast<unsigned char>(*m_p)) || static_cast<unsigned char>(*m_p) >= 0x80))
        return malformed();   // a longer name
    // `</name>` with nothing before '>' is the writer's form and is copied. One with white space
    // is written again without it.
    const bool tight = m_p < m_end && *m_p == '>';
    skipSpace();
    if (m_p == m_end || *m_p != '>')
        return malformed();
    ++m_p;
    const int depth = int(m_stack.size());
    m_stack.removeLast();
    // The root's end tag and unemitted elements write nothing.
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
    // A Year element is followed by a line break, as a self-closed element is.
    if (!top.pending && equals(top.name, top.len, kYearTag))
        lineBreakAfter(depth);
    if (depth == 3 && m_list >= 0) {
        m_child->listCounts[m_list] = m_listCount;
        m_list = -1;
    }
    if (depth == 2)
        finishChild();
    return true;
}

// Reads character data and CDATA up to the next markup. It writes the run only if it holds more
// than white space.
bool QuickReader::text()
{
    const Bytes s = m_p;
    bool space = true;       // nothing but white space
    bool canonical = true;   // exactly as the writer writes it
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
                // White space inside CDATA keeps the run blank. It still counts as text, so it is
                // not copied as it stands.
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
            // A declared entity's replacement is not known here, so it never counts as white
            // space.
            space = space && !declared && (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r');
            continue;
        }
        if (c < 0x80) {
            if (c == '\r') {
                canonical = false;
            } else if (c == '>') {
                canonical = false;
                // "]]>" is looked for only within this run of text.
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
    // Blank runs are dropped: the sink puts the writer's own line breaks instead.
    if (space || !emitting())
        return true;
    flushStartTag();
    resolveBreak(true);
    m_stack.last().afterText = true;
    m_child->hasContent = true;
    // Canonical text is copied. Other text, such as CDATA, CR or a non-writer escape, is decoded
    // and escaped the writer's way.
    if (canonical) {
        m_sink.raw(s, m_p - s);
    } else {
        QByteArray text;
        appendEscaped(text, decoded(s, m_p, false), false);
        m_sink.put(text);
    }
    return true;
}

// Reads markup and text until the root's end tag empties m_stack. Running out of input before that
// is malformed.
bool QuickReader::content(FileText &out)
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
            // comment() fills body only when it is going to be written. Otherwise it only checks
            // the comment.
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
            // A processing instruction is read, and nothing is written for it here.
            if (!processingInstruction())
                return false;
        } else {
            if (!startTag(out))
                return false;
        }
    }
    return true;
}

// Reads the whole document: an optional UTF-8 byte order mark, the declaration, optional doctype,
// the root with its content, then trailing misc. All of these must come in that order.
bool QuickReader::document(FileText &out)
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
    // out keeps the sink's block, so texts the sink built stay alive as long as out does.
    out.textOwner = m_sink.block();
    // Anything left after the trailing misc makes the document malformed.
    return m_p == m_end || malformed();
}

}   // namespace DataFileXml::reading
