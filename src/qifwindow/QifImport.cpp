#include "qifwindow/QifImport.h"

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "core/FileTypes.h"
#include "core/TypedAmount.h"
#include "datafile/xmlDataDocument.h"
#include "document/ImportSummary.h"
#include "entry/Threader.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/StandardFolders.h"
#include "qif/QifReader.h"
#include "qif/StatementMessages.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/StatementAccountW.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

using namespace qif;
using namespace qifreview;

namespace {

// How a record's review ended.
struct Reviewed {
    bool cancel = false;   // the user cancelled the rest of the import
    bool booked = false;   // some of the record is in the ledger
};

// Shows one record's review window until its review has ended.
Reviewed review(Coinhrbr &w, qifreview::StatementAccount &statement, const QString &bookedAlready)
{
    QPointer<ImportQIFTransaction> r = new ImportQIFTransaction(&w, &statement);
    r->Initialise();
    if (!bookedAlready.isEmpty())
        r->ShowBookedAlready(bookedAlready);
    SetTitle(&w, QStringLiteral("Coinharbor - Importing QIF Transaction"));
    // Hiding the window for the automatic transactions ends its modal run;
    // it is run again for the rest of the record.
    do {
        r->Resumed = false;
        Interaction::current().runModal(r);
    } while (r && !r->Done && r->Resumed);
    if (!r)
        return {true, false};
    const Reviewed out {r->Cancel, r->Booked};
    r->Event_Close();
    delete r;
    return out;
}

// What the summary calls the records refused before any review.
const QString kTooLong = QStringLiteral("with a field too long to keep");
const QString kDateUnread = QStringLiteral("with a date that cannot be read");
const QString kOutside = QStringLiteral("outside the accounting year");
const QString kAmountUnread = QStringLiteral("with an amount that cannot be read");

// Record i of the statement as its review would show it, its date read;
// nothing for a record refused before any review.
std::optional<QIFRecord> offeredRecord(const QifFile &f, int i, const Coinhrbr &w)
{
    if (!TooLongMessage(f, i).isEmpty() || f.unreadable(i, w.Year, w.StartMonth))
        return std::nullopt;
    QIFRecord r = f.record(i);
    if (!CheckImportDate(r, w.Year, w.StartMonth, f.order))
        return std::nullopt;
    return r;
}

// The entries of the years beside the one shown that lie within reach of a
// statement's records from `first` to `last` (qif::kDaysApart).
QList<Transaction> neighbourEntries(Coinhrbr &w, const QDate &first, const QDate &last)
{
    QList<Transaction> out;
    if (!w.xmlData || !first.isValid())
        return out;
    const QDate from = first.addDays(-kDaysApart), to = last.addDays(kDaysApart);
    const QDate yearStart(w.Year, w.StartMonth, 1);
    for (const int year : {w.Year - 1, w.Year + 1}) {
        if (year < w.xmlData->getFirstYear() || year > w.xmlData->getFinalYear())
            continue;
        if ((year < w.Year && from >= yearStart) || (year > w.Year && to < yearStart.addYears(1)))
            continue;
        // A scratch document: reading a year never empties the one shown.
        CoinhrbrData scratch;
        if (!w.xmlData->getYear(scratch, year))
            continue;
        for (int i = 1; i <= scratch.EntryCount; ++i) {
            const Transaction &t = scratch.Ledger[i];
            const QDate d(t.Year, t.Month, t.Day);
            if (d.isValid() && d >= from && d <= to)
                out.append(t);
        }
    }
    return out;
}

}   // namespace

