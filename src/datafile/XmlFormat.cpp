#include "datafile/XmlFormat.h"

#include "datafile/XmlBytes.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/XmlNames.h"

#include <QDomNamedNodeMap>
#include <QStringList>

#include <algorithm>
#include <array>

namespace DataFileXml {

namespace {

// The attribute orders of XmlNames.h as texts, made once.
template<class Tag> const QStringList &attrOrderFor(const Tag &tag)
{
    static const QList<QStringList> orders = [] {
        QList<QStringList> out;
        for (const KnownTag &k : kKnownTags) {
            QStringList names;
            for (const char *a : k.attributes)
                names.append(QLatin1String(a));
            out.append(names);
        }
        return out;
    }();
    static const QStringList none;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (tag == QLatin1String(kKnownTags[i].tag))
            return orders[i];
    }
    return none;
}

// Builds one record element and, when asked, its laid-out line in step.
class RecordWriter {
public:
    // doc null: the line only.
    RecordWriter(QDomDocument *doc, const QString &tag, QString *line)
        : m_element(doc ? doc->createElement(tag) : QDomElement()), m_line(line)
    {
        if (m_line) {
            *m_line += QLatin1Char('<');
            *m_line += tag;
        }
    }
    void attr(const QString &name, const QString &value)
    {
        if (!m_element.isNull())
            m_element.setAttribute(name, value);
        if (m_line)
            appendAttribute(*m_line, name, value);
    }
    QDomElement finish()
    {
        if (m_line) {
            *m_line += QLatin1String("/>");
            *m_line += eol();
        }
        return m_element;
    }

private:
    QDomElement m_element;
    QString *m_line;
};

}   // namespace

void appendAttribute(QString &out, const QString &name, const QString &value)
{
    out += QLatin1Char(' ');
    out += name;
    out += QLatin1String("=\"");
    appendEscapedAttribute(out, value);
    out += QLatin1Char('"');
}

namespace {

// The encodings, for elements and for attributes read from the text alike.
// A value that does not read whole is noted in `unread` (when given) with
// what it reads as; an empty or missing one is not: the field keeps its
// default, as a record written before the field existed expects.
void noteUnread(QList<UnreadValue> *unread, const QString &name, const QString &text, const QString &readAs)
{
    if (unread)
        unread->append({name, text, readAs});
}

template<class E> int intAttr(const E &e, const QString &name, QList<UnreadValue> *unread = nullptr)
{
    const QString text = e.attribute(name).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok && !text.isEmpty())
        noteUnread(unread, name, e.attribute(name), QStringLiteral("0"));
    return ok ? v : 0;
}

template<class E> bool boolAttr(const E &e, const QString &name, QList<UnreadValue> *unread = nullptr)
{
    const QString text = e.attribute(name);
    if (text == QLatin1String("True"))
        return true;
    if (!text.isEmpty() && text != QLatin1String("False"))
        noteUnread(unread, name, text, QStringLiteral("False"));
    return false;
}

template<class E> Money moneyAttr(const E &e, const QString &name, QList<UnreadValue> *unread = nullptr)
{
    const QString text = e.attribute(name);
    if (text.isEmpty())
        return Money();
    const Money m = Money::fromText(text);
    if (unread && !Money::IsStorageText(text))
        noteUnread(unread, name, text, m.SaveValue());
    return m;
}

