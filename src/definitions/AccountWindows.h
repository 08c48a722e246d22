#pragma once
// The new-account and edit-account windows: window-modal dialogs on the
// document window. The checks and the changes to the document are the
// widget-free rules of document/DefinitionRules.h; these classes only read
// their controls into a form, show the refusal, and refresh the main window.
//
// Opening (see DefinitionLists.h): create with the document window as parent,
// call Initialise, then Interaction::current().runModal(dialog).

#include "controls/PopupMenu.h"
#include "definitions/DefinitionWindow.h"

#include <QList>

class Coinhrbr;
class QLabel;
class QLineEdit;
class QPushButton;

namespace DefinitionRules {
struct AccountForm;
}

// The year label ("2006" or "2006-7") on the four view tabs.
void SetYearLabels(Coinhrbr &w);
// True when the data file in memory already stores a year, so that a new Year
// or StartMonth of the shown year could not be written back into it.
bool YearHeldInDataFile(const Coinhrbr &w);

// The two popups that choose the accounting year and its first month.
class AccountPeriodControls {
public:
    PopupMenu *MonthMenu = nullptr;   // "Jan".."Dec": row r is month r + 1
    PopupMenu *YearMenu = nullptr;    // the years around the document's and today's

    void create(QWidget *parent);
    // Fills both popups and selects the given period.
    void fill(int documentYear, int todayYear, int year, int startMonth, bool enabled);
    // The chosen period into the form; disabled popups leave it unchangeable.
    void read(DefinitionRules::AccountForm &form) const;
    QList<int> years() const { return m_years; }

private:
    QList<int> m_years;
    bool m_enabled = true;
};

// The fields both account windows share, laid out alike (430 x 175): number,
// description, initial funds and the period popups. Each window adds its own
// left button and then the Save button.
class AccountWindow : public DefinitionWindow {
    Q_OBJECT
public:
    QLabel *NumText = nullptr;
    QLineEdit *NumField = nullptr;
    QLabel *DescText = nullptr;
    QLineEdit *DescField = nullptr;
    QLabel *FundText = nullptr;
    QLineEdit *AmntField = nullptr;
    QLabel *YearText = nullptr;
    PopupMenu *MonthMenu = nullptr;
    PopupMenu *YearMenu = nullptr;
    QPushButton *SaveButton = nullptr;

    // The years the year popup offers, row by row (tests).
    QList<int> YearRows() const { return m_period.years(); }

protected:
    AccountWindow(Coinhrbr *parent, const QString &name, const QString &title, const QString &openLine);

    // The default Save button, right of the window's own left button `leave`;
    // Tab then runs as the window reads, the Start popups on the Initial
    // Funds row before the buttons below it.
    void addSaveButton(QPushButton *leave);
    DefinitionRules::AccountForm readForm() const;
    QWidget *controlNamed(NamedField field) const override;

    AccountPeriodControls m_period;
};

class AccountNew : public AccountWindow {
    Q_OBJECT
public:
    explicit AccountNew(Coinhrbr *parent);

    QPushButton *ANCloseButton = nullptr;

    void ANCloseButton_Action();
    void SaveButton_Action();
    // Checks the fields and adds the account; false when a message refused it.
    bool SaveAccount();
    void Initialise();
};

class AccountEdit : public AccountWindow {
    Q_OBJECT
public:
    explicit AccountEdit(Coinhrbr *parent);

    QPushButton *CancelButton = nullptr;

    void CancelButton_Action();
    void SaveButton_Action();
    void Initialise();
};
