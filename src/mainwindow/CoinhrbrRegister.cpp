// The window side of the loaded year: emptying the lists, the account and
// category lists, the headings, the redisplay and the account register. The
// rows and figures come from the document (document/RegisterRows.h); here
// they are only written into the controls.

#include "mainwindow/Coinhrbr.h"

#include "appstate/App.h"
#include "controls/Title.h"
#include "document/RegisterRows.h"
#include "mainwindow/FigureBoxes.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleAnnouncement.h"
#include "screenreader/AccessibleNames.h"

namespace {
void setHeadings(ListBox *lb, const QStringList &headings, std::initializer_list<int> columns)
{
    for (int c : columns)
        lb->setHeading(c, headings.value(c));
}

// The headings of an entry list that stay in both modes; those of the mode
// are the mode layout's (WindowWidth).
void setEntryHeadings(ListBox *lb, EntryColumns table)
{
    for (int c = 0; c < ListColumnCount(table); ++c)
        if (table[c].Heading && !table[c].WideHeading)
            lb->setHeading(c, QString::fromLatin1(table[c].Heading));
}
}   // namespace

void Coinhrbr::writeYearLabels(const QString &text)
{
    for (QLabel *l : {AVYear, CMYear, MSYear, CSYear})
        accessible::SetValue(l, text);
}

void Coinhrbr::ClearAllEntries()
{
    ClearAllRecords();
    AccountListBox->deleteAllRows();
    CatListBox->deleteAllRows();
    TransListBox->deleteAllRows();
    AccountMenu->deleteAllRows();
    CatTListBox->deleteAllRows();
    CatTMenu->deleteAllRows();
    CatMMenu->deleteAllRows();
    MonthMenu->deleteAllRows();
    CategoryLB->deleteAllRows();
    CategoryMenu->deleteAllRows();
    MonthLB->deleteAllRows();
    InitialField->deleteAllRows();
    FinalField->deleteAllRows();
    SelectDisplay = 0;
    EditCM->setEnabled(false);
    for (QPushButton *b :
         {NewCatButton, PrintSumA, PrintSumB, NewTrans, PrintTrans, PrintCM, PrintMV, PrintCV})
        b->setEnabled(false);
    // The bare year until LoadTransactions writes the full label.
    writeYearLabels(QString::number(Year));
}

void Coinhrbr::LoadAccounts()
{
    AppDebug(QStringLiteral("Method:LoadAccounts called."));
    setHeadings(AccountListBox, ViewText::AccountListHeadings(), {0, 1, 2});
    AccountListBox->setColumnAlignment(2, ListBox::Align::Decimal);
    AccountListBox->setColumnAlignmentOffset(2, TheApp().Offset);
    for (const QStringList &row : AccountListRows(*this))
        AccountListBox->addRow(row);
    if (AccountCount > 0) {
        NewCatButton->setEnabled(true);
        PrintSumA->setEnabled(true);
    }
}

void Coinhrbr::LoadCategories()
{
    AppDebug(QStringLiteral("Method:LoadCategories called."));
    setHeadings(CatListBox, ViewText::CatListHeadings(), {0, 1, 2, 3});
    CatListBox->setColumnAlignment(2, ListBox::Align::Decimal);
    CatListBox->setColumnAlignmentOffset(2, TheApp().Offset - 10);
    for (const QStringList &row : CategoryListRows(*this))
        CatListBox->addRow(row);
    if (CategoryCount > 0) {
        PrintSumB->setEnabled(true);
        NewTrans->setEnabled(true);
    }
}

void Coinhrbr::LoadTransactions()
{
    const int offset = TheApp().Offset;
    AppDebug(QStringLiteral("Method:LoadTransactions called."));
    writeYearLabels(YearLabel());
    Balance = Money();
    setEntryHeadings(TransListBox, kRegisterColumns);
    TransListBox->setColumnType(0, ListBox::ColumnType::CheckBox);
    DisplayAllTransactions(SkipTransactionDisplay, QStringLiteral("LoadTrans"));
    InitialField->setColumnAlignment(0, ListBox::Align::Decimal);
    InitialField->setColumnAlignmentOffset(0, offset + 5);
    for (int c : {4, 5}) {
        TransListBox->setColumnAlignment(c, ListBox::Align::Decimal);
        TransListBox->setColumnAlignmentOffset(c, offset);
    }
    FinalField->setColumnAlignment(0, ListBox::Align::Decimal);
    FinalField->setColumnAlignmentOffset(0, offset + 5);
    setEntryHeadings(CatTListBox, kCategoryMonthColumns);
    setHeadings(CategoryLB, ViewText::CategoryLBHeadings(), {0, 1, 2, 3});
    setHeadings(MonthLB, ViewText::MonthLBHeadings(), {0, 1, 2, 3, 4});
    AppDebug(QStringLiteral("Method:LoadTransactions finished."));
}

void Coinhrbr::resetCategoryViews(bool all)
{
    if (all) {
        CatTMenu->setListIndex(-1);
        CatMMenu->setListIndex(-1);
        CatTListBox->deleteAllRows();
        BackButton->setEnabled(false);
        MonthMenu->setListIndex(-1);
        MonthLB->deleteAllRows();
        CategoryMenu->setListIndex(-1);
        CategoryLB->deleteAllRows();
    } else {
        BackButton->setEnabled(false);
        MonthMenu->setListIndex(-1);
        MonthLB->deleteAllRows();
        CategoryMenu->setListIndex(-1);
        CatTListBox->deleteAllRows();
        CategoryLB->deleteAllRows();
    }
    BudgetText->hide();
    BudgetLabel->hide();
}

