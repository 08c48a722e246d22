/*
 * Builds and drives the dialog for one imported QIF record. The record and any split lines it
 * carries appear as plain text on top, with an editable entry below that is saved whole or split
 * into parts. The QifReview is bound to a StatementAccount, either the caller's or one the window
 * owns. It answers the checks, the amount for each category and the account changes shown on the
 * Accounts line. The split lines, a wrapped instruction and a wrapped Accounts line can each
 * change height. Those heights are kept in members, and placeRows derives the window height and
 * button row from them. The record heading's accessible name is rebuilt whenever the shown values
 * change.
 */
#include "qifwindow/ImportQIFTransaction.h"

#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "entry/DueAutomatics.h"
#include "entry/Threader.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "qifwindow/StatementAccountW.h"
#include "screenreader/AccessibleNames.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace entry;
using namespace qifreview;
using namespace controls;

namespace {
// The single layout has a row under the description for what the entry does
// to each account.
constexpr int kSingleHeight = 393;
// These are the split height and the single and split button rows before any extra rows; placeRows
// adds the extra height to each.
constexpr int kSplitHeight = 502;
constexpr int kSingleButtonsTop = 356;
constexpr int kSplitButtonsTop = 455;
// The record's split lines stand under its other line, a row each.
constexpr int kSplitLinesTop = 114;
// Each record split line takes one 20-pixel row. The Accounts line starts at 22 pixels and grows
// only when its text wraps.
constexpr int kRecordRow = 20;
constexpr int kChangesHeight = 22;

// The statement's texts are shown as they stand, never as markup.
QLabel *recordText(QWidget *parent, int l, int t, int w, int h)
{
    QLabel *lab = label(parent, QString(), l, t, w, h);
    lab->setTextFormat(Qt::PlainText);
    return lab;
}

void showKind(Kind k, QRadioButton *e, QRadioButton *i, QRadioButton *x)
{
    (k == Kind::Expense ? e : k == Kind::Transfer ? x : i)->setChecked(true);
}
}   // namespace

// With no statement from the caller, the window makes and keeps its own, so the review holds a
// reference to an object that lives as long as the window. No review is made without a main
// window.
ImportQIFTransaction::ImportQIFTransaction(Coinhrbr *parent, StatementAccount *statement)
    : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("ImportQIFTransaction"));
    setWindowTitle(QStringLiteral("New QIF Transaction"));
    setFixedSize(463, kSingleHeight);
    if (!statement) {
        m_ownStatement = std::make_unique<StatementAccount>();
        statement = m_ownStatement.get();
    }
    if (parent)
        m_review = std::make_unique<QifReview>(*parent, *statement);
    CreateControls();
}

ImportQIFTransaction::~ImportQIFTransaction() = default;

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
    Instruction =
        label(this, QStringLiteral("Please select category below and edit description as required."), 20, 119,
              397, 25);

    CreateEntryControls(this, 110);
    // The Accounts line shows review().changesOf for the chosen category and amount, and it is
    // hidden in split mode.
    ChangesTitle = label(this, QStringLiteral("Accounts:"), 40, 322, 85, 22);
    ChangesField = recordText(this, 136, 322, 290, kChangesHeight);
    accessible::ValueFor(ChangesTitle, ChangesField);
    // Long account names wrap the line rather than cut it; the rows below
    // make way (placeRows).
    ChangesField->setWordWrap(true);
    SkipPB = button(this, QStringLiteral("Skip"), 40, kSingleButtonsTop, 70, 20);
    CancelPB = button(this, QStringLiteral("Cancel Import"), 160, kSingleButtonsTop, 130, 20);
    SaveButton = button(this, QStringLiteral("Save"), 340, kSingleButtonsTop, 70, 20);
    SaveButton->setDefault(true);

    CreateSplitControls(this, 110);

    // The record's values are read under their captions' names.
    for (auto [caption, value] : recordLines())
        accessible::ValueFor(caption, value);

    // Tab runs as the window reads, row by row, left to right; the split
    // line stands between the entry and the buttons. The record's values
    // come after the buttons (those holding one): Shift+Tab from the day
    // field reads the record back.
    keyboardOrder({DayField, MonthField, AmntField, OKTickBox, OmitBox, NTCatMenu, SplitBox, DescField, AmntField1,
                   OKTickBox1, NTCatMenu1, DescField1, SkipPB, CancelPB, SaveButton, TypeField, DateField, KindField,
                   DescrField, MemoField, DataField, ChangesField});

    connect(SkipPB, &QPushButton::clicked, this, &ImportQIFTransaction::SkipPB_Action);
    connect(CancelPB, &QPushButton::clicked, this, &ImportQIFTransaction::CancelPB_Action);
    cancelKey(CancelPB);
    connect(SaveButton, &QPushButton::clicked, this, &ImportQIFTransaction::SaveButton_Action);
    connect(NTCatMenu, &PopupMenu::change, this, &ImportQIFTransaction::NTCatMenu_Change);
    connect(NTCatMenu1, &PopupMenu::change, this, &ImportQIFTransaction::NTCatMenu1_Change);
    connect(SplitBox, &QCheckBox::toggled, this, &ImportQIFTransaction::SplitBox_Action);
    // m_amountTyped is set only by typing (textEdited), not by setText, so amounts put in by the
    // code do not count as typed. Every change of the amount, typed or set, refreshes the Accounts
    // line.
    connect(AmntField, &QLineEdit::textEdited, this, [this] { m_amountTyped = true; });
    connect(AmntField, &QLineEdit::textChanged, this, &ImportQIFTransaction::showChanges);
    ConnectArrows(this);
}

