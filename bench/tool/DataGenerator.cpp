/*
 * Fills a CoinhrbrData document with a made-up household's books, drawing every choice from one
 * BenchRandom seeded with the options' seed, so the document depends on the seed and on the order
 * and number of calls. BuildDefinitions sets up accounts, categories, automatics and favourites
 * from the fixed tables below. It also records one CategoryProfile per category position in
 * m_profiles (slot 0 unused): weight, typical cents and payee group. AddYearEntries draws a year's
 * dated transactions from those profiles. AdjustForNewYear raises budgets and profile amounts
 * between years. MakeProfiles rebuilds the profiles from budgets when they do not match the
 * document's categories.
 */
#include "DataGenerator.h"

#include "document/CoinhrbrData.h"
#include "document/NewTransaction.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <cmath>

// Both ends are inclusive, and a reversed or empty range returns lo. For example, range(1, 38)
// gives a span of 38 and so a value from 1 to 38.
int BenchRandom::range(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    // The difference is taken in 64 bits so that even range(INT_MIN, INT_MAX) cannot overflow; the
    // +1 makes hi reachable.
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    return int(int64_t(lo) + int64_t(uint64_t(m_engine()) % span));
}

namespace {

struct AccountKind {
    const char *name;
    int initialDollars;   // typical opening balance (negative for debts)
};

// Where a household keeps its money. Spending happens mostly in the first few.
const AccountKind kAccountKinds[] = {
    {"Everyday Account", 1850}, {"Visa Card", -640},        {"Bills Account", 920},
    {"Online Saver", 12400},    {"Mastercard", -310},       {"Cash", 120},
    {"Joint Account", 3300},    {"Home Loan", -245000},     {"Car Loan", -14800},
    {"Term Deposit", 25000},    {"Holiday Fund", 2100},     {"Kids' Savings", 3650},
    {"Shares & Funds", 41000},  {"Retirement Fund", 88000}, {"Business Account", 5200},
    {"Emergency Fund", 7500},   {"Christmas Club", 400},    {"Student Loan", -9200},
};

// Prefixes for accounts past the first round of kinds, taken in turn.
const char *const kBanks[] = {"Harbour Bank", "Southern Credit Union", "Pacific Savings", "Kiwi Mutual",
                              "Bay Building Society"};

// One row per category kind; its table index becomes the profile's payeeGroup (income rows offset
// by 1000).
struct CategoryPattern {
    const char *name;
    int weight;   // relative number of entries
    // Cents per entry before the per-category jitter (expenses only) and the per-entry spread.
    int typicalCents;
    int spreadPercent;   // how far one entry strays from the typical amount
    // Picked with range(0, 3), so all four are used.
    const char *payees[4];
};

// Household expenses with typical entry sizes and who gets paid.
const CategoryPattern kExpenseKinds[] = {
    {"Groceries", 40, 8650, 60, {"Fresh Market", "Pak & Save", "Corner Dairy", "Farmers' market"}},
    {"Eating Out", 14, 4200, 70, {"Thai Orchid", "Burger Shack", "Cafe \"Zest\"", "Sushi Train"}},
    {"Petrol", 14, 7800, 35, {"Z Energy", "BP Connect", "Mobil", "Gull"}},
    {"Power", 2, 16500, 30, {"Meridian power bill", "Contact Energy", "Power bill", "Electric Co."}},
    {"Phone & Internet", 2, 11900, 10, {"Spark", "2degrees", "Internet plan", "Mobile top-up"}},
    {"Rent", 4, 52000, 0, {"Rent", "Rent to landlord", "Property manager", "Rent"}},
    {"Rates", 1, 71000, 5, {"City council rates", "Regional rates", "Water rates", "Rates"}},
    {"Insurance", 2, 18300, 15, {"AA Insurance", "Tower home & contents", "Car insurance", "Life cover"}},
    {"Clothing", 5, 6900, 80, {"Farmers", "Kmart", "Hallenstein Bros", "Shoe Clinic"}},
    {"Medical", 3, 6500, 60, {"GP visit", "Pharmacy", "Dentist", "Physio"}},
    {"Car Maintenance", 2, 24000, 70, {"WOF & service", "Tyres <2 front>", "Repco", "Panel beater"}},
    {"Public Transport", 6, 1500, 50, {"Bus fare", "Train ticket", "Ferry", "Snapper top-up"}},
    {"Entertainment", 6, 3800, 70, {"Cinema", "Concert tickets", "Netflix", "Bowling"}},
    {"Gifts", 3, 5200, 80, {"Birthday present", "Wedding gift", "Christmas presents", "Flowers"}},
    {"Household", 7, 4100, 80, {"Mitre 10", "Bunnings", "The Warehouse", "Briscoes"}},
    {"Garden", 3, 3400, 70, {"Garden centre", "Lawn mowing", "Compost & mulch", "Plants"}},
    {"Education", 2, 21000, 50, {"School fees", "Stationery", "Uniforms", "Music lessons"}},
    {"Childcare", 4, 9500, 20, {"Daycare", "After-school care", "Babysitter", "Holiday programme"}},
    {"Pets", 3, 4600, 60, {"Vet", "Pet food", "Kennel", "Animates"}},
    {"Subscriptions", 3, 1990, 20, {"Newspaper", "Magazine", "Gym membership", "Streaming"}},
    {"Donations", 2, 3000, 60, {"Red Cross", "SPCA", "Church", "School fair"}},
    {"Hair & Beauty", 3, 5500, 40, {"Hairdresser", "Barber", "Chemist", "Beauty salon"}},
    {"Holidays", 2, 48000, 80, {"Air New Zealand", "Motel", "Rental car", "Ferry crossing"}},
    {"Hobbies", 3, 3900, 70, {"Craft shop", "Fishing gear", "Golf club fees", "Bike shop"}},
    {"Bank Fees", 4, 500, 50, {"Account fee", "Card fee", "Overdraft fee", "ATM fee"}},
    {"Parking", 5, 800, 60, {"Parking meter", "Parking building", "Airport parking", "Wilson Parking"}},
    {"Water", 1, 9000, 20, {"Water bill", "Watercare", "Water rates", "Water"}},
    {"Takeaways", 8, 2600, 50, {"Fish & chips", "Pizza Hut", "Noodle bar", "Kebab shop"}},
    {"Books & Music", 2, 2900, 60, {"Whitcoulls", "Paper Plus", "Record store", "Book fair"}},
    {"Home Repairs", 1, 32000, 90, {"Plumber", "Electrician", "Roofer", "Builder"}},
};

const CategoryPattern kIncomeKinds[] = {
    {"Salary", 6, 310000, 5, {"Salary", "Pay", "Wages", "Salary & allowance"}},
    {"Second Salary", 6, 185000, 5, {"Pay", "Part-time wages", "Salary", "Pay"}},
    {"Interest", 4, 4100, 40, {"Interest", "Interest credit", "Term deposit interest", "Interest"}},
    {"Dividends", 1, 38000, 60, {"Dividend", "Fund distribution", "Share dividend", "Dividend"}},
    {"Family Support",
     4,
     21000,
     0,
     {"Working for Families", "Child benefit", "Family tax credit", "Benefit"}},
    {"Refunds", 2, 4800, 80, {"Refund", "Insurance claim", "Returned goods", "Tax refund"}},
    {"Sales", 1, 9500, 80, {"Trade Me sale", "Garage sale", "Sold bike", "Market stall"}},
    {"Gifts Received", 1, 10000, 50, {"Birthday money", "Gift from Gran", "Christmas money", "Gift"}},
};

// Indexed by calendar month, not fiscal month.
const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The first code stands four times in seven entries, so a uniform pick draws it four times in
// seven.
const char *const kFrequencies[] = {"M", "M", "M", "M", "Q", "S", "A"};

Money MoneyFromCents(int64_t cents)
{
    return Money::fromCents(cents);
}

// The i-th name of a list, made unique by a number once the list runs out.
QString NthName(const char *base, int round)
{
    QString name = QString::fromUtf8(base);
    // Round 0 keeps the plain name, and round 1 gives "Groceries 2", so the first repeat is
    // numbered 2.
    if (round > 0)
        name += QLatin1Char(' ') + QString::number(round + 1);
    return name;
}

// A text made `length` characters long: itself, then a note pasted after it
// (none when length is 0 or the text is as long already).
QString Lengthened(const QString &text, int length)
{
    static const QString note = QStringLiteral(
        " - as agreed on the telephone, see the letter of the 3rd & the receipt \"paid in full\" <kept in the "
        "blue folder>; to be checked against the statement at the end of the quarter");
    // A text already long enough is cut to length, not left as is. For example, Lengthened("Cash",
    // 10) gives "Cash - as ".
    if (length <= 0 || text.size() >= length)
        return length > 0 ? text.left(length) : text;
    QString out = text;
    while (out.size() < length)
        out += note;
    return out.left(length);
}

}   // namespace

