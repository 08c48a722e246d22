#pragma once
// The sheet in which new transactions are typed, one after another, until the
// user closes it: single entries, entries split over several categories, and
// the favourites ("defines") that fill it.
//
// The rules it follows live in entry/EntryRules.h; the sheet reads its
// controls, calls them and writes the results back. Its change handlers are
// connected to signals that also fire on changes made by code (textChanged,
// PopupMenu::change, toggled): filling a field counts as editing it, which is
// why the code that fills fields clears the loaded-favourite state first.

#include "entry/EntryRules.h"

#include <QDialog>
#include <QPointer>

class Coinhrbr;
class PopupMenu;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownArrows;

class TransactionNew : public QDialog {
    Q_OBJECT
public:
    explicit TransactionNew(Coinhrbr *parent);
    ~TransactionNew() override;

    // ---- State ---------------------------------------------------------------
    // Loaded / Unchanged and the define button's caption.
    entry::FavouriteState Favourite;
    bool Deleting = false;        // never set
    bool Saving = false;          // never set
    bool NewMonth = false;        // the last save opened a new month
    bool ThreadComplete = false;  // never set
    // Splits, SplitType and the running balance of the current split.
    entry::SplitProgress Split;
    QPointer<Coinhrbr> Parent;

    // ---- Controls -------------------------------------------------------------
    QLabel *StaticText2 = nullptr;
    PopupMenu *FastMenu = nullptr;
    QLabel *StaticText3 = nullptr;
    QFrame *Line1 = nullptr;
    QGroupBox *TypeGrpBox = nullptr;
    QRadioButton *ExpenseB = nullptr;
    QRadioButton *IncomeB = nullptr;
    QRadioButton *TransferB = nullptr;
    QLabel *DayText = nullptr;
    QLineEdit *DayField = nullptr;
    UpDownArrows *DayArrows = nullptr;
    QLabel *MonthText = nullptr;
    QLineEdit *MonthField = nullptr;
    UpDownArrows *MonthArrows = nullptr;
    QLabel *YearLabel = nullptr;
    QLabel *YearText = nullptr;
    QLabel *AmntText = nullptr;
    QLineEdit *AmntField = nullptr;
    QCheckBox *OKTickBox = nullptr;
    QCheckBox *OmitBox = nullptr;
    QLabel *CatText = nullptr;
    PopupMenu *NTCatMenu = nullptr;
    QCheckBox *SplitBox = nullptr;
    QLabel *DescText = nullptr;
    QLineEdit *DescField = nullptr;
    QPushButton *TNCloseButton = nullptr;
    QPushButton *DefinePB = nullptr;
    QPushButton *SaveButton = nullptr;
    // the split line
    QLabel *SplitT = nullptr;
    QFrame *SplitLine1 = nullptr;
    QGroupBox *TypeGrpBox1 = nullptr;
    QRadioButton *ExpenseB1 = nullptr;
    QRadioButton *IncomeB1 = nullptr;
    QRadioButton *TransferB1 = nullptr;
    QLabel *AmntText1 = nullptr;
    QLineEdit *AmntField1 = nullptr;
    QCheckBox *OKTickBox1 = nullptr;
    QLabel *CattText1 = nullptr;
    PopupMenu *NTCatMenu1 = nullptr;
    QLabel *StaticText7 = nullptr;
    QLineEdit *DescField1 = nullptr;

    // ---- Handlers ---------------------------------------------------------------
    void TNCloseButton_Action();
    void SaveButton_Action();
    void AmntField_TextChange();
    void NTCatMenu_Change();
    void DescField_TextChange();
    void DefinePB_Action();
    void FastMenu_Change();
    void DayArrows_Up();
    void DayArrows_Down();
    void MonthArrows_Up();
    void MonthArrows_Down();
    void SplitBox_Action();
    void AmntField1_TextChange();
    void NTCatMenu1_Change();
    void DescField1_TextChange();
    void Event_Open();
    void Event_Close();
    // The checks before a save or a new favourite. False: one message was
    // shown (and the amount field that failed emptied).
    bool DataCheck();
    // Sets the sheet up from Parent before it is first shown.
    void Initialise();

    bool splitMode() const;

    // Escape closes the sheet as its Close button does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    void setFavourite(const entry::FavouriteState &state);
    void favouriteEvent(entry::FavouriteEvent event);
    void showCategoryKind(int row, QRadioButton *expense, QRadioButton *income,
                          QRadioButton *transfer);
    void refillFastMenu();
    const Category *categoryAtRow(int row) const;
    QString sheetTitle() const;
    void saveSingle();
    void saveSplitPart();
    void insertEntry(const Transaction &t);
    // The day and month fields, read as the checks read them.
    TypedDayMonth typedDate() const;
    void followUp();
    void setSplitControlsVisible(bool split);
    bool m_inCloseEvent = false;
};

// The New button of the register: opens the entry sheet on the window, unless
// it has no account or no category yet. Returns the sheet (nullptr when none
// opened).
TransactionNew *OpenTransactionNew(Coinhrbr &doc);
