// The positional legacy formats 1, 2, 3 and 4.0: the items in a fixed order,
// each list preceded by its count, the body closed by "EndofData". One
// reader; the formats differ in the switches of PositionalFormat.
//
// A count is never used to size anything, and every record stops at the end
// of the data. A year whose data ends before its end marker (cut off, in
// any list) keeps every record read whole, as a tagged year does: the record
// cut off in its middle is left out and named, and the records the year
// declares that were not there are counted (CutOffRecords). Entries that
// stop at the end marker before the count the year declares are counted the
// same way. Only a year cut off before it says which year it is, and its
// start month, is refused; and a year damaged in a list: one whose count the
// bytes left cannot hold, where a record's amount does not read as an amount
// (read from what follows the real records, not cut off). Once every entry has been read, a missing or
// different end marker costs nothing: the message is shown and the year
// stands as read.

#include "legacy/LegacyFormat.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyReaders.h"
#include "legacy/LegacyRepairs.h"

#include "document/CoinhrbrData.h"
#include "platform/BinaryStream.h"
#include "platform/DebugLog.h"

namespace Legacy {

namespace {

struct PositionalFormat {
    int version;   // 1, 2, 3 or 4 (4.0)
    bool startMonth() const { return version >= 4; }
    bool nextNumbers() const { return version >= 2; }
    bool twoCategoryLists() const { return version == 1; }
    bool categoryFlag() const { return version >= 2; }
    bool transfers() const { return version >= 4; }
    bool favourites() const { return version >= 2; }
    bool expenseAsInteger() const { return version == 1; }
    bool trailingString() const { return version <= 2; }
    bool sortedByDate() const { return version <= 2; }
    bool preferences() const { return version >= 3; }
    // The fewest bytes one record can take: each string at least its
    // length byte, each integer four.
    int accountBytes() const { return 3; }
    int categoryBytes() const { return 1 + 4 + 1 + (categoryFlag() ? 1 : 0) + (transfers() ? 4 + 1 : 0); }
    int favouriteBytes() const { return 1 + 1 + 4; }
    int entryBytes() const
    {
        return 1 + 4 + (transfers() ? 4 : 0) + 1 + 3 * 4 + (expenseAsInteger() ? 4 : 1) + 4
            + (transfers() ? 2 : 0) + (trailingString() ? 1 : 0);
    }
};

class PositionalReader {
public:
    PositionalReader(BinaryReader &in, CoinhrbrData &doc, LegacyHost &host, PositionalFormat f)
        : in(in), doc(doc), host(host), f(f)
    { }
    bool read();

private:
    BinaryReader &in;
    CoinhrbrData &doc;
    LegacyHost &host;
    PositionalFormat f;
    CutOffRecords records;
    LeftOutEntries leftOut;
    bool stoppedAtEndMarker = false;   // fewer entries than declared, then "EndofData"
    // The list being read declares more records than the bytes left can
    // hold: the file is cut off in it, or the count is damaged and the
    // records after the real ones would be read from whatever follows.
    bool suspectCount = false;
    std::optional<RecordKind> damagedKind;   // a record of a suspect list that did not read
    QString damage;

    QString string() { return in.readString(); }
    qint32 integer() { return in.readInt32(); }
    bool flag() { return FlagValue(QByteArrayView(in.tryReadBytes().value_or(QByteArray()))); }

    // A list's count, records of at least `bytes` each; nullopt when the
    // data ends in it. Below 1: no records.
    std::optional<int> count(int bytes)
    {
        const std::optional<qint32> n = in.tryReadInt32();
        if (!n)
            return std::nullopt;
        suspectCount = !CountFits(std::max(*n, 0), in.bytesLeft(), bytes);
        return std::max(*n, 0);
    }
    // In a list whose count is suspect, a record whose amount is no amount
    // was read from what is not a record: the year is damaged, not cut off,
    // and is refused rather than converted with made-up records.
    bool readsAsRecord(RecordKind kind, const QString &amountText, const QString &name)
    {
        if (!suspectCount || !in.ok() || Money::IsStorageText(amountText))
            return true;
        static const char *const words[KindCount] = {"accounts", "categories", "automatic transactions",
                                                     "favourites", "transactions"};
        damagedKind = kind;
        damage = QStringLiteral("The file is damaged: its list of %1 declares %2, more than the rest of the "
                                "file can hold, and record %3 of it (%4) holds \"%5\" where an amount "
                                "belongs.")
                     .arg(QLatin1String(words[kind]))
                     .arg(records.declared(kind))
                     .arg(records.met(kind))
                     .arg(name, amountText.left(40));
        return false;
    }
    // The next free key between two lists: the program gives keys its own
    // way. False when the data ends in it.
    bool nextKey() { return !f.nextNumbers() || in.tryReadInt32().has_value(); }
    // The next record of `kind` begins, unless the data has ended right
    // before it (then none is cut off).
    bool begin(RecordKind kind)
    {
        if (in.atEnd())
            return false;
        records.begin(kind);
        return true;
    }
    // After a record's items: false, the record left out and named, when the
    // data ended inside it.
    bool whole(RecordKind kind, const QString &name)
    {
        if (in.ok())
            return true;
        records.cutOff(kind, name);
        return false;
    }