DataGenerator::DataGenerator(const GeneratorOptions &options) : m_options(options), m_random(options.seed) { }

// Every random draw here happens in a fixed order, and later draws depend on the counts in
// m_options. Any reordering changes every generated file for a given seed.
void DataGenerator::BuildDefinitions(CoinhrbrData &doc)
{
    doc.Year = m_options.firstYear;
    doc.StartMonth = m_options.startMonth;

    // ---- Accounts ----------------------------------------------------------
    const int accountKinds = int(std::size(kAccountKinds));
    // The first pass over kAccountKinds uses the bare names. Later passes prefix a bank, and once
    // the banks run out they number the name. With 18 kinds, i = 18 gives "Harbour Bank Everyday
    // Account", and i = 108 (round 6) gives "Harbour Bank Everyday Account 2".
    for (int i = 0; i < m_options.accounts; ++i) {
        const AccountKind &kind = kAccountKinds[i % accountKinds];
        const int round = i / accountKinds;
        Bank b;
        b.Description = QString::fromUtf8(kind.name);
        if (round > 0)
            b.Description = QString::fromUtf8(kBanks[(round - 1) % int(std::size(kBanks))]) + QLatin1Char(' ')
                + NthName(kind.name, (round - 1) / int(std::size(kBanks)));
        // A number as a bank prints it; the position in the middle keeps it unique.
        b.Number = QStringLiteral("%1-%2-%3-%4")
                       .arg(m_random.range(1, 38), 2, 10, QLatin1Char('0'))
                       .arg(m_random.range(100, 9999), 4, 10, QLatin1Char('0'))
                       .arg(i + 1, 3, 10, QLatin1Char('0'))
                       .arg(m_random.range(1000, 9999), 4, 10, QLatin1Char('0'))
            + QStringLiteral("-%1").arg(m_random.range(0, 99), 2, 10, QLatin1Char('0'));
        const int64_t base = int64_t(kind.initialDollars) * 100;
        // The opening balance is the typical balance ±20% in steps of 1%, plus 0–99 cents. For
        // Everyday Account, base is 185000 cents and a step is 1850, so the balance falls between
        // $1480.00 and $2220.99. With negative bases the steps are negative and the range mirrors.
        b.Initial = MoneyFromCents(base + base / 100 * m_random.range(-20, 20) + m_random.range(0, 99));
        b.Final = Money::fromParts(-1, 0);
        b.BankNo = i + 1;
        doc.AppendAccount(b);
    }

    // ---- Categories ----------------------------------------------------------
    // About one in eight income and one in eight transfers; the rest expenses.
    const int total = m_options.categories;
    // With one account there are no transfers, because the ToAccount loop below needs a second
    // account to differ from. Worked numbers: 20 categories give 2 transfers, 2 incomes and 16
    // expenses; 3 categories give 0, 1 and 2; 1 category gives a single expense.
    int transfers = m_options.accounts >= 2 ? std::max(total >= 4 ? 1 : 0, total / 8) : 0;
    int incomes = std::max(total >= 2 ? 1 : 0, total / 8);
    int expenses = std::max(0, total - transfers - incomes);
    const int spending = std::min(m_options.accounts, 6);   // where most money moves
    // Returns 0 when there are no accounts. Otherwise 80% of the time it picks one of the first
    // six accounts, and the rest of the time any account.
    auto bindAccount = [&]() {
        if (m_options.accounts <= 0)
            return 0;
        return m_random.chance(80) ? m_random.range(1, spending) : m_random.range(1, m_options.accounts);
    };

    m_profiles.clear();
    // The empty profile at position 0 keeps m_profiles[pos] aligned with doc.Categories[pos],
    // which count from 1.
    m_profiles.append(CategoryProfile());   // position 0
    int64_t expenseFlow = 0;
    int64_t incomeFlow = 0;
    QList<int> incomePositions;

    // Kinds are interleaved the way a user adds them over time.
    int e = 0, n = 0, t = 0;
    QSet<QString> taken;
    for (int pos = 1; pos <= total; ++pos) {
        Category c;
        c.CatNo = pos;
        CategoryProfile profile;
        // Positions that are multiples of 8 take a transfer and positions ≡ 4 (mod 8) an income,
        // while any remain. Everything else is an expense until those run out, then the leftover
        // incomes and transfers follow. For 20 categories this makes positions 4 and 12 incomes, 8
        // and 16 transfers, and the other 16 expenses.
        const int which = (pos % 8 == 0 && t < transfers) ? 2
            : (pos % 8 == 4 && n < incomes)               ? 1
            : (e < expenses)                              ? 0
            : (n < incomes)                               ? 1
                                                          : 2;
        if (which == 0) {
            // The table is cycled, and the 31st expense (e = 30) becomes "Groceries 2".
            const int k = e % int(std::size(kExpenseKinds));
            const CategoryPattern &kind = kExpenseKinds[k];
            c.Description = NthName(kind.name, e / int(std::size(kExpenseKinds)));
            c.Expense = true;
            c.AccountNo = bindAccount();
            profile.weight = kind.weight;
            // The typical amount is jittered by ±15% per category, in whole per cent of the table
            // value.
            profile.typicalCents =
                kind.typicalCents + int64_t(kind.typicalCents) * m_random.range(-15, 15) / 100;
            // The payeeGroup coding (expense index, 1000 + income index, 2000 for transfers) is
            // what DescriptionFor and AddYearEntries read back.
            profile.payeeGroup = k;
            // Most expenses carry a monthly budget; set once the weights are known.
            c.Budget = m_random.chance(80) ? Money::fromParts(0, 0) : Money::fromParts(-1, 0);
            expenseFlow += profile.typicalCents * profile.weight;
            ++e;
        } else if (which == 1) {
            const int k = n % int(std::size(kIncomeKinds));
            const CategoryPattern &kind = kIncomeKinds[k];
            c.Description = NthName(kind.name, n / int(std::size(kIncomeKinds)));
            // Pay goes mostly into the everyday account.
            c.AccountNo = m_random.chance(70) ? 1 : bindAccount();
            profile.weight = kind.weight;
            profile.typicalCents = kind.typicalCents;
            profile.payeeGroup = 1000 + k;
            // 30% of incomes get a budget equal to the table's typical dollars. It is reset to the
            // scaled amount below.
            c.Budget = m_random.chance(30) ? Money::fromParts(int32_t(kind.typicalCents / 100), 0)
                                           : Money::fromParts(-1, 0);
            // Flows are weight × typical cents, the expected money per entry drawn, used only to
            // scale incomes.
            incomeFlow += profile.typicalCents * profile.weight;
            incomePositions.append(pos);
            ++n;
        } else {
            c.Transfer = true;
            c.AccountNo = bindAccount();
            // This ends because transfers exist only with at least two accounts, and bindAccount
            // then returns an account number of 1 or more.
            do {
                c.ToAccount = m_random.range(1, m_options.accounts);
            } while (c.ToAccount == c.AccountNo);
            c.Description = QStringLiteral("To ") + doc.Accounts[c.ToAccount].Description;
            if (t >= int(std::size(kAccountKinds)))
                c.Description += QLatin1Char(' ') + QString::number(t + 1);
            // A second transfer to the same account says where it comes
            // from: no two categories share a name, as the windows keep it.
            if (taken.contains(c.Description))
                c.Description = doc.Accounts[c.AccountNo].Description + QStringLiteral(" to ")
                    + doc.Accounts[c.ToAccount].Description;
            for (int again = 2; taken.contains(c.Description); ++again)
                c.Description = QStringLiteral("To %1 (%2)").arg(doc.Accounts[c.ToAccount].Description).arg(again);
            c.Budget = Money::fromParts(-1, 0);   // transfers never carry a budget
            // Transfers get a fixed weight of 3 and a typical amount of $50–$900 in whole dollars.
            profile.weight = 3;
            profile.typicalCents = 100 * m_random.range(50, 900);
            profile.payeeGroup = 2000;
            ++t;
        }
        taken.insert(c.Description);
        // Lengthening comes after the uniqueness check, so taken holds the short names only.
        c.Description = Lengthened(c.Description, m_options.nameLength);
        doc.AppendCategory(c);
        m_profiles.append(profile);
    }

    // Long account names once the transfers are named after the short ones,
    // so no two categories' names run alike to their lengthened ends.
    for (int i = 1; i <= doc.AccountCount; ++i)
        doc.Accounts[i].Description = Lengthened(doc.Accounts[i].Description, m_options.nameLength);

    // Income keeps pace with spending, so balances stay where a household's are.
    if (incomeFlow > 0 && expenseFlow > 0) {
        for (int pos : std::as_const(incomePositions)) {
            CategoryProfile &p = m_profiles[pos];
            // Each income is scaled so that total income flow comes to 103% of the expense flow,
            // never below $1. With expenseFlow 1,000,000 and incomeFlow 2,000,000, Salary's 310000
            // cents becomes 159650.
            p.typicalCents = std::max<int64_t>(100, p.typicalCents * expenseFlow * 103 / 100 / incomeFlow);
            Category &c = doc.Categories[pos];
            // Only incomes that were given a budget (not −1) take the new typical dollars.
            if (c.Budget.DollarsOnly() != -1)
                c.Budget = Money::fromParts(int32_t(p.typicalCents / 100), 0);
        }
    }
    m_totalWeight = 0;
    for (int pos = 1; pos < m_profiles.size(); ++pos)
        m_totalWeight += m_profiles[pos].weight;
    // A budget covers a month's expected entries, in whole tens of dollars.
    for (int pos = 1; pos <= doc.CategoryCount; ++pos) {
        Category &c = doc.Categories[pos];
        if (!c.Expense || c.Budget.DollarsOnly() != 0)
            continue;
        const CategoryProfile &p = m_profiles[pos];
        // Expected entries per month come from the category's share of the year's entries, at
        // least 1. The budget is that many typical entries, rounded up to $10. For 12000 entries,
        // weight 40 of 200 and 8653 cents, perMonth is 200, which gives 17306 dollars and so a
        // budget of $17310.
        const int64_t perMonth =
            std::max<int64_t>(1, int64_t(m_options.entries) * p.weight / m_totalWeight / 12);
        c.Budget = Money::fromParts(int32_t((p.typicalCents * perMonth / 100 + 9) / 10 * 10), 0);
    }

    // ---- Automatics: the regular bills and pay, in ascending Day ----------------
    QList<Automatic> automatics;
    // No categories means no automatics. Otherwise a positive option is taken as given, or else
    // one per six categories, kept between 1 and 14. Categories are drawn with replacement, so one
    // category can have several automatics.
    const int autoCount = total <= 0         ? 0
        : m_options.automatics > 0 ? m_options.automatics
                                   : std::clamp(total / 6, 1, 14);
    for (int i = 0; i < autoCount; ++i) {
        const int pos = m_random.range(1, total);
        const Category &c = doc.Categories[pos];
        Automatic a;
        // Names use the already lengthened category description. Non-transfers add " (regular)".
        a.Name = c.Description + (c.Transfer ? QString() : QStringLiteral(" (regular)"));
        // Days stop at 28 so that every month has the day.
        a.Day = m_random.range(1, 28);
        a.Frequency = QString::fromLatin1(m_random.pick(kFrequencies));
        a.StartMonth = m_random.range(1, 12);
        a.Amount = MoneyFromCents(m_profiles[pos].typicalCents);
        a.Kind = EntryKindOf(c);
        automatics.append(a);
    }
    // The stable sort keeps draw order among automatics with the same Day.
    std::stable_sort(automatics.begin(), automatics.end(),
                     [](const Automatic &x, const Automatic &y) { return x.Day < y.Day; });
    for (const Automatic &a : std::as_const(automatics))
        doc.AppendAutomatic(a);

    // ---- Favourites ---------------------------------------------------------------
    const int favourites = total == 0           ? 0
        : m_options.favourites > 0 ? m_options.favourites
                                   : std::clamp(total / 4, 1, 20);
    for (int i = 0; i < favourites; ++i) {
        const int pos = m_random.range(1, total);
        FastCode f;
        // DescriptionFor draws a payee here as well, consuming random draws. The "#n" suffix keeps
        // favourite names distinct when two draws hit the same payee.
        f.Name = DescriptionFor(doc, pos, 1) + QStringLiteral(" #") + QString::number(i + 1);
        // As typed: sometimes whole dollars, sometimes with cents.
        const int64_t cents = m_profiles[pos].typicalCents;
        // Half are stored as whole dollars only, the other half as Money's SaveValue text.
        f.Amount = m_random.chance(50) ? QString::number(cents / 100) : MoneyFromCents(cents).SaveValue();
        f.Category = doc.Categories[pos].CatNo;
        doc.AppendFastCode(f);
    }
}

