/*
 * Holds the helpers every subcommand shares: counting and reading its arguments from the borrowed
 * list, printing usage or a failure and returning exit code 2 or 1, timing text, and opening a
 * data file with a reason when it fails. The second OpenDataFile opens through the first, then
 * copies the file's start month and years into the document.
 */
#include "BenchCommand.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/FileToRead.h"
#include "platform/WithReason.h"

#include <QFileInfo>
#include <QTextStream>

BenchCommand::BenchCommand(const QStringList &args, QTextStream &err, const char *usage)
    : m_args(args), m_err(err), m_usage(usage)
{ }

bool BenchCommand::takes(int least, int most) const
{
    // Index 0 is the subcommand's name, so "open FILE" has size 2 and counts as one given
    // argument.
    const qsizetype given = m_args.size() - 1;
    return given >= least && given <= most;
}

std::optional<int> BenchCommand::number(int i) const
{
    bool ok = false;
    // value() gives an empty string past the end, which toInt refuses, so a missing argument reads
    // as nothing rather than failing.
    const int v = m_args.value(i).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

int BenchCommand::usage() const
{
    m_err << m_usage;
    return 2;
}

int BenchCommand::failed(const QString &reason) const
{
    m_err << reason << "\n";
    return 1;
}

double ElapsedMs(const QElapsedTimer &timer)
{
    // nsecsElapsed keeps fractions of a millisecond; 2,345,678 ns gives 2.345678.
    return double(timer.nsecsElapsed()) / 1e6;
}

QString MsText(double ms)
{
    return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
}

bool OpenDataFile(xmlDataDocument &xml, const QString &path, QString *error)
{
    if (xml.openXMLFile(QFileInfo(path)))
        return true;
    // A name that is no file is refused by the opening without a message of
    // its own: the reason comes from the one reader of files.
    FileToRead probe;
    // An empty reason means the file itself reads, so the opening refused it for what it holds.
    const QString why = probe.openToRead(path) ? QString() : probe.why();
    *error = WithReason(QStringLiteral("Cannot open %1 as a data file").arg(path), why);
    return false;
}

bool OpenDataFile(xmlDataDocument &xml, CoinhrbrData &doc, const QString &path, QString *error)
{
    if (!OpenDataFile(xml, path, error))
        return false;
    doc.StartMonth = xml.getStartMonth();
    doc.FirstYear = xml.getFirstYear();
    doc.FinalYear = xml.getFinalYear();
    return true;
}
