#pragma once
// What every coinharbor-bench subcommand shares: its arguments (the first
// names the subcommand), the usage it prints when they do not read, the
// reason it prints when the work fails, the exit codes (0 done, 1 the work
// failed, 2 the command line did not read), and how it times its work.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <optional>

class CoinhrbrData;
class QTextStream;
class xmlDataDocument;

class BenchCommand {
public:
    BenchCommand(const QStringList &args, QTextStream &err, const char *usage);

    // True when `least` to `most` arguments follow the subcommand's name.
    bool takes(int least, int most) const;
    bool takes(int exactly) const { return takes(exactly, exactly); }
    // The argument at `i` as a whole number; nothing when it is none.
    std::optional<int> number(int i) const;
    const QString &operator[](int i) const { return m_args[i]; }
    qsizetype size() const { return m_args.size(); }

    // Prints the usage: exit code 2.
    int usage() const;
    // Prints the reason on a line of its own: exit code 1.
    int failed(const QString &reason) const;

private:
    const QStringList &m_args;
    QTextStream &m_err;
    const char *m_usage;
};

double ElapsedMs(const QElapsedTimer &timer);
// "12.3 ms"
QString MsText(double ms);

// Opens `path` as a data file; false with the reason the tool prints.
bool OpenDataFile(xmlDataDocument &xml, const QString &path, QString *error);
// Opens `path` and gives the document the file's start month and years.
bool OpenDataFile(xmlDataDocument &xml, CoinhrbrData &doc, const QString &path, QString *error);
