#pragma once
// The question asked before a change to a year that a later year of the same
// data file was built on: "Yes" lets the change go ahead, "No" refuses it.

#include "controls/Interaction.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class Coinhrbr;
class QLabel;
class QPushButton;

class BalanceW : public QDialog {
    Q_OBJECT
public:
    explicit BalanceW(Coinhrbr *parent);

    QString Verb;     // unused: the question's verb comes from Parent->Verb
    std::optional<Reply> Button;   // none until a button is pressed
    QPointer<Coinhrbr> Parent;

    QLabel *Canvas1 = nullptr;
    QLabel *SaveText = nullptr;
    QLabel *Detail = nullptr;
    QPushButton *YesButton = nullptr;
    QPushButton *NoButton = nullptr;

    void YesButton_Action();
    void NoButton_Action();
    void Event_Open();
    // Places the window from the document window and puts Parent->Verb in
    // front of the question.
    void Initialise();

    // Where Initialise placed the window (left, top).
    QPoint placedAt() const { return m_placed; }

    // Closing the window without an answer (Escape, the close box) counts as
    // "No": a change that was never confirmed does not happen.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPoint m_placed;
};

// The whole protocol of one question for an operation: sets doc.Verb, asks in
// a fresh window modally on the document window, closes it. True when the
// answer was "Yes". The caller handles the title and hiding its own sheet.
bool AskBalanceWarning(Coinhrbr &doc, const QString &verb);

// Whether a change to this document's ledger must be confirmed first: a
// multi-year file that shows a year other than its last.
bool NeedsBalanceWarning(const Coinhrbr &doc);
