/*
 * Runs the sheet for typing new transactions. OpenTransactionNew refuses a document with no
 * account or no category, saves the register's scroll position and account row, then builds the
 * sheet and calls Initialise, which fills the category and favourites popups from Parent and
 * restores the last day and month. Edits of fields and popups report to favouriteEvent, which
 * steps the Favourite state and the define button's caption, and DefinePB_Action deletes, updates
 * or creates a favourite. SaveButton_Action checks, then saveSingle or saveSplitPart inserts the
 * entry and sets m_savedAt and m_told, and followUp either offers due automatics for a new month
 * or runs Threader.
 */
#include "entry/TransactionNew.h"

#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "entry/BalanceW.h"
#include "entry/DueAutomatics.h"
#include "entry/SheetControls.h"
#include "entry/Threader.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/SpokenFigure.h"
#include "screenreader/AccessibleAnnouncement.h"
#include "screenreader/AccessibleNames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace entry;
using namespace controls;

namespace {

// Window heights: SplitBox_Action switches between the single-line and the split height,
// Initialise sets the single height before the first show, and kLaidOutHeight is the constructor's
// starting size.
constexpr int kSingleHeight = 257;
constexpr int kSplitHeight = 382;
constexpr int kLaidOutHeight = 355;

}   // namespace

