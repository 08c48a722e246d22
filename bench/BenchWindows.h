#pragma once
// What the benchmarks and the report command use of the windows' layers,
// kept out of the headless tool (tool/), which links no Qt GUI library: the
// windows' messages on a terminal, and a list box filled as the register is.

#include "BenchTool.h"
#include "controls/Interaction.h"

#include <QString>
#include <QStringList>

class ListBox;
struct AccountRegister;

// The windows' messages on a terminal (a report's, the commands' run through
// a window), written as ConsoleMessageHost writes them; questions take their
// cancel answer, dialogs and file choosers are cancelled.
class ConsoleInteraction : public Interaction {
public:
    ConsoleInteraction();   // installs itself
    ~ConsoleInteraction() override;

    QStringList messages;
    bool echo = true;

    void message(const QString &text, QWidget *parent, MessageIcon icon) override;
    Reply ask(const QString &text, const QList<Reply> &buttons, std::optional<Reply> defaultButton,
              std::optional<Reply> cancelButton, QWidget *parent, const QString &title,
              MessageIcon icon) override;
    int runModal(QDialog *dialog) override;
    QString openFile(const QString &title, const QString &folder, const QStringList &nameFilters,
                     QWidget *parent) override;
    QString saveFile(const QString &title, const QString &folder, const QString &proposedName,
                     const QStringList &nameFilters, QWidget *parent, const QString &prompt) override;
    QString chooseFolder(const QString &title, const QString &folder, QWidget *parent) override;
    // The page set-up is cancelled; the print dialog writes a PDF to pdfPath
    // when one is set, and is cancelled otherwise.
    QString pdfPath;
    bool pageSetup(PrinterSetup &setup, QWidget *parent) override;
    std::unique_ptr<Graphics> openPrinter(const PrinterSetup &setup) override;
};

namespace BenchFixtures {

// Sets up a list box the way the main window's register is: 12 columns,
// column 0 a check-box column, the amount columns decimal-aligned.
void SetUpRegisterList(ListBox &list);
// Fills it with the rows of a register as the window does: all rows in one
// batch, ticks in column 0, then the view brought up to date.
void FillRegisterList(ListBox &list, const AccountRegister &reg);

}   // namespace BenchFixtures
