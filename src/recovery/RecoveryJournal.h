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
// what it changed.
//
// The journal's first record says where the year sits in the copy and ties
// the journal to that copy by the copy's size, its note's digest and the
// digest of all its bytes. Every record is framed by its size, a check of
// that size, and the digest of what it holds; each entry holds its number
// in the journal and the digest of the record before it, a chain. A power
// cut leaves at most the last entry torn (a frame cut short: appended
// bytes come in order), which never counted and is not read. Anything else
// that does not fit (a flipped bit, a missing entry, two entries swapped, a
// journal beside a copy not its own) stops the reading there, and is said:
// the books up to the last entry that fits are given, never later entries
// put onto books they were not made against.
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
// anybody meaning harm. `from` carries on the digest of the bytes before.
inline constexpr quint64 kFnv1a64Start = 0xcbf29ce484222325ULL;
quint64 Fnv1a64(QByteArrayView bytes, quint64 from = kFnv1a64Start);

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
    quint64 copyDigest = 0;   // Fnv1a64 of the whole copy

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

// Writes a journal: its first bytes, then each entry, chained to the one
// before.
class JournalWriter {
public:
    // The journal's start and the copy's layout, as its first bytes.
    QByteArray opening(const CopyLayout &layout);
    // The change as the journal's next entry.
    QByteArray entry(const JournalChange &change);

private:
    quint64 m_sequence = 0;
    quint64 m_last = 0;   // the digest of the last record made
};

// How far a journal was read onto its copy.
enum class JournalEnd {
    Whole,      // every entry put in
    Torn,       // all but a last entry cut short, which never counted
    Damaged,    // an entry that does not fit: it and all after it left out
    NotItsOwn,  // a journal of another copy, or no journal: nothing put in
};

struct JournalReplay {
    QByteArray books;   // the copy with the entries put in
    int entries = 0;    // how many
    JournalEnd end = JournalEnd::Whole;
};

// The copy with its journal's entries put in, up to the first that is torn
// or does not fit.
JournalReplay ReplayJournal(const QByteArray &copy, QByteArrayView journal);
