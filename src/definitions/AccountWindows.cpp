#include "definitions/AccountWindows.h"

#include "app/core/App.h"
#include "datafile/xmlDataDocument.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/Interaction.h"
#include "platform/Title.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace DefinitionRules;

namespace {

const QStringList &monthNames()
{
    static const QStringList names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names;
}

int todayYear() { return QDate::currentDate().year(); }

QLabel *staticText(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    return label;
}

QLineEdit *textField(QWidget *parent, int left, int top, int width, int height)
{
    auto *field = new QLineEdit(parent);
    field->setGeometry(left, top, width, height);
    return field;
}

QPushButton *pushButton(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

// The layout both account windows share: 430 x 175, the three fields and the
// period popups; the two buttons differ.
struct AccountLayout {
    QLabel *NumText, *DescText, *FundText, *YearText;
    QLineEdit *NumField, *DescField, *AmntField;
};

AccountLayout buildAccountLayout(QDialog *dialog, AccountPeriodControls &period)
{
    dialog->resize(430, 175);
    dialog->setMinimumSize(64, 64);
    dialog->setMaximumSize(32000, 32000);
    AccountLayout l;
    l.NumText = staticText(dialog, QStringLiteral("Number:"), 13, 16, 60, 16);
    l.NumField = textField(dialog, 100, 13, 295, 22);
    l.DescText = staticText(dialog, QStringLiteral("Description:"), 13, 56, 85, 16);
    l.DescField = textField(dialog, 100, 53, 295, 22);
    l.FundText = staticText(dialog, QStringLiteral("Initial Funds:"), 13, 95, 98, 16);
    l.AmntField = textField(dialog, 100, 92, 100, 22);
    l.YearText = staticText(dialog, QStringLiteral("Start:"), 205, 95, 35, 16);
    period.create(dialog);
    return l;
}

AccountForm readAccountForm(const QLineEdit *num, const QLineEdit *desc, const QLineEdit *amount,
                            const AccountPeriodControls &period)
{
    AccountForm form;
    form.number = num->text();
    form.description = desc->text();
    form.amount = amount->text();
    period.read(form);
    return form;
}

// A window that no button answers with the cancel key: Escape does nothing.
bool swallowEscape(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return false;
}

} // namespace

void SetYearLabels(Coinhrbr &w)
{
    const QString label = w.YearLabel();
    for (QLabel *l : {w.AVYear, w.CMYear, w.MSYear, w.CSYear})
        if (l)
            l->setText(label);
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
    MonthMenu = new PopupMenu(parent);
    MonthMenu->setGeometry(245, 93, 70, 20);
    MonthMenu->addRow(monthNames().first());
    MonthMenu->setListIndex(0);
    YearMenu = new PopupMenu(parent);
    YearMenu->setGeometry(320, 93, 75, 20);
}

void AccountPeriodControls::fill(int documentYear, int todayYear, int year, int startMonth, bool enabled)
{
    for (int m = 1; m < 12; ++m)
        MonthMenu->addRow(monthNames().at(m));
    MonthMenu->setListIndex(startMonth - 1);
    m_years = YearPopupYears(documentYear, todayYear);
    for (int y : std::as_const(m_years))
        YearMenu->addRow(QString::number(y));
    YearMenu->setListIndex(int(m_years.indexOf(year)));
    m_enabled = enabled;
    MonthMenu->setEnabled(enabled);
    YearMenu->setEnabled(enabled);
}

void AccountPeriodControls::read(AccountForm &form) const
{
    const int yearRow = YearMenu->listIndex();
    const int monthRow = MonthMenu->listIndex();
    form.periodEnabled = m_enabled && yearRow >= 0 && yearRow < m_years.size() && monthRow >= 0;
    form.year = form.periodEnabled ? m_years.at(yearRow) : 0;
    form.startMonth = form.periodEnabled ? monthRow + 1 : 0;
}

// ---------------------------------------------------------------- AccountNew

AccountNew::AccountNew(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("AccountNew"));
    setWindowTitle(QStringLiteral("New Account"));
    const AccountLayout l = buildAccountLayout(this, m_period);
    NumText = l.NumText;
    NumField = l.NumField;
    DescText = l.DescText;
    DescField = l.DescField;
    FundText = l.FundText;
    AmntField = l.AmntField;
    YearText = l.YearText;
    MonthMenu = m_period.MonthMenu;
    YearMenu = m_period.YearMenu;
    ANCloseButton = pushButton(this, QStringLiteral("Close"), 80, 136, 70, 20);
    SaveButton = pushButton(this, QStringLiteral("Save"), 275, 136, 70, 20);
    SaveButton->setDefault(true);
    setTabOrder(NumField, DescField);
    setTabOrder(DescField, AmntField);
    setTabOrder(AmntField, ANCloseButton);
    setTabOrder(ANCloseButton, SaveButton);
    setTabOrder(SaveButton, MonthMenu);
    setTabOrder(MonthMenu, YearMenu);
    connect(ANCloseButton, &QPushButton::clicked, this, &AccountNew::ANCloseButton_Action);
    connect(SaveButton, &QPushButton::clicked, this, &AccountNew::SaveButton_Action);
}

void AccountNew::Initialise()
{
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - New Account"));
    const PeriodPopups p = NewAccountPeriod(*Parent, todayYear());
    m_period.fill(Parent->Year, todayYear(), p.year, p.startMonth, p.enabled);
}

