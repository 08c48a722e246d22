#include "datafile/XmlFormat.h"

#include "core/KeptText.h"
#include "datafile/XmlBytes.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/XmlNames.h"

#include <QDomNamedNodeMap>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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
// what it reads as; so is an empty one. A missing one is not: the field
// keeps its default, as a record written before the field existed expects.
void noteUnread(QList<UnreadValue> *unread, const QString &name, const QString &text, const QString &readAs,
                bool flag = false)
{
    if (unread)
        unread->append({name, text, readAs, flag});
}

bool hasAttr(const QDomElement &e, const QString &name)
{
    return e.hasAttribute(name);
}
bool hasAttr(const RecordAttributes &e, QLatin1StringView name)
{
    return e.find(name) != nullptr;
}

// What a flag's text says: the writer's "True" and "False" in any letter
// case, "1" and "0" as other programs write them; nothing for any other.
template<class Text> std::optional<bool> flagOf(const Text &text)
{
    const auto t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

template<class E, class N> int intAttr(const E &e, const N &name, QList<UnreadValue> *unread = nullptr)
{
    const QString text = e.attribute(name).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok && (!text.isEmpty() || hasAttr(e, name)))
        noteUnread(unread, name, e.attribute(name), QStringLiteral("0"));
    return ok ? v : 0;
}

template<class E, class N> bool boolAttr(const E &e, const N &name, QList<UnreadValue> *unread = nullptr)
{
    const QString text = e.attribute(name);
    if (const std::optional<bool> flag = flagOf(text))
        return *flag;
    if (!text.isEmpty() || hasAttr(e, name))
        noteUnread(unread, name, text, QStringLiteral("False"), true);
    return false;
}

