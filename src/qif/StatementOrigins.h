#pragma once
// Which account's statement booked each transfer the QIF import booked.
// A record of an account's statement may be the other side of a transfer
// booked from the statement of the other account, never of one booked from
// a statement of its own account: two equal transfers two days apart across
// two statements of one account are two transfers. The next statement may
// come after a restart, so what each import booked is kept in the state
// folder ("Statement Entries"), outside the data file, which stays as every
// reader reads it. An entry is known by its own fields (date, accounts,
// amount, description): an entry edited since, or typed by hand, is of no
// known statement.

#include "core/Records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class StatementOrigins {
public:
    // The store as kept; empty when there is none yet. A store that cannot
    // be read is empty too, with `why` saying so (a line that does not read
    // is passed over).
    static StatementOrigins Load(QString *why = nullptr);
    static QString Path();

    // The account (BankNo, one of the transfer's two) whose statement booked
    // `t`; nothing when no statement is known to have booked it.
    std::optional<int> originOf(const Transaction &t) const;
    // `t` was booked from a statement of `account`, one of the two it moves.
    void note(const Transaction &t, int account);
    bool changed() const { return m_changed; }
    // Writes the store through the checked writer; false with `why` when it
    // could not be written (the store on disk is then as it was).
    bool save(QString *why) const;

    // The newest entries kept: some forty years of a household's transfers.
    static constexpr qsizetype kKept = 20000;

    // The store's bytes, and the store they hold (lines that do not read
    // are passed over, `unread` counts them).
    QByteArray bytes() const;
    static StatementOrigins FromBytes(const QByteArray &bytes, qsizetype *unread = nullptr);

private:
    struct Kept {
        QByteArray key;   // the entry's fields, hashed
        bool fromSide;    // the statement was of the account the money leaves
    };
    static QByteArray keyOf(const Transaction &t);
    QList<Kept> m_kept;   // oldest first
    bool m_changed = false;
};
