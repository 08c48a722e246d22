/*
 * Makes legacy year files and converts legacy data through the program's conversion.
 * GenerateLegacyFolder generates XML bytes, reads them back and writes each year through
 * LegacyYearBytes. ConvertLegacy scans a folder or takes one file, lets the conversion fill a
 * document and an XML document, stores the year left in the document, writes the file and counts
 * years and entries. ConsoleLegacyHost answers the conversion's questions on a terminal through a
 * replaceable line reader.
 */
#include "BenchConvert.h"

#include "BenchCommand.h"
#include "BenchTool.h"
#include "LegacyWriter.h"

#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "legacy/LegacyConversion.h"
#include "platform/MessageHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

QByteArray LegacyYearBytes(const CoinhrbrData &doc)
{
    LegacyTest::Year y;
    y.year = doc.Year;
    y.startMonth = doc.StartMonth;
    // The tables count from 1, so mid(1, count) takes exactly the used entries: AccountCount 3
    // gives Accounts[1] to Accounts[3].
    y.accounts = doc.Accounts.mid(1, doc.AccountCount);
    y.categories = doc.Categories.mid(1, doc.CategoryCount);
    y.automatics = doc.Automatics.mid(1, doc.AutomaticCount);
    y.fastCodes = doc.FastCodes.mid(1, doc.FastCodeCount);
    y.ledger = doc.Ledger.mid(1, doc.EntryCount);
    return LegacyTest::TaggedFile(y);
}

bool GenerateLegacyFolder(const QString &folder, const GeneratorOptions &options, QString *error)
{
    GenerateResult r;
    const QByteArray text = GenerateDataBytes(options, &r);
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    xmlDataDocument xml;
    // The bytes are read back, not written as they are, so each year is taken as the reader loads
    // it.
    if (!xml.openXMLText(text)) {
        *error = QStringLiteral("The generated data did not read back");
        return false;
    }
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot make the folder ") + folder;
        return false;
    }
    for (int year = xml.getFirstYear(); year <= xml.getFinalYear(); ++year) {
        // A fresh document per year keeps records of the year before out of the next file.
        CoinhrbrData doc;
        doc.Year = year;
        doc.StartMonth = xml.getStartMonth();
        xml.getYear(doc, year);
        if (!WriteBytes(QDir(folder).filePath(QString::number(year)), LegacyYearBytes(doc), error))
            return false;
    }
    return true;
}

ConsoleLegacyHost::ConsoleLegacyHost(QTextStream &out, std::function<QString()> readLine)
    : m_out(out), m_readLine(std::move(readLine))
{
    // With no reader given, lines come from standard input. At the end of the input it yields an
    // empty string, which ChooseCategory takes as the default.
    if (!m_readLine) {
        m_readLine = [] {
            std::string line;
            if (!std::getline(std::cin, line))
                return QString();
            return QString::fromStdString(line);
        };
    }
}

void ConsoleLegacyHost::Tell(const QString &text)
{
    // Messages go to the current MessageHost, not to m_out.
    MessageHost::current().Tell(text);
}

void ConsoleLegacyHost::ChooseCategory(CoinhrbrData &doc, int offered)
{
    m_out << "Invalid Data: " << doc.Errorname << " " << doc.InvalidName
          << ": Invalid category, please correct.\n";
    for (int i = 1; i <= offered; ++i)
        m_out << "  " << i << " " << doc.Categories[i].Description << "\n";
    m_out << "Category [1]: ";
    m_out.flush();
    bool ok = false;
    const int chosen = m_readLine().trimmed().toInt(&ok);
    // Anything but a number from 1 to offered gives 1. With five offered, an empty line, the end
    // of input, "0" or "7" all choose the first category.
    doc.ValidIndex = ok && chosen >= 1 && chosen <= offered ? chosen : 1;
    m_out << doc.ValidIndex << "\n";
}

// The wait flag is ignored: nothing is read, and the warning is only printed.
void ConsoleLegacyHost::WarnVersion(CoinhrbrData &, bool)
{
    m_out << "Version Warning: More recent version data file detected. Data elements from this more "
             "recent data file version will be lost if you subsequently save it.\n";
}

ConvertResult ConvertLegacy(const QString &path, const QString &out, LegacyHost &host)
{
    ConvertResult r;
    QElapsedTimer timer;
    timer.start();
    CoinhrbrData doc;
    std::shared_ptr<xmlDataDocument> xml;
    const QFileInfo info(path);
    if (info.isDir()) {
        const Legacy::LegacyFolderScan scan = Legacy::ScanLegacyFolder(
            QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name));
        for (const QString &m : scan.messages)
            std::fprintf(stderr, "Message: %s\n", qPrintable(m));
        if (scan.count == 0) {
            r.error = QStringLiteral("No year files in ") + path;
            return r;
        }
        // The conversion fills leftOut with the years it could not take in.
        QList<int> leftOut;
        xml = Legacy::ConvertFolder(path, scan.first, scan.final, doc, host, &leftOut);
        // Books with a year missing are no conversion of the folder: the
        // command fails, and OUT stays as it was.
        if (xml && !leftOut.isEmpty()) {
            r.error = Legacy::LeftOutSentence(leftOut) + QStringLiteral(" Nothing was written.");
            return r;
        }
    } else {
        xml = Legacy::ConvertFile(path, doc, host);
    }
    // Covers a single file that did not convert and a folder whose conversion gave nothing.
    if (!xml) {
        r.error = QStringLiteral("Nothing was converted");
        return r;
    }
    // The year left in doc is stored into the XML document before the file is written.
    Legacy::StoreYear(*xml, doc);
    if (const WriteResult written = DocumentFileRules::WriteDataFile(*xml, out); !written.ok()) {
        r.error = QStringLiteral("Cannot write %1: %2").arg(out, written.error);
        return r;
    }
    r.milliseconds = ElapsedMs(timer);
    // The years the new file holds: a folder whose first years could not be
    // read begins later.
    r.years = xml->getFinalYear() - xml->getFirstYear() + 1;
    // Each year is loaded into a fresh document only to count its entries. This happens after the
    // timer is read, so counting is not part of the time.
    for (int year = xml->getFirstYear(); year <= xml->getFinalYear(); ++year) {
        CoinhrbrData y;
        y.Year = year;
        xml->getYear(y, year);
        r.entries += y.EntryCount;
    }
    r.ok = true;
    return r;
}
