#pragma once
// Reading the data file's text at the speed of a byte scan where it already
// stands in the layout the program writes (appendLaidOut of each element).
//
// A file of many years is nearly all records, one per line, and every file
// the program wrote is in that layout. For such a file the text of each year
// IS its laid-out text, so opening needs neither a parse into elements nor a
// rewrite of the text: one pass checks the bytes, finds each child of the
// root, reads the attributes of the root's children and counts each year's
// lists. A year's records are read from its text when it is loaded.
//
// The scan accepts only a strict subset of XML that a parser certainly
// accepts and that the writer's layout gives back unchanged (UTF-8, the
// program's declaration, no comments or character data, attribute values
// escaped exactly as the writer escapes them, known attributes in the written
// order). Anything else is not refused but handed back: the caller then reads
// the file with the full parser (scanFile), which decides on well-formedness
// and lays the text out, so every file gives the same result either way.

#include "core/Records.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QPair>
#include <QString>
#include <QVarLengthArray>

namespace DataFileXml {

// One element child of the root: as ScannedChild, with its laid-out text
// given as the bytes [begin, end) of the file instead of a copy.
struct LaidOutChild {
    QString name;
    QList<QPair<QString, QString>> attributes;   // in document order
    bool hasContent = false;
    qsizetype begin = 0;
    qsizetype end = 0;
    int listCounts[5] = {-1, -1, -1, -1, -1};    // Accounts, Categories, Automatics, Fastcodes, Transactions
};
struct LaidOutFile {
    QString rootName;   // the root has no attributes on this path
    QList<LaidOutChild> children;
};

// True when bytes are a well-formed document in the writer's layout; out then
// describes it exactly as scanFile would (laidOut being the bytes' slice).
// False says nothing about the file: read it with scanFile.
bool scanLaidOutFile(const QByteArray &bytes, LaidOutFile &out);

// A record element's attributes as read from the text: names and values.
struct RecordAttributes {
    struct Item {
        QLatin1StringView name;
        QString value;
    };
    QVarLengthArray<Item, 12> items;
    // The value, or a null string when the element lacks the attribute (as
    // QDomElement::attribute gives it).
    QString attribute(const QString &name) const;
};

// A year's records in file order, list by list.
struct YearRecords {
    QList<Bank> accounts;
    QList<Category> categories;
    QList<Automatic> automatics;
    QList<FastCode> fastcodes;
    QList<Transaction> transactions;
};

// Reads the records of one Year element's laid-out text (UTF-8): each element
// child named after its list (Account in Accounts, ...) of each list element
// child of the year, as getYear reads them from the element. False, with out
// unspecified, when the text holds anything but elements and the white space
// between them, or an escape the writer does not write; parse it then.
bool readLaidOutYear(const QByteArray &text, YearRecords &out);

}  // namespace DataFileXml