void ImportQIFTransaction::Initialise()
{
    if (!Parent)
        return;
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - New QIF Transaction"));
    const Presented p = Present(*Parent);
    accessible::SetValue(TypeField, p.type);
    accessible::SetValue(DateField, p.date);
    DayField->setText(p.day);
    MonthField->setText(p.month);
    accessible::SetValue(DescrField, p.payee);
    DescField->setText(p.description);
    accessible::SetValue(MemoField, p.memo);
    accessible::SetValue(DataField, p.other);
    // The split lines are rebuilt here, and every row at or below them moves by the change in
    // their height.
    showSplitLines(p.splits);
    accessible::SetValue(KindField, p.kind);
    AmntField->setText(p.amount);
    YearText->setText(p.yearLabel);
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
    SplitBox_Action();
    // This runs last, after SplitBox_Action has shown or hidden the Accounts line, because
    // describeRecord reads whether that line is hidden.
    describeRecord();
}

QList<std::pair<QLabel *, QLabel *>> ImportQIFTransaction::recordLines() const
{
    // These are the caption and value labels of the six record rows in reading order, used both
    // for accessible pairing and for describeRecord.
    return {{TypeTitle, TypeField},   {DateTitle, DateField}, {KindTitle, KindField},
            {DescrTitle, DescrField}, {MemoTitle, MemoField}, {DataTitle, DataField}};
}

void ImportQIFTransaction::describeRecord()
{
    // The heading is named by the whole record, so that a screen reader
    // reads the record with the window as it opens on it (a new window for
    // each record), before the instruction and the day field.
    QStringList said;
    // Only non-empty values are said, each as its trimmed caption then its trimmed value: caption
    // "Memo:" with " rent " gives "Memo: rent".
    auto line = [&said](const QLabel *caption, const QString &value) {
        if (!value.trimmed().isEmpty())
            said << caption->text().trimmed() + QLatin1Char(' ') + value.trimmed();
    };
    for (auto [caption, value] : recordLines())
        line(caption, value->text());
    // Each split line is said as its non-empty cells in order, and the lines are joined with "; "
    // under the Splits caption.
    if (SplitsTitle) {
        QStringList splits;
        for (qsizetype i = 0; i < SplitCategories.size(); ++i) {
            QStringList cells;
            for (const QLabel *cell : {SplitCategories[i], SplitMemos[i], SplitAmounts[i]})
                if (!cell->text().trimmed().isEmpty())
                    cells << cell->text().trimmed();
            splits << cells.join(QLatin1Char(' '));
        }
        line(SplitsTitle, splits.join(QStringLiteral("; ")));
    }
    // The Accounts line is left out in split mode, where SplitBox_Action hides it.
    if (!ChangesField->isHidden())
        line(ChangesTitle, ChangesField->text());
    // Items join with ". " after the heading's own text, as in "QIF Record: Memo: rent".
    StaticText4->setAccessibleName(StaticText4->text() + QStringLiteral(": ") + said.join(QStringLiteral(". ")));
}

// Shows the reason in the instruction row and lets it wrap. Skip becomes the default button, so
// Enter no longer saves.
void ImportQIFTransaction::ShowBookedAlready(const QString &why)
{
    Instruction->setWordWrap(true);
    Instruction->setText(why);
    // The sentence is read whole: what stands below it makes way for the
    // lines it takes, and the window grows by as much (placeRows).
    const int bottom = Instruction->y() + Instruction->height();
    // A 25-pixel row whose text needs 45 pixels gives an extra 20. Every direct child below the
    // old bottom moves down 20, and the window grows by 20 through m_instructionHeight.
    const int extra = qMax(0, Instruction->heightForWidth(Instruction->width()) - Instruction->height());
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->y() >= bottom)
            child->move(child->x(), child->y() + extra);
    Instruction->resize(Instruction->width(), Instruction->height() + extra);
    m_instructionHeight += extra;
    placeRows();
    SaveButton->setDefault(false);
    SkipPB->setDefault(true);
}

