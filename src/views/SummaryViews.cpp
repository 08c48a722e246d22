/*
 * Fills the two summary pages from the summaries that document/SummaryRows.h builds. For the month
 * page that means its list and four total fields, and for the category page its list, budget text,
 * three totals and graph canvas. A menu change builds a summary and hands it to its page, and each
 * page's Print stays off unless rows are added. ShowSummariesUnbuilt resets both pages at once.
 * BindViewHandlers wires the menu and reset handlers, and also those of the category/month page.
 */
#include "views/SummaryViews.h"

#include "views/CategoryMonthView.h"

#include "appstate/App.h"
#include "document/SummaryRows.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/FigureBoxes.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QFont>

namespace {

// A one-cell total field: its amount decimal-aligned at `offset`, then the
// one row, with the figure it stands for.
void writeField(ListBox *field, int offset, const QString &text, const Money &figure)
{
    field->setColumnAlignment(0, ListBox::Align::Decimal);
    field->setColumnAlignmentOffset(0, offset);
    ShowFigure(field, text, figure);
}

void showMonthSummary(Coinhrbr &w, const MonthSummary &summary);

}   // namespace

void MonthMenu_Change(Coinhrbr &w)
{
    // The popup's index goes through unchanged, so the builder decides what an index with no month
    // means.
    showMonthSummary(w, BuildMonthSummary(w, w.MonthMenu->listIndex()));
}

namespace {

void showMonthSummary(Coinhrbr &w, const MonthSummary &summary)
{
    const int offset = TheApp().Offset;
    // Stored before the early return below, so an unbuilt summary is recorded too.
    StoreMonthSummaryState(w, summary);

    w.MonthLB->deleteAllRows();
    for (int c : {2, 3, 4, 6}) {
        w.MonthLB->setColumnAlignment(c, ListBox::Align::Decimal);
        w.MonthLB->setColumnAlignmentOffset(c, offset);
    }
    w.PrintMV->setEnabled(false);
    ListBox *const fields[] = {w.BTotalField, w.MTotalField, w.YTotalField, w.YAvField};
    const auto texts = summary.TotalTexts();
    const auto figures = summary.TotalFigures();
    // The placeholder stands a little further right than a built amount.
    const int fieldOffset = summary.Built ? offset : offset + 5;
    for (int f = 0; f < 4; ++f)
        writeField(fields[f], fieldOffset, texts[f], figures[f]);
    // Unbuilt: the four fields show their texts, while the list stays empty and Print stays off.
    if (!summary.Built)
        return;

    QVector<QStringList> rows;
    rows.reserve(summary.Rows.size());
    for (const MonthSummaryRow &row : summary.Rows)
        rows.append(QStringList(row.Cells.begin(), row.Cells.end()));
    w.MonthLB->addRows(rows);
    w.PrintMV->setEnabled(true);
}

}   // namespace

void CategoryMenu_Change(Coinhrbr &w)
{
    const int index = w.CategoryMenu->listIndex();
    AppDebug(QStringLiteral("Method:CategoryMenu.Change called(") + QString::number(index)
             + QStringLiteral(")."));
    // Print is turned off before building. An unbuilt summary returns here, leaving the list,
    // budget and totals as they were.
    w.PrintCV->setEnabled(false);
    const CategorySummary summary = BuildCategorySummary(w, index);
    if (!summary.Built)
        return;
    const int offset = TheApp().Offset;

    // Without a budget the two headings keep whatever text they had before, hidden with the budget
    // fields below.
    if (summary.HasBudget) {
        accessible::SetValue(w.BudgetText, summary.BudgetText);
        w.CategoryLB->setHeading(2, summary.DifferenceHeading);
        w.CategoryLB->setHeading(3, summary.YearToDateHeading);
    }
    w.BudgetText->setVisible(summary.HasBudget);
    w.BudgetLabel->setVisible(summary.HasBudget);

    w.CategoryLB->deleteAllRows();
    // These columns align 10 points left of the month list's offset.
    for (int c : {1, 2, 3}) {
        w.CategoryLB->setColumnAlignment(c, ListBox::Align::Decimal);
        w.CategoryLB->setColumnAlignmentOffset(c, offset - 10);
    }
    QVector<QStringList> rows;
    rows.reserve(summary.Rows.size());
    for (const CategorySummaryRow &row : summary.Rows)
        rows.append(QStringList(row.Cells.begin(), row.Cells.end()));
    w.CategoryLB->addRows(rows);
    w.PrintCV->setEnabled(true);

    // Kept before the refresh below, so the repaint it asks for follows the new state.
    StoreCategorySummaryState(w, summary);
    // The screen graph draws its texts in this font.
    QFont graphFont(QStringLiteral("Helvetica"));
    graphFont.setPointSize(14);
    w.CatCanvas->setFont(graphFont);
    w.CatCanvas->refresh();

    writeField(w.AveField, offset + 5, summary.AveText, summary.Average);
    writeField(w.TotField, offset + 5, summary.TotText, summary.YearTotal);
    writeField(w.YTDField, offset + 5, summary.YTDText, summary.YearToDate);
}

void ClearCategoryTotals(Coinhrbr &w)
{
    const int offset = TheApp().Offset;
    for (ListBox *field : {w.AveField, w.TotField, w.YTDField})
        writeField(field, offset + 5, SummaryText::NoTotal(), Money());
}

void ShowSummariesUnbuilt(Coinhrbr &w)
{
    // Index -1: the month page is shown from a summary built with no month selected.
    showMonthSummary(w, BuildMonthSummary(w, -1));

    w.CategoryLB->deleteAllRows();
    w.BudgetText->hide();
    w.BudgetLabel->hide();
    w.PrintCV->setEnabled(false);
    ClearCategoryTotals(w);
    // Forgotten before the refresh, so the canvas repaints without this summary.
    ForgetCategorySummary(w);
    w.CatCanvas->refresh();
}

void BindViewHandlers(Coinhrbr &w)
{
    // The handlers hold this pointer, so they must not outlive the window.
    Coinhrbr *win = &w;
    auto &h = w.handlers;
    h.SummariesReset = [win] { ShowSummariesUnbuilt(*win); };
    h.CategorySummaryEmptied = [win] { ClearCategoryTotals(*win); };
    h.MonthMenu_Change = [win] { MonthMenu_Change(*win); };
    h.CategoryMenu_Change = [win] { CategoryMenu_Change(*win); };
    BindCategoryMonthHandlers(w);
}
