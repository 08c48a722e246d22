#pragma once
// Builds large, realistic accounting years for the benchmarks and for
// `coinharbor-bench generate`: accounts, income, expense and transfer
// categories with budgets, automatic transactions, favourites and a ledger in
// date order. Everything comes from one seeded generator, so a seed always
// gives the same data on every machine.

#include <QList>
#include <QString>
#include <cstdint>
#include <random>

class CoinhrbrData;

// A small deterministic random source. The distributions of <random> differ
// between standard libraries; this one only uses the raw Mersenne Twister
// output, whose sequence the C++ standard fixes.
class BenchRandom {
public:
    explicit BenchRandom(uint32_t seed) : m_engine(seed) { }
    // lo..hi inclusive; lo when hi < lo.
    int range(int lo, int hi);
    // True with the given chance in percent.
    bool chance(int percent) { return range(1, 100) <= percent; }
    template<typename T, size_t N> const T &pick(const T (&items)[N]) { return items[range(0, int(N) - 1)]; }

private:
    std::mt19937 m_engine;
};

struct GeneratorOptions {
    int years = 20;
    int entries = 5000;   // transactions per year
    int accounts = 30;
    int categories = 80;
    uint32_t seed = 1;
    int firstYear = 2006;   // calendar year in which the first accounting year starts
    int startMonth = 1;     // first calendar month of every accounting year
    // A book grown wide rather than long: every entry's description made
    // this many characters long (its own words, then notes pasted after
    // them), every account and category name this long (its own name first,
    // so names stay apart), this many automatic transactions and this many
    // favourites. 0: as generated.
    int descriptionLength = 0;
    int nameLength = 0;
    int automatics = 0;
    int favourites = 0;
};

class DataGenerator {
public:
    explicit DataGenerator(const GeneratorOptions &options);

    // Fills an empty document with the first year's accounts, categories,
    // automatics and favourites, and sets its Year and StartMonth. The ledger
    // stays empty.
    void BuildDefinitions(CoinhrbrData &doc);

    // Adds `entries` transactions dated inside the accounting year doc.Year,
    // each through AddTransaction, so the ledger is in date order. Uses the
    // categories the document holds (a year carried forward keeps them).
    void AddYearEntries(CoinhrbrData &doc, int entries);

    // What a household changes between years: budgets and a few initial
    // balances of the carried-forward year stay, budgets rise a little.
    void AdjustForNewYear(CoinhrbrData &doc);

    const GeneratorOptions &options() const { return m_options; }

private:
    struct CategoryProfile {
        int weight = 1;   // how often entries use it
        int64_t typicalCents = 0;
        int payeeGroup = 0;   // which list of descriptions it draws from
    };
    QString DescriptionFor(const CoinhrbrData &doc, int categoryPosition, int month);
    void MakeProfiles(const CoinhrbrData &doc);

    GeneratorOptions m_options;
    BenchRandom m_random;
    QList<CategoryProfile> m_profiles;   // by category position (element 0 unused)
    int m_totalWeight = 0;
};
