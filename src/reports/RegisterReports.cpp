#include "reports/RegisterReports.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "document/CategoryMonthRows.h"
#include "document/RegisterRows.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "reports/ReportColumns.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPrinting.h"
#include "reports/SummaryReports.h"
#include "screenreader/AccessibleNames.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <vector>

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
    Months = controls::popup(this, 20, 60, 189, 22);
    Months->setObjectName(QStringLiteral("Months"));
    accessible::LabelFor(PMText, Months);
    CancelButton = controls::button(this, QStringLiteral("Cancel"), 20, 115, 69, 20);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    OKButton = controls::button(this, QStringLiteral("OK"), 140, 115, 69, 20);
    OKButton->setObjectName(QStringLiteral("OKButton"));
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

// The list columns a report prints, named by the builder of the list's rows.
struct ListCells {
    int date, description, category, third, amount, running;
};

// Where the two reports differ in their shared columns.
struct ListColumns {
    ListCells cells;
    int debitHeadingX;   // from the right edge
    int debitEdge;       // from the right edge
    QString last;        // "Balance" or "Total"
    int lastHeadingX;    // from the right edge
    int kindXLandscape;  // the narrow mode's kind marks and their heading
};

// The columns of one print of a list: laid once for the page from the rows
// it prints, so every kind mark of a page starts at one x and the amounts
// keep their edges; where room runs out, the description and the category
// give way.
struct LaidColumns {
    ReportColumns columns;
    ReportTable table;
    bool wide = false;
};

void LayColumns(ReportFrame &f, const ListTexts &list, const std::vector<int> &rows, const ListColumns &c, bool wide,
                LaidColumns &laid)
{
    const int W = f.W();
    laid.wide = wide;
    ReportColumns &cols = laid.columns;
    const int date = cols.whole(15);
    const int description = cols.text(70, f.pick(150, 200));
    const int category = cols.text(f.pick(220, 270), f.pick(100, 180));
    const int third = laid.wide ? cols.amount(W - c.debitEdge) : cols.whole(f.pick(340, c.kindXLandscape));
    const int amount = cols.amount(W - 115);
    const int running = cols.amount(W - 25);
    Graphics &g = f.g();
    g.TextSize(10);
    g.Bold(false);
    const ListCells &k = c.cells;
    auto column = [&list](int column, int cell, QString heading, double headingFrom) {
        return TableColumn {
            .column = column, .text = ListCellText(list, cell), .heading = std::move(heading), .headingFrom = headingFrom};
    };
    laid.table = {column(date, k.date, QStringLiteral("Date"), 5),
                  column(description, k.description, QStringLiteral("Description"), 0),
                  column(category, k.category, QStringLiteral("Category"), 0),
                  laid.wide ? column(third, k.third, QStringLiteral("Debit"), c.debitEdge - c.debitHeadingX)
                            : column(third, k.third, QStringLiteral("Kind"), 0),
                  column(amount, k.amount, laid.wide ? QStringLiteral("Credit") : QStringLiteral("Amount"), -40),
                  column(running, k.running, c.last, 25 - c.lastHeadingX)};
    HoldRows(cols, g, laid.table, rows);
    cols.lay(g);
}

