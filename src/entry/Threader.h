#pragma once
// The redisplay of a document window's register after a save from the entry
// sheet (or the QIF review). The save returns at once; the redisplay runs on
// the GUI thread at the next turn of the event loop. Requests made before it
// runs merge into one, so the register always ends showing the ledger as it is
// after the last save, and two rebuilds never interleave.

#include <QObject>
#include <QPointer>

class Coinhrbr;

class Threader : public QObject {
    Q_OBJECT
public:
    // Asks for a redisplay of doc's register. Several requests before it runs
    // make one redisplay. With `saved` (a ledger position), the register
    // then chooses that entry's row and brings it into view; the last
    // request's entry is the one chosen, since no save came after it.
    static void Run(Coinhrbr &doc, int saved = 0);
    // Whether a redisplay of doc is waiting to run.
    static bool Pending(const Coinhrbr &doc);
    // Drops a redisplay of doc still waiting to run: the caller has shown the
    // whole window afresh itself (ShowLoadedYear).
    static void Drop(const Coinhrbr &doc);

    QPointer<Coinhrbr> Parent;

    // The body: one call of DisplayAllTransactions with the caller "Threader".
    void Event_Run();

private:
    explicit Threader(Coinhrbr *parent);
    static Threader *of(const Coinhrbr &doc);
    bool m_pending = false;
    int m_saved = 0;
};
