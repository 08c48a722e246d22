#pragma once
// How a recovery copy is laid on the disk (app/RecoveryCopies.h): the whole
// data file as Save would write it, as a new file, and between two whole
// copies each change as an entry of its journal (recovery/RecoveryJournal.h)
// synced before it counts. The books' statement notes go beside the copy as
// a save puts them beside the data file (DocumentFileRules::
// WriteStatementSides), before any entry that needs them. Run on the
// keeper's own thread: nothing here touches a window or the debug log.

#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/HeldFile.h"
#include "recovery/RecoveryJournal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

#include <memory>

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
    JournalWriter entries;   // its entries' chain
    qint64 journalBytes = 0;
    QByteArray notes;   // the statement notes beside the copy, as written there

    // Nothing kept: the journal closed, the next copy whole.
    void reset();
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
    // Which statement record holds each side of the books' entries, kept
    // beside the copy as a save keeps them beside the data file.
    StatementSides notes;
    FilePermissions madeFrom;
    QString refusal;   // why no folder could be had, when none
    // What the copy's thread did: a whole copy or an entry of its journal,
    // and why the notes beside it could not be kept (empty: they were).
    bool wroteWhole = false;
    QString notesFailure;
};


using CopyWritten = DocumentFileRules::UnsavedChangesFile;

// An entry of the journal where the job may follow the copy kept, else (or
// where the entry could not be written) a whole copy.
CopyWritten WriteRecoveryCopy(CopyJob &job);
