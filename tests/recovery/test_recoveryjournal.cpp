#include "recovery/RecoveryJournal.h"

#include <gtest/gtest.h>

namespace {

// Books as a copy lays them out: the file's other years, the year's head,
// its entries' lines, its end, what follows the year, and the note.
struct Books {
    QByteArray before = "<file>\n<year 2025/>\n";
    QByteArray head = "<year 2026>\n<accounts>Bank</accounts>\n";
    QList<QByteArray> lines = {"e1 10.00\n", "e2 20.00\n", "e3 30.00\n", "e4 40.00\n"};
    QByteArray end = "</year>\n";
    QByteArray after = "</file>\n";
    QByteArray note = "<!-- note 1 -->\n";

    QByteArray bytes() const { return before + head + lines.join() + end + after + note; }
    CopyLayout layout() const
    {
        CopyLayout l;
        l.size = quint64(bytes().size());
        l.yearStart = quint64(before.size());
        l.head = quint64(head.size());
        l.lines = quint64(lines.join().size());
        l.end = quint64(end.size());
        l.entries = quint64(lines.size());
        l.note = quint64(note.size());
        l.noteDigest = Fnv1a64(note);
        l.copyDigest = Fnv1a64(bytes());
        return l;
    }
};

// The entry that makes `now` of `was`: the lines kept at both ends, and
// the rest written.
QByteArray entryBetween(JournalWriter &writer, const Books &was, const Books &now)
{
    const auto keys = [](const QList<QByteArray> &lines) {
        QList<quint64> k;
        for (const QByteArray &line : lines)
            k << Fnv1a64(line);
        return k;
    };
    JournalChange change = LinesChanged(keys(was.lines), keys(now.lines));
    const QByteArray lines = now.lines.mid(qsizetype(change.front), qsizetype(change.count)).join();
    change.lines = lines;
    change.was = {was.head, was.end, {}};
    change.now = {now.head, now.end, now.note};
    return writer.entry(change);
}

// Three edits one after the other: a line changed in the middle, one
// added at the start with the accounts renamed, the last two deleted.
QList<Books> editsOf(const Books &first)
{
    QList<Books> books {first};
    Books b = first;
    b.lines[2] = "e3 33.00\n";
    b.note = "<!-- note 2 -->\n";
    books << b;
    b.lines.prepend("e0 5.00\n");
    b.head = "<year 2026>\n<accounts>Bank, Cash</accounts>\n";
    b.note = "<!-- note 3 -->\n";
    books << b;
    b.lines.removeLast();
    b.lines.removeLast();
    b.end = "<codes/>\n</year>\n";
    b.note = "<!-- note four -->\n";
    books << b;
    return books;
}

// A journal of those edits, and where each of its records ends.
struct Journal {
    QByteArray bytes;
    QList<qsizetype> ends;   // the opening's, then each entry's
};

Journal journalOf(const QList<Books> &books)
{
    JournalWriter writer;
    Journal j;
    j.bytes = writer.opening(books[0].layout());
    j.ends << j.bytes.size();
    for (qsizetype i = 1; i < books.size(); ++i) {
        j.bytes += entryBetween(writer, books[i - 1], books[i]);
        j.ends << j.bytes.size();
    }
    return j;
}

}   // namespace

TEST(RecoveryJournal, EachWholeEntryIsPutInAndATornOneIsNot)
{
    const QList<Books> books = editsOf(Books());
    const QByteArray copy = books[0].bytes();
    const Journal journal = journalOf(books);
    // Cut at every byte, or its last bytes never written (zeros): the
    // books of the last entry whole before the cut.
    for (qsizetype cut = 0; cut <= journal.bytes.size(); ++cut) {
        qsizetype whole = -1;
        for (qsizetype i = 0; i < journal.ends.size(); ++i)
            if (journal.ends[i] <= cut)
                whole = i;
        const QByteArray expected = whole < 0 ? copy : books[whole].bytes();
        // Cut where a record ends, it is as whole as it ever was there.
        const JournalEnd end = journal.ends.contains(cut) ? JournalEnd::Whole : JournalEnd::Torn;
        QByteArray zeroed = journal.bytes;
        zeroed.replace(cut, zeroed.size() - cut, QByteArray(zeroed.size() - cut, '\0'));
        for (const QByteArray &j : {journal.bytes.first(cut), zeroed}) {
            const JournalReplay replay = ReplayJournal(copy, j);
            EXPECT_EQ(replay.books, expected) << "cut at " << cut;
            EXPECT_EQ(replay.end, end) << "cut at " << cut;
            EXPECT_EQ(replay.entries, std::max<qsizetype>(whole, 0)) << "cut at " << cut;
        }
    }
}

