#include "app/RecoveryCopies.h"

#include "app/EndOnSignal.h"
#include "app/RecoveryOffer.h"
#include "automatics/AutomaticW.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/XmlFormat.h"
#include "datafile/xmlDataDocument.h"
#include "document/AutomaticRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/SafeWrite.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// ---- The journal ----------------------------------------------------------
// Between two whole copies, a copy is kept by its changes: each goes as an
// entry at the end of the journal beside the copy ("<copy>.journal"),
// written and synced before it counts. An entry holds the entries' lines
// that changed (the run between the longest common start and end of the
// ledger, by TransactionLineKey, against the books as kept so far), the
// year's text before and after the entries' lines where they changed (the
// accounts, categories, automatics and fast codes: small), and the note,
// so an edit writes about what it changed. Each entry, and the journal's
// first record (where the year sits in the copy), is framed by its size and
// a digest: a torn or damaged entry at the end, as a power cut leaves it,
// is not read, nor anything after it.

const QByteArray kJournalStart = QByteArrayLiteral("Coinharbor recovery journal 1\n");
const QString kJournalEnding = QStringLiteral(".journal");

// FNV-1a, 64 bits: against a torn write, not against anybody meaning harm.
quint64 digestOf(QByteArrayView bytes)
{
    quint64 d = 0xcbf29ce484222325ULL;
    for (const char c : bytes)
        d = (d ^ quint8(c)) * 0x100000001b3ULL;
    return d;
}

void putNumber(QByteArray &out, quint64 v)
{
    char bytes[8];
    qToLittleEndian(v, bytes);
    out.append(bytes, 8);
}

bool takeNumber(QByteArrayView in, qsizetype &at, quint64 &v)
{
    if (in.size() - at < 8)
        return false;
    v = qFromLittleEndian<quint64>(in.data() + at);
    at += 8;
    return true;
}

QByteArray framed(const QByteArray &payload)
{
    QByteArray out;
    out.reserve(16 + payload.size());
    putNumber(out, quint64(payload.size()));
    putNumber(out, digestOf(payload));
    out += payload;
    return out;
}

// The next whole record at `at`; nothing where the journal ends, is torn or
// damaged there.
std::optional<QByteArrayView> nextFrame(QByteArrayView journal, qsizetype &at)
{
    quint64 size = 0;
    quint64 digest = 0;
    qsizetype from = at;
    if (!takeNumber(journal, from, size) || !takeNumber(journal, from, digest)
        || size > quint64(journal.size() - from))
        return std::nullopt;
    const QByteArrayView payload = journal.sliced(from, qsizetype(size));
    if (digestOf(payload) != digest)
        return std::nullopt;
    at = from + qsizetype(size);
    return payload;
}

// A text's change as its common start and end with the text before (their
// sizes) and what is between them now: a category renamed writes its line.
void putPatch(QByteArray &out, const QByteArray &before, const QByteArray &now)
{
    const qsizetype most = std::min(before.size(), now.size());
    qsizetype front = 0;
    while (front < most && before[front] == now[front])
        ++front;
    qsizetype back = 0;
    while (back < most - front && before[before.size() - 1 - back] == now[now.size() - 1 - back])
        ++back;
    for (quint64 v : {quint64(front), quint64(back), quint64(now.size() - front - back)})
        putNumber(out, v);
    out.append(now.constData() + front, now.size() - front - back);
}

// The text a patch at `at` makes of `before`; nothing where it does not fit.
std::optional<QByteArray> takePatch(QByteArrayView in, qsizetype &at, QByteArrayView before)
{
    quint64 front = 0, back = 0, size = 0;
    if (!takeNumber(in, at, front) || !takeNumber(in, at, back) || !takeNumber(in, at, size)
        || front > quint64(before.size()) || back > quint64(before.size()) - front
        || size > quint64(in.size() - at))
        return std::nullopt;
    QByteArray text;
    text.reserve(qsizetype(front + size + back));
    text.append(before.first(qsizetype(front)));
    text.append(in.sliced(at, qsizetype(size)));
    text.append(before.last(qsizetype(back)));
    at += qsizetype(size);
    return text;
}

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

    QByteArray record() const
    {
        QByteArray out;
        for (quint64 v : {size, yearStart, head, lines, end, entries, note, noteDigest})
            putNumber(out, v);
        return out;
    }
    static std::optional<CopyLayout> read(QByteArrayView record)
    {
        CopyLayout l;
        qsizetype at = 0;
        for (quint64 *v : {&l.size, &l.yearStart, &l.head, &l.lines, &l.end, &l.entries, &l.note, &l.noteDigest})
            if (!takeNumber(record, at, *v))
                return std::nullopt;
        return l;
    }
};

