/*
 * Builds the sheet shared by the new and edit automatic windows, and their two subclasses. The
 * base lays out fixed controls, checks and builds the record with the AutomaticFields functions,
 * and hands control back to the list window through finish. Each subclass supplies how the record
 * is stored, its too-big message and its log line. The openers construct the sheet, call
 * Initialise (categories, plus the entry's values when editing) and then show it. finish runs once
 * per sheet: it returns to the list, or, when the list has gone, marks the document and restores
 * its title, then deletes the sheet later.
 */
#include "automatics/AutomaticSheets.h"

#include "automatics/AutomaticW.h"
#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "core/TypedAmount.h"
#include "document/AutomaticRules.h"
#include "document/RegisterRows.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/TextField.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleAnnouncement.h"
#include "screenreader/AccessibleNames.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace automatics;

namespace {
// Short height while the frequency is monthly; tall height while the start month row is shown.
// FreqMenu_Change switches between them.
constexpr int SheetWidth = 490;
constexpr int ShortHeight = 190;
constexpr int TallHeight = 230;
}   // namespace

AutomaticSheet::AutomaticSheet(Coinhrbr *parent, AutomaticW *list, bool edit)
    : QDialog(parent), Parent(parent), List(list)
{
    setObjectName(edit ? QStringLiteral("AutomaticEW") : QStringLiteral("AutomaticNW"));
    setWindowTitle(edit ? QStringLiteral("Edit Automatic") : QStringLiteral("New Automatic"));
    setFixedSize(SheetWidth, ShortHeight);

    // Captions 20 high, fields 22, buttons on one line.
    auto label = [this](const QString &text, int left, int top, int width) {
        return controls::label(this, text, left, top, width, 20);
    };
    auto field = [this](int left, int top, int width) { return controls::field(this, left, top, width, 22); };
    auto popup = [this](int left, int top, int width, int height) {
        return controls::popup(this, left, top, width, height);
    };
    auto button = [this](const QString &caption, int left) {
        return controls::button(this, caption, left, 150, 70, 20);
    };

    // The new and edit windows differ only by a few pixel offsets and caption widths.
    const int descTop = edit ? 29 : 30;
    DescLabel = label(QStringLiteral("Description:"), 20, descTop, 85);
    DescField = controls::textField(this, 125, descTop, edit ? 310 : 330, 22);
    CatLabel = label(QStringLiteral("Category:"), 60, 70, edit ? 80 : 60);
    CatMenu = popup(edit ? 155 : 165, 70, 240, 20);
    AmtLabel = label(QStringLiteral("Amount:"), 20, 110, 55);
    AmntField = controls::amountField(this, edit ? 87 : 80, 110, 110, 22);
    DatLabel = label(QStringLiteral("Day:"), 205, 110, 30);
    DayField = field(235, 110, 30);
    FreqLabel = label(QStringLiteral("Frequency:"), 275, 110, 70);
    FreqMenu = popup(350, 110, 105, 21);
    FreqMenu->addRows(FrequencyTexts());
    // Row 0 is Monthly, which is why the start month controls start hidden.
    FreqMenu->setListIndex(0);
    ClosePB = button(QStringLiteral("Close"), 70);
    SavePB = button(QStringLiteral("Save"), 340);
    SavePB->setDefault(true);
    StartMenu = popup(250, 150, 60, 20);
    QStringList months;
    for (int m = 1; m <= 12; ++m) {
        // Rows show plain numbers, so row i is month i + 1, matching BuildAutomatic's startRow +
        // 1.
        StartMenu->addRow(QString::number(m));
        months << ViewText::FullMonthName(m).trimmed();
    }
    // Too narrow for a month's name on screen; a screen reader says it.
    StartMenu->setRowWords(months);
    StartMenu->setListIndex(0);
    StartMenu->hide();
    StartLabel = label(edit ? QStringLiteral("Start month:") : QStringLiteral("Start Month:"), 155, 150, 80);
    StartLabel->hide();
    accessible::LabelFor(DescLabel, DescField);
    accessible::LabelFor(CatLabel, CatMenu);
    accessible::LabelFor(AmtLabel, AmntField);
    accessible::LabelFor(DatLabel, DayField);
    accessible::LabelFor(FreqLabel, FreqMenu);
    accessible::LabelFor(StartLabel, StartMenu);

    // Tab follows the screen in both windows: the amount before the day on
    // its row, the start month, shown under the frequency and above the
    // buttons, before them.
    controls::keyboardOrder({DescField, CatMenu, AmntField, DayField, FreqMenu, StartMenu, ClosePB, SavePB});

    // Only a frequency change alters the layout. The other popups need no handler.
    connect(FreqMenu, &PopupMenu::change, this, [this](int) { FreqMenu_Change(); });
    connect(ClosePB, &QPushButton::clicked, this, [this] { ClosePB_Action(); });
    connect(SavePB, &QPushButton::clicked, this, [this] { SavePB_Action(); });
}

void AutomaticSheet::fillCategories()
{
    // Parent is a QPointer, so it is null once the document is gone, and the popup then stays
    // empty.
    if (!Parent)
        return;
    // Rows start at Categories[1]. BuildAutomatic's index + 1 and the edit sheet's GetCatIndex - 1
    // both rely on this offset.
    for (int i = 1; i <= Parent->CategoryCount; ++i)
        CatMenu->addRow(Parent->Categories[i].Description);
    // No row chosen, so Save asks for a category until one is picked.
    CatMenu->setListIndex(-1);
}