// A value read from the text that is plain ASCII is read from its bytes,
// without making it text first; the same rules, so the same result.
bool asciiBytes(const RecordAttributes::Item *i)
{
    if (!i || !i->plain)
        return false;
    for (const char c : i->bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

int intAttr(const RecordAttributes &e, const QString &name, QList<UnreadValue> *unread = nullptr)
{
    const RecordAttributes::Item *i = e.find(name);
    if (!asciiBytes(i))
        return intAttr<RecordAttributes>(e, name, unread);
    bool ok = false;
    const QLatin1StringView text = QLatin1StringView(i->bytes.data(), i->bytes.size()).trimmed();
    const int v = text.toInt(&ok);
    if (!ok && !text.isEmpty())
        noteUnread(unread, name, e.attribute(name), QStringLiteral("0"));
    return ok ? v : 0;
}

bool boolAttr(const RecordAttributes &e, const QString &name, QList<UnreadValue> *unread = nullptr)
{
    const RecordAttributes::Item *i = e.find(name);
    if (!asciiBytes(i))
        return boolAttr<RecordAttributes>(e, name, unread);
    if (i->bytes == QByteArrayView("True"))
        return true;
    if (!i->bytes.isEmpty() && i->bytes != QByteArrayView("False"))
        noteUnread(unread, name, e.attribute(name), QStringLiteral("False"));
    return false;
}

}   // namespace

int readInt(const QDomElement &e, const QString &name)
{
    return intAttr(e, name);
}

bool readBool(const QDomElement &e, const QString &name)
{
    return boolAttr(e, name);
}

Money readMoney(const QDomElement &e, const QString &name)
{
    return moneyAttr(e, name);
}

QString xmlSafe(const QString &text)
{
    // Fast path: nearly every text is clean.
    bool clean = true;
    for (qsizetype i = 0; i < text.size() && clean; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x20 ? (u != 0x9 && u != 0xA && u != 0xD) : (u >= 0xD800 || u == 0xFFFE || u == 0xFFFF))
            clean = false;   // needs a closer look (surrogates are checked in pairs below)
    }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(i + 1);
            ++i;
            continue;
        }
        if (c.isSurrogate())
            continue;
        if (reading::isXmlChar(c.unicode()))
            out += c;
    }
    return out;
}

// ---- Records to elements -----------------------------------------------------------

static QDomElement accountElementImpl(QDomDocument *doc, const Bank &b, bool nextYear, QString *line)
{
    RecordWriter w(doc, QStringLiteral("Account"), line);
    w.attr(QStringLiteral("Desc"), xmlSafe(b.Description));
    w.attr(QStringLiteral("Numb"), xmlSafe(b.Number));
    w.attr(QStringLiteral("Init"), nextYear ? b.Final.SaveValue() : b.Initial.SaveValue());
    w.attr(QStringLiteral("Final"), b.Final.SaveValue());
    w.attr(QStringLiteral("Bank"), QString::number(b.BankNo));
    return w.finish();
}

static QDomElement categoryElementImpl(QDomDocument *doc, const Category &c, QString *line)
{
    RecordWriter w(doc, QStringLiteral("Category"), line);
    w.attr(QStringLiteral("Desc"), xmlSafe(c.Description));
    w.attr(QStringLiteral("Numb"), QString::number(c.AccountNo));
    w.attr(QStringLiteral("Amnt"), c.Budget.SaveValue());
    w.attr(QStringLiteral("ToAcnt"), QString::number(c.ToAccount));
    w.attr(QStringLiteral("CatNum"), QString::number(c.CatNo));
    w.attr(QStringLiteral("Exp"), boolText(c.Expense));
    w.attr(QStringLiteral("Trans"), boolText(c.Transfer));
    return w.finish();
}

static QDomElement automaticElementImpl(QDomDocument *doc, const Automatic &a, QString *line)
{
    RecordWriter w(doc, QStringLiteral("Automatic"), line);
    w.attr(QStringLiteral("Name"), xmlSafe(a.Name));
    w.attr(QStringLiteral("Amnt"), a.Amount.SaveValue());
    w.attr(QStringLiteral("Kind"), QString::number(a.Kind));
    w.attr(QStringLiteral("Start"), QString::number(a.StartMonth));
    w.attr(QStringLiteral("Day"), QString::number(a.Day));
    w.attr(QStringLiteral("Freq"), xmlSafe(a.Frequency));
    return w.finish();
}

static QDomElement fastcodeElementImpl(QDomDocument *doc, const FastCode &f, QString *line)
{
    RecordWriter w(doc, QStringLiteral("Fastcode"), line);
    w.attr(QStringLiteral("Name"), xmlSafe(f.Name));
    w.attr(QStringLiteral("Amnt"), xmlSafe(f.Amount));
    w.attr(QStringLiteral("Cat"), QString::number(f.Category));
    return w.finish();
}

