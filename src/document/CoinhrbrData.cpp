#include "document/CoinhrbrData.h"

#include "document/SummaryRows.h"

#include "platform/DebugLog.h"

#include <QSet>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Element 0 of a record array is a placeholder that is never read.
template<typename T> void EnsurePlaceholder(QList<T> &array)
{
    if (array.isEmpty())
        array.append(T {});
}

// Removes positions last..1, leaving element 0. Records beyond the count are
// removed too, so the array never keeps stale records behind its count.
template<typename T> void EmptyArray(QList<T> &array, int &count, const char *countErrorLine)
{
    EnsurePlaceholder(array);
    if (count < array.size() - 1)
        AppDebug(QString::fromLatin1(countErrorLine));
    array.resize(1);
    count = 0;
}

template<typename T, typename R> void InsertAt(QList<T> &array, int &count, int pos, R &&record)
{
    EnsurePlaceholder(array);
    pos = std::clamp(pos, 1, int(array.size()));
    array.insert(pos, std::forward<R>(record));
    ++count;
}

template<typename T> void RemoveAt(QList<T> &array, int &count, int pos)
{
    if (pos < 1 || pos >= array.size())
        return;
    array.removeAt(pos);
    if (count > 0)
        --count;
}

}   // namespace

CoinhrbrData::CoinhrbrData()
{
    Ledger.append(Transaction {});
    Categories.append(Category {});
    Accounts.append(Bank {});
    FastCodes.append(FastCode {});
    Automatics.append(Automatic {});
}

CoinhrbrData::~CoinhrbrData() = default;

FilePermissions CoinhrbrData::DataFilePermissions() const
{
    if (DataFileHeld)
        return DataFileHeld->permissions();
    return HasDataFile() ? PermissionsOf(DataFileInfo.absoluteFilePath()) : FilePermissions();
}

// ---------------------------------------------------------------------------
// Hooks: data-only defaults
// ---------------------------------------------------------------------------

