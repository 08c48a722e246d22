#pragma once
// The window in which one QIF record is reviewed: the record as the statement
// gives it above, the transaction to make of it below; saved whole, split over
// several categories, skipped, or the rest of the import cancelled. A new
// window is made for each record; the rules are in QifReview.h.

#include "entry/SheetControls.h"
#include "qifwindow/QifReview.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <utility>

class Coinhrbr;
class QFrame;
class QLabel;
class QPushButton;

class ImportQIFTransaction : public QDialog, public sheet::TransactionBlock {
    Q_OBJECT
public:
    // `statement` is the account the statement is of, kept over the records
    // of one import; without one the window keeps its own.
    explicit ImportQIFTransaction(Coinhrbr *parent, qifreview::StatementAccount *statement = nullptr);
    ~ImportQIFTransaction() override;

    QPointer<Coinhrbr> Parent;
    bool Cancel = false;
    // The record's review has ended (saved whole, skipped or cancelled).
    bool Done = false;
    // Some of the record was booked (whole, or a part of its split).
    bool Booked = false;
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
    // The record's split lines, one row each under "Other:": category, memo
    // and amount. None for a record that is not split.
    QLabel *SplitsTitle = nullptr;
    QList<QLabel *> SplitCategories, SplitMemos, SplitAmounts;
    QLabel *Instruction = nullptr;
    // The transaction: sheet::TransactionBlock's controls, and what the
    // single line does to each account it moves, before it is saved
    QLabel *ChangesTitle = nullptr, *ChangesField = nullptr;
    QPushButton *SkipPB = nullptr, *CancelPB = nullptr, *SaveButton = nullptr;

    void SkipPB_Action();
    void SaveButton_Action();
    void NTCatMenu_Change();
    void CancelPB_Action();
    void SplitBox_Action();
    void NTCatMenu1_Change();
    void Event_Close();
    void Event_Open();
    bool DataCheck();
    void Initialise();
    // The record needs no booking (ImportAccounts::alreadyBooked): the
    // window says why in place of its instruction, and Skip is its default
    // button (Return skips it).
    void ShowBookedAlready(const QString &why);

    qifreview::QifReview &review() { return *m_review; }

    // Escape is Cancel Import's (controls::cancelKey); the window is ended
    // only by its buttons and its close box.
    void reject() override { }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    void endReview();
    void showChanges();
    void showSplitLines(const QList<QIFSplit> &lines);
    // The record's captions and the values beside them, top to bottom.
    QList<std::pair<QLabel *, QLabel *>> recordLines() const;
    // What a screen reader reads of the record as the window opens.
    void describeRecord();
    // The window's height and the buttons' row for its mode, below the
    // record's split lines and the Accounts line as many rows as they take.
    void placeRows();
    std::unique_ptr<qifreview::StatementAccount> m_ownStatement;
    std::unique_ptr<qifreview::QifReview> m_review;
    bool m_opened = false;
    // How far the record's split lines push down what follows them.
    int m_splitRowsHeight = 0;
    // How far a sentence in place of the instruction that takes more lines
    // than the instruction pushes down what follows it.
    int m_instructionHeight = 0;
    // The user typed in the amount field: a category chosen then leaves it.
    bool m_amountTyped = false;
    // The category row chosen last that stands (-1: none), to go back to
    // when a transfer is chosen and the statement's account is left unsaid.
    int m_lastCategoryRow = -1;
};
