/*
 * ConsoleInteraction stands in for the windows' dialogs while it lives. It installs itself on
 * construction and uninstalls on destruction. Every message and question text is added to
 * `messages`, and printed to stderr while `echo` is set. Choosers, modal dialogs and page set-up
 * come back empty, 0 or false. BenchFixtures builds and fills a ListBox laid out as the register.
 */
#include "BenchWindows.h"

#include "controls/Graphics.h"
#include "controls/ListBox.h"
#include "controls/Printing.h"
#include "document/RegisterRows.h"

#include <cstdio>

ConsoleInteraction::ConsoleInteraction()
{
    Interaction::install(this);
}

ConsoleInteraction::~ConsoleInteraction()
{
    Interaction::install(nullptr);
}

void ConsoleInteraction::message(const QString &text, QWidget *, MessageIcon)
{
    messages.append(text);
    if (echo)
        PrintMessage(text);
}

Reply ConsoleInteraction::ask(const QString &text, const QList<Reply> &buttons, std::optional<Reply>,
                              std::optional<Reply> cancelButton, QWidget *, const QString &, MessageIcon)
{
    messages.append(text);
    // The default button is ignored. For example, buttons {Yes, No} with no cancel button give No,
    // a cancel button always wins, and an empty list gives Cancel.
    const Reply answer = cancelButton     ? *cancelButton
                         : buttons.empty() ? Reply::Cancel
                                           : buttons.last();
    if (echo)
        std::fprintf(stderr, "Message: %s [%s]\n", qPrintable(text), qPrintable(replyText(answer)));
    return answer;
}

int ConsoleInteraction::runModal(QDialog *)
{
    return 0;
}

QString ConsoleInteraction::openFile(const QString &, const QString &, const QStringList &, QWidget *)
{
    return QString();
}

QString ConsoleInteraction::saveFile(const QString &, const QString &, const QString &, const QStringList &,
                                     QWidget *, const QString &)
{
    return QString();
}

QString ConsoleInteraction::chooseFolder(const QString &, const QString &, QWidget *)
{
    return QString();
}

bool ConsoleInteraction::pageSetup(PrinterSetup &, QWidget *)
{
    return false;
}

std::unique_ptr<Graphics> ConsoleInteraction::openPrinter(const PrinterSetup &setup)
{
    // Without pdfPath the print is cancelled by returning null. A failed PDF open is recorded, and
    // echoed, as a Stop message and still returns null.
    if (pdfPath.isEmpty())
        return nullptr;
    QString error;
    auto pdf = OpenPdfGraphics(setup, pdfPath, &error);
    if (!pdf)
        message(NotPrintedMessage(error), nullptr, MessageIcon::Stop);
    return pdf;
}

namespace BenchFixtures {

void SetUpRegisterList(ListBox &list)
{
    list.setColumnCount(12);
    list.setColumnType(0, ListBox::ColumnType::CheckBox);
    // Twelve widths, one per column set above; the last four columns get width 0.
    list.setColumnWidths(QStringLiteral("28,65,150,110,50,80,90,16,0,0,0,0"));
    for (int c : {4, 5, 6})
        list.setColumnAlignment(c, ListBox::Align::Decimal);
    list.resize(900, 400);
}

void FillRegisterList(ListBox &list, const AccountRegister &reg)
{
    list.deleteAllRows();
    QVector<QStringList> rows;
    rows.reserve(reg.Rows.size());
    for (const RegisterRow &row : reg.Rows)
        rows.append(QStringList(row.Cells.begin(), row.Cells.end()));
    list.addRows(rows);
    // Ticks come after addRows so their rows exist. Row r matches reg.Rows[r] because the list was
    // emptied and filled in the same order.
    for (int r = 0; r < reg.Rows.size(); ++r)
        if (reg.Rows[r].Checked)
            list.setCellCheck(r, 0, true);
    list.flushPendingRows();
}

}   // namespace BenchFixtures
