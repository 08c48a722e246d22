#pragma once
// The one reader of amounts as a person types them, for every window that
// takes one. A text is read whole or refused with the reason; a figure other
// than the one typed is never stored.
//
// What it takes, with the symbols the display uses (CCNumberFormat, or "." and
// "," when the format is not valid):
// - digits (any script's decimal digits, so a system with its own digits
//   reads them too);
// - the decimal symbol once; on a system whose decimal symbol is not plain
//   ASCII the "." of the keyboard as well, unless "." groups; on a system of
//   digits other than 0-9, whose figures the display writes with "." and ","
//   (CCNumberFormat), its own decimal and grouping marks as well ("١٬٢٣٤٫٥٠");
// - the grouping symbol between groups of three digits of the whole part, as
//   the display writes them ("12,50" on a "." system is refused, not read as
//   1250), or between groups as the locale's own number text has them
//   (CCNumberFormat::LocaleGrouping: "12,34,567.89" under en_IN); a blank
//   grouping symbol takes any blank, a typographic apostrophe takes the
//   plain one;
// - one sign, a minus or a "+" (as statements mark credits), leading or
//   trailing, blanks allowed between ("12.5 -"), or parentheses around the
//   whole amount, as the display shows negatives;
// - one or two dashes right after the decimal symbol for the cents of a
//   whole amount, as German, Dutch and Swiss cheques and price tags write it
//   ("100,-", "100,--", "100,–", "5.–" where "." is the decimal): never a
//   minus, so "100,-" is 100.00 and "-100,-" is -100.00; a minus after
//   digits alone ("100-") stays a minus. A trailing minus apart from a
//   figure that ends with its decimal symbol ("100, -") could be either and
//   is refused;
// - one currency sign, the user's own (OwnCurrencySigns: the format's, the
//   "$" the display writes where the format is not valid, and the signs its
//   locale writes its currency with: "원", "TL"), before or after the figure,
//   blanks allowed between, on either side of the sign ("-$12.50",
//   "$-12.50", "12,50 €", "($12.50)", "1,235원"), as the display and the
//   system write a full amount and a copied total holds it;
// - blanks (and invisible direction marks) around the text and the signs.
// The full-width and half-width forms an input method commits ("１２．５０",
// "－１２", "￥") are read as their ordinary forms: the digits, the decimal
// and grouping symbols, the minus, the blank and the currency signs only, no
// other character. So the user's own sign is theirs in either width ("¥" and
// "￥"). A Japanese or Chinese input method's own full stop and comma, which
// its "." and "," keys commit in its default mode, are the point ("。", "｡")
// and the comma ("、", "､") as well: "１２３。４５" is 123.45 where the point
// is the decimal symbol.
// Nothing else: no other currency sign, no exponent, no second separator. A reader of another's amounts (a bank statement) may take more
// (AmountSigns). A text refused only for another currency's sign at either end
// of its figure ("€12.50" under a dollar system, "R$ 5") says which sign it
// is (TypedAmount::otherSign).
//
// One decimal digit means tenths ("12.5" is 12.50). Digits beyond the second
// decimal are refused unless they are zeros ("1234.500" is 1234.50, "0,125"
// is refused): rounding a typed figure would store one the user did not type.
// A magnitude above 99 999 999.99 is refused as too large.
//
// The marks of the other convention are refused, never read as another
// figure (TypedAmount::marksMixedUp):
// - a grouping symbol after a whole part that begins with a zero ("0,125",
//   "00,125", "01,250" where "," groups): no one writes a number so, and
//   such a text is a decimal typed with the other mark, which read as
//   thousands would book a figure a thousand times the one meant;
// - a "." or "," decimal symbol with exactly three digits after a whole
//   part of one to three digits without a group ("1,500", "999,999" where
//   "," is the decimal symbol, "1.500" where "." is): no one writes cents
//   with three digits, and it is thousands written the other way, which
//   read as decimals would book a thousandth of the figure meant. Where
//   the locale's currency has three decimals (CCNumberFormat::
//   LocaleCurrencyDecimals, the dinar) the text is the locale's own writing
//   and reads ("12,500" is 12.50, "12,345" has too many decimals).

#include "core/CCNumberFormat.h"
#include "core/Money.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class TypedAmountStatus {
    Read,              // amount holds the figure typed
    Empty,             // nothing but blanks
    NotANumber,        // anything the rules above do not take
    TooManyDecimals,   // a non-zero digit after the second decimal
    TooLarge,          // magnitude above 99 999 999.99
};

