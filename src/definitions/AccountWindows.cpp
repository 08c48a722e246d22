/*
 * Builds the new-account and edit-account dialogs on one shared base window, which lays out the
 * number, description and initial-funds fields and the two period popups once.
 * AccountPeriodControls owns the month and year popups: create must run before fill, and read
 * turns the chosen rows into a year and a start month on an AccountForm. Each dialog's Initialise
 * fills the popups from the period the rules choose. Its Save reads the controls into a form and
 * returns at once if the DefinitionRules check refuses it. Otherwise it applies the form, reloads
 * the main window's account list and redisplays the register.
 */
#include "definitions/AccountWindows.h"

#include "definitions/DefinitionLists.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Placement.h"
#include "controls/Title.h"
#include "core/TypedAmount.h"
#include "datafile/xmlDataDocument.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/TextField.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace DefinitionRules;
using namespace controls;

namespace {

// Built once on the first call and shared after that; row r of the month popup is month r + 1, so
// row 0 is January.
const QStringList &monthNames()
{
    static const QStringList names = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                      QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                      QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                      QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names;
}

// Read from the system clock on each call; Initialise calls it twice, once for the period rules
// and once for the year popup.
int todayYear()
{
    return QDate::currentDate().year();
}

}   // namespace

// Rewrites the tab year label from YearLabel; both saves call it after the document has been
// changed, so the label reflects any new Year or StartMonth.
void SetYearLabels(Coinhrbr &w)
{
    w.writeYearLabels(w.YearLabel());
}

bool YearHeldInDataFile(const Coinhrbr &w)
{
    // saveYear writes a year only within the file's range and takes the start
    // month only on its first call: once the file holds a year, a changed
    // Year or StartMonth of the shown year would be dropped at the next save.
    return w.xmlData && w.xmlData->getFinalYear() != 0;
}

// ---------------------------------------------------------------- period popups

void AccountPeriodControls::create(QWidget *parent)
{
    // Only January is added and chosen here, so the popup holds a row from the start; fill adds
    // the other eleven months after it.
    MonthMenu = controls::popup(parent, 245, 93, 70, 20);
    MonthMenu->addRow(monthNames().first());
    MonthMenu->setListIndex(0);
    // The year popup stays empty until fill, because its years depend on the document's year and
    // today's.
    YearMenu = controls::popup(parent, 320, 93, 75, 20);
}

void AccountPeriodControls::fill(int documentYear, int todayYear, int year, int startMonth, bool enabled)
{
    // Starts at 1 because create already added row 0, so fill expects exactly one earlier create.
    for (int m = 1; m < 12; ++m)
        MonthMenu->addRow(monthNames().at(m));
    // Month numbers run 1 to 12 and rows 0 to 11: a start month of 4 selects row 3, April.
    MonthMenu->setListIndex(startMonth - 1);
    // The offered years are kept in m_years so that read can map a chosen row back to its year.
    m_years = YearPopupYears(documentYear, todayYear);
    for (int y : std::as_const(m_years))
        YearMenu->addRow(QString::number(y));
    // indexOf gives -1 when year is not among the offered years; read's range check then counts
    // the period as not chosen.
    YearMenu->setListIndex(int(m_years.indexOf(year)));
    // Remembered here rather than read back from the popups, so that read can tell a disabled
    // period from a chosen one.
    m_enabled = enabled;
    MonthMenu->setEnabled(enabled);
    YearMenu->setEnabled(enabled);
}

void AccountPeriodControls::read(AccountForm &form) const
{
    const int yearRow = YearMenu->listIndex();
    const int monthRow = MonthMenu->listIndex();
    // The period counts only when it was enabled at fill and both rows are in range; otherwise
    // year and start month are both 0. With m_years {2005, 2006, 2007}, year row 2 and month row 3
    // give year 2007 and start month 4.
    form.periodEnabled = m_enabled && yearRow >= 0 && yearRow < m_years.size() && monthRow >= 0;
    form.year = form.periodEnabled ? m_years.at(yearRow) : 0;
    form.startMonth = form.periodEnabled ? monthRow + 1 : 0;
}

// ---------------------------------------------------------------- AccountWindow

