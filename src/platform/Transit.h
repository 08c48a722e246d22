#pragma once
// The bytes of a data file on their way between its disk and memory.
//
// From a local disk a data file of 15 MB is read, or written and synced, in
// a few hundredths of a second; from a network share at 1 MB/s it takes
// fifteen, and the window that waits on its own thread is dead meanwhile:
// unpainted, deaf to every key. So the travel of those bytes (the read of
// the file into memory, the write of the prepared text with its sync and
// its rename into place) is a job of its own, which a carrier runs
// (SetCarrier): the layer that knows the windows installs one that runs the
// job off the window's thread and keeps the window painted, with a progress
// line once the job takes long, and the window's commands held back until
// it has ended. Without a carrier, or called off the window's thread (a
// recovery copy), the job runs where it is called.
//
// The job is plain: it moves bytes in pieces (kPiece), counts them
// (Transit::moved) and stops between two pieces when asked (stopped()). It
// never touches the document, which stays the window's thread's.
//
// A share that hangs (a link dropped under sshfs, an NFS server switched
// off) holds a call in the kernel for minutes, and nothing wakes it: the
// thread that made it can only be left to it. So a job owns everything it
// touches (it holds the transit and its state by shared pointers, copies of
// names and pieces), and the carrier may return before the job has ended:
// when the user stops a job that does not answer, and when a look at a file
// (Kind::Look, a stat or an open of the window's thread) gets no answer
// within a few seconds. The job is then abandoned (abandoned()): it ends on
// its own whenever its call returns, stops at its next step, and its caller
// takes nothing from it.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class Transit {
public:
    // A job moves bytes in pieces no larger than this: a stop is answered,
    // and the progress moves, within one piece, a quarter of a second at
    // 1 MB/s.
    static constexpr qint64 kPiece = qint64(256) << 10;

    // Read and Write move a data file's bytes; Print lays out and prints a
    // report, counted in pages (its total unknown: 0); Look is a look at a
    // file that may hang (CarryLook), which moves nothing.
    enum class Kind { Read, Write, Print, Look };

    Transit(Kind kind, const QString &fileName, qint64 total) : m_kind(kind), m_fileName(fileName), m_total(total) { }
    Transit(const Transit &) = delete;
    Transit &operator=(const Transit &) = delete;

    Kind kind() const { return m_kind; }
    // The name of the file, for the progress line ("Books.xml"); of a
    // print, the job's name.
    const QString &fileName() const { return m_fileName; }
    // All the bytes it moves: those written or read, and those read of a
    // file to check it (addCheckRead), told apart in the progress line.
    qint64 total() const { return m_total + checkReadSize() * checkReads(); }
    // A write that also reads the file it replaces, of `fileSize` bytes,
    // to check that it is the version to replace: once more each time it
    // is added (any thread, before that read).
    void addCheckRead(qint64 fileSize)
    {
        m_checkSize.store(fileSize);
        m_checkReads.fetch_add(1);
    }
    qint64 checkReadSize() const { return m_checkSize.load(); }
    int checkReads() const { return m_checkReads.load(); }
    // Any thread: the bytes moved so far.
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }

    // The job: `bytes` more have travelled (the tests' pace is kept here).
    void moved(qint64 bytes);
    // The job: whether it is to stop (the user's Cancel, or the end signals).
    bool stopped() const;
    // The carrier: the user asked to stop.
    void stop() { m_stop.store(true); }
    // Whether the user asked to stop: a stop for the end signals is no
    // user's.
    bool stoppedByUser() const { return m_stop.load(); }

    // The write: its new file is to be given the target's name, the one
    // step that cannot be stopped. True: from now on a job left may or may
    // not have replaced the target. False when the job is to stop (asked
    // after the step is said, as the carrier leaves a job before it asks
    // placing(): whichever comes second sees the other), and the name is
    // not to be given.
    bool beginPlacing();
    bool placing() const { return m_placing.load(); }

    // A look the user waits for (asked while a UserWaits lives): it has no
    // bound but the user's Cancel.
    bool waitedFor() const { return m_waitedFor; }
    void setWaitedFor() { m_waitedFor = true; }

    // Whether the carrier may leave the job to end on its own: it owns what
    // it touches (Carry by a shared pointer).
    bool mayBeLeft() const { return m_mayBeLeft; }
    void letBeLeft() { m_mayBeLeft = true; }
    // The carrier: leaves the job to end on its own, when it may and has not
    // ended yet (false: it just has, and its result stands).
    bool abandon();
    // The job's own end, told by the carrier's thread that ran it.
    void ended();
    // Whether the carrier returned without waiting for the job's end: the
    // caller takes nothing from it.
    bool abandoned() const { return m_phase.load() == kAbandoned; }