static QDomElement transactionElementImpl(QDomDocument *doc, const Transaction &t, QString *line)
{
    RecordWriter w(doc, QStringLiteral("Transaction"), line);
    w.attr(QStringLiteral("Desc"), xmlSafe(t.Description));
    w.attr(QStringLiteral("Acnt"), QString::number(t.AccountNo));
    w.attr(QStringLiteral("ToAcnt"), QString::number(t.ToAccount));
    w.attr(QStringLiteral("Amnt"), t.Amount.SaveValue());
    w.attr(QStringLiteral("Day"), QString::number(t.Day));
    w.attr(QStringLiteral("Mnth"), QString::number(t.Month));
    w.attr(QStringLiteral("Kind"), QString::number(t.Kind));
    w.attr(QStringLiteral("Exp"), boolText(t.Expense));
    w.attr(QStringLiteral("Trans"), boolText(t.Transfer));
    w.attr(QStringLiteral("Tick"), boolText(t.OKTick));
    w.attr(QStringLiteral("Omit"), boolText(t.Omit));
    return w.finish();
}

QDomElement accountElement(QDomDocument &doc, const Bank &b, bool nextYear, QString *line)
{
    return accountElementImpl(&doc, b, nextYear, line);
}
QDomElement categoryElement(QDomDocument &doc, const Category &c, QString *line)
{
    return categoryElementImpl(&doc, c, line);
}
QDomElement automaticElement(QDomDocument &doc, const Automatic &a, QString *line)
{
    return automaticElementImpl(&doc, a, line);
}
QDomElement fastcodeElement(QDomDocument &doc, const FastCode &f, QString *line)
{
    return fastcodeElementImpl(&doc, f, line);
}
QDomElement transactionElement(QDomDocument &doc, const Transaction &t, QString *line)
{
    return transactionElementImpl(&doc, t, line);
}
void appendAccountLine(QString &line, const Bank &b, bool nextYear)
{
    accountElementImpl(nullptr, b, nextYear, &line);
}
void appendCategoryLine(QString &line, const Category &c)
{
    categoryElementImpl(nullptr, c, &line);
}
void appendAutomaticLine(QString &line, const Automatic &a)
{
    automaticElementImpl(nullptr, a, &line);
}
void appendFastcodeLine(QString &line, const FastCode &f)
{
    fastcodeElementImpl(nullptr, f, &line);
}
void appendTransactionLine(QString &line, const Transaction &t)
{
    transactionElementImpl(nullptr, t, &line);
}

// ---- Elements to records --------------------------------------------------------------
// One reading for both sources of attributes: elements of a parsed document
// and attributes read straight from the text give the same records.

