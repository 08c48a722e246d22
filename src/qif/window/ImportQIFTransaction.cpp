/*
 * Builds and drives the dialog that turns one imported QIF record into a transaction. The top half
 * shows the record as plain text; the bottom half holds the editable day, month, amount, category
 * and description. Initialise fills both halves from Present(*Parent) and the category list. The
 * Split box switches the same window between a single entry and a split line that is saved one
 * part at a time. Checks and bookings of the entry go through the QifReview object, which is made
 * only when the dialog has a main window. Save, Skip, Cancel and the close box all end in
 * endReview, which sets Done and hides the window, so the caller reads Done and Cancel afterwards.
 */
#include "qif/window/ImportQIFTransaction.h"

#include "entry/DueAutomatics.h"
#include "entry/SheetControls.h"
#include "entry/Threader.h"
#include "entry/UpDownArrows.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/Interaction.h"
#include "platform/PopupMenu.h"
#include "platform/Title.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace entry;
using namespace qifreview;
using namespace sheet;

namespace {
// These are the window heights of the single and the split layout. SplitBox_Action swaps between
// them at the fixed width 463 and moves the buttons to 330 or 455 with them.
constexpr int kSingleHeight = 367;
constexpr int kSplitHeight = 502;

// The statement's texts are shown as they stand, never as markup.
QLabel *recordText(QWidget *parent, int l, int t, int w, int h)
{
    QLabel *lab = label(parent, QString(), l, t, w, h);
    lab->setTextFormat(Qt::PlainText);
    return lab;
}

// Checks one of the three kind buttons. Expense and Transfer pick their own button, and any other
// kind checks the income button.
void showKind(Kind k, QRadioButton *e, QRadioButton *i, QRadioButton *x)
{
    (k == Kind::Expense ? e : k == Kind::Transfer ? x : i)->setChecked(true);
}
} // namespace

// A review is made only when there is a main window to book into; with a null parent m_review
// stays empty.
ImportQIFTransaction::ImportQIFTransaction(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("ImportQIFTransaction"));
    setWindowTitle(QStringLiteral("New QIF Transaction"));
    setFixedSize(463, kSingleHeight);
    if (parent)
        m_review = std::make_unique<QifReview>(*parent);
    CreateControls();
}

ImportQIFTransaction::~ImportQIFTransaction() = default;