// With WA_DeleteOnClose set, closing the sheet deletes it, so nothing may use the sheet after
// close(). The controls are built here, but their contents wait for Initialise, which needs
// Parent's categories and favourites.
TransactionNew::TransactionNew(Coinhrbr *parent) : EntrySheet(parent), Parent(parent)
{
    setObjectName(QStringLiteral("TransactionNew"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    SetTitle(this, QStringLiteral("New Transaction"));
    setMinimumSize(64, 64);
    resize(464, kLaidOutHeight);
    CreateControls();
}

TransactionNew::~TransactionNew() = default;

void TransactionNew::CreateControls()
{
    // Geometry is fixed pixels (x, y, width, height); the Close, define and Save buttons start at
    // y 220 and SplitBox_Action moves them to 345 in split mode.
    StaticText2 = label(this, QStringLiteral("Pre-defined Transactions:"), 40, 16, 165, 16);
    FastMenu = popup(this, 255, 13, 155, 22);
    accessible::LabelFor(StaticText2, FastMenu);
    CreateEntryControls(this, 0);
    TNCloseButton = button(this, QStringLiteral("Close"), 40, 220, 70, 20);
    DefinePB = button(this, kMakeDefine, 160, 220, 130, 20);
    SaveButton = button(this, QStringLiteral("Save"), 340, 220, 70, 20);
    // As the default button, Save is pressed by Return in the entry's fields, which is where
    // keysBackToTheEntry puts the keys after a favourite command.
    SaveButton->setDefault(true);
    // The split line's controls are built now and hidden by Initialise until the Split box is
    // ticked.
    CreateSplitControls(this, 0);

    // Tab runs as the sheet reads, as in the QIF review's same block: the
    // OK and Omit boxes beside the amount, Split beside the category, the
    // split line below, then the buttons.
    keyboardOrder({FastMenu, DayField, MonthField, AmntField, OKTickBox, OmitBox, NTCatMenu, SplitBox, DescField,
                   AmntField1, OKTickBox1, NTCatMenu1, DescField1, TNCloseButton, DefinePB, SaveButton});

    connect(TNCloseButton, &QPushButton::clicked, this, &TransactionNew::TNCloseButton_Action);
    connect(SaveButton, &QPushButton::clicked, this, &TransactionNew::SaveButton_Action);
    connect(DefinePB, &QPushButton::clicked, this, &TransactionNew::DefinePB_Action);
    // Both amount fields and both description fields send the same favourite events, so an edit on
    // the split line changes the define caption just as one on the main line does.
    connect(AmntField, &QLineEdit::textChanged, this, &TransactionNew::AmntField_TextChange);
    connect(DescField, &QLineEdit::textChanged, this, &TransactionNew::DescField_TextChange);
    connect(NTCatMenu, &PopupMenu::change, this, &TransactionNew::NTCatMenu_Change);
    connect(FastMenu, &PopupMenu::change, this, &TransactionNew::FastMenu_Change);
    // Chosen in the open list, the favourite is chosen for good. On the closed
    // popup arrows and typed letters may go on to another one: the keys stay.
    connect(FastMenu, &PopupMenu::chosenFromList, this, &TransactionNew::keysBackToTheEntry);
    connect(AmntField1, &QLineEdit::textChanged, this, &TransactionNew::AmntField1_TextChange);
    connect(DescField1, &QLineEdit::textChanged, this, &TransactionNew::DescField1_TextChange);
    connect(NTCatMenu1, &PopupMenu::change, this, &TransactionNew::NTCatMenu1_Change);
    // toggled fires on ticking and unticking alike; SplitBox_Action reads the box to know which
    // way to lay out.
    connect(SplitBox, &QCheckBox::toggled, this, &TransactionNew::SplitBox_Action);
    ConnectArrows(this);
}

bool TransactionNew::splitMode() const
{
    return SplitBox->isChecked();
}

QString TransactionNew::sheetTitle() const
{
    // Empty once the document is gone; Initialise and the balance warning set the parent's title
    // with it.
    return Parent ? Parent->MyTitle + QStringLiteral(" - New Transaction") : QString();
}

const Category *TransactionNew::categoryAtRow(int row) const
{
    // Popup rows are zero-based while Categories is used from index 1, so row r names Categories[r
    // + 1]. With CategoryCount 3, row 0 gives Categories[1], row 3 fails because 4 > 3, and row -1
    // (nothing chosen) gives nullptr; the size test also stops a count larger than the vector.
    if (!Parent || row < 0 || row + 1 > Parent->CategoryCount || row + 1 >= Parent->Categories.size())
        return nullptr;
    return &Parent->Categories[row + 1];
}

// ---------------------------------------------------------------- set-up

void TransactionNew::Initialise()
{
    // Each popup is emptied before it is filled, so the rows are not doubled. With no categories
    // the category popups stay disabled and Save is not enabled here.
    AppDebug(QStringLiteral("Opening TransactionNew"));
    if (!Parent)
        return;
    SetTitle(Parent, sheetTitle());
    YearText->setText(CoinhrbrData::YearLabelOf(Parent->Year, Parent->StartMonth));

    NTCatMenu->deleteAllRows();
    NTCatMenu1->deleteAllRows();
    NTCatMenu->setEnabled(false);
    NTCatMenu1->setEnabled(false);
    if (Parent->CategoryCount > 0) {
        // Index 0 of Categories is skipped: category i becomes row i - 1 in both popups, the
        // mapping categoryAtRow reverses.
        for (int i = 1; i <= Parent->CategoryCount; ++i) {
            NTCatMenu->addRow(Parent->Categories[i].Description);
            NTCatMenu1->addRow(Parent->Categories[i].Description);
        }
        NTCatMenu->setEnabled(true);
        NTCatMenu1->setEnabled(true);
        SaveButton->setEnabled(true);
    }

    FastMenu->deleteAllRows();
    FastMenu->setEnabled(false);
    // The favourites popup stays disabled when there are none, so FastMenu_Change cannot be
    // reached from an empty list.
    if (Parent->FastCodeCount > 0) {
        refillFastMenu();
        FastMenu->setEnabled(true);
    }

    // LastDay and LastMonth are written by insertEntry, so a new sheet opens on the date of the
    // last entry saved.
    if (!Parent->LastDay.isEmpty())
        DayField->setText(Parent->LastDay);
    if (!Parent->LastMonth.isEmpty())
        MonthField->setText(Parent->LastMonth);

    // Whatever size the constructor gave, the sheet starts in single-line mode.
    resize(width(), kSingleHeight);
    setSplitControlsVisible(false);
}

void TransactionNew::setSplitControlsVisible(bool split)
{
    // The split line's category and description lie below the single-line
    // sheet's edge: hidden there, so Tab cannot land in a field nobody sees.
    for (QWidget *w : splitControls())
        w->setVisible(split);
}

// Callers enable the popup afterwards. FastCodes is used from index 1 like Categories, so row r is
// FastCodes[r + 1], as FastMenu_Change reads it.
void TransactionNew::refillFastMenu()
{
    FastMenu->deleteAllRows();
    for (int i = 1; i <= Parent->FastCodeCount; ++i)
        FastMenu->addRow(Parent->FastCodes[i].Name);
}

// ---------------------------------------------------------------- mode switch

void TransactionNew::SplitBox_Action()
{
    // In split mode the whole entry's amount becomes the Total, the main description and type
    // group are hidden, the split line's amount, OK box and type group appear, the buttons drop to
    // y 345, and the favourites popup, category label, OK and Omit boxes are disabled.
    if (splitMode()) {
        resize(width(), kSplitHeight);
        TNCloseButton->move(230, 345);
        DefinePB->move(DefinePB->x(), 345);
        DefinePB->hide();
        SaveButton->move(SaveButton->x(), 345);
        SaveButton->setText(QStringLiteral("Submit"));
        SplitT->show();
        SplitLine1->show();
        DescText->hide();
        DescField->hide();
        TypeGrpBox->hide();
        TypeGrpBox1->show();
        AmntText->setText(QStringLiteral("Total:"));
        AmntText1->show();
        AmntField1->show();
        OKTickBox1->show();
        setSplitControlsVisible(true);
        for (QWidget *w : std::initializer_list<QWidget *> {CatText, OKTickBox, OmitBox, FastMenu})
            w->setEnabled(false);
        Split.start();
        moveEntryToSplit();
    } else {
        // The single-line layout goes back to the positions CreateControls gave; Split is left as
        // it is and starts again only when the box is next ticked.
        resize(width(), kSingleHeight);
        TNCloseButton->move(40, 220);
        DefinePB->move(DefinePB->x(), 220);
        DefinePB->show();
        SaveButton->move(SaveButton->x(), 220);
        SaveButton->setText(QStringLiteral("Save"));
        SplitT->hide();
        SplitLine1->hide();
        DescText->show();
        DescField->show();
        TypeGrpBox->show();
        TypeGrpBox1->hide();
        AmntText->setText(QStringLiteral("Amount:"));
        AmntText1->hide();
        AmntField1->hide();
        OKTickBox1->hide();
        setSplitControlsVisible(false);
        for (QWidget *w : std::initializer_list<QWidget *> {CatText, NTCatMenu, OKTickBox, OmitBox, FastMenu})
            w->setEnabled(true);
    }
}

// ---------------------------------------------------------------- type buttons and edits

void TransactionNew::setFavourite(const FavouriteState &state)
{
    // The caption is the state's only visible sign, so each change of state passes through here to
    // keep the two together.
    Favourite = state;
    DefinePB->setText(Favourite.Caption);
}

void TransactionNew::favouriteEvent(FavouriteEvent event)
{
    // NextFavouriteState decides the next state; the sheet only reports what happened.
    setFavourite(NextFavouriteState(Favourite, event));
}

void TransactionNew::showCategoryKind(int row, QRadioButton *expense, QRadioButton *income,
                                      QRadioButton *transfer)
{
    // A negative row or one past the categories leaves the type buttons as they were. Expense is
    // tested before Transfer, so a category marked as both shows as an expense; any other category
    // shows as income.
    const Category *c = categoryAtRow(row);
    if (!c)
        return;
    if (c->Expense)
        expense->setChecked(true);
    else if (c->Transfer)
        transfer->setChecked(true);
    else
        income->setChecked(true);
}

void TransactionNew::AmntField_TextChange()
{
    favouriteEvent(FavouriteEvent::AmountOrCategoryEdited);
}
// The split line's amount sends the same event as the main amount.
void TransactionNew::AmntField1_TextChange()
{
    favouriteEvent(FavouriteEvent::AmountOrCategoryEdited);
}
void TransactionNew::DescField_TextChange()
{
    favouriteEvent(FavouriteEvent::DescriptionEdited);
}
void TransactionNew::DescField1_TextChange()
{
    favouriteEvent(FavouriteEvent::DescriptionEdited);
}

void TransactionNew::NTCatMenu_Change()
{
    favouriteEvent(FavouriteEvent::AmountOrCategoryEdited);
    // The type buttons follow the chosen category rather than being chosen on their own.
    showCategoryKind(NTCatMenu->listIndex(), ExpenseB, IncomeB, TransferB);
}

void TransactionNew::NTCatMenu1_Change()
{
    favouriteEvent(FavouriteEvent::AmountOrCategoryEdited);
    showCategoryKind(NTCatMenu1->listIndex(), ExpenseB1, IncomeB1, TransferB1);
}

// ---------------------------------------------------------------- favourites

namespace {

// What choosing a favourite filled in, as a screen reader is to hear it:
// "Corner shop: $12.50, Groceries", the amount as the lists say it.
QString favouriteTold(const FastCode &fc, const Category &c)
{
    // The amount is spoken only when the favourite's stored amount reads as a valid typed amount;
    // otherwise only the name and category are said, as in "Rent: Housing".
    QStringList filled;
    if (const TypedAmount a = ReadTypedAmount(fc.Amount); a.ok())
        filled << accessible::SpokenFigure(a.amount.FormatValue(true));
    filled << c.Description;
    return fc.Name + QStringLiteral(": ") + filled.join(QStringLiteral(", "));
}

}   // namespace

void TransactionNew::FastMenu_Change()
{
    // r is zero-based and FastCodes is used from 1: with FastCodeCount 2, row 1 reads FastCodes[2]
    // and row 2 is refused. No choice (a negative row) or a closed document does nothing.
    const int r = FastMenu->listIndex();
    if (r < 0 || !Parent || r + 1 > Parent->FastCodeCount)
        return;
    // Cleared comes first because the setText calls below fire the edit handlers; Chosen at the
    // end then leaves the state as loaded from this favourite.
    favouriteEvent(FavouriteEvent::Cleared);
    const FastCode fc = Parent->FastCodes[r + 1];
    DescField->setText(fc.Name);
    AmntField->setText(fc.Amount);
    // GetCatIndex gives a 1-based index, so p - 1 is its popup row; for p 0 that is the -1 used
    // elsewhere for no choice, and showCategoryKind then leaves the type buttons alone.
    const int p = Parent->GetCatIndex(fc.Category);
    NTCatMenu->setListIndex(p - 1);
    showCategoryKind(p - 1, ExpenseB, IncomeB, TransferB);
    favouriteEvent(FavouriteEvent::Chosen);
    // A favourite whose category was deleted has no row to show: say so rather
    // than leave a category from before in place.
    if (p < 1) {
        Interaction::current().message(QStringLiteral("Please select a category"), this);
        return;
    }
    // The popup is heard with the favourite's name; what it filled in the
    // other fields is heard after it.
    accessible::AnnounceAfterChange(this, favouriteTold(fc, Parent->Categories[p]));
}

void TransactionNew::DefinePB_Action()
{
    if (!Parent)
        return;
    Parent->WindowModified(Changed::Data, true);
    // Favourites are matched by the description's text, with found > 0 meaning a match;
    // ChooseDefineAction picks Delete, Update or Create from that and the favourite state.
    const int found = FindFastCode(*Parent, DescField->text());
    switch (ChooseDefineAction(Favourite, found > 0)) {
    case DefineAction::Delete:
        Parent->RemoveFastCode(found);
        // The popup is emptied and disabled first and refilled only if favourites remain, so
        // deleting the last one leaves it disabled.
        FastMenu->deleteAllRows();
        FastMenu->setEnabled(false);
        favouriteEvent(FavouriteEvent::Deleted);
        // Clearing the fields fires their edit handlers after Deleted has been sent.
        AmntField->clear();
        DescField->clear();
        NTCatMenu->setListIndex(-1);
        if (Parent->FastCodeCount > 0) {
            refillFastMenu();
            FastMenu->setEnabled(true);
        }
        keysBackToTheEntry();
        return;
    case DefineAction::Update: {
        // An update keeps the favourite's name and changes only its category and amount; the
        // amount is tested with CheckFavouriteAmount, not with the entry's full DataCheck.
        const Category *c = categoryAtRow(NTCatMenu->listIndex());
        if (!c) {
            Interaction::current().message(QStringLiteral("Please select a category"), this);
            giveKeysTo(NamedField::Category);
            return;
        }
        const QString amountProblem = CheckFavouriteAmount(AmntField->text());
        if (!amountProblem.isEmpty()) {
            // The message names the amount's problem, and the keys go to the amount field so it
            // can be corrected.
            Interaction::current().message(amountProblem, this);
            giveKeysTo(NamedField::Amount);
            return;
        }
        FastCode &fc = Parent->FastCodes[found];
        fc.Category = c->CatNo;
        fc.Amount = FavouriteAmountText(AmntField->text());
        favouriteEvent(FavouriteEvent::Updated);
        keysBackToTheEntry();
        return;
    }
    case DefineAction::Create: {
        // A new favourite must pass the same checks as a save; DataCheck has already shown its
        // message when it refuses.
        if (!DataCheck()) {
            favouriteEvent(FavouriteEvent::CreationRefused);
            return;
        }
        const Category *c = categoryAtRow(NTCatMenu->listIndex());
        if (!c) {
            Interaction::current().message(QStringLiteral("Please select a category"), this);
            giveKeysTo(NamedField::Category);
            return;
        }
        FastCode fc;
        fc.Name = DescField->text();
        fc.Category = c->CatNo;
        fc.Amount = FavouriteAmountText(AmntField->text());
        Parent->AppendFastCode(fc);
        favouriteEvent(FavouriteEvent::Created);
        // The popup is rebuilt so the new favourite has a row at once, and enabled in case it was
        // the first.
        refillFastMenu();
        FastMenu->setEnabled(true);
        keysBackToTheEntry();
        return;
    }
    }
}

void TransactionNew::keysBackToTheEntry()
{
    // Left on the button, the keys pressed it again on Return instead of
    // saving, and the next keys went on from there into other fields.
    if (splitMode())
        return;
    // A favourite whose category is gone has been said so: the keys go to
    // the category to choose one.
    if (NTCatMenu->listIndex() < 0 && !DescField->text().isEmpty()) {
        giveKeysTo(NamedField::Category);
        return;
    }
    // With the amount field hidden or disabled, the keys stay where they are.
    if (!AmntField->isVisible() || !AmntField->isEnabled())
        return;
    // Chosen to be typed over, quietly: a screen reader hears the field by
    // its label and text as when Tab reaches it.
    AmntField->setFocus(Qt::TabFocusReason);
    SelectAllQuietly(AmntField);
}

// ---------------------------------------------------------------- checks

bool TransactionNew::DataCheck()
{
    if (!Parent)
        return false;
    // The split line's category kind is filled here from the popup row, since only the sheet maps
    // rows to categories; no category counts as not an expense. Split goes to CheckEntry along
    // with the fields.
    EntryFields f = fields();
    const Category *part = categoryAtRow(f.splitCategoryRow);
    f.splitIsExpense = part && part->Expense;
    const Verdict out = CheckEntry(f, Parent->Year, Parent->StartMonth, &Split);
    if (out.ok())
        return true;
    showRefusal(out, this);
    return false;
}

// ---------------------------------------------------------------- saving

void TransactionNew::SaveButton_Action()
{
    // Checks run in order: the typed values, then a category still in the document, then the
    // balance warning; any refusal leaves the sheet and its fields untouched.
    if (!Parent)
        return;
    if (!DataCheck())
        return;
    // The popup must name one of the document's categories, whatever changed
    // since the sheet was filled.
    if (!categoryAtRow(splitMode() ? NTCatMenu1->listIndex() : NTCatMenu->listIndex())) {
        Interaction::current().message(QStringLiteral("Please select a category"), this);
        giveKeysTo(splitMode() ? NamedField::SplitCategory : NamedField::Category);
        return;
    }
    // The sheet hides while the warning asks and the parent's title names the warning; title and
    // sheet are put back whatever the answer.
    if (NeedsBalanceWarning(*Parent)) {
        SetTitle(Parent, QStringLiteral("Coinharbor - Balance Warning"));
        hide();
        const bool go = AskBalanceWarning(*Parent, QStringLiteral("Adding "));
        SetTitle(Parent, sheetTitle());
        show();
        if (!go)
            return;
    }
    // Cleared before the save, so the fields the save empties are edits of a cleared state; the
    // save then sends SingleSaved or SplitSaved.
    favouriteEvent(FavouriteEvent::Cleared);
    if (!splitMode())
        saveSingle();
    else
        saveSplitPart();
    followUp();
    // Told after the keys stand where the next entry begins: what the save
    // booked is all the screen does not say.
    if (Parent && isVisible())
        accessible::AnnounceAfterChange(this, m_told);
}

TypedDayMonth TransactionNew::typedDate() const
{
    // Parent is dereferenced without a test; its callers run only after SaveButton_Action has
    // checked it.
    return ReadTypedDayMonth(DayField->text(), MonthField->text(), Parent->Year, Parent->StartMonth);
}

void TransactionNew::insertEntry(const Transaction &t)
{
    // AddTransaction's result is kept for Threader in followUp. The day and month fields are still
    // as typed here, so LastDay and LastMonth hold the saved entry's date.
    m_savedAt = Parent->AddTransaction(t);
    Parent->WindowModified(Changed::Data, true);
    ++Parent->TransScrollPosition;
    Parent->LastDay = DayField->text();
    Parent->LastMonth = MonthField->text();
}

void TransactionNew::saveSingle()
{
    AppDebug(QStringLiteral("Saving new transaction."));
    // Dereferenced without a test because SaveButton_Action has just checked this popup's row.
    const Category c = *categoryAtRow(NTCatMenu->listIndex());
    const TypedDayMonth date = typedDate();
    // A true result is kept in NewMonth until followUp offers the due automatics.
    if (ApplyNewMonth(*Parent, date.month.value))
        NewMonth = true;
    const Money amount = ReadTypedAmount(AmntField->text()).amount;
    const Transaction t = BuildTransaction(*Parent, date.day.value, date.month.value, DescField->text(), c,
                                           amount, OKTickBox->isChecked(), OmitBox->isChecked());
    // Day and month stay filled so the next entry starts on the same date; description, amount and
    // both popups are emptied.
    DescField->clear();
    AmntField->clear();
    FastMenu->setListIndex(-1);
    NTCatMenu->setListIndex(-1);
    insertEntry(t);
    m_told = SavedTold(*Parent, t);
    favouriteEvent(FavouriteEvent::SingleSaved);
    focusFirstField();
}

void TransactionNew::saveSplitPart()
{
    AppDebug(QStringLiteral("Saving new split transaction."));
    const Category c = *categoryAtRow(NTCatMenu1->listIndex());
    const TypedDayMonth date = typedDate();
    if (ApplyNewMonth(*Parent, date.month.value))
        NewMonth = true;
    const Money amount = ReadTypedAmount(AmntField1->text()).amount;
    const Transaction t = BuildTransaction(*Parent, date.day.value, date.month.value, DescField1->text(), c,
                                           amount, OKTickBox1->isChecked(), false);
    DescField1->clear();
    AmntField1->clear();
    AmntText->setText(QStringLiteral("Balance:"));
    // bookPart takes the whole's amount text and this part and says whether the parts now make up
    // the whole; the part is booked before it is inserted into the ledger.
    const bool complete = Split.bookPart(AmntField->text(), t);
    showSplitBooked(Split.Splits, Split.ShownText, complete);
    insertEntry(t);
    m_told = SplitPartTold(*Parent, t, Split, complete);
    favouriteEvent(FavouriteEvent::SplitSaved);
    // A whole split is an entry saved: the next one begins at the day.
    if (complete)
        focusFirstField();
}

void TransactionNew::followUp()
{
    bool shown = false;
    if (NewMonth) {
        // Offered once per new month: a later save from this sheet in the same
        // month must not offer the due automatics again.
        NewMonth = false;
        // Due automatics are offered only when the document has at least one and an opener is
        // available; AutoAll is cleared before the window opens.
        if (Parent->AutomaticCount >= 1 && HasDueAutomaticsOpener()) {
            Parent->AutoAll = false;
            SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Automatic Transactions"));
            hide();
            shown = OpenDueAutomatics(*Parent);
            // The automatics window may end the document, which the QPointer shows as null, so
            // Parent is tested before it is used again.
            if (!Parent)
                return;
            SetTitle(Parent, Parent->MyTitle);
            show();
        }
    }
    // When the automatics window was shown, Threader is not run from here.
    if (!shown)
        Threader::Run(*Parent, m_savedAt);
}

// ---------------------------------------------------------------- closing

void TransactionNew::TNCloseButton_Action()
{
    if (Parent) {
        // NewTransScreen was set by OpenTransactionNew when the sheet opened.
        Parent->NewTransScreen = false;
        SetTitle(Parent, Parent->MyTitle);
    }
    close();
}

void TransactionNew::Event_Close()
{
    // While NewMonth is set, the parent's title is left as it stands.
    if (!NewMonth && Parent)
        SetTitle(Parent, Parent->MyTitle);
}

// ---------------------------------------------------------------- opening

TransactionNew *OpenTransactionNew(Coinhrbr &doc)
{
    if (doc.AccountCount < 1) {
        Interaction::current().message(QStringLiteral("At least one account is needed"), &doc);
        return nullptr;
    }
    if (doc.CategoryCount < 1) {
        Interaction::current().message(QStringLiteral("At least one category is needed"), &doc);
        return nullptr;
    }
    // The register's scroll position is stored before the sheet opens; each save advances it by
    // one in insertEntry.
    doc.TransScrollPosition = doc.TransListBox ? doc.TransListBox->scrollPosition() : 0;
    const int menuRow = doc.AccountMenu ? doc.AccountMenu->listIndex() : -1;
    // No account chosen in the popup counts as the first row.
    doc.TransMenuIndex = menuRow < 0 ? 0 : menuRow;
    doc.NewTransScreen = true;
    // The sheet deletes itself on close, so the returned pointer is good only while it is open.
    auto *sheet = new TransactionNew(&doc);
    sheet->Initialise();
    sheet->show();
    return sheet;
}
