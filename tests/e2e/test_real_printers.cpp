// Every report printed on real print queues through Qt's own print dialog,
// answered by the test as a user would: the printer chosen by name, the
// pages typed, a queue removed while its dialog is open. It runs only where
// scripts/print_on_cups.sh has set up its print service and queues
// (COINHARBOR_PRINT_QUEUES names them; COINHARBOR_CUPS_OUT is where
// cups-pdf writes), and checks what arrives there.

#include "../reports/ReportFixture.h"

#include "automatics/AutomaticW.h"
#include "controls/Printing.h"
#include "reports/AccountReport.h"
#include "reports/ConsistencyReport.h"
#include "reports/RegisterReports.h"
#include "reports/SummaryReports.h"
#include "support/RecordBuilders.h"
#include "support/StartChild.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// Messages scripted; the print dialog the real one.
class RealPrintDialog : public ScriptedInteraction {
public:
    std::unique_ptr<Graphics> openPrinter(const PrinterSetup &setup) override
    {
        printRequests.append(setup.SetupString());
        return QtInteraction().openPrinter(setup);
    }
};

// How the user answers the print dialog.
struct Answer {
    QString printer;
    QString from, to;      // "Pages from ... to ..."
    QString pagesTyped;    // the "Pages" field
    bool removeQueue = false;
    bool held = false;     // the queue is stopped: the job waits in it
};

class PrintOnRealQueues : public ReportTest {
protected:
    void SetUp() override
    {
        queues = qEnvironmentVariable("COINHARBOR_PRINT_QUEUES").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        out = QDir(qEnvironmentVariable("COINHARBOR_CUPS_OUT"));
        if (queues.size() < 3 || !out.exists())
            GTEST_SKIP() << "no print queues set up (scripts/print_on_cups.sh)";
        ReportTest::SetUp();
    }

    // Prints with the dialog answered so; returns the PDF cups-pdf wrote
    // for it (empty when none came).
    QString print(const Answer &answer, const std::function<void()> &report, QStringList *messages = nullptr)
    {
        const QStringList before = pdfs();
        RealPrintDialog dialogs;
        QTimer timer;
        timer.setInterval(50);
        bool answered = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->findText(answer.printer));
            if (!answer.from.isEmpty()) {
                dialog->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
                dialog->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(answer.from.toInt());
                dialog->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(answer.to.toInt());
            }
            if (!answer.pagesTyped.isEmpty()) {
                dialog->findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"))->setChecked(true);
                dialog->findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"))->setText(answer.pagesTyped);
            }
            if (answer.removeQueue)
                RunToEnd(QStringLiteral("lpadmin"), {QStringLiteral("-x"), answer.printer});
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        timer.start();
        report();
        timer.stop();
        EXPECT_TRUE(answered);
        if (messages)
            *messages = dialogs.messages;
        else
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
        if (answer.removeQueue || answer.held)
            return {};
        // cups-pdf writes the file a moment after the print service takes the job.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            const QStringList now = pdfs();
            if (now.size() > before.size()) {
                QThread::msleep(500);
                for (const QString &f : now)
                    if (!before.contains(f))
                        return out.filePath(f);
            }
            QThread::msleep(200);
        }
        return {};
    }

    QStringList pdfs() const { return out.entryList({QStringLiteral("*.pdf")}, QDir::Files); }

    static QString pdfInfo(const QString &path, const QString &field)
    {
        QProcess p;
        StartChild(p, QStringLiteral("pdfinfo"), {path});
        p.waitForFinished(kStepMs);
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(field + QLatin1Char(':')))
                return line.mid(field.size() + 1).trimmed();
        return {};
    }

    // The books with a Transaction report of several pages.
    void loadLongYear()
    {
        load();
        for (int i = 0; i < 150; ++i)
            entry(7 + i % 3, 1 + i % 28, 1 + i % 3, "12.34", "Groceries and the like");
        finishLoad();
        w->AccountMenu->setListIndex(0);
    }

    QStringList queues;
    QDir out;
};

}   // namespace

