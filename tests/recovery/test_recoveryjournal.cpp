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
        return l;
    }
};

// The entry that makes `now` of `was`: the lines kept at both ends, and
// the rest written.
QByteArray entryBetween(const Books &was, const Books &now)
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
    return JournalEntry(change);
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

}   // namespace

TEST(RecoveryJournal, EachWholeEntryIsPutInAndATornOneIsNot)
{
    const QList<Books> books = editsOf(Books());
    const QByteArray copy = books[0].bytes();
    QByteArray journal = JournalOpening(books[0].layout());
    QList<qsizetype> entryEnds {journal.size()};
    for (qsizetype i = 1; i < books.size(); ++i) {
        journal += entryBetween(books[i - 1], books[i]);
        entryEnds << journal.size();
    }
    // Cut at every byte: the books of the last entry whole before the cut.
    for (qsizetype cut = 0; cut <= journal.size(); ++cut) {
        qsizetype whole = -1;
        for (qsizetype i = 0; i < entryEnds.size(); ++i)
            if (entryEnds[i] <= cut)
                whole = i;
        const QByteArray expected = whole < 0 ? copy : books[whole].bytes();
        EXPECT_EQ(ReplayedJournal(copy, QByteArrayView(journal).first(cut)), expected) << "cut at " << cut;
    }
}

TEST(RecoveryJournal, AJournalOfAnotherCopyPutsNothingIn)
{
    const QList<Books> books = editsOf(Books());
    const QByteArray journal = JournalOpening(books[0].layout()) + entryBetween(books[0], books[1]);
    // The same size, another note; and another size.
    Books otherNote = books[0];
    otherNote.note = "<!-- note 9 -->\n";
    Books otherSize = books[0];
    otherSize.after = "</file>\n\n";
    for (const Books &other : {otherNote, otherSize})
        EXPECT_EQ(ReplayedJournal(other.bytes(), journal), other.bytes());
    ASSERT_EQ(ReplayedJournal(books[0].bytes(), journal), books[1].bytes());
}

TEST(RecoveryJournal, NamesTheJournalBesideItsCopy)
{
    const QString copy = QStringLiteral("/state/Recovery/Books (unsaved).xml");
    EXPECT_EQ(CopyOfRecoveryJournal(RecoveryJournalOf(copy)), copy);
    EXPECT_EQ(CopyOfRecoveryJournal(copy), QString());
    EXPECT_EQ(CopyOfRecoveryJournal(QStringLiteral(".journal")), QString());
}
