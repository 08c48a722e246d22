// The full parse of a data file (QXmlStreamReader), for what the quick reader
// leaves to it, and the choice between the two.

#include "datafile/XmlFormat.h"
#include "datafile/XmlLaidOut.h"

#include <QStringDecoder>
#include <QStringView>
#include <QXmlStreamReader>

namespace DataFileXml {

namespace {

bool isXmlName(QStringView name)
{
    bool first = true;
    for (const char32_t c : name.toUcs4()) {
        if (!(first ? isNameStartChar(c) : isNameChar(c)))
            return false;
        first = false;
    }
    return !first;
}

bool isSpaceOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\n' && c != u'\t' && c != u'\r')
            return false;
    }
    return true;
}

ReadOutcome scan(QXmlStreamReader &r, ScannedFile &out, QString *refusal)
{
    r.setNamespaceProcessing(false);
    out = ScannedFile();

    struct Open {
        QString name;
        bool startTagOpen;   // "<name attrs" written, neither ">" nor "/>" yet
        bool afterText;      // what was written last inside it is character data
    };
    bool pendingBreak = false;   // after "/>" or "</Year>", unless text follows (see QuickReader)
    QList<Open> stack;           // the open elements inside the current root child
    ScannedChild *cur = nullptr;
    int depth = 0;
    int list = -1;   // the Year's list being read, by index in kYearLists
    int listCount = 0;
    QString pending;   // character data not yet followed by markup
    bool pendingText = false;

    auto refuse = [&](const QString &why) {
        if (refusal)
            *refusal = why;
        return ReadOutcome::Refused;
    };
    auto closeStartTag = [&] {
        if (!stack.isEmpty() && stack.last().startTagOpen) {
            cur->laidOut += QLatin1Char('>');
            stack.last().startTagOpen = false;
        }
    };
    auto resolveBreak = [&](bool beforeText) {
        if (pendingBreak && !beforeText)
            cur->laidOut += eol();
        pendingBreak = false;
    };
    auto lineBreakAfter = [&] {
        if (depth == 2)
            cur->laidOut += eol();
        else
            pendingBreak = true;
    };
    // A run of character data ends at markup: kept unless it is white space.
    auto flushText = [&] {
        if (pendingText && depth >= 2 && !isSpaceOnly(pending)) {
            cur->hasContent = true;
            closeStartTag();
            resolveBreak(true);
            stack.last().afterText = true;
            appendEscapedText(cur->laidOut, pending);
        }
        pending.clear();
        pendingText = false;
    };

    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        if (token == QXmlStreamReader::Characters) {
            pending += r.text();
            pendingText = true;
            continue;
        }
        flushText();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth > kMaxDepth)
                return refuse(depthRefused());
            if (depth == 2 && out.children.size() == kMaxRootChildren)
                return refuse(rootChildrenRefused());
            const QString name = r.qualifiedName().toString();
            if (!isXmlName(name))
                return ReadOutcome::Malformed;
            if (r.attributes().size() > kMaxAttributes)
                return refuse(attributesRefused());
            QList<QPair<QString, QString>> attrs;
            for (const QXmlStreamAttribute &a : r.attributes()) {
                if (!isXmlName(a.qualifiedName()))
                    return ReadOutcome::Malformed;
                attrs.append({a.qualifiedName().toString(), a.value().toString()});
            }
            if (depth == 1) {
                out.rootName = name;
                out.rootAttributes = attrs;
                break;
            }
            bool afterText = false;
            if (depth == 2) {
                out.children.append(ScannedChild());
                cur = &out.children.last();
                cur->name = name;
                cur->attributes = attrs;
                stack.clear();
            } else {
                cur->hasContent = true;
                closeStartTag();
                resolveBreak(false);
                afterText = stack.last().afterText;
                stack.last().afterText = false;
                if (depth == 3 && cur->name == QLatin1String(kYearTag)) {
                    list = -1;
                    for (int k = 0; k < kListCount; ++k) {
                        if (name == QLatin1String(kYearLists[k].list))
                            list = k;
                    }
                    listCount = 0;
                } else if (depth == 4 && list >= 0) {
                    ++listCount;
                }
            }
            if (breakBefore(name) && !afterText)
                cur->laidOut += eol();
            cur->laidOut += QLatin1Char('<');
            cur->laidOut += name;
            appendOrderedAttributes(cur->laidOut, name, attrs);
            stack.append({name, true, false});
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (depth >= 2) {
                resolveBreak(false);
                const Open top = stack.takeLast();
                if (top.startTagOpen) {
                    cur->laidOut += QLatin1String("/>");
                    lineBreakAfter();
                } else {
                    cur->laidOut += QLatin1String("</");
                    cur->laidOut += top.name;
                    cur->laidOut += QLatin1Char('>');
                    if (top.name == QLatin1String(kYearTag))
                        lineBreakAfter();
                }
                if (depth == 3 && list >= 0) {
                    cur->listCounts[list] = listCount;
                    list = -1;
                }
            }
            --depth;
            break;
        }
        case QXmlStreamReader::Comment:
            if (depth < 2)
                break;
            cur->hasContent = true;
            closeStartTag();
            resolveBreak(false);
            stack.last().afterText = false;
            cur->laidOut += QLatin1String("<!--");
            cur->laidOut += r.text();
            cur->laidOut += QLatin1String("-->");
            break;
        case QXmlStreamReader::EntityReference:
            // Declared in a file that is not read: its text is unknown.
            return refuse(entitiesRefused());
        default:
            break;
        }
    }
    if (r.hasError() || out.rootName.isEmpty())
        return ReadOutcome::Malformed;
    return ReadOutcome::Read;
}

