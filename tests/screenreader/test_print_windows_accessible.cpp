// Qt's own print windows, as the program shows them (under the guard main()
// installs), heard as the program's own windows are: the Print window's
// "Output file" whole, its printer popup with the printer, Page Setup's
// popups each with its name and the row it shows.

#include "controls/ChooserGuard.h"
#include "controls/Printing.h"
#include "screenreader/AccessibleTextPieces.h"
#include "support/Accessible.h"
#include "support/AccessibleEvents.h"
#include "support/AccessibleTextWalk.h"
#include "support/ChildProcess.h"
#include "support/Settle.h"

#include <QAccessible>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PrintWindowsAccessible : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallChooserGuard();
        printer = MakePrinter(PrinterSetup());
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QStringLiteral("/home/ann/print.pdf"));
    }

    // What a screen reader is told of the popup `name` of `window`: "its
    // name = the row it shows", and whether its rows are items with the
    // shown one selected.
    static std::string PopupHeard(QWidget &window, const char *name)
    {
        auto *popup = window.findChild<QComboBox *>(QLatin1String(name));
        if (!popup)
            return "no popup";
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(popup);
        if (!iface)
            return "no object";
        EXPECT_EQ(iface->role(), QAccessible::ComboBox) << name;
        const QString value = iface->text(QAccessible::Value);
        EXPECT_EQ(value, popup->currentText()) << name;
        // The reader finds the row it shows as the selected item.
        QAccessibleInterface *row = iface->child(popup->currentIndex());
        EXPECT_TRUE(row && row->role() == QAccessible::ListItem && row->state().selected
                    && row->text(QAccessible::Name) == value)
            << name << " shows no selected row";
        return (accessible_check::HeardName(iface) + QStringLiteral(" = ") + value).toStdString();
    }

    ToldToReader reader;   // Qt's accessibility on, as under a screen reader
    std::unique_ptr<QPrinter> printer;
};

}   // namespace

// The output file's text is one run (Qt's own field says a run at 1 is 1-1,
// and Orca, which reads the chosen name run by run, heard it a character
// short), and every piece of it is found by the program's search.
TEST_F(PrintWindowsAccessible, ThePrintWindowsOutputFileIsHeardWholeAndItsPrinterByName)
{
    QPrintDialog print(printer.get());
    print.show();
    Settle();
    auto *file = print.findChild<QLineEdit *>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    const QString name = file->text();
    ASSERT_EQ(name, QStringLiteral("/home/ann/print.pdf"));
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(file);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(accessible_check::HeardName(field), QStringLiteral("Output file:"));
    EXPECT_EQ(field->text(QAccessible::Value), name);
    QAccessibleTextInterface *text = field->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(dynamic_cast<accessible::TextPieces *>(text), nullptr);
    for (int offset = 0; offset <= name.size(); ++offset) {
        int start = -7, end = -7;
        text->attributes(offset, &start, &end);
        EXPECT_EQ(QStringLiteral("%1-%2").arg(start).arg(end), QStringLiteral("0-%1").arg(name.size())) << offset;
    }
    const std::string printerHeard = PopupHeard(print, "printers");
    EXPECT_EQ(printerHeard, ("Name: = " + print.findChild<QComboBox *>(QStringLiteral("printers"))->currentText())
                                .toStdString());
    EXPECT_NE(printerHeard, "Name: = ");
    // The popups of its options, shown by "Options >>".
    EXPECT_EQ(PopupHeard(print, "pageSetCombo"), "Page Set: = All Pages");
}

TEST_F(PrintWindowsAccessible, PageSetupsPopupsAreHeardByTheirNamesWithTheRowsTheyShow)
{
    QPageSetupDialog page(printer.get());
    page.show();
    Settle();
    auto *size = page.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    ASSERT_NE(size, nullptr);
    ASSERT_FALSE(size->currentText().isEmpty());
    EXPECT_EQ(PopupHeard(page, "pageSizeCombo"), "Page size: = " + size->currentText().toStdString());
    EXPECT_EQ(PopupHeard(page, "unitCombo"),
              "Units = " + page.findChild<QComboBox *>(QStringLiteral("unitCombo"))->currentText().toStdString());
    EXPECT_EQ(PopupHeard(page, "pagesPerSheetCombo"), "Pages per sheet: = 1 (1x1)");
    EXPECT_EQ(PopupHeard(page, "pagesPerSheetLayoutCombo"), "Page order: = Left to Right, Top to Bottom");
    // A margin: its name, its figure as value and number, its text whole.
    auto *margin = page.findChild<QDoubleSpinBox *>(QStringLiteral("topMargin"));
    ASSERT_NE(margin, nullptr);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(margin);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("top margin"));
    EXPECT_EQ(iface->text(QAccessible::Value), margin->text());
    ASSERT_NE(iface->valueInterface(), nullptr);
    EXPECT_EQ(iface->valueInterface()->currentValue().toDouble(), margin->value());
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), margin->text());
    int start = -7, end = -7;
    text->attributes(1, &start, &end);
    EXPECT_EQ(QStringLiteral("%1-%2").arg(start).arg(end), QStringLiteral("0-%1").arg(margin->text().size()));
}

// No question a screen reader asks of a text of these windows freezes the
// program: every one (the output file, the spin boxes of copies, pages and
// margins) answers every piece at every offset. Run in a child, which is
// killed when a question never ends.
TEST_F(PrintWindowsAccessible, DISABLED_EveryTextOfThePrintWindowsAnswersEveryPiece)
{
    QPrintDialog print(printer.get());
    print.show();
    Settle();
    EXPECT_EQ(TextPieceFaults(&print).join(u'\n').toStdString(), "");
    QPageSetupDialog page(printer.get());
    page.show();
    Settle();
    EXPECT_EQ(TextPieceFaults(&page).join(u'\n').toStdString(), "");
    EXPECT_GT(TextPiecesAsked(), 0);
}

TEST(PrintWindowsAccessibleWalked, EveryTextOfThePrintWindowsAnswersEveryPieceInTime)
{
    EXPECT_TRUE(ChildTestPassed(
        RunChildTest(QStringLiteral("PrintWindowsAccessible.DISABLED_EveryTextOfThePrintWindowsAnswersEveryPiece"))));
}
