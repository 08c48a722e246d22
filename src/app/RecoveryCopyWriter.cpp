#include "app/RecoveryCopyWriter.h"

#include "datafile/XmlFormat.h"
#include "platform/SafeWrite.h"
#include "platform/Syncs.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

void KeptBooks::reset()
{
    if (journal >= 0)
        ::close(journal);
    *this = KeptBooks();
}

namespace {

// A large year's changed months are made by several threads side by side
// (the text is most of a copy's time); a household year's by one. One core
// stays the window's, so no key waits for the copy's threads.
int textThreads(const CoinhrbrData &records)
{
    constexpr int kEntriesForThreads = 20000;
    if (records.EntryCount < kEntriesForThreads)
        return 1;
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

// work(0) .. work(parts - 1), on threads side by side, this one among them.
void sideBySide(int parts, const std::function<void(int part)> &work)
{
    std::vector<std::thread> others;
    int part = 1;
    for (; part < parts; ++part) {
        try {
            others.emplace_back(work, part);
        } catch (const std::system_error &) {
            break;
        }
    }
    // The parts no thread took, here.
    for (int left = part; left < parts; ++left)
        work(left);
    work(0);
    for (std::thread &t : others)
        t.join();
}

// Each entry's key, on the text's threads side by side for a large year.
QVector<quint64> keysOf(const CoinhrbrData &doc)
{
    const int entries = doc.EntryCount;
    QVector<quint64> keys(entries);
    const int threads = textThreads(doc);
    sideBySide(threads, [&doc, &keys, entries, threads](int part) {
        for (int i = part; i < entries; i += threads)
            keys[i] = DataFileXml::TransactionLineKey(doc.Ledger[i + 1]);
    });
    return keys;
}

// The entries' lines handed on in order as they are made, in runs made on
// the text's threads side by side: no more than those runs' text is ever
// held (the largest year's lines whole are 60 MB). Their size in *bytes;
// false once `put` takes no more.
bool putEntryLines(const CoinhrbrData &doc, const std::function<bool(QByteArrayView)> &put, quint64 *bytes)
{
    constexpr int kRun = 8192;
    const int entries = doc.EntryCount;
    const int threads = textThreads(doc);
    std::vector<QByteArray> made(static_cast<size_t>(threads));
    for (int from = 1; from <= entries; from += kRun * threads) {
        sideBySide(threads, [&](int part) {
            const int first = from + part * kRun;
            made[size_t(part)] = EntryLinesText(doc, first, std::min(entries, first + kRun - 1));
        });
        for (QByteArray &run : made) {
            *bytes += quint64(run.size());
            if (!put(run))
                return false;
            run = QByteArray();
        }
    }
    return true;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Whether the job's books may go as an entry of the journal of the copy
// kept: the same folder and year shown, the file's other years as they
// were, and a journal smaller than its copy (a larger one makes a whole
// copy again, so the journal never costs more than the copies it spares).
bool followsKept(const CopyJob &job, const KeptBooks &kept)
{
    if (kept.copy.isEmpty() || !job.records || job.folder != kept.folder || job.year != kept.year
        || job.file.yearPiece != kept.yearPiece
        || job.file.pieces.size() != kept.others.size() || quint64(kept.journalBytes) >= kept.layout.size)
        return false;
    for (qsizetype i = 0; i < kept.others.size(); ++i)
        if (i != kept.yearPiece && !sameBytes(job.file.pieces[i], kept.others[i]))
            return false;
    return true;
}

// The job's statement notes beside the copy at `copy`, by the writer a save
// puts them beside the data file with: written again only when they are
// not those written there (`written`) already.
void putNotesBeside(const QString &copy, CopyJob &job, QByteArray &written)
{
    const QByteArray now = job.notes.bytes();
    if (now == written)
        return;
    WriteOptions options;
    options.madeFrom = job.madeFrom;
    job.notesFailure = DocumentFileRules::WriteStatementSides(copy, job.notes, options,
                                                              DocumentFileRules::NotesFolder::Own);
    written = job.notesFailure.isEmpty() ? now : QByteArray();
}

// The job's changes as the next entry of the journal (made with its first
// record where there is none yet), synced before it counts.
bool appendToJournal(CopyJob &job, KeptBooks &kept, QString *failure)
{
    const CoinhrbrData &doc = *job.records;
    QVector<quint64> keys = keysOf(doc);
    JournalChange change = LinesChanged(kept.keys, keys);
    const QByteArray lines = EntryLinesText(doc, int(change.front + 1), int(quint64(keys.size()) - change.back));
    YearTextEnds ends = YearTextAroundEntries(doc, job.year, false);
    change.lines = lines;
    change.was = {kept.head, kept.end, {}};
    change.now = {ends.head, ends.end, job.note};

    QByteArray out;
    const bool made = kept.journal < 0;
    if (made) {
        // Private like the copy: the user's alone, or as private as the
        // data file where that is more so.
        const mode_t mode = job.madeFrom.known() ? mode_t(job.madeFrom.mode & 0600) : mode_t(0600);
        kept.journal = ::open(QFile::encodeName(RecoveryJournalOf(kept.copy)).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, mode);
        if (kept.journal < 0) {
            *failure = SystemErrorText(errno);
            return false;
        }
        out = kept.entries.opening(kept.layout);
    }
    out += kept.entries.entry(change);
    if (const QString unwritten = AppendSynced(kept.journal, out); !unwritten.isEmpty()) {
        *failure = unwritten;
        return false;
    }
    if (made) {
        // The journal's name, too, on the disk before its entry counts.
        if (!SyncFolder(job.folder)) {
            *failure = SystemErrorText(errno);
            return false;
        }
    }
    kept.journalBytes += out.size();
    kept.keys = std::move(keys);
    kept.head = std::move(ends.head);
    kept.end = std::move(ends.end);
    return true;
}

// The whole file as Save would write it, as a new file; then the books as
// kept are this copy's, with no journal yet.
CopyWritten writeWhole(CopyJob &job, KeptBooks &kept)
{
    kept.reset();
    // The year's text around its entries' lines; the lines themselves are
    // made while they are written, a few runs at a time, never the year's
    // whole text at once (and none kept for the next copy: between whole
    // copies the journal writes what changed).
    YearTextEnds ends;
    if (job.records)
        ends = YearTextAroundEntries(*job.records, job.year, false);
    WriteOptions options;
    options.newFileOnly = true;
    options.madeFrom = job.madeFrom;
    CopyLayout l;
    const CopyWritten written =
        DocumentFileRules::WriteUnsavedChangesFile(job.folder, job.base, job.when, [&](const QString &path) {
            l = CopyLayout();
            l.copyDigest = kFnv1a64Start;
            return WriteFileWhole(
                path,
                [&](const std::function<bool(QByteArrayView)> &put) {
                    const auto counted = [&](QByteArrayView piece) {
                        l.size += quint64(piece.size());
                        l.copyDigest = Fnv1a64(piece, l.copyDigest);
                        return put(piece);
                    };
                    for (qsizetype i = 0; i < job.file.pieces.size(); ++i) {
                        if (!job.records || i != job.file.yearPiece) {
                            if (!counted(job.file.pieces[i]))
                                return false;
                            continue;
                        }
                        l.yearStart = l.size;
                        l.head = quint64(ends.head.size());
                        l.end = quint64(ends.end.size());
                        if (!counted(ends.head) || !putEntryLines(*job.records, counted, &l.lines)
                            || !counted(ends.end))
                            return false;
                    }
                    return counted(job.note);
                },
                options);
        });
    job.wroteWhole = true;
    // The name is the copy's only once the copy has it: its notes follow
    // at once, under the copy's name.
    QByteArray notes;
    if (!written.path.isEmpty())
        putNotesBeside(written.path, job, notes);
    if (written.path.isEmpty() || !job.records)
        return written;
    l.entries = quint64(job.records->EntryCount);
    l.note = quint64(job.note.size());
    l.noteDigest = Fnv1a64(job.note);
    kept.layout = l;
    kept.copy = written.path;
    kept.folder = job.folder;
    kept.year = job.year;
    kept.yearPiece = job.file.yearPiece;
    kept.others = job.file.pieces;
    kept.keepAlive = job.file.keepAlive;
    kept.source = job.file.source;
    kept.keys = keysOf(*job.records);
    kept.head = std::move(ends.head);
    kept.end = std::move(ends.end);
    kept.notes = std::move(notes);
    return written;
}

}   // namespace

CopyWritten WriteRecoveryCopy(CopyJob &job)
{
    KeptBooks &kept = *job.kept;
    if (job.folder.isEmpty()) {
        kept.reset();
        return {QString(), job.refusal};
    }
    if (job.records)
        job.records->SumFinalBalances();
    if (!job.whole && followsKept(job, kept)) {
        // The notes first: a note whose entry the books do not hold yet
        // holds nothing, where an entry its note is missing from could be
        // taken by a later record.
        putNotesBeside(kept.copy, job, kept.notes);
        QString failure;
        if (appendToJournal(job, kept, &failure))
            return {kept.copy, QString()};
        // What was written of the entry is torn, never read: the journal
        // takes no more, and a whole copy follows.
    }
    return writeWhole(job, kept);
}
