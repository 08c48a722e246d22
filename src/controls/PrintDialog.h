#pragma once
// Qt's print dialog as the reports open it: the pages to print offered and
// read whatever way they are typed, and the window's page set-up laid onto
// whichever printer is chosen.

#include <QPageLayout>
#include <QPageRanges>
#include <QPrintDialog>

class QPrinter;

// The last page a range may name: any range a user types is taken, and a
// range past the report's last page prints the pages there are.
constexpr int kLastPrintablePage = 9999;

// Offers "Pages from ... to ..." and the "Pages" field. A range typed in
// the field ("2-3", "1,4-6") becomes the printer's range; one that does not
// read as pages is said, and the dialog stays open.
class PagesCheckingPrintDialog : public QPrintDialog {
public:
    PagesCheckingPrintDialog(QPrinter *printer, QWidget *parent);

    void accept() override;
};

// The pages typed in the dialog's "Pages" field, when that is chosen and
// they read as pages; else none.
QPageRanges TypedPages(const QPrintDialog &dialog);

// Lays `layout` onto the dialog's printer now and onto each printer chosen
// in it later (LayOntoPrinter), so the dialog and its printer's properties
// show the set-up wherever the printer can take it.
void KeepSetupOnEveryPrinter(QPrintDialog &dialog, const QPageLayout &layout);

// Removes the page range Qt's dialog also hands the print service: the job
// holds the chosen pages only, and the service numbering them afresh would
// pick from those.
void DropServicePageRange(QPrinter &printer);
