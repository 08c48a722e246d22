#include "automatics/AutomaticFields.h"

#include "entry/EntryRules.h"

namespace automatics {

QStringList FrequencyTexts()
{
    return {QStringLiteral("Monthly"), QStringLiteral("Quarterly"), QStringLiteral("Semi-Ann"),
            QStringLiteral("Annual")};
}

QString FrequencyLetter(int row)
{
    static const char *const letters[] = {"M", "Q", "S", "A"};
    return QString::fromLatin1(letters[row >= 0 && row < 4 ? row : 0]);
}

int FrequencyRow(const QString &letter)
{
    for (int row = 0; row < 4; ++row)
        if (FrequencyLetter(row) == letter)
            return row;
    return 0;
}

FieldCheck CheckAutomaticFields(const AutomaticFields &f, const QString &tooBigMessage)
{
    if (f.categoryRow < 0)
        return {QStringLiteral("Please select a category")};
    if (f.description.isEmpty())
        return {QStringLiteral("Please add a description")};
    const int day = entry::WholeNumber(f.day);
    if (day < 1 || day > 31)
        return {QStringLiteral("Please add a valid date")};
    if (f.amount.isEmpty())
        return {QStringLiteral("Please put in an amount")};
    if (entry::ReadTypedAmount(f.amount).tooLarge())
        return {tooBigMessage, true};
    return {};
}

Automatic BuildAutomatic(const CoinhrbrData &doc, const AutomaticFields &f)
{
    Automatic a;
    a.Name = f.description;
    a.Kind = doc.Categories[f.categoryRow + 1].CatNo - 1;
    a.Amount.LoadValue(f.amount);
    a.Day = entry::WholeNumber(f.day);
    a.Frequency = FrequencyLetter(f.frequencyRow);
    a.StartMonth = f.startRow + 1;
    return a;
}

QString AmountFieldText(const Money &amount)
{
    return entry::TypedAmountText(amount);
}

} // namespace automatics
