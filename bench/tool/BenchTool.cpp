/*
 * Holds the bench tool's data work and its command line. Generate builds the years through
 * DataGenerator and the XML writer, carrying each year into the next through saveYear;
 * GenerateDataBytes and GenerateDataFile wrap it for bytes or a file. OpenEveryYear,
 * RoundtripDataFile and WriteLedgerJournal open a file and walk its years through loadYear.
 * RunBenchTool looks the first argument up in the subcommand table and hands the shared
 * BenchCommand to the matching runner; the same table gives the usage text. ConsoleMessageHost
 * keeps every message and prints it when echo is set.
 */
#include "BenchTool.h"

#include "BenchCommand.h"
#include "BenchConsistency.h"
#include "BenchConvert.h"
#include "BenchQif.h"
#include "BenchSummary.h"

#include "core/TypedAmount.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/FileToRead.h"
#include "versionfile/VersionFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <climits>
#include <cstdio>

namespace {

// Loads one year into an emptied document, as year selection does.
void loadYear(xmlDataDocument &xml, CoinhrbrData &doc, int year)
{
    // Clearing first means nothing of the previously loaded year remains when getYear fills the
    // document.
    doc.ClearAllRecords();
    doc.Year = year;
    xml.getYear(doc, year);
}

}   // namespace

// ---- Generating --------------------------------------------------------------------------

namespace {

// Fills `xml` with the generated years; false with r.error when a year did
// not come back from the writer.
bool Generate(xmlDataDocument &xml, CoinhrbrData &doc, const GeneratorOptions &options, GenerateResult &r)
{
    DataGenerator generator(options);
    generator.BuildDefinitions(doc);
    const int first = options.firstYear;
    // A year count below 1 still gives one year: years 0 and years 1 both make last equal first.
    const int last = options.firstYear + std::max(1, options.years) - 1;
    for (int year = first; year <= last; ++year) {
        // The first year is built from the definitions alone; each later year is read back from
        // the writer.
        if (year > first) {
            // The year that the new-year form just added: balances carried,
            // definitions kept, no transactions.
            loadYear(xml, doc, year);
            // The check proves the writer added the next year: the right year, every generated
            // account, and no entries yet.
            if (doc.Year != year || doc.AccountCount != options.accounts || doc.EntryCount != 0) {
                r.error = QStringLiteral("Year %1 did not load back from the writer").arg(year);
                return false;
            }
            generator.AdjustForNewYear(doc);
        }
        generator.AddYearEntries(doc, options.entries);
        r.entries += doc.EntryCount;
        doc.CalculateBalances();
        // The false save stores the finished year. The true save, skipped after the last year,
        // adds the following year for the next pass to load.
        xml.saveYear(doc, year, options.startMonth, false);
        if (year < last)
            xml.saveYear(doc, year, options.startMonth, true);
        ++r.years;
    }
    // A run whose saves left the writer with no document fails here instead of giving empty
    // output.
    if (!xml.hasDocument()) {
        r.error = QStringLiteral("The writer holds no document");
        return false;
    }
    return true;
}

}   // namespace

QByteArray GenerateDataBytes(const GeneratorOptions &options, GenerateResult *result)
{
    QElapsedTimer timer;
    timer.start();
    GenerateResult r;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    QByteArray bytes;
    if (Generate(xml, doc, options, r)) {
        // On failure the bytes stay empty; the reason is only in *result.
        bytes = xml.getOutputBytes();
        r.bytes = bytes.size();
        r.ok = true;
    }
    // The time is taken whether generation succeeded or not.
    r.milliseconds = ElapsedMs(timer);
    if (result)
        *result = r;
    return bytes;
}

GenerateResult GenerateDataFile(const QString &path, const GeneratorOptions &options)
{
    QElapsedTimer timer;
    timer.start();
    GenerateResult r;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    if (!Generate(xml, doc, options, r))
        return r;
    const WriteResult written = DocumentFileRules::WriteDataFile(xml, path);
    if (!written.ok()) {
        r.error = QStringLiteral("Cannot write %1: %2").arg(path, written.error);
        return r;
    }
    // The size is read from the file on disk after writing.
    r.bytes = QFileInfo(path).size();
    r.milliseconds = ElapsedMs(timer);
    r.ok = true;
    return r;
}

