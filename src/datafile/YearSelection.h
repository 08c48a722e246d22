#pragma once
// Switching a document to another year of its data file.

class CoinhrbrData;

// Puts the year shown into the data file in memory when its records changed,
// empties the document, loads `year` and refills the lists. The data file on
// disk is written only by Save. Returns false (and changes nothing) when the
// document holds no data file in memory or the file does not hold that year.
bool SelectYear(CoinhrbrData &doc, int year);

// The reload every year switch shares (selection, new year, clear year):
// empties the document, starts the month reached from 0 (a year without
// entries must not inherit the month of the year shown before), loads `year`
// from the data file in memory and shows it (ShowLoadedYear: the lists, the
// register, every view afresh). The caller has put any
// changes of the year shown where they belong first.
void LoadYear(CoinhrbrData &doc, int year);
