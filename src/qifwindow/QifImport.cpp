#include "qifwindow/QifImport.h"

#include "core/FileTypes.h"
#include "entry/Threader.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/Interaction.h"
#include "platform/StandardFolders.h"
#include "platform/Title.h"
#include "qif/QifReader.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/StatementAccountW.h"
#include "qifwindow/StatementMessages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPointer>

using namespace qif;
using namespace qifreview;

namespace {

// Shows one record's review window until its review has ended. True when the
// user cancelled the rest of the import.
bool review(Coinhrbr &w, qifreview::StatementAccount &statement, const QString &otherSide)
{
    QPointer<ImportQIFTransaction> r = new ImportQIFTransaction(&w, &statement);
    r->Initialise();
    if (!otherSide.isEmpty())
        r->ShowOtherSide(otherSide);
    SetTitle(&w, QStringLiteral("Coinharbor - Importing QIF Transaction"));
    // Hiding the window for the automatic transactions ends its modal run;
    // it is run again for the rest of the record.
    do {
        r->Resumed = false;
        Interaction::current().runModal(r);
    } while (r && !r->Done && r->Resumed);
    if (!r)
        return true;
    const bool cancel = r->Cancel;
    r->Event_Close();
    delete r;
    return cancel;
}

}   // namespace

namespace {

// The records the year shown does not hold, named in one message before the
// review begins rather than in a box each: as the statement gives them
// (date, payee, amount), under the year they must fall in. Empty when every
// record falls in it. The date test is the loop's, on the same records; a
// date that cannot be read is said as that, not here.
QString outsideTheYear(const Coinhrbr &w, const QifFile &f)
{
    constexpr int shown = 20;
    QStringList named;
    int count = 0;
    QString twoDigits;   // why the first record of a two-digit year lies outside
    QIFRecord scan;
    for (int i = 0; i < f.count(); ++i) {
        if (!f.tooLong(i).isEmpty() || f.unreadable(i))
            continue;
        const QIFRecord next = f.record(i);
        scan.Date = next.Date;
        scan.Description = next.Description;
        scan.Amount = next.Amount;
        if (CheckImportDate(scan, w.Year, w.StartMonth, f.order))
            continue;
        if (twoDigits.isEmpty())
            twoDigits = TwoDigitYearReason(next.Date, w.Year);
        if (++count <= shown)
            named << QStringLiteral("%1 \"%2\" %3").arg(next.Date, next.Description, next.Amount);
    }
    if (count == 0)
        return {};
    if (count > shown)
        named << QStringLiteral("and %1 more").arg(count - shown);
    const QDate first(w.Year, w.StartMonth, 1);
    const QString year =
        first.isValid()
            ? QStringLiteral("The year %1 runs from %2 to %3")
                  .arg(w.YearLabel(), w.SetDate(1, w.StartMonth, w.Year),
                       w.SetDate(first.addYears(1).addDays(-1).day(), first.addYears(1).addDays(-1).month(),
                                 first.addYears(1).addDays(-1).year()))
            : QStringLiteral("The window holds no year");
    return WithReason(DateOutsideMessage(),
                      QStringLiteral("%1; %2 of the statement's records fall outside it, and are not offered%3")
                          .arg(year)
                          .arg(count)
                          .arg(twoDigits.isEmpty() ? QString() : QStringLiteral("; ") + twoDigits))
        + QLatin1Char('\n') + named.join(QLatin1Char('\n'));
}

}   // namespace

// Answers false even after doing its work, as earlier versions did; no app command shares the name.
bool MenuFileImportQIF_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileImportQIFTrans called."));
    SetTitle(&w, w.MyTitle + QStringLiteral(" - Import QIF Transactions - Please select file"));
    const QString path =
        Interaction::current().openFile(QStringLiteral("Please select file"), DocumentsFolder(),
                                        FileTypes::NameFilters(FileTypes::SpecialAny), &w);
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
    const QifFile f = ReadQif(*bytes, LocaleDateOrder(w.DateLocale()), FormatDecimalMark(IntNumFormat()));
    if (f.typeRead)
        w.QIFType = f.type;
    w.QIFDecimal = f.decimalMark;
    if (!f.error.isEmpty()) {
        Interaction::current().message(f.refusal(path), &w, MessageIcon::Caution);
        return false;
    }
    if (const QString leftOut = LeftOutMessage(f); !leftOut.isEmpty())
        Interaction::current().message(leftOut, &w);
    if (const QString order = OrderMessage(f, w.Year, w.StartMonth); !order.isEmpty())
        Interaction::current().message(order, &w);
    if (const QString mark = MarkMessage(f); !mark.isEmpty())
        Interaction::current().message(mark, &w);
    if (const QString unreadable = UnreadableMessage(f); !unreadable.isEmpty())
        Interaction::current().message(unreadable, &w, MessageIcon::Caution);
    if (const QString outside = outsideTheYear(w, f); !outside.isEmpty())
        Interaction::current().message(outside, &w, MessageIcon::Caution);
    w.QRec = QIFRecord();
    // Each account's block is of the account its header names; the
    // records outside any block are of the account the statement is of.
    ImportAccounts accounts(w);
    bool cancelled = false;
    for (int i = 0; i < f.count(); ++i) {
        // A saved field longer than a record keeps is never cut to fit: the
        // record is skipped with a word, as a record outside the year is.
        // A line only shown (memo, L line, other line) is shown cut instead.
        if (const QString tooLong = f.tooLong(i); !tooLong.isEmpty()) {
            Interaction::current().message(tooLong, &w);
            continue;
        }
        // A record whose date cannot be read was named before the review.
        if (f.unreadable(i))
            continue;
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
            if (const QString cut = f.cutShort(i); !cut.isEmpty())
                Interaction::current().message(cut, &w);
            StatementAccount &statement = accounts.of(f.account(i));
            // A block whose header names none of the accounts is asked for
            // before its first record, so that its transfers move it as the
            // block says and the other side of one is known.
            if (!statement.block.isNull())
                AskStatementAccountOnce(w, &w, statement);
            cancel = review(w, statement, accounts.otherSide(w.QRec, statement));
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
    // The record the file ends inside comes after every record read.
    if (const QString unclosed = UnclosedMessage(f); !unclosed.isEmpty() && !cancelled)
        Interaction::current().message(unclosed, &w, MessageIcon::Caution);
    // The records saved are the year's now, in every list and view: no
    // summary may go on showing figures of before, as after the text imports.
    // The register's redisplay a save asked for is part of this one.
    Threader::Drop(w);
    w.ShowLoadedYear();
    AppDebug(QStringLiteral("Menu item:FileImportQIFTrans closed."));
    return false;
}

void BindQifHandlers(Coinhrbr &w)
{
    // The handlers live in the window's own table: the reference cannot
    // outlive the window.
    w.AddMenuHandler(QStringLiteral("FileImportQIF"), [&w] { return MenuFileImportQIF_Action(w); });
}
