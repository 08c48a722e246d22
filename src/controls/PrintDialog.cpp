#include "controls/PrintDialog.h"

#include "controls/Interaction.h"
#include "controls/Printing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintEngine>
#include <QPrinter>
#include <QRadioButton>

namespace {

// The options Qt's print dialog hands the print service (its own key).
const auto kServiceOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}   // namespace

QPageRanges TypedPages(const QPrintDialog &dialog)
{
    const auto *chosen = dialog.findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
    const auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
    if (!chosen || !field || !chosen->isChecked())
        return {};
    return QPageRanges::fromString(field->text().simplified().remove(QLatin1Char(' ')));
}

PagesCheckingPrintDialog::PagesCheckingPrintDialog(QPrinter *printer, QWidget *parent)
    : QPrintDialog(printer, parent)
{
    setOption(QAbstractPrintDialog::PrintPageRange, true);
    setMinMax(1, kLastPrintablePage);
}

void PagesCheckingPrintDialog::accept()
{
    const auto *chosen = findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
    if (chosen && chosen->isChecked()) {
        // Qt's own check reads the printer's range before it takes the
        // typed one, and so refuses every range at first: the range is
        // read here, and handed to the printer ahead of it.
        const QPageRanges pages = TypedPages(*this);
        if (pages.isEmpty()) {
            const auto *field = findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
            Interaction::current().message(
                QStringLiteral("\"%1\" does not read as pages. Give them as 2-3, or 1,4-6.")
                    .arg(field ? field->text() : QString()),
                this, MessageIcon::Caution);
            return;
        }
        printer()->setPageRanges(pages);
    }
    QPrintDialog::accept();
    if (result() != QDialog::Accepted)
        return;
    // Qt's printer properties give the printer its own default paper as
    // the dialog closes, whether they were opened or not.
    if (m_setup && !m_paperChosenHere)
        LayOntoPrinter(*printer(), *m_setup);
    else
        LayOntoPrinter(*printer(), printer()->pageLayout());
}

void PagesCheckingPrintDialog::keepSetup(const QPageLayout &layout)
{
    m_setup = layout;
    LayOntoPrinter(*printer(), layout);
    // Choosing another printer gives it its own paper: the set-up is laid
    // onto each one chosen, before its properties are read.
    if (auto *printers = findChild<QComboBox *>(QStringLiteral("printers")))
        connect(printers, &QComboBox::currentIndexChanged, this, [this] {
            m_paperChosenHere = false;
            LayOntoPrinter(*printer(), *m_setup);
        });
    // A paper the user picks in the printer's properties is the paper
    // printed on.
    if (auto *properties = findChild<QAbstractButton *>(QStringLiteral("properties")))
        connect(properties, &QAbstractButton::clicked, this, [this] {
            for (const QDialog *shown : findChildren<QDialog *>())
                if (shown->inherits("QPrintPropertiesDialog") && shown->result() == QDialog::Accepted)
                    m_paperChosenHere = true;
        });
}

void DropServicePageRange(QPrinter &printer)
{
    // The pages chosen are the only ones the job holds; the print service
    // picking the same numbers again would drop some of them.
    QPrintEngine *engine = printer.printEngine();
    QStringList options = engine->property(kServiceOptions).toStringList();
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == QStringLiteral("page-ranges")) {
            options.remove(i, 2);
            engine->setProperty(kServiceOptions, options);
            return;
        }
    }
}