void Coinhrbr::DisplayAllTransactions(bool skip, const QString &caller)
{
    if (skip) {
        AppDebug(QStringLiteral("Method:DisplayAllTransactions called(skip) by ") + caller
                 + QLatin1Char('.'));
        return;
    }
    AppDebug(QStringLiteral("Method:DisplayAllTransactions called by ") + caller + QLatin1Char('.'));
    // Balance := the sum of the initial balances; a saved filter that names no
    // account any more falls back to all accounts.
    const int select = PrepareDisplay();
    // Refilled in place: a popup whose row stays as it was tells a screen
    // reader nothing (after every Save and Delete).
    AccountMenu->setRows(AccountMenuRows(*this), select);
    SetMenus();
    InitialField->setColumnAlignment(0, ListBox::Align::Decimal);
    InitialField->setColumnAlignmentOffset(0, TheApp().Offset + 5);
    ShowFigure(InitialField, Balance.FormatValue(true), Balance);
    TransListBox->deleteAllRows();
    RegisterPlaces.clear();
    // The register is rebuilt for the popup's row as a change of the row
    // rebuilds it (unless told to ignore it).
    AccountMenu_Change();
    IgnoreAccntMenuChange = false;
    if (ClearAllMenus)
        resetCategoryViews(true);
    if (ClearCMMenus)
        resetCategoryViews(false);
    FinishDisplayFlags();
    if (handlers.LedgerChanged)
        handlers.LedgerChanged();
    AppDebug(QStringLiteral("Method:DisplayAllTransactions from ") + caller
             + QStringLiteral(" now finished."));
    RefreshMenus();
}

void Coinhrbr::ShowLoadedYear()
{
    // The lists are loaded afresh: rows of the records shown before go first.
    AccountListBox->deleteAllRows();
    CatListBox->deleteAllRows();
    CoinhrbrData::ShowLoadedYear();
    if (handlers.SummariesReset)
        handlers.SummariesReset();
    RefreshMenus();
    // The window's title names the file, not the year: a screen reader
    // hears the year with the window's name as the window opens (and each
    // time it becomes active), and is told it when another year is loaded
    // into the window the user is in; the same year shown afresh (after an
    // import, Clear Transactions) is no news.
    nameWindow();
    const QString year = yearWords();
    if (isActiveWindow() && !year.isEmpty() && year != m_yearShown)
        accessible::AnnounceAfterChange(this, year);
    m_yearShown = year;
}

QString Coinhrbr::yearWords() const
{
    const QString year = AVYear->text().trimmed();
    return Year > 0 && !year.isEmpty() ? AVYearLabel->text() + QLatin1Char(' ') + year : QString();
}

void Coinhrbr::nameWindow()
{
    const QString year = yearWords();
    setAccessibleName(year.isEmpty() ? QString() : TitleText(this) + QStringLiteral(", ") + year);
}

void Coinhrbr::AccountMenu_Change()
{
    if (IgnoreAccntMenuChange) {
        AppDebug(QStringLiteral("AccountMenu:Change being ignored."));
        return;
    }
    // One fill at a time: a fill asked for while one runs is done after it,
    // from the popup's state at that moment.
    if (m_filling) {
        m_fillAgain = true;
        return;
    }
    m_filling = true;
    do {
        m_fillAgain = false;
        AppDebug(QStringLiteral("AccountMenu:Change called."));
        const App &app = TheApp();
        RegisterPass reg = BuildRegisterPass(*this, AccountMenu->listIndex());
        TransListBox->deleteAllRows();
        DescrField->setText(reg.DescrText);
        InitialField->setColumnAlignment(0, ListBox::Align::Decimal);
        InitialField->setColumnAlignmentOffset(0, app.Offset + 5);
        ShowFigure(InitialField, reg.InitialText, reg.StartBalance);
        const int lastRow = reg.LastRow();
        const QString finalText = reg.FinalText;
        const Money finalFigure = reg.FinalBalance;
        const bool hide = reg.HideWhileFilling;
        TransRows->setFill(reg.SelectionKey, app.WideScreen);
        StoreRegisterState(*this, std::move(reg));
        // A list hidden while it fills hands the keyboard on to the next
        // control, the account popup, where Page Down would switch the
        // account: the register takes it back once shown.
        const bool keyboardHere = focusWidget() == TransListBox;
        if (hide)
            TransListBox->hide();
        AppDebug(QStringLiteral("AccountMenu:Change initialised."));
        for (int c : {4, 5}) {
            TransListBox->setColumnAlignment(c, ListBox::Align::Decimal);
            TransListBox->setColumnAlignmentOffset(c, app.Offset);
        }
        TransListBox->setColumnAlignment(6, ListBox::Align::Decimal);
        TransListBox->setColumnAlignmentOffset(6, app.Offset + 5);
        // The rows' texts are made as they are drawn, from the places just stored.
        if (TransListBox->source() != TransRows.get())
            TransListBox->setSource(TransRows.get());
        else
            TransListBox->resetFromSource();
        TransListBox->show();
        if (keyboardHere)
            TransListBox->setFocus(Qt::OtherFocusReason);
        TransListBox->setScrollPosition(TransScrollPosition);
        PrintTrans->setEnabled(lastRow >= 0);
        // Greyed, an Edit or Delete button that has the keys would hand them
        // on to the next control (the Final balance, a figure to read and no
        // more): the register takes them, where the next row is chosen.
        if (const QWidget *f = focusWidget(); f == EditTrans || f == DeleteTrans)
            TransListBox->setFocus(Qt::OtherFocusReason);
        EditTrans->setEnabled(false);
        DeleteTrans->setEnabled(false);
        ShowFigure(FinalField, finalText, finalFigure);
        AppDebug(QStringLiteral("AccountMenu:Change finished."));
    } while (m_fillAgain);
    m_filling = false;
}