bool AccountNew::SaveAccount()
{
    const AccountForm form = readAccountForm(NumField, DescField, AmntField, m_period);
    const Verdict verdict = CheckNewAccount(*Parent, form, YearHeldInDataFile(*Parent));
    if (!verdict.ok()) {
        Interaction::current().message(verdict.message, this);
        if (verdict.clear == ClearField::Amount)
            AmntField->clear();
        return false;
    }
    AppDebug(QStringLiteral("AccountNew: SavingAccount."));
    ApplyNewAccount(*Parent, form);
    Parent->WindowModified(QStringLiteral("Data"), true);
    Parent->PrintSumA->setEnabled(true);
    Parent->AccountListBox->deleteAllRows();
    Parent->LoadAccounts();
    SetYearLabels(*Parent);
    Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("AccntNewSave"));
    return true;
}

void AccountNew::SaveButton_Action()
{
    if (SaveAccount())
        accept();
}

void AccountNew::ANCloseButton_Action()
{
    AppDebug(QStringLiteral("AccountNew: Closed."));
    reject();
}

void AccountNew::Event_Open()
{
    AppDebug(QStringLiteral("AccountNew.Open"));
}

void AccountNew::Event_Close()
{
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
}

void AccountNew::done(int result)
{
    Event_Close();
    QDialog::done(result);
}

void AccountNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Event_Open();
}

void AccountNew::keyPressEvent(QKeyEvent *event)
{
    if (!swallowEscape(event))
        QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- AccountEdit

AccountEdit::AccountEdit(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("AccountEdit"));
    setWindowTitle(QStringLiteral("Edit Account"));
    const AccountLayout l = buildAccountLayout(this, m_period);
    NumText = l.NumText;
    NumField = l.NumField;
    DescText = l.DescText;
    DescField = l.DescField;
    FundText = l.FundText;
    AmntField = l.AmntField;
    YearText = l.YearText;
    MonthMenu = m_period.MonthMenu;
    YearMenu = m_period.YearMenu;
    CancelButton = pushButton(this, QStringLiteral("Cancel"), 80, 136, 70, 20);
    SaveButton = pushButton(this, QStringLiteral("Save"), 275, 136, 70, 20);
    SaveButton->setDefault(true);
    setTabOrder(DescField, AmntField);
    setTabOrder(AmntField, CancelButton);
    setTabOrder(CancelButton, SaveButton);
    setTabOrder(SaveButton, NumField);
    setTabOrder(NumField, MonthMenu);
    setTabOrder(MonthMenu, YearMenu);
    connect(CancelButton, &QPushButton::clicked, this, &AccountEdit::CancelButton_Action);
    connect(SaveButton, &QPushButton::clicked, this, &AccountEdit::SaveButton_Action);
}

void AccountEdit::Initialise()
{
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Edit Account"));
    move(Parent->WinLeft + (TheApp().WideScreen ? 120 : 70), 75);
    const int index = Parent->AccountIndex;
    const bool valid = index >= 1 && index <= Parent->AccountCount;
    if (valid) {
        const Bank &account = Parent->Accounts[index];
        NumField->setText(account.Number);
        DescField->setText(account.Description);
        AmntField->setText(EditableAmountText(account.Initial));
        // Opening on an account counts as a change, whether or not it is saved.
        Parent->WindowModified(QStringLiteral("Data"), true);
    }
    const PeriodPopups p = EditAccountPeriod(*Parent, todayYear());
    m_period.fill(Parent->Year, todayYear(), p.year, p.startMonth, valid && p.enabled);
    SaveButton->setEnabled(valid);
}

void AccountEdit::SaveButton_Action()
{
    const int index = Parent->AccountIndex;
    const AccountForm form = readAccountForm(NumField, DescField, AmntField, m_period);
    const Verdict verdict = CheckAccountEdit(*Parent, index, form, YearHeldInDataFile(*Parent));
    if (!verdict.ok()) {
        Interaction::current().message(verdict.message, this);
        if (verdict.clear == ClearField::Amount)
            AmntField->clear();
        return;
    }
    ApplyAccountEdit(*Parent, index, form);
    SetYearLabels(*Parent);
    Parent->WindowModified(QStringLiteral("Data"), true);
    Parent->AccountListBox->deleteAllRows();
    Parent->LoadAccounts();

    PopupMenu *menu = Parent->AccountMenu;
    menu->deleteAllRows();
    menu->addRow(QStringLiteral("All Accounts"));
    for (int i = 1; i <= Parent->AccountCount; ++i)
        menu->addRow(Parent->Accounts[i].Number);
    Parent->EditAcButton->setEnabled(false);
    Parent->DelAcButton->setEnabled(false);
    menu->setListIndex(0);
    Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("AccEditSave"));
    SetTitle(Parent, Parent->MyTitle);
    accept();
}

void AccountEdit::CancelButton_Action()
{
    SetTitle(Parent, Parent->MyTitle);
    reject();
}

void AccountEdit::done(int result)
{
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
    QDialog::done(result);
}

void AccountEdit::Event_Open()
{
    AppDebug(QStringLiteral("AccountEdit.Open"));
}

void AccountEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Event_Open();
}

void AccountEdit::keyPressEvent(QKeyEvent *event)
{
    if (!swallowEscape(event))
        QDialog::keyPressEvent(event);
}