template<class E, class N> Money moneyAttr(const E &e, const N &name, QList<UnreadValue> *unread = nullptr)
{
    const QString text = e.attribute(name);
    if (text.isEmpty()) {
        if (hasAttr(e, name))
            noteUnread(unread, name, text, Money().SaveValue());
        return Money();
    }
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

// The value of the digits the writer writes for an integer ("-" and at most
// nine digits, which any int holds), or nothing for any other text, which
// the general reading takes: it reads these the same way.
std::optional<int> writtenInt(QByteArrayView b)
{
    const qsizetype minus = !b.isEmpty() && b[0] == '-' ? 1 : 0;
    const qsizetype digits = b.size() - minus;
    if (digits < 1 || digits > 9)
        return std::nullopt;
    int v = 0;
    for (qsizetype k = minus; k < b.size(); ++k) {
        const char c = b[k];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return minus ? -v : v;
}

// The values as the writer writes them are read inline, without a call;
// any other value, rarely met, by the functions after each.
int intAttrOtherwise(const RecordAttributes &e, const RecordAttributes::Item *i, QLatin1StringView name,
                     QList<UnreadValue> *unread)
{
    if (!asciiBytes(i))
        return intAttr<RecordAttributes>(e, name, unread);
    bool ok = false;
    const QLatin1StringView text = QLatin1StringView(i->bytes.data(), i->bytes.size()).trimmed();
    const int v = text.toInt(&ok);
    if (!ok)
        noteUnread(unread, name, e.attribute(name), QStringLiteral("0"));
    return ok ? v : 0;
}

inline int intAttr(const RecordAttributes &e, QLatin1StringView name, QList<UnreadValue> *unread = nullptr)
{
    const RecordAttributes::Item *i = e.find(name);
    if (i && i->plain) {
        if (const std::optional<int> v = writtenInt(i->bytes))
            return *v;
    }
    return intAttrOtherwise(e, i, name, unread);
}

bool boolAttrOtherwise(const RecordAttributes &e, const RecordAttributes::Item *i, QLatin1StringView name,
                       QList<UnreadValue> *unread)
{
    if (!asciiBytes(i))
        return boolAttr<RecordAttributes>(e, name, unread);
    if (const std::optional<bool> flag = flagOf(QLatin1StringView(i->bytes.data(), i->bytes.size())))
        return *flag;
    noteUnread(unread, name, e.attribute(name), QStringLiteral("False"), true);
    return false;
}

inline bool boolAttr(const RecordAttributes &e, QLatin1StringView name, QList<UnreadValue> *unread = nullptr)
{
    const RecordAttributes::Item *i = e.find(name);
    // The writer's two words, compared without a call.
    auto is = [&](const char *word, qsizetype n) {
        return i && i->plain && i->bytes.size() == n && std::memcmp(i->bytes.data(), word, size_t(n)) == 0;
    };
    if (is("True", 4))
        return true;
    if (is("False", 5))
        return false;
    return boolAttrOtherwise(e, i, name, unread);
}

Money moneyAttrOtherwise(const RecordAttributes &e, const RecordAttributes::Item *i, QLatin1StringView name,
                         QList<UnreadValue> *unread)
{
    if (!asciiBytes(i))
        return moneyAttr<RecordAttributes>(e, name, unread);
    const QLatin1StringView text(i->bytes.data(), i->bytes.size());
    if (text.isEmpty()) {
        noteUnread(unread, name, e.attribute(name), Money().SaveValue());
        return Money();
    }
    const Money m = Money::fromText(text);
    if (unread && !Money::IsStorageText(text))
        noteUnread(unread, name, e.attribute(name), m.SaveValue());
    return m;
}

inline Money moneyAttr(const RecordAttributes &e, QLatin1StringView name, QList<UnreadValue> *unread = nullptr)
{
    const RecordAttributes::Item *i = e.find(name);
    if (i && i->plain) {
        if (const std::optional<Money> m = Money::fromSavedText(QLatin1StringView(i->bytes.data(), i->bytes.size())))
            return *m;
    }
    return moneyAttrOtherwise(e, i, name, unread);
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

// ---- The records' tables ---------------------------------------------------------------
// Each record is described once: its element's name and, in the order the
// writer writes them, each attribute's name and the member that holds it. The
// member's type is the encoding: QString the text itself (made XML-safe on
// writing), Money storage text (empty reads as 0.00), int32_t a decimal
// numeral (unreadable reads as 0), bool "True" or "False". The writer, both
// readers (elements of a parsed document and attributes read straight from
// the text) and the writer's attribute order (kKnownTags, which the byte
// reader checks a file against) all come from these tables, so no field can
// be written and not read. Everything is resolved when compiling: a record
// is read and written as if each attribute were spelt out by hand.

namespace {

template<class R, class T> struct Field {
    using Record = R;
    const char *name;
    T R::*member;
    // Written instead of `member` for the record as it opens the following
    // year (an account's opening balance is the saved year's final one).
    T R::*nextYear = nullptr;
};

template<class... F> struct RecordTable {
    const char *tag;
    std::tuple<F...> fields;
    constexpr RecordTable(const char *t, F... f) : tag(t), fields(f...) { }
    static constexpr size_t size = sizeof...(F);
    // The attribute names in written order.
    constexpr std::array<const char *, sizeof...(F)> names() const
    {
        return std::apply([](const auto &...f) { return std::array<const char *, sizeof...(F)> {f.name...}; },
                          fields);
    }
};

constexpr RecordTable kAccountTable {
    kYearLists[0].record,
    Field<Bank, QString> {"Desc", &Bank::Description},
    Field<Bank, QString> {"Numb", &Bank::Number},
    Field<Bank, Money> {"Init", &Bank::Initial, &Bank::Final},
    Field<Bank, Money> {"Final", &Bank::Final},
    Field<Bank, int32_t> {"Bank", &Bank::BankNo},
};

constexpr RecordTable kCategoryTable {
    kYearLists[1].record,
    Field<Category, QString> {"Desc", &Category::Description},
    Field<Category, int32_t> {"Numb", &Category::AccountNo},
    Field<Category, Money> {"Amnt", &Category::Budget},
    Field<Category, int32_t> {"ToAcnt", &Category::ToAccount},
    Field<Category, int32_t> {"CatNum", &Category::CatNo},
    Field<Category, bool> {"Exp", &Category::Expense},
    Field<Category, bool> {"Trans", &Category::Transfer},
};

constexpr RecordTable kAutomaticTable {
    kYearLists[2].record,
    Field<Automatic, QString> {"Name", &Automatic::Name},
    Field<Automatic, Money> {"Amnt", &Automatic::Amount},
    Field<Automatic, int32_t> {"Kind", &Automatic::Kind},
    Field<Automatic, int32_t> {"Start", &Automatic::StartMonth},
    Field<Automatic, int32_t> {"Day", &Automatic::Day},
    Field<Automatic, QString> {"Freq", &Automatic::Frequency},
};

constexpr RecordTable kFastcodeTable {
    kYearLists[3].record,
    Field<FastCode, QString> {"Name", &FastCode::Name},
    Field<FastCode, QString> {"Amnt", &FastCode::Amount},
    Field<FastCode, int32_t> {"Cat", &FastCode::Category},
};

constexpr RecordTable kTransactionTable {
    kYearLists[4].record,
    Field<Transaction, QString> {"Desc", &Transaction::Description},
    Field<Transaction, int32_t> {"Acnt", &Transaction::AccountNo},
    Field<Transaction, int32_t> {"ToAcnt", &Transaction::ToAccount},
    Field<Transaction, Money> {"Amnt", &Transaction::Amount},
    Field<Transaction, int32_t> {"Day", &Transaction::Day},
    Field<Transaction, int32_t> {"Mnth", &Transaction::Month},
    Field<Transaction, int32_t> {"Kind", &Transaction::Kind},
    Field<Transaction, bool> {"Exp", &Transaction::Expense},
    Field<Transaction, bool> {"Trans", &Transaction::Transfer},
    Field<Transaction, bool> {"Tick", &Transaction::OKTick},
    Field<Transaction, bool> {"Omit", &Transaction::Omit},
};

constexpr RecordTable kGlobalTable {
    kGlobalTag,
    Field<GlobalRecord, int32_t> {"Minor", &GlobalRecord::Minor},
    Field<GlobalRecord, int32_t> {"Major", &GlobalRecord::Major},
    Field<GlobalRecord, int32_t> {"First", &GlobalRecord::First},
    Field<GlobalRecord, int32_t> {"Final", &GlobalRecord::Final},
    Field<GlobalRecord, int32_t> {"Start", &GlobalRecord::Start},
};

// No record has two attributes of one name.
template<class Table> constexpr bool namesDiffer(const Table &table)
{
    const auto names = table.names();
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            if (std::string_view(names[i]) == std::string_view(names[j]))
                return false;
        }
    }
    return true;
}
static_assert(namesDiffer(kAccountTable) && namesDiffer(kCategoryTable) && namesDiffer(kAutomaticTable)
              && namesDiffer(kFastcodeTable) && namesDiffer(kTransactionTable) && namesDiffer(kGlobalTable));

// The names as the tables give them, kept for kKnownTags.
constexpr auto kTransactionNames = kTransactionTable.names();
constexpr auto kAccountNames = kAccountTable.names();
constexpr auto kCategoryNames = kCategoryTable.names();
constexpr auto kAutomaticNames = kAutomaticTable.names();
constexpr auto kFastcodeNames = kFastcodeTable.names();
constexpr auto kGlobalNames = kGlobalTable.names();
constexpr const char *kYearNames[] = {kYearDate,          kYearLists[0].list, kYearLists[1].list,
                                      kYearLists[2].list, kYearLists[3].list, kYearLists[4].list};

// A name of a table as text, made once: for elements of a parsed document,
// whose attributes are looked up by QString.
template<const auto &Table, size_t I> const QString &nameText()
{
    static const QString text = QLatin1StringView(std::get<I>(Table.fields).name);
    return text;
}
template<const auto &Table> const QString &tagText()
{
    static const QString text = QLatin1StringView(Table.tag);
    return text;
}

// The encodings on writing, chosen by the member's type.
QString encode(const QString &v)
{
    return xmlSafe(v);
}
QString encode(const Money &v)
{
    return v.SaveValue();
}
QString encode(int32_t v)
{
    return QString::number(v);
}
QString encode(bool v)
{
    return boolText(v);
}

template<const auto &Table, class R>
QDomElement writeRecord(QDomDocument *doc, const R &r, bool nextYear, QString *line)
{
    RecordWriter w(doc, tagText<Table>(), line);
    [&]<size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                constexpr auto f = std::get<I>(Table.fields);
                if constexpr (f.nextYear != nullptr)
                    w.attr(nameText<Table, I>(), encode(nextYear ? r.*(f.nextYear) : r.*(f.member)));
                else
                    w.attr(nameText<Table, I>(), encode(r.*(f.member)));
            }(),
            ...);
    }(std::make_index_sequence<std::remove_cvref_t<decltype(Table)>::size> {});
    return w.finish();
}

}   // namespace

