#pragma once
// The sheet in which new transactions are typed, one after another, until the
// user closes it: single entries, entries split over several categories, and
// the favourites ("defines") that fill it.
//
// The rules it follows live in document/EntryRules.h; the sheet reads its
// controls, calls them and writes the results back. Its change handlers are
// connected to signals that also fire on changes made by code (textChanged,
// PopupMenu::change, toggled): filling a field counts as editing it, which is
// why the code that fills fields clears the loaded-favourite state first.

#include "document/EntryRules.h"
#include "entry/EntrySheet.h"
#include "entry/SheetControls.h"

#include <QPointer>

class Coinhrbr;
class PopupMenu;
class QLabel;
class QPushButton;
class QRadioButton;

class TransactionNew : public EntrySheet, public sheet::TransactionBlock {
    Q_OBJECT
public:
    explicit TransactionNew(Coinhrbr *parent);
    ~TransactionNew() override;

    // ---- State ---------------------------------------------------------------
    // Loaded / Unchanged and the define button's caption.
    entry::FavouriteState Favourite;
    bool Deleting = false;         // never set
    bool Saving = false;           // never set
    bool NewMonth = false;         // the last save opened a new month
    bool ThreadComplete = false;   // never set
    // Splits, SplitType and the running balance of the current split.
    entry::SplitProgress Split;
    QPointer<Coinhrbr> Parent;

    // ---- Controls -------------------------------------------------------------
    // (the transaction block's are sheet::TransactionBlock's)
    QLabel *StaticText2 = nullptr;
    PopupMenu *FastMenu = nullptr;
    QPushButton *TNCloseButton = nullptr;
    QPushButton *DefinePB = nullptr;
    QPushButton *SaveButton = nullptr;

    // ---- Handlers ---------------------------------------------------------------
    void TNCloseButton_Action();
    void SaveButton_Action();
    void AmntField_TextChange();
    void NTCatMenu_Change();
    void DescField_TextChange();
    void DefinePB_Action();
    void FastMenu_Change();
    void SplitBox_Action();
    void AmntField1_TextChange();
    void NTCatMenu1_Change();
    void DescField1_TextChange();
    void Event_Close() override;
    // The checks before a save or a new favourite. False: one message was
    // shown (and the amount field that failed emptied).
    bool DataCheck();
    // Sets the sheet up from Parent before it is first shown.
    void Initialise();

    bool splitMode() const;

protected:
    void closeButtonAction() override { TNCloseButton_Action(); }
    QLineEdit *firstField() const override { return DayField; }

private:
    void CreateControls();
    void setFavourite(const entry::FavouriteState &state);
    void favouriteEvent(entry::FavouriteEvent event);
    void showCategoryKind(int row, QRadioButton *expense, QRadioButton *income, QRadioButton *transfer);
    void refillFastMenu();
    // A favourite's command done: the keys go back to the entry's fields,
    // where Return saves, at the amount a favourite fills first.
    void keysBackToTheEntry();
    const Category *categoryAtRow(int row) const;
    QString sheetTitle() const;
    void saveSingle();
    void saveSplitPart();
    void insertEntry(const Transaction &t);
    // Where the last saved entry stands in the ledger, for the register to
    // choose once it is redisplayed.
    int m_savedAt = 0;
    QString m_told;   // what a screen reader hears of the last save
    // The day and month fields, read as the checks read them.
    TypedDayMonth typedDate() const;
    void followUp();
    void setSplitControlsVisible(bool split);
};

// The New button of the register: opens the entry sheet on the window, unless
// it has no account or no category yet. Returns the sheet (nullptr when none
// opened).
TransactionNew *OpenTransactionNew(Coinhrbr &doc);