private:
    static constexpr int kRunning = 0, kEnded = 1, kAbandoned = 2;

    const Kind m_kind;
    const QString m_fileName;
    const qint64 m_total;
    std::atomic<qint64> m_checkSize {0};
    std::atomic<int> m_checkReads {0};
    std::atomic<qint64> m_done {0};
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_phase {kRunning};
    std::atomic<bool> m_placing {false};
    bool m_mayBeLeft = false;
    bool m_waitedFor = false;
};

// While one lives on the window's thread, what is carried there is the
// user's own command (a menu command, the window's close box): an open, a
// save and their looks then wait, with the progress line and Cancel, for
// as long as the user lets them. A cloud mount slow to wake answers its
// first look after seconds; a bound of its own would give it up as out of
// reach. Looks nobody asked for (the data file's watch looking by itself,
// the offer of the recovery copies at start-up) keep their bound of a few
// seconds; the watch taking up the name a command opened or saved is part
// of that command, and waits with it.
class UserWaits {
public:
    UserWaits();
    ~UserWaits();
    UserWaits(const UserWaits &) = delete;
    UserWaits &operator=(const UserWaits &) = delete;
};
// Whether a UserWaits lives on this thread, and the user has not stopped
// one of its looks: once they have, the command's looks after it keep the
// bound, as the user no longer waits for that share.
bool UserIsWaiting();
void UserStoppedWaiting();

// While one lives on the window's thread, what is carried there runs no
// event loop of its own: a look waits a moment at most and is then left to
// its thread, bytes travel where they are, as while another job is carried.
// For a call made where nothing of the windows may run meanwhile: in a
// destructor, whose owner's other parts may be gone already.
class CarriedWithoutLoop {
public:
    CarriedWithoutLoop();
    ~CarriedWithoutLoop();
    CarriedWithoutLoop(const CarriedWithoutLoop &) = delete;
    CarriedWithoutLoop &operator=(const CarriedWithoutLoop &) = delete;
};

using TransitJob = std::function<void(Transit &transit)>;

// Runs `job` on `transit` and returns once it has ended or was abandoned:
// through the carrier installed, on the window's thread; else here. The job
// owns what it touches: a copy of it may go on after this returns.
void Carry(const std::shared_ptr<Transit> &transit, TransitJob job);
// The same for a job that touches what its caller owns (a report's pages
// laid out): it is never left, and this returns once it has ended.
void Carry(Transit &transit, const TransitJob &job);

// Whether a look at a file made here goes through the carrier: on the
// window's thread, with a carrier installed.
bool LooksAreCarried();
// Starts `job` on a thread of its own, which may be left to it: the thread
// holds the job, and the job what it touches. The future is ready once the
// job has ended (get() gives what it threw).
std::future<void> StartJobThread(Transit &transit, TransitJob job);
// Jobs abandoned whose calls have not returned yet: a share hangs now.
int StuckJobs();

// A look at a file (a stat, an open, a read of a few bytes, a digest) that
// may hang on a share: carried off the window's thread where looks are
// (LooksAreCarried), else made here. Nothing when it got no answer within
// a few seconds (none while the user waits for it: UserWaits), or the user
// stopped the wait: the look then ends on its
// own, and `late`, when given, is called on its thread with the answer that
// came too late (a descriptor to close). `look` owns what it touches; it
// may count bytes read on the transit it is given, which keeps it waited
// for while they come.
template <class T>
std::optional<T> CarryLook(const QString &fileName, std::function<T(Transit &)> look,
                           std::function<void(T &)> late = {})
{
    auto transit = std::make_shared<Transit>(Transit::Kind::Look, fileName, 0);
    if (!LooksAreCarried())
        return look(*transit);
    if (UserIsWaiting())
        transit->setWaitedFor();
    struct Answer {
        std::optional<T> value;
        std::atomic<bool> taken {false};
    };
    auto answer = std::make_shared<Answer>();
    Carry(transit, [answer, look = std::move(look), late = std::move(late)](Transit &t) {
        answer->value = look(t);
        // The first to take the answer has it: the caller, or this thread
        // once the caller went without it.
        if (answer->taken.exchange(true) && late)
            late(*answer->value);
    });
    if (transit->waitedFor() && transit->stoppedByUser())
        UserStoppedWaiting();
    if (transit->abandoned() && !answer->taken.exchange(true))
        return std::nullopt;
    return std::move(answer->value);
}
// Whether a job is being carried now: what would act on the data file or
// the windows meanwhile (the watch of the data file, a request from another
// start) waits until it has ended.
bool Carrying();

// Installs the carrier (the composition does, at start-up); an empty
// function: none.
using Carrier = std::function<void(Transit &transit, const TransitJob &job)>;
void SetCarrier(Carrier carrier);
// The carrier installed, for a benchmark that times the carries through it.
Carrier InstalledCarrier();

// Tests and benchmarks: called on the job's thread after each piece with its
// size, to stand in for a slow link (a sleep for each piece); an empty
// function: none.
void SetTransitPace(std::function<void(qint64 bytes)> pace);
