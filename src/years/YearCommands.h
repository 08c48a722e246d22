#pragma once
// The year commands of a document window and the two clearing commands:
//
//   MenuFileRestorefrom_Action    replaces the document's years with those of a
//                                 backup file; the document stays bound to its
//                                 own data file, which the next Save overwrites.
//                                 The backup is read whole and checked before
//                                 anything changes: a refused or damaged backup
//                                 leaves the document exactly as it was.
//   MenuFileCreateNewYear_Action  appends the year after the final one, every
//                                 account's final balance (always computed
//                                 first) carried forward, and shows it.
//   MenuFileClearYear_Action      empties the first or final year: in a file of
//                                 several years it is removed and its neighbour
//                                 shown; a file of one year (or a document
//                                 started empty) keeps that year, empty.
//   MenuTransactionsClear_Action  removes every transaction and favourite of the
//                                 year shown.
//   MenuDefinesClear_Action       removes every favourite of the year shown.
//
// Each asks its question first (years/ConfirmWindows.h). Nothing here writes
// the file on disk: the changes wait in memory for File Save.
//
// BindYearCommands binds them to "FileRestorefrom", "FileCreateNewYear",
// "FileClearYear", "TransactionsClear" and "DefinesClear".

class Coinhrbr;

bool MenuFileRestorefrom_Action(Coinhrbr &w);
bool MenuFileCreateNewYear_Action(Coinhrbr &w);
bool MenuFileClearYear_Action(Coinhrbr &w);
bool MenuTransactionsClear_Action(Coinhrbr &w);
bool MenuDefinesClear_Action(Coinhrbr &w);

void BindYearCommands(Coinhrbr &w);
