/*
 * Builds legacy year files byte by byte for tests. Every item goes through Writer, which appends
 * it to `bytes` in the byte order set at that moment. The header comes first, then either a tagged
 * body or a positional body, all built from a Year. SmallYear and PositionalYear build the sample
 * years, and EveryFormat pairs each file type name with the function that writes a whole year in
 * that format.
 */
#pragma once
// The tests' writer of legacy year files: items in either byte order (the
// big-endian one unless told), the header, and whole years of every format
// written from records.
// Header-only so that every test folder can make legacy files.

#include "core/Records.h"
#include "legacy/LegacyFormat.h"
#include "platform/BinaryStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>

namespace LegacyTest {

// Items only accumulate in `bytes`; nothing is ever removed. Callers can wrap existing bytes as
// `Writer {bytes}` just to save them.
class Writer {
public:
    QByteArray bytes;
    // Each item reads this when it is written, so changing it part way through changes only the
    // items after it.
    ByteOrder order = Legacy::DefaultByteOrder;

    Writer &str(const QString &s)
    {
        put([&](BinaryWriter &w) { w.writeString(s); });
        return *this;
    }
    Writer &int32(qint32 v)
    {
        put([&](BinaryWriter &w) { w.writeInt32(v); });
        return *this;
    }
    // Flags are stored as the strings "True" and "False", not as integers. Format 1's expense flag
    // is the exception and is written as an integer (see PositionalFile).
    Writer &flag(bool b) { return str(b ? QStringLiteral("True") : QStringLiteral("False")); }
    // Money is stored as the string from its SaveValue, not as a number.
    Writer &money(const Money &m) { return str(m.SaveValue()); }

    // The legacy header; the magic after an empty string when asked.
    Writer &header(const QString &minor, const QString &major, bool leadingEmpty = false,
                   const QString &magic = Legacy::TaggedMagic())
    {
        if (leadingEmpty)
            str(QString());
        // Always five strings in this order: magic, "r1", "r2", minor, major. For example,
        // TaggedFile writes minor "4" and major "4" for type 4.4, and PositionalFile writes "0"
        // and the version number.
        return str(magic).str(QStringLiteral("r1")).str(QStringLiteral("r2")).str(minor).str(major);
    }

    // Tagged items.
    Writer &tag(const QString &name) { return str(QLatin1Char('<') + name + QLatin1Char('>')); }
    // Only records and the Global block get a closing tag; single variables don't.
    Writer &close(const QString &name) { return str(QStringLiteral("</") + name + QLatin1Char('>')); }
    // A variable is its opening tag followed straight by its value, with no close.
    Writer &var(const QString &name, const QString &v) { return tag(name).str(v); }
    Writer &var(const QString &name, qint32 v) { return tag(name).int32(v); }
    Writer &varFlag(const QString &name, bool v) { return tag(name).flag(v); }
    Writer &varMoney(const QString &name, const Money &m) { return tag(name).money(m); }

