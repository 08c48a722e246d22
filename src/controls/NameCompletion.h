#pragma once
// Name completion in the program's Open and Save choosers, without a look
// on the window's thread.
//
// Qt's own completer asks the file system about the typed path at every key
// on the window's thread, so typing the path of a share that stopped
// answering froze the window. Here the names come from one listing of the
// folder the typed text names (the folder shown, for a bare name), read as
// a look of its own off the window's thread (LookAside) and bounded as
// every look: a folder that does not answer within it offers no names, and
// the field takes keys all the while. A folder once read offers its names
// at every key after, from memory; the listing is read again when the
// typed text names another folder.

class QFileDialog;
class QLineEdit;

// Gives `field`, the name field of `chooser`, its completer: folders, and
// the files the chosen name filter shows.
void CompleteNamesOffThread(QFileDialog &chooser, QLineEdit &field);

// The most names a folder's listing offers.
inline constexpr int kMostNamesOffered = 100000;