// The lines of text, each with its line end: nothing unless there are
// `count` of them.
std::optional<std::vector<QByteArrayView>> linesOf(QByteArrayView text, quint64 count)
{
    std::vector<QByteArrayView> lines;
    lines.reserve(size_t(std::min<quint64>(count, quint64(text.size()))));
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            return std::nullopt;
        lines.push_back(text.sliced(from, end + 1 - from));
        from = end + 1;
    }
    if (lines.size() != count)
        return std::nullopt;
    return lines;
}

// The copy with its journal's entries put in, up to the last whole one.
// A journal that does not follow this copy (another size, another note),
// or whose first record is torn, holds nothing for it.
QByteArray replayed(const QByteArray &copy, QByteArrayView journal)
{
    if (!journal.startsWith(QByteArrayView(kJournalStart)))
        return copy;
    qsizetype at = kJournalStart.size();
    const std::optional<QByteArrayView> first = nextFrame(journal, at);
    const std::optional<CopyLayout> l = first ? CopyLayout::read(*first) : std::nullopt;
    const QByteArrayView bytes(copy);
    if (!l || l->size != quint64(bytes.size()) || l->note > l->size || l->yearStart > l->size
        || l->head > l->size || l->lines > l->size || l->end > l->size
        || l->yearStart + l->head + l->lines + l->end > l->size - l->note
        || digestOf(bytes.last(qsizetype(l->note))) != l->noteDigest)
        return copy;
    const qsizetype yearStart = qsizetype(l->yearStart);
    const qsizetype linesStart = yearStart + qsizetype(l->head);
    const qsizetype endStart = linesStart + qsizetype(l->lines);
    const qsizetype after = endStart + qsizetype(l->end);
    const qsizetype noteStart = qsizetype(l->size - l->note);
    std::optional<std::vector<QByteArrayView>> lines = linesOf(bytes.sliced(linesStart, qsizetype(l->lines)), l->entries);
    if (!lines)
        return copy;
    // Made again at each entry: they are small, and the journal's entries
    // refer to them alone.
    QByteArray head = bytes.sliced(yearStart, qsizetype(l->head)).toByteArray();
    QByteArray end = bytes.sliced(endStart, qsizetype(l->end)).toByteArray();
    QByteArray note = bytes.sliced(noteStart).toByteArray();
    // Each entry whole, or it and every one after it not at all.
    while (const std::optional<QByteArrayView> entry = nextFrame(journal, at)) {
        quint64 front = 0, back = 0, count = 0, linesSize = 0;
        qsizetype e = 0;
        if (!takeNumber(*entry, e, front) || !takeNumber(*entry, e, back) || !takeNumber(*entry, e, count)
            || !takeNumber(*entry, e, linesSize) || linesSize > quint64(entry->size() - e)
            || front > quint64(lines->size()) || back > quint64(lines->size()) - front)
            break;
        const QByteArrayView newLines = entry->sliced(e, qsizetype(linesSize));
        e += qsizetype(linesSize);
        std::optional<std::vector<QByteArrayView>> added = linesOf(newLines, count);
        std::optional<QByteArray> newHead = added ? takePatch(*entry, e, head) : std::nullopt;
        std::optional<QByteArray> newEnd = newHead ? takePatch(*entry, e, end) : std::nullopt;
        std::optional<QByteArray> newNote = newEnd ? takePatch(*entry, e, QByteArrayView()) : std::nullopt;
        if (!newNote || e != entry->size())
            break;
        lines->erase(lines->begin() + qsizetype(front), lines->end() - qsizetype(back));
        lines->insert(lines->begin() + qsizetype(front), added->begin(), added->end());
        head = std::move(*newHead);
        end = std::move(*newEnd);
        note = std::move(*newNote);
    }
    qsizetype total = yearStart + head.size() + end.size() + (noteStart - after) + note.size();
    for (const QByteArrayView line : *lines)
        total += line.size();
    QByteArray out;
    out.reserve(total);
    out.append(bytes.first(yearStart));
    out.append(head);
    for (const QByteArrayView line : *lines)
        out.append(line);
    out.append(end);
    out.append(bytes.sliced(after, noteStart - after));
    out.append(note);
    return out;
}