bool WriteBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    const WriteResult written = WriteFileWhole(path, bytes);
    // error may be null; the returned flag still reports the failure.
    if (!written.ok() && error)
        *error = QStringLiteral("Cannot write %1: %2").arg(path, written.error);
    return written.ok();
}

// ---- Opening every year ------------------------------------------------------------------------

OpenResult OpenEveryYear(const QString &path)
{
    OpenResult r;
    QElapsedTimer timer;
    timer.start();
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    if (!OpenDataFile(xml, doc, path, &r.error))
        return r;
    // FirstYear and FinalYear were set by the second form of OpenDataFile.
    for (int year = doc.FirstYear; year <= doc.FinalYear; ++year) {
        loadYear(xml, doc, year);
        // Balances are recalculated after each load, before the accounts' final balances are read.
        doc.CalculateBalances();
        r.entries += doc.EntryCount;
        ++r.years;
        const QString yearText = QString::number(year) + QLatin1Char('\t');
        // Accounts count from 1, so Accounts[0] is never printed.
        for (int i = 1; i <= doc.AccountCount; ++i) {
            const Bank &b = doc.Accounts[i];
            r.lines.append(yearText + b.Number + QLatin1Char('\t') + b.Final.SaveValue());
        }
    }
    r.milliseconds = ElapsedMs(timer);
    r.ok = true;
    return r;
}

// ---- Round trip ------------------------------------------------------------------------------------

RoundtripResult RoundtripDataFile(const QString &in, const QString &out)
{
    RoundtripResult r;
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    if (!OpenDataFile(xml, doc, in, &r.error))
        return r;
    r.openMs = ElapsedMs(step);

    step.restart();
    // Each year is loaded and saved back as a finished year (false), so the writer's work per year
    // is timed apart from the file write.
    for (int year = doc.FirstYear; year <= doc.FinalYear; ++year) {
        loadYear(xml, doc, year);
        r.entries += doc.EntryCount;
        ++r.years;
        xml.saveYear(doc, year, doc.StartMonth, false);
    }
    r.yearsMs = ElapsedMs(step);

    step.restart();
    // The write covers every year saved above and is timed alone as writeMs.
    if (const WriteResult written = DocumentFileRules::WriteDataFile(xml, out); !written.ok()) {
        r.error = QStringLiteral("Cannot write %1: %2").arg(out, written.error);
        return r;
    }
    r.writeMs = ElapsedMs(step);
    // The total spans opening, years and writing together, including the time between the steps.
    r.milliseconds = ElapsedMs(total);
    r.ok = true;
    return r;
}

// ---- Ledger journal ------------------------------------------------------------------------------

