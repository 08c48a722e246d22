#pragma once
// The element and attribute layer of the XML data file: how each record maps
// to its element and back (one table per record in XmlFormat.cpp, which the
// writer and both readers use), the attribute encodings, and the writer that
// turns elements into the file's text with its fixed line layout.
//
// The text is written by our own serialiser rather than QDomNode::save: QDom
// keeps attributes in a hash, so it cannot write them in the file's fixed
// order, and it leaves ">" unescaped in attribute values, where an inserted
// line break after "/>" would change a description such as "a/>b".

#include "core/Records.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace DataFileXml {

// ---- Encodings ---------------------------------------------------------------
// Integer: decimal numeral; empty or unreadable text reads as 0.
int readInt(const QDomElement &e, const QString &name);
// Boolean: "True" or "1" is true, "False" or "0" false, in any letter case
// and with blanks around; any other text reads as false.
bool readBool(const QDomElement &e, const QString &name);
// Money text, "." as the point whatever the locale; empty reads as 0.00.
Money readMoney(const QDomElement &e, const QString &name);
inline QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}


// The Global element before the years: the file's format version, its first
// and final year as written (the readers take the years from the Year
// elements, never from these two) and the start month of every year.
struct GlobalRecord {
    int32_t Minor = 0;
    int32_t Major = 0;
    int32_t First = 0;
    int32_t Final = 0;
    int32_t Start = 0;
    bool operator==(const GlobalRecord &) const = default;
};

// ---- Records to elements --------------------------------------------------------
// Every attribute is written, in the file's order. nextYear: the account as it
// opens the following year (Init := the saved year's Final).
// With `line`, the element's laid-out text (its line, end of line included) is
// appended there as well: the same text that layout(appendElement(...)) gives
// for the element, made without reading the attributes back.
QDomElement accountElement(QDomDocument &doc, const Bank &b, bool nextYear = false, QString *line = nullptr);
QDomElement categoryElement(QDomDocument &doc, const Category &c, QString *line = nullptr);
QDomElement automaticElement(QDomDocument &doc, const Automatic &a, QString *line = nullptr);
QDomElement fastcodeElement(QDomDocument &doc, const FastCode &f, QString *line = nullptr);
QDomElement transactionElement(QDomDocument &doc, const Transaction &t, QString *line = nullptr);
QDomElement globalElement(QDomDocument &doc, const GlobalRecord &g);
// The laid-out line alone, without an element.
void appendAccountLine(QString &line, const Bank &b, bool nextYear = false);
void appendCategoryLine(QString &line, const Category &c);
void appendAutomaticLine(QString &line, const Automatic &a);
void appendFastcodeLine(QString &line, const FastCode &f);
void appendTransactionLine(QString &line, const Transaction &t);
// A 64-bit digest of every value appendTransactionLine writes of t, in its
// order: two entries whose lines differ have different keys but for a
// chance of one in 2^64.
quint64 TransactionLineKey(const Transaction &t);

// ---- Elements to records ----------------------------------------------------------
// A stored value that does not read whole: a number with other characters in
// it, a flag that is neither True nor False, a number, amount or flag left
// empty (a file edited or damaged outside the program; a missing attribute
// is none: it keeps its default, as a record written before the field
// existed expects). The record keeps what the reading made of it, readAs,
// and the year's loading says so.
struct UnreadValue {
    QString attribute;
    QString text;
    QString readAs;
    bool flag = false;   // a flag's value, not a figure
    bool operator==(const UnreadValue &) const = default;
};

// Fields without an attribute keep a new record's value. Transaction.Year is
// not stored: the caller derives it. With `unread`, each value that does not
// read whole is added there.
Bank readAccount(const QDomElement &e, QList<UnreadValue> *unread = nullptr);
Category readCategory(const QDomElement &e, QList<UnreadValue> *unread = nullptr);
Automatic readAutomatic(const QDomElement &e, QList<UnreadValue> *unread = nullptr);
FastCode readFastcode(const QDomElement &e, QList<UnreadValue> *unread = nullptr);
Transaction readTransaction(const QDomElement &e, QList<UnreadValue> *unread = nullptr);
GlobalRecord readGlobal(const QDomElement &e, QList<UnreadValue> *unread = nullptr);
// The same from attributes read straight from the text (XmlLaidOut.h).
struct RecordAttributes;
Bank readAccount(const RecordAttributes &a, QList<UnreadValue> *unread = nullptr);
Category readCategory(const RecordAttributes &a, QList<UnreadValue> *unread = nullptr);
Automatic readAutomatic(const RecordAttributes &a, QList<UnreadValue> *unread = nullptr);
FastCode readFastcode(const RecordAttributes &a, QList<UnreadValue> *unread = nullptr);
Transaction readTransaction(const RecordAttributes &a, QList<UnreadValue> *unread = nullptr);

// The attributes the writer knows for an element of that name, in written
// order (empty for other elements, whose attributes go sorted by name).
const QStringList &attributeOrder(QLatin1StringView tag);

// ---- Writing text --------------------------------------------------------------------
// Attribute value and character data escaping. Attribute values escape
// & < > " and TAB/LF/CR as character references, so a parser gives back
// exactly the value written.
void appendEscapedAttribute(QString &out, const QString &value);
void appendEscapedText(QString &out, const QString &value);
// ` name="escaped value"`
void appendAttribute(QString &out, const QString &name, const QString &value);

// Compact serialisation of an element and its descendants (no white space
// between elements). Known elements write their attributes in the file's
// order; attributes of other names follow, sorted by name.
void appendElement(QString &out, const QDomElement &e);

// The line layout of the file applied to a piece of compact text: an end of
// line before every "<Year", "<Accounts", "<Categories", "<Automatics",
// "<Fastcodes" and "<Transactions", and after every "</Year>" and "/>".
// Attribute values never hold "<" or ">" unescaped, so the breaks fall only
// at tag boundaries, and pieces laid out one by one give the same text as the
// whole laid out at once.
QString layout(QString compact);

// Whether the layout puts a line break before a start tag of that name.
bool breakBefore(const QString &tag);
// The attributes of an element of that name in the writer's order (see
// appendElement).
void appendOrderedAttributes(QString &out, const QString &tag, const QList<QPair<QString, QString>> &attrs);

// layout(appendElement(e)) in one pass, for elements that hold records and
// lists (every element the program writes). Where a foreign file has
// comments or character data, they are kept as they stand: no break goes
// into a comment, nor between an element and character data next to it,
// where it would join the text read back and grow with every save.
void appendLaidOut(QString &out, const QDomElement &e);

inline const QString &eol()
{
    static const QString s = QStringLiteral("\n");
    return s;
}

// The XML declaration that begins every data file, with its line break.
inline const QString &declaration()
{
    static const QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    return s;
}

}   // namespace DataFileXml
