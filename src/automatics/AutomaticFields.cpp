/*
 * Turns the automatic windows' typed field values into a check result, a record and a spoken
 * summary, without widgets. Frequency rows 0 to 3 map to the letters M, Q, S, A in both
 * directions. CheckAutomaticFields is meant to pass before BuildAutomatic, which parses the same
 * typed strings again without checking them.
 */
#include "automatics/AutomaticFields.h"

#include "core/TypedAmount.h"
#include "document/AutomaticRules.h"
#include "document/RegisterRows.h"
#include "document/TypedDate.h"
#include "platform/SpokenFigure.h"

namespace automatics {

QStringList FrequencyTexts()
{
    return {QStringLiteral("Monthly"), QStringLiteral("Quarterly"), QStringLiteral("Semi-Ann"),
            QStringLiteral("Annual")};
}

QString FrequencyLetter(int row)
{
    static const char *const letters[] = {"M", "Q", "S", "A"};
    // A row outside 0 to 3 falls back to row 0, "M".
    return QString::fromLatin1(letters[row >= 0 && row < 4 ? row : 0]);
}

int FrequencyRow(const QString &letter)
{
    // Goes through FrequencyLetter so both directions share one table. An unknown or empty letter
    // gives row 0.
    for (int row = 0; row < 4; ++row)
        if (FrequencyLetter(row) == letter)
            return row;
    return 0;
}

Verdict CheckAutomaticFields(const AutomaticFields &f, const QString &tooBigMessage)
{
    if (f.categoryRow < 0)
        return {QStringLiteral("Please select a category")};
    if (f.description.isEmpty())
        return {QStringLiteral("Please add a description")};
    const TypedWholeNumber day = ReadTypedWholeNumber(f.day);
    // The day must read as a whole number from 1 to 31: "0" and "32" both fail.
    if (day.status != TypedFieldStatus::Whole || day.value < 1 || day.value > 31)
        return {QStringLiteral("Please add a valid date")};
    const TypedAmount amount = ReadTypedAmount(f.amount);
    // Only Read passes. TooLarge uses the window's own message and clears the amount; the other
    // two failures share TypedAmountMessage.
    switch (amount.status) {
    case TypedAmountStatus::Read:
        return {};
    case TypedAmountStatus::Empty:
        return {QStringLiteral("Please put in an amount")};
    case TypedAmountStatus::TooLarge:
        return {tooBigMessage, ClearField::Amount};
    case TypedAmountStatus::NotANumber:
    case TypedAmountStatus::TooManyDecimals:
        break;
    }
    return {TypedAmountMessage(amount)};
}

Automatic BuildAutomatic(const CoinhrbrData &doc, const AutomaticFields &f)
{
    Automatic a;
    a.Name = f.description;
    // Popup row r is Categories[r + 1], because the popup lists the categories from index 1.
    a.Kind = EntryKindOf(doc.Categories[f.categoryRow + 1]);
    a.Amount = ReadTypedAmount(f.amount).amount;
    a.Day = ReadTypedWholeNumber(f.day).value;
    a.Frequency = FrequencyLetter(f.frequencyRow);
    // Start row 0 is month 1.
    a.StartMonth = f.startRow + 1;
    return a;
}

QString AutomaticSavedTold(const CoinhrbrData &doc, const Automatic &a)
{
    QStringList parts {a.Name};
    // The category's description is added only when its index is above 0.
    if (const int category = doc.GetCatIndex(CategoryKeyOf(a.Kind)); category > 0)
        parts << doc.Categories[category].Description;
    parts << accessible::SpokenFigure(a.Amount.FormatValue(true)) << QStringLiteral("day %1").arg(a.Day);
    QString often = FrequencyWords().value(a.Frequency);
    if (a.Frequency != QLatin1String("M"))
        often += QStringLiteral(" from ") + ViewText::FullMonthName(a.StartMonth).trimmed();
    parts << often;
    // Drops empty parts, such as an empty frequency word, so the joined text has no empty ", ,"
    // slot.
    parts.removeAll(QString());
    return QStringLiteral("Saved: %1.").arg(parts.join(QStringLiteral(", ")));
}

}   // namespace automatics
