/*
 * Builds the new-category and edit-category dialogs and ties their controls to the category rules.
 * In the new window the Type radio buttons switch the middle rows. Expense and income show a
 * monthly budget field that the No budget box governs, while a transfer shows a second account
 * popup in the same place and relabels the rows From and To. The edit window fixes the type at
 * opening and shows either the budget field with a Remove box, an Add budget box, or neither, as
 * OpenCategoryEdit decides. Each Save reads the controls into a form, returns if the check refuses
 * it, applies it and reloads the main window's category views.
 */
#include "definitions/CategoryWindows.h"

#include "definitions/DefinitionLists.h"

#include "controls/FixedControls.h"
#include "controls/Title.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/TextField.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace DefinitionRules;
using namespace controls;

namespace {

// Changes only the vertical position and keeps the left edge; used to let controls share a row or
// move out of another's way.
void moveTop(QWidget *w, int top)
{
    w->move(w->x(), top);
}

// A caption a point smaller than the system size (the layout's 12 points
// against a system size of 13); larger would not fit its box.
void slightlySmaller(QWidget *w)
{
    QFont f = w->font();
    // pointSizeF is -1 for a font sized in pixels, so such a font is left unchanged. The scaling
    // is by 12/13, not a fixed point, so an 11-point font becomes about 10.15 points.
    if (f.pointSizeF() > 1)
        f.setPointSizeF(f.pointSizeF() * 12.0 / 13.0);
    w->setFont(f);
}

void fillAccountRows(const Coinhrbr &w, PopupMenu *a, PopupMenu *b)
{
    // Accounts is indexed from 1. Both popups get the same rows in the same order, so row r of
    // either one is account r + 1; with no accounts both stay empty.
    for (int i = 1; i <= w.AccountCount; ++i) {
        a->addRow(w.Accounts[i].Number);
        b->addRow(w.Accounts[i].Number);
    }
}

}   // namespace

// ---------------------------------------------------------------- CategoryNew

CategoryNew::CategoryNew(Coinhrbr *parent)
    : DefinitionWindow(parent, QStringLiteral("CategoryNew"), QStringLiteral("New Category"), QSize(363, 255),
                       QStringLiteral("CategoryNew.Open"))
{
    DescrField = textField(this, 120, 32, 220, 22);
    BudgetText = label(this, QStringLiteral("Description:"), 26, 35, 87, 16);
    AccountText = label(this, QStringLiteral("Account:"), 26, 70, 90, 16);
    AccountMenu = popup(this, 120, 67, 220, 22);
    MonthText = label(this, QStringLiteral("Monthly Budget"), 26, 106, 110, 16);
    // ToMenu shares the budget field's row at a top of 103; the two layouts show only one of them
    // at a time.
    ToMenu = popup(this, 120, 103, 220, 22);
    ToMenu->hide();
    // Created at a top of 125, but expenseOrIncomeLayout moves it up to 103 when Initialise runs.
    MonthlyField = amountField(this, 142, 125, 110, 22);
    accessible::LabelFor(BudgetText, DescrField);
    accessible::LabelFor(AccountText, AccountMenu);
    accessible::LabelFor(MonthText, MonthlyField);
    NoBudgetCB = check(this, QStringLiteral("No budget"), 257, 106, 92, 16);
    // The three radio buttons share this box as parent, so checking one unchecks the others.
    TypeBox = new QGroupBox(QStringLiteral("Type:"), this);
    TypeBox->setGeometry(26, 135, 94, 100);
    accessible::TitleForButtons(TypeBox);
    // The radio buttons sit in the group box; their layout positions are the
    // window's, so place them relative to the box.
    auto radio = [this](const QString &caption, int left, int top, int width, int height) {
        auto *b = new QRadioButton(caption, TypeBox);
        b->setGeometry(left - TypeBox->x(), top - TypeBox->y(), width, height);
        return b;
    };
    // Captions come from KindWord, the same words CategoryEdit shows as its fixed type.
    ExpenseButton = radio(KindWord(CategoryKind::Expense), 33, 159, 75, 20);
    IncomeButton = radio(KindWord(CategoryKind::Income), 33, 181, 80, 20);
    TransferButton = radio(KindWord(CategoryKind::Transfer), 33, 203, 80, 20);
    slightlySmaller(TransferButton);
    // Expense is the starting type; Initialise checks it again, so every opening begins as an
    // expense.
    ExpenseButton->setChecked(true);
    CNCloseButton = button(this, QStringLiteral("Close"), 150, 180, 70, 20);
    SaveButton = button(this, QStringLiteral("Save"), 257, 180, 70, 20);
    SaveButton->setDefault(true);

    connect(CNCloseButton, &QPushButton::clicked, this, &CategoryNew::CNCloseButton_Action);
    // Close leaves without saving, as Cancel does in the edit window.
    cancelKey(CNCloseButton);
    connect(SaveButton, &QPushButton::clicked, this, &CategoryNew::SaveButton_Action);
    // These handlers run on clicked, which a user's click emits but setChecked does not.
    connect(ExpenseButton, &QRadioButton::clicked, this, &CategoryNew::ExpenseButton_Action);
    connect(IncomeButton, &QRadioButton::clicked, this, &CategoryNew::IncomeButton_Action);
    connect(TransferButton, &QRadioButton::clicked, this, &CategoryNew::TransferButton_Action);
    connect(NoBudgetCB, &QCheckBox::clicked, this, &CategoryNew::NoBudgetCB_Action);
}

