#include "controls/Printing.h"

#include "controls/Interaction.h"
#include "platform/SafeWriteDevice.h"
#include "platform/WithReason.h"

#include <QLocale>
#include <QPageSize>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <algorithm>

namespace {
const QString kMagic = QStringLiteral("coinharbor-page 1");

QPageSize pageSizeFromText(const QString &text, bool *ok)
{
    *ok = false;
    if (text.startsWith(QStringLiteral("custom:"))) {
        const QStringList wh = text.mid(7).split(QLatin1Char(','));
        if (wh.size() != 2)
            return {};
        bool okW = false, okH = false;
        const double w = wh[0].toDouble(&okW), h = wh[1].toDouble(&okH);
        if (!okW || !okH || w < 72 || h < 72 || w > 14400 || h > 14400)
            return {};
        *ok = true;
        return QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch);
    }
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        if (sizeId != QPageSize::Custom && QPageSize::key(sizeId) == text) {
            *ok = true;
            return QPageSize(sizeId);
        }
    }
    return {};
}
}   // namespace

PrinterSetup::PrinterSetup() : layout(DefaultLayout()) { }

QPageLayout PrinterSetup::DefaultLayout()
{
    const bool letter = QLocale::system().measurementSystem() != QLocale::MetricSystem
        && QLocale::system().territory() != QLocale::AnyTerritory;
    const QPageSize size(letter ? QPageSize::Letter : QPageSize::A4);
    // Half an inch all round: a common printable area of home printers.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}

QString PrinterSetup::SetupString() const
{
    const QPageSize size = layout.pageSize();
    QString sizeText;
    if (size.id() == QPageSize::Custom) {
        const QSizeF pt = size.size(QPageSize::Point);
        sizeText = QStringLiteral("custom:%1,%2").arg(pt.width()).arg(pt.height());
    } else {
        sizeText = QPageSize::key(size.id());
    }
    const QMarginsF m = layout.margins(QPageLayout::Point);
    return kMagic + QStringLiteral(";size=") + sizeText + QStringLiteral(";orientation=")
        + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                          : QStringLiteral("portrait"))
        + QStringLiteral(";margins=%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

bool PrinterSetup::SetSetupString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.isEmpty() || parts[0] != kMagic)
        return false;
    QPageSize size;
    bool haveSize = false;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins(36, 36, 36, 36);
    for (int i = 1; i < parts.size(); ++i) {
        const QString key = parts[i].section(QLatin1Char('='), 0, 0);
        const QString value = parts[i].section(QLatin1Char('='), 1);
        if (key == QStringLiteral("size")) {
            size = pageSizeFromText(value, &haveSize);
            if (!haveSize)
                return false;
        } else if (key == QStringLiteral("orientation")) {
            if (value == QStringLiteral("landscape"))
                orientation = QPageLayout::Landscape;
            else if (value != QStringLiteral("portrait"))
                return false;
        } else if (key == QStringLiteral("margins")) {
            const QStringList m = value.split(QLatin1Char(','));
            if (m.size() != 4)
                return false;
            double v[4];
            for (int k = 0; k < 4; ++k) {
                bool ok = false;
                v[k] = m[k].toDouble(&ok);
                if (!ok || v[k] < 0 || v[k] > 1000)
                    return false;
            }
            margins = QMarginsF(v[0], v[1], v[2], v[3]);
        }
    }
    if (!haveSize)
        return false;
    QPageLayout candidate(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    candidate.setMode(QPageLayout::StandardMode);
    if (!candidate.setMargins(margins))
        return false;
    layout = candidate;
    return true;
}

int PrinterSetup::Width() const
{
    return static_cast<int>(layout.paintRect(QPageLayout::Point).width());
}

int PrinterSetup::Height() const
{
    return static_cast<int>(layout.paintRect(QPageLayout::Point).height());
}

std::unique_ptr<QPrinter> MakePrinter(const PrinterSetup &setup)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(false);
    printer->setPageLayout(setup.layout);
    printer->setDocName(setup.jobName);
    return printer;
}

QMarginsF MarginsWithin(const QMarginsF &wanted, const QMarginsF &minimum)
{
    return QMarginsF(std::max(wanted.left(), minimum.left()), std::max(wanted.top(), minimum.top()),
                     std::max(wanted.right(), minimum.right()), std::max(wanted.bottom(), minimum.bottom()));
}

void LayOntoPrinter(QPrinter &printer, const QPageLayout &layout)
{
    // A paper the printer does not take is refused and its own kept; the
    // minimum margins are then those of the paper it has.
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    const QPageLayout now = printer.pageLayout();
    const QMarginsF minimum = now.minimumMargins();
    const QMarginsF inPoints = QPageLayout(now.pageSize(), now.orientation(), minimum, now.units())
                                   .margins(QPageLayout::Point);
    printer.setPageMargins(MarginsWithin(layout.margins(QPageLayout::Point), inPoints), QPageLayout::Point);
}

