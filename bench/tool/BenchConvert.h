#pragma once
// `coinharbor-bench legacy` and `coinharbor-bench convert`: a folder of legacy
// year files (format 4.4) made from a generated data file, and the conversion
// of a legacy file or year folder into an XML data file through the program's
// own conversion.

#include "DataGenerator.h"
#include "legacy/LegacyHost.h"

#include <QByteArray>
#include <QString>
#include <functional>

class CoinhrbrData;
class QTextStream;

// The year in the document as a legacy year file of format 4.4, written by
// the tests' writer of legacy files.
QByteArray LegacyYearBytes(const CoinhrbrData &doc);

// Generates the data as `generate` does and writes each year as a 4.4 file
// named by its year into `folder` (made when missing). False with *error.
bool GenerateLegacyFolder(const QString &folder, const GeneratorOptions &options, QString *error);

// Answers the repair and warning windows on a terminal: each is printed, a
// question reads one line and takes its default (the first category) on an
// empty line or at the end of the input. Messages go to the tool's
// MessageHost (ConsoleMessageHost), which prints them.
class ConsoleLegacyHost : public LegacyHost {
public:
    explicit ConsoleLegacyHost(QTextStream &out, std::function<QString()> readLine = {});
    void Tell(const QString &text) override;
    void ChooseCategory(CoinhrbrData &doc, int offered) override;
    void WarnVersion(CoinhrbrData &doc, bool wait) override;

private:
    QTextStream &m_out;
    std::function<QString()> m_readLine;
};

struct ConvertResult {
    bool ok = false;
    QString error;
    int years = 0;
    qint64 entries = 0;
    double milliseconds = 0;   // reading, balances, storing and writing
};

// Converts `path` (a legacy year file, or a folder of year files named by
// their years) and writes the XML data file `out`.
ConvertResult ConvertLegacy(const QString &path, const QString &out, LegacyHost &host);