void CategoryNew::Initialise()
{
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - New Category"));
    // Fills both account popups with the same rows before the layout is chosen.
    fillAccountRows(*Parent, AccountMenu, ToMenu);
    ExpenseButton->setChecked(true);
    // Checking Expense above emits no clicked signal, so the expense layout is applied here
    // directly.
    expenseOrIncomeLayout();
}

// Expense and income share one form: the budget row beside its label. The
// budget field and its label follow the "No budget" box, so switching back
// from a transfer never shows a budget the box has switched off.
void CategoryNew::expenseOrIncomeLayout()
{
    ToMenu->hide();
    // MonthlyField takes over the row that ToMenu uses for a transfer.
    moveTop(MonthlyField, 103);
    // When No budget is checked, the budget field and its label are hidden; when it is unchecked,
    // both are shown.
    const bool budget = !NoBudgetCB->isChecked();
    MonthlyField->setHidden(!budget);
    MonthText->setHidden(!budget);
    NoBudgetCB->show();
    // Restores the captions that the transfer layout replaced with From and To wording.
    AccountText->setText(QStringLiteral("Account:"));
    MonthText->setText(QStringLiteral("Monthly Budget:"));
    // After a transfer, MonthText names ToMenu, so it is pointed back at the budget field here.
    accessible::LabelFor(MonthText, MonthlyField);
}

void CategoryNew::ExpenseButton_Action()
{
    expenseOrIncomeLayout();
}

void CategoryNew::IncomeButton_Action()
{
    // Expense and income differ only in the kind read at Save; the layout is the same.
    expenseOrIncomeLayout();
}

void CategoryNew::TransferButton_Action()
{
    ToMenu->show();
    // The budget field is hidden whatever No budget says; the box keeps its checked state for a
    // later switch back.
    MonthlyField->hide();
    NoBudgetCB->hide();
    AccountText->setText(QStringLiteral("From Account:"));
    // The label now names the To popup, which is always shown for a transfer.
    MonthText->setText(QStringLiteral("To Account:"));
    MonthText->show();
    accessible::LabelFor(MonthText, ToMenu);
}

void CategoryNew::NoBudgetCB_Action()
{
    // Reachable only in the expense and income layouts, where the box is shown.
    const bool hide = NoBudgetCB->isChecked();
    MonthText->setHidden(hide);
    MonthlyField->setHidden(hide);
}

