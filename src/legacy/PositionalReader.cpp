// The positional legacy formats 1, 2, 3 and 4.0: the items in a fixed order,
// each list preceded by its count, the body closed by "EndofData". One
// reader; the formats differ in the switches of PositionalFormat.
//
// A count is trusted only as far as the bytes left can hold that many
// records, and every record stops at the end of the data: a file damaged or
// cut before its last entry ends with "Database Content Error" and the read
// fails. Once every entry has been read, a missing or different end marker
// costs nothing: the message is shown and the year stands as read.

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
    // The fewest bytes one record can take: each string at least its length
    // byte, each integer four.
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

    QString string() { return in.readString(); }
    qint32 integer() { return in.readInt32(); }
    Money money() { return Money::fromText(string()); }
    bool flag() { return FlagValue(QByteArrayView(in.tryReadBytes().value_or(QByteArray()))); }

    // A count that the bytes left can hold, records of at least `bytes`
    // each; nullopt (the file is damaged) otherwise. Below 1: no records.
    std::optional<int> count(int bytes)
    {
        const qint32 n = integer();
        if (!in.ok())
            return std::nullopt;
        if (n > 0 && !CountFits(n, in.bytesLeft(), bytes))
            return std::nullopt;
        return std::max(n, 0);
    }

    bool damaged()
    {
        host.Tell(ContentError(QStringLiteral("The file ends or is damaged before its last entry.")));
        return false;
    }

    bool accounts();
    bool categories(int n, bool expense, int firstCatNo);
    bool favourites();
    // False when the entries are cut off or damaged.
    bool entries();
};

bool PositionalReader::accounts()
{
    const std::optional<int> n = count(f.accountBytes());
    if (!n)
        return false;
    for (int i = 1; i <= *n; ++i) {
        Bank b;
        b.Description = string();
        b.Number = string();
        b.Initial = money();
        b.BankNo = i;
        b.Final.SetValue(-1, 0);
        if (!in.ok())
            return false;
        doc.AppendAccount(b);
    }
    if (*n > 0)
        host.AccountKept();
    return true;
}

// n categories numbered from firstCatNo; `expense` for the lists of format 1.
bool PositionalReader::categories(int n, bool expense, int firstCatNo)
{
    for (int i = 0; i < n; ++i) {
        Category c;
        c.Description = string();
        c.AccountNo = integer();
        c.Budget = money();
        c.Expense = f.categoryFlag() ? flag() : expense;
        if (f.transfers()) {
            c.ToAccount = integer();
            c.Transfer = flag();
        }
        c.CatNo = firstCatNo + i;
        if (!in.ok())
            return false;
        doc.AppendCategory(c);
    }
    if (n > 0)
        host.CategoryKept();
    return true;
}

bool PositionalReader::favourites()
{
    const std::optional<int> n = count(f.favouriteBytes());
    if (!n)
        return false;
    for (int i = 1; i <= *n; ++i) {
        FastCode fc;
        fc.Name = string();
        fc.Amount = string();
        fc.Category = FavouriteCategory(integer(), true);
        if (!in.ok())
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

bool PositionalReader::entries()
{
    const std::optional<int> n = count(f.entryBytes());
    if (!n)
        return false;
    doc.WindowModified(Changed::Data, true);
    if (f.preferences())
        host.PreferencesChanged();
    LeftOutEntries leftOut;
    for (int i = 1; i <= *n; ++i) {
        Transaction t;
        t.Description = string();
        t.AccountNo = integer();
        if (f.transfers())
            t.ToAccount = integer();
        t.Amount = money();
        t.Day = integer();
        t.Month = integer();
        t.Year = integer();
        t.Expense = f.expenseAsInteger() ? integer() == 1 : flag();
        t.Kind = integer();
        if (f.transfers()) {
            t.Transfer = flag();
            t.OKTick = flag();
        }
        if (f.trailingString())
            string();
        if (!in.ok())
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
    leftOut.report(host);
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
    if (!in.ok())
        return damaged();
    if (!CheckYearSettings(doc, host))
        return false;
    if (!accounts())
        return damaged();
    if (f.nextNumbers())
        integer();   // the next free key: the program gives keys its own way
    if (f.twoCategoryLists()) {
        const std::optional<int> income = count(f.categoryBytes());
        if (!income || !categories(*income, false, 1))
            return damaged();
        const std::optional<int> expense = count(f.categoryBytes());
        if (!expense || !categories(*expense, true, *income + 1))
            return damaged();
    } else {
        const std::optional<int> n = count(f.categoryBytes());
        if (!n || !categories(*n, false, 1))
            return damaged();
    }
    if (f.nextNumbers())
        integer();   // the next free key: the program gives keys its own way
    if (f.favourites() && !favourites())
        return damaged();
    if (!in.ok())
        return damaged();
    if (!entries())
        return damaged();
    // Every record has been read: an end marker that is missing, cut off or
    // different is told, and the year stands.
    const std::optional<QByteArray> end = in.tryReadBytes();
    if (!end || !KeyIs(*end, "EndofData"))
        host.Tell(
            ContentError(QStringLiteral("The file does not end with its end marker \"%1\". Every record "
                                        "before it was read and is kept.")
                             .arg(EndMarker())));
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
