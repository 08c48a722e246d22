#pragma once
// What the QIF review window does, without its widgets: the texts it shows for
// a record, the kind and amount a chosen category gives, and saving a record
// whole or part by part. It uses the entry sheet's own checks, split balance,
// new-month test and record builder, so an imported entry is checked and built
// exactly as one typed by hand.

#include "core/Records.h"
#include "document/CoinhrbrData.h"
#include "document/DefinitionRules.h"
#include "document/EntryRules.h"

#include <QString>
#include <QStringList>

namespace qifreview {

// A category's kind, as the definition windows read it.
using Kind = DefinitionRules::CategoryKind;
using DefinitionRules::KindOf;

// The amount field's text for a statement amount, in the user's number format:
// with its sign inverted (the review starts from an expense), or as written.
// An amount the statement does not write as one is shown as written there,
// its sign turned the same way, for the user to correct.
QString AmountText(const QString &statementAmount, bool asWritten);

// What the window shows when it opens on doc.QRec.
struct Presented {
    QString type, date, kind, payee, memo, other;   // the record, read-only
    QString day, month, yearLabel, description, amount;
    QStringList categories;   // row r: category r + 1
};
Presented Present(const CoinhrbrData &doc);

class QifReview {
public:
    explicit QifReview(CoinhrbrData &doc) : m_doc(doc) { }

    // The checks in their order, then that the chosen row is a category.
    entry::Verdict check(const entry::EntryFields &f) const;
    // A multi-year file showing a year other than its last.
    bool needsYearWarning() const;
    static QString YearWarning();

    // Books the single line (after check()).
    void saveSingle(const entry::EntryFields &f, bool okTick, bool omit);
    // Books one part of a split (after check()). True when it completed the
    // split; Split.ShownText is the remainder to show.
    bool saveSplitPart(const entry::EntryFields &f, bool okTick);

    entry::SplitProgress Split;
    // A save opened a new fiscal month (or was the ledger's first entry).
    bool NewMonth = false;

private:
    void insert(const Transaction &t, const entry::EntryFields &f);
    CoinhrbrData &m_doc;
};

}   // namespace qifreview
