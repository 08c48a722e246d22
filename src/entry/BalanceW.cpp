/*
 * Builds and runs the confirmation dialog shown before a change to a year of a multi-year file
 * that is not its last. AskBalanceWarning stores the verb on the document, creates the dialog and
 * calls Initialise to place it and prefix the verb. It then runs the dialog modally and reads
 * Button before closing it. The Yes and No buttons and reject record the reply, which
 * AskBalanceWarning turns into true or false.
 */
#include "entry/BalanceW.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/Placement.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

BalanceW::BalanceW(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("BalanceW"));
    SetTitle(this, QStringLiteral("Balance Warning"));
    resize(352, 158);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    Canvas1 = new QLabel(this);
    Canvas1->setGeometry(18, 19, 46, 46);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));

    SaveText = new QLabel(QStringLiteral("Year final balance change detected."), this);
    SaveText->setGeometry(91, 18, 243, 21);
    SaveText->setWordWrap(true);

    Detail = new QLabel(QStringLiteral("this transaction will cause the final balance for this "
                                       "account to be changed. Do you want to proceed?"),
                        this);
    Detail->setGeometry(91, 44, 225, 52);
    Detail->setWordWrap(true);
    Detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = Detail->font();
    // A font sized in pixels reports a point size of -1, so the detail text then falls back to 10
    // points instead of one point smaller.
    small.setPointSizeF(small.pointSizeF() > 0 ? small.pointSizeF() - 1 : 10);
    Detail->setFont(small);

    YesButton = controls::button(this, QStringLiteral("Yes"), 258, 113, 69, 20);
    // Yes is the default button, so Enter confirms the change.
    YesButton->setDefault(true);
    NoButton = controls::button(this, QStringLiteral("No"), 18, 113, 69, 20);

    connect(YesButton, &QPushButton::clicked, this, &BalanceW::YesButton_Action);
    connect(NoButton, &QPushButton::clicked, this, &BalanceW::NoButton_Action);
}

void BalanceW::YesButton_Action()
{
    Button = Reply::Yes;
    done(QDialog::Accepted);
}

void BalanceW::NoButton_Action()
{
    Button = Reply::No;
    done(QDialog::Rejected);
}

void BalanceW::reject()
{
    // A reply already recorded by a button is kept; only a close without one becomes No.
    if (!Button)
        Button = Reply::No;
    QDialog::reject();
}

void BalanceW::Event_Open()
{
    AppDebug(QStringLiteral("BalanceW.Open"));
}

void BalanceW::showEvent(QShowEvent *event)
{
    Event_Open();
    QDialog::showEvent(event);
}

void BalanceW::Initialise()
{
    const int winLeft = Parent ? Parent->WinLeft : 0;
    // The left edge is the document window's WinLeft plus 120 on a wide screen or 90 otherwise;
    // the top is fixed at 75.
    m_placed = QPoint(winLeft + (TheApp().WideScreen ? 120 : 90), 75);
    PlaceWindow(this, m_placed);
    if (Parent)
        Detail->setText(Parent->Verb + Detail->text());
    // Nothing carries the change on: the years after keep their opening
    // balances, and only the consistency check shows the difference.
    if (!findChild<QLabel *>(QStringLiteral("Note")))
        controls::noteBelow(
            this, Detail,
            QStringLiteral("The opening balance of the next year stays as it is; Transactions > "
                           "Consistency Check shows the difference."));
}

bool NeedsBalanceWarning(const Coinhrbr &doc)
{
    return doc.MultiYear && doc.Year != doc.FinalYear;
}

bool AskBalanceWarning(Coinhrbr &doc, const QString &verb)
{
    doc.Verb = verb;
    auto *w = new BalanceW(&doc);
    w->Initialise();
    Interaction::current().runModal(w);
    // Button is copied before close and deleteLater, which defers the window's deletion until
    // control returns to the event loop.
    const std::optional<Reply> answer = w->Button;
    w->close();
    w->deleteLater();
    // Only a confirmed change goes ahead; a window closed without an answer
    // refuses it like "No".
    return answer == Reply::Yes;
}
