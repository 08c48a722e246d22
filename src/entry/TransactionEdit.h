#pragma once
// The sheet that changes one entry of the ledger in place: date, description,
// category, amount and the OK and Omit marks. A changed date moves the entry
// to its place in date order. A new sheet is made for every edit; it closes
// itself after a save.

#include "core/Money.h"
#include "entry/EntrySheet.h"
#include "entry/SheetControls.h"

#include <QPointer>

class Coinhrbr;
class PopupMenu;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TransactionEdit : public EntrySheet, public sheet::DayMonthControls {
    Q_OBJECT
public:
    explicit TransactionEdit(Coinhrbr *parent);

    bool NewMonth = false;
    Money NewAmount;
    int OldDate = 0;   // Month * 100 + Day when loaded
    QPointer<Coinhrbr> Parent;

    QLabel *DayText = nullptr;
    QLabel *MonthText = nullptr;
    QLabel *YearLabel = nullptr;
    QLabel *YearText = nullptr;
    QLabel *TypeLabe = nullptr;
    QLabel *TypeText = nullptr;
    QLabel *CatLabel = nullptr;
    PopupMenu *ETCatMenu = nullptr;
    QLabel *DescText = nullptr;
    QLineEdit *DescField = nullptr;
    QLabel *AmountText = nullptr;
    QLineEdit *AmountField = nullptr;
    QCheckBox *OKTickBox = nullptr;
    QCheckBox *OmitBox = nullptr;
    QPushButton *CloseButton1 = nullptr;
    QPushButton *SaveButton = nullptr;

    void CloseButton1_Action();
    void SaveButton_Action();
    void ETCatMenu_Change();
    void Event_Close() override;
    void Event_Open() override;
    // Loads the entry at Parent->TransIndex.
    void Initialise();

protected:
    void closeButtonAction() override { CloseButton1_Action(); }
    QLineEdit *firstField() const override { return DayField; }

private:
    void CreateControls();
};

// Opens the edit sheet on the entry at ledger position transIndex (the register
// and the category-in-month view both open it this way). Returns the sheet.
TransactionEdit *OpenTransactionEdit(Coinhrbr &doc, int transIndex);