TEST_F(PrintOnRealQueues, ThePagesChosenArriveAndNoOthers)
{
    loadLongYear();
    const QString a4 = queues[0], letter = queues[1];
    for (const Answer &answer : {Answer {a4, QStringLiteral("2"), QStringLiteral("3"), {}},
                                 Answer {letter, {}, {}, QStringLiteral("2-3")}}) {
        SCOPED_TRACE(answer.printer.toStdString());
        const QString pdf = print(answer, [this] { PrintTransactions(*w, 0); });
        ASSERT_FALSE(pdf.isEmpty());
        // (cups-pdf draws the text as pictures of its letters: the script
        // leaves a PNG of each page to be looked at.)
        EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    }
}

TEST_F(PrintOnRealQueues, EveryReportArrivesUnderItsName)
{
    AutomaticW *a = loadForEveryReport();
    const QList<ConsistencyScan::Row> checked {{QStringLiteral("Account Number"), QStringLiteral("111"),
                                                QStringLiteral("Initial Balance"),
                                                QStringLiteral("Final  Balance"), QString()}};
    const std::pair<const char *, std::function<void()>> reports[] = {
        {"Month Summary", [this] { PrintMV_Action(*w); }},
        {"Category Summary", [this] { PrintCV_Action(*w); }},
        {"Transaction Report", [this] { PrintTransactions(*w, 0); }},
        {"Selected Transaction Report", [this] { PrintSelectedTransactions(*w); }},
        {"Account Report", [this] { AccountSummary(*w); }},
        {"Automatic Transactions Report", [a] { a->PrintPB_Action(); }},
        {"Consistency Check Report",
         [this, &checked] { PrintConsistencyReport(*w, checked, 1, QStringLiteral("No inconsistencies.")); }},
    };
    for (const auto &[title, report] : reports) {
        SCOPED_TRACE(title);
        const QString pdf = print(Answer {queues[0], {}, {}, {}}, report);
        ASSERT_FALSE(pdf.isEmpty());
        // cups-pdf names the file after the job.
        EXPECT_TRUE(QFileInfo(pdf).fileName().contains(QString::fromLatin1(title).replace(QLatin1Char(' '), QLatin1Char('_'))))
            << pdf.toStdString();
    }
    a->ClosePB_Action();
}

TEST_F(PrintOnRealQueues, ThePaperOfThePageSetupIsThePaperPrintedOn)
{
    load();
    w->MonthMenu->setListIndex(1);
    const struct {
        const char *name;
        QPageLayout layout;
        int queue;
        const char *paper;   // as pdfinfo names it (a landscape page comes on the sheet turned)
    } cases[] = {
        {"A4 landscape on the Letter queue",
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(36, 36, 36, 36)), 1,
         "(A4)"},
        {"Letter on the A4 queue",
         QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36)), 0,
         "(letter)"},
        {"100 x 150 mm on the A4 queue",
         QPageLayout(QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     QPageLayout::Portrait, QMarginsF(3, 3, 3, 3)),
         0, "282 x 424 pts"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrinterSetup setup;
        setup.layout = c.layout;
        w->PrinterSettings = setup.SetupString();
        w->PrinterSetup = true;
        const QString pdf = print(Answer {queues[c.queue], {}, {}, {}}, [this] { PrintMV_Action(*w); });
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size")).contains(QString::fromLatin1(c.paper)))
            << pdfInfo(pdf, QStringLiteral("Page size")).toStdString();
    }
}

TEST_F(PrintOnRealQueues, AQueueRemovedWhileTheDialogIsOpenSaysNotPrinted)
{
    load();
    QStringList messages;
    print(Answer {queues[2], {}, {}, {}, true}, [this] { AccountSummary(*w); }, &messages);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The report was not printed.\n"))) << messages[0].toStdString();
}

// A stopped queue holds the job, as the print service does: the job was
// sent, and nothing is said.
TEST_F(PrintOnRealQueues, AStoppedQueueHoldsTheJobAndSaysNothing)
{
    load();
    const QString queue = queues[1];
    RunToEnd(QStringLiteral("cupsdisable"), {queue});
    const int before = int(pdfs().size());
    print(Answer {queue, {}, {}, {}, false, true}, [this] { AccountSummary(*w); });
    QThread::msleep(2000);
    EXPECT_EQ(pdfs().size(), before);
    RunToEnd(QStringLiteral("cupsenable"), {queue});
    QElapsedTimer waited;
    waited.start();
    while (pdfs().size() == before && waited.elapsed() < 60000)
        QThread::msleep(200);
    EXPECT_EQ(pdfs().size(), before + 1);
}
