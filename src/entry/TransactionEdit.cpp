/*
 * Edits one ledger entry of a document window in a window-modal sheet that deletes itself when
 * closed. OpenTransactionEdit stores the entry's position in the document's TransIndex, and
 * Initialise and the Save action read it back from there. Initialise fills the controls from the
 * ledger and rebuilds the category menu. Save reads the fields and stops at the first problem
 * CheckEditFields reports. It may then ask a balance warning with the sheet hidden, refuses an
 * amount that is too large, applies the edit and marks the document changed. Last it either opens
 * the due automatic transactions or redisplays the register, and closes. Menu rows count from 0,
 * while categories and ledger entries count from 1.
 */
#include "entry/TransactionEdit.h"

#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "document/CategoryKinds.h"
#include "document/EntryRules.h"
#include "entry/BalanceW.h"
#include "entry/DueAutomatics.h"
#include "entry/EntryHandlers.h"
#include "entry/UpDownArrows.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/TextField.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace controls;
using namespace entry;

TransactionEdit::TransactionEdit(Coinhrbr *parent) : EntrySheet(parent), Parent(parent)
{
    setObjectName(QStringLiteral("TransactionEdit"));
    // The sheet is freed once it closes, so the pointer OpenTransactionEdit returns must not be
    // kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the parent document window is blocked while the sheet is up; other windows stay usable.
    setWindowModality(Qt::WindowModal);
    SetTitle(this, QStringLiteral("Edit Transaction"));
    resize(450, 257);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    CreateControls();
}

void TransactionEdit::CreateControls()
{
    DayText = label(this, QStringLiteral("Day:"), 13, 24, 48, 16);
    DayField = field(this, 78, 21, 30, 22);
    DayArrows = new UpDownArrows(this);
    DayArrows->setGeometry(112, 21, 13, 23);
    MonthText = label(this, QStringLiteral("Month:"), 164, 24, 60, 16);
    MonthField = field(this, 241, 21, 30, 22);
    MonthArrows = new UpDownArrows(this);
    MonthArrows->setGeometry(275, 21, 13, 23);
    YearLabel = label(this, QStringLiteral("Year"), 322, 24, 37, 16);
    YearText = label(this, QStringLiteral("0000"), 367, 24, 60, 16);
    TypeLabe = label(this, QStringLiteral("Type:"), 13, 74, 60, 16);
    TypeText = label(this, QStringLiteral("Type"), 78, 74, 60, 16);
    CatLabel = label(this, QStringLiteral("Category:"), 164, 74, 60, 16);
    ETCatMenu = popup(this, 241, 73, 141, 20);
    DescText = label(this, QStringLiteral("Description:"), 13, 113, 90, 16);
    DescField = textField(this, 102, 110, 280, 22);
    AmountText = label(this, QStringLiteral("Amount:"), 13, 157, 70, 16);
    AmountField = amountField(this, 102, 154, 100, 22);
    LabelDayMonth(DayText, MonthText);
    accessible::LabelFor(CatLabel, ETCatMenu);
    accessible::LabelFor(DescText, DescField);
    accessible::LabelFor(AmountText, AmountField);
    OKTickBox = check(this, QStringLiteral("OK"), 248, 154, 40, 22);
    OmitBox = check(this, QStringLiteral("Omit"), 315, 154, 80, 22);
    for (QCheckBox *c : {OKTickBox, OmitBox}) {
        // Size 12 in the screen's units: points here would outgrow the boxes.
        QFont f = c->font();
        f.setPixelSize(12);
        c->setFont(f);
    }
    CloseButton1 = button(this, QStringLiteral("Close"), 84, 204, 60, 20);
    SaveButton = button(this, QStringLiteral("Save"), 267, 204, 60, 20);
    SaveButton->setDefault(true);

    // As the sheet reads: the category's row above the description, the OK
    // and Omit boxes beside the amount, then the buttons.
    keyboardOrder({DayField, MonthField, ETCatMenu, DescField, AmountField, OKTickBox, OmitBox, CloseButton1,
                   SaveButton});

    connect(CloseButton1, &QPushButton::clicked, this, &TransactionEdit::CloseButton1_Action);
    connect(SaveButton, &QPushButton::clicked, this, &TransactionEdit::SaveButton_Action);
    connect(ETCatMenu, &PopupMenu::change, this, &TransactionEdit::ETCatMenu_Change);
    // The sheet is the connection context of the arrow lambdas, so they go with it.
    ConnectArrows(this);
}

void TransactionEdit::Initialise()
{
    // Without the document window there is nothing to read, and the fields keep the texts they
    // were made with.
    if (!Parent)
        return;
    Coinhrbr &d = *Parent;
    // The title changes even when the index is out of range, and Event_Close gives it back either
    // way.
    SetTitle(&d, d.MyTitle + QStringLiteral(" - Edit Transaction"));
    // Ledger positions run from 1 to EntryCount; outside that range the controls stay unfilled.
    if (d.TransIndex < 1 || d.TransIndex > d.EntryCount)
        return;
    // The menu is rebuilt on each call and stays disabled when the document has no categories.
    ETCatMenu->deleteAllRows();
    ETCatMenu->setEnabled(false);
    if (d.CategoryCount > 0) {
        // Category 1 becomes row 0, category 2 row 1, and so on.
        for (int i = 1; i <= d.CategoryCount; ++i)
            ETCatMenu->addRow(d.Categories[i].Description);
        ETCatMenu->setEnabled(true);
    }
    const Transaction &t = d.Ledger[d.TransIndex];
    DayField->setText(QString::number(t.Day));
    MonthField->setText(QString::number(t.Month));
    // The old date packs month and day as one number, e.g. 14 March gives 3 * 100 + 14 = 314;
    // ApplyEdit receives it with the new fields.
    OldDate = t.Month * 100 + t.Day;
    YearText->setText(CoinhrbrData::YearLabelOf(d.Year, d.StartMonth));
    // Minus one turns the 1-based category index into the menu's 0-based row.
    ETCatMenu->setListIndex(d.GetCatIndex(CategoryKeyOf(t.Kind)) - 1);
    DescField->setText(t.Description);
    TypeText->setText(KindWord(KindOf(t)));
    OKTickBox->setChecked(t.OKTick);
    OmitBox->setChecked(t.Omit);
    AmountField->setText(TypedAmountText(t.Amount));
}

