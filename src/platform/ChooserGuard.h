#pragma once
// A file chooser is there to pick a file, never to change one. Qt's own file
// dialog, the one every chooser is on a desktop that offers none of its own
// (openbox and the other light ones), deletes what it lists (its Delete key
// and the Delete of its menu, a whole folder at once, the open data file
// whatever its lock flag), renames (Rename, F2) and moves (a drag onto a
// folder). KeepFilesAsTheyAre takes every one of these from a chooser; one
// that saves still makes a new folder, and the user names it as it is made.
// A chooser the desktop itself shows is its own and left as it is.

class QFileDialog;

void KeepFilesAsTheyAre(QFileDialog &chooser);

// Does the same to every file dialog as it is shown, the framework's own
// too (the print dialog's "print to file" chooser): main() installs it.
void InstallChooserGuard();
