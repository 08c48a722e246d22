#include "app/RecoveryCopies.h"

#include "app/EndOnSignal.h"
#include "app/RecoveredBooks.h"
#include "app/RecoveryCopyWriter.h"
#include "app/RecoveryOffer.h"
#include "automatics/AutomaticW.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/AutomaticRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/HandOver.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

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
int g_wholeCopyWhenIdleMs = 0;   // a test's; 0: kWholeCopyWhenIdleMs

// The copy's thread: the tasks given run one after the other, in the order
// given, on a thread of its own, started with the first. Every hand-over
// between it and the window's thread goes through its lock, the standard
// library's, which the race checker (scripts/sanitize.sh --thread) follows
// where it cannot see into Qt's thread pool.
class CopyThread {
public:
    CopyThread() = default;
    CopyThread(const CopyThread &) = delete;
    CopyThread &operator=(const CopyThread &) = delete;
    ~CopyThread()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void start(std::function<void()> task)
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_tasks.push_back(std::move(task));
            if (!m_thread.joinable()) {
                try {
                    m_thread = std::thread([this] { run(); });
                } catch (const std::system_error &) {
                    // No thread to be had: the task runs below, here.
                }
            }
        }
        m_changed.notify_all();
        if (!m_thread.joinable())
            runHere();
    }

    // Returns once every task given so far has ended.
    void waitForDone()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_changed.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            runNext(lock);
        }
    }
    void runHere()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_tasks.empty())
            runNext(lock);
    }
    // The first task, run with the lock let go; what it holds goes with it,
    // on the thread that ran it.
    void runNext(std::unique_lock<std::mutex> &lock)
    {
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    bool m_busy = false;
    bool m_ending = false;
    std::thread m_thread;
};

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
    }

    ~RecoveryKeeper() override
    {
        // The window closes: saved, thrown away with "Don't Save", or with
        // nothing to save. A copy being written is waited for and goes too.
        m_timer.stop();
        m_idle.stop();
        m_copies.waitForDone();
        m_kept.reset();
        if (!m_keep) {
            removeAll();
            removeStayed();
        }
    }

    void marked()
    {
        if (m_ended)
            return;
        if (!dirty()) {
            clean();
            return;
        }
        m_lastChange = QDateTime::currentDateTimeUtc();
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
        m_copies.waitForDone();
        if (!keepCopy) {
            removeAll();
            removeStayed();
        }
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
        removeSaved();
        // The books as kept go too, on the thread they belong to, after
        // any copy being written: the next copy is whole.
        m_copies.start([this] { m_kept.reset(); });
    }

    // A copy that stays whole (its name could not be removed, nor the file
    // emptied) is tried again at the next save and at the window's end.
    void removeFile(const QString &path)
    {
        if (path.isEmpty())
            return;
        QString why;
        if (RemoveRecoveryCopy(path, &why)) {
            if (!why.isEmpty())
                AppDebug(QStringLiteral("The recovery copy ") + path + QStringLiteral(": ") + why);
            return;
        }
        AppDebug(QStringLiteral("The recovery copy ") + path + QStringLiteral(" could not be removed: ") + why);
        stayed(path, why);
    }

    void stayed(const QString &path, const QString &why)
    {
        if (!m_stayed.contains(path))
            m_stayed.insert(path, why);
    }

    // The copies that stayed whole, tried again; what stays now is
    // returned, with why.
    QMap<QString, QString> removeStayed()
    {
        const QMap<QString, QString> before = std::exchange(m_stayed, {});
        for (auto at = before.begin(); at != before.end(); ++at)
            removeFile(at.key());
        return m_stayed;
    }

    // The changes are saved: a copy that still stays whole would be
    // offered at the next start as changes not saved, so the window says
    // so, once for each such copy, once the save is done.
    void removeSaved()
    {
        const QMap<QString, QString> left = removeStayed();
        for (auto at = left.begin(); at != left.end(); ++at) {
            if (m_said.contains(at.key()))
                continue;
            m_said.insert(at.key());
            QTimer::singleShot(0, this, [this, copy = at.key(), why = at.value()] {
                SaySavedCopyStays(m_window, copy, why);
            });
        }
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
        job->notes = w.StatementNotes;
        job->madeFrom = DocumentFileRules::UnsavedChangesPermissions(w.DataFilePermissions());
        RecoveryNote note = RecoveryNoteFor(w);
        note.window = m_serial;
        note.generation = ++m_generation;
        note.lastChange = m_lastChange;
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
        m_copies.start([this, job, epoch] {
            const CopyWritten written = WriteRecoveryCopy(*job);
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_threadWrote = written.path;
            }
            tell([this, written, epoch, job] {
                // The records' room serves the next copy.
                if (job->records && !m_spare)
                    m_spare = std::move(job->records);
                finished(written, epoch, *job);
            });
            // The copy before goes, and the text's memory, here: unlinking
            // and unmapping tens of megabytes takes tens of milliseconds,
            // which would hold a key on the window's thread. After the
            // window has heard of the new copy, so it goes on meanwhile.
            QString why;
            if (!written.path.isEmpty() && !job->previous.isEmpty() && job->previous != written.path
                && !RemoveRecoveryCopy(job->previous, &why))
                tell([this, previous = job->previous, why] { stayed(previous, why); });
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
        m_copies.start([this, room, entries]() mutable {
            room.reset();
            auto made = std::make_shared<CoinhrbrData>();
            made->MakeRoomForEntries(entries);
            tell([this, made] {
                m_writing = false;
                m_spare = std::make_unique<CoinhrbrData>();
                // Swapped in, not copied: the room goes with the arrays.
                m_spare->Ledger.swap(made->Ledger);
                start();
            });
        });
    }

    void finished(const CopyWritten &written, quint64 epoch, const CopyJob &job)
    {
        m_writing = false;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_threadWrote.clear();
        }
        if (!job.notesFailure.isEmpty())
            AppDebug(QStringLiteral("The recovery copy of ") + m_window.MyTitle + QStringLiteral(": ")
                     + job.notesFailure);
        if (m_ended)
            return;
        if (epoch != m_epoch) {
            // Saved while it was written: it holds nothing the file lacks.
            removeFile(written.path);
            if (!dirty())
                removeSaved();
        } else if (!written.path.isEmpty()) {
            // The copy's thread has removed the one before.
            m_current = written.path;
            m_changeKept = job.when;
            if (job.wroteWhole) {
                m_sinceWhole.restart();
                m_wantWhole = false;
                m_idle.stop();
            } else {
                m_idle.start(g_wholeCopyWhenIdleMs > 0 ? g_wholeCopyWhenIdleMs : kWholeCopyWhenIdleMs);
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

    // The copy's thread: what it did, run on the window's thread in the
    // order told.
    void tell(std::function<void()> told) { m_told.tell(std::move(told)); }

    Coinhrbr &m_window;
    const int m_serial;
    QTimer m_timer;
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
    // The copies that stayed whole, with why, and those of them the window
    // has said stay after a save.
    QMap<QString, QString> m_stayed;
    QSet<QString> m_said;
    std::mutex m_lock;
    QString m_threadWrote;   // the copy the thread last wrote, until the window hears of it
    HandOver m_told;   // what the thread did, until the window hears of it
    // Last, so it is the first to go: no task of its runs once the rest
    // is gone.
    CopyThread m_copies;
};

RecoveryKeeper *keeperOf(Coinhrbr &w)
{
    return dynamic_cast<RecoveryKeeper *>(
        w.findChild<QObject *>(QStringLiteral("RecoveryKeeper"), Qt::FindDirectChildrenOnly));
}

}   // namespace

void SetWholeCopyWhenIdleForTests(int ms)
{
    g_wholeCopyWhenIdleMs = ms;
}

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