void TransactionEdit::ETCatMenu_Change()
{
    if (!Parent)
        return;
    const int row = ETCatMenu->listIndex();
    // A row with no category behind it, such as -1 for nothing chosen, leaves the type label as it
    // was.
    if (row < 0 || row + 1 > Parent->CategoryCount)
        return;
    const Category &c = Parent->Categories[row + 1];
    // The type shown follows the category now chosen, not the kind the entry was saved with.
    TypeText->setText(KindWord(KindOf(c)));
}

void TransactionEdit::SaveButton_Action()
{
    AppDebug(QStringLiteral("Saving transaction"));
    if (!Parent)
        return;
    Coinhrbr &d = *Parent;
    // An entry that is no longer there cannot be saved over.
    if (d.TransIndex < 1 || d.TransIndex > d.EntryCount) {
        close();
        return;
    }

    EditFields f;
    f.day = DayField->text();
    f.month = MonthField->text();
    f.description = DescField->text();
    f.amount = AmountField->text();
    f.categoryRow = ETCatMenu->listIndex();
    f.okTick = OKTickBox->isChecked();
    f.omit = OmitBox->isChecked();
    // An empty string means the fields passed. Otherwise the message is shown and the sheet stays
    // open with nothing saved.
    const QString problem = CheckEditFields(f, d);
    if (!problem.isEmpty()) {
        Interaction::current().message(problem, this);
        return;
    }
    const TypedAmount typed = ReadTypedAmount(f.amount);
    NewAmount = typed.amount;
    // Row 0 is category 1, hence the plus one.
    const Category c = d.Categories[f.categoryRow + 1];

    // The question is asked only when the document wants balance warnings and this edit changes
    // the balance. The sheet hides while it is asked and the title names the warning; both come
    // back afterwards, and a No leaves the sheet open with nothing saved.
    if (NeedsBalanceWarning(d) && EditChangesBalance(d.Ledger[d.TransIndex], c, NewAmount)) {
        SetTitle(&d, QStringLiteral("Coinharbor - Balance Warning"));
        hide();
        const bool go = AskBalanceWarning(d, QStringLiteral("Editing "));
        show();
        SetTitle(&d, d.MyTitle + QStringLiteral(" - Edit Transaction"));
        if (!go)
            return;
    }

    // The too-large amount is refused only after any balance warning; the amount field is emptied
    // for retyping.
    if (typed.status == TypedAmountStatus::TooLarge) {
        Interaction::current().message(QStringLiteral("Amount is too large"), this);
        AmountField->clear();
        return;
    }

    const EditOutcome out = ApplyEdit(d, d.TransIndex, f, c, NewAmount, OldDate);
    // NewMonth is ORed, so a new month seen earlier is kept until the automatics step below clears
    // it.
    NewMonth = NewMonth || out.newMonth;
    d.WindowModified(Changed::Data, true);
    if (d.JumpFromPanel)
        d.ClearCMMenus = true;

    bool shown = false;
    // Both flags are cleared before the automatics window is asked for. If there is no opener, or
    // it shows nothing, the register is redisplayed below instead.
    if (NewMonth && d.AutomaticCount > 0) {
        NewMonth = false;
        d.AutoAll = false;
        if (HasDueAutomaticsOpener()) {
            SetTitle(&d, QStringLiteral("Coinharbor - Automatic Transactions"));
            hide();
            shown = OpenDueAutomatics(d);
        }
    }
    // The redisplay runs at once here rather than through Threader. It chooses the edited entry at
    // its new position, out.position, unless the display was skipped.
    if (!shown && Parent) {
        Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("TransEditSave"));
        if (!Parent->SkipTransactionDisplay)
            ChooseRegisterEntry(*Parent, out.position);
    }
    // Closing runs Event_Close once through EntrySheet, which gives the document window its title
    // back.
    close();
}

void TransactionEdit::CloseButton1_Action()
{
    close();
}

void TransactionEdit::Event_Close()
{
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
    AppDebug(QStringLiteral("TransactionEdit closing"));
}

void TransactionEdit::Event_Open()
{
    AppDebug(QStringLiteral("TransactionEdit.Open"));
}

TransactionEdit *OpenTransactionEdit(Coinhrbr &doc, int transIndex)
{
    // The position is stored before the sheet is made because Initialise and Save read it from the
    // document, not from the sheet.
    doc.TransIndex = transIndex;
    auto *sheet = new TransactionEdit(&doc);
    sheet->Initialise();
    sheet->show();
    return sheet;
}