// Each transfer gets weight 3 and any other category 5. The typical entry is a quarter of a
// positive monthly budget (a $400 budget gives 10000 cents), or $50 without one. Payee groups come
// from the position modulo the table sizes, not from the category's name.
void DataGenerator::MakeProfiles(const CoinhrbrData &doc)
{
    // A year that did not come from BuildDefinitions: profiles from the budgets.
    m_profiles.clear();
    m_profiles.append(CategoryProfile());
    m_totalWeight = 0;
    for (int pos = 1; pos <= doc.CategoryCount; ++pos) {
        const Category &c = doc.Categories[pos];
        CategoryProfile p;
        p.weight = c.Transfer ? 3 : 5;
        p.typicalCents = c.Budget.DollarsOnly() > 0 ? int64_t(c.Budget.DollarsOnly()) * 100 / 4 : 5000;
        p.payeeGroup = c.Transfer ? 2000
            : c.Expense           ? (pos % int(std::size(kExpenseKinds)))
                                  : 1000 + pos % int(std::size(kIncomeKinds));
        m_profiles.append(p);
        m_totalWeight += p.weight;
    }
}

QString DataGenerator::DescriptionFor(const CoinhrbrData &doc, int pos, int month)
{
    const CategoryProfile &p = m_profiles[pos];
    // A transfer names the account it goes to, through GetBankIndex of ToAccount. The word
    // "account" is used when that index is not positive.
    if (p.payeeGroup >= 2000) {
        const Category &c = doc.Categories[pos];
        const int to = doc.GetBankIndex(c.ToAccount);
        return QStringLiteral("Transfer to ")
            + (to > 0 ? doc.Accounts[to].Description : QStringLiteral("account"));
    }
    const CategoryPattern &kind =
        p.payeeGroup >= 1000 ? kIncomeKinds[p.payeeGroup - 1000] : kExpenseKinds[p.payeeGroup];
    QString text = QString::fromUtf8(kind.payees[m_random.range(0, 3)]);
    // Bills and pay name their month now and then.
    if (kind.spreadPercent <= 30 && m_random.chance(50))
        text += QLatin1Char(' ') + QString::fromLatin1(kMonthNames[(month - 1) % 12]);
    return text;
}