bool WriteLedgerJournal(const QString &in, const QString &out, QString *error, qint64 *entries)
{
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    if (!OpenDataFile(xml, in, error))
        return false;
    // Only the start month is taken, because the journal walks YearsHeld, not a first-to-final
    // range.
    doc.StartMonth = xml.getStartMonth();
    QByteArray journal;
    qint64 count = 0;
    auto line = [&journal](const QString &text) { journal += text.toUtf8() + '\n'; };
    const QList<int> years = xml.YearsHeld();
    for (const int year : years) {
        loadYear(xml, doc, year);
        // The opening balances are written once, dated the first day of the start month of the
        // first held year. Year 2023 with start month 7 gives "2023/07/01 Opening balances",
        // followed by one posting per account and the equity account.
        if (year == years.first()) {
            line(QStringLiteral("%1/%2/01 Opening balances")
                     .arg(year)
                     .arg(doc.StartMonth, 2, 10, QLatin1Char('0')));
            for (int i = 1; i <= doc.AccountCount; ++i)
                line(QStringLiteral("    Assets:A%1  %2")
                         .arg(doc.Accounts[i].BankNo)
                         .arg(doc.Accounts[i].Initial.SaveValue()));
            line(QStringLiteral("    Equity:Opening"));
            line(QString());
        }
        for (int i = 1; i <= doc.EntryCount; ++i) {
            const Transaction &t = doc.Ledger[i];
            // simplified() folds runs of whitespace, line breaks included, into single spaces, so
            // a description cannot break the journal's header line.
            QString payee = t.Description.simplified();
            if (payee.isEmpty())
                payee = QStringLiteral("(no description)");
            line(QStringLiteral("%1/%2/%3 %4")
                     .arg(t.Year)
                     .arg(t.Month, 2, 10, QLatin1Char('0'))
                     .arg(t.Day, 2, 10, QLatin1Char('0'))
                     .arg(payee));
            const QString amount = t.Amount.SaveValue();
            const QString account = QStringLiteral("Assets:A%1").arg(t.AccountNo);
            // Transfers post the amount to the target account and balance it from the source.
            // Expenses post it to category C(Kind+1) and take it from the account. Income posts it
            // to the account from the category. Kind 0 names C1, and the second posting of each
            // entry carries no amount.
            if (IsTransferEntry(t)) {
                line(QStringLiteral("    Assets:A%1  %2").arg(t.ToAccount).arg(amount));
                line(QStringLiteral("    ") + account);
            } else if (t.Expense) {
                line(QStringLiteral("    Expenses:C%1  %2").arg(qint64(t.Kind) + 1).arg(amount));
                line(QStringLiteral("    ") + account);
            } else {
                line(QStringLiteral("    %1  %2").arg(account, amount));
                line(QStringLiteral("    Income:C%1").arg(qint64(t.Kind) + 1));
            }
            line(QString());
            ++count;
        }
    }
    if (entries)
        *entries = count;
    // The journal is built in memory and written only after every year has been read, so a failed
    // open writes nothing.
    return WriteBytes(out, journal, error);
}

// ---- Command line ----------------------------------------------------------------------------------

