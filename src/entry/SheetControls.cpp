/*
 * Builds the transaction block on a sheet as fixed-position controls in two halves, the entry and
 * the split line, each shifted down by the same `down`, and names its fields for screen readers.
 * Once the block is built, the sheet wires the day and month arrows through ConnectArrows.
 * fields() hands the controls' text to the checks; showRefusal and giveKeysTo answer a refused
 * check; moveEntryToSplit and showSplitBooked carry the block into and through split mode. The
 * Create calls fill the member pointers, and the methods that use them dereference them unchecked,
 * so the controls they touch must already exist.
 */
#include "entry/SheetControls.h"

#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "document/CategoryKinds.h"
#include "entry/UpDownArrows.h"
#include "mainwindow/TextField.h"
#include "screenreader/AccessibleNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

using namespace controls;

namespace sheet {

// Button positions arrive in sheet coordinates and become the box's own by subtracting its corner.
// For the entry, l 27 and buttonLeft 42 give x 15, and t 64+d with buttonTop 89+d give y 25, 50
// and 75 for Expense, Income and Transfer. The buttons are written through e, i and x in that
// order, and Expense starts checked.
QGroupBox *typeBox(QWidget *parent, int l, int t, QRadioButton **e, QRadioButton **i, QRadioButton **x,
                   int buttonLeft, int buttonTop)
{
    auto *box = new QGroupBox(QStringLiteral("Type:"), parent);
    box->setGeometry(l, t, 100, 105);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    const CategoryKind kinds[] = {CategoryKind::Expense, CategoryKind::Income, CategoryKind::Transfer};
    QRadioButton **out[] = {e, i, x};
    for (int k = 0; k < 3; ++k) {
        auto *r = new QRadioButton(KindWord(kinds[k]), box);
        r->setGeometry(buttonLeft - l, buttonTop - t + 25 * k, 72, 20);
        // Disabled, so the user cannot change the kind; only code checks a button, and the
        // exclusive group keeps one checked.
        r->setEnabled(false);
        group->addButton(r);
        *out[k] = r;
    }
    (*e)->setChecked(true);
    return box;
}

QString OkTip()
{
    return QStringLiteral("Purely for use when checking bank statements.");
}

// Every y is offset by `down` while x stays fixed, so a sheet can place the whole block lower,
// e.g. down 30 puts the heading at 74.
void TransactionBlock::CreateEntryControls(QWidget *sheet, int down)
{
    const int d = down;
    StaticText3 = heading(sheet, QStringLiteral("Transaction"), 20, 44 + d, 82, 16);
    Line1 = line(sheet, 105, 52 + d, 420);
    TypeGrpBox = typeBox(sheet, 27, 64 + d, &ExpenseB, &IncomeB, &TransferB, 42, 89 + d);
    DayText = label(sheet, QStringLiteral("Day:"), 136, 68 + d, 34, 22);
    DayField = field(sheet, 170, 68 + d, 30, 22);
    DayArrows = new UpDownArrows(sheet);
    DayArrows->setGeometry(205, 68 + d, 13, 23);
    MonthText = label(sheet, QStringLiteral("Month:"), 230, 68 + d, 52, 22);
    MonthField = field(sheet, 280, 68 + d, 30, 22);
    MonthArrows = new UpDownArrows(sheet);
    MonthArrows->setGeometry(315, 68 + d, 13, 23);
    YearLabel = label(sheet, QStringLiteral("Year:"), 335, 68 + d, 34, 22);
    YearText = label(sheet, QStringLiteral("0000"), 375, 68 + d, 50, 22);
    AmntText = label(sheet, QStringLiteral("Amount:"), 136, 106 + d, 60, 22);
    AmntField = amountField(sheet, 200, 106 + d, 110, 22);
    OKTickBox = check(sheet, QStringLiteral("OK"), 325, 106 + d, 40, 22, OkTip());
    OmitBox = check(sheet, QStringLiteral("Omit"), 375, 106 + d, 50, 22,
                    QStringLiteral("Omit this transaction from monthly averages (only visible "
                                   "on printed report)"));
    CatText = label(sheet, QStringLiteral("Category:"), 136, 144 + d, 62, 22);
    NTCatMenu = popup(sheet, 199, 144 + d, 155, 22);
    SplitBox = check(sheet, QStringLiteral("Split"), 375, 144 + d, 50, 20,
                     QStringLiteral("Enables the transaction to be distributed over two or more "
                                    "categories"));
    DescText = label(sheet, QStringLiteral("Description:"), 40, 182 + d, 85, 22);
    DescField = textField(sheet, 136, 182 + d, 260, 22);

    // These calls must follow the fields and arrows above, since LabelDayMonth reads DayField,
    // MonthField and both arrows.
    LabelDayMonth(DayText, MonthText);
    accessible::LabelFor(AmntText, AmntField);
    accessible::LabelFor(CatText, NTCatMenu);
    accessible::LabelFor(DescText, DescField);
}

void TransactionBlock::CreateSplitControls(QWidget *sheet, int down)
{
    const int d = down;
    SplitT = heading(sheet, QStringLiteral("Split 1:"), 20, 180 + d, 50, 20);
    SplitLine1 = line(sheet, 75, 190 + d, 420);
    // The split line's box is at x 75 with its buttons at 90, and at y 195 with its buttons at
    // 220, giving the same offsets of 15 and 25 inside the box as the entry's.
    TypeGrpBox1 = typeBox(sheet, 75, 195 + d, &ExpenseB1, &IncomeB1, &TransferB1, 90, 220 + d);
    AmntText1 = label(sheet, QStringLiteral("Amount:"), 190, 210 + d, 60, 22);
    AmntField1 = amountField(sheet, 260, 210 + d, 90, 22);
    OKTickBox1 = check(sheet, QStringLiteral("OK"), 365, 210 + d, 40, 22, OkTip());
    CattText1 = label(sheet, QStringLiteral("Category:"), 190, 260 + d, 62, 22);
    NTCatMenu1 = popup(sheet, 260, 260 + d, 135, 22);
    StaticText7 = label(sheet, QStringLiteral("Description:"), 50, 310 + d, 85, 22);
    DescField1 = textField(sheet, 140, 310 + d, 280, 22);

    accessible::LabelFor(AmntText1, AmntField1);
    accessible::LabelFor(CattText1, NTCatMenu1);
    accessible::LabelFor(StaticText7, DescField1);
}

void DayMonthControls::ConnectArrows(QWidget *sheet)
{
    // The sheet is the connection context, so the connections end when the sheet is destroyed; the
    // lambdas call back into this block, which is part of the sheet.
    QObject::connect(DayArrows, &UpDownArrows::up, sheet, [this] { DayArrows_Up(); });
    QObject::connect(DayArrows, &UpDownArrows::down, sheet, [this] { DayArrows_Down(); });
    QObject::connect(MonthArrows, &UpDownArrows::up, sheet, [this] { MonthArrows_Up(); });
    QObject::connect(MonthArrows, &UpDownArrows::down, sheet, [this] { MonthArrows_Down(); });
}

void DayMonthControls::LabelDayMonth(QLabel *day, QLabel *month)
{
    accessible::LabelFor(day, DayField);
    // Each pair of arrows is named after the same label as the field beside it.
    DayArrows->nameAfter(day);
    accessible::LabelFor(month, MonthField);
    MonthArrows->nameAfter(month);
}

void DayMonthControls::DayArrows_Up()
{
    // 31 is the day's upper limit and 12 the month's below; the step down is given no limit.
    DayField->setText(entry::ArrowUp(DayField->text(), 31));
}
void DayMonthControls::DayArrows_Down()
{
    DayField->setText(entry::ArrowDown(DayField->text()));
}
void DayMonthControls::MonthArrows_Up()
{
    MonthField->setText(entry::ArrowUp(MonthField->text(), 12));
}
void DayMonthControls::MonthArrows_Down()
{
    MonthField->setText(entry::ArrowDown(MonthField->text()));
}

QList<QWidget *> TransactionBlock::splitControls() const
{
    // The radio buttons of TypeGrpBox1 are its children, so showing or hiding the box covers them
    // without listing them here.
    return {SplitT,     SplitLine1, TypeGrpBox1, AmntText1,   AmntField1,
            OKTickBox1, CattText1,  NTCatMenu1,  StaticText7, DescField1};
}

void TransactionBlock::moveEntryToSplit()
{
    // Category and description move only when a category is chosen. With row -1 the description
    // stays in the entry field, yet the entry's menu is disabled either way.
    const int row = NTCatMenu->listIndex();
    if (row >= 0) {
        NTCatMenu1->setListIndex(row);
        NTCatMenu->setListIndex(-1);
        DescField1->setText(DescField->text());
        DescField->clear();
    }
    NTCatMenu->setEnabled(false);
}

entry::EntryFields TransactionBlock::fields() const
{
    // The texts go over as typed, unparsed; reading them is left to the checks.
    entry::EntryFields f;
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

void TransactionBlock::showRefusal(const Verdict &out, QWidget *sheet)
{
    // The icon follows the verdict's caution flag. At most one amount field is then emptied before
    // the keys go to the named field.
    Interaction::current().message(out.message, sheet, out.caution ? MessageIcon::Caution : MessageIcon::Note);
    if (out.clear == ClearField::Amount)
        AmntField->clear();
    else if (out.clear == ClearField::SplitAmount)
        AmntField1->clear();
    giveKeysTo(out.names);
}

void TransactionBlock::giveKeysTo(NamedField field)
{
    // A fixed table from each named field to its control. A name not in it leaves named null and
    // the focus stays put. A control that is hidden or disabled is skipped too, e.g. Category
    // after moveEntryToSplit has disabled the entry's menu.
    const std::pair<NamedField, QWidget *> fields[] = {
        {NamedField::Day, DayField},
        {NamedField::Month, MonthField},
        {NamedField::Description, DescField},
        {NamedField::Category, NTCatMenu},
        {NamedField::Amount, AmntField},
        {NamedField::SplitDescription, DescField1},
        {NamedField::SplitCategory, NTCatMenu1},
        {NamedField::SplitAmount, AmntField1},
    };
    QWidget *named = nullptr;
    for (const auto &[which, control] : fields)
        if (which == field)
            named = control;
    // The keys were where the message was asked for (often Save): the answer
    // belongs in the field it names.
    if (named && named->isVisible() && named->isEnabled())
        named->setFocus(Qt::OtherFocusReason);
}

void TransactionBlock::showSplitBooked(int splits, const QString &shownText, bool complete)
{
    // The heading counts the part to come: with 2 parts booked it reads "Split 3:".
    SplitT->setText(QStringLiteral("Split %1:").arg(splits + 1));
    AmntField->setText(shownText);
    AmntField1->setText(shownText);
    if (complete) {
        // The split is whole: the next one of the session begins as the first
        // did, "Split 1:" with its part's amount empty, never at this one's
        // count past its last part and its balance of 0.00.
        SplitT->setText(QStringLiteral("Split 1:"));
        AmntField1->clear();
        SplitBox->setChecked(false);
        AmntField->clear();
    }
    // Complete or not, the next part starts with no category chosen.
    NTCatMenu1->setListIndex(-1);
    if (!complete) {
        // The next part starts where the first did, at its amount, which
        // shows what is left ready to be typed over.
        AmntField1->setFocus(Qt::TabFocusReason);
        AmntField1->selectAll();
    }
}

}   // namespace sheet
