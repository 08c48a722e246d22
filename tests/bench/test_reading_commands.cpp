// Every command of coinharbor-bench that reads a file, given a name that is no
// file: a named pipe, /dev/zero and a link to /dev/zero. Each ends at once,
// with the reason, writes nothing and reports failure. The tool runs as a
// process of its own that this test waits for a while, so a command that
// blocks or reads without end fails the test instead of hanging it.

#include "support/ChildProcess.h"
#include "support/SourceFiles.h"
#include "support/Waits.h"
#include "textio/ExchangeFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

struct BenchCase {
    QString command;
    QString kind;
};

void PrintTo(const BenchCase &c, std::ostream *os)
{
    *os << c.command.toStdString() << " over " << c.kind.toStdString();
}

class ReadingCommands : public ::testing::TestWithParam<BenchCase> {
protected:
    // The kind at `path`; /dev/zero itself where a name is free.
    bool make(const QString &kind, const QString &path, bool nameGiven)
    {
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("fifo"))
            return ::mkfifo(name.constData(), 0644) == 0;
        if (kind == QLatin1String("zero"))
            return nameGiven ? ::mknod(name.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0 : true;
        return QFile::link(QStringLiteral("/dev/zero"), path);
    }

    QTemporaryDir dir;
};

QString reasonFor(const QString &kind)
{
    return kind == QLatin1String("fifo") ? QStringLiteral("it is a named pipe, not a file")
                                         : QStringLiteral("it is a device, not a file");
}

}   // namespace

TEST_P(ReadingCommands, EndAtOnceWithTheReasonAndWriteNothing)
{
    const BenchCase c = GetParam();
    const QString out = dir.filePath(QStringLiteral("out"));
    QString input = dir.filePath(QStringLiteral("input"));
    QStringList args;
    if (c.command == QLatin1String("import")) {
        // The folder's accounts file is the one that is no file.
        const QString accounts = dir.filePath(textio::ExchangeFileName(textio::ExchangeList::Accounts));
        if (!make(c.kind, accounts, true))
            GTEST_SKIP() << "this process cannot make a device";
        input = accounts;
        args = {c.command, dir.path(), out};
    } else {
        if (c.kind == QLatin1String("zero"))
            input = QStringLiteral("/dev/zero");
        else
            ASSERT_TRUE(make(c.kind, input, false));
        const QMap<QString, QStringList> argsOf = {
            {"open", {input}},
            {"roundtrip", {input, out}},
            {"journal", {input, out}},
            {"summary", {input, "2005"}},
            {"report", {"month", input, "2005", out}},
            {"version-file", {input, "5.0"}},
            {"convert", {input, out}},
            {"qif", {input}},
            {"consistency", {input}},
            {"export", {input, "2005", dir.path()}},
        };
        args = QStringList{c.command} + argsOf.value(c.command);
    }

    // Far longer than the command takes on a busy machine: only one that
    // waits on the pipe or reads without end comes near it.
    const ChildRun run = RunChild(QStringLiteral(COINHARBOR_BENCH), args, {}, StepsMs(2));
    const QString &output = run.output;
    ASSERT_TRUE(run.ended) << "the command did not end:\n" << output.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(run.code, 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QDir::toNativeSeparators(input) + QStringLiteral(": ") + reasonFor(c.kind)))
        << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out)) << "the command wrote its output";
}

namespace {

std::vector<BenchCase> everyReadingCommand()
{
    const QStringList commands = {"open",         "roundtrip", "journal", "summary",     "report", "version-file",
                                  "convert",      "qif",       "consistency", "export", "import"};
    std::vector<BenchCase> cases;
    for (const QString &command : commands)
        for (const QString &kind : {QStringLiteral("fifo"), QStringLiteral("zero"), QStringLiteral("zero-link")})
            cases.push_back({command, kind});
    return cases;
}

}   // namespace

INSTANTIATE_TEST_SUITE_P(OverNoFile, ReadingCommands, ::testing::ValuesIn(everyReadingCommand()),
                         [](const ::testing::TestParamInfo<BenchCase> &info) {
                             QString name = info.param.command + QLatin1Char('_') + info.param.kind;
                             name.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return name.toStdString();
                         });

// The commands that write a file, given a named pipe to write to: each
// refuses it with the reason, as a read of it would be refused, and the pipe
// stays a pipe (a rename would have put a file in its place).
TEST(WritingCommands, RefuseANamedPipeAsTheirOutput)
{
    QTemporaryDir dir;
    const QString input = DataFileFixture(QStringLiteral("three_years.xml"));
    const QString out = dir.filePath(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(out).constData(), 0644), 0);
    const QList<QStringList> commands = {
        {"roundtrip", input, out},
        {"journal", input, out},
        {"report", "month", input, "2005", out},
    };
    for (const QStringList &args : commands) {
        SCOPED_TRACE(args.first().toStdString());
        const ChildRun run = RunChild(QStringLiteral(COINHARBOR_BENCH), args, {}, StepsMs(2));
        ASSERT_TRUE(run.ended) << "the command did not end:\n" << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("\"out.fifo\": it is a named pipe, not a file")))
            << run.output.toStdString();
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(out).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << std::oct << st.st_mode;
    }
}

// A refused file named by a relative path is named as it was given: the
// reason's line begins with the name, which keeps its letters.
TEST(ReadingCommands, NameARefusedFileAsItWasGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
    // Beyond a statement's bound, and sparse: nothing of it is ever read.
    QFile over(dir.filePath(QStringLiteral("data/over.qif")));
    ASSERT_TRUE(over.open(QIODevice::WriteOnly));
    ASSERT_TRUE(over.resize(qint64(17) << 20));
    over.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const ChildRun run =
        RunChild(QStringLiteral(COINHARBOR_BENCH), {QStringLiteral("qif"), QStringLiteral("data/over.qif")}, {},
                 StepsMs(1));
    QDir::setCurrent(before);
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("\ndata/over.qif: it is 17 MB; a QIF statement is at most 16 MB.")))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("Data/over.qif"))) << run.output.toStdString();
}