// ---------------------------------------------------------------- modes

void ImportQIFTransaction::showSplitLines(const QList<QIFSplit> &lines)
{
    // Replaces any split-line labels shown before. The old labels are deleted before the shift so
    // they are not moved, and the new ones are made after it in their final place.
    delete SplitsTitle;
    SplitsTitle = nullptr;
    for (QList<QLabel *> *column : {&SplitCategories, &SplitMemos, &SplitAmounts}) {
        qDeleteAll(*column);
        column->clear();
    }
    // Whatever stands below the split lines moves by the change of their height.
    const int height = int(lines.size()) * kRecordRow;
    // Children at or below row 114 move by the new height minus the old one. Three lines after
    // none move them down 60 pixels; one line after three moves them up 40.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->y() >= kSplitLinesTop)
            child->move(child->x(), child->y() + height - m_splitRowsHeight);
    m_splitRowsHeight = height;
    if (lines.isEmpty())
        return;
    SplitsTitle = label(this, QStringLiteral("Splits:"), 20, kSplitLinesTop, 80, kRecordRow);
    for (int i = 0; i < lines.size(); ++i) {
        const int top = kSplitLinesTop + i * kRecordRow;
        SplitCategories << recordText(this, 120, top, 100, kRecordRow);
        SplitMemos << recordText(this, 225, top, 115, kRecordRow);
        SplitAmounts << recordText(this, 345, top, 75, kRecordRow);
        SplitCategories.last()->setText(lines[i].Category);
        SplitMemos.last()->setText(lines[i].Memo);
        SplitAmounts.last()->setText(lines[i].Amount);
        SplitAmounts.last()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Labels made after the window is shown stay hidden until shown explicitly, so each cell
        // and the title are shown here.
        for (QLabel *cell : {SplitCategories.last(), SplitMemos.last(), SplitAmounts.last()})
            cell->show();
    }
    SplitsTitle->show();
}

void ImportQIFTransaction::placeRows()
{
    const bool split = SplitBox->isChecked();
    // The height and button row are the mode's base values plus the split lines' and the
    // instruction's extra height. In single mode, a wrapped Accounts line adds its extra height
    // too.
    int below = m_splitRowsHeight + m_instructionHeight;
    if (!split) {
        // A wrapped line keeps the room a single line has above it, so that
        // its first line stands level with "Accounts:".
        const int lines = ChangesField->text().isEmpty() ? 0 : ChangesField->heightForWidth(ChangesField->width());
        // Empty or one-line text keeps 22 pixels. With a line spacing of 17 and two lines needing
        // 34, need is 34 + 5 = 39, and the window and buttons move down by 17.
        const int need = lines <= kChangesHeight
            ? kChangesHeight
            : lines + qMax(0, kChangesHeight - ChangesField->fontMetrics().lineSpacing());
        ChangesField->resize(ChangesField->width(), need);
        below += need - kChangesHeight;
    }
    setFixedSize(463, (split ? kSplitHeight : kSingleHeight) + below);
    for (QPushButton *b : {SkipPB, CancelPB, SaveButton})
        b->move(b->x(), (split ? kSplitButtonsTop : kSingleButtonsTop) + below);
}

void ImportQIFTransaction::SplitBox_Action()
{
    const bool split = SplitBox->isChecked();
    // Each check of the Split box starts a new split in the review; unchecking only changes the
    // layout and re-enables the main menu if it has rows.
    placeRows();
    SaveButton->setText(split ? QStringLiteral("Submit") : QStringLiteral("Save"));
    AmntText->setText(split ? QStringLiteral("Total:") : QStringLiteral("Amount:"));
    for (QWidget *w : std::initializer_list<QWidget *> {DescText, DescField, TypeGrpBox, ChangesTitle, ChangesField})
        w->setVisible(!split);
    for (QWidget *w : splitControls())
        w->setVisible(split);
    for (QWidget *w : std::initializer_list<QWidget *> {CatText, OKTickBox, OmitBox})
        w->setEnabled(!split);
    if (!split) {
        NTCatMenu->setEnabled(NTCatMenu->rowCount() > 0);
        return;
    }
    review().Split.start();
    moveEntryToSplit();
}

