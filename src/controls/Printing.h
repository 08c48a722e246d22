#pragma once
// Page set-up and print jobs. A page set-up travels as a text of our own
// (PrinterSetup::SetupString) so a window can keep it and hand it back; it is
// never written to a file.

#include "controls/Graphics.h"

#include "platform/HeldFile.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <memory>

class QImage;
class QPdfWriter;
class SafeWriteDevice;

class PrinterSetup {
public:
    PrinterSetup();

    // "coinharbor-page 1;size=A4;orientation=portrait;margins=l,t,r,b" with the
    // page size's key (or "custom:w,h" in points) and margins in points. A
    // text that does not read leaves the platform's default set-up.
    QString SetupString() const;
    bool SetSetupString(const QString &text);

    QPageLayout layout;
    // The permission bits and group of the data file the report is printed
    // from: a PDF file made new takes them (WriteOptions::madeFrom). Not
    // part of the set-up text, nor are the two below.
    FilePermissions madeFrom;
    // The name of the print job (the print service lists it; a PDF file
    // takes it as its title).
    QString jobName;
    // The pages of the report to print, as the print dialog chose them
    // (empty: every page).
    QPageRanges pages;
    // The set-up is one the user confirmed (File > Printer Settings), not
    // the default: it is laid onto whichever printer is chosen.
    bool confirmed = false;

    // The printable area in whole points.
    int Width() const;
    int Height() const;

    // The default set-up of this machine (its locale's paper, portrait).
    static QPageLayout DefaultLayout();
};

// A print job: draws in points onto a QPrinter (a real printer, or a PDF file
// when the printer's output file name is set). The job is sent when the
// object is destroyed.
class PrinterGraphics : public PainterGraphics {
public:
    ~PrinterGraphics() override;

    static std::unique_ptr<PrinterGraphics> begin(std::unique_ptr<QPrinter> printer);

    void NextPage() override;
    void DrawString(const QString &text, int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void FillRect(int x, int y, int width, int height) override;
    bool isActive() const;
    // Hands the job to the printer, then checks what can be checked of
    // it: the printer still known to the system and not in error. A job
    // held in a stopped or paused queue is a job sent.
    bool End() override;
    QString JobError() const override { return m_error; }
    // Until the first drawing of a page printed the printer has nothing of
    // the job: dropped then, no job is sent.
    void Drop() override;
    bool CanDrop() const override { return !m_onPrinter; }

private:
    PrinterGraphics(std::unique_ptr<QPrinter> printer, std::unique_ptr<QPainter> painter, int w, int h);
    // The first drawing of a page printed: the painter moves onto the
    // printer (a printer's job begins with its painter).
    void startOnPrinter();
    void drawingOnPage();
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    // Where the pages before the first one printed are drawn.
    std::unique_ptr<QImage> m_scratch;
    bool m_onPrinter = true;
    bool m_ended = false;
    QString m_error;
};

// A print job that writes a PDF file, as every file of the program is
// written: into a new file beside it through the checked writer, which
// End() completes (the painter's end, every byte flushed and synced) and
// only then moves over the file. A job that fails leaves a file already
// there as it was. Released without End(), it ends then.
class PdfGraphics : public PainterGraphics {
public:
    ~PdfGraphics() override;

    // Empty, with the reason in *error, when the new file cannot be made.
    static std::unique_ptr<PdfGraphics> begin(const PrinterSetup &setup, const QString &path,
                                              QString *error = nullptr);

    void NextPage() override;
    bool End() override;
    QString JobError() const override { return m_error; }
    // The new file is removed; a file already there stays as it was.
    void Drop() override;

private:
    PdfGraphics(std::unique_ptr<SafeWriteDevice> device, std::unique_ptr<QPdfWriter> writer,
                std::unique_ptr<QPainter> painter, int w, int h);
    std::unique_ptr<SafeWriteDevice> m_device;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_ended = false;
    QString m_error;
};

// A print job that writes a PDF file with the given set-up (PdfGraphics).
// Empty when the file cannot be made, with the reason in *error.
std::unique_ptr<Graphics> OpenPdfGraphics(const PrinterSetup &setup, const QString &path,
                                          QString *error = nullptr);

// A report printed to a PDF file, as the print dialog's "print to file"
// does: the job, or nothing once a message (NotPrintedMessage) has said why
// the file cannot be made or may not be written.
std::unique_ptr<Graphics> PrintToPdfFile(const PrinterSetup &setup, const QString &path);

// The message of a print job that failed: "The report was not printed." and,
// under it, the reason (the printer's, or PdfWriteError's).
QString NotPrintedMessage(const QString &reason);

// The reason a PDF file could not be written, as messages give it.
QString PdfWriteError(const QString &path, const QString &reason);

// A QPrinter laid out as the set-up says (high resolution), its job named.
std::unique_ptr<QPrinter> MakePrinter(const PrinterSetup &setup);

// Lays the set-up's paper, orientation and margins onto a printer: a paper
// the printer cannot take leaves the printer's own, and no margin is left
// smaller than the printer's unprintable border.
void LayOntoPrinter(QPrinter &printer, const QPageLayout &layout);

// Each margin of `wanted` raised to the printer's minimum where it is smaller.
QMarginsF MarginsWithin(const QMarginsF &wanted, const QMarginsF &minimum);

// The job a confirmed print dialog gives: the printer as the dialog left
// it (a printer, or a PDF file), printing the pages it chose. A job that
// cannot start is said ("The report was not printed.") and gives nothing.
std::unique_ptr<Graphics> OpenPrintJob(std::unique_ptr<QPrinter> printer, const PrinterSetup &setup);

// What is wrong with a printer once a job has gone to it (empty: nothing):
// `name` not among the printers the system knows, or its state an error.
QString PrinterAfterJobError(const QString &name, const QStringList &known, QPrinter::PrinterState state);

// The reason a job that sent none of the report's pages was not printed.
QString NoPageChosenError(const QPageRanges &pages, int reportPages);