// Every control sits at fixed coordinates: the record rows, then the single entry, then the split
// line. The split line takes the same place as the description row and is shown only in split
// mode.
void ImportQIFTransaction::CreateControls()
{
    StaticText4 = heading(this, QStringLiteral("QIF Record"), 20, 14, 82, 16);
    Line3 = line(this, 100, 19, 420);
    TypeTitle = label(this, QStringLiteral("Type:"), 20, 34, 43, 21);
    TypeField = recordText(this, 60, 34, 58, 21);
    DateTitle = label(this, QStringLiteral("Date:"), 120, 34, 45, 20);
    DateField = recordText(this, 170, 34, 100, 20);
    KindTitle = label(this, QStringLiteral("Kind:"), 272, 34, 38, 20);
    KindField = recordText(this, 317, 34, 100, 20);
    DescrTitle = label(this, QStringLiteral("Description:"), 20, 54, 100, 20);
    DescrField = recordText(this, 120, 54, 300, 20);
    MemoTitle = label(this, QStringLiteral("Memo:"), 20, 74, 80, 20);
    MemoField = recordText(this, 120, 74, 295, 20);
    DataTitle = label(this, QStringLiteral("Other:"), 20, 94, 80, 20);
    DataField = recordText(this, 120, 94, 295, 20);
    Instruction = label(this, QStringLiteral("Please select category below and edit description as required."), 20,
                        119, 397, 25);

    StaticText3 = heading(this, QStringLiteral("Transaction"), 20, 154, 78, 16);
    Line1 = line(this, 105, 162, 420);
    TypeGrpBox = typeBox(this, 27, 174, &ExpenseB, &IncomeB, &TransferB, 42, 199);
    DayText = label(this, QStringLiteral("Day:"), 136, 178, 34, 22);
    DayField = field(this, 170, 178, 30, 22);
    DayArrows = new UpDownArrows(this);
    DayArrows->setGeometry(205, 178, 13, 23);
    MonthText = label(this, QStringLiteral("Month:"), 230, 178, 52, 22);
    MonthField = field(this, 280, 178, 30, 22);
    MonthArrows = new UpDownArrows(this);
    MonthArrows->setGeometry(315, 178, 13, 23);
    YearLabel = label(this, QStringLiteral("Year:"), 335, 178, 34, 22);
    YearText = label(this, QStringLiteral("0000"), 375, 178, 50, 22);
    AmntText = label(this, QStringLiteral("Amount:"), 136, 216, 60, 22);
    AmntField = field(this, 200, 216, 110, 22);
    OKTickBox = check(this, QStringLiteral("OK"), 325, 216, 40, 22, OkTip());
    OmitBox = check(this, QStringLiteral("Omit"), 375, 216, 50, 22,
                    QStringLiteral("Omit this transaction from monthly averages (only visible on printed report)"));
    CatText = label(this, QStringLiteral("Category:"), 136, 254, 62, 22);
    NTCatMenu = new PopupMenu(this);
    NTCatMenu->setGeometry(199, 254, 155, 22);
    SplitBox = check(this, QStringLiteral("Split"), 375, 254, 50, 20,
                     QStringLiteral("Enables the transaction to be distributed over two or more categories"));
    DescText = label(this, QStringLiteral("Description:"), 40, 292, 85, 22);
    DescField = field(this, 136, 292, 260, 22);
    auto button = [this](const QString &caption, int left, int width) {
        auto *b = new QPushButton(caption, this);
        b->setGeometry(left, 330, width, 20);
        b->setAutoDefault(false);
        return b;
    };
    SkipPB = button(QStringLiteral("Skip"), 40, 70);
    CancelPB = button(QStringLiteral("Cancel Import"), 160, 130);
    SaveButton = button(QStringLiteral("Save"), 340, 70);
    // Enter triggers Save. The other buttons have auto-default off, so taking focus does not make
    // them the Enter button.
    SaveButton->setDefault(true);

    SplitT = heading(this, QStringLiteral("Split 1:"), 20, 290, 50, 20);
    SplitLine1 = line(this, 75, 300, 420);
    TypeGrpBox1 = typeBox(this, 75, 305, &ExpenseB1, &IncomeB1, &TransferB1, 90, 330);
    AmntText1 = label(this, QStringLiteral("Amount:"), 190, 320, 60, 22);
    AmntField1 = field(this, 260, 320, 90, 22);
    OKTickBox1 = check(this, QStringLiteral("OK"), 365, 320, 40, 22, OkTip());
    CattText1 = label(this, QStringLiteral("Category:"), 190, 370, 62, 22);
    NTCatMenu1 = new PopupMenu(this);
    NTCatMenu1->setGeometry(260, 370, 135, 22);
    StaticText7 = label(this, QStringLiteral("Description:"), 50, 420, 85, 22);
    DescField1 = field(this, 140, 420, 280, 22);

    // Each widget tabs to the next in this list: the single entry's fields first, then the split
    // line's.
    QWidget *order[] = {DayField, MonthField, AmntField, NTCatMenu, DescField, AmntField1, NTCatMenu1, DescField1};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(SkipPB, &QPushButton::clicked, this, &ImportQIFTransaction::SkipPB_Action);
    connect(CancelPB, &QPushButton::clicked, this, &ImportQIFTransaction::CancelPB_Action);
    connect(SaveButton, &QPushButton::clicked, this, &ImportQIFTransaction::SaveButton_Action);
    connect(NTCatMenu, &PopupMenu::change, this, &ImportQIFTransaction::NTCatMenu_Change);
    connect(NTCatMenu1, &PopupMenu::change, this, &ImportQIFTransaction::NTCatMenu1_Change);
    connect(SplitBox, &QCheckBox::toggled, this, &ImportQIFTransaction::SplitBox_Action);
    connect(DayArrows, &UpDownArrows::up, this, &ImportQIFTransaction::DayArrows_Up);
    connect(DayArrows, &UpDownArrows::down, this, &ImportQIFTransaction::DayArrows_Down);
    connect(MonthArrows, &UpDownArrows::up, this, &ImportQIFTransaction::MonthArrows_Up);
    connect(MonthArrows, &UpDownArrows::down, this, &ImportQIFTransaction::MonthArrows_Down);
}

