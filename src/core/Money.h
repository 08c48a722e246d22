#pragma once
// An amount of whole currency units and hundredths. Amounts are never held in
// floating point, so sums and differences are exact.

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Money {
public:
    // Largest whole units the arithmetic keeps (either sign).
    static constexpr int32_t Limit = 99999999;

    // Dollars := dollars; Cents := |cents| (at most 99), negative when dollars < 0.
    // The sign comes from dollars alone: SetValue(0, -50) gives +0.50.
    void SetValue(int32_t dollars, int32_t cents);
    // Reads an amount as the user types it, with the program's number format:
    // ReadTypedAmount (core/TypedAmount.h), which also says why a text is
    // refused. False, and 0.00, for a text that does not read whole.
    [[nodiscard]] bool LoadValue(const QString &text);
    // self := self + other. A sum beyond 99 999 999.99 either way stops there
    // without a word: where passing the limit must be refused, use CheckedAdd.
    void Add(const Money &other);
    // self := self - other, limited as Add.
    void Subtract(const Money &other);
    // The exact sum or difference, or nothing when it lies beyond
    // 99 999 999.99 either way: for input that must be refused, not capped.
    [[nodiscard]] std::optional<Money> CheckedAdd(const Money &other) const;
    [[nodiscard]] std::optional<Money> CheckedSubtract(const Money &other) const;
    // The storage text: optional "-", dollar digits, ".", two cent digits,
    // capped at "99999999.99" / "-99999999.99". Always "." whatever the locale.
    // Amounts below one unit keep a 0 before the point: "0.50", "-0.50".
    QString SaveValue() const;
    // True when the amount is not negative (0.00 included).
    bool Positive() const;
    // The display text with the current number format's symbols; negatives in
    // parentheses. full adds the thousands separator and the currency symbol.
    QString FormatValue(bool full) const;
    // Parses storage text ("." as the separator, on every system).
    void ReadValue(const QString &text);
    // self := self * n, limited as Add.
    void Multiply(int32_t n);
    // self := self / n to the nearest cent, halves away from zero. n >= 1;
    // n == 0 leaves the amount unchanged.
    void Divide(int32_t n);
    // Equality of the amounts.
    bool Compare(const Money &other) const;
    // The whole units without the cents.
    int32_t DollarsOnly() const;
    // The hundredths without the whole units: -99..99, with the amount's sign.
    int32_t CentsOnly() const { return Cents; }

    // Conveniences.
    static Money fromParts(int32_t dollars, int32_t cents);   // SetValue
    static Money fromText(const QString &moneyText);          // ReadValue
    // Storage text read strictly, for text that comes from outside (exchange
    // files): blanks around it, an optional "-", at least one digit, and at
    // most one "." followed by one or two digits ("12", "12.5", "-0.50",
    // ".50"). Anything else, or a magnitude above Limit.99, gives nothing
    // (overLimit, when given, tells the second case); what it accepts,
    // ReadValue reads the same way.
    static std::optional<Money> fromStorageText(QStringView text, bool *overLimit = nullptr);
    // Whether the text has the shape fromStorageText accepts, whatever its
    // magnitude: the stored texts a reading takes whole.
    static bool IsStorageText(QStringView text);
    static Money fromCents(int64_t totalCents);   // exact, limited as Add
    int64_t totalCents() const { return int64_t(Dollars) * 100 + Cents; }
    // The largest amount in cents, either way: 99 999 999.99.
    static constexpr int64_t LimitCents = int64_t(Limit) * 100 + 99;
    // Whether the amount lies within the limit (a stored text can hold more).
    bool WithinLimit() const { return Dollars >= -Limit && Dollars <= Limit; }

    // The arithmetic of Add and Subtract (limited the same way) and the
    // order of the amounts.
    friend Money operator+(Money a, const Money &b) { a.Add(b); return a; }
    friend Money operator-(Money a, const Money &b) { a.Subtract(b); return a; }
    Money operator-() const { return fromCents(-totalCents()); }
    Money &operator+=(const Money &other) { Add(other); return *this; }
    Money &operator-=(const Money &other) { Subtract(other); return *this; }
    bool operator==(const Money &other) const { return Compare(other); }
    std::strong_ordering operator<=>(const Money &other) const { return totalCents() <=> other.totalCents(); }

private:
    // One sign: the two fields never have opposite signs, and an amount below
    // one unit carries its sign in Cents (-0.50 is Dollars 0, Cents -50).
    // Every way of making an amount keeps it so; nothing outside sets them.
    int32_t Dollars = 0;
    int32_t Cents = 0;   // -99..99
};

// Here, not in Money.cpp: every reader and every sum makes its amount this way.
inline Money Money::fromCents(int64_t total)
{
    // A total beyond the limit stops at the limit, cents included: keeping
    // the cents of an overflow would make a sum smaller than its parts
    // (99 999 999.99 + 0.01 giving 99 999 999.00).
    if (total > LimitCents)
        total = LimitCents;
    if (total < -LimitCents)
        total = -LimitCents;
    // Truncating division gives both parts the sign of the total.
    Money m;
    m.Dollars = int32_t(total / 100);
    m.Cents = int32_t(total % 100);
    return m;
}
