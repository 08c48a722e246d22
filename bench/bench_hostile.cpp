// Files of hostile shapes, each about 1.3 MB: opening one (and loading its
// final year when it opens) must end, opened or refused, within a second,
// whatever the shape. One benchmark per shape; the figures are in README.md.

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"

#include <benchmark/benchmark.h>

using namespace BenchFixtures;

namespace {

ConsoleMessageHost g_console;

qsizetype Size()
{
    return SmokeRun() ? 64 * 1024 : 1300 * 1024;
}

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Coinharbor>"
                         "<Global Minor=\"0\" Major=\"5\" First=\"2005\" Final=\"2005\" Start=\"1\"/>\n";
const QByteArray kYearOpen =
    "<Year Date=\"2005\" Accounts=\"0\" Categories=\"0\" Automatics=\"0\" Fastcodes=\"0\" "
    "Transactions=\"0\"><Accounts/><Categories/><Automatics/><Fastcodes/>";

// `unit` repeated to the size, between a head and a tail.
QByteArray Fill(const QByteArray &head, const QByteArray &unit, const QByteArray &tail)
{
    QByteArray out = head;
    const qsizetype n = std::max<qsizetype>(1, (Size() - head.size() - tail.size()) / unit.size());
    out.reserve(head.size() + n * unit.size() + tail.size());
    for (qsizetype i = 0; i < n; ++i)
        out += unit;
    return out + tail;
}

QByteArray Shape(int shape)
{
    switch (shape) {
    case 0:   // elements nested inside the final year
        return Fill(kHead + kYearOpen + "<Transactions>", "<a>", "</Transactions></Year></Coinharbor>");
    case 1: {   // attributes on Global
        QByteArray head = "<?xml version=\"1.0\"?>\n<Coinharbor><Global";
        QByteArray out = head;
        for (int i = 0; out.size() < Size(); ++i)
            out += " a" + QByteArray::number(i) + "=\"1\"";
        return out + "/>" + kYearOpen + "<Transactions/></Year></Coinharbor>";
    }
    case 2:   // empty elements beside the years
        return Fill(kHead + kYearOpen + "<Transactions/></Year>", "<a/>", "</Coinharbor>");
    case 3:   // one transaction description of character references
        return Fill(kHead + kYearOpen + "<Transactions><Transaction Desc=\"", "&#x41;",
                    "\" Mnth=\"1\"/></Transactions></Year></Coinharbor>");
    case 4:   // records in another layout, attributes reversed, single quotes
        return Fill(kHead + kYearOpen + "<Transactions>",
                    "\n    <Transaction Omit='False' Kind='0' Mnth='3' Day='1' Amnt='12.50' Desc='Shop'/>",
                    "\n</Transactions></Year></Coinharbor>");
    case 5:   // comments
        return Fill(kHead + kYearOpen + "<Transactions>", "<!-- x -->",
                    "</Transactions></Year></Coinharbor>");
    case 6:   // empty years, as many as can be held
    {
        QByteArray out = kHead;
        for (int y = kFirstHeldYear; y <= kLastHeldYear && out.size() < Size(); ++y)
            out += QByteArray(kYearOpen).replace("2005", QByteArray::number(y)) + "<Transactions/></Year>\n";
        return out + "</Coinharbor>";
    }
    case 7:   // an entity that grows with every reference
        return Fill("<?xml version=\"1.0\"?>\n<!DOCTYPE Coinharbor [<!ENTITY e \"" + QByteArray(4000, 'x')
                        + "\">]>\n<Coinharbor><Global Start=\"1\"/>" + kYearOpen
                        + "<Transactions><Transaction Desc=\"",
                    "&e;", "\"/></Transactions></Year></Coinharbor>");
    case 8:   // a text run inside a year
        return Fill(kHead + kYearOpen + "<Transactions>", "text ", "</Transactions></Year></Coinharbor>");
    case 9:   // empty elements inside the final year, beside its lists
        return Fill(kHead + kYearOpen, "<a/>", "<Transactions/></Year></Coinharbor>");
    case 10:   // empty elements in the final year's list of transactions
        return Fill(kHead + kYearOpen + "<Transactions>", "<a/>", "</Transactions></Year></Coinharbor>");
    case 11:   // empty transactions in the final year
        return Fill(kHead + kYearOpen + "<Transactions>", "<Transaction/>",
                    "</Transactions></Year></Coinharbor>");
    case 12:   // empty elements under a root that is not the program's
        return Fill("<data>", "<x/>", "</data>");
    default: {   // elements beside the years, each with as many attributes as an element may have
        QByteArray unit = "<a";
        for (int i = 0; i < DataFileXml::kMaxAttributes; ++i)
            unit += " a" + QByteArray::number(i) + "=\"1\"";
        return Fill(kHead + kYearOpen + "<Transactions/></Year>", unit + "/>", "</Coinharbor>");
    }
    }
}

const char *const kNames[] = {"NestedElements",
                              "AttributesOnGlobal",
                              "ElementsBesideTheYears",
                              "CharacterReferences",
                              "ReversedRecords",
                              "Comments",
                              "EveryYearHeld",
                              "GrowingEntity",
                              "Text",
                              "ElementsInAYear",
                              "ElementsInAList",
                              "EmptyTransactions",
                              "ElementsUnderAnotherRoot",
                              "AttributesBesideTheYears"};

void BM_OpenHostileShape(benchmark::State &state)
{
    const QByteArray bytes = Shape(int(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    bool opened = false;
    for (auto _ : state) {
        CoinhrbrData doc;
        xmlDataDocument xml(&doc);
        g_console.echo = false;
        opened = xml.openXMLText(bytes);
        if (opened) {
            doc.StartMonth = xml.getStartMonth();
            doc.Year = xml.getFinalYear();
            xml.getYear(doc, doc.Year);
        }
        benchmark::DoNotOptimize(doc.EntryCount);
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["opened"] = opened ? 1 : 0;
}
BENCHMARK(BM_OpenHostileShape)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

}   // namespace