PrinterGraphics::PrinterGraphics(std::unique_ptr<QPrinter> printer, std::unique_ptr<QPainter> painter, int w,
                                 int h)
    : PainterGraphics(*painter, w, h), m_printer(std::move(printer)), m_painter(std::move(painter))
{ }

namespace {

// User space in points, origin at the top left of the printable area.
void ScaleToPoints(QPainter &painter, const QPrinter &printer)
{
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
}

}   // namespace

std::unique_ptr<PrinterGraphics> PrinterGraphics::begin(std::unique_ptr<QPrinter> printer)
{
    const QPageRanges pages = printer->pageRanges();
    auto painter = std::make_unique<QPainter>();
    auto scratch = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    // The job starts on a page that goes nowhere: the printer starts with
    // the first drawing of a page printed, so a job dropped before it, or a
    // range past the report's last page, sends nothing at all, not a blank
    // sheet. Whether the printer takes the job is asked now, as it was
    // chosen; a printer gone meanwhile says so as the job ends.
    if (!printer->isValid() || !painter->begin(scratch.get()))
        return nullptr;
    ScaleToPoints(*painter, *printer);
    const QRectF area = printer->pageLayout().paintRect(QPageLayout::Point);
    const int w = static_cast<int>(area.width());
    const int h = static_cast<int>(area.height());
    std::unique_ptr<PrinterGraphics> job(new PrinterGraphics(std::move(printer), std::move(painter), w, h));
    job->m_scratch = std::move(scratch);
    job->m_onPrinter = false;
    job->sendOnly(pages);
    return job;
}

PrinterGraphics::~PrinterGraphics()
{
    End();
}

void PrinterGraphics::NextPage()
{
    // A page printed that nothing was drawn on is a sheet of the job too.
    if (sending())
        drawingOnPage();
    if (turnPage())
        m_printer->newPage();
}

void PrinterGraphics::drawingOnPage()
{
    if (sending() && !m_onPrinter && !m_ended && m_error.isEmpty())
        startOnPrinter();
}

void PrinterGraphics::DrawString(const QString &text, int x, int y)
{
    drawingOnPage();
    PainterGraphics::DrawString(text, x, y);
}

void PrinterGraphics::DrawLine(int x1, int y1, int x2, int y2)
{
    drawingOnPage();
    PainterGraphics::DrawLine(x1, y1, x2, y2);
}

void PrinterGraphics::FillRect(int x, int y, int width, int height)
{
    drawingOnPage();
    PainterGraphics::FillRect(x, y, width, height);
}

void PrinterGraphics::Drop()
{
    if (m_onPrinter) {
        End();
        return;
    }
    m_ended = true;
    if (m_painter->isActive())
        m_painter->end();
}

void PrinterGraphics::startOnPrinter()
{
    m_painter->end();
    m_onPrinter = m_painter->begin(m_printer.get());
    if (!m_onPrinter) {
        m_error = QStringLiteral("the printer \"%1\" did not start the job").arg(m_printer->printerName());
        m_painter->begin(m_scratch.get());
    }
    ScaleToPoints(*m_painter, *m_printer);
    restorePainter();
}

bool PrinterGraphics::isActive() const
{
    return m_painter && m_painter->isActive();
}

bool PrinterGraphics::End()
{
    if (m_ended)
        return m_error.isEmpty();
    // The last page printed, drawn on or not, is a sheet of the job.
    drawingOnPage();
    m_ended = true;
    if (!anyPageSent())
        m_error = NoPageChosenError(pagesSent(), reportPages());
    // The painter's end sends the job; a printer that refuses it says so here.
    if (m_painter && m_painter->isActive() && !m_painter->end() && m_error.isEmpty())
        m_error = QStringLiteral("the printer did not take the job");
    if (!m_error.isEmpty() || m_printer->outputFormat() != QPrinter::NativeFormat)
        return m_error.isEmpty();
    // The print service takes the job after the painter's end, and Qt says
    // nothing of how that went: a printer removed, or a print service
    // stopped, while the print dialog was open leaves no job at all.
    m_error = PrinterAfterJobError(m_printer->printerName(), QPrinterInfo::availablePrinterNames(),
                                   m_printer->printerState());
    return m_error.isEmpty();
}

QString PrinterAfterJobError(const QString &name, const QStringList &known, QPrinter::PrinterState state)
{
    if (!known.contains(name))
        return QStringLiteral("the printer \"%1\" is no longer known to this computer").arg(name);
    if (state == QPrinter::Error)
        return QStringLiteral("the printer \"%1\" reported an error").arg(name);
    return {};
}

