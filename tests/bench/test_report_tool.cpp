// `coinharbor-bench report`: a report printed to a PDF file replaces the file
// only once it is written whole; a print that fails says why, leaves the
// file already there as it was and ends the tool with a failure.

#include "BenchReport.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "platform/SafeWrite.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct ReportRun {
    int rc = 0;
    QString out, err;
    QStringList messages;
};

// The report tool runs in this process for the 2010 account report on A4 pages. Its output,
// errors, exit code and console messages come back together.
ReportRun PrintReport(const QString &file, const QString &pdf)
{
    ConsoleInteraction console;
    console.echo = false;
    ReportRun r;
    QTextStream o(&r.out), e(&r.err);
    r.rc = RunReport({QStringLiteral("report"), QStringLiteral("account"), file, QStringLiteral("2010"), pdf,
                      QStringLiteral("--page"), QStringLiteral("A4")},
                     o, e);
    // The streams are flushed so that r.out and r.err hold everything before they are read.
    o.flush();
    e.flush();
    r.messages = console.messages;
    return r;
}

}   // namespace

TEST(ReportTool, AFailedPrintEndsWithAFailureAndLeavesTheOldPdf)
{
    QTemporaryDir dir;
    GeneratorOptions options;
    options.years = 1;
    options.entries = 50;
    options.accounts = 4;
    options.categories = 10;
    options.firstYear = 2010;
    const QString file = dir.filePath(QStringLiteral("books.xml"));
    WriteBytes(file, GenerateDataBytes(options));
    const QString pdf = dir.filePath(QStringLiteral("accounts.pdf"));
    WriteBytes(pdf, "the accounts printed before");

    using Step = ScopedWriteFault::Step;
    // Four faults: the file cannot be created, the first write fails, a write at 1000 fails, or
    // the sync fails.
    for (const auto &[step, at] : {std::pair {Step::Create, qint64(0)}, std::pair {Step::Write, qint64(0)},
                                   std::pair {Step::Write, qint64(1000)}, std::pair {Step::Sync, qint64(0)}}) {
        SCOPED_TRACE(int(step));
        SCOPED_TRACE(at);
        ReportRun r;
        {
            ScopedWriteFault fault(step, at);
            r = PrintReport(file, pdf);
        }
        EXPECT_NE(r.rc, 0) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nothing was printed"))) << r.err.toStdString();
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_TRUE(r.messages[0].startsWith(
            QStringLiteral("The report was not printed.\n\"accounts.pdf\" could not be written (No space left on device)")))
            << r.messages[0].toStdString();
        EXPECT_EQ(ReadAll(pdf), QByteArray("the accounts printed before"));
        // Only books.xml and accounts.pdf remain, with hidden files counted, so no partial file is
        // left after a failed print.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    }

    // Without a fault, the same print succeeds and replaces the old bytes with a PDF.
    const ReportRun r = PrintReport(file, pdf);
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF-"));
}