// The headings stand over their columns, wherever those were laid.
void ColumnHeadings(ReportFrame &f, const LaidColumns &laid)
{
    f.headings(laid.columns, laid.table, 65);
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
        w.GiveKeysTo(w.AccountMenu);
        return;
    }
    // Only the rows the register holds now; with none there is nothing to print.
    ListBox *list = w.TransListBox;
    const int rows = std::min(w.TransDisplay + 1, list->rowCount());
    if (rows <= 0)
        return;
    const int calendarMonth = month > 0 ? CoinhrbrData::CalendarMonthOf(month, w.StartMonth) : 0;
    // The rows whose entry is of the month chosen, asked of the register's
    // source: pages break only between rows printed, so no page holds a
    // header without a row.
    auto ofMonth = [&w, calendarMonth](int row) {
        const int p = w.TransRows->LedgerIndexAt(row);
        return p >= 1 && p < w.Ledger.size() && w.Ledger[p].Month == calendarMonth;
    };
    std::vector<int> printed;
    for (int r = 0; r < rows; ++r)
        if (month == 0 || ofMonth(r))
            printed.push_back(r);
    if (printed.empty()) {
        // A page of headings alone would only say the same.
        Interaction::current().message(QStringLiteral("There is nothing to print for ") + MonthName(calendarMonth)
                                           + QStringLiteral(": the register holds no transaction of that month."),
                                       &w);
        return;
    }
    const bool allAccounts = account == 0 || account > w.AccountCount;
    const QString accountName = allAccounts ? QStringLiteral("All Accounts") : w.Accounts[account].Description;
    const QString period = month > 0 ? MonthName(calendarMonth) + QLatin1Char(' ') + yearText : yearText;
    const std::optional<QString> accountNumber =
        allAccounts ? std::nullopt : std::optional<QString>(w.Accounts[account].Number);
    const ListTexts texts(*list, rows);
    const bool wide = TheApp().WideScreen;
    PrintReport(w, QStringLiteral("Transaction Report, ") + accountName + QStringLiteral(", ") + period,
                [=](Graphics &g) { DrawTransactionReport(g, texts, printed, month, accountName, accountNumber, yearText, wide); });
}

void DrawTransactionReport(Graphics &g, const ListTexts &list, const std::vector<int> &printed, int month,
                           const QString &accountName, const std::optional<QString> &accountNumber, const QString &yearText, bool wide)
{
    ReportStyle style;
    style.title = QStringLiteral("Transaction Report");
    style.titleXPortrait = 200;
    style.titleXLandscape = 350;
    style.paged = true;
    style.footerBelowRule = 14;
    const ListColumns columns {
        {ColDate, ColDescription, ColCategory, ColKindOrDebit, ColAmountOrCredit, ColBalance},
        240, 205, QStringLiteral("Balance"), 65, 470};
    LaidColumns laid;
    ReportFrame f(g, style, yearText, [month, &accountName, &accountNumber, &laid](ReportFrame &f) {
        // Texts of a line in the order they stand on it.
        if (month > 0 && !f.landscape())
            f.heading(QStringLiteral("(Single month only)"), 345, 20);
        f.heading(QStringLiteral("Account Name: ") + accountName, f.pick(5, 25), 45);
        if (month > 0 && f.landscape())
            f.heading(QStringLiteral("(Single month only)"), f.fit(500), 45);
        if (accountNumber)
            f.heading(QStringLiteral("Number: ") + *accountNumber, f.pick(350, f.fit(600)), 45);
        ColumnHeadings(f, laid);
    });
    LayColumns(f, list, printed, columns, wide, laid);

    for (size_t i = 0; i < printed.size(); ++i) {
        const int r = printed[i];
        f.beginRow(i + 1 == printed.size() ? f.closingDepth() : 0);
        if (list.cellCheck(r, 0))
            f.checkMark(3, QStringLiteral("Zapf Dingbats"));
        f.cells(laid.columns, laid.table, r);
        f.endRow();
    }
    f.finish();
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
    const ListTexts texts(*list, rows);
    const QString yearText = ReportYearText(w);
    const bool wide = TheApp().WideScreen;
    PrintReport(w, QStringLiteral("Selected Transaction Report, ") + yearText,
                [=](Graphics &g) { DrawSelectedTransactionReport(g, texts, yearText, wide); });
}

void DrawSelectedTransactionReport(Graphics &g, const ListTexts &list, const QString &yearText, bool wide)
{
    const int rows = list.rowCount();
    ReportStyle style;
    style.title = QStringLiteral("Selected Transaction Report");
    style.titleXPortrait = 150;
    style.titleXLandscape = 300;
    style.paged = true;
    style.footerBelowRule = 14;
    using Row = CategoryMonthRow;
    const ListColumns columns {{Row::ColDate, Row::ColDescription, Row::ColCategory, Row::ColKindOrDebit,
                                Row::ColAmountOrCredit, Row::ColTotal},
                               250, 215, QStringLiteral("Total"), 55, 570};
    LaidColumns laid;
    ReportFrame f(g, style, yearText, [&laid](ReportFrame &f) { ColumnHeadings(f, laid); });
    LayColumns(f, list, RowRange(0, rows), columns, wide, laid);
    f.rows(laid.columns, laid.table, RowRange(0, rows), f.closingDepth());
    f.finish();
}