// Answers false even after doing its work, as earlier versions did; no app command shares the name.
bool MenuFileImportQIF_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileImportQIFTrans called."));
    SetTitle(&w, w.MyTitle + QStringLiteral(" - Import QIF Transactions - Please select file"));
    const QString path =
        Interaction::current().openFile(QStringLiteral("Please select file"), DocumentsFolder(),
                                        FileTypes::NameFilters(FileTypes::Qif), &w);
    SetTitle(&w, w.MyTitle);
    if (path.isEmpty())
        return false;
    QString why;
    const std::optional<QByteArray> bytes = ReadFileToRead(path, ReadBounds::QifStatement, &why);
    if (!bytes) {
        Interaction::current().message(FileMessage(FileErrorMessage(), path, why), &w);
        return false;
    }
    // A statement that proves no order of its dates is read as the program
    // shows dates, and one that proves no decimal mark with the program's.
    const QifFile f = ReadQif(*bytes, LocaleDateOrder(w.DateLocale()), FormatDecimalMark(IntNumFormat()),
                              OwnCurrencySigns(IntNumFormat()));
    if (f.typeRead)
        w.QIFType = f.type;
    w.QIFDecimal = f.decimalMark;
    w.QIFSigns = f.ownSigns();
    if (f.refused()) {
        Interaction::current().message(RefusalMessage(f, path), &w, MessageIcon::Caution);
        return false;
    }
    for (const StatementMessage &m : MessagesBeforeReview(f, ImportYear {w.Year, w.StartMonth, w.DateLocale()}))
        Interaction::current().message(m.text, &w, m.caution ? MessageIcon::Caution : MessageIcon::Note);
    w.QRec = QIFRecord();
    // The offered records, and the reach of their dates: the entries of a
    // neighbouring year within it count too (a transfer across the year's
    // end, booked in the year before).
    std::vector<std::pair<int, QIFRecord>> offered;
    QDate first, last;
    for (int i = 0; i < f.count(); ++i)
        if (const std::optional<QIFRecord> r = offeredRecord(f, i, w)) {
            offered.emplace_back(i, *r);
            const std::optional<int> day = DateNumber(r->Day), month = DateNumber(r->Month),
                                     year = DateNumber(r->Year);
            const QDate d = day && month && year ? QDate(*year, *month, *day) : QDate();
            if (d.isValid()) {
                first = first.isValid() ? qMin(first, d) : d;
                last = last.isValid() ? qMax(last, d) : d;
            }
        }
    // Each account's block is of the account its header names; the
    // records outside any block are of the account the statement is of.
    ImportAccounts accounts(w, &w.StatementNotes, neighbourEntries(w, first, last), QFileInfo(path).fileName());
    const qsizetype notesBefore = w.StatementNotes.held().size();
    for (const auto &[i, r] : offered)
        accounts.offered(i, f.account(i), r, f.line(i));
    ImportTally tally;
    bool cancelled = false;
    for (int i = 0; i < f.count(); ++i) {
        // A saved field longer than a record keeps is never cut to fit: the
        // record is skipped with a word, as a record outside the year is.
        // A line only shown (memo, L line, other line) is shown cut instead.
        if (const QString tooLong = TooLongMessage(f, i); !tooLong.isEmpty()) {
            Interaction::current().message(tooLong, &w);
            tally.refuse(kTooLong, f.line(i));
            continue;
        }
        // A record whose date cannot be read was named before the review.
        if (f.unreadable(i, w.Year, w.StartMonth)) {
            tally.refuse(kDateUnread, f.line(i));
            continue;
        }
        const QIFRecord next = f.record(i);
        w.QRec.Date = next.Date;
        w.QRec.Description = next.Description;
        w.QRec.Amount = next.Amount;
        w.QRec.Memo = next.Memo;
        w.QRec.Type = next.Type;
        w.QRec.Data = next.Data;
        w.QRec.Splits = next.Splits;
        // The review shows the record's own section.
        w.QIFType = f.section(i);
        bool cancel = false;
        // A record outside the year was named before the review began.
        if (CheckImportDate(w.QRec, w.Year, w.StartMonth, f.order)) {
            if (const QString cut = CutShortMessage(f, i); !cut.isEmpty())
                Interaction::current().message(cut, &w);
            StatementAccount &statement = accounts.of(f.account(i));
            // A block whose header names none of the accounts, and a
            // statement of one account that neither names nor opens with its
            // balance, is asked for before its first record, so that its
            // transfers move it as the statement says and every record is
            // set against the books from the first: a statement of expenses
            // imported twice books nothing again.
            // Unanswered, the question ends the import there: a transfer
            // booked without the account would move the money the wrong way,
            // and a record set against nothing would be booked again.
            const bool needsAccount = accounts.needsAccount(statement);
            const bool accountSaid =
                (statement.block.isNull() && !needsAccount) || AskStatementAccountOnce(w, &w, statement);
            const QString bookedAlready = accountSaid ? accounts.alreadyBooked(i, statement) : QString();
            // The new month a save opens offers its automatics: those the
            // statement holds are left unticked.
            w.DueAutomaticHeld = [&accounts, held = &statement](const QList<Transaction> &due) {
                return accounts.automaticsHeld(due, *held);
            };
            const Reviewed reviewed = accountSaid ? review(w, statement, bookedAlready) : Reviewed {true, false};
            cancel = reviewed.cancel;
            if (reviewed.booked) {
                ++tally.booked;
            } else if (!cancel) {
                // Skipped: for an amount that cannot be read, or as the
                // entry it was found to be, each said with its line.
                const QString matched = bookedAlready.isEmpty() ? QString() : accounts.matchedEntry(i);
                accounts.skipped(i);
                if (!StatementAmount(next.Amount, f.decimalMark, w.QIFSigns))
                    tally.refuse(kAmountUnread, f.line(i));
                else if (!matched.isEmpty())
                    tally.skippedAsBooked.append({f.line(i), matched});
                else
                    ++tally.skipped;
            }
            if (cancel)
                tally.cancelledAt = f.line(i);
        } else {
            tally.refuse(kOutside, f.line(i));
        }
        for (QString *s :
             {&w.QRec.Date, &w.QRec.Description, &w.QRec.Amount, &w.QRec.Memo, &w.QRec.Type, &w.QRec.Data})
            s->clear();
        w.QRec.Splits.clear();
        if (cancel) {
            cancelled = true;
            break;
        }
    }
    w.DueAutomaticHeld = nullptr;
    // A record skipped as an entry holds that entry's side: a change to the
    // books to be saved (and kept in their recovery copy) even when nothing
    // was booked, or the side would be free again once the window closes.
    if (w.StatementNotes.held().size() != notesBefore)
        w.WindowModified(Changed::Data, true);
    // The record the file ends inside comes after every record read.
    if (const QString unclosed = UnclosedMessage(f); !unclosed.isEmpty() && !cancelled)
        Interaction::current().message(unclosed, &w, MessageIcon::Caution);
    // The records saved are the year's now, in every list and view: no
    // summary may go on showing figures of before, as after the text imports.
    // The register's redisplay a save asked for is part of this one.
    Threader::Drop(w);
    w.ShowLoadedYear();
    // The last record's window may have left the import's title up (a save
    // that opened a month hands the title to the automatics).
    SetTitle(&w, w.MyTitle);
    // The windows of the records are gone: what the import took and left is
    // said once, whatever was pressed on the way.
    QString summary =
        ImportSummary(tally, QFileInfo(path).fileName(), {"record", "records", "booked", "record", "records"});
    if (!w.StatementNotesUnread.isEmpty())
        summary += QStringLiteral("\nWhich statement record booked each entry, kept beside the data file, could not be "
                                  "read (%1): a record booked already may have been offered to be booked again.")
                       .arg(w.StatementNotesUnread);
    Interaction::current().message(summary, &w);
    AppDebug(QStringLiteral("Menu item:FileImportQIFTrans closed."));
    return false;
}

void BindQifHandlers(Coinhrbr &w)
{
    // The handlers live in the window's own table: the reference cannot
    // outlive the window.
    w.AddMenuHandler(QStringLiteral("FileImportQIF"), [&w] { return MenuFileImportQIF_Action(w); });
}
