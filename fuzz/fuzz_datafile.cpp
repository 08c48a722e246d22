// Fuzz target: the data file as it comes from outside.
//
// Each input is opened as a data file. Where the quick reader takes it, the
// full parser must take it too and see the same document. A file that opens
// has every year loaded, its balances recalculated and put back; the text
// then written must open again, give every year as it was saved, and be
// written back byte for byte.

#include "FuzzCheck.h"
#include "datafile/XmlFormat.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/MessageHost.h"

using namespace DataFileXml;

namespace {

// What the quick reader makes of the bytes must be what the parser makes of them.
void compareReaders(const QByteArray &bytes)
{
    QByteArray utf8;
    bool transcoded = false;
    if (!toUtf8(bytes, utf8, transcoded))
        return;
    FileText quick;
    if (quickRead(utf8, quick, nullptr, transcoded) != ReadOutcome::Read)
        return;
    ScannedFile full;
    const ReadOutcome outcome = transcoded ? scanFile(QString::fromUtf8(utf8), full) : scanFile(bytes, full);
    fuzzCheck(outcome == ReadOutcome::Read, "the quick reader took a file the parser refuses");
    fuzzCheck(quick.rootName == full.rootName && quick.rootAttributes == full.rootAttributes, "root differs");
    fuzzCheck(quick.children.size() == full.children.size(), "number of children differs");
    for (qsizetype i = 0; i < quick.children.size(); ++i) {
        const ChildText &q = quick.children[i];
        const ScannedChild &f = full.children[i];
        fuzzCheck(q.name == f.name && q.attributes == f.attributes, "child differs", q.name.toUtf8());
        fuzzCheck(q.hasContent == f.hasContent, "content differs", q.name.toUtf8());
        fuzzCheck(q.laidOut(quick.source) == f.laidOut.toUtf8(), "laid-out text differs",
                  q.laidOut(quick.source) + "\n----\n" + f.laidOut.toUtf8());
        fuzzCheck(q.listCounts == f.listCounts, "list counts differ");
    }
}

// A year as the document holds it: each record as the writer writes it, and
// what loading derives.
QString fingerprint(const CoinhrbrData &doc)
{
    QString out;
    for (int i = 1; i <= doc.AccountCount; ++i)
        appendAccountLine(out, doc.Accounts[i]);
    for (int i = 1; i <= doc.CategoryCount; ++i)
        appendCategoryLine(out, doc.Categories[i]);
    for (int i = 1; i <= doc.AutomaticCount; ++i)
        appendAutomaticLine(out, doc.Automatics[i]);
    for (int i = 1; i <= doc.FastCodeCount; ++i)
        appendFastcodeLine(out, doc.FastCodes[i]);
    for (int i = 1; i <= doc.EntryCount; ++i) {
        appendTransactionLine(out, doc.Ledger[i]);
        out += QString::number(doc.Ledger[i].Year);
    }
    out += QStringLiteral("|%1").arg(doc.Months);
    return out;
}

void load(xmlDataDocument &xml, CoinhrbrData &doc, int year)
{
    doc.ClearAllEntries();
    doc.Year = year;
    xml.getYear(doc, year);
}

void roundTrip(const QByteArray &bytes)
{
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    if (!xml.openXMLText(bytes))
        return;
    doc.StartMonth = xml.getStartMonth();
    doc.FirstYear = xml.getFirstYear();
    doc.FinalYear = xml.getFinalYear();
    const QList<int> years = xml.YearsHeld();
    QList<QString> saved;
    for (const int y : years) {
        load(xml, doc, y);
        doc.CalculateBalances();
        xml.saveYear(doc, y, doc.StartMonth, false);
        saved.append(fingerprint(doc));
    }
    const QByteArray text = xml.getOutputBytes();

    CoinhrbrData again;
    xmlDataDocument reopened(&again);
    fuzzCheck(reopened.openXMLText(text), "the saved text does not open again", text);
    fuzzCheck(reopened.YearsHeld() == years, "the saved text holds other years", text);
    again.StartMonth = reopened.getStartMonth();
    for (qsizetype i = 0; i < years.size(); ++i) {
        load(reopened, again, years[i]);
        fuzzCheck(fingerprint(again) == saved[i], "a year reads back otherwise than it was saved",
                  fingerprint(again).toUtf8() + "\n----\n" + saved[i].toUtf8());
    }
    fuzzCheck(reopened.getOutputBytes() == text, "the saved text is not written back byte for byte");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KeptMessagesHost told;   // the data file's messages, kept from any window
    compareReaders(bytes);
    roundTrip(bytes);
    return 0;
}
