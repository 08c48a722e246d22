#pragma once
// The question the QIF import asks before a statement's first record when
// the statement's own account is not known and the books hold more than one:
// which account the statement is of. Its records are then set against that
// account's entries, and its transfers move it as the statement says.

#include <QDialog>

#include <optional>

class Coinhrbr;
namespace qifreview {
class StatementAccount;
}
class QLabel;
class QPushButton;
class PopupMenu;

class StatementAccountW : public QDialog {
    Q_OBJECT
public:
    // `block`: the N line of the account's block the statement's record
    // stands in, which the question names; null for a statement of one
    // account.
    explicit StatementAccountW(Coinhrbr &doc, QWidget *parent = nullptr, const QString &block = QString());

    QLabel *Question = nullptr;
    PopupMenu *AccountMenu = nullptr;   // row r: account r + 1, by its number
    QPushButton *CancelButton = nullptr;
    QPushButton *OKButton = nullptr;

    // The key (BankNo) of the account chosen; nothing after Cancel.
    std::optional<int> Chosen;

    void OKButton_Action();
    void CancelButton_Action();
    void reject() override;

private:
    Coinhrbr &m_doc;
};

// Asks the question; the account's key, or nothing when the user did not say.
std::optional<int> AskStatementAccount(Coinhrbr &doc, QWidget *parent, const QString &block = QString());

// Asks which account `statement` is of where it is not known yet: true when
// it is known afterwards. An answer that cannot be the statement's own
// account (a record moves money between the two) is said and asked again;
// Cancel, Escape or the close box leaves it unknown, and false: nothing may
// then be booked that depends on which way the statement's money goes.
bool AskStatementAccountOnce(Coinhrbr &doc, QWidget *parent, qifreview::StatementAccount &statement);
