#pragma once
// A year of a converted old folder whose year file could not be read: the
// conversion puts in its place the year before carried forward (the accounts
// with its closing balances, the same definitions, no entries), so the years
// stay one after another. Such a year is no real year, and it says so where
// the user meets it: the name of its first account begins with the mark,
// which the file keeps, and the consistency check names the year by it.

#include <QString>

class CoinhrbrData;

// "Stand-in for 2006, its entries could not be read: "
QString StandInMark(int year);

// Marks the year in `doc` (its first account) as a stand-in for doc.Year; a
// mark it holds already, carried from the year before, is replaced.
void MarkStandIn(CoinhrbrData &doc);

// Whether the year in `doc`, `year`, is marked as a stand-in.
bool IsStandIn(const CoinhrbrData &doc, int year);