void DataGenerator::AddYearEntries(CoinhrbrData &doc, int entries)
{
    // Nothing is added, and no random draw is made, when there are no categories or no entries.
    if (doc.CategoryCount <= 0 || entries <= 0)
        return;
    // Only the count is compared, so a different set of categories of the same size keeps the old
    // profiles.
    if (m_profiles.size() - 1 != doc.CategoryCount)
        MakeProfiles(doc);
    // A StartMonth outside 1–12 is treated as 1.
    const int start = doc.StartMonth >= 1 && doc.StartMonth <= 12 ? doc.StartMonth : 1;

    // Dates first, sorted, so the ledger grows the way a user types it in.
    struct Slot {
        int fiscal;
        int day;
    };
    QList<Slot> dates;
    dates.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        // The fiscal month is converted to a calendar month and year only to find how many days it
        // has, so February follows leap years.
        const int fiscal = m_random.range(1, 12);
        const int month = CoinhrbrData::CalendarMonthOf(fiscal, start);
        const int year = CoinhrbrData::CalendarYearOf(month, doc.Year, start);
        dates.append({fiscal, m_random.range(1, QDate(year, month, 1).daysInMonth())});
    }
    // Entries are ordered by fiscal month, then day. Entries on the same day keep no particular
    // order.
    std::sort(dates.begin(), dates.end(), [](const Slot &a, const Slot &b) {
        return a.fiscal != b.fiscal ? a.fiscal < b.fiscal : a.day < b.day;
    });

    for (const Slot &slot : std::as_const(dates)) {
        // A category by weight.
        int pick = m_random.range(1, std::max(1, m_totalWeight));
        int pos = 1;
        while (pos < doc.CategoryCount && pick > m_profiles[pos].weight) {
            pick -= m_profiles[pos].weight;
            ++pos;
        }
        const Category &c = doc.Categories[pos];
        const CategoryProfile &p = m_profiles[pos];
        // Transfers spread ±60%. Other entries use their table row's spreadPercent.
        const int spread = p.payeeGroup >= 2000 ? 60
            : p.payeeGroup >= 1000              ? kIncomeKinds[p.payeeGroup - 1000].spreadPercent
                                                : kExpenseKinds[p.payeeGroup].spreadPercent;
        int64_t cents = p.typicalCents + p.typicalCents * m_random.range(-spread, spread) / 100;
        // Every amount is at least 5 cents before any sign change.
        cents = std::max<int64_t>(cents, 5);
        if (p.payeeGroup >= 2000)
            cents = cents / 1000 * 1000 + 1000;   // transfers in round tens

        Transaction t;
        t.Month = CoinhrbrData::CalendarMonthOf(slot.fiscal, start);
        t.Year = CoinhrbrData::CalendarYearOf(t.Month, doc.Year, start);
        t.Day = slot.day;
        t.Description = Lengthened(DescriptionFor(doc, pos, t.Month), m_options.descriptionLength);
        t.Amount = MoneyFromCents(cents);
        // A refund now and then is a negative expense.
        if (c.Expense && m_random.chance(1))
            t.Amount = MoneyFromCents(-cents);
        BookToCategory(t, c);
        // Entries of the last two months are not yet checked against a statement.
        t.OKTick = slot.fiscal <= 10 ? m_random.chance(97) : m_random.chance(30);
        // 2% of entries are marked Omit.
        t.Omit = m_random.chance(2);

        doc.AddTransaction(t);
    }
}