namespace {

// Every subcommand, in the order the usage lists them; `report` needs the GUI
// side and runs from main.cpp, so it has no runner here.
using Runner = int (*)(const BenchCommand &c, const QStringList &args, QTextStream &out, QTextStream &err);
// A null run marks a subcommand that the usage lists but that runs elsewhere.
struct Subcommand {
    const char *name;
    const char *synopsis;   // after "coinharbor-bench "; continuation lines start with a newline
    Runner run;
};
// The usage of the tool: every subcommand's synopsis.
const QByteArray &usage();

// Returns false and leaves i alone when args[i] is another name, so callers can chain tries with
// ||. On a match, i always moves past the name and its value, even when the value is missing or
// out of range. The mistake is then printed, bad is set, value keeps what it had, and reading goes
// on. For example, "--years 0" with lo 1 prints the range and sets bad.
bool readOption(const QStringList &args, int &i, const QString &name, int lo, int hi, int &value,
                QTextStream &err, bool &bad)
{
    if (args[i] != name)
        return false;
    bool ok = false;
    // A name at the end with no value after it reads as not ok.
    const int v = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
    if (!ok || v < lo || v > hi) {
        err << name << " needs a number from " << lo << " to " << hi << "\n";
        bad = true;
    } else {
        value = v;
    }
    i += 2;
    return true;
}

// The options of `generate` and `legacy`, after the command and its path;
// false (after the reason) when they do not read.
bool readGeneratorOptions(const QStringList &args, GeneratorOptions &o, QTextStream &err)
{
    bool haveYears = false, haveEntries = false, bad = false;
    // The seed goes through an int because readOption fills ints. It is written back as uint32_t
    // only once every option has read.
    int seed = int(o.seed);
    // Options start at index 2, after the subcommand and its path.
    for (int i = 2; i < args.size();) {
        if (readOption(args, i, QStringLiteral("--years"), 1, 1000, o.years, err, bad)) {
            haveYears = true;
        } else if (readOption(args, i, QStringLiteral("--entries"), 0, 1000000, o.entries, err, bad)) {
            haveEntries = true;
        } else if (readOption(args, i, QStringLiteral("--accounts"), 1, 10000, o.accounts, err, bad)
                   || readOption(args, i, QStringLiteral("--categories"), 1, 10000, o.categories, err, bad)
                   || readOption(args, i, QStringLiteral("--seed"), 0, 2147483647, seed, err, bad)
                   || readOption(args, i, QStringLiteral("--first-year"), 1900, 2900, o.firstYear, err, bad)
                   || readOption(args, i, QStringLiteral("--start-month"), 1, 12, o.startMonth, err, bad)
                   || readOption(args, i, QStringLiteral("--description-length"), 1, 65536, o.descriptionLength,
                                 err, bad)
                   || readOption(args, i, QStringLiteral("--name-length"), 1, 255, o.nameLength, err, bad)
                   || readOption(args, i, QStringLiteral("--automatics"), 1, 10000, o.automatics, err, bad)
                   || readOption(args, i, QStringLiteral("--favourites"), 1, 10000, o.favourites, err, bad)) {
        } else {
            err << "Unknown option " << args[i] << "\n" << usage();
            return false;
        }
    }
    if (bad)
        return false;
    // Both --years and --entries must be given, whatever the other options.
    if (!haveYears || !haveEntries) {
        err << args[0] << " needs --years and --entries\n" << usage();
        return false;
    }
    o.seed = uint32_t(seed);
    return true;
}

int runGenerate(const BenchCommand &c, QTextStream &out, QTextStream &err, const QStringList &args)
{
    // At least the path must follow; INT_MAX leaves the number of options open.
    if (!c.takes(1, INT_MAX))
        return c.usage();
    GeneratorOptions o;
    // readGeneratorOptions has already printed its reason, so only the exit code is returned.
    if (!readGeneratorOptions(args, o, err))
        return 2;
    const GenerateResult r = GenerateDataFile(c[1], o);
    if (!r.ok)
        return c.failed(r.error);
    out << "Wrote " << c[1] << ": " << r.years << " years, " << r.entries << " entries, " << r.bytes
        << " bytes\n";
    out << "Time taken: " << MsText(r.milliseconds) << "\n";
    return 0;
}

int runOpen(const BenchCommand &c, QTextStream &out)
{
    if (!c.takes(1))
        return c.usage();
    const OpenResult r = OpenEveryYear(c[1]);
    if (!r.ok)
        return c.failed(r.error);
    for (const QString &line : r.lines)
        out << line << "\n";
    out << "Time taken: " << MsText(r.milliseconds) << " (" << r.years << " years, " << r.entries
        << " entries)\n";
    return 0;
}

int runRoundtrip(const BenchCommand &c, QTextStream &out)
{
    if (!c.takes(2))
        return c.usage();
    const RoundtripResult r = RoundtripDataFile(c[1], c[2]);
    if (!r.ok)
        return c.failed(r.error);
    out << "Open " << MsText(r.openMs) << ", load and save " << r.years << " years " << MsText(r.yearsMs)
        << ", write " << MsText(r.writeMs) << "\n";
    out << "Time taken: " << MsText(r.milliseconds) << " (" << r.years << " years, " << r.entries
        << " entries)\n";
    return 0;
}

int runLegacy(const BenchCommand &c, QTextStream &out, QTextStream &err, const QStringList &args)
{
    if (!c.takes(1, INT_MAX))
        return c.usage();
    GeneratorOptions o;
    if (!readGeneratorOptions(args, o, err))
        return 2;
    QString error;
    if (!GenerateLegacyFolder(c[1], o, &error))
        return c.failed(error);
    out << "Wrote " << o.years << " legacy year files into " << c[1] << "\n";
    return 0;
}

int runConvert(const BenchCommand &c, QTextStream &out)
{
    if (!c.takes(2))
        return c.usage();
    // The conversion's questions are answered from standard input.
    ConsoleLegacyHost host(out);
    const ConvertResult r = ConvertLegacy(c[1], c[2], host);
    if (!r.ok)
        return c.failed(r.error);
    out << "Wrote " << c[2] << "\n";
    out << "Time taken: " << MsText(r.milliseconds) << " (" << r.years << " years, " << r.entries
        << " entries)\n";
    return 0;
}

// Reads a version file as if the server had sent it with status 200 and
// prints what the Version Check window would show.
int runVersionFile(const BenchCommand &c, QTextStream &out)
{
    if (!c.takes(2))
        return c.usage();
    // No more than the version check takes from its server.
    QString why;
    const std::optional<QByteArray> bytes = ReadFileToRead(c[1], {VersionFileCap, "a version file"}, &why);
    if (!bytes)
        return c.failed(QStringLiteral("Cannot read %1: %2").arg(c[1], why));
    // CURRENT is passed in lower case.
    const VersionPage p = ReadVersionPage(200, *bytes, c[2].toLower());
    out << "Outcome: " << p.code << " " << p.message << "\n";
    out << "Latest version: " << p.newVersion << "\n";
    out << "Features: " << p.releaseNotes << "\n";
    out << "Product URL: " << p.productPageURL << "\n";
    for (int i = 0; i < p.downloadURLs.size(); ++i)
        out << "Download URL " << i << ": " << p.downloadURLs[i] << "\n";
    return 0;
}

int runJournal(const BenchCommand &c, QTextStream &out)
{
    if (!c.takes(2))
        return c.usage();
    QString error;
    qint64 entries = 0;
    if (!WriteLedgerJournal(c[1], c[2], &error, &entries))
        return c.failed(error);
    out << "Wrote " << c[2] << ": " << entries << " entries\n";
    return 0;
}

int runExport(const BenchCommand &c, QTextStream &err)
{
    const std::optional<int> year = c.number(2);
    // takes(3) means FILE YEAR DIR, and YEAR must read as a whole number.
    if (!c.takes(3) || !year)
        return c.usage();
    const ExportYearResult r = ExportYear(c[1], *year, c[3]);
    if (!r.ok)
        return c.failed(r.error);
    err << "Time taken: " << MsText(r.milliseconds) << " (" << r.records << " records)\n";
    return 0;
}

int runImport(const BenchCommand &c, QTextStream &out, QTextStream &err)
{
    if (!c.takes(2))
        return c.usage();
    const ImportFolderResult r = ImportFolder(c[1], c[2]);
    // The import's messages print even when it fails, ahead of the reason.
    for (const QString &m : r.messages)
        out << m << "\n";
    if (!r.ok)
        return c.failed(r.error);
    err << "Time taken: " << MsText(r.milliseconds) << " (" << r.taken << " records)\n";
    return 0;
}

// Each typed amount as the windows read it under LOCALE's number format.
int runAmount(const BenchCommand &c, QTextStream &out, QTextStream &err)
{
    if (!c.takes(2, INT_MAX))
        return c.usage();
    const QLocale locale(c[1]);
    const bool isC = c[1] == QLatin1String("C") || c[1] == QLatin1String("POSIX");
    // QLocale falls back to C for a name it does not know. A C result for any name other than "C"
    // or "POSIX" therefore means the name was not recognised.
    if (locale.language() == QLocale::C && !isC) {
        err << "Unknown locale " << c[1] << "\n";
        return 2;
    }
    const CCNumberFormat format(locale);
    // Each text after the locale is read on its own, and a refusal prints its message instead of
    // an amount.
    for (qsizetype i = 2; i < c.size(); ++i) {
        const TypedAmount r = ReadTypedAmount(c[i], format);
        out << c[i] << '\t'
            << (r.ok() ? r.amount.SaveValue()
                       : QStringLiteral("refused: ") + TypedAmountMessage(r, format))
            << '\n';
    }
    return 0;
}


// The usage lists the subcommands in this order. Adding a subcommand means an entry here, whose
// synopsis the usage prints and whose name RunBenchTool matches exactly.
const Subcommand kSubcommands[] = {
    {"generate",
     "generate FILE --years N --entries M [--accounts A] [--categories C]\n"
     "         [--seed S] [--first-year Y] [--start-month MONTH]\n"
     "         [--description-length L] [--name-length L] [--automatics N] [--favourites N]",
     [](const BenchCommand &c, const QStringList &args, QTextStream &out, QTextStream &err) {
         return runGenerate(c, out, err, args);
     }},
    {"open", "open FILE",
     [](const BenchCommand &c, const QStringList &, QTextStream &out, QTextStream &) { return runOpen(c, out); }},
    {"roundtrip", "roundtrip FILE OUT",
     [](const BenchCommand &c, const QStringList &, QTextStream &out, QTextStream &) {
         return runRoundtrip(c, out);
     }},
    {"journal", "journal FILE OUT",
     [](const BenchCommand &c, const QStringList &, QTextStream &out, QTextStream &) {
         return runJournal(c, out);
     }},
    {"summary", "summary FILE YEAR",
     [](const BenchCommand &, const QStringList &args, QTextStream &out, QTextStream &err) {
         return RunSummary(args, out, err);
     }},
    {"report", "report KIND FILE YEAR OUT.pdf [CHOICE] [--page A4|Letter[-landscape]]", nullptr},
    {"version-file", "version-file FILE CURRENT",
     [](const BenchCommand &c, const QStringList &, QTextStream &out, QTextStream &) {
         return runVersionFile(c, out);
     }},
    {"legacy", "legacy FOLDER --years N --entries M [the options of generate]",
     [](const BenchCommand &c, const QStringList &args, QTextStream &out, QTextStream &err) {
         return runLegacy(c, out, err, args);
     }},
    {"convert", "convert PATH OUT.xml",
     [](const BenchCommand &c, const QStringList &, QTextStream &out, QTextStream &) {
         return runConvert(c, out);
     }},
    {"qif", "qif FILE [YEAR STARTMONTH]",
     [](const BenchCommand &, const QStringList &args, QTextStream &out, QTextStream &err) {
         return RunQif(args, out, err);
     }},
    {"consistency", "consistency FILE",
     [](const BenchCommand &, const QStringList &args, QTextStream &out, QTextStream &err) {
         return RunConsistency(args, out, err);
     }},
    {"amount", "amount LOCALE TEXT...",
     [](const BenchCommand &c, const QStringList &, QTextStream &out, QTextStream &err) {
         return runAmount(c, out, err);
     }},
    {"export", "export FILE YEAR DIR",
     [](const BenchCommand &c, const QStringList &, QTextStream &, QTextStream &err) {
         return runExport(c, err);
     }},
    {"import", "import DIR OUT",
     [](const BenchCommand &c, const QStringList &, QTextStream &out, QTextStream &err) {
         return runImport(c, out, err);
     }},
};

QString usageText()
{
    // Each newline in a synopsis becomes a new line indented past the program's name.
    QString text = QStringLiteral("Usage:\n");
    for (const Subcommand &s : kSubcommands) {
        const QString synopsis = QString::fromLatin1(s.synopsis);
        text += QStringLiteral("  coinharbor-bench ")
            + synopsis.split(QLatin1Char('\n')).join(QStringLiteral("\n                   "))
            + QLatin1Char('\n');
    }
    return text;
}

const QByteArray &usage()
{
    // Built once on first use. The static keeps the bytes alive, so the pointer BenchCommand holds
    // from constData() stays valid.
    static const QByteArray text = usageText().toLatin1();
    return text;
}

}   // namespace

int RunBenchTool(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // BenchCommand keeps only a pointer to the usage text, which lives in the static of usage().
    const BenchCommand c(args, err, usage().constData());
    const QString command = args.value(0);
    for (const Subcommand &s : kSubcommands) {
        if (command == QLatin1String(s.name)) {
            // A listed subcommand without a runner, such as report, exits with code 2.
            if (!s.run) {
                err << command << " runs only from the coinharbor-bench program\n";
                return 2;
            }
            return s.run(c, args, out, err);
        }
    }
    // With no subcommand only the usage prints; an unknown one is named first.
    if (!command.isEmpty())
        err << "Unknown subcommand " << command << "\n";
    return c.usage();
}

// ---- Console messages --------------------------------------------------------------------------

void PrintMessage(const QString &text)
{
    // Messages go to standard error, apart from the command's output.
    std::fprintf(stderr, "Message: %s\n", qPrintable(text));
}

void ConsoleMessageHost::Tell(const QString &text)
{
    // Every message is kept, whether echoed or not, so a caller can read them afterwards.
    messages.append(text);
    if (echo)
        PrintMessage(text);
}