// The encoding the declaration at the start of ASCII-compatible bytes names;
// empty when it names none.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.mid(start, 5) != "<?xml")
        return QByteArray();
    const qsizetype end = bytes.indexOf("?>", start);
    if (end < 0)
        return QByteArray();
    const QByteArray decl = bytes.mid(start, end - start);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return QByteArray();
    qsizetype p = at + 8;
    while (p < decl.size()
           && (decl[p] == ' ' || decl[p] == '=' || decl[p] == '\t' || decl[p] == '\n' || decl[p] == '\r'))
        ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\''))
        return QByteArray();
    const qsizetype close = decl.indexOf(decl[p], p + 1);
    return close < 0 ? QByteArray() : decl.mid(p + 1, close - p - 1);
}

}   // namespace

namespace {

// The wide encoding a file's first bytes show: a byte order mark, or "<" in
// UTF-32 or UTF-16.
std::optional<QStringConverter::Encoding> wideEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4))
        || bytes.startsWith(QByteArray("<\x00\x00\x00", 4)))
        return QStringConverter::Utf32LE;
    if (bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))
        || bytes.startsWith(QByteArray("\x00\x00\x00<", 4)))
        return QStringConverter::Utf32BE;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArray("<\x00", 2)))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArray("\x00<", 2)))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

bool namesUtf8(const QByteArray &name)
{
    return name.isEmpty() || name.toLower() == "utf-8";
}

// The decoder of the encoding a file's bytes are read in: the wide one its
// first bytes show, else the one its declaration names, UTF-8 when it names
// none. Not valid when that encoding is unknown, or a UTF-8 byte order mark
// stands before another encoding's name.
QStringDecoder fileDecoder(const QByteArray &bytes, QStringConverter::Flags flags)
{
    if (const std::optional<QStringConverter::Encoding> wide = wideEncoding(bytes))
        return QStringDecoder(*wide, flags);
    const QByteArray name = declaredEncoding(bytes);
    if (namesUtf8(name))
        return QStringDecoder(QStringConverter::Utf8, flags);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder();
    return QStringDecoder(name.constData(), flags);
}

}   // namespace

bool toUtf8(const QByteArray &bytes, QByteArray &utf8, bool &transcoded)
{
    transcoded = false;
    if (!wideEncoding(bytes) && namesUtf8(declaredEncoding(bytes))) {
        utf8 = bytes;   // the quick reader checks the UTF-8 itself
        return true;
    }
    QStringDecoder decoder = fileDecoder(bytes, QStringConverter::Flag::Default);
    if (!decoder.isValid())
        return false;
    const QString text = decoder(bytes);
    if (decoder.hasError() || !text.isValidUtf16())
        return false;   // UTF-16 decoding lets an unpaired surrogate through
    utf8 = text.toUtf8();
    transcoded = true;
    return true;
}

std::optional<Undecodable> firstUndecodable(const QByteArray &bytes)
{
    const QStringConverter::Flags nulls = QStringConverter::Flag::ConvertInvalidToNull;
    QStringDecoder decoder = fileDecoder(bytes, nulls);
    if (!decoder.isValid())
        return std::nullopt;
    Undecodable out;
    out.text = decoder(bytes);
    // Each byte that is not in the encoding is a NUL now, a character no
    // data file holds otherwise; UTF-16 and UTF-32 let an unpaired surrogate
    // through, which no encoding holds.
    const bool badBytes = decoder.hasError();
    QChar *p = out.text.data();
    const qsizetype n = out.text.size();
    qsizetype at = -1;
    for (qsizetype i = 0; i < n && at < 0; ++i) {
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate())
            ++i;
        else if ((badBytes && p[i].isNull()) || p[i].isSurrogate())
            at = i;
    }
    if (at < 0) {
        // A sequence cut short by the end of the file is held back, not
        // marked: a decoder that keeps nothing back shows it.
        QStringDecoder whole = fileDecoder(bytes, nulls | QStringConverter::Flag::Stateless);
        const QString all = whole(bytes);
        if (all.size() == n && whole.hasError() == badBytes)
            return std::nullopt;
        at = n;
    }
    // The parser is given the text with a replacement character for each,
    // so that it can say whether the markup goes wrong before.
    for (qsizetype k = at; k < n; ++k) {
        if (p[k].isHighSurrogate() && k + 1 < n && p[k + 1].isLowSurrogate())
            ++k;
        else if ((badBytes && p[k].isNull()) || p[k].isSurrogate())
            p[k] = QChar::ReplacementCharacter;
    }
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < at; ++i) {
        if (p[i] == u'\n' || (p[i] == u'\r' && (i + 1 == n || p[i + 1] != u'\n'))) {
            ++out.line;
            lineStart = i + 1;
        }
    }
    // The column counts characters, as an editor does: a pair of surrogates
    // is one.
    out.column = 1 + QStringView(p + lineStart, at - lineStart).toUcs4().size();
    return out;
}

ReadOutcome scanFile(const QByteArray &bytes, ScannedFile &out, QString *refusal)
{
    QXmlStreamReader r(bytes);
    return scan(r, out, refusal);
}

ReadOutcome scanFile(const QString &text, ScannedFile &out, QString *refusal)
{
    QXmlStreamReader r(text);
    return scan(r, out, refusal);
}

ReadOutcome readFileText(const QByteArray &bytes, FileText &out, QString *refusal)
{
    out = FileText();
    QByteArray utf8;
    bool transcoded = false;
    if (!toUtf8(bytes, utf8, transcoded))
        return ReadOutcome::Malformed;
    const ReadOutcome quick = quickRead(utf8, out, refusal, transcoded);
    if (quick != ReadOutcome::FullParseNeeded)
        return quick;

    // The quick reader has checked the structure and measured the entities:
    // the parser meets nothing beyond the limits.
    ScannedFile scanned;
    const ReadOutcome full =
        transcoded ? scanFile(QString::fromUtf8(utf8), scanned, refusal) : scanFile(bytes, scanned, refusal);
    if (full != ReadOutcome::Read)
        return full;
    out.rootName = scanned.rootName;
    out.rootAttributes = scanned.rootAttributes;
    out.fullParse = true;
    for (const ScannedChild &c : std::as_const(scanned.children)) {
        ChildText t;
        t.name = c.name;
        t.attributes = c.attributes;
        t.hasContent = c.hasContent;
        t.text = c.laidOut.toUtf8();
        t.ownText = true;
        t.listCounts = c.listCounts;
        out.children.append(std::move(t));
    }
    return ReadOutcome::Read;
}

}   // namespace DataFileXml
