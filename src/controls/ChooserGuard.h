#pragma once
// A file chooser is there to pick a file, never to change one. Qt's own file
// dialog, the one every chooser is on a desktop that offers none of its own
// (openbox and the other light ones), deletes what it lists (its Delete key
// and the Delete of its menu, a whole folder at once, the open data file
// whatever its lock flag), renames (Rename, F2) and moves (a drag onto a
// folder). KeepFilesAsTheyAre takes every one of these from a chooser; one
// that saves still makes a new folder, and the user names it as it is made.
// A chooser the desktop itself shows is its own and left as it is.
//
// Its text fields (the file's name) are heard whole by a screen reader, as
// the program's own are (accessible::HeardWhole): Qt's field drops the last
// character of a name Orca reads from its selection. So are the fields of
// Qt's print windows (Print, Page Setup, a printer's properties: the Print
// window's "Output file"), and their popups are read as the program's
// (accessible::HeardAsPopup): Qt's own gives Orca no row, so the printer's
// "Name:" was heard with no printer and "Page size:" with no size. The
// page set-up's units popup, which no label names, is named "Units".

// Holds every file dialog and print window to that as it is shown, in one
// place for all: the program's own choosers (QtInteraction's) and the
// framework's (the print dialog's "print to file" chooser) alike. main()
// installs it once, before any window.
void InstallChooserGuard();
