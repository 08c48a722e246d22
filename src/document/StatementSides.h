#pragma once
// Which statement record holds each side of the books' entries: a record of
// an account's statement stands for that account's side of one entry, the
// one it booked or was skipped as, and no later record of that account's
// statements takes the side again. Kept with the books (the data file's
// companion, written by every save of the books: see
// datafile/DocumentFileRules.h), never with the computer, so another book,
// another computer or an import not saved each see what their own books
// hold. The rule that sets records against the books is qif/SetAgainst.h.

#include "core/Money.h"
#include "core/Records.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What identifies a statement record: a record with all of these the same
// is the same movement written again (an overlap of two statements, the
// same file twice).
struct StatementRecordId {
    QDate date;
    Money amount;
    QString payee, memo, number;
    bool operator==(const StatementRecordId &) const = default;
};

// An entry as the notes name it: by its own fields, the books holding no
// key of an entry.
struct SideEntry {
    int year = 0, month = 0, day = 0;
    int from = 0, to = 0;
    Money amount;
    QString description;
    bool operator==(const SideEntry &) const = default;
    static SideEntry Of(const Transaction &t);
};

// One entry's side held by one statement record.
struct HeldSide {
    SideEntry entry;
    int account = 0;   // the side: the account's BankNo
    StatementRecordId record;
    QDateTime imported;   // when the import that set it began (UTC)
    QString file;         // the statement's file name
    int line = 0;         // the record's first line in it
};

class StatementSides {
public:
    const QList<HeldSide> &held() const { return m_held; }
    void hold(const HeldSide &side) { m_held.append(side); }
    bool isEmpty() const { return m_held.isEmpty(); }
    // Drops the notes of entries the books no longer hold (`holds` says
    // whether they do): an entry deleted or edited since frees its sides.
    template <typename Holds> void keepOnly(Holds holds)
    {
        m_held.removeIf([&](const HeldSide &s) { return !holds(s); });
    }

    // The notes as kept, and the notes kept so: lines that do not read are
    // counted in `unread`, and kept as they are, so that writing the notes
    // again loses none of them; nothing when the bytes are no notes of this
    // program at all.
    QByteArray bytes() const;
    static std::optional<StatementSides> FromBytes(const QByteArray &bytes, qsizetype *unread = nullptr);

private:
    QList<HeldSide> m_held;
    QList<QByteArray> m_unread;
};
