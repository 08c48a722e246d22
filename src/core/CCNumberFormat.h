#pragma once
// The system's number-format settings (decimal symbol, thousands separator,
// currency symbol and its place), backed by a QLocale: the system one in the
// program, explicit ones in tests.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

class CCNumberFormat {
public:
    // Valid when the locale gives a one-character decimal symbol and a
    // currency symbol of one to three characters. A currency symbol longer
    // than three characters is replaced by the ISO code (without a usable
    // one, by its first three characters); a locale without a currency (the
    // C locale) gives an empty symbol, and so an invalid format.
    explicit CCNumberFormat(const QLocale &locale = QLocale::system());

    // A format given symbol by symbol. currencyFormatBits: bit 4 (16) = the
    // currency symbol leads, bit 5 (32) = negative currency amounts take a
    // minus sign. The symbols are used as given.
    static CCNumberFormat fromSymbols(const QString &decimalSymbol, const QString &thousandSymbol,
                                      const QString &currencySymbol, int32_t currencyFormatBits,
                                      const QLocale &locale = QLocale::c());
    // A format whose settings could not be had.
    static CCNumberFormat invalid(const QLocale &locale = QLocale::c());

    bool IsValid() const { return fValid; }
    // The getters below are meaningful only when IsValid() is true.
    // The marks the display writes its figures with. Figures are always
    // written in the digits 0-9, so a locale that writes its own digits
    // (Arabic-Indic, Persian, Bengali ...) gives the marks that go with
    // 0-9, "." and ",": its own marks ("٫" and "٬") between Western digits
    // read as other numbers ("330٬616٫71" looks like 330'616,71).
    QString DecimalSymbol() const { return fDecimal; }     // one character
    QString ThousandSymbol() const { return fThousand; }   // one character
    // The marks the locale writes its own digits with, which a person may
    // type and the system's own texts hold ("١٬٢٣٤٫٥٠"): DecimalSymbol and
    // ThousandSymbol but for a locale of digits other than 0-9.
    QString LocaleDecimalSymbol() const { return fLocaleDecimal; }
    QString LocaleThousandSymbol() const { return fLocaleThousand; }
    QString ThousandsSymbol() const { return ThousandSymbol(); }
    QString CurrencySymbol() const { return fCurrency; }   // one to three characters
    bool UseNegativeSymbolForCurrency() const { return BitTest(fCurrencyFormat, 5); }
    bool CurrencySymbolLeads() const { return BitTest(fCurrencyFormat, 4); }

    // The locale the settings came from; typed amounts take their decimal
    // separator from its text of the number 1.1.
    const QLocale &locale() const { return fLocale; }

    // How the locale itself groups the digits of a whole number, as its own
    // text of a number shows them: the group before the decimal symbol
    // (`lastGroup`), the groups before that one (`innerGroup`), and the most
    // digits its first group may hold (`firstGroupMost`). Threes for most
    // locales; en_IN writes lakhs, 12,34,567 (3, 2, 2); a locale that leaves
    // no lone digit in front writes 1234 567 (3, 3, 4). A format given symbol
    // by symbol, or one that is not valid, groups in threes.
    struct Grouping {
        int lastGroup = 3;
        int innerGroup = 3;
        int firstGroupMost = 3;
    };
    const Grouping &LocaleGrouping() const { return fGrouping; }
    // The decimals the locale's own currency text writes: 0 for the yen, 3
    // for the dinars of Kuwait or Tunisia, 2 for most (and for a format given
    // symbol by symbol).
    int LocaleCurrencyDecimals() const { return fCurrencyDecimals; }
    // The further signs the locale's data know for its currency and people
    // there write after or before a figure: its narrow and variant symbols
    // ("TL" for the lira), its names, one and many ("円"), and the word for
    // the unit its name shares with other currencies' names ("원" of
    // "대한민국 원"). Without the direction marks the data put around them.
    // Empty for a format given symbol by symbol.
    const QStringList &LocaleCurrencySigns() const { return fLocaleSigns; }

protected:
    // Bit number `bit` (0 = least significant) of value.
    static bool BitTest(int32_t value, int32_t bit)
    {
        return bit >= 0 && bit < 31 && ((value >> bit) & 1) != 0;
    }

private:
    CCNumberFormat(const QLocale &locale, bool valid);

    QLocale fLocale;
    bool fValid = false;
    QString fDecimal;
    QString fThousand;
    QString fLocaleDecimal;
    QString fLocaleThousand;
    QString fCurrency;
    int32_t fCurrencyFormat = 0;
    Grouping fGrouping;
    int fCurrencyDecimals = 2;
    QStringList fLocaleSigns;
};

// The one number format of the program (App.IntNumFormat). Made from the
// system locale on first use unless set before.
CCNumberFormat &IntNumFormat();
void SetIntNumFormat(const CCNumberFormat &format);

// The alignment offset, in pixels, of the decimal-aligned amount columns
// (App.Offset): -30 for an invalid format or a leading currency symbol,
// otherwise -48 for a symbol of more than two characters, else -42.
int NumberFormatOffset(const CCNumberFormat &format);