AutomaticFields AutomaticSheet::fields() const
{
    AutomaticFields f;
    f.description = DescField->text();
    f.categoryRow = CatMenu->listIndex();
    f.amount = AmntField->text();
    f.day = DayField->text();
    f.frequencyRow = FreqMenu->listIndex();
    f.startRow = StartMenu->listIndex();
    return f;
}

void AutomaticSheet::FreqMenu_Change()
{
    // An index of -1 (none chosen) counts as monthly too.
    const bool monthly = FreqMenu->listIndex() <= 0;
    StartLabel->setVisible(!monthly);
    StartMenu->setVisible(!monthly);
    setFixedSize(SheetWidth, monthly ? ShortHeight : TallHeight);
    // The buttons move 40 down, the same as TallHeight minus ShortHeight, to make room for the
    // start month row.
    const int top = monthly ? 150 : 190;
    ClosePB->move(ClosePB->x(), top);
    SavePB->move(SavePB->x(), top);
}

void AutomaticSheet::SavePB_Action()
{
    if (!Parent)
        return;
    const AutomaticFields f = fields();
    const Verdict check = CheckAutomaticFields(f, tooBigMessage());
    if (!check.ok()) {
        Interaction::current().message(check.message, this);
        // Only an over-limit amount empties its field; every other failure leaves the fields as
        // typed.
        if (check.clear == ClearField::Amount)
            AmntField->clear();
        return;
    }
    const Automatic saved = BuildAutomatic(*Parent, f);
    apply(saved);
    // The summary and its teller are taken before finish, which refills the list and schedules
    // this sheet's deletion. The list is used while it still exists, otherwise the document.
    const QString told = AutomaticSavedTold(*Parent, saved);
    QWidget *const teller = List ? static_cast<QWidget *>(List) : Parent;
    finish(true);
    // The sheet is gone and the list refilled: what was saved is heard from
    // the window the keys return to.
    accessible::AnnounceAfterChange(teller, told);
}

void AutomaticSheet::ClosePB_Action()
{
    finish(false);
}

void AutomaticSheet::finish(bool changed)
{
    // The Close button, Escape through reject, and close events can all arrive. This guard runs
    // the return and the deletion only once.
    if (m_finished)
        return;
    m_finished = true;
    if (List)
        List->returnFromSheet(changed);
    else if (Parent) {
        // The list window has gone meanwhile (its document closed it): the
        // change stands, and the title is the document's own again.
        if (changed)
            Parent->WindowModified(Changed::Data, true);
        SetTitle(Parent, Parent->MyTitle);
    }
    // deleteLater defers destruction until control returns to the event loop, so callers still on
    // this sheet's stack stay valid.
    hide();
    deleteLater();
}

void AutomaticSheet::reject()
{
    ClosePB_Action();
}

void AutomaticSheet::closeEvent(QCloseEvent *event)
{
    // A close after finish skips the Close action and only completes the normal close.
    if (!m_finished)
        ClosePB_Action();
    QDialog::closeEvent(event);
}

void AutomaticSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Event_Open logs only on the first show, though the sheet may be shown again.
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
}

void AutomaticSheet::Event_Open()
{
    AppDebug(openLine());
}

// ---------------------------------------------------------------- new

AutomaticNW::AutomaticNW(Coinhrbr *parent, AutomaticW *list) : AutomaticSheet(parent, list, false) { }

void AutomaticNW::Initialise()
{
    fillCategories();
}

void AutomaticNW::apply(const Automatic &a)
{
    InsertInDayOrder(*Parent, a);
}

// ---------------------------------------------------------------- edit

AutomaticEW::AutomaticEW(Coinhrbr *parent, AutomaticW *list) : AutomaticSheet(parent, list, true) { }

void AutomaticEW::Initialise()
{
    fillCategories();
    // An index outside the list leaves the fields empty, as in a new sheet.
    if (!Parent || ListboxIndex < 1 || ListboxIndex > Parent->AutomaticCount)
        return;
    const Automatic &e = Parent->Automatics[ListboxIndex];
    DescField->setText(e.Name);
    AmntField->setText(TypedAmountText(e.Amount));
    DayField->setText(QString::number(e.Day));
    // The day before editing, kept so ReplaceAutomatic gets both the old day and the new record.
    OldDay = e.Day;
    // Category index minus one gives the popup row; an index of 0 gives -1, no row chosen.
    CatMenu->setListIndex(Parent->GetCatIndex(CategoryKeyOf(e.Kind)) - 1);
    FreqMenu->setListIndex(FrequencyRow(e.Frequency));
    // A monthly entry keeps start row 0, since its start month is hidden.
    if (FreqMenu->listIndex() > 0)
        StartMenu->setListIndex(e.StartMonth - 1);
}

void AutomaticEW::apply(const Automatic &a)
{
    // The entry may have been deleted from another list window meanwhile.
    if (ListboxIndex < 1 || ListboxIndex > Parent->AutomaticCount)
        InsertInDayOrder(*Parent, a);
    else
        ReplaceAutomatic(*Parent, ListboxIndex, OldDay, a);
}

// ---------------------------------------------------------------- openers

AutomaticNW *OpenAutomaticNW(Coinhrbr &doc, AutomaticW *list)
{
    auto *w = new AutomaticNW(&doc, list);
    // Initialise runs before show, so the fields are filled before the first show event logs the
    // opening.
    w->Initialise();
    w->show();
    return w;
}

AutomaticEW *OpenAutomaticEW(Coinhrbr &doc, AutomaticW *list, int index)
{
    auto *w = new AutomaticEW(&doc, list);
    // Set before Initialise, which reads it to find the entry.
    w->ListboxIndex = index;
    w->Initialise();
    w->show();
    return w;
}