constexpr KnownTag kKnownTags[kKnownTagCount] = {
    {kTransactionTable.tag, kTransactionNames},
    {kAccountTable.tag, kAccountNames},
    {kCategoryTable.tag, kCategoryNames},
    {kAutomaticTable.tag, kAutomaticNames},
    {kFastcodeTable.tag, kFastcodeNames},
    {kYearTag, kYearNames},
    {kGlobalTable.tag, kGlobalNames},
};

// ---- Records to elements -----------------------------------------------------------

QDomElement accountElement(QDomDocument &doc, const Bank &b, bool nextYear, QString *line)
{
    return writeRecord<kAccountTable>(&doc, b, nextYear, line);
}
QDomElement categoryElement(QDomDocument &doc, const Category &c, QString *line)
{
    return writeRecord<kCategoryTable>(&doc, c, false, line);
}
QDomElement automaticElement(QDomDocument &doc, const Automatic &a, QString *line)
{
    return writeRecord<kAutomaticTable>(&doc, a, false, line);
}
QDomElement fastcodeElement(QDomDocument &doc, const FastCode &f, QString *line)
{
    return writeRecord<kFastcodeTable>(&doc, f, false, line);
}
QDomElement transactionElement(QDomDocument &doc, const Transaction &t, QString *line)
{
    return writeRecord<kTransactionTable>(&doc, t, false, line);
}
QDomElement globalElement(QDomDocument &doc, const GlobalRecord &g)
{
    return writeRecord<kGlobalTable>(&doc, g, false, nullptr);
}
void appendAccountLine(QString &line, const Bank &b, bool nextYear)
{
    writeRecord<kAccountTable>(nullptr, b, nextYear, &line);
}
void appendCategoryLine(QString &line, const Category &c)
{
    writeRecord<kCategoryTable>(nullptr, c, false, &line);
}
void appendAutomaticLine(QString &line, const Automatic &a)
{
    writeRecord<kAutomaticTable>(nullptr, a, false, &line);
}
void appendFastcodeLine(QString &line, const FastCode &f)
{
    writeRecord<kFastcodeTable>(nullptr, f, false, &line);
}
void appendTransactionLine(QString &line, const Transaction &t)
{
    writeRecord<kTransactionTable>(nullptr, t, false, &line);
}

