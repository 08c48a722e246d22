#pragma once
// The recovery journal's format: how the changes made between two whole
// recovery copies (app/RecoveryCopies.h) are written beside the copy and
// read back onto it.
//
// Between two whole copies, a copy is kept by its changes: each goes as an
// entry at the end of the journal beside the copy ("<copy>.journal"),
// written and synced before it counts. An entry holds the entries' lines
// that changed (the run between the longest common start and end of the
// ledger against the books as kept so far), the year's text before and
// after the entries' lines where they changed (the accounts, categories,
// automatics and fast codes: small), and the note, so an edit writes about
// what it changed. Each entry, and the journal's first record (where the
// year sits in the copy), is framed by its size and a digest: a torn or
// damaged entry at the end, as a power cut leaves it, is not read, nor
// anything after it.
//
// Nothing here touches a file: the bytes are made and read as they are.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The journal a copy keeps beside itself, and the copy a journal's path
// names (empty for a path that names no journal): the offer's sweep takes
// a journal whose copy is gone.
QString RecoveryJournalOf(const QString &copy);
QString CopyOfRecoveryJournal(const QString &journal);

// FNV-1a, 64 bits: against a torn write or a flipped bit, not against
// anybody meaning harm.
quint64 Fnv1a64(QByteArrayView bytes);

// Where the year shown sits in a whole copy: what its journal's entries
// change. The journal's first record.
struct CopyLayout {
    quint64 size = 0;        // the copy's bytes, its note included
    quint64 yearStart = 0;   // the year's text: its head,
    quint64 head = 0;
    quint64 lines = 0;       // the entries' lines,
    quint64 end = 0;         // and its end
    quint64 entries = 0;
    quint64 note = 0;   // the note, the copy's last bytes
    quint64 noteDigest = 0;

    QByteArray record() const;
    static std::optional<CopyLayout> read(QByteArrayView record);
};

// The year's text around its entries' lines, and the note.
struct YearAround {
    QByteArrayView head, end, note;
};

// One change of the books against those kept so far: the entries' lines
// kept at the start (front) and the end (back), the `count` lines now
// between them, and the year's text around the entries and the note as
// they were (the note left out: each entry writes it whole) and as they are.
struct JournalChange {
    quint64 front = 0;
    quint64 back = 0;
    quint64 count = 0;
    QByteArrayView lines;
    YearAround was, now;
};

// The change of the ledger's lines from `before` to `now` (each line by a
// digest of its text, in the ledger's order): how many stay at its start
// and its end, and how many are between them now. The rest of the change
// is the caller's to fill in.
JournalChange LinesChanged(const QList<quint64> &before, const QList<quint64> &now);

// A journal's first bytes: its start and the copy's layout.
QByteArray JournalOpening(const CopyLayout &layout);
// The change as the journal's next entry, framed.
QByteArray JournalEntry(const JournalChange &change);

// The copy with its journal's entries put in, up to the last whole one.
// A journal that does not follow this copy (another size, another note),
// or whose first record is torn, holds nothing for it.
QByteArray ReplayedJournal(const QByteArray &copy, QByteArrayView journal);