namespace {

template<class E> Bank readAccountFrom(const E &e, QList<UnreadValue> *unread)
{
    Bank b;
    b.Description = e.attribute(QStringLiteral("Desc"));
    b.Number = e.attribute(QStringLiteral("Numb"));
    b.Initial = moneyAttr(e, QStringLiteral("Init"), unread);
    b.Final = moneyAttr(e, QStringLiteral("Final"), unread);
    b.BankNo = intAttr(e, QStringLiteral("Bank"), unread);
    return b;
}

template<class E> Category readCategoryFrom(const E &e, QList<UnreadValue> *unread)
{
    Category c;
    c.Description = e.attribute(QStringLiteral("Desc"));
    c.AccountNo = intAttr(e, QStringLiteral("Numb"), unread);
    c.Budget = moneyAttr(e, QStringLiteral("Amnt"), unread);
    c.ToAccount = intAttr(e, QStringLiteral("ToAcnt"), unread);
    c.CatNo = intAttr(e, QStringLiteral("CatNum"), unread);
    c.Expense = boolAttr(e, QStringLiteral("Exp"), unread);
    c.Transfer = boolAttr(e, QStringLiteral("Trans"), unread);
    return c;
}

template<class E> Automatic readAutomaticFrom(const E &e, QList<UnreadValue> *unread)
{
    Automatic a;
    a.Name = e.attribute(QStringLiteral("Name"));
    a.Amount = moneyAttr(e, QStringLiteral("Amnt"), unread);
    a.Kind = intAttr(e, QStringLiteral("Kind"), unread);
    a.StartMonth = intAttr(e, QStringLiteral("Start"), unread);
    a.Day = intAttr(e, QStringLiteral("Day"), unread);
    a.Frequency = e.attribute(QStringLiteral("Freq"));
    return a;
}

template<class E> FastCode readFastcodeFrom(const E &e, QList<UnreadValue> *unread)
{
    FastCode f;
    f.Name = e.attribute(QStringLiteral("Name"));
    f.Amount = e.attribute(QStringLiteral("Amnt"));
    f.Category = intAttr(e, QStringLiteral("Cat"), unread);
    return f;
}

template<class E> Transaction readTransactionFrom(const E &e, QList<UnreadValue> *unread)
{
    Transaction t;
    t.Description = e.attribute(QStringLiteral("Desc"));
    t.AccountNo = intAttr(e, QStringLiteral("Acnt"), unread);
    t.ToAccount = intAttr(e, QStringLiteral("ToAcnt"), unread);
    t.Amount = moneyAttr(e, QStringLiteral("Amnt"), unread);
    t.Day = intAttr(e, QStringLiteral("Day"), unread);
    t.Month = intAttr(e, QStringLiteral("Mnth"), unread);
    t.Kind = intAttr(e, QStringLiteral("Kind"), unread);
    t.Expense = boolAttr(e, QStringLiteral("Exp"), unread);
    t.Transfer = boolAttr(e, QStringLiteral("Trans"), unread);
    t.OKTick = boolAttr(e, QStringLiteral("Tick"), unread);
    t.Omit = boolAttr(e, QStringLiteral("Omit"), unread);
    return t;
}

}   // namespace

Bank readAccount(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readAccountFrom(e, unread);
}
Category readCategory(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readCategoryFrom(e, unread);
}
Automatic readAutomatic(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readAutomaticFrom(e, unread);
}
FastCode readFastcode(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readFastcodeFrom(e, unread);
}
Transaction readTransaction(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readTransactionFrom(e, unread);
}
Bank readAccount(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readAccountFrom(a, unread);
}
Category readCategory(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readCategoryFrom(a, unread);
}
Automatic readAutomatic(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readAutomaticFrom(a, unread);
}
FastCode readFastcode(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readFastcodeFrom(a, unread);
}
Transaction readTransaction(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readTransactionFrom(a, unread);
}

const QStringList &attributeOrder(QLatin1StringView tag)
{
    return attrOrderFor(tag);
}

// ---- Writing text -----------------------------------------------------------------------

namespace {

// Escapes what XML requires; inside an attribute also the quote and the line
// and tab characters, which a parser would otherwise turn into blanks.
void appendEscaped(QString &out, const QString &value, bool attribute)
{
    const QChar *p = value.constData();
    const qsizetype n = value.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char *rep = nullptr;
        switch (p[i].unicode()) {
        case u'&':
            rep = "&amp;";
            break;
        case u'<':
            rep = "&lt;";
            break;
        case u'>':
            rep = "&gt;";
            break;
        case u'\r':
            rep = "&#xD;";
            break;
        case u'"':
            rep = attribute ? "&quot;" : nullptr;
            break;
        case u'\n':
            rep = attribute ? "&#xA;" : nullptr;
            break;
        case u'\t':
            rep = attribute ? "&#x9;" : nullptr;
            break;
        default:
            break;
        }
        if (!rep)
            continue;
        out.append(p + start, i - start);
        out += QLatin1String(rep);
        start = i + 1;
    }
    out.append(p + start, n - start);
}

}   // namespace

void appendEscapedAttribute(QString &out, const QString &value)
{
    appendEscaped(out, value, true);
}