// Called between years. It changes only positive budgets and the profiles, and leaves accounts and
// categories otherwise as they are.
void DataGenerator::AdjustForNewYear(CoinhrbrData &doc)
{
    // Prices go up: each budget rises by 0 to 5 per cent, in whole dollars.
    for (int pos = 1; pos <= doc.CategoryCount; ++pos) {
        Category &c = doc.Categories[pos];
        // No further past $100,000 a month (and no entry's size past
        // $10,000), so centuries of years keep every amount in the range a
        // window takes; the draws are made all the same, so a short book
        // comes out as it always did.
        const int rise = m_random.range(0, 5);
        if (c.Budget.DollarsOnly() > 0 && c.Budget.DollarsOnly() < 100000)
            c.Budget = Money::fromParts(c.Budget.DollarsOnly() + c.Budget.DollarsOnly() * rise / 100, 0);
    }
    // The loop runs over m_profiles, which may be longer or shorter than CategoryCount if the
    // categories changed after the profiles were made.
    for (int pos = 1; pos < m_profiles.size(); ++pos) {
        const int rise = m_random.range(0, 4);
        // Each profile's typical amount stops rising at 1,000,000 cents, but the rise is still
        // drawn, as with the budgets.
        if (m_profiles[pos].typicalCents < 1000000)
            m_profiles[pos].typicalCents += m_profiles[pos].typicalCents * rise / 100;
    }
}