struct TypedAmount {
    TypedAmountStatus status = TypedAmountStatus::Empty;
    Money amount {};   // 0.00 unless status is Read
    // NotANumber only for this currency sign, which is not the format's own
    // nor one the reading takes: the figure without it reads. Empty otherwise.
    QString otherSign {};
    // NotANumber because the marks are those of the other convention (above):
    // a decimal typed with the grouping symbol ("0,125" where "," groups) or
    // thousands with the decimal symbol ("1,500" where "," is the decimal).
    bool marksMixedUp = false;
    // NotANumber for this one character, no part of any number ("⁵" of
    // "12,⁵0", "e" of "1e5"), the only one of the text the reader takes
    // nowhere (it may stand more than once). Empty otherwise.
    QString strayCharacter {};
    bool ok() const { return status == TypedAmountStatus::Read; }
};

// The signs the user's own currency is written with, which every reading of
// amounts takes, a typed one's and a statement's alike: the format's own (the
// display's "$" where the format is not valid) and, where it is its locale's
// currency, that currency's whole symbol, its code ("USD", "EUR"), for a
// dollar, the code's country before the sign as others write it to tell
// dollars apart ("US$", "CA$"), and the further signs the locale's data know
// for it (CCNumberFormat::LocaleCurrencySigns: "TL", "원", "円").
QStringList OwnCurrencySigns(const CCNumberFormat &format);

// What may stand around a figure beyond what a person types in the format:
// the currency signs taken besides the format's own.
// And whether a blank of the kinds other people's amounts are grouped with
// (a space, a no-break space U+00A0, a narrow no-break space U+202F) groups
// the whole part in threes, as the format's grouping symbol does
// ("-1 234,56").
// And whether the decimal symbol is the text's own, known from elsewhere (a
// statement's, from its other amounts), so that three decimals after a
// short whole part are decimals ("1,250" is 1.25 in a statement of commas)
// rather than the other convention's thousands.
struct AmountSigns {
    QStringList currencySigns;
    bool blankGroups = false;
    bool markKnown = false;
};

TypedAmount ReadTypedAmount(QStringView text, const CCNumberFormat &format, const AmountSigns &signs = {});
// With the program's number format (IntNumFormat()).
TypedAmount ReadTypedAmount(QStringView text);

// The figure of a text as ReadTypedAmount reads it: without the blanks, the
// parentheses, the sign and the currency sign around it ("1.234,56" of
// "-1.234,56 €"; "100," of "100,- €", whose dash is no sign). Nothing when
// those do not stand as the reader takes them ("--12", "$12$", "100, -") or
// the text holds no more than them. Whether the figure
// itself reads is ReadTypedAmount's to say.
struct AmountFigure {
    QStringView figure;
    bool negative = false;
};
std::optional<AmountFigure> FindAmountFigure(QStringView text, const CCNumberFormat &format,
                                             const AmountSigns &signs = {});

// What a window says when it refuses a typed amount, by its reading. Windows
// with a text of their own for an empty field or a too large amount use theirs.
//   Empty:           "Please specify an amount"
//   NotANumber:      "Please type the amount as a number, such as 1,234.56"
//                    or, for another currency's sign (otherSign),
//                    "€ is not your currency's sign; the program keeps one currency"
//                    or, for the other convention's marks (marksMixedUp),
//                    "The cents follow a point here, as in 1,234.56; a comma groups thousands"
//                    or, for one character no number holds (strayCharacter),
//                    "⁵ is not a digit; please type the amount as a number,
//                    such as 1,234.56" (an invisible one by its code, "U+200B")
//   TooManyDecimals: "Please type the amount with no more than two decimals, such as 1,234.56"
//   TooLarge:        "Amount is too large"
// The example is written with the format's own symbols. Read gives "".
QString TypedAmountMessage(const TypedAmount &read, const CCNumberFormat &format);
QString TypedAmountMessage(const TypedAmount &read);

// What every typed figure (amounts, days, months) is made of: the value of a
// decimal digit of any script (-1 for anything else), and the blanks and
// invisible direction marks that may stand around it.
int TypedDigitValue(QChar c);
bool IsTypedBlank(QChar c);
// The invisible marks that systems writing right to left put around numbers
// and signs (U+061C, U+200E, U+200F and the embeddings and isolates); they
// carry no value.
bool IsDirectionMark(QChar c);

// The decimal symbol a typed amount is read with: the format's, or "." where
// the format is not valid, as the display writes it. The keypad's decimal key
// types it in every amount field.
QChar TypedDecimalSymbol(const CCNumberFormat &format);
QChar TypedDecimalSymbol();

// The text a person would type for this amount: the display's short form
// (no currency symbol, and no grouping unless `grouped`) with a leading "-"
// instead of parentheses. ReadTypedAmount reads it back to the same amount.
QString TypedAmountText(const Money &amount, bool grouped = false);
