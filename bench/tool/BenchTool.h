#pragma once
// The work behind `coinharbor-bench`: generating a large data file through the
// program's own writer, opening every year of a file the way the consistency
// check does, and a load-and-save round trip. The benchmarks and the tests
// call these directly; main.cpp only parses the command line.

#include "DataGenerator.h"
#include "platform/MessageHost.h"

#include <QString>
#include <QStringList>

class QTextStream;

struct GenerateResult {
    bool ok = false;
    QString error;
    int years = 0;
    qint64 entries = 0;
    qint64 bytes = 0;
    double milliseconds = 0;
};

// Builds the first year, then for every further year carries the balances
// forward with the new-year form of saveYear, loads the new year back with
// getYear and fills its ledger. The file is written once, at the end, by the
// program's own data-file writer, replacing `path` as a whole.
GenerateResult GenerateDataFile(const QString &path, const GeneratorOptions &options);

// The generated file's bytes without touching the disk (benchmarks, tests).
QByteArray GenerateDataBytes(const GeneratorOptions &options, GenerateResult *result = nullptr);

struct OpenResult {
    bool ok = false;
    QString error;
    // year<TAB>account number<TAB>final balance as money text, per year, per account.
    QStringList lines;
    int years = 0;
    qint64 entries = 0;
    double milliseconds = 0;   // opening and every year's load and balances
};

// Parses and checks the file, then for every year in turn empties the
// document, loads the year with getYear and runs CalculateBalances.
OpenResult OpenEveryYear(const QString &path);

struct RoundtripResult {
    bool ok = false;
    QString error;
    int years = 0;
    qint64 entries = 0;
    double openMs = 0;    // parse and check
    double yearsMs = 0;   // getYear + saveYear of every year
    double writeMs = 0;   // the file's text written by the data-file writer
    double milliseconds = 0;
};

// Loads every year and puts each back with saveYear unchanged (no balances
// recomputed), then writes the whole file to `out`.
RoundtripResult RoundtripDataFile(const QString &in, const QString &out);

// The transactions of every year as a ledger(1) journal: one opening entry
// with each account's initial balance in the first year, then every entry
// with its account, category (or the account it goes to) and amount, so
// `ledger bal` sums what `open` computes. False with error when the file
// does not open or OUT cannot be written.
bool WriteLedgerJournal(const QString &in, const QString &out, QString *error, qint64 *entries = nullptr);

// Writes bytes as the whole file, through a temporary file that replaces it
// only once complete (benchmark files kept between runs).
bool WriteBytes(const QString &path, const QByteArray &bytes, QString *error);

// `coinharbor-bench` with its arguments (without the program name).
int RunBenchTool(const QStringList &args, QTextStream &out, QTextStream &err);

// A message on the error stream, as "Message: <text>".
void PrintMessage(const QString &text);

// Messages of the data file, the preferences and the legacy readers on a
// terminal: each one is kept and written to the error stream as
// "Message: <text>". Installs itself for its lifetime.
class ConsoleMessageHost : public KeptMessagesHost {
public:
    bool echo = true;
    void Tell(const QString &text) override;
};

// ---- Exchange files ------------------------------------------------------------------------

struct ExportYearResult {
    bool ok = false;
    QString error;
    int records = 0;           // accounts + categories + transactions written
    double milliseconds = 0;   // the three files' texts made and written
};

// Loads `year` of the data file and writes its three exchange files into
// `folder` under the names the menu commands propose, through the commands'
// own writer.
ExportYearResult ExportYear(const QString &dataFile, int year, const QString &folder);

struct ImportFolderResult {
    bool ok = false;
    QString error;
    // Every error the import windows would show: message<TAB>line.
    QStringList messages;
    int taken = 0;
    double milliseconds = 0;   // the three files read and imported
};

// Builds a new document from the three exchange files in `folder` (accounts,
// then categories, then transactions), answering every error with Skip, and
// writes it as a data file to `out`.
ImportFolderResult ImportFolder(const QString &folder, const QString &out);