// A whole entry that does not fit stops the reading there, said, and no
// entry after it is put onto books it was not made against: a flipped bit
// anywhere in an entry, a missing entry, two swapped, an entry whose lines
// are out of the books' bounds.
TEST(RecoveryJournal, AnEntryThatDoesNotFitStopsTheReadingThere)
{
    Books first;
    QList<Books> books = editsOf(first);
    // Two more, so that entries follow the damaged third.
    Books b = books.last();
    b.lines << "e5 50.00\n";
    b.note = "<!-- note five -->\n";
    books << b;
    const Journal journal = journalOf(books);
    const QByteArray copy = books[0].bytes();
    const auto entry = [&](int i) {   // the i-th entry, from 1
        return journal.bytes.mid(journal.ends[i - 1], journal.ends[i] - journal.ends[i - 1]);
    };
    ASSERT_EQ(journal.ends.size(), 5);
    struct Case {
        std::string what;
        QByteArray journal;
        int entries;   // those put in before the reading stops
    };
    std::vector<Case> cases;
    // A bit of every byte of the third entry, one at a time.
    for (qsizetype at = journal.ends[2]; at < journal.ends[3]; ++at) {
        QByteArray flipped = journal.bytes;
        flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
        cases.push_back({"bit flipped at " + std::to_string(at), flipped, 2});
    }
    cases.push_back({"the third missing", journal.bytes.first(journal.ends[2]) + entry(4), 2});
    cases.push_back({"the second and third swapped",
                     journal.bytes.first(journal.ends[1]) + entry(3) + entry(2) + entry(4), 1});
    cases.push_back({"the second twice", journal.bytes.first(journal.ends[2]) + entry(2) + entry(3), 2});
    {
        // An entry whole and chained whose lines reach past the books'.
        JournalWriter writer;
        QByteArray j = writer.opening(books[0].layout());
        j += entryBetween(writer, books[0], books[1]);
        JournalChange change;
        change.front = 3;
        change.back = 3;
        change.was = {books[1].head, books[1].end, {}};
        change.now = {books[1].head, books[1].end, books[1].note};
        j += writer.entry(change);
        cases.push_back({"lines out of bounds", j, 1});
    }
    {
        // Two sessions of one copy, each with a journal of its own: the
        // other's second entry after this one's first, numbered in turn and
        // within the books' bounds, made against books this one never had.
        Books other = books[0];
        other.lines[1] = "e2 22.00\n";
        other.note = "<!-- note b -->\n";
        Books otherNext = other;
        otherNext.lines[3] = "e4 44.00\n";
        otherNext.note = "<!-- note c -->\n";
        JournalWriter session;
        session.opening(books[0].layout());
        entryBetween(session, books[0], other);
        const QByteArray secondOfOther = entryBetween(session, other, otherNext);
        cases.push_back({"spliced from two sessions", journal.bytes.first(journal.ends[1]) + secondOfOther, 1});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const JournalReplay replay = ReplayJournal(copy, c.journal);
        EXPECT_EQ(replay.end, JournalEnd::Damaged);
        EXPECT_EQ(replay.entries, c.entries);
        EXPECT_EQ(replay.books, books[c.entries].bytes());
    }
}

TEST(RecoveryJournal, AJournalOfAnotherCopyPutsNothingIn)
{
    const QList<Books> books = editsOf(Books());
    const QByteArray journal = journalOf(books).bytes;
    // The same size and note, other bytes; another note; another size; and
    // a file that is no journal.
    Books otherBytes = books[0];
    otherBytes.lines[0] = "e1 11.00\n";
    Books otherNote = books[0];
    otherNote.note = "<!-- note 9 -->\n";
    Books otherSize = books[0];
    otherSize.after = "</file>\n\n";
    for (const Books &other : {otherBytes, otherNote, otherSize}) {
        const JournalReplay replay = ReplayJournal(other.bytes(), journal);
        EXPECT_EQ(replay.books, other.bytes());
        EXPECT_EQ(replay.end, JournalEnd::NotItsOwn);
    }
    EXPECT_EQ(ReplayJournal(books[0].bytes(), "<?xml version=\"1.0\"?>\n").end, JournalEnd::NotItsOwn);
    const JournalReplay own = ReplayJournal(books[0].bytes(), journal);
    EXPECT_EQ(own.end, JournalEnd::Whole);
    EXPECT_EQ(own.books, books.last().bytes());
}

TEST(RecoveryJournal, NamesTheJournalBesideItsCopy)
{
    const QString copy = QStringLiteral("/state/Recovery/Books (unsaved).xml");
    EXPECT_EQ(CopyOfRecoveryJournal(RecoveryJournalOf(copy)), copy);
    EXPECT_EQ(CopyOfRecoveryJournal(copy), QString());
    EXPECT_EQ(CopyOfRecoveryJournal(QStringLiteral(".journal")), QString());
}
