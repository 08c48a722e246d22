#pragma once
// The automatic transactions window: the document's recurring transactions,
// every one of them (opened from the Transactions menu, where they are kept)
// or those due in the month a save has just opened (all checked, booked by
// Submit). The rules behind it are in document/AutomaticRules.h.
//
// A window ends itself (Submit, Close, or at once when nothing is due) and is
// then deleted; `ended` tells whoever waits for it. While a new or edit
// automatic window is open the list is hidden; that window returns to the list
// that opened it, so a second list window never takes another one's place.

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVector>

class Coinhrbr;
class ListBox;
class QLabel;
class QPushButton;

class AutomaticW : public QDialog {
    Q_OBJECT
public:
    explicit AutomaticW(Coinhrbr *parent);

    int AutoCount = 0;
    int AutoIndex = -1;
    QPointer<Coinhrbr> Parent;
    bool Ended = false;

    QLabel *Announce = nullptr;
    ListBox *AutomaticLB = nullptr;
    QPushButton *PrintPB = nullptr;
    QPushButton *NewPB = nullptr;
    QPushButton *EditPB = nullptr;
    QPushButton *DeletePB = nullptr;
    QPushButton *ClosePB = nullptr;
    QPushButton *SubmitPB = nullptr;

    bool AutomaticLB_DragReorderRows(int from, int to);
    bool AutomaticLB_CellClick(int row, int column);
    void AutomaticLB_DoubleClick();
    void NewPB_Action();
    void EditPB_Action();
    void DeletePB_Action();
    void ClosePB_Action();
    void SubmitPB_Action();
    // Prints the rows the list shows, as the Automatic Transactions Report.
    void PrintPB_Action();
    void Event_Open();
    void DisplayAutomatics();
    void RedrawWindow();
    // Fills the list; ends the window at once when nothing is due in a new month.
    void Initialise();

    // The new or edit window opened from here, while it is open.
    QDialog *openSheet() const { return m_sheet; }
    // Called by that window when it ends: shows the list again, refilled with
    // every automatic when the document changed.
    void returnFromSheet(bool changed);

    // Escape and the window's close box act as the Close button.
    void reject() override;

    // The rows Submit would book now: those ticked in the list.
    QVector<QStringList> tickedRows() const;

signals:
    void ended();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    void refill();
    void placeAnnounce();
    // Gives the document its title back, lets go of it and closes for good.
    void end();
    QPointer<QDialog> m_sheet;
    bool m_opened = false;
    // How far the sentence above the list, when it takes more lines than
    // one, pushes the list down.
    int m_announceExtra = 0;
};

// The openers, each on a document window.
// The Transactions menu's "Automatic Transactions": every automatic, without
// blocking. Returns the window.
AutomaticW *OpenAutomaticsList(Coinhrbr &doc);
// A save opened a new month: the due automatics, modal; returns once the window
// has ended, true when it was shown (false: nothing was due).
bool OpenDueAutomaticsWindow(Coinhrbr &doc);
// The unlisted "TransactionsFavorites" command: a window in whatever mode
// AutoAll holds, not recorded as the document's open one.
AutomaticW *OpenAutomaticsAsItIs(Coinhrbr &doc);

// The due automatics a copy of doc's books made while the list of a new
// month's ones shows is to book (the rescue at an end signal, a recovery
// copy): the rows ticked in that list at this moment, as Submit would book
// them; every row due where no list is open.
QVector<QStringList> DueRowsToBook(const Coinhrbr &doc);