void ImportQIFTransaction::Initialise()
{
    if (!Parent)
        return;
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - New QIF Transaction"));
    const Presented p = Present(*Parent);
    TypeField->setText(p.type);
    DateField->setText(p.date);
    DayField->setText(p.day);
    MonthField->setText(p.month);
    DescrField->setText(p.payee);
    DescField->setText(p.description);
    MemoField->setText(p.memo);
    DataField->setText(p.other);
    KindField->setText(p.kind);
    AmntField->setText(p.amount);
    YearText->setText(p.yearLabel);
    // Both menus are emptied and disabled before refilling, so a second call does not stack rows.
    // With no categories both stay disabled.
    for (PopupMenu *menu : {NTCatMenu, NTCatMenu1}) {
        menu->deleteAllRows();
        menu->setEnabled(false);
    }
    if (!p.categories.isEmpty()) {
        NTCatMenu->addRows(p.categories);
        NTCatMenu1->addRows(p.categories);
        NTCatMenu->setEnabled(true);
        NTCatMenu1->setEnabled(true);
        SaveButton->setEnabled(true);
    }
    // Lays the window out for the Split box's current state, since filling the fields does not.
    SplitBox_Action();
}

// ---------------------------------------------------------------- modes

void ImportQIFTransaction::SplitBox_Action()
{
    // Runs on every toggle of the Split box and once from Initialise.
    const bool split = SplitBox->isChecked();
    setFixedSize(463, split ? kSplitHeight : kSingleHeight);
    for (QPushButton *b : {SkipPB, CancelPB, SaveButton})
        b->move(b->x(), split ? 455 : 330);
    SaveButton->setText(split ? QStringLiteral("Submit") : QStringLiteral("Save"));
    AmntText->setText(split ? QStringLiteral("Total:") : QStringLiteral("Amount:"));
    for (QWidget *w : std::initializer_list<QWidget *>{DescText, DescField, TypeGrpBox})
        w->setVisible(!split);
    for (QWidget *w : std::initializer_list<QWidget *>{SplitT, SplitLine1, TypeGrpBox1, AmntText1, AmntField1,
                                                       OKTickBox1, CattText1, NTCatMenu1, StaticText7, DescField1})
        w->setVisible(split);
    for (QWidget *w : std::initializer_list<QWidget *>{CatText, OKTickBox, OmitBox})
        w->setEnabled(!split);
    // Back in single mode, the main menu is usable again only if it has rows.
    if (!split) {
        NTCatMenu->setEnabled(NTCatMenu->rowCount() > 0);
        return;
    }
    // Each check of Split starts a new split in the review. An already chosen category and
    // description move to the split line: with row 3 chosen, NTCatMenu1 shows row 3, NTCatMenu
    // goes back to -1 and the description field is emptied.
    review().Split.start();
    if (NTCatMenu->listIndex() >= 0) {
        NTCatMenu1->setListIndex(NTCatMenu->listIndex());
        NTCatMenu->setListIndex(-1);
        DescField1->setText(DescField->text());
        DescField->clear();
    }
    NTCatMenu->setEnabled(false);
}

void ImportQIFTransaction::NTCatMenu_Change()
{
    // Menu row r stands for Parent->Categories[r + 1]. With CategoryCount 5, rows 0 to 4 are read,
    // and row 5 or a negative row is ignored.
    const int row = NTCatMenu->listIndex();
    if (!Parent || row < 0 || row + 1 > Parent->CategoryCount)
        return;
    const Kind k = KindOf(Parent->Categories[row + 1]);
    showKind(k, ExpenseB, IncomeB, TransferB);
    // Any category that is not an expense puts the record's own amount back in the amount field,
    // through AmountText with true.
    if (k != Kind::Expense)
        AmntField->setText(AmountText(Parent->QRec.Amount, true));
}

void ImportQIFTransaction::NTCatMenu1_Change()
{
    // Works like the main menu's handler but sets the split line's kind buttons and leaves every
    // amount as it is.
    const int row = NTCatMenu1->listIndex();
    if (!Parent || row < 0 || row + 1 > Parent->CategoryCount)
        return;
    showKind(KindOf(Parent->Categories[row + 1]), ExpenseB1, IncomeB1, TransferB1);
}

// Day and month step through ArrowUp and ArrowDown, with 31 and 12 given as the upper bounds.
void ImportQIFTransaction::DayArrows_Up() { DayField->setText(ArrowUp(DayField->text(), 31)); }
void ImportQIFTransaction::DayArrows_Down() { DayField->setText(ArrowDown(DayField->text())); }
void ImportQIFTransaction::MonthArrows_Up() { MonthField->setText(ArrowUp(MonthField->text(), 12)); }
void ImportQIFTransaction::MonthArrows_Down() { MonthField->setText(ArrowDown(MonthField->text())); }

// ---------------------------------------------------------------- checks and saving