// The books as the copy's thread last kept them: the whole copy its
// journal follows and what the next entry is made against. The copy's
// thread's alone (one at a time).
struct KeptBooks {
    QString copy;   // the whole copy; empty: none, the next copy is whole
    QString folder; // the folder it is in
    CopyLayout layout;
    int year = 0;
    int yearPiece = -1;
    QList<QByteArray> others;   // the file's pieces but the year's, as in the copy,
    QList<std::shared_ptr<const void>> keepAlive;   // and what keeps those that are views alive
    QByteArray source;
    QVector<quint64> keys;      // each entry's TransactionLineKey, in ledger order
    QByteArray head, end;
    int journal = -1;   // the journal, open to append; -1 until its first entry
    qint64 journalBytes = 0;

    void reset()
    {
        if (journal >= 0)
            ::close(journal);
        *this = KeptBooks();
    }
};

// A copy to write: what the window's thread took, and where it goes.
struct CopyJob {
    std::unique_ptr<CoinhrbrData> records;   // the year shown, when it changed
    xmlDataDocument::PiecesForCopy file;     // the whole file as held
    int year = 0;
    QString folder;
    QString base;
    QString previous;   // the window's copy until this one is in place
    KeptBooks *kept = nullptr;   // the keeper's, touched on the copy's thread only
    bool whole = false;          // a whole copy, whatever changed
    QDateTime when;
    QByteArray note;
    FilePermissions madeFrom;
    QString refusal;   // why no folder could be had, when none
    // What the copy's thread did: a whole copy or an entry of its journal.
    bool wroteWhole = false;
};

using CopyWritten = DocumentFileRules::UnsavedChangesFile;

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

QString systemError()
{
    return qt_error_string(errno);
}