    // Each false when the data ends in it.
    bool accounts();
    bool categories(int n, bool expense, int firstCatNo);
    bool categoryLists();
    bool favourites();
    bool entries();
    // The entries stop at the end marker, which is all that is left.
    bool atEndMarker() const;
};

bool PositionalReader::accounts()
{
    const std::optional<int> n = count(f.accountBytes());
    if (!n)
        return false;
    records.declare(Accounts, *n);
    for (int i = 1; i <= *n; ++i) {
        if (!begin(Accounts))
            return false;
        Bank b;
        b.Description = string();
        b.Number = string();
        const QString initial = string();
        b.Initial = Money::fromText(initial);
        b.BankNo = i;
        b.Final.SetValue(-1, 0);
        if (!readsAsRecord(Accounts, initial, b.Description) || !whole(Accounts, b.Description))
            return false;
        doc.AppendAccount(b);
        host.AccountKept();
    }
    return true;
}

// n categories numbered from firstCatNo; `expense` for the lists of format 1.
bool PositionalReader::categories(int n, bool expense, int firstCatNo)
{
    for (int i = 0; i < n; ++i) {
        if (!begin(Categories))
            return false;
        Category c;
        c.Description = string();
        c.AccountNo = integer();
        const QString budget = string();
        c.Budget = Money::fromText(budget);
        c.Expense = f.categoryFlag() ? flag() : expense;
        if (f.transfers()) {
            c.ToAccount = integer();
            c.Transfer = flag();
        }
        c.CatNo = firstCatNo + i;
        if (!readsAsRecord(Categories, budget, c.Description) || !whole(Categories, c.Description))
            return false;
        doc.AppendCategory(c);
        host.CategoryKept();
    }
    return true;
}

bool PositionalReader::categoryLists()
{
    if (f.twoCategoryLists()) {
        const std::optional<int> income = count(f.categoryBytes());
        if (!income)
            return false;
        records.declare(Categories, *income);
        if (!categories(*income, false, 1))
            return false;
        const std::optional<int> expense = count(f.categoryBytes());
        if (!expense)
            return false;
        records.declare(Categories, *income + *expense);
        return categories(*expense, true, *income + 1);
    }
    const std::optional<int> n = count(f.categoryBytes());
    if (!n)
        return false;
    records.declare(Categories, *n);
    return categories(*n, false, 1);
}

bool PositionalReader::favourites()
{
    if (!f.favourites())
        return true;
    const std::optional<int> n = count(f.favouriteBytes());
    if (!n)
        return false;
    records.declare(FastCodes, *n);
    for (int i = 1; i <= *n; ++i) {
        if (!begin(FastCodes))
            return false;
        FastCode fc;
        fc.Name = string();
        fc.Amount = string();
        fc.Category = FavouriteCategory(integer(), true);
        if (!whole(FastCodes, fc.Name))
            return false;
        if (fc.Category < 1 || fc.Category > doc.CategoryCount) {
            if (const Category *c =
                    RepairCategory(doc, host, QStringLiteral("Define"), fc.Name, doc.CategoryCount)) {
                fc.Category = c->CatNo;
                doc.WindowModified(Changed::Data, true);
            }
        }
        doc.AppendFastCode(fc);
    }
    return true;
}

bool PositionalReader::atEndMarker() const
{
    const std::optional<QByteArray> next = in.peekBytes();
    return next && KeyIs(*next, "EndofData") && in.bytesLeft() == 1 + next->size();
}

bool PositionalReader::entries()
{
    const std::optional<int> n = count(f.entryBytes());
    if (!n)
        return false;
    records.declare(Transactions, *n);
    doc.WindowModified(Changed::Data, true);
    if (f.preferences())
        host.PreferencesChanged();
    for (int i = 1; i <= *n; ++i) {
        if (atEndMarker()) {
            stoppedAtEndMarker = true;
            return true;
        }
        if (!begin(Transactions))
            return false;
        Transaction t;
        // The fields read whole, in file order: the stream stays failed
        // once the data has ended, so the first field not read ends them.
        unsigned read = 0;
        auto got = [&](EntryField field) {
            if (in.ok())
                read |= field;
        };
        t.Description = string();
        got(FieldDescription);
        t.AccountNo = integer();
        got(FieldAccount);
        if (f.transfers()) {
            t.ToAccount = integer();
            got(FieldToAccount);
        }
        const QString amount = string();
        t.Amount = Money::fromText(amount);
        got(FieldAmount);
        t.Day = integer();
        got(FieldDay);
        t.Month = integer();
        got(FieldMonth);
        t.Year = integer();
        got(FieldYear);
        t.Expense = f.expenseAsInteger() ? integer() == 1 : flag();
        got(FieldExpense);
        t.Kind = integer();
        got(FieldKind);
        if (f.transfers()) {
            t.Transfer = flag();
            got(FieldTransfer);
            t.OKTick = flag();
            got(FieldTick);
        }
        if (f.trailingString())
            string();
        if (!readsAsRecord(Transactions, amount, EntryLine(t)) || !whole(Transactions, CutEntryLine(t, read)))
            return false;
        if (!leftOut.keep(t))
            continue;
        if (KindOutOfRange(t.Kind, doc.CategoryCount))
            RepairEntryKind(t, doc, host, doc.CategoryCount, true);
        doc.Months = CoinhrbrData::FiscalMonthOf(t.Month, doc.StartMonth);
        if (f.sortedByDate()) {
            doc.AddTransaction(t);
        } else {
            doc.AppendLedgerEntry(t);
        }
    }
    return true;
}

bool PositionalReader::read()
{
    const QString name = QStringLiteral("Method:ReadData") + QString::number(f.version);
    AppDebug(name + QStringLiteral(" called."));
    doc.Months = 1;
    doc.Year = integer();
    if (f.startMonth())
        doc.StartMonth = integer();
    if (!in.ok()) {
        host.Tell(ContentError(f.startMonth() ? QStringLiteral("The file ends before it says which year it "
                                                               "holds and in which month the year starts.")
                                              : QStringLiteral("The file ends before it says which year it "
                                                               "holds.")));
        return false;
    }
    if (!CheckYearSettings(doc, host))
        return false;
    const bool allRead =
        accounts() && nextKey() && categoryLists() && nextKey() && favourites() && entries();
    if (damagedKind) {
        host.Tell(ContentError(damage));
        return false;
    }
    QList<RecordKind> lists {Accounts, Categories, Transactions};
    if (f.favourites())
        lists.insert(2, FastCodes);
    if (!allRead) {
        host.Tell(records.report(
            QStringLiteral("The file ends before its end marker \"%1\": it was cut off.").arg(EndMarker()),
            lists));
    } else if (stoppedAtEndMarker) {
        host.Tell(records.report(QStringLiteral("The file holds fewer entries than it declares: its end marker "
                                                "\"%1\" follows the last one.")
                                     .arg(EndMarker())));
    } else {
        // Every record has been read: an end marker that is missing, cut
        // off or different is told, and the year stands.
        const std::optional<QByteArray> end = in.tryReadBytes();
        if (!end || !KeyIs(*end, "EndofData"))
            host.Tell(
                ContentError(QStringLiteral("The file does not end with its end marker \"%1\". Every record "
                                            "before it was read and is kept.")
                                 .arg(EndMarker())));
    }
    leftOut.report(host);
    AppDebug(name + QStringLiteral(" finished."));
    return true;
}

}   // namespace

OrderEvidence PositionalOrderEvidence(BinaryReader &body, int version)
{
    // The year, the start month (4.0) and the account count: what the body
    // begins with in every positional format.
    const PositionalFormat f {version};
    OrderEvidence e;
    const std::optional<qint32> year = body.tryReadInt32();
    if (!year)
        return e;
    e.judge(*year, ReadsAsYear);
    if (f.startMonth()) {
        const std::optional<qint32> start = body.tryReadInt32();
        if (!start)
            return e;
        e.judge(*start, ReadsAsMonth);
    }
    if (const std::optional<qint32> accounts = body.tryReadInt32()) {
        const qint64 left = body.bytesLeft();
        e.judge(*accounts, [&](qint32 n) { return CountFits(n, left, f.accountBytes()); });
    }
    return e;
}

bool ReadPositional(BinaryReader &in, CoinhrbrData &doc, LegacyHost &host, int version)
{
    return PositionalReader(in, doc, host, PositionalFormat {version}).read();
}

}   // namespace Legacy
