#pragma once
// An amount of whole currency units and hundredths, held as 64-bit cents.
// Amounts are never held in floating point, so sums and differences are exact.

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

class Money {
public:
    // Largest whole units a person may type, and an entry hold, either way:
    // a rule of input, not of arithmetic. Sums, balances and totals are
    // exact beyond it.
    static constexpr int32_t Limit = 99999999;

    // Dollars := dollars; Cents := |cents| (at most 99), negative when dollars < 0.
    // The sign comes from dollars alone: SetValue(0, -50) gives +0.50.
    void SetValue(int64_t dollars, int32_t cents);
    // Reads an amount as the user types it, with the program's number format:
    // ReadTypedAmount (core/TypedAmount.h), which also says why a text is
    // refused. False, and 0.00, for a text that does not read whole.
    [[nodiscard]] bool LoadValue(const QString &text);
    // self := self + other, exact in 64-bit cents. A result that 64 bits
    // cannot hold is no figure at all (Held() false), and so is every sum
    // with such an amount in it.
    void Add(const Money &other);
    // self := self - other, as Add.
    void Subtract(const Money &other);
    // The exact sum or difference, or nothing when it lies beyond
    // 99 999 999.99 either way: for input that must be refused.
    [[nodiscard]] std::optional<Money> CheckedAdd(const Money &other) const;
    [[nodiscard]] std::optional<Money> CheckedSubtract(const Money &other) const;
    // The storage text: optional "-", dollar digits, ".", two cent digits,
    // in full at any size. Always "." whatever the locale. Amounts below one
    // unit keep a 0 before the point: "0.50", "-0.50". An amount not held is
    // written as the first text beyond 64 bits (UnheldText), which reads back
    // as not held.
    QString SaveValue() const;
    // True when the amount is not negative (0.00 included).
    bool Positive() const;
    // The display text with the current number format's symbols; negatives in
    // parentheses. full adds the currency symbol and the thousands separator
    // between every group of three digits. An amount not held shows
    // UnheldDisplay, never a figure.
    QString FormatValue(bool full) const;
    // The display text with the thousands separator and without the currency
    // symbol: the short form as a person writes a large amount ("1,250.00",
    // "(1,250.00)").
    QString GroupedValue() const;
    // The same without the cents where there are none ("1,500", "0.50",
    // "(2,000)"): a figure that stands with others of its kind, as on a
    // graph's value axis.
    QString FormatFigure() const;
    // Parses storage text ("." as the separator, on every system). Whole
    // units of any size 64 bits hold are read exactly; a text beyond them
    // reads as an amount not held.
    void ReadValue(const QString &text);
    // self := self * n, as Add.
    void Multiply(int32_t n);
    // self := self / n to the nearest cent, halves away from zero. n >= 1;
    // n == 0 leaves the amount unchanged.
    void Divide(int32_t n);
    // Equality of the amounts.
    bool Compare(const Money &other) const;
    // The whole units without the cents (0 for an amount not held).
    int64_t DollarsOnly() const;
    // The hundredths without the whole units: -99..99, with the amount's sign.
    int32_t CentsOnly() const;

    // Whether the amount is a figure: false once a sum passed what 64-bit
    // cents hold, or a stored text held more.
    bool Held() const { return Total != kUnheld; }
    // What the display shows for an amount not held.
    static QString UnheldDisplay();
    // The storage text of an amount not held.
    static QString UnheldText();

    // Conveniences.
    static Money fromParts(int64_t dollars, int32_t cents);   // SetValue
    static Money fromText(const QString &moneyText);          // ReadValue
    // The same reading of text that is ASCII only, without making it a QString.
    static Money fromText(QLatin1StringView asciiText);
    // Text in the form SaveValue writes ("-" for a negative amount, at most
    // 15 whole digits, a point, two cent digits), which ReadValue reads the
    // same way and IsStorageText takes: its amount, read in a few steps.
    // Any other text: nothing (read it with fromText).
    static std::optional<Money> fromSavedText(QLatin1StringView text);
    // How large an amount read from outside may be: within the typed limit
    // (what a person types: an entry, a budget), or any figure 64-bit cents
    // hold (a balance, which a data file keeps at any size too).
    enum class Bound { TypedLimit, Held };
    // Storage text read strictly, for text that comes from outside (exchange
    // files): blanks around it, an optional "-", at least one digit, and at
    // most one "." followed by one or two digits ("12", "12.5", "-0.50",
    // ".50"). Anything else, or a magnitude beyond the bound, gives nothing
    // (overLimit, when given, tells the second case); what it accepts,
    // ReadValue reads the same way.
    static std::optional<Money> fromStorageText(QStringView text, bool *overLimit = nullptr,
                                                Bound bound = Bound::TypedLimit);
    // Whether the text has the shape fromStorageText accepts, whatever its
    // magnitude: the stored texts a reading takes whole.
    static bool IsStorageText(QStringView text);
    static bool IsStorageText(QLatin1StringView asciiText);   // ASCII text only
    static Money fromCents(int64_t totalCents);   // exact
    // The amount in cents; meaningful only when Held().
    int64_t totalCents() const { return Total; }
    // The largest amount in cents a person may type, either way: 99 999 999.99.
    static constexpr int64_t LimitCents = int64_t(Limit) * 100 + 99;
    // Whether the amount lies within the typed limit (a stored text, and a
    // balance carried forward, can hold more).
    bool WithinLimit() const { return Held() && Total >= -LimitCents && Total <= LimitCents; }

    // The arithmetic of Add and Subtract and the order of the amounts (an
    // amount not held sorts below every figure).
    friend Money operator+(Money a, const Money &b) { a.Add(b); return a; }
    friend Money operator-(Money a, const Money &b) { a.Subtract(b); return a; }
    Money operator-() const { return Held() ? fromCents(-Total) : *this; }
    Money &operator+=(const Money &other) { Add(other); return *this; }
    Money &operator-=(const Money &other) { Subtract(other); return *this; }
    bool operator==(const Money &other) const { return Compare(other); }
    std::strong_ordering operator<=>(const Money &other) const { return Total <=> other.Total; }

private:
    QString Display(bool withGroups, bool currency, bool wholeWithoutCents = false) const;
    // The amount in hundredths, one number, so whole units and cents always
    // share one sign. The one value of 64 bits with no negation marks an
    // amount not held; every other is a figure, symmetric about 0.
    static constexpr int64_t kUnheld = std::numeric_limits<int64_t>::min();
    int64_t Total = 0;
};

// Here, not in Money.cpp: every reader and every sum makes its amount this way.
inline Money Money::fromCents(int64_t total)
{
    Money m;
    m.Total = total;
    return m;
}
