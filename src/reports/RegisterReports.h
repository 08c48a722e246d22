#pragma once
// The paged reports of the two transaction lists: the Transaction Report of
// the account register (a month chosen in the month picker PrintW, or the
// whole year) and the Selected Transaction Report of the Category/Month View
// list. Both print the texts the lists hold, row for row.

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class Coinhrbr;
class Graphics;
class ListTexts;
class PopupMenu;
class QLabel;
class QPushButton;

// The month picker "Print Month": "All months" and the months of the year
// the entries reach. OK leaves the row chosen in MonthSelected (0 all
// months, k the k-th month of the accounting year); Cancel, Escape and the
// close box leave -1.
class PrintW : public QDialog {
    Q_OBJECT
public:
    PrintW();

    int MonthSelected = 0;
    QPointer<Coinhrbr> Parent;

    QLabel *PMText = nullptr;
    PopupMenu *Months = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *OKButton = nullptr;

    // Fills the popup from Parent and puts " - Printing Transactions" on its title.
    void Initialise();
    void OKButton_Action();
    void CancelButton_Action();
    // Gives Parent its title back.
    void Event_Close();

    void reject() override;
};

// The register's "Print" button: the picker, then the report of the month chosen.
void PrintTrans_Action(Coinhrbr &w);
// Month 0 prints every register row; month k the rows of the k-th month of
// the accounting year.
void PrintTransactions(Coinhrbr &w, int month);

// The Category/Month View's "Print" button.
void PrintCM_Action(Coinhrbr &w);
void PrintSelectedTransactions(Coinhrbr &w);

// The two reports' drawings, from copies of their lists' rows
// (reports/ReportPrinting.h): the Transaction Report of the rows `printed`
// (month 0: the whole year; no account number: all accounts), and the
// Selected Transaction Report of every row of the copy.
void DrawTransactionReport(Graphics &g, const ListTexts &list, const std::vector<int> &printed, int month,
                           const QString &accountName, const std::optional<QString> &accountNumber, const QString &yearText,
                           bool wide);
void DrawSelectedTransactionReport(Graphics &g, const ListTexts &list, const QString &yearText, bool wide);
