#pragma once
// The one summary every import ends with (the QIF statement's and each
// exchange list's): what it booked, what the user skipped, what it refused
// and why, grouped by why with the lines of the file they stand on, what a
// Cancel Import left unread, and where the lines not booked can be read
// again. A user who pressed Return through the windows of an import learns
// from it what was taken and what was left.

#include <QList>
#include <QString>

struct ImportTally {
    int booked = 0;
    int skipped = 0;   // by the user, in the record's own window
    // Why each refused record was refused, in the order each reason first
    // came, with the lines of the file they begin on.
    struct Refusal {
        QString why;
        QList<qint64> lines;
    };
    QList<Refusal> refused;
    // Skipped as the entries of the ledger they were found to be (a
    // transfer's other side booked before), each with its line of the file
    // and that entry, so that a wrong skip can be seen and booked by hand.
    struct Matched {
        qint64 line;
        QString entry;
    };
    QList<Matched> skippedAsBooked;
    // Ended (by Cancel Import) at this line of the file, 0 when it ran to
    // the end: nothing from there on was taken.
    qint64 cancelledAt = 0;

    void refuse(const QString &why, qint64 line);
    int refusedCount() const;
};

// What an import's records are called: one, several (`booked` of them
// "booked" or "imported"), and what its refusals count ("line", "record").
struct ImportWords {
    const char *one, *several, *booked, *unit, *units;
};

// The summary: "\"Coinharbor Transactions\": 54 transactions imported, 7
// lines refused." then, each on its line, the records skipped as booked
// already with the entries they were taken for, the refusals by why ("Refused: 4
// Invalid category (lines 3, 9, 12, 40); 3 Invalid amount (lines 7, 8,
// 20)."), the line the import ended at when it was cancelled, and, when
// anything was left, that the file is as it was and holds it still. `file` is the
// file's name as the user knows it.
QString ImportSummary(const ImportTally &tally, const QString &file, const ImportWords &words);