namespace {

// splitmix64's finisher: every bit of x moves every bit of the result.
quint64 mixed(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// The values keyed as the writer takes them, chosen by the member's type.
quint64 keyOf(const QString &v)
{
    return mixed(quint64(qHash(v, 0x5eed)) ^ quint64(v.size()));
}
quint64 keyOf(const Money &v)
{
    return quint64(v.totalCents());
}
quint64 keyOf(int32_t v)
{
    return quint64(quint32(v));
}
quint64 keyOf(bool v)
{
    return v ? 1 : 2;
}

}   // namespace

quint64 TransactionLineKey(const Transaction &t)
{
    // By the table the line is written from, so no value it writes is left out.
    quint64 key = 0x243f6a8885a308d3ULL;
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((key = mixed(key + keyOf(t.*(std::get<I>(kTransactionTable.fields).member)))), ...);
    }(std::make_index_sequence<std::remove_cvref_t<decltype(kTransactionTable)>::size> {});
    return key;
}

// ---- Elements to records --------------------------------------------------------------
// One reading for both sources of attributes: elements of a parsed document
// and attributes read straight from the text give the same records.

namespace {

// The attribute's name as each source looks it up: elements by text,
// attributes read from the text by their bytes.
template<const auto &Table, size_t I> const QString &lookupName(const QDomElement &)
{
    return nameText<Table, I>();
}
template<const auto &Table, size_t I> QLatin1StringView lookupName(const RecordAttributes &)
{
    return QLatin1StringView(std::get<I>(Table.fields).name);
}

// The encodings on reading, chosen by the member's type.
template<class E, class N> void decode(const E &e, const N &name, QString &v, QList<UnreadValue> *)
{
    v = e.attribute(name);
}
template<class E, class N> void decode(const E &e, const N &name, Money &v, QList<UnreadValue> *unread)
{
    v = moneyAttr(e, name, unread);
}
template<class E, class N> void decode(const E &e, const N &name, int32_t &v, QList<UnreadValue> *unread)
{
    v = intAttr(e, name, unread);
}
template<class E, class N> void decode(const E &e, const N &name, bool &v, QList<UnreadValue> *unread)
{
    v = boolAttr(e, name, unread);
}

// Fields without an attribute keep a new record's value.
template<const auto &Table, class R, class E> R readRecord(const E &e, QList<UnreadValue> *unread)
{
    R r;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (decode(e, lookupName<Table, I>(e), r.*(std::get<I>(Table.fields).member), unread), ...);
    }(std::make_index_sequence<std::remove_cvref_t<decltype(Table)>::size> {});
    return r;
}

}   // namespace

