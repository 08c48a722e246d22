#pragma once
// The File menu's Save, Save As and Backup commands of a document window.
//
//   MenuFileSave_Action      writes the document to its own data file, releasing
//                            and re-setting the file's lock flag around the write.
//   MenuFileSaveAs_Action    writes it to a file the user picks and moves the
//                            document there (title, lock flags, state).
//   MenuFileBackupTo_Action  writes a copy to a file the user picks; the document
//                            stays bound to its own file.
//
// Each returns the menu command's handled flag: true only when the file was
// really written. A write that fails (full disk, no permission, an error
// part-way) leaves the file on disk as it was, keeps the change flags and, for
// Save As, the document's old file; the writer has told the user why.
//
// BindYearHandlers binds the commands to the menu items "FileSave",
// "FileSaveAs" and "FileBackupTo" of one window, and the year commands of
// years/YearCommands.h to theirs; the composition layer calls it for every
// new window.

#include <QFileInfo>
#include <QString>
#include <functional>

class Coinhrbr;

bool MenuFileSave_Action(Coinhrbr &w);
bool MenuFileSaveAs_Action(Coinhrbr &w);
bool MenuFileBackupTo_Action(Coinhrbr &w);

void BindYearHandlers(Coinhrbr &w);

// How the commands put the document on disk; by default the document's own
// writers. Each answers whether the file was written.
//  - writeXML: the document to its own data file (with none, the writer picks
//    one and binds the document to it).
//  - writeFile: test-opens or creates `target` and writes the whole data file
//    into it; an empty target writes nothing.
struct DataFileWriters {
    std::function<bool(Coinhrbr &)> writeXML;
    std::function<bool(Coinhrbr &, const QFileInfo &target)> writeFile;
};

// Before Save As writes over a file already there: what to ask first
// (empty: nothing), given the file the window's books were opened from and
// the file to be replaced. The composition installs it: books kept at an
// end from outside, or a recovery copy opened, were made from a version of
// their data file, and another written over it since would be lost.
void SetSaveAsOverQuestion(std::function<QString(const QString &books, const QString &target)> question);

// Replaces the writers (tests simulate a failing disk with it); an empty
// function in `writers` goes back to the document's own writer.
void SetDataFileWritersForTests(const DataFileWriters &writers);
