#include "qif/SetAgainst.h"

#include "document/CoinhrbrData.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace qif {

Money SideOf(const Transaction &t, int account)
{
    Money change;
    CoinhrbrData::ApplyBalanceStep(change, t, account);
    return change;
}

std::vector<std::pair<size_t, size_t>> PairInOrder(const std::vector<QDate> &records, const std::vector<QDate> &entries,
                                                   int window)
{
    const size_t n = records.size(), m = entries.size();
    const auto apart = [&](size_t i, size_t j) { return qAbs(records[i].daysTo(entries[j])); };
    const auto fits = [&](size_t i, size_t j) { return apart(i, j) <= window; };
    std::vector<std::pair<size_t, size_t>> out;
    // Thousands of equal movements: the earliest entry that fits each
    // record in turn, which pairs as many as can be.
    if (n * m > 4'000'000) {
        size_t j = 0;
        for (size_t i = 0; i < n; ++i) {
            while (j < m && entries[j] < records[i] && !fits(i, j))
                ++j;
            if (j < m && fits(i, j))
                out.emplace_back(i, j++);
        }
        return out;
    }
    // best[i][j]: the most pairs of the first i records and j entries, then
    // the fewest days apart (kept negative, so that more is better).
    using Score = std::pair<int, qint64>;
    std::vector<std::vector<Score>> best(n + 1, std::vector<Score>(m + 1, Score {0, 0}));
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            Score s = std::max(best[i - 1][j], best[i][j - 1]);
            if (fits(i - 1, j - 1)) {
                const Score paired {best[i - 1][j - 1].first + 1, best[i - 1][j - 1].second - apart(i - 1, j - 1)};
                s = std::max(s, paired);
            }
            best[i][j] = s;
        }
    for (size_t i = n, j = m; i > 0 && j > 0;) {
        if (best[i][j] == best[i - 1][j]) {
            --i;
        } else if (best[i][j] == best[i][j - 1]) {
            --j;
        } else {
            out.emplace_back(i - 1, j - 1);
            --i, --j;
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

namespace {

QDate dateOf(const Transaction &t)
{
    return QDate(t.Year, t.Month, t.Day);
}

// The record that set a note: one record may hold several sides (the parts
// of a split it was booked as).
using HolderKey = std::tuple<QDateTime, QString, int>;
HolderKey holderOf(const HeldSide &s)
{
    return {s.imported, s.file, s.line};
}

}   // namespace

std::vector<Verdict> SetAgainst(int account, const std::vector<StatementLine> &records,
                                const QList<Transaction> &entries, const StatementSides &sides,
                                const QDateTime &thisImport)
{
    std::vector<Verdict> out(records.size());
    // Each note of the account to the entry it names, one note to one entry:
    // two entries alike are held by two notes. The entries are found by
    // their fields through an index: books of many years of entries and
    // notes cost each once.
    using FieldsKey = std::tuple<int, int, int, int, int, qint64, QString>;
    const auto fieldsOf = [](const SideEntry &e) {
        return FieldsKey {e.year, e.month, e.day, e.from, e.to, e.amount.totalCents(), e.description};
    };
    std::multimap<FieldsKey, int> byFields;
    for (qsizetype e = 0; e < entries.size(); ++e)
        if (SideOf(entries[e], account) != Money())
            byFields.emplace(fieldsOf(SideEntry::Of(entries[e])), int(e));
    std::vector<int> heldBy(size_t(entries.size()), -1);
    const QList<HeldSide> &held = sides.held();
    for (qsizetype n = 0; n < held.size(); ++n) {
        if (held[n].account != account)
            continue;
        const auto [from, to] = byFields.equal_range(fieldsOf(held[n].entry));
        for (auto e = from; e != to; ++e)
            if (heldBy[size_t(e->second)] < 0) {
                heldBy[size_t(e->second)] = int(n);
                break;
            }
    }
    // A record written again meets the record that holds a side: each
    // holder once, and with it every side it holds. The sides held by an
    // earlier import, by the record that holds them.
    using RecordKey = std::tuple<QDate, qint64, QString, QString, QString>;
    const auto recordOf = [](const StatementRecordId &id) {
        return RecordKey {id.date, id.amount.totalCents(), id.payee, id.memo, id.number};
    };
    std::map<RecordKey, std::vector<int>> heldSidesOf;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const int n = heldBy[size_t(e)];
        if (n >= 0 && held[n].imported != thisImport)
            heldSidesOf[recordOf(held[n].record)].push_back(int(e));
    }
    std::set<HolderKey> claimed;
    for (size_t r = 0; r < records.size(); ++r) {
        const auto sidesOfRecord = heldSidesOf.find(recordOf(records[r].id));
        if (sidesOfRecord == heldSidesOf.end())
            continue;
        for (const int e : sidesOfRecord->second) {
            const HeldSide &h = held[heldBy[size_t(e)]];
            if (claimed.count(holderOf(h)))
                continue;
            claimed.insert(holderOf(h));
            out[r].kind = Verdict::Kind::ImportedAlready;
            out[r].entry = e;
            out[r].daysApart = qAbs(int(h.record.date.daysTo(dateOf(entries[e]))));
            out[r].holder = h;
            break;
        }
    }
    // The rest against the free sides, by amount; the records that name
    // their other account first, as they take fewer entries.
    std::map<std::tuple<bool, qint64, int>, std::vector<size_t>> groups;
    for (size_t r = 0; r < records.size(); ++r) {
        const StatementLine &l = records[r];
        if (out[r].kind != Verdict::Kind::New || !l.id.date.isValid() || l.id.amount == Money())
            continue;
        const int other = l.other && *l.other != account ? *l.other : 0;
        groups[{other == 0, l.id.amount.totalCents(), other}].push_back(r);
    }
    // Only the entries within reach of some record can be set against one.
    QDate first, last;
    for (const StatementLine &l : records)
        if (l.id.date.isValid()) {
            first = first.isValid() ? qMin(first, l.id.date) : l.id.date;
            last = last.isValid() ? qMax(last, l.id.date) : l.id.date;
        }
    std::vector<int> inReach;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const QDate d = dateOf(entries[e]);
        if (heldBy[size_t(e)] < 0 && d.isValid() && d >= first.addDays(-kDaysApart) && d <= last.addDays(kDaysApart)
            && SideOf(entries[e], account) != Money())
            inReach.push_back(int(e));
    }
    std::vector<bool> taken(size_t(entries.size()), false);
    for (auto &[key, rs] : groups) {
        const int other = std::get<2>(key);
        const Money amount = records[rs.front()].id.amount;
        std::vector<size_t> free;
        for (const int e : inReach) {
            const Transaction &t = entries[e];
            if (taken[size_t(e)] || SideOf(t, account) != amount)
                continue;
            if (other != 0 && !(IsTransferEntry(t) && CoinhrbrData::EntryTouches(t, other)))
                continue;
            free.push_back(size_t(e));
        }
        std::stable_sort(rs.begin(), rs.end(),
                         [&](size_t a, size_t b) { return records[a].id.date < records[b].id.date; });
        std::stable_sort(free.begin(), free.end(),
                         [&](size_t a, size_t b) { return dateOf(entries[a]) < dateOf(entries[b]); });
        std::vector<QDate> recordDates, entryDates;
        for (size_t r : rs)
            recordDates.push_back(records[r].id.date);
        for (size_t e : free)
            entryDates.push_back(dateOf(entries[e]));
        for (const auto &[r, e] : PairInOrder(recordDates, entryDates, kDaysApart)) {
            taken[free[e]] = true;
            Verdict &v = out[rs[r]];
            v.kind = Verdict::Kind::InBooks;
            v.entry = int(free[e]);
            v.daysApart = qAbs(int(recordDates[r].daysTo(entryDates[e])));
        }
    }
    return out;
}

}   // namespace qif
