#pragma once
// The quick reader of the data file's text (quickRead in XmlLaidOut.h):
// one pass that checks the bytes, finds each child of the root and works
// out its laid-out text. The prolog, the document type, references and
// values are read in XmlQuickReader.cpp, the elements and their text in
// XmlQuickReaderElements.cpp. Internal to datafile/.

#include "datafile/XmlBytes.h"
#include "datafile/XmlLaidOut.h"
#include "platform/WholeFile.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <memory>

namespace DataFileXml::reading {

// The laid-out text of one child of the root, as the pass works it out.
// While the file holds that text as it stands, nothing is copied: what would
// be written is compared with the file's bytes. From the first difference
// on, the text is written: into a block shared by every text written anew
// (as a view of it), or, for a text that does not fit there, a buffer of its
// own.
class Sink {
public:
    explicit Sink(qsizetype fileSize) : m_capacity(2 * size_t(fileSize) + 4096) { }

    void start(Bytes origin, Bytes fileEnd)
    {
        m_origin = origin;
        m_cmp = origin;
        m_end = fileEnd;
        m_writing = false;
        m_inBlock = false;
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
        append(b, n);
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
        append(s, n);
    }
    void put(const QByteArray &s) { put(s.constData(), s.size()); }
    void put(const char *lit) { put(lit, qsizetype(std::strlen(lit))); }

    void finish(ChildText &c, Bytes fileBegin)
    {
        if (m_writing) {
            if (m_inBlock)
                c.text =
                    QByteArray::fromRawData(m_block->data() + m_textStart, qsizetype(m_used - m_textStart));
            else
                c.text = std::move(m_buf);
            c.ownText = true;
        } else {
            c.begin = m_origin - fileBegin;
            c.end = m_cmp - fileBegin;
        }
    }
    Bytes compared() const { return m_writing ? nullptr : m_cmp; }
    // What holds the texts written into the block.
    std::shared_ptr<const void> block() const { return m_block; }

private:
    void diverge()
    {
        m_writing = true;
        if (!m_block && !m_blockTried) {
            m_blockTried = true;
            m_block = PageBlock::make(m_capacity);
        }
        m_inBlock = m_block != nullptr;
        m_textStart = m_used;
        append(m_origin, m_cmp - m_origin);
    }
    void append(const char *s, qsizetype n)
    {
        if (m_inBlock) {
            if (m_capacity - m_used >= size_t(n)) {
                std::memcpy(m_block->data() + m_used, s, size_t(n));
                m_used += size_t(n);
                return;
            }
            // Full: this text goes on in a buffer of its own.
            m_buf = QByteArray(m_block->data() + m_textStart, qsizetype(m_used - m_textStart));
            m_used = m_textStart;
            m_inBlock = false;
        }
        // The buffer grows by doubling, which a QByteArray with reserved
        // room does not do by itself (it grows by the piece, copying the
        // whole text each time).
        if (m_buf.capacity() - m_buf.size() < n)
            m_buf.reserve(std::max(2 * m_buf.capacity(), m_buf.size() + n + 4096));
        m_buf.append(s, n);
    }

    Bytes m_origin = nullptr;
    Bytes m_cmp = nullptr;
    Bytes m_end = nullptr;
    bool m_writing = false;
    QByteArray m_buf;
    bool m_inBlock = false;
    std::shared_ptr<PageBlock> m_block;
    bool m_blockTried = false;
    size_t m_capacity;   // of the block's bytes, what the texts may use
    size_t m_used = 0;
    size_t m_textStart = 0;
};

struct Attr {
    Bytes name;
    qsizetype nameLen;
    Bytes value;   // raw, between the quotes
    Bytes valueEnd;
    Bytes span;   // from the white space before the name to after the closing quote
    Bytes spanEnd;
    bool canonical;   // the span is ` name="value"` exactly as the writer writes it
    int rank;
    qsizetype expanded;   // characters the value's entity references add
};

class QuickReader {
public:
    QuickReader(const QByteArray &bytes, bool transcoded)
        : m_begin(bytes.constData()), m_p(m_begin), m_end(m_begin + bytes.size()), m_transcoded(transcoded),
          m_sink(bytes.size()), m_expansionLimit(kMaxExpansion(bytes.size()))
    { }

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

    bool name();

    // One character that is not markup, checked; false at bytes that are not
    // an XML character.
    bool character(char32_t &c);

    // ---- The prolog --------------------------------------------------------------

    bool quoted(Bytes &s, qsizetype &n);
    bool pseudoAttribute(const char *key, Bytes &s, qsizetype &n);
    bool declaration();
    bool comment(QByteArray *text);
    bool processingInstruction();

    // Comments, processing instructions and white space outside the root.
    bool misc();

    // ---- The document type: checked, its entities measured --------------------------

    struct Entity {
        Bytes value = nullptr;
        Bytes valueEnd = nullptr;
        bool external = false;
        qsizetype length = -1;   // characters it expands to; -1: not yet known
        bool visiting = false;
    };

    bool externalId();
    bool markupDeclaration(bool attributeList);
    bool entityDeclaration();
    bool doctype();

    // The characters an entity expands to, its own references expanded.
    bool entityLength(const QByteArray &name, qsizetype &length, int depth);

    static bool isPredefined(const QByteArray &n)
    {
        return n == "lt" || n == "gt" || n == "amp" || n == "apos" || n == "quot";
    }

    // ---- References ---------------------------------------------------------------------

    // At '&': a character reference or an entity reference. c: the character
    // it stands for; false in c's place for a declared entity (document type
    // only, counted towards the expansion).
    bool reference(char32_t &c, bool &declared);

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
    bool attribute(Attr &a, Bytes span);
    // The characters of an attribute's value once read, as QString counts
    // them (TextLimit.h).
    qsizetype valueLength(const Attr &a);
    // False, the file refused, when a value of the element is longer than a
    // text may be (TextLimit.h). Linear in the value's bytes, and only looked
    // at closely for a value of more bytes than that.
    bool textsFit(Bytes tag, qsizetype tagLen, int depth, const QVarLengthArray<Attr, 16> &attrs);

    // The order the writer puts the attributes in: the element's own in their
    // written order, then any others by name. False for a duplicate.
    bool order(Bytes tag, qsizetype tagLen, QVarLengthArray<Attr, 16> &attrs, QVarLengthArray<int, 16> &out);
    bool startTag(FileText &out);
    void finishChild();
    bool endTag();

    // Character data up to the next markup that is not a CDATA section.
    bool text();
    bool content(FileText &out);
    bool document(FileText &out);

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

    // Where a record stands, for the message that refuses a text too long:
    // the Date of the Year element it is in (when short), its position in
    // its list.
    QByteArray m_recordYear;
    int m_recordPosition = 0;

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

}   // namespace DataFileXml::reading