void ImportQIFTransaction::NTCatMenu_Change()
{
    const int row = NTCatMenu->listIndex();
    // Row r stands for Parent->Categories[r + 1]. An out-of-range or empty choice forgets the last
    // accepted row but still refreshes the Accounts line.
    if (!Parent || row < 0 || row + 1 > Parent->CategoryCount) {
        m_lastCategoryRow = -1;
        showChanges();
        return;
    }
    const Kind k = KindOf(Parent->Categories[row + 1]);
    // Which way a transfer books the statement's amount depends on the
    // account the statement is of: asked once an import when it is not known.
    if (k == Kind::Transfer) {
        const bool said = AskStatementAccountOnce(*Parent, this, review().statement());
        // Parent is a QPointer and reads null if the main window went away during the question;
        // nothing is touched then.
        if (!Parent)
            return;
        // Unsaid, the transfer is not chosen: choosing it again asks again.
        if (!said) {
            // The menu is set back to the last accepted row, or to -1 if there is none.
            NTCatMenu->setListIndex(m_lastCategoryRow);
            return;
        }
    }
    // m_lastCategoryRow holds the last accepted row, which is used to undo a declined transfer.
    m_lastCategoryRow = row;
    showKind(k, ExpenseB, IncomeB, TransferB);
    // The amount follows the category finally chosen, whatever was passed
    // over on the way to it, unless the user typed one.
    if (!m_amountTyped)
        AmntField->setText(review().amountFor(row));
    // This is needed when the amount was typed: then no setText runs, so nothing else refreshes
    // the Accounts line for the new category.
    showChanges();
}

void ImportQIFTransaction::showChanges()
{
    // The constructor's connection can call this before a review exists; without a main window or
    // review there is nothing to compute.
    if (!Parent || !m_review)
        return;
    const QString changes = review().changesOf(NTCatMenu->listIndex(), AmntField->text());
    accessible::SetValue(ChangesField, changes);
    // The new Accounts text can change its height, so the rows are placed again and the heading's
    // description is rebuilt.
    placeRows();
    describeRecord();
}

void ImportQIFTransaction::NTCatMenu1_Change()
{
    const int row = NTCatMenu1->listIndex();
    if (!Parent || row < 0 || row + 1 > Parent->CategoryCount)
        return;
    showKind(KindOf(Parent->Categories[row + 1]), ExpenseB1, IncomeB1, TransferB1);
}

// ---------------------------------------------------------------- checks and saving

bool ImportQIFTransaction::DataCheck()
{
    // A refused entry is reported through showRefusal and stops the save before anything is
    // booked.
    const Verdict out = review().check(fields());
    if (out.ok())
        return true;
    showRefusal(out, this);
    return false;
}

void ImportQIFTransaction::SaveButton_Action()
{
    // Done stops a second booking after the review has ended. The year warning does not stop
    // saving.
    if (!Parent || Done || !DataCheck())
        return;
    if (review().needsYearWarning())
        Interaction::current().message(QifReview::YearWarning(), this);
    // The fields are read before the clears below, which would otherwise lose the chosen category
    // and amount. Booked is set only once the entry has passed its check.
    const EntryFields f = fields();
    Booked = true;
    if (!f.split) {
        DescField->clear();
        // Clearing the amount also refreshes the Accounts line through textChanged.
        AmntField->clear();
        NTCatMenu->setListIndex(-1);
        review().saveSingle(f, OKTickBox->isChecked(), OmitBox->isChecked());
    } else {
        DescField1->clear();
        AmntField1->clear();
        AmntText->setText(QStringLiteral("Balance:"));
        const bool complete = review().saveSplitPart(f, OKTickBox1->isChecked());
        showSplitBooked(review().Split.Splits, review().Split.ShownText, complete);
    }

    // At a new month with automatic transactions and an opener, the dialog hides while they are
    // offered and shows again with Resumed set. Threader::Run runs on this path only if nothing
    // was shown.
    if (review().NewMonth && Parent->AutomaticCount >= 1 && HasDueAutomaticsOpener()) {
        Parent->AutoAll = false;
        review().NewMonth = false;
        SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Automatic Transactions"));
        hide();
        const bool shown = OpenDueAutomatics(*Parent);
        // Parent reads null if the main window was destroyed during that call; nothing else is
        // touched then.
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
    // While Split stays checked, the window stays up for the next part.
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
    // The window hides rather than closes, and the caller reads the outcome in Done and Cancel.
    Done = true;
    hide();
}

// ---------------------------------------------------------------- window events

void ImportQIFTransaction::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show logs the opening; the show after the automatic transactions does not.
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
    // Puts back the main window's own title, unless a new month is still pending in the review.
    if (Parent && !review().NewMonth)
        SetTitle(Parent, Parent->MyTitle);
}