Bank readAccount(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readRecord<kAccountTable, Bank>(e, unread);
}
Category readCategory(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readRecord<kCategoryTable, Category>(e, unread);
}
Automatic readAutomatic(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readRecord<kAutomaticTable, Automatic>(e, unread);
}
FastCode readFastcode(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readRecord<kFastcodeTable, FastCode>(e, unread);
}
Transaction readTransaction(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readRecord<kTransactionTable, Transaction>(e, unread);
}
GlobalRecord readGlobal(const QDomElement &e, QList<UnreadValue> *unread)
{
    return readRecord<kGlobalTable, GlobalRecord>(e, unread);
}
Bank readAccount(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readRecord<kAccountTable, Bank>(a, unread);
}
Category readCategory(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readRecord<kCategoryTable, Category>(a, unread);
}
Automatic readAutomatic(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readRecord<kAutomaticTable, Automatic>(a, unread);
}
FastCode readFastcode(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readRecord<kFastcodeTable, FastCode>(a, unread);
}
Transaction readTransaction(const RecordAttributes &a, QList<UnreadValue> *unread)
{
    return readRecord<kTransactionTable, Transaction>(a, unread);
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
    if (laidOut && tag == QLatin1String(kYearTag) && !beforeText)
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
    const QString year = QLatin1Char('<') + QLatin1String(kYearTag);
    const QString yearEnd = QLatin1String("</") + QLatin1String(kYearTag) + QLatin1Char('>');
    text.replace(year, n + year);
    text.replace(yearEnd, yearEnd + n);
    for (const YearList &l : kYearLists) {
        const QString tag = QLatin1Char('<') + QLatin1String(l.list);
        text.replace(tag, n + tag);
    }
    text.replace(QLatin1String("/>"), QLatin1String("/>") + n);
    return text;
}

}   // namespace DataFileXml
