#pragma once
// Qt's print dialog as the reports open it: the pages to print offered and
// read whatever way they are typed, and the window's page set-up laid onto
// whichever printer is chosen.

#include <QPageLayout>
#include <QPageRanges>
#include <QPrintDialog>

#include <optional>

class QPrinter;

// The last page a range may name: any range a user types is taken, and a
// range past the report's last page prints the pages there are.
constexpr int kLastPrintablePage = 9999;

// Offers "Pages from ... to ..." and the "Pages" field. A range typed in
// the field ("2-3", "1,4-6") becomes the printer's range; one that does not
// read as pages is said, and the dialog stays open. The printer it leaves
// has margins no smaller than its unprintable border.
class PagesCheckingPrintDialog : public QPrintDialog {
public:
    PagesCheckingPrintDialog(QPrinter *printer, QWidget *parent);

    // Lays the page set-up (LayOntoPrinter) onto the printer now, onto each
    // printer chosen in the dialog, and again as it is confirmed, unless
    // the user picked a paper in the chosen printer's properties.
    void keepSetup(const QPageLayout &layout);

    void accept() override;

private:
    std::optional<QPageLayout> m_setup;
    bool m_paperChosenHere = false;
};

// The pages typed in the dialog's "Pages" field, when that is chosen and
// they read as pages; else none.
QPageRanges TypedPages(const QPrintDialog &dialog);

// Removes the page range Qt's dialog also hands the print service: the job
// holds the chosen pages only, and the service numbering them afresh would
// pick from those.
void DropServicePageRange(QPrinter &printer);
