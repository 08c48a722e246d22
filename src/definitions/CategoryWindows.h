#pragma once
// The new-category and edit-category windows: window-modal dialogs on the
// document window, binding their controls to the rules of
// document/DefinitionRules.h.
//
// Visibility is always asked with isHidden(): a dialog driven by a test script
// is never shown, yet its controls keep their own shown/hidden state.

#include "controls/PopupMenu.h"
#include "definitions/DefinitionWindow.h"

class Coinhrbr;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CategoryNew : public DefinitionWindow {
    Q_OBJECT
public:
    explicit CategoryNew(Coinhrbr *parent);

    QLineEdit *DescrField = nullptr;
    QLabel *BudgetText = nullptr;   // "Description:"
    QLabel *AccountText = nullptr;
    PopupMenu *AccountMenu = nullptr;
    QLabel *MonthText = nullptr;
    PopupMenu *ToMenu = nullptr;
    QLineEdit *MonthlyField = nullptr;
    QCheckBox *NoBudgetCB = nullptr;
    QGroupBox *TypeBox = nullptr;
    QRadioButton *ExpenseButton = nullptr;
    QRadioButton *IncomeButton = nullptr;
    QRadioButton *TransferButton = nullptr;
    QPushButton *CNCloseButton = nullptr;
    QPushButton *SaveButton = nullptr;

    void CNCloseButton_Action();
    void SaveButton_Action();
    void ExpenseButton_Action();
    void IncomeButton_Action();
    void TransferButton_Action();
    void NoBudgetCB_Action();
    void Initialise();

protected:
    QWidget *controlNamed(NamedField field) const override;

private:
    void expenseOrIncomeLayout();
};

class CategoryEdit : public DefinitionWindow {
    Q_OBJECT
public:
    explicit CategoryEdit(Coinhrbr *parent);

    int ToIndex = -1;     // To popup row at opening (-1 none)
    int FromIndex = -1;   // account popup row at opening (-1 none)

    QLabel *TypeLabel = nullptr;
    QLabel *TypeText = nullptr;
    QLabel *AccountT = nullptr;
    PopupMenu *AccountMenu = nullptr;
    QLabel *ToText = nullptr;
    PopupMenu *ToMenu = nullptr;
    QLabel *CatLabel = nullptr;
    QLineEdit *CategoryField = nullptr;
    QLabel *BudgetLabel = nullptr;
    QLineEdit *MonthlyField = nullptr;
    QCheckBox *AddBBox = nullptr;
    QCheckBox *RemBBox = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *SaveButton = nullptr;

    void CancelButton_Action();
    void SaveButton_Action();
    void AddBBox_Action();
    void RemBBox_Action();
    void Initialise();

protected:
    QWidget *controlNamed(NamedField field) const override;
};