void CategoryNew::SaveButton_Action()
{
    CategoryForm form;
    form.description = DescrField->text();
    // A checked Transfer wins, then Income; with neither checked, the kind is Expense.
    form.kind = TransferButton->isChecked() ? CategoryKind::Transfer
        : IncomeButton->isChecked()         ? CategoryKind::Income
                                            : CategoryKind::Expense;
    // Popup rows are 0-based. Every field goes into the form whatever the type, and the rules
    // decide which ones count.
    form.accountRow = AccountMenu->listIndex();
    form.toRow = ToMenu->listIndex();
    form.budget = MonthlyField->text();
    form.noBudget = NoBudgetCB->isChecked();

    // On refusal the window stays open and ApplyNewCategory is not reached.
    if (refused(CheckNewCategory(*Parent, form), ClearField::Budget, MonthlyField))
        return;
    AppDebug(QStringLiteral("Saving new category."));
    ApplyNewCategory(*Parent, form);
    Parent->WindowModified(Changed::Data, true);
    Parent->PrintSumB->setEnabled(true);
    Parent->NewTrans->setEnabled(true);
    Parent->CategoryMenu->deleteAllRows();
    Parent->ClearAllMenus = true;
    Parent->LoadTransactions();
    // The category list is rebuilt before a row is chosen, because ChooseNewRow ignores a row at
    // or beyond rowCount.
    Parent->CatListBox->deleteAllRows();
    Parent->LoadCategories();
    // Chooses the last row: with 5 categories after the save, that is row 4.
    ChooseNewRow(*Parent, Parent->CatListBox, Parent->CategoryCount - 1);
    accept();
}

void CategoryNew::CNCloseButton_Action()
{
    reject();
}