AccountWindow::AccountWindow(Coinhrbr *parent, const QString &name, const QString &title,
                             const QString &openLine)
    : DefinitionWindow(parent, name, title, QSize(430, 175), openLine)
{
    // Fixed pixel geometry in the 430 x 175 window: each label sits left of its field, on three
    // rows about 40 pixels apart.
    NumText = label(this, QStringLiteral("Number:"), 13, 16, 60, 16);
    NumField = textField(this, 100, 13, 295, 22);
    DescText = label(this, QStringLiteral("Description:"), 13, 56, 85, 16);
    DescField = textField(this, 100, 53, 295, 22);
    FundText = label(this, QStringLiteral("Initial Funds:"), 13, 95, 98, 16);
    AmntField = amountField(this, 100, 92, 100, 22);
    YearText = label(this, QStringLiteral("Start:"), 205, 95, 35, 16);
    accessible::LabelFor(NumText, NumField);
    accessible::LabelFor(DescText, DescField);
    accessible::LabelFor(FundText, AmntField);
    // The period controls own the popups; the window copies the two pointers so that its public
    // members and controlNamed reach the same widgets.
    m_period.create(this);
    MonthMenu = m_period.MonthMenu;
    YearMenu = m_period.YearMenu;
    // "Start:" stands before both popups: it labels the month, and names the
    // year with it.
    accessible::LabelFor(YearText, MonthMenu);
    accessible::NameFor(YearMenu, accessible::NameOf(YearText) + QStringLiteral(" year"));
}

void AccountWindow::addSaveButton(QPushButton *leave)
{
    SaveButton = button(this, QStringLiteral("Save"), 275, 136, 70, 20);
    SaveButton->setDefault(true);
    // Tab follows the layout row by row: the three fields, then the two Start popups on the
    // Initial Funds row, then the left button and Save.
    keyboardOrder({NumField, DescField, AmntField, MonthMenu, YearMenu, leave, SaveButton});
}

AccountForm AccountWindow::readForm() const
{
    // The text fields go into the form as typed, and the amount stays text for the rules to
    // handle; m_period.read fills in the period.
    AccountForm form;
    form.number = NumField->text();
    form.description = DescField->text();
    form.amount = AmntField->text();
    m_period.read(form);
    return form;
}