QString NoPageChosenError(const QPageRanges &pages, int reportPages)
{
    return QStringLiteral("the pages chosen (%1) lie past the report's last page, page %2")
        .arg(pages.toString())
        .arg(reportPages);
}

// ---- PDF files ----------------------------------------------------------------------

QString PdfWriteError(const QString &path, const QString &reason)
{
    return QStringLiteral("\"%1\" could not be written (%2). A file already there is left as it was.")
        .arg(QFileInfo(path).fileName(), reason);
}

PdfGraphics::PdfGraphics(std::unique_ptr<SafeWriteDevice> device, std::unique_ptr<QPdfWriter> writer,
                         std::unique_ptr<QPainter> painter, int w, int h)
    : PainterGraphics(*painter, w, h), m_device(std::move(device)), m_writer(std::move(writer)),
      m_painter(std::move(painter))
{ }

PdfGraphics::~PdfGraphics()
{
    End();
}

std::unique_ptr<PdfGraphics> PdfGraphics::begin(const PrinterSetup &setup, const QString &path, QString *error)
{
    WriteOptions options;
    options.madeFrom = setup.madeFrom;
    auto device = std::make_unique<SafeWriteDevice>(path, options);
    if (!device->begin()) {
        if (error)
            *error = PdfWriteError(path, device->failure());
        return nullptr;
    }
    auto writer = std::make_unique<QPdfWriter>(device.get());
    // The resolution of a high-resolution printer: positions in points
    // land on whole device units.
    writer->setResolution(1200);
    writer->setPageLayout(setup.layout);
    writer->setCreator(QStringLiteral("Coinharbor"));
    writer->setTitle(setup.jobName);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) {
        if (error)
            *error = PdfWriteError(path, QStringLiteral("the PDF writer did not start"));
        return nullptr;
    }
    // User space in points, origin at the top left of the printable area.
    const double scale = writer->resolution() / 72.0;
    painter->scale(scale, scale);
    const QRectF area = setup.layout.paintRect(QPageLayout::Point);
    const int w = static_cast<int>(area.width());
    const int h = static_cast<int>(area.height());
    std::unique_ptr<PdfGraphics> job(
        new PdfGraphics(std::move(device), std::move(writer), std::move(painter), w, h));
    job->sendOnly(setup.pages);
    return job;
}

void PdfGraphics::NextPage()
{
    if (turnPage())
        m_writer->newPage();
}

bool PdfGraphics::End()
{
    if (m_ended)
        return m_error.isEmpty();
    m_ended = true;
    // The painter's end writes the last page and the file's trailer; only
    // then is every byte with the writer.
    const bool drawn = !m_painter->isActive() || m_painter->end();
    if (!anyPageSent())   // not committed: a file already there stays
        m_error = PdfWriteError(m_device->target(), NoPageChosenError(pagesSent(), reportPages()));
    else if (!m_device->commit())
        m_error = PdfWriteError(m_device->target(), m_device->failure());
    else if (!drawn)
        m_error = PdfWriteError(m_device->target(), QStringLiteral("the PDF writer did not finish"));
    return m_error.isEmpty();
}

void PdfGraphics::Drop()
{
    if (m_ended)
        return;
    m_ended = true;
    // What the painter still writes goes into the new file, which goes
    // with the device, uncommitted: now, not when the job is let go.
    if (m_painter->isActive())
        m_painter->end();
    m_writer.reset();
    m_device.reset();
}

std::unique_ptr<Graphics> OpenPdfGraphics(const PrinterSetup &setup, const QString &path, QString *error)
{
    return PdfGraphics::begin(setup, path, error);
}

QString NotPrintedMessage(const QString &reason)
{
    return WithReason(QStringLiteral("The report was not printed."), reason);
}

std::unique_ptr<Graphics> OpenPrintJob(std::unique_ptr<QPrinter> printer, const PrinterSetup &setup)
{
    PrinterSetup chosen = setup;
    chosen.layout = printer->pageLayout();
    chosen.pages = printer->pageRanges();
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // Printed to a file: written as every file of the program is, so a
        // failed write says so and leaves a file already there whole.
        return PrintToPdfFile(chosen, printer->outputFileName());
    }
    const QString name = printer->printerName();
    auto job = PrinterGraphics::begin(std::move(printer));
    if (!job) {
        const QString reason = name.isEmpty() ? QStringLiteral("no printer was chosen")
                                              : QStringLiteral("the printer \"%1\" did not start the job").arg(name);
        Interaction::current().message(NotPrintedMessage(reason), nullptr, MessageIcon::Stop);
    }
    return job;
}

std::unique_ptr<Graphics> PrintToPdfFile(const PrinterSetup &setup, const QString &path)
{
    QString error;
    auto pdf = OpenPdfGraphics(setup, path, &error);
    if (!pdf)
        Interaction::current().message(NotPrintedMessage(error), nullptr, MessageIcon::Stop);
    return pdf;
}
