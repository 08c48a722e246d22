/*
 * Keeps a page layout as a setup string and turns it into a printer whose painting is measured in
 * points. PrinterSetup holds one QPageLayout. SetupString writes it as fields split by ';', and
 * SetSetupString reads such a string back, keeping the old layout when any field is bad.
 * MakePrinter gives a QPrinter that layout. PrinterGraphics::begin opens a painter on it, scaled
 * so one unit is a point, with the printable area as its width and height. PrinterGraphics owns
 * both printer and painter, and OpenPdfGraphics does the same into a PDF file.
 */
#include "platform/Printing.h"

#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

namespace {
// The first field of every setup string; SetSetupString refuses a string whose first field
// differs.
const QString kMagic = QStringLiteral("coinharbor-page 1");

// Reads "custom:w,h" in points, each side from 72 to 14400 (1 to 200 inches), or a QPageSize key;
// on failure *ok is false and a default QPageSize comes back. Example: "custom:612,792" gives 612
// by 792 points; ExactMatch keeps that size from being taken as a nearby standard one.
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
    // Up to and including LastPageSize; Custom is skipped, since its key names no fixed size.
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
    // Letter only where the locale is not metric and names a territory; with no territory, A4.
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
    // A custom size has no key to find it by, so it is written as its two sides in points.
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

// Unknown keys are skipped and a repeated key's last value wins. Orientation defaults to portrait
// and margins to 36 points; size is required.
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
        // The value is everything after the first '=', so it may itself hold '='.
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
    // No "size" field at all: refused, like a bad one.
    if (!haveSize)
        return false;
    // Built with no margins so that StandardMode's check in setMargins decides; margins that do
    // not fit the page refuse the whole string.
    QPageLayout candidate(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    candidate.setMode(QPageLayout::StandardMode);
    if (!candidate.setMargins(margins))
        return false;
    // The layout changes only here, after every check passed.
    layout = candidate;
    return true;
}

// In whole points, truncated: Letter in portrait with 36-point margins gives 612 - 72 = 540.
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
    // Not full page, so the layout's margins bound the printable area and coordinates start at its
    // corner.
    printer->setFullPage(false);
    printer->setPageLayout(setup.layout);
    return printer;
}

PrinterGraphics::PrinterGraphics(std::unique_ptr<QPrinter> printer, std::unique_ptr<QPainter> painter, int w,
                                 int h)
    : PainterGraphics(*painter, w, h), m_printer(std::move(printer)), m_painter(std::move(painter))
{ }

std::unique_ptr<PrinterGraphics> PrinterGraphics::begin(std::unique_ptr<QPrinter> printer)
{
    auto painter = std::make_unique<QPainter>();
    // A painter that cannot start gives nullptr; the printer is destroyed with it.
    if (!painter->begin(printer.get()))
        return nullptr;
    // User space in points, origin at the top left of the printable area.
    const double scale = printer->resolution() / 72.0;
    // At 1200 dots per inch the scale is 1200 / 72, about 16.7.
    painter->scale(scale, scale);
    const QRectF area = printer->pageLayout().paintRect(QPageLayout::Point);
    // Truncated to whole points, as in Width() and Height().
    const int w = static_cast<int>(area.width());
    const int h = static_cast<int>(area.height());
    return std::unique_ptr<PrinterGraphics>(
        new PrinterGraphics(std::move(printer), std::move(painter), w, h));
}

PrinterGraphics::~PrinterGraphics()
{
    // Ending an active painter finishes the print job, or writes the PDF.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void PrinterGraphics::NextPage()
{
    m_printer->newPage();
}

bool PrinterGraphics::isActive() const
{
    return m_painter && m_painter->isActive();
}

std::unique_ptr<Graphics> OpenPdfGraphics(const PrinterSetup &setup, const QString &path)
{
    auto printer = MakePrinter(setup);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return PrinterGraphics::begin(std::move(printer));
}