void appendEscapedText(QString &out, const QString &value)
{
    appendEscaped(out, value, false);
}

bool breakBefore(const QString &tag)
{
    return breaksBeforeTag([&](const char *p) { return tag.startsWith(QLatin1String(p)); });
}

void appendOrderedAttributes(QString &out, const QString &tag, const QList<QPair<QString, QString>> &attrs)
{
    const QStringList &known = attrOrderFor(tag);
    for (const QString &name : known) {
        for (const auto &[n, v] : std::as_const(attrs)) {
            if (n == name) {
                appendAttribute(out, n, v);
                break;
            }
        }
    }
    if (attrs.size() > 0) {
        QList<QPair<QString, QString>> extra;
        for (const auto &a : std::as_const(attrs)) {
            if (!known.contains(a.first))
                extra.append(a);
        }
        std::sort(extra.begin(), extra.end());
        for (const auto &[n, v] : std::as_const(extra))
            appendAttribute(out, n, v);
    }
}

namespace {

// laidOut: the line breaks of layout() are put in as the text is written;
// markup never occurs unescaped inside values, so that gives the same text.
bool isText(const QDomNode &n)
{
    return !n.isNull() && (n.isText() || n.isCDATASection());
}

// afterText, beforeText: the element stands right after or before character
// data of its parent. No line break goes between the two: it would become
// part of that text when the file is read again, and grow with every save.
void writeElement(QString &out, const QDomElement &e, bool laidOut, bool afterText = false,
                  bool beforeText = false)
{
    const QString tag = e.tagName();
    if (laidOut && breakBefore(tag) && !afterText)
        out += eol();
    out += QLatin1Char('<');
    out += tag;

    const QDomNamedNodeMap attrs = e.attributes();
    const int total = attrs.count();
    int written = 0;
    const QStringList &known = attrOrderFor(tag);
    for (const QString &name : known) {
        const QDomNode a = attrs.namedItem(name);
        if (a.isNull())
            continue;
        appendAttribute(out, name, a.nodeValue());
        ++written;
    }
    if (written < total) {
        // Attributes the program does not know: keep them, in a fixed order.
        QList<QPair<QString, QString>> extra;
        for (int i = 0; i < total; ++i) {
            const QDomNode a = attrs.item(i);
            if (!known.contains(a.nodeName()))
                extra.append({a.nodeName(), a.nodeValue()});
        }
        std::sort(extra.begin(), extra.end());
        for (const auto &[name, value] : extra)
            appendAttribute(out, name, value);
    }

    QDomNode child = e.firstChild();
    if (child.isNull()) {
        out += QLatin1String("/>");
        if (laidOut && !beforeText)
            out += eol();
        return;
    }
    out += QLatin1Char('>');
    for (; !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            writeElement(out, child.toElement(), laidOut, isText(child.previousSibling()),
                         isText(child.nextSibling()));
        } else if (isText(child)) {
            appendEscapedText(out, child.nodeValue());
        } else if (child.isComment()) {
            // As it stands: a comment's text is no markup to lay out.
            out += QLatin1String("<!--");
            out += child.nodeValue();
            out += QLatin1String("-->");
        }
    }
    out += QLatin1String("</");
    out += tag;
    out += QLatin1Char('>');
    if (laidOut && tag == QLatin1String("Year") && !beforeText)
        out += eol();
}

}   // namespace

void appendElement(QString &out, const QDomElement &e)
{
    writeElement(out, e, false);
}

void appendLaidOut(QString &out, const QDomElement &e)
{
    writeElement(out, e, true);
}

QString layout(QString text)
{
    const QString &n = eol();
    text.replace(QLatin1String("<Year"), n + QLatin1String("<Year"));
    text.replace(QLatin1String("</Year>"), QLatin1String("</Year>") + n);
    for (const YearList &l : kYearLists) {
        const QString tag = QLatin1Char('<') + QLatin1String(l.list);
        text.replace(tag, n + tag);
    }
    text.replace(QLatin1String("/>"), QLatin1String("/>") + n);
    return text;
}

}   // namespace DataFileXml
