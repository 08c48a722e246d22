#include "reports/RegisterReports.h"

#include "appstate/App.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/Interaction.h"
#include "platform/PopupMenu.h"
#include "platform/Title.h"
#include "reports/ReportFrame.h"
#include "reports/SummaryReports.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

// ---- The month picker ---------------------------------------------------------------------

PrintW::PrintW()
{
    AppDebug(QStringLiteral("PrintW.Open"));
    setObjectName(QStringLiteral("PrintW"));
    setWindowTitle(QStringLiteral("Print Month"));
    setFixedSize(229, 156);
    PMText = new QLabel(QStringLiteral("Please select a month to print"), this);
    PMText->setObjectName(QStringLiteral("PMText"));
    PMText->setGeometry(20, 14, 189, 25);
    Months = new PopupMenu(this);
    Months->setObjectName(QStringLiteral("Months"));
    Months->setGeometry(20, 60, 189, 22);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(20, 115, 69, 20);
    CancelButton->setAutoDefault(false);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(140, 115, 69, 20);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
}

void PrintW::Initialise()
{
    if (!Parent)
        return;
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Printing Transactions"));
    Months->addRow(QStringLiteral("All months"));
    for (int k = 1; k <= std::min(Parent->Months, 12); ++k)
        Months->addRow(MonthName(CoinhrbrData::CalendarMonthOf(k, Parent->StartMonth)));
    Months->setListIndex(0);
}

void PrintW::OKButton_Action()
{
    MonthSelected = Months->listIndex();
    done(QDialog::Accepted);
}

void PrintW::CancelButton_Action()
{
    MonthSelected = -1;
    done(QDialog::Rejected);
}

void PrintW::reject()
{
    // Escape and the close box cancel: printing the whole year is never the
    // answer to going away.
    CancelButton_Action();
}

void PrintW::Event_Close()
{
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
}

void PrintTrans_Action(Coinhrbr &w)
{
    PrintW picker;
    picker.Parent = &w;
    picker.Initialise();
    Interaction::current().runModal(&picker);
    if (picker.MonthSelected >= 0)
        PrintTransactions(w, picker.MonthSelected);
    picker.Event_Close();
}

// ---- The columns both lists print ------------------------------------------------------------------

namespace {

// Where the two reports differ in their shared columns.
struct ListColumns {
    int firstCell;       // the list column of the date
    int debitHeadingX;   // from the right edge
    int debitEdge;       // from the right edge
    QString last;        // "Balance" or "Total"
    int lastHeadingX;    // from the right edge
    int kindXLandscape;  // the narrow mode's kind marks and their heading
};

void ColumnHeadings(ReportFrame &f, const ListColumns &c)
{
    const int W = f.W();
    f.heading(QStringLiteral("Date"), 20, 65);
    f.heading(QStringLiteral("Description"), 70, 65);
    f.heading(QStringLiteral("Category"), f.pick(220, 270), 65);
    if (TheApp().WideScreen) {
        f.heading(QStringLiteral("Debit"), W - c.debitHeadingX, 65);
        f.heading(QStringLiteral("Credit"), W - 155, 65);
    } else {
        f.heading(QStringLiteral("Kind"), f.pick(340, c.kindXLandscape), 65);
        f.heading(QStringLiteral("Amount"), W - 155, 65);
    }
    f.heading(c.last, W - c.lastHeadingX, 65);
}

// Date, description, category, debit or kind, credit or amount, and the
// running figure of list row r.
void ColumnCells(ReportFrame &f, const ListBox &list, int r, const ListColumns &c)
{
    const int W = f.W();
    const int k = c.firstCell;
    f.left(list.cell(r, k), 15);
    f.left(list.cell(r, k + 1), 70, f.pick(150, 200));
    f.left(list.cell(r, k + 2), f.pick(220, 270), f.pick(100, 180));
    if (TheApp().WideScreen)
        f.right(list.cell(r, k + 3), W - c.debitEdge);
    else
        f.left(list.cell(r, k + 3), f.pick(340, c.kindXLandscape));
    f.right(list.cell(r, k + 4), W - 115);
    f.right(list.cell(r, k + 5), W - 25);
}

}   // namespace

