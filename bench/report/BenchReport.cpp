/*
 * Runs the report command: reads the arguments, opens the data file in an offscreen main window,
 * moves to the year asked for, stores any page set-up, makes the report's choice in the window's
 * popups and calls that report's print action. The console interaction's pdfPath decides where the
 * print goes. Only the print call is timed. The run counts as printed only when the PDF path
 * afterwards names a file whose identity differs from the one recorded before printing.
 */
#include "BenchReport.h"

#include "BenchCommand.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "app/Composition.h"
#include "automatics/AutomaticW.h"
#include "controls/Printing.h"
#include "datafile/YearSelection.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/HeldFile.h"
#include "reports/AccountReport.h"
#include "reports/RegisterReports.h"
#include "reports/SummaryReports.h"
#include "years/ConsCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>

namespace {

const char kUsage[] =
    "Usage: coinharbor-bench report KIND FILE YEAR OUT.pdf [CHOICE] [--page A4|Letter[-landscape]]\n"
    "  KIND: month, category, transactions, selected, account, automatics, consistency\n"
    "  CHOICE: the month popup row (month; default the last), the category row\n"
    "  (category, selected; default 0), the picker's month (transactions; 0 all)\n";

// "A4", "Letter-landscape" ...: a page set-up with the default margins.
bool PageSetup(const QString &text, PrinterSetup &setup)
{
    // "-landscape" has 10 characters, so "Letter-landscape" chops to "Letter"; matching is
    // case-insensitive, so "a4-LANDSCAPE" is accepted too.
    const bool landscape = text.endsWith(QStringLiteral("-landscape"), Qt::CaseInsensitive);
    const QString size = landscape ? text.chopped(10) : text;
    QPageSize page;
    if (size.compare(QStringLiteral("A4"), Qt::CaseInsensitive) == 0)
        page = QPageSize(QPageSize::A4);
    else if (size.compare(QStringLiteral("Letter"), Qt::CaseInsensitive) == 0)
        page = QPageSize(QPageSize::Letter);
    else
        return false;
    // Only the page size and orientation change; the margins already in the setup are kept, read
    // and written in points.
    setup.layout = QPageLayout(page, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                               setup.layout.margins(QPageLayout::Point), QPageLayout::Point);
    return true;
}

void settle()
{
    // Lets queued events, such as the handlers a popup choice sets off, run before the next step.
    QCoreApplication::processEvents();
}

}   // namespace

int RunReport(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    QString page;
    // --page and its value are removed wherever they stand, so the positions read below count
    // without them; a trailing --page with no value removes only itself, leaves page empty and so
    // skips the page set-up.
    const int pageAt = args.indexOf(QStringLiteral("--page"));
    if (pageAt >= 0) {
        page = args.value(pageAt + 1);
        args.remove(pageAt, std::min<qsizetype>(2, args.size() - pageAt));
    }
    bool yearOk = false;
    // After removal args[0] is the command word, then kind, file, year, PDF path and the optional
    // choice.
    const int year = args.value(3).toInt(&yearOk);
    bool choiceOk = true;
    // A choice is present only with six arguments; otherwise choice is -1 and each branch below
    // falls back to its own default.
    const bool hasChoice = args.size() == 6;
    const int choice = hasChoice ? args.value(5).toInt(&choiceOk) : -1;
    static const QStringList kinds = {QStringLiteral("month"),        QStringLiteral("category"),
                                      QStringLiteral("transactions"), QStringLiteral("selected"),
                                      QStringLiteral("account"),      QStringLiteral("automatics"),
                                      QStringLiteral("consistency")};
    const QString kind = args.value(1);
    PrinterSetup setup;
    const BenchCommand c(args, err, kUsage);
    if (!c.takes(4, 5) || !yearOk || !choiceOk || !kinds.contains(kind)
        || (!page.isEmpty() && !PageSetup(page, setup)))
        return c.usage();
    // Printing needs the console interaction, since its pdfPath is set below; any other installed
    // interaction ends with code 2.
    auto *console = dynamic_cast<ConsoleInteraction *>(&Interaction::current());
    if (!console) {
        err << "No console interaction installed\n";
        return 2;
    }
    const QString pdf = QFileInfo(args[4]).absoluteFilePath();
    // A file already there stays until the new one has been written whole;
    // the new one takes the name by a rename, so it is another file.
    const std::optional<FileIdentity> before = IdentityOf(pdf);
    console->pdfPath = pdf;

    InstallBindings();
    auto w = std::make_unique<Coinhrbr>();
    const QFileInfo file(args[2]);
    if (!OpenXMLFile(*w, file))
        return c.failed(QStringLiteral("Cannot open %1 as a data file").arg(args[2]));
    ReadData(*w, file, false);
    // The year is only switched when the file opened on a different one; a failed switch means the
    // file lacks that year.
    if (w->Year != year && !SelectYear(*w, year))
        return c.failed(QStringLiteral("%1 holds no year %2").arg(args[2]).arg(year));
    w->PrinterSettings = setup.SetupString();
    w->PrinterSetup = true;
    w->show();
    settle();

    QElapsedTimer timer;
    if (kind == QLatin1String("month")) {
        w->ViewTabPanel->setValue(2);
        // Without a choice the popup's last row is taken.
        w->MonthMenu->setListIndex(hasChoice ? choice : w->MonthMenu->rowCount() - 1);
        settle();
        timer.start();
        PrintMV_Action(*w);
    } else if (kind == QLatin1String("category")) {
        w->ViewTabPanel->setValue(3);
        w->CategoryMenu->setListIndex(hasChoice ? choice : 0);
        settle();
        timer.start();
        PrintCV_Action(*w);
    } else if (kind == QLatin1String("transactions")) {
        w->AccountMenu->setListIndex(0);
        settle();
        timer.start();
        PrintTransactions(*w, hasChoice ? choice : 0);
    } else if (kind == QLatin1String("selected")) {
        w->ViewTabPanel->setValue(1);
        w->CatTMenu->setListIndex(hasChoice ? choice : 0);
        // If the second popup has rows but none is chosen, its first row is chosen before
        // printing.
        if (w->CatMMenu->rowCount() > 0 && w->CatMMenu->listIndex() < 0)
            w->CatMMenu->setListIndex(0);
        settle();
        timer.start();
        PrintSelectedTransactions(*w);
    } else if (kind == QLatin1String("account")) {
        timer.start();
        AccountSummary(*w);
    } else if (kind == QLatin1String("consistency")) {
        // The check's window, its scan started at once rather than after its
        // second's wait, printed once the scan has ended.
        ConsCheck sheet(*w);
        sheet.Timer1.stop();
        sheet.show();
        sheet.Timer1_Action();
        while (!sheet.ScanEnded())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        timer.start();
        sheet.PrintPB_Action();
    } else {
        AutomaticW *list = OpenAutomaticsList(*w);
        settle();
        timer.start();
        // With no automatics list nothing is printed, and the file check below reports the
        // failure.
        if (list) {
            list->PrintPB_Action();
            list->ClosePB_Action();
        }
    }
    // The time covers only the print call, not opening the file or making the choice.
    const double ms = ElapsedMs(timer);
    settle();
    // A missing file, or one with the same identity as before the run, means no new PDF was
    // written.
    if (const std::optional<FileIdentity> now = IdentityOf(pdf); !now || now == before)
        return c.failed(QStringLiteral("Nothing was printed"));
    out << "Printed the " << kind << " report of " << year << " to " << pdf << " in " << MsText(ms) << "\n";
    return 0;
}
