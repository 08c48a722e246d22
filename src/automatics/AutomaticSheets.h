#pragma once
// The new and edit automatic windows: twins with the same fields, checks and
// return to the list. Each returns to the list window that opened it.

#include "automatics/AutomaticFields.h"
#include "core/Money.h"
#include "platform/WithReason.h"

#include <QDialog>
#include <QPointer>

class AutomaticW;
class Coinhrbr;
class PopupMenu;
class QLabel;
class QLineEdit;
class QPushButton;

class AutomaticSheet : public QDialog {
    Q_OBJECT
public:
    QPointer<Coinhrbr> Parent;
    QPointer<AutomaticW> List;

    QLabel *DescLabel = nullptr;
    QLineEdit *DescField = nullptr;
    QLabel *CatLabel = nullptr;
    PopupMenu *CatMenu = nullptr;
    QLabel *AmtLabel = nullptr;
    QLineEdit *AmntField = nullptr;
    QLabel *DatLabel = nullptr;
    QLineEdit *DayField = nullptr;
    QLabel *FreqLabel = nullptr;
    PopupMenu *FreqMenu = nullptr;
    QPushButton *ClosePB = nullptr;
    QPushButton *SavePB = nullptr;
    PopupMenu *StartMenu = nullptr;
    QLabel *StartLabel = nullptr;

    void FreqMenu_Change();
    void ClosePB_Action();
    void SavePB_Action();
    void Event_Open();

    automatics::AutomaticFields fields() const;

    // Escape and the close box act as the Close button.
    void reject() override;

protected:
    AutomaticSheet(Coinhrbr *parent, AutomaticW *list, bool edit);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Puts the checked record into the document.
    virtual void apply(const Automatic &a) = 0;
    virtual QString tooBigMessage() const = 0;
    virtual QString openLine() const = 0;
    void fillCategories();

private:
    void finish(bool changed);
    bool m_finished = false;
    bool m_opened = false;
};

class AutomaticNW : public AutomaticSheet {
    Q_OBJECT
public:
    AutomaticNW(Coinhrbr *parent, AutomaticW *list);
    void Initialise();

protected:
    void apply(const Automatic &a) override;
    QString tooBigMessage() const override { return QStringLiteral("Amount value is too big"); }
    QString openLine() const override { return QStringLiteral("AutomaticNW.Open called"); }
};

class AutomaticEW : public AutomaticSheet {
    Q_OBJECT
public:
    AutomaticEW(Coinhrbr *parent, AutomaticW *list);
    int OldDay = 0;
    int ListboxIndex = 0;   // position in Automatics of the entry edited
    void Initialise();

protected:
    void apply(const Automatic &a) override;
    // This window has no initial value: the field meant is its amount.
    QString tooBigMessage() const override
    {
        return WithReason(QStringLiteral("Initial value is too big"),
                          QStringLiteral("The Amount field holds more than %1, the largest amount there is")
                              .arg(Money::fromCents(Money::LimitCents).FormatValue(true)));
    }
    QString openLine() const override { return QStringLiteral("AutomaticEW.Open"); }
};

// Opened from the list window (which hides itself) as sheets of the document.
AutomaticNW *OpenAutomaticNW(Coinhrbr &doc, AutomaticW *list);
AutomaticEW *OpenAutomaticEW(Coinhrbr &doc, AutomaticW *list, int index);