QString ModeText(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::NewDocument:
        return QStringLiteral("NewDocument");
    case DocumentMode::OpenDocument:
        return QStringLiteral("OpenDocument");
    case DocumentMode::XMLDocument:
        return QStringLiteral("XMLDocument");
    case DocumentMode::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

QString SourceText(DocumentSource source)
{
    switch (source) {
    case DocumentSource::None:
        return QStringLiteral("None");
    case DocumentSource::Files:
        return QStringLiteral("Files");
    case DocumentSource::Preferences:
        return QStringLiteral("Preferences");
    case DocumentSource::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

void CoinhrbrData::WindowModified(Changed kind, bool flag)
{
    if (kind == Changed::All) {
        DirtyData = flag;
        DirtyXml = flag;
    } else if (kind == Changed::XML) {
        DirtyXml = flag;
    } else {
        DirtyData = flag;
    }
    if (flag && kind != Changed::XML)
        ++LedgerVersion;
}

void CoinhrbrData::ClearAllEntries()
{
    ClearAllRecords();
}

void CoinhrbrData::LoadAccounts()
{
    AppDebug(QStringLiteral("Method:LoadAccounts called."));
}

void CoinhrbrData::LoadCategories()
{
    AppDebug(QStringLiteral("Method:LoadCategories called."));
}

void CoinhrbrData::LoadTransactions()
{
    AppDebug(QStringLiteral("Method:LoadTransactions called."));
    Balance = Money();
    DisplayAllTransactions(SkipTransactionDisplay, QStringLiteral("LoadTrans"));
    AppDebug(QStringLiteral("Method:LoadTransactions finished."));
}

void CoinhrbrData::DisplayAllTransactions(bool skip, const QString &caller)
{
    if (skip) {
        AppDebug(QStringLiteral("Method:DisplayAllTransactions called(skip) by ") + caller
                 + QLatin1Char('.'));
        return;
    }
    AppDebug(QStringLiteral("Method:DisplayAllTransactions called by ") + caller + QLatin1Char('.'));
    PrepareDisplay();
    FinishDisplayFlags();
    AppDebug(QStringLiteral("Method:DisplayAllTransactions from ") + caller
             + QStringLiteral(" now finished."));
}

void CoinhrbrData::ShowLoadedYear()
{
    ClearAllMenus = true;
    ForgetCategorySummary(*this);
    LoadAccounts();
    LoadCategories();
    LoadTransactions();
}

void CoinhrbrData::ClearAllRecords()
{
    AppDebug(QStringLiteral("Method:ClearAllEntries called."));
    ++LedgerVersion;
    TransScrollPosition = 0;
    TransMenuIndex = 0;
    RegisterPlaces.clear();
    EmptyArray(Accounts, Held(AccountCount), "Method:ClearAll AccountCount error.");
    EmptyArray(Categories, Held(CategoryCount), "Method:ClearAll Category Count error.");
    EmptyArray(Automatics, Held(AutomaticCount), "Method:ClearAll Auto Count error.");
    EmptyArray(FastCodes, Held(FastCodeCount), "Method:ClearAll FastC Count error.");
    EmptyArray(Ledger, Held(EntryCount), "Method:ClearAll Entry Count error.");
}

int CoinhrbrData::PrepareDisplay()
{
    Balance = InitialTotal();
    const int accounts = std::min<int>(AccountCount, int(Accounts.size()) - 1);
    // A saved filter can outlive the account it named (deleted, or another
    // year loaded): show all accounts rather than a row that does not exist.
    if (TransMenuIndex < 0 || TransMenuIndex > accounts)
        TransMenuIndex = 0;
    return TransMenuIndex;
}

void CoinhrbrData::FinishDisplayFlags()
{
    IgnoreAccntMenuChange = false;
    ClearAllMenus = false;
    if (ClearCMMenus) {
        ClearCMMenus = false;
        JumpFromPanel = false;
    }
}

// ---------------------------------------------------------------------------
// Lookups and repair
// ---------------------------------------------------------------------------

int CoinhrbrData::GetBankIndex(int bankNo) const
{
    for (int i = 1; i <= AccountCount && i < Accounts.size(); ++i) {
        if (Accounts[i].BankNo == bankNo)
            return i;
    }
    return 0;
}

int CoinhrbrData::GetCatIndex(int catNo) const
{
    for (int i = 1; i <= CategoryCount && i < Categories.size(); ++i) {
        if (Categories[i].CatNo == catNo)
            return i;
    }
    return 0;
}

namespace {

// Whether a record of the list other than the one at exceptIndex has that
// text: the one rule by which a new or edited record's name is refused.
template<class Record, class Text>
bool anotherHolds(const QList<Record> &list, int count, int exceptIndex, Text text, const QString &wanted)
{
    for (int i = 1; i <= count && i < list.size(); ++i) {
        if (i != exceptIndex && list[i].*text == wanted)
            return true;
    }
    return false;
}

}   // namespace

bool CoinhrbrData::DuplicateAccounts(const QString &number, int exceptIndex) const
{
    return anotherHolds(Accounts, AccountCount, exceptIndex, &Bank::Number, number);
}

bool CoinhrbrData::DuplicateCategories(const QString &description, int exceptIndex) const
{
    return anotherHolds(Categories, CategoryCount, exceptIndex, &Category::Description, description);
}

void CoinhrbrData::CheckCatNo(int index, bool keepNumber)
{
    AppDebug(QStringLiteral("Method:CheckCatNo called."));
    const int last = int(Categories.size()) - 1;
    if (last <= 1 || index < 1 || index > last)
        return;

    auto unusedNumber = [this, last]() {
        QSet<int> used;
        for (int i = 1; i <= last; ++i)
            used.insert(Categories[i].CatNo);
        int n = 1;
        while (used.contains(n))
            ++n;
        return n;
    };

    // Numbers already given to each category during this repair: handing one
    // out again would start a cycle, so that category takes a free number.
    QHash<int, QSet<int>> given;
    // Each step either ends the repair or gives a category a number it has not
    // had before; the bound is a safety net far above what that allows.
    const int maxSteps = 2 * last + 2;
    for (int step = 0; step < maxSteps; ++step) {
        const int n = Categories[index].CatNo;
        int c = 0;
        for (int i = 1; i <= last; ++i) {
            if (i != index && Categories[i].CatNo == n)
                c = i;
        }
        if (c == 0)
            return;

        // The category that moves, and the number the repair offers it: the
        // position of the category that keeps the shared number.
        const int moving = keepNumber ? c : index;
        const int offered = keepNumber ? index : c;
        if (offered == n || given[moving].contains(offered)) {
            Categories[moving].CatNo = unusedNumber();
            return;
        }
        Categories[moving].CatNo = offered;
        given[moving].insert(offered);
        index = moving;
        keepNumber = false;
    }
    // Not reached in practice: settle the last category checked for good.
    const int n = Categories[index].CatNo;
    for (int i = 1; i <= last; ++i) {
        if (i != index && Categories[i].CatNo == n) {
            Categories[index].CatNo = unusedNumber();
            return;
        }
    }
}

void CoinhrbrData::CalculateBalances()
{
    AppDebug(QStringLiteral("Method:CalculateBalances called."));
    SumFinalBalances();
}

void CoinhrbrData::SumFinalBalances()
{
    const int entries = std::min<int>(EntryCount, int(Ledger.size()) - 1);
    for (int i = 1; i <= AccountCount && i < Accounts.size(); ++i) {
        Bank &account = Accounts[i];
        // The same Final object keeps its identity; only its value changes.
        account.Final.SetValue(0, 0);
        account.Final.Add(account.Initial);
        const int key = account.BankNo;
        for (int j = 1; j <= entries; ++j) {
            const Transaction &t = Ledger[j];
            if (EntryTouches(t, key))
                ApplyBalanceStep(account.Final, t, key);
        }
    }
}

void CoinhrbrData::CopyRecordsOf(const CoinhrbrData &other)
{
    // Shared arrays would make the window's next change copy the whole
    // ledger while the user waits; each copy is made whole here instead,
    // into the room this document already has where it has enough (fresh
    // memory is dear: a new ledger of 450,000 entries costs ten times its
    // copying in the system's first touch of its pages).
    auto take = [](auto &mine, const auto &theirs) {
        if (mine.isDetached() && mine.capacity() >= theirs.size()) {
            mine.resize(theirs.size());
            std::copy(theirs.cbegin(), theirs.cend(), mine.begin());
            return;
        }
        mine = theirs;
        mine.detach();
    };
    take(Ledger, other.Ledger);
    take(Categories, other.Categories);
    take(Accounts, other.Accounts);
    take(FastCodes, other.FastCodes);
    take(Automatics, other.Automatics);
    EntryCount.m_value = other.EntryCount;
    CategoryCount.m_value = other.CategoryCount;
    AccountCount.m_value = other.AccountCount;
    FastCodeCount.m_value = other.FastCodeCount;
    AutomaticCount.m_value = other.AutomaticCount;
    Year = other.Year;
    StartMonth = other.StartMonth;
    Months = other.Months;
    FirstYear = other.FirstYear;
    FinalYear = other.FinalYear;
    NumYears = other.NumYears;
    MultiYear = other.MultiYear;
}

void CoinhrbrData::MakeRoomForEntries(qsizetype entries)
{
    // Touched here, so a later CopyRecordsOf finds the pages in place.
    const qsizetype held = Ledger.size();
    Ledger.resize(std::max(held, entries + 1));
    Ledger.resize(held);
}

Money CoinhrbrData::InitialTotal() const
{
    Money total;
    const int accounts = std::min<int>(AccountCount, int(Accounts.size()) - 1);
    for (int i = 1; i <= accounts; ++i)
        total.Add(Accounts[i].Initial);
    return total;
}

// ---------------------------------------------------------------------------
// Accounting year helpers
// ---------------------------------------------------------------------------

int CoinhrbrData::FiscalMonthOf(int month, int startMonth)
{
    return month >= startMonth ? month - startMonth + 1 : month - startMonth + 13;
}

int CoinhrbrData::CalendarMonthOf(int fiscal, int startMonth)
{
    const int m = fiscal + startMonth - 1;
    return m > 12 ? m - 12 : m;
}

int CoinhrbrData::CalendarYearOf(int month, int year, int startMonth)
{
    return month < startMonth ? year + 1 : year;
}

QString CoinhrbrData::YearLabelOf(int year, int startMonth)
{
    if (year < 1)
        return QStringLiteral("0000");
    if (startMonth <= 1)
        return QString::number(year);
    // The following calendar year without its century and without a
    // leading zero (2006-7, 2009-10), but for a century's first year, whose
    // two zeros are its last digits: 2099-00, never a bare "0".
    const int next = (year + 1) % 100;
    return QString::number(year) + QLatin1Char('-')
        + (next == 0 ? QStringLiteral("00") : QString::number(next));
}

QString CoinhrbrData::DateKeyText(int year, int month, int day)
{
    auto two = [](int v) { return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v); };
    return QString::number(year).right(2) + two(month) + two(day);
}

bool CoinhrbrData::DateBefore(const Transaction &a, const Transaction &b)
{
    return std::tie(a.Year, a.Month, a.Day) < std::tie(b.Year, b.Month, b.Day);
}

// ---------------------------------------------------------------------------
// Ledger insertion and array helpers
// ---------------------------------------------------------------------------

int CoinhrbrData::AddTransaction(const Transaction &t)
{
    AppDebug(QStringLiteral("Method:AddTransaction called."));
    const bool heldEntries = EntryCount > 0;
    const int pos = PlaceEntry(t);
    if (heldEntries && TransScrollPosition > 0)
        ++TransScrollPosition;
    return pos;
}

int CoinhrbrData::PlaceEntry(const Transaction &t)
{
    EnsurePlaceholder(Ledger);
    const int last = std::min(int(EntryCount), int(Ledger.size()) - 1);
    // The first of the entries 1..last dated after t, found by bisection:
    // the ledger is in date order, so this is the entry a scan from the
    // front would stop at.
    int pos = int(Ledger.size());
    if (last >= 1) {
        const auto begin = Ledger.cbegin() + 1;
        const auto end = Ledger.cbegin() + 1 + last;
        const auto later = std::upper_bound(begin, end, t, &DateBefore);
        if (later != end)
            pos = int(later - Ledger.cbegin());
    }
    Ledger.insert(pos, t);
    ++Held(EntryCount);
    return pos;
}

void CoinhrbrData::AddTransactions(QList<Transaction> entries)
{
    EnsurePlaceholder(Ledger);
    const qsizetype held = Ledger.size();
    const bool inOrder =
        held == qsizetype(EntryCount) + 1 && std::is_sorted(Ledger.cbegin() + 1, Ledger.cend(), &DateBefore);
    if (!inOrder) {
        for (const Transaction &t : std::as_const(entries))
            PlaceEntry(t);
        return;
    }
    // Each entry goes after every entry of its date, those held and those
    // given before it: a stable sort of the new ones, merged after the held.
    std::stable_sort(entries.begin(), entries.end(), &DateBefore);
    Held(EntryCount) += int(entries.size());
    Ledger.append(std::move(entries));
    std::inplace_merge(Ledger.begin() + 1, Ledger.begin() + held, Ledger.end(), &DateBefore);
}

void CoinhrbrData::AppendLedgerEntry(const Transaction &t)
{
    InsertAt(Ledger, Held(EntryCount), int(Ledger.size()), t);
}

void CoinhrbrData::AppendLedgerEntry(Transaction &&t)
{
    InsertAt(Ledger, Held(EntryCount), int(Ledger.size()), std::move(t));
}

void CoinhrbrData::AppendCategory(const Category &c)
{
    InsertAt(Categories, Held(CategoryCount), int(Categories.size()), c);
}

void CoinhrbrData::AppendAccount(const Bank &b)
{
    InsertAt(Accounts, Held(AccountCount), int(Accounts.size()), b);
}

void CoinhrbrData::AppendFastCode(const FastCode &f)
{
    InsertAt(FastCodes, Held(FastCodeCount), int(FastCodes.size()), f);
}

void CoinhrbrData::AppendAutomatic(const Automatic &a)
{
    InsertAt(Automatics, Held(AutomaticCount), int(Automatics.size()), a);
}

void CoinhrbrData::InsertCategory(int pos, const Category &c)
{
    InsertAt(Categories, Held(CategoryCount), pos, c);
}
void CoinhrbrData::InsertAccount(int pos, const Bank &b)
{
    InsertAt(Accounts, Held(AccountCount), pos, b);
}
void CoinhrbrData::InsertAutomatic(int pos, const Automatic &a)
{
    InsertAt(Automatics, Held(AutomaticCount), pos, a);
}

void CoinhrbrData::MoveLedgerEntry(int from, int to)
{
    const int last = int(Ledger.size()) - 1;
    if (from >= 1 && from <= last && to >= 1 && to <= last && from != to)
        Ledger.move(from, to);
}

void CoinhrbrData::RemoveLedgerEntry(int pos)
{
    RemoveAt(Ledger, Held(EntryCount), pos);
}
void CoinhrbrData::RemoveCategory(int pos)
{
    RemoveAt(Categories, Held(CategoryCount), pos);
}
void CoinhrbrData::RemoveAccount(int pos)
{
    RemoveAt(Accounts, Held(AccountCount), pos);
}
void CoinhrbrData::RemoveFastCode(int pos)
{
    RemoveAt(FastCodes, Held(FastCodeCount), pos);
}
void CoinhrbrData::RemoveAutomatic(int pos)
{
    RemoveAt(Automatics, Held(AutomaticCount), pos);
}

bool CoinhrbrData::CountsConsistent() const
{
    return !Ledger.isEmpty() && EntryCount == Ledger.size() - 1 && !Categories.isEmpty()
        && CategoryCount == Categories.size() - 1 && !Accounts.isEmpty()
        && AccountCount == Accounts.size() - 1 && !FastCodes.isEmpty()
        && FastCodeCount == FastCodes.size() - 1 && !Automatics.isEmpty()
        && AutomaticCount == Automatics.size() - 1;
}
