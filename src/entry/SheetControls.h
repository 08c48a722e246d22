#pragma once
// The transaction block that the entry sheet and the QIF review window lay out
// alike: date, type, amount with its OK and Omit boxes, category with the Split
// box and description, and below them the split line. The generic builders of
// fixed-position controls are in controls/FixedControls.h.

#include "document/EntryRules.h"

#include <QList>
#include <QString>

class PopupMenu;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class UpDownArrows;

namespace sheet {

// A group box "Type:" whose three radio buttons only show a kind. Positions of
// the buttons are given in the sheet's coordinates.
QGroupBox *typeBox(QWidget *parent, int l, int t, QRadioButton **e, QRadioButton **i, QRadioButton **x,
                   int buttonLeft, int buttonTop);

// The help tag of the OK boxes.
QString OkTip();

// The day and month fields with their arrows, which step the day up to 31
// and the month up to 12. A sheet derives from it, so they are the sheet's
// own members.
struct DayMonthControls {
    QLineEdit *DayField = nullptr;
    UpDownArrows *DayArrows = nullptr;
    QLineEdit *MonthField = nullptr;
    UpDownArrows *MonthArrows = nullptr;

    void ConnectArrows(QWidget *sheet);
    // The labels that name the fields and their arrows (screen readers).
    void LabelDayMonth(QLabel *day, QLabel *month);
    void DayArrows_Up();
    void DayArrows_Down();
    void MonthArrows_Up();
    void MonthArrows_Down();
};

// The controls of the block, the sheet's own members as above.
struct TransactionBlock : DayMonthControls {
    QLabel *StaticText3 = nullptr;
    QFrame *Line1 = nullptr;
    QGroupBox *TypeGrpBox = nullptr;
    QRadioButton *ExpenseB = nullptr;
    QRadioButton *IncomeB = nullptr;
    QRadioButton *TransferB = nullptr;
    QLabel *DayText = nullptr;
    QLabel *MonthText = nullptr;
    QLabel *YearLabel = nullptr;
    QLabel *YearText = nullptr;
    QLabel *AmntText = nullptr;
    QLineEdit *AmntField = nullptr;
    QCheckBox *OKTickBox = nullptr;
    QCheckBox *OmitBox = nullptr;
    QLabel *CatText = nullptr;
    PopupMenu *NTCatMenu = nullptr;
    QCheckBox *SplitBox = nullptr;
    QLabel *DescText = nullptr;
    QLineEdit *DescField = nullptr;
    // the split line
    QLabel *SplitT = nullptr;
    QFrame *SplitLine1 = nullptr;
    QGroupBox *TypeGrpBox1 = nullptr;
    QRadioButton *ExpenseB1 = nullptr;
    QRadioButton *IncomeB1 = nullptr;
    QRadioButton *TransferB1 = nullptr;
    QLabel *AmntText1 = nullptr;
    QLineEdit *AmntField1 = nullptr;
    QCheckBox *OKTickBox1 = nullptr;
    QLabel *CattText1 = nullptr;
    PopupMenu *NTCatMenu1 = nullptr;
    QLabel *StaticText7 = nullptr;
    QLineEdit *DescField1 = nullptr;

    // The entry's controls, `down` points below where the entry sheet has
    // them (its heading stands at 44). The sheet's buttons are made between
    // the two halves, so the keyboard keeps its order.
    void CreateEntryControls(QWidget *sheet, int down);
    // The split line's controls, as far down as the entry's.
    void CreateSplitControls(QWidget *sheet, int down);
    // The controls only split mode shows.
    QList<QWidget *> splitControls() const;
    // Split mode begins: the first part takes the category and description
    // chosen so far, and the entry's own category is no longer chosen.
    void moveEntryToSplit();
    // The fields as the checks read them (which of the split's categories is
    // an expense is the sheet's to say).
    entry::EntryFields fields() const;
    // A refused check: its message, the amount it names emptied, and the
    // keys in the field it asks about.
    void showRefusal(const Verdict &out, QWidget *sheet);
    // The keys go to the sheet's field for `field`, where it is shown.
    void giveKeysTo(NamedField field);
    // After a part of a split was booked: the balance left in both amount
    // fields, the next part's number; a complete split leaves split mode.
    void showSplitBooked(int splits, const QString &shownText, bool complete);
};

}   // namespace sheet