// Maps named fields to controls; ToAccount gives ToMenu even while it is hidden, and fields this
// window lacks give nullptr.
QWidget *CategoryNew::controlNamed(NamedField field) const
{
    switch (field) {
    case NamedField::Description:
        return DescrField;
    case NamedField::Account:
        return AccountMenu;
    case NamedField::ToAccount:
        return ToMenu;
    case NamedField::Budget:
        return MonthlyField;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- CategoryEdit

CategoryEdit::CategoryEdit(Coinhrbr *parent)
    : DefinitionWindow(parent, QStringLiteral("CategoryEdit"), QStringLiteral("Edit Category"),
                       QSize(320, 222), QStringLiteral("CategoryEdit.Open"))
{
    TypeLabel = label(this, QStringLiteral("Type:"), 19, 12, 60, 16);
    TypeText = label(this, QStringLiteral("Type"), 120, 12, 60, 16);
    AccountT = label(this, QStringLiteral("Account:"), 19, 45, 90, 16);
    AccountMenu = popup(this, 120, 42, 170, 22);
    ToText = label(this, QStringLiteral("Account to:"), 20, 75, 90, 20);
    // The To row stays hidden until Initialise finds a transfer.
    slightlySmaller(ToText);
    ToText->hide();
    ToMenu = popup(this, 120, 75, 170, 22);
    ToMenu->hide();
    // The category row at 82 to 85 overlaps the To popup, which spans 75 to 97; for a transfer,
    // Initialise moves it down to 105.
    CatLabel = label(this, QStringLiteral("Category:"), 19, 85, 60, 16);
    CategoryField = textField(this, 120, 82, 151, 22);
    BudgetLabel = label(this, QStringLiteral("Monthly"), 19, 125, 66, 16);
    MonthlyField = amountField(this, 120, 122, 151, 22);
    accessible::LabelFor(AccountT, AccountMenu);
    accessible::LabelFor(ToText, ToMenu);
    accessible::LabelFor(CatLabel, CategoryField);
    accessible::LabelFor(BudgetLabel, MonthlyField);
    // The Add budget box sits where the budget label and field are; Initialise shows at most one
    // of the two.
    AddBBox = check(this, QStringLiteral(" Add budget"), 20, 120, 100, 25);
    AddBBox->hide();
    RemBBox = check(this, QStringLiteral(" Remove budget"), 20, 153, 152, 20);
    CancelButton = button(this, QStringLiteral("Cancel"), 45, 181, 70, 20);
    SaveButton = button(this, QStringLiteral("Save"), 186, 181, 70, 20);
    SaveButton->setDefault(true);

    connect(CancelButton, &QPushButton::clicked, this, &CategoryEdit::CancelButton_Action);
    cancelKey(CancelButton);
    connect(SaveButton, &QPushButton::clicked, this, &CategoryEdit::SaveButton_Action);
    connect(AddBBox, &QCheckBox::clicked, this, &CategoryEdit::AddBBox_Action);
    connect(RemBBox, &QCheckBox::clicked, this, &CategoryEdit::RemBBox_Action);
}

void CategoryEdit::Initialise()
{
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Edit Category"));
    const int index = Parent->CategoryIndex;
    // Categories are indexed from 1. An index outside 1..CategoryCount leaves the popups unfilled,
    // the fields empty and Save disabled.
    if (index <= 0 || index > Parent->CategoryCount) {
        SaveButton->setEnabled(false);
        return;
    }
    fillAccountRows(*Parent, AccountMenu, ToMenu);
    const CategoryEditOpening o = OpenCategoryEdit(*Parent, index);
    TypeText->setText(KindWord(o.kind));
    // The type cannot change here. Only a transfer shows the To row, never shows Add budget, and
    // pushes the category row down.
    if (o.kind == CategoryKind::Transfer) {
        AccountT->setText(QStringLiteral("Account from:"));
        ToText->show();
        ToMenu->show();
        AddBBox->hide();
        moveTop(CatLabel, 105);
        moveTop(CategoryField, 105);
    }
    AccountMenu->setListIndex(o.fromRow);
    // Read back from the popup rather than copied from o, so they hold what listIndex gives at
    // Save when the user leaves the popup alone; Save passes them on as the rows at opening.
    FromIndex = AccountMenu->listIndex();
    ToMenu->setListIndex(o.toRow);
    ToIndex = ToMenu->listIndex();
    CategoryField->setText(o.description);

    // BudgetControls::Field shows the field, its label and Remove budget; AddBox shows only Add
    // budget; any other value hides all four.
    const bool field = o.budget == BudgetControls::Field;
    MonthlyField->setText(o.budgetText);
    MonthlyField->setHidden(!field);
    BudgetLabel->setHidden(!field);
    RemBBox->setHidden(!field);
    AddBBox->setHidden(o.budget != BudgetControls::AddBox);
}

void CategoryEdit::AddBBox_Action()
{
    // Swaps the box for the budget row, so budgetShown is true at Save. The hidden box cannot be
    // clicked again to undo this.
    AddBBox->hide();
    MonthlyField->show();
    BudgetLabel->show();
    RemBBox->show();
}

void CategoryEdit::RemBBox_Action()
{
    // Checking the box clears the amount; unchecking it does not bring the text back.
    if (RemBBox->isChecked())
        MonthlyField->clear();
}

void CategoryEdit::SaveButton_Action()
{
    const int index = Parent->CategoryIndex;
    CategoryEditForm form;
    form.description = CategoryField->text();
    form.accountRow = AccountMenu->listIndex();
    form.toRow = ToMenu->listIndex();
    form.fromRowAtOpening = FromIndex;
    form.toRowAtOpening = ToIndex;
    // Whether the budget row is offered, taken from isHidden so that it also holds for a window
    // that is never shown.
    form.budgetShown = !MonthlyField->isHidden();
    form.removeBudget = RemBBox->isChecked();
    form.budget = MonthlyField->text();

    if (refused(CheckCategoryEdit(*Parent, index, form), ClearField::Budget, MonthlyField))
        return;
    ApplyCategoryEdit(*Parent, index, form);
    Parent->WindowModified(Changed::Data, true);
    Parent->CatListBox->deleteAllRows();
    Parent->LoadCategories();
    // Marks the graph out of date and sets ClearAllMenus, both before the full redisplay runs.
    Parent->GraphValid = false;
    Parent->ClearAllMenus = true;
    Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("CatEditSave"));
    accept();
}

void CategoryEdit::CancelButton_Action()
{
    reject();
}

QWidget *CategoryEdit::controlNamed(NamedField field) const
{
    // Maps named fields to controls; CategoryField stands for Description, and fields this window
    // lacks give nullptr.
    switch (field) {
    case NamedField::Description:
        return CategoryField;
    case NamedField::Account:
        return AccountMenu;
    case NamedField::ToAccount:
        return ToMenu;
    case NamedField::Budget:
        return MonthlyField;
    default:
        return nullptr;
    }
}