// The job's changes as the next entry of the journal (made with its first
// record where there is none yet), synced before it counts.
bool appendToJournal(CopyJob &job, KeptBooks &kept, QString *failure)
{
    const CoinhrbrData &doc = *job.records;
    QVector<quint64> keys = keysOf(doc);
    const qsizetype before = kept.keys.size();
    const qsizetype now = keys.size();
    qsizetype front = 0;
    while (front < before && front < now && kept.keys[front] == keys[front])
        ++front;
    qsizetype back = 0;
    while (back < before - front && back < now - front && kept.keys[before - 1 - back] == keys[now - 1 - back])
        ++back;
    const QByteArray lines = EntryLinesText(doc, int(front + 1), int(now - back));
    YearTextEnds ends = YearTextAroundEntries(doc, job.year, false);
    QByteArray entry;
    for (quint64 v : {quint64(front), quint64(back), quint64(now - front - back), quint64(lines.size())})
        putNumber(entry, v);
    entry += lines;
    putPatch(entry, kept.head, ends.head);
    putPatch(entry, kept.end, ends.end);
    putPatch(entry, QByteArray(), job.note);

    QByteArray out;
    const bool made = kept.journal < 0;
    if (made) {
        // Private like the copy: the user's alone, or as private as the
        // data file where that is more so.
        const mode_t mode = job.madeFrom.known() ? mode_t(job.madeFrom.mode & 0600) : mode_t(0600);
        kept.journal = ::open(QFile::encodeName(RecoveryJournalOf(kept.copy)).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, mode);
        if (kept.journal < 0) {
            *failure = systemError();
            return false;
        }
        out = kJournalStart + framed(kept.layout.record());
    }
    out += framed(entry);
    if (const QString unwritten = AppendSynced(kept.journal, out); !unwritten.isEmpty()) {
        *failure = unwritten;
        return false;
    }
    if (made) {
        // The journal's name, too, on the disk before its entry counts.
        const int folder = ::open(QFile::encodeName(job.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = folder >= 0 && ::fsync(folder) == 0;
        if (folder >= 0)
            ::close(folder);
        if (!synced) {
            *failure = systemError();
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
            return WriteFileWhole(
                path,
                [&](const std::function<bool(QByteArrayView)> &put) {
                    const auto counted = [&](QByteArrayView piece) {
                        l.size += quint64(piece.size());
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
    if (written.path.isEmpty() || !job.records)
        return written;
    l.entries = quint64(job.records->EntryCount);
    l.note = quint64(job.note.size());
    l.noteDigest = digestOf(job.note);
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
    return written;
}

// On the copy's own thread: touches nothing but the job and the books as
// kept (no window, no debug log). An entry of the journal where it may
// follow the copy kept, else (or where the entry could not be written) a
// whole copy.
CopyWritten writeCopy(CopyJob &job)
{
    KeptBooks &kept = *job.kept;
    if (job.folder.isEmpty()) {
        kept.reset();
        return {QString(), job.refusal};
    }
    if (job.records)
        job.records->SumFinalBalances();
    if (!job.whole && followsKept(job, kept)) {
        QString failure;
        if (appendToJournal(job, kept, &failure))
            return {kept.copy, QString()};
        // What was written of the entry is torn, never read: the journal
        // takes no more, and a whole copy follows.
    }
    return writeWhole(job, kept);
}

// The text of a whole copy, the size of the year, has been freed: the
// allocator gives it back to the system rather than keep it, on the copy's
// thread and those that made the text, for the next whole copy minutes
// later (the largest year's copy left 115 MB resident for as long as
// changes were unsaved).
void giveBackFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

int g_windowsKept = 0;

class RecoveryKeeper : public QObject {
public:
    explicit RecoveryKeeper(Coinhrbr &w) : QObject(&w), m_window(w), m_serial(++g_windowsKept)
    {
        setObjectName(QStringLiteral("RecoveryKeeper"));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { start(); });
        m_idle.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, [this] {
            // Editing stopped: the journal goes into a whole copy.
            m_wantWhole = true;
            if (!m_writing && !m_timer.isActive())
                start();
        });
        m_pool.setMaxThreadCount(1);
    }

    ~RecoveryKeeper() override
    {
        // The window closes: saved, thrown away with "Don't Save", or with
        // nothing to save. A copy being written is waited for and goes too.
        m_timer.stop();
        m_idle.stop();
        m_pool.waitForDone();
        m_kept.reset();
        if (!m_keep)
            removeAll();
    }

    void marked()
    {
        if (m_ended)
            return;
        if (!dirty()) {
            clean();
            return;
        }
        m_lastChange = QDateTime::currentDateTime();
        m_pending = true;
        // Not put off by the changes that follow: a copy begins at most the
        // delay after the first change it does not hold.
        if (!m_writing && !m_timer.isActive())
            m_timer.start(kRecoveryDelayMs);
    }

    QString current() const { return m_current; }
    QDateTime changeKept() const { return m_changeKept; }

    void end(bool keepCopy)
    {
        m_ended = true;
        m_keep = keepCopy;
        m_timer.stop();
        m_idle.stop();
        m_pool.waitForDone();
        if (!keepCopy)
            removeAll();
    }

private:
    bool dirty() const { return m_window.DirtyData || m_window.DirtyXml; }

    // The changes are saved: no copy holds anything the data file lacks.
    void clean()
    {
        ++m_epoch;
        m_pending = false;
        m_timer.stop();
        m_idle.stop();
        m_wantWhole = false;
        m_sinceWhole.invalidate();
        removeFile(m_current);
        m_current.clear();
        m_changeKept = QDateTime();
        // The books as kept go too, on the thread they belong to, after
        // any copy being written: the next copy is whole.
        m_pool.start([this] { m_kept.reset(); });
    }

    void removeFile(const QString &path)
    {
        if (path.isEmpty())
            return;
        QString why;
        if (!RemoveRecoveryCopy(path, &why))
            AppDebug(QStringLiteral("The recovery copy ") + path + QStringLiteral(" could not be removed: ") + why);
    }

    void removeAll()
    {
        QString fromThread;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            fromThread = m_threadWrote;
            m_threadWrote.clear();
        }
        removeFile(fromThread);
        removeFile(m_current);
        m_current.clear();
    }

    std::unique_ptr<CopyJob> snapshot()
    {
        Coinhrbr &w = m_window;
        auto job = std::make_unique<CopyJob>();
        job->year = w.Year;
        std::unique_ptr<CoinhrbrData> records;
        if (needsRecords()) {
            records = m_spare ? std::move(m_spare) : std::make_unique<CoinhrbrData>();
            records->CopyRecordsOf(w);
            // The month counts as opened once the list shows: its automatics
            // go into the copy as the list would book them now (its rows
            // ticked as they are), or they would never be offered again.
            if (w.DueAutomaticsShown)
                automatics::SubmitRows(*records, DueRowsToBook(w));
        }
        if (w.xmlData && w.xmlData->hasDocument() && w.xmlData->piecesForCopy(w.Year, job->file)
            && (!records || job->file.yearPiece >= 0)) {
            job->records = std::move(records);
        } else if (records) {
            // No file behind the books yet (a new document): a file of the
            // year alone, whose year's text the copy's thread writes from
            // the records, as for a file.
            xmlDataDocument alone;
            records->CalculateBalances();
            alone.saveYear(*records, w.Year, w.StartMonth, false);
            if (!alone.piecesForCopy(w.Year, job->file) || job->file.yearPiece < 0)
                return nullptr;
            job->records = std::move(records);
        } else {
            return nullptr;
        }
        job->folder = RecoveryFolder(&job->refusal);
        job->base = BooksBaseName(w);
        job->previous = m_current;
        job->kept = &m_kept;
        // Now and then, and once editing stops, a whole copy takes in the
        // journal of the one before.
        job->whole = m_wantWhole || !m_sinceWhole.isValid() || m_sinceWhole.elapsed() >= kWholeCopyEveryMs;
        job->when = m_lastChange;
        job->madeFrom = DocumentFileRules::UnsavedChangesPermissions(w.DataFilePermissions());
        RecoveryNote note = RecoveryNoteFor(w);
        note.window = m_serial;
        note.generation = ++m_generation;
        note.lastChange = m_lastChange.toString(Qt::ISODateWithMs);
        job->note = RecoveryNoteText(note);
        return job;
    }

    bool needsRecords() const { return m_window.DirtyData || m_window.DueAutomaticsShown; }

    void start()
    {
        if (m_writing || m_ended || !dirty())
            return;
        if (needsRecords() && (!m_spare || m_spare->Ledger.capacity() < m_window.Ledger.size())) {
            makeRoom();
            return;
        }
        std::shared_ptr<CopyJob> job = snapshot();
        m_pending = false;
        if (!job)
            return;
        m_writing = true;
        m_copyTime.start();
        const quint64 epoch = m_epoch;
        m_pool.start([this, job, epoch] {
            const CopyWritten written = writeCopy(*job);
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_threadWrote = written.path;
            }
            QMetaObject::invokeMethod(
                this,
                [this, written, epoch, job] {
                    // The records' room serves the next copy.
                    if (job->records && !m_spare)
                        m_spare = std::move(job->records);
                    finished(written, epoch, *job);
                },
                Qt::QueuedConnection);
            // The copy before goes, and the text's memory, here: unlinking
            // and unmapping tens of megabytes takes tens of milliseconds,
            // which would hold a key on the window's thread. After the
            // window has heard of the new copy, so it goes on meanwhile.
            if (!written.path.isEmpty() && !job->previous.isEmpty() && job->previous != written.path)
                RemoveRecoveryCopy(job->previous);
            job->file = {};
            if (job->wroteWhole)
                giveBackFreedMemory();
        });
    }

    // The records' room is made on the copy's thread, once and again only
    // when the ledger outgrows it: the system's first touch of a large
    // ledger's pages would hold the window's thread far longer than the
    // copying itself.
    void makeRoom()
    {
        m_writing = true;
        const qsizetype entries = m_window.Ledger.size() + m_window.Ledger.size() / 8 + 1024;
        std::shared_ptr<CoinhrbrData> room(m_spare.release());
        m_pool.start([this, room, entries]() mutable {
            room.reset();
            auto made = std::make_shared<CoinhrbrData>();
            made->MakeRoomForEntries(entries);
            QMetaObject::invokeMethod(
                this,
                [this, made] {
                    m_writing = false;
                    m_spare = std::make_unique<CoinhrbrData>();
                    // Swapped in, not copied: the room goes with the arrays.
                    m_spare->Ledger.swap(made->Ledger);
                    start();
                },
                Qt::QueuedConnection);
        });
    }

    void finished(const CopyWritten &written, quint64 epoch, const CopyJob &job)
    {
        m_writing = false;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_threadWrote.clear();
        }
        if (m_ended)
            return;
        if (epoch != m_epoch) {
            // Saved while it was written: it holds nothing the file lacks.
            removeFile(written.path);
        } else if (!written.path.isEmpty()) {
            // The copy's thread has removed the one before.
            m_current = written.path;
            m_changeKept = job.when;
            if (job.wroteWhole) {
                m_sinceWhole.restart();
                m_wantWhole = false;
                m_idle.stop();
            } else {
                m_idle.start(kWholeCopyWhenIdleMs);
            }
            SayWhetherRecoveryCopiesAreKept(m_window, written.path, QString());
        } else {
            AppDebug(QStringLiteral("The recovery copy of ") + m_window.MyTitle
                     + QStringLiteral(" was not written: ") + written.failure);
            SayWhetherRecoveryCopiesAreKept(m_window, QString(), written.failure);
        }
        // Changes made meanwhile wait the delay once more, or twice as long
        // as this copy took: a copy of the largest year writes 63 MB, and
        // copies one after the other would keep a small machine's disk and
        // cores busy, slowing the very edits they keep. So the copy's
        // thread works a third of the time at most. A whole copy is rare,
        // and the change made meanwhile has waited for it already: its
        // entry follows at the delay.
        if ((m_pending || m_wantWhole) && dirty() && !m_timer.isActive())
            m_timer.start(job.wroteWhole ? kRecoveryDelayMs
                                         : int(std::max<qint64>(kRecoveryDelayMs, 2 * m_copyTime.elapsed())));
    }

    Coinhrbr &m_window;
    const int m_serial;
    QTimer m_timer;
    QThreadPool m_pool;
    bool m_writing = false;
    bool m_pending = false;
    bool m_ended = false;
    bool m_keep = false;
    quint64 m_epoch = 0;
    int m_generation = 0;
    QDateTime m_lastChange;
    QElapsedTimer m_copyTime;   // since the copy being written began
    QElapsedTimer m_sinceWhole; // since the last whole copy landed; invalid: none yet
    QTimer m_idle;              // editing stopped since the last entry of the journal
    bool m_wantWhole = false;
    QString m_current;
    QDateTime m_changeKept;     // the last change the copy on the disk holds
    std::unique_ptr<CoinhrbrData> m_spare;   // the records' room between two copies
    // The books as the last copy and its journal hold them: the copy's
    // thread's (one at a time).
    KeptBooks m_kept;
    std::mutex m_lock;
    QString m_threadWrote;   // the copy the thread last wrote, until the window hears of it
};

RecoveryKeeper *keeperOf(Coinhrbr &w)
{
    return dynamic_cast<RecoveryKeeper *>(
        w.findChild<QObject *>(QStringLiteral("RecoveryKeeper"), Qt::FindDirectChildrenOnly));
}

}   // namespace

void KeepRecoveryCopies(Coinhrbr &w)
{
    auto *keeper = new RecoveryKeeper(w);
    w.handlers.ChangesMarked = [keeper] { keeper->marked(); };
}

QString RecoveryCopyOf(Coinhrbr &w)
{
    RecoveryKeeper *keeper = keeperOf(w);
    return keeper ? keeper->current() : QString();
}

void EndRecoveryCopies(Coinhrbr &w, bool keepCopy)
{
    if (RecoveryKeeper *keeper = keeperOf(w))
        keeper->end(keepCopy);
}

QDateTime RecoveryChangeKept(Coinhrbr &w)
{
    RecoveryKeeper *keeper = keeperOf(w);
    return keeper ? keeper->changeKept() : QDateTime();
}

QString RecoveryJournalOf(const QString &copy)
{
    return copy + kJournalEnding;
}

QString CopyOfRecoveryJournal(const QString &journal)
{
    return journal.endsWith(kJournalEnding) && journal.size() > kJournalEnding.size()
        ? journal.chopped(kJournalEnding.size())
        : QString();
}

std::optional<QByteArray> RecoveredBooks(const QString &path, QString *why)
{
    QString unread;
    const std::optional<QByteArray> copy = ReadOwnFileToRead(path, ReadBounds::RecoveryCopy, &unread);
    if (!copy) {
        if (why)
            *why = unread;
        return std::nullopt;
    }
    const QString journal = RecoveryJournalOf(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(journal).constData(), &st) != 0 && errno == ENOENT)
        return copy;
    // Changes that cannot be read are never left out without a word.
    const std::optional<QByteArray> entries = ReadOwnFileToRead(journal, ReadBounds::RecoveryJournal, &unread);
    if (!entries) {
        if (why)
            *why = QStringLiteral("the changes kept after it could not be read: ") + unread;
        return std::nullopt;
    }
    return replayed(*copy, *entries);
}

bool RemoveRecoveryCopy(const QString &path, QString *why)
{
    // The copy first: a journal without its copy is nothing (the next
    // start's sweep takes it), where a copy left without its journal
    // would be offered as the books before its changes.
    bool removed = true;
    for (const QString &file : {path, RecoveryJournalOf(path)}) {
        if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) {
            removed = false;
            if (why)
                *why = systemError();
        }
    }
    return removed;
}