EntryFields ImportQIFTransaction::fields() const
{
    // Takes both the single and the split controls at once; the review decides from f.split which
    // half it reads.
    EntryFields f;
    f.day = DayField->text();
    f.month = MonthField->text();
    f.split = SplitBox->isChecked();
    f.description = DescField->text();
    f.categoryRow = NTCatMenu->listIndex();
    f.amount = AmntField->text();
    f.splitDescription = DescField1->text();
    f.splitCategoryRow = NTCatMenu1->listIndex();
    f.splitIsTransfer = TransferB1->isChecked();
    f.splitAmount = AmntField1->text();
    return f;
}

bool ImportQIFTransaction::DataCheck()
{
    // A refused entry shows the review's message and clears the amount field it names, if any.
    // Returning false stops SaveButton_Action before anything is booked.
    const CheckOutcome out = review().check(fields());
    if (out.ok())
        return true;
    Interaction::current().message(out.message, this);
    if (out.cleared == ClearedField::Amount)
        AmntField->clear();
    else if (out.cleared == ClearedField::SplitAmount)
        AmntField1->clear();
    return false;
}

void ImportQIFTransaction::SaveButton_Action()
{
    // Done stops a second booking once the review has ended.
    if (!Parent || Done || !DataCheck())
        return;
    // The year warning is only a notice; saving goes on after it.
    if (review().needsYearWarning())
        Interaction::current().message(QifReview::YearWarning(), this);
    // The fields are read before the controls are cleared below, so the chosen category and amount
    // are not lost.
    const EntryFields f = fields();
    if (!f.split) {
        DescField->clear();
        AmntField->clear();
        NTCatMenu->setListIndex(-1);
        review().saveSingle(f, OKTickBox->isChecked(), OmitBox->isChecked());
    } else {
        DescField1->clear();
        AmntField1->clear();
        AmntText->setText(QStringLiteral("Balance:"));
        // Each Submit books one part. The heading then names the next part, one past Split.Splits,
        // and both amount fields show ShownText.
        const bool complete = review().saveSplitPart(f, OKTickBox1->isChecked());
        SplitT->setText(QStringLiteral("Split %1:").arg(review().Split.Splits + 1));
        AmntField->setText(review().Split.ShownText);
        AmntField1->setText(review().Split.ShownText);
        // Unchecking Split here runs SplitBox_Action back to the single layout, and the check at
        // the end then ends the review.
        if (complete) {
            SplitBox->setChecked(false);
            AmntField->clear();
        }
        NTCatMenu1->setListIndex(-1);
    }

    // At a new month with automatic transactions and an opener, the dialog hides while they are
    // offered and shows again with Resumed set. Threader::Run runs on this path only when
    // OpenDueAutomatics reports that nothing was shown.
    if (review().NewMonth && Parent->AutomaticCount >= 1 && HasDueAutomaticsOpener()) {
        Parent->AutoAll = false;
        review().NewMonth = false;
        SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Automatic Transactions"));
        hide();
        const bool shown = OpenDueAutomatics(*Parent);
        // Parent is a QPointer, so it reads null if the main window was destroyed during that
        // call; nothing else is touched then.
        if (!Parent)
            return;
        if (!shown)
            Threader::Run(*Parent);
        SetTitle(Parent, QStringLiteral("Coinharbor - Importing QIF Transaction"));
        Resumed = true;
        show();
    } else {
        Threader::Run(*Parent);
    }
    // While Split stays checked, the window stays up for the next part; anything else ends the
    // record.
    if (!SplitBox->isChecked())
        endReview();
}

void ImportQIFTransaction::SkipPB_Action()
{
    endReview();
}

void ImportQIFTransaction::CancelPB_Action()
{
    Cancel = true;
    endReview();
}

void ImportQIFTransaction::endReview()
{
    // The window hides rather than closes, and the caller sees the outcome in Done and Cancel.
    Done = true;
    hide();
}

// ---------------------------------------------------------------- window events

void ImportQIFTransaction::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Event_Open runs on the first show only; the show after the automatic transactions does not
    // repeat it.
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
}

void ImportQIFTransaction::Event_Open()
{
    AppDebug(QStringLiteral("ImportQIFTrans.Open"));
}

void ImportQIFTransaction::closeEvent(QCloseEvent *event)
{
    // The window's close box drops the record, as Skip does.
    if (!Done)
        endReview();
    QDialog::closeEvent(event);
}

void ImportQIFTransaction::Event_Close()
{
    // Puts back the main window's plain title, unless a new month is still pending in the review.
    if (Parent && !review().NewMonth)
        SetTitle(Parent, Parent->MyTitle);
}