QWidget *AccountWindow::controlNamed(NamedField field) const
{
    // Maps a rule's named field to the control that stands for it; Period stands on the month
    // popup, and fields this window lacks give nullptr.
    switch (field) {
    case NamedField::Number:
        return NumField;
    case NamedField::Description:
        return DescField;
    case NamedField::Amount:
        return AmntField;
    case NamedField::Period:
        return MonthMenu;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- AccountNew

AccountNew::AccountNew(Coinhrbr *parent)
    : AccountWindow(parent, QStringLiteral("AccountNew"), QStringLiteral("New Account"),
                    QStringLiteral("AccountNew.Open"))
{
    ANCloseButton = button(this, QStringLiteral("Close"), 80, 136, 70, 20);
    // The Close button must exist first, because addSaveButton puts it before Save in the key
    // order.
    addSaveButton(ANCloseButton);
    connect(ANCloseButton, &QPushButton::clicked, this, &AccountNew::ANCloseButton_Action);
    // Close leaves without saving, as Cancel does in the edit window.
    cancelKey(ANCloseButton);
    connect(SaveButton, &QPushButton::clicked, this, &AccountNew::SaveButton_Action);
}

void AccountNew::Initialise()
{
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - New Account"));
    const PeriodPopups p = NewAccountPeriod(*Parent, todayYear());
    // The popups list the years around the document's year and today's, and show the period and
    // enabled state the rules chose for a new account.
    m_period.fill(Parent->Year, todayYear(), p.year, p.startMonth, p.enabled);
}

bool AccountNew::SaveAccount()
{
    const AccountForm form = readForm();
    // The check is told whether the data file already holds a year. On refusal ApplyNewAccount is
    // not reached, and false leaves the window open.
    if (refused(CheckNewAccount(*Parent, form, YearHeldInDataFile(*Parent)), ClearField::Amount, AmntField))
        return false;
    AppDebug(QStringLiteral("AccountNew: SavingAccount."));
    // ApplyNewAccount returns the new account's 1-based position. The list is rebuilt before the
    // row is chosen, so ChooseNewRow finds it: position 3 selects list row 2.
    const int position = ApplyNewAccount(*Parent, form);
    Parent->WindowModified(Changed::Data, true);
    Parent->PrintSumA->setEnabled(true);
    Parent->AccountListBox->deleteAllRows();
    Parent->LoadAccounts();
    SetYearLabels(*Parent);
    Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("AccntNewSave"));
    ChooseNewRow(*Parent, Parent->AccountListBox, position - 1);
    return true;
}

void AccountNew::SaveButton_Action()
{
    // Accepts only on success, so a refused save leaves the window open for correction.
    if (SaveAccount())
        accept();
}

void AccountNew::ANCloseButton_Action()
{
    AppDebug(QStringLiteral("AccountNew: Closed."));
    reject();
}

// ---------------------------------------------------------------- AccountEdit

AccountEdit::AccountEdit(Coinhrbr *parent)
    : AccountWindow(parent, QStringLiteral("AccountEdit"), QStringLiteral("Edit Account"),
                    QStringLiteral("AccountEdit.Open"))
{
    CancelButton = button(this, QStringLiteral("Cancel"), 80, 136, 70, 20);
    addSaveButton(CancelButton);
    // The keys start on the description, the change most often made; an
    // account's number is changed least.
    DescField->setFocus(Qt::OtherFocusReason);
    connect(CancelButton, &QPushButton::clicked, this, &AccountEdit::CancelButton_Action);
    cancelKey(CancelButton);
    connect(SaveButton, &QPushButton::clicked, this, &AccountEdit::SaveButton_Action);
}

void AccountEdit::Initialise()
{
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Edit Account"));
    // Placed relative to the document window's left edge, 120 pixels in on a wide screen and 70
    // otherwise, at a top of 75.
    PlaceWindow(this, QPoint(Parent->WinLeft + (TheApp().WideScreen ? 120 : 70), 75));
    const int index = Parent->AccountIndex;
    // Accounts is indexed from 1, so a valid index lies in 1..AccountCount. Otherwise the fields
    // stay empty, the period popups are disabled and Save is switched off.
    const bool valid = index >= 1 && index <= Parent->AccountCount;
    if (valid) {
        const Bank &account = Parent->Accounts[index];
        NumField->setText(account.Number);
        DescField->setText(account.Description);
        AmntField->setText(TypedAmountText(account.Initial));
        // Opening on an account counts as a change, whether or not it is saved.
        Parent->WindowModified(Changed::Data, true);
    }
    const PeriodPopups p = EditAccountPeriod(*Parent, todayYear());
    m_period.fill(Parent->Year, todayYear(), p.year, p.startMonth, valid && p.enabled);
    SaveButton->setEnabled(valid);
}

void AccountEdit::SaveButton_Action()
{
    const int index = Parent->AccountIndex;
    const AccountForm form = readForm();
    // The same kind of check as for a new account, but against the account at index; a refusal
    // returns before anything is applied.
    if (refused(CheckAccountEdit(*Parent, index, form, YearHeldInDataFile(*Parent)), ClearField::Amount,
                AmntField))
        return;
    ApplyAccountEdit(*Parent, index, form);
    SetYearLabels(*Parent);
    Parent->WindowModified(Changed::Data, true);
    Parent->AccountListBox->deleteAllRows();
    Parent->LoadAccounts();
    // The account list has just been rebuilt, so the buttons that act on its chosen row are
    // switched off; AccountListBox_CellClick enables them again on the next click.
    Parent->EditAcButton->setEnabled(false);
    Parent->DelAcButton->setEnabled(false);
    // The redisplay refills the account popup in place with the new numbers
    // and chooses the register's row again, as after every other Save: a
    // popup emptied and filled here first told a screen reader a burst of
    // rows, and a register of all accounts built only to be replaced.
    Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("AccEditSave"));
    accept();
}

void AccountEdit::CancelButton_Action()
{
    // Leaves without saving, although Initialise has already marked the document changed when it
    // found an account.
    reject();
}
