/*
 * Shows a modal question that lists the books' accounts by number and asks which one a statement
 * belongs to. It returns the chosen account's BankNo, or nothing if the user cancels. OK stays
 * disabled until a row is chosen. Cancel, Escape and the close box all clear Chosen the same way.
 * AskStatementAccountOnce keeps asking until the StatementAccount has a key. An answer that
 * refusedAsOwn rejects is shown as a caution and asked again, and a cancel ends the loop with
 * false.
 */
#include "qifwindow/StatementAccountW.h"

#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "mainwindow/Coinhrbr.h"
#include "qifwindow/QifReview.h"
#include "screenreader/AccessibleNames.h"

#include <QLabel>
#include <QPushButton>

using namespace controls;

StatementAccountW::StatementAccountW(Coinhrbr &doc, QWidget *parent, const QString &block)
    : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("StatementAccountW"));
    setWindowTitle(QStringLiteral("Statement Account"));
    setFixedSize(340, 150);
    const QString which = block.isNull()
        ? QStringLiteral("Which account is this statement of?")
        : QStringLiteral("Which account is the statement's account \"%1\"?").arg(block);
    Question = label(this,
                     which
                         + QStringLiteral(" Its records are that account's: a negative amount takes money "
                                          "out of it, a positive one puts money in."),
                     20, 14, 300, 48);
    Question->setTextFormat(Qt::PlainText);
    Question->setWordWrap(true);
    AccountMenu = popup(this, 20, 72, 200, 22);
    accessible::LabelFor(Question, AccountMenu);
    // The popup's rows count from 0 and the account list from 1, so row r stands for Accounts[r +
    // 1].
    for (int i = 1; i <= m_doc.AccountCount; ++i)
        AccountMenu->addRow(m_doc.Accounts[i].Number);
    CancelButton = button(this, QStringLiteral("Cancel"), 20, 115, 69, 20);
    OKButton = button(this, QStringLiteral("OK"), 251, 115, 69, 20);
    OKButton->setDefault(true);
    // No account is proposed: the user says which.
    OKButton->setEnabled(false);
    // A change to row -1, where nothing is chosen, keeps OK disabled.
    connect(AccountMenu, &PopupMenu::change, this, [this](int row) { OKButton->setEnabled(row >= 0); });
    connect(OKButton, &QPushButton::clicked, this, &StatementAccountW::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &StatementAccountW::CancelButton_Action);
}

void StatementAccountW::OKButton_Action()
{
    const int row = AccountMenu->listIndex();
    // This guards against no choice and against a row past the list. With three accounts, row 2
    // takes Accounts[3] and row 3 is ignored.
    if (row < 0 || row + 1 > m_doc.AccountCount)
        return;
    Chosen = m_doc.Accounts[row + 1].BankNo;
    done(QDialog::Accepted);
}

void StatementAccountW::CancelButton_Action()
{
    Chosen.reset();
    done(QDialog::Rejected);
}

// Escape and the close box come through reject, so they clear Chosen exactly as Cancel does.
void StatementAccountW::reject()
{
    CancelButton_Action();
}

std::optional<int> AskStatementAccount(Coinhrbr &doc, QWidget *parent, const QString &block)
{
    StatementAccountW question(doc, parent, block);
    Interaction::current().runModal(&question);
    return question.Chosen;
}

bool AskStatementAccountOnce(Coinhrbr &doc, QWidget *parent, qifreview::StatementAccount &statement)
{
    // The loop runs until the statement's key is known, and only a cancel leaves it early.
    while (!statement.key()) {
        const std::optional<int> account = AskStatementAccount(doc, parent, statement.block);
        if (!account)
            return false;
        // A refused answer is not named: the reason is shown and the question is asked again.
        if (const QString refused = statement.refusedAsOwn(*account); !refused.isEmpty()) {
            Interaction::current().message(refused, parent, MessageIcon::Caution);
            continue;
        }
        statement.named(*account);
    }
    return true;
}
