#pragma once
// The window in which one QIF record is reviewed: the record as the statement
// gives it above, the transaction to make of it below; saved whole, split over
// several categories, skipped, or the rest of the import cancelled. A new
// window is made for each record; the rules are in QifReview.h.

#include "qif/window/QifReview.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class Coinhrbr;
class PopupMenu;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownArrows;

class ImportQIFTransaction : public QDialog {
    Q_OBJECT
public:
    explicit ImportQIFTransaction(Coinhrbr *parent);
    ~ImportQIFTransaction() override;

    QPointer<Coinhrbr> Parent;
    bool Cancel = false;
    // The record's review has ended (saved whole, skipped or cancelled).
    bool Done = false;
    // The window was hidden for the automatic transactions and shown again:
    // the review goes on.
    bool Resumed = false;

    // The record
    QLabel *StaticText4 = nullptr;
    QFrame *Line3 = nullptr;
    QLabel *TypeTitle = nullptr, *TypeField = nullptr;
    QLabel *DateTitle = nullptr, *DateField = nullptr;
    QLabel *KindTitle = nullptr, *KindField = nullptr;
    QLabel *DescrTitle = nullptr, *DescrField = nullptr;
    QLabel *MemoTitle = nullptr, *MemoField = nullptr;
    QLabel *DataTitle = nullptr, *DataField = nullptr;
    QLabel *Instruction = nullptr;
    // The transaction
    QLabel *StaticText3 = nullptr;
    QFrame *Line1 = nullptr;
    QGroupBox *TypeGrpBox = nullptr;
    QRadioButton *ExpenseB = nullptr, *IncomeB = nullptr, *TransferB = nullptr;
    QLabel *DayText = nullptr;
    QLineEdit *DayField = nullptr;
    UpDownArrows *DayArrows = nullptr;
    QLabel *MonthText = nullptr;
    QLineEdit *MonthField = nullptr;
    UpDownArrows *MonthArrows = nullptr;
    QLabel *YearLabel = nullptr, *YearText = nullptr;
    QLabel *AmntText = nullptr;
    QLineEdit *AmntField = nullptr;
    QCheckBox *OKTickBox = nullptr, *OmitBox = nullptr;
    QLabel *CatText = nullptr;
    PopupMenu *NTCatMenu = nullptr;
    QCheckBox *SplitBox = nullptr;
    QLabel *DescText = nullptr;
    QLineEdit *DescField = nullptr;
    QPushButton *SkipPB = nullptr, *CancelPB = nullptr, *SaveButton = nullptr;
    // The split line
    QLabel *SplitT = nullptr;
    QFrame *SplitLine1 = nullptr;
    QGroupBox *TypeGrpBox1 = nullptr;
    QRadioButton *ExpenseB1 = nullptr, *IncomeB1 = nullptr, *TransferB1 = nullptr;
    QLabel *AmntText1 = nullptr;
    QLineEdit *AmntField1 = nullptr;
    QCheckBox *OKTickBox1 = nullptr;
    QLabel *CattText1 = nullptr;
    PopupMenu *NTCatMenu1 = nullptr;
    QLabel *StaticText7 = nullptr;
    QLineEdit *DescField1 = nullptr;

    void SkipPB_Action();
    void SaveButton_Action();
    void NTCatMenu_Change();
    void CancelPB_Action();
    void DayArrows_Up();
    void DayArrows_Down();
    void MonthArrows_Up();
    void MonthArrows_Down();
    void SplitBox_Action();
    void NTCatMenu1_Change();
    void Event_Close();
    void Event_Open();
    bool DataCheck();
    void Initialise();

    qifreview::QifReview &review() { return *m_review; }

    // No button answers Escape.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    entry::EntryFields fields() const;
    void endReview();
    std::unique_ptr<qifreview::QifReview> m_review;
    bool m_opened = false;
};