    bool save(const QString &path) const
    {
        QFile f(path);
        // Returns true only if the file opens and every byte is written. QFile closes the file
        // when `f` goes out of scope.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

private:
    // Each item opens a fresh QBuffer over `bytes` in Append mode, so it lands after the earlier
    // items. A new BinaryWriter takes the current `order` each time.
    template<class F> void put(F f)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        BinaryWriter w(&buffer, order);
        f(w);
    }
};

// One accounting year as the tagged formats hold it.
struct Year {
    // The default year and start month match SmallYear's defaults.
    int year = 2006;
    int startMonth = 1;
    QList<Bank> accounts;
    QList<Category> categories;
    QList<Automatic> automatics;
    QList<FastCode> fastCodes;
    // Entries are written in list order; neither writer sorts them.
    QList<Transaction> ledger;
};

// Which variables a tagged format writes.
struct TaggedLayout {
    // Only the header's minor string; the major is always "4" in TaggedFile.
    QString minor = QStringLiteral("4");
    bool bank = true, catN = true, fina = true, omit = true;
    // When set, each fast code's Cate is written one less than its Category, so 1 becomes 0.
    bool cateMinusOne = false;
};

// Global's counts come from the list sizes, so they always match the records that follow. Records
// go in a fixed order: accounts, categories, automatics, fast codes, then transactions. Optional
// variables follow the layout flags, and each record ends with its closing tag.
inline Writer &WriteTaggedBody(Writer &w, const Year &y, const TaggedLayout &l = {})
{
    w.tag(QStringLiteral("Global"))
        .var(QStringLiteral("SYear"), y.year)
        .var(QStringLiteral("SMth"), y.startMonth)
        .var(QStringLiteral("Acnt"), qint32(y.accounts.size()))
        .var(QStringLiteral("CatC"), qint32(y.categories.size()))
        .var(QStringLiteral("Auto"), qint32(y.automatics.size()))
        .var(QStringLiteral("Fast"), qint32(y.fastCodes.size()))
        .var(QStringLiteral("Entry"), qint32(y.ledger.size()))
        .close(QStringLiteral("Global"));
    for (const Bank &b : y.accounts) {
        w.tag(QStringLiteral("Account"))
            .var(QStringLiteral("Desc"), b.Description)
            .var(QStringLiteral("Numb"), b.Number)
            .varMoney(QStringLiteral("Init"), b.Initial);
        // Fina and Omit are written only by the later layout (4.4 in EveryFormat).
        if (l.fina)
            w.varMoney(QStringLiteral("Fina"), b.Final);
        // Bank and CatN are written only when the layout keeps numbers.
        if (l.bank)
            w.var(QStringLiteral("Bank"), b.BankNo);
        w.close(QStringLiteral("Account"));
    }
    for (const Category &c : y.categories) {
        w.tag(QStringLiteral("Category"))
            .var(QStringLiteral("Desc"), c.Description)
            .var(QStringLiteral("Numb"), c.AccountNo)
            .varMoney(QStringLiteral("Amnt"), c.Budget)
            .varFlag(QStringLiteral("Expn"), c.Expense)
            .var(QStringLiteral("ToAc"), c.ToAccount)
            .varFlag(QStringLiteral("Tran"), c.Transfer);
        if (l.catN)
            w.var(QStringLiteral("CatN"), c.CatNo);
        w.close(QStringLiteral("Category"));
    }
    for (const Automatic &a : y.automatics) {
        w.tag(QStringLiteral("Automatic"))
            .var(QStringLiteral("Name"), a.Name)
            .varMoney(QStringLiteral("Amnt"), a.Amount)
            .var(QStringLiteral("Kind"), a.Kind)
            .var(QStringLiteral("SMth"), a.StartMonth)
            .var(QStringLiteral("Date"), a.Day)
            .var(QStringLiteral("Freq"), a.Frequency)
            .close(QStringLiteral("Automatic"));
    }
    for (const FastCode &f : y.fastCodes) {
        w.tag(QStringLiteral("FastCode"))
            .var(QStringLiteral("Name"), f.Name)
            .var(QStringLiteral("Amnt"), f.Amount)
            .var(QStringLiteral("Cate"), f.Category - (l.cateMinusOne ? 1 : 0))
            .close(QStringLiteral("FastCode"));
    }
    for (const Transaction &t : y.ledger) {
        w.tag(QStringLiteral("Transaction"))
            .var(QStringLiteral("Desc"), t.Description)
            .var(QStringLiteral("Acnt"), t.AccountNo)
            .var(QStringLiteral("ToAc"), t.ToAccount)
            .varMoney(QStringLiteral("Amnt"), t.Amount)
            .var(QStringLiteral("Date"), t.Day)
            .var(QStringLiteral("Mnth"), t.Month)
            .var(QStringLiteral("Year"), t.Year)
            .varFlag(QStringLiteral("Expn"), t.Expense)
            .var(QStringLiteral("Kind"), t.Kind)
            .varFlag(QStringLiteral("Tran"), t.Transfer)
            .varFlag(QStringLiteral("Tick"), t.OKTick);
        if (l.omit)
            w.varFlag(QStringLiteral("Omit"), t.Omit);
        w.close(QStringLiteral("Transaction"));
    }
    return w;
}

// A whole tagged year file: header, body, end tag.
inline QByteArray TaggedFile(const Year &y, const TaggedLayout &l = {},
                             ByteOrder order = Legacy::DefaultByteOrder)
{
    Writer w;
    w.order = order;
    // The body has no end tag of its own; the closing "Coinharbor" tag written after it ends the
    // file.
    w.header(l.minor, QStringLiteral("4"));
    WriteTaggedBody(w, y, l);
    w.close(QStringLiteral("Coinharbor"));
    return w.bytes;
}

// A small year: two accounts, three categories (one a transfer), one
// automatic, one favourite, four entries.
inline Year SmallYear(int year = 2006, int startMonth = 1)
{
    Year y;
    y.year = year;
    y.startMonth = startMonth;
    auto bank = [](int no, const char *desc, const char *number, const char *initial) {
        Bank b;
        b.BankNo = no;
        b.Description = QLatin1String(desc);
        b.Number = QLatin1String(number);
        b.Initial = Money::fromText(QLatin1String(initial));
        // Every account gets -1.00 as its final balance.
        b.Final = Money::fromText(QStringLiteral("-1.00"));   // what older files hold
        return b;
    };
    y.accounts = {bank(1, "Cheque", "12-345", "1000.00"), bank(2, "Savings", "67-890", "250.50")};
    auto category = [](int no, const char *desc, bool expense, int account, int to, const char *budget) {
        Category c;
        c.CatNo = no;
        c.Description = QLatin1String(desc);
        c.Expense = expense;
        c.AccountNo = account;
        c.ToAccount = to;
        // A category is a transfer exactly when it has a target account. "To savings" (to 2) is
        // one; Food and Salary (to 0) are not.
        c.Transfer = to != 0;
        c.Budget = Money::fromText(QLatin1String(budget));
        return c;
    };
    y.categories = {category(1, "Food", true, 1, 0, "300.00"), category(2, "Salary", false, 1, 0, "-1.00"),
                    category(3, "To savings", false, 1, 2, "-1.00")};
    Automatic a;
    a.Name = QStringLiteral("Rent");
    a.Amount = Money::fromText(QStringLiteral("800.00"));
    a.Kind = 0;
    a.StartMonth = startMonth;
    a.Day = 1;
    a.Frequency = QStringLiteral("M");
    y.automatics = {a};
    FastCode f;
    f.Name = QStringLiteral("Groceries");
    f.Amount = QStringLiteral("55,20");
    f.Category = 1;
    y.fastCodes = {f};
    auto entry = [&](const char *desc, int day, int month, const char *amount, int kind, bool expense,
                     bool transfer) {
        Transaction t;
        t.Description = QLatin1String(desc);
        t.Day = day;
        t.Month = month;
        // Months before the start month belong to the next calendar year. With startMonth 7, an
        // entry in month 2 of 2006 gets Year 2007.
        t.Year = month < startMonth ? year + 1 : year;
        t.Amount = Money::fromText(QLatin1String(amount));
        t.Kind = kind;
        t.Expense = expense;
        t.Transfer = transfer;
        t.AccountNo = 1;
        t.ToAccount = transfer ? 2 : 0;
        return t;
    };
    y.ledger = {entry("Pay", 3, startMonth, "2000.00", 1, false, false),
                entry("Market", 5, startMonth, "45.99", 0, true, false),
                entry("Transfer", 6, startMonth, "100.00", 2, false, true),
                entry("Caf\xe9", 2, startMonth % 12 + 1, "12.50", 0, true, false)};
    // Only Market is ticked, and only the fourth entry is omitted.
    y.ledger[1].OKTick = true;
    y.ledger[3].Omit = true;
    return y;
}

// A whole positional year file of format 1, 2, 3 or 4 (4.0). Format 1 writes
// the income categories, then the expense ones: the year's categories must
// already stand in that order for their numbers to stay.
inline QByteArray PositionalFile(const Year &y, int version, ByteOrder order = Legacy::DefaultByteOrder)
{
    Writer w;
    w.order = order;
    w.header(QStringLiteral("0"), QString::number(version));
    w.int32(y.year);
    // Only format 4 stores a start month.
    if (version >= 4)
        w.int32(y.startMonth);
    w.int32(qint32(y.accounts.size()));
    for (const Bank &b : y.accounts)
        w.str(b.Description).str(b.Number).money(b.Initial);
    if (version >= 2)
        w.int32(qint32(y.accounts.size()) + 1);
    auto category = [&](const Category &c) {
        w.str(c.Description).int32(c.AccountNo).money(c.Budget);
        if (version >= 2)
            w.flag(c.Expense);
        if (version >= 4)
            w.int32(c.ToAccount).flag(c.Transfer);
    };
    // Format 1 writes two counted lists, income (false) first, then expense. Categories in any
    // other order would be renumbered on reading.
    if (version == 1) {
        for (const bool expense : {false, true}) {
            QList<Category> list;
            for (const Category &c : y.categories)
                if (c.Expense == expense)
                    list << c;
            w.int32(qint32(list.size()));
            for (const Category &c : list)
                category(c);
        }
    } else {
        w.int32(qint32(y.categories.size()));
        for (const Category &c : y.categories)
            category(c);
        // Writes the category count plus one (3 gives 4). Fast codes exist only in formats 2 and
        // up.
        w.int32(qint32(y.categories.size()) + 1);
        w.int32(qint32(y.fastCodes.size()));
        for (const FastCode &f : y.fastCodes)
            // Wraps, so a Category of INT_MIN is stored as 2147483647.
            w.str(f.Name).str(f.Amount).int32(qint32(quint32(f.Category) - 1u));
    }
    w.int32(qint32(y.ledger.size()));
    for (const Transaction &t : y.ledger) {
        w.str(t.Description).int32(t.AccountNo);
        if (version >= 4)
            w.int32(t.ToAccount);
        w.money(t.Amount).int32(t.Day).int32(t.Month).int32(t.Year);
        if (version == 1)
            w.int32(t.Expense ? 1 : 0);
        else
            w.flag(t.Expense);
        w.int32(t.Kind);
        if (version >= 4)
            w.flag(t.Transfer).flag(t.OKTick);
        // Formats 1 and 2 end each entry with an extra string.
        if (version <= 2)
            w.str(QStringLiteral("trailing"));
    }
    // Automatics are never written in positional files.
    w.str(Legacy::EndMarker());
    return w.bytes;
}

// SmallYear in the order the positional formats keep: income categories
// first (Salary 1, To savings 2, Food 3), entries not in date order (the
// February entry first), no automatics.
inline Year PositionalYear()
{
    Year y = SmallYear();
    // These are copies, renumbered below in the positional income-then-expense order.
    Category food = y.categories[0], salary = y.categories[1], savings = y.categories[2];
    salary.CatNo = 1;
    savings.CatNo = 2;
    food.CatNo = 3;
    y.categories = {salary, savings, food};
    y.automatics.clear();
    // The fast code follows Food to its new number.
    y.fastCodes[0].Category = 3;
    // Kinds are set before the rotation below, so the moved Café entry keeps kind 2.
    const QList<int> kinds = {0, 2, 1, 2};   // Pay, Market, Transfer, Cafe
    for (qsizetype i = 0; i < y.ledger.size(); ++i)
        y.ledger[i].Kind = kinds[i];
    // Moves the last entry (Café, month 2) to the front, so the ledger is not in date order.
    y.ledger.prepend(y.ledger.takeLast());
    return y;
}

// Every format as a writer of a whole year file: the file type its messages
// name ("1" .. "4", "4.1" .. "4.4"), and the year written in a byte order.
// Positional formats take PositionalYear, tagged ones SmallYear; 4.1 to 4.3
// write only the variables their format knows.
struct FormatWriter {
    const char *type;
    bool tagged;
    // Takes the year and the byte order, and returns the whole file.
    std::function<QByteArray(const Year &, ByteOrder)> write;
};
inline QList<FormatWriter> EveryFormat()
{
    // Captures the version by value so each returned writer keeps its own.
    auto positional = [](int v) {
        return [v](const Year &y, ByteOrder order) { return PositionalFile(y, v, order); };
    };
    // `numbers` controls Bank and CatN, and when it is off, fast code categories are written one
    // less. `later` controls Fina and Omit. The minor passed in is the last digit of the type, as
    // in "4.2" with "2".
    auto tagged = [](const char *minor, bool numbers, bool later) {
        return [=](const Year &y, ByteOrder order) {
            TaggedLayout l;
            l.minor = QLatin1String(minor);
            l.bank = l.catN = numbers;
            l.fina = l.omit = later;
            l.cateMinusOne = !numbers;
            return TaggedFile(y, l, order);
        };
    };
    return {{"1", false, positional(1)},
            {"2", false, positional(2)},
            {"3", false, positional(3)},
            {"4", false, positional(4)},
            {"4.1", true, tagged("1", false, false)},
            {"4.2", true, tagged("2", true, false)},
            {"4.3", true, tagged("3", true, false)},
            {"4.4", true, tagged("4", true, true)}};
}

}   // namespace LegacyTest