// ---- Transaction Report -------------------------------------------------------------------------

void PrintTransactions(Coinhrbr &w, int month)
{
    AppDebug(QStringLiteral("Method:PrintTransactions called."));
    const QString yearText = ReportYearText(w);
    if (w.AccountCount == 0)
        return;
    const int account = w.AccountMenu->listIndex();
    if (account == -1) {
        Interaction::current().message(QStringLiteral("Please select an account"), &w);
        return;
    }
    // Only the rows the register holds now; with none there is nothing to print.
    ListBox *list = w.TransListBox;
    const int rows = std::min(w.TransDisplay + 1, list->rowCount());
    if (rows <= 0)
        return;
    auto job = StartPrintJob(w);
    if (!job)
        return;
    Graphics &g = *job;
    const QString monthText =
        month > 0 ? QString::number(CoinhrbrData::CalendarMonthOf(month, w.StartMonth)) : QString();

    ReportStyle style;
    style.title = QStringLiteral("Transaction Report");
    style.titleXPortrait = 200;
    style.titleXLandscape = 350;
    style.paged = true;
    style.footerBelowRule = 14;
    const ListColumns columns {1, 240, 205, QStringLiteral("Balance"), 65, 470};
    ReportFrame f(g, style, yearText, [&w, month, account, &columns](ReportFrame &f) {
        // Texts of a line in the order they stand on it.
        if (month > 0 && !f.landscape())
            f.heading(QStringLiteral("(Single month only)"), 345, 20);
        const bool all = account == 0 || account > w.AccountCount;
        f.heading(all ? QStringLiteral("Account Name: All Accounts")
                      : QStringLiteral("Account Name: ") + w.Accounts[account].Description,
                  f.pick(5, 25), 45);
        if (month > 0 && f.landscape())
            f.heading(QStringLiteral("(Single month only)"), f.fit(500), 45);
        if (!all)
            f.heading(QStringLiteral("Number: ") + w.Accounts[account].Number, f.pick(350, f.fit(600)), 45);
        ColumnHeadings(f, columns);
    });

    for (int r = 0; r < rows; ++r) {
        f.beginRow();
        const bool printed = month == 0 || list->cell(r, 11).trimmed() == monthText;
        if (printed) {
            if (list->cellCheck(r, 0))
                f.checkMark(3, QStringLiteral("Zapf Dingbats"));
            ColumnCells(f, *list, r, columns);
        }
        f.endRow(printed);
    }
    f.finish();
    EndPrintJob(std::move(job));
}

// ---- Selected Transaction Report ----------------------------------------------------------------

void PrintCM_Action(Coinhrbr &w)
{
    PrintSelectedTransactions(w);
}

void PrintSelectedTransactions(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Method:PrintSelectedTransactios called."));
    // Only the rows the list holds now: a list emptied by a change of mode
    // or of the categories prints nothing it no longer shows.
    ListBox *list = w.CatTListBox;
    const int rows = std::min(w.SelectDisplay, list->rowCount());
    if (rows <= 0)
        return;
    auto job = StartPrintJob(w);
    if (!job)
        return;
    Graphics &g = *job;

    ReportStyle style;
    style.title = QStringLiteral("Selected Transaction Report");
    style.titleXPortrait = 150;
    style.titleXLandscape = 300;
    style.paged = true;
    style.footerBelowRule = 14;
    const ListColumns columns {0, 250, 215, QStringLiteral("Total"), 55, 570};
    ReportFrame f(g, style, ReportYearText(w), [&columns](ReportFrame &f) { ColumnHeadings(f, columns); });
    for (int r = 0; r < rows; ++r) {
        f.beginRow();
        ColumnCells(f, *list, r, columns);
        f.endRow();
    }
    f.finish();
    EndPrintJob(std::move(job));
}
