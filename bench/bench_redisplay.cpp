// Redisplay after one saved entry: a 5,000-entry year (30 accounts, 80
// categories, generated through the program's writer), one entry inserted in
// date order, then the register of all accounts rebuilt and shown, as after
// each Save in the entry sheet.

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "controls/ListBox.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"
#include "entry/Threader.h"
#include "mainwindow/Coinhrbr.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace BenchFixtures;

namespace {

// A message or question from the program is printed and answered with its
// cancel choice; nothing ever waits for a click.
ConsoleInteraction g_console;

void LoadOneYear(CoinhrbrData &doc, xmlDataDocument &xml)
{
    if (!xml.openXMLText(FileText(1)))
        qFatal("The generated file did not open");
    doc.ClearAllEntries();
    doc.StartMonth = xml.getStartMonth();
    doc.FirstYear = doc.FinalYear = doc.Year = xml.getFinalYear();
    xml.getYear(doc, doc.Year);
}

// An entry in the middle of the year, as a user catching up would type it.
Transaction MiddleEntry(const CoinhrbrData &doc)
{
    Transaction t = doc.Ledger[doc.EntryCount / 2];
    t.Description = QStringLiteral("Typed entry");
    return t;
}

int Insert(CoinhrbrData &doc, const Transaction &t)
{
    return doc.AddTransaction(t);
}

// The parts of the window's redisplay without the window: insertion, the
// register's one pass over the ledger, its places stored for the list's
// source, and a register list box on screen drawing its rows from them.
void BM_RedisplayRows(benchmark::State &state)
{
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    LoadOneYear(doc, xml);
    const Transaction t = MiddleEntry(doc);
    const int menuIndex = int(state.range(0));
    RegisterSource source(doc);
    ListBox list;
    SetUpRegisterList(list);
    list.setSource(&source);
    list.show();
    for (auto _ : state) {
        const int pos = Insert(doc, t);
        RegisterPass pass = BuildRegisterPass(doc, menuIndex);
        source.setFill(pass.SelectionKey, false);
        StoreRegisterState(doc, std::move(pass));
        list.resetFromSource();
        QCoreApplication::processEvents();
        state.PauseTiming();
        doc.RemoveLedgerEntry(pos);
        state.ResumeTiming();
    }
    state.counters["register_rows"] = list.rowCount();
}
// 0: All Accounts; 1: the everyday account.
BENCHMARK(BM_RedisplayRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The document's share of the work, without a list box: the pass, the places
// stored, and the source making the texts of one screen of rows (the first
// 30, every cell), as the list asks for them when it draws.
void BM_BuildRegisterOnly(benchmark::State &state)
{
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    LoadOneYear(doc, xml);
    RegisterSource source(doc);
    for (auto _ : state) {
        RegisterPass pass = BuildRegisterPass(doc, 0);
        source.setFill(pass.SelectionKey, false);
        StoreRegisterState(doc, std::move(pass));
        for (int r = 0; r < std::min(30, source.rowCount()); ++r)
            for (int c = 0; c < source.cellCount(r); ++c)
                benchmark::DoNotOptimize(source.cell(r, c));
    }
    state.counters["register_rows"] = source.rowCount();
}
BENCHMARK(BM_BuildRegisterOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through the main window, as after Save in the entry sheet: the entry goes
// in, the document is marked changed, and the deferred redisplay (Threader)
// rebuilds the popups and the register at the next turn of the event loop.
// register_rows tells whether the window filled its register.
void BM_RedisplayInWindow(benchmark::State &state)
{
    Coinhrbr window;
    auto xml = std::make_shared<xmlDataDocument>(&window);
    LoadOneYear(window, *xml);
    window.xmlData = xml;
    window.LoadAccounts();
    window.LoadCategories();
    window.LoadTransactions();
    window.show();
    QCoreApplication::processEvents();
    const Transaction t = MiddleEntry(window);
    for (auto _ : state) {
        const int pos = Insert(window, t);
        window.WindowModified(Changed::Data, true);
        Threader::Run(window);
        while (Threader::Pending(window))
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.RemoveLedgerEntry(pos);
        state.ResumeTiming();
    }
    state.counters["register_rows"] = window.TransListBox->rowCount();
}
BENCHMARK(BM_RedisplayInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace
