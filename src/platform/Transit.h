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

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

class Transit {
public:
    // A job moves bytes in pieces no larger than this: a stop is answered,
    // and the progress moves, within one piece, a quarter of a second at
    // 1 MB/s.
    static constexpr qint64 kPiece = qint64(256) << 10;

    // Read and Write move a data file's bytes; Print lays out and prints a
    // report, counted in pages (its total unknown: 0).
    enum class Kind { Read, Write, Print };

    Transit(Kind kind, const QString &fileName, qint64 total) : m_kind(kind), m_fileName(fileName), m_total(total) { }
    Transit(const Transit &) = delete;
    Transit &operator=(const Transit &) = delete;

    Kind kind() const { return m_kind; }
    // The name of the file, for the progress line ("Books.xml"); of a
    // print, the job's name.
    const QString &fileName() const { return m_fileName; }
    qint64 total() const { return m_total; }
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

private:
    const Kind m_kind;
    const QString m_fileName;
    const qint64 m_total;
    std::atomic<qint64> m_done {0};
    std::atomic<bool> m_stop {false};
};

using TransitJob = std::function<void(Transit &transit)>;

// Runs `job` on `transit` and returns once it has ended: through the
// carrier installed, on the window's thread; else here.
void Carry(Transit &transit, const TransitJob &job);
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
