#pragma once
// What the new and edit automatic windows read from their fields, checked and
// turned into a record without a widget, so that the checks can be tested as a
// table.

#include "core/Records.h"
#include "document/CoinhrbrData.h"
#include "document/Verdict.h"

#include <QString>
#include <QStringList>

namespace automatics {

struct AutomaticFields {
    QString description;
    int categoryRow = -1;   // row of the category popup; -1: none chosen
    QString amount;         // as typed, in the user's number format
    QString day;
    int frequencyRow = 0;   // Monthly, Quarterly, Semi-Ann, Annual
    int startRow = 0;       // start month - 1
};

// The rows of the frequency popup, and their letters.
QStringList FrequencyTexts();
QString FrequencyLetter(int row);
// The row of a frequency letter; 0 (Monthly) for anything else.
int FrequencyRow(const QString &letter);

// The checks of Save in their order; the first that fails gives its message
// (an amount over the limit empties the amount field). tooBigMessage differs
// between the new and the edit window.
Verdict CheckAutomaticFields(const AutomaticFields &f, const QString &tooBigMessage);

// The record the fields describe (after the checks passed). The start month is
// taken from its popup for every frequency, also the monthly one.
Automatic BuildAutomatic(const CoinhrbrData &doc, const AutomaticFields &f);

// What a screen reader's user hears once Save has stored an automatic, since
// the sheet closes and its row is one among the list's: "Saved: Rent,
// Housing, $500.00, day 1, Monthly." (a start month with any other
// frequency: "Quarterly from March"), the amount as the lists say it.
QString AutomaticSavedTold(const CoinhrbrData &doc, const Automatic &a);

}   // namespace automatics
