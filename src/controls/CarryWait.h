#pragma once
// The carrier of the program's windows (platform/Transit.h): the bytes of a
// data file travel on a thread of their own while the window's thread waits
// for them, painting the windows and answering the system, so a data file
// on a slow share never leaves a dead window.
//
// While the bytes travel, the user's commands are held back: no key, click,
// wheel, drop or menu reaches a window, no window closes, the windows' menu
// bars are disabled. Once the travel takes longer than about half a second a
// progress line shows, with a bar and a Cancel button: Cancel stops a read
// (nothing is opened) and a write before its new file takes the data file's
// name (the file on disk stays as it was; once the new file is complete and
// being put in place, the save goes through). A report being printed is
// carried the same way (reports/ReportPrinting.h): Cancel there prints
// nothing and writes no file.
//
// A share that hangs holds the job's call in the kernel: bytes that have
// not moved for five seconds are said in the progress line ("... cannot be
// reached"), and a job stopped that owns what it touches (a data file's
// read or write) and has not ended a second later is left to its call
// (Transit::abandon), so Cancel gives the window back all the same. A look
// (Transit::Kind::Look) unanswered for five seconds, one second while an
// earlier one still hangs, is left the same way, unless the user waits for
// it (UserWaits: an open or a save the user started): then it waits for as
// long as the user lets it, and after five seconds the progress line says
// that the share has not answered yet (NotAnsweringYetText).

#include "platform/Transit.h"

#include <QString>

#include <functional>
#include <memory>

class QElapsedTimer;
class QObject;
class QWidget;

// Installs the carrier (the composition does it at start-up).
void InstallWindowCarrier();

// A look nobody waits for (the names a file chooser offers as a name is
// typed): made on a thread of its own while the window's thread goes on,
// keys and all, and bounded as every look (five seconds, one while an
// earlier look still hangs), then left to its thread. `answered` runs on the
// window's thread while `context` lives: true once the look has ended, false
// once it was given up. Where looks are not carried (no carrier, or off the
// window's thread) the look is made at once, where it is called.
void LookAside(const std::shared_ptr<Transit> &transit, TransitJob job, QObject *context,
               std::function<void(bool answered)> answered);

// The progress window shown while bytes travel, when one is: for tests, and
// the object name it has.
QWidget *CarryProgressWindow();
inline constexpr const char *kCarryProgressName = "coinharbor-carry-progress";

// What the progress line of a look the user waits for adds once the share
// has not answered for five seconds.
QString NotAnsweringYetText(const QString &fileName);

// Tests: the time since a carry began, in milliseconds, given by `clock`
// instead of the timer (empty: the timer again).
void SetCarryClockForTests(std::function<qint64(const QElapsedTimer &since)> clock);

// The progress line: "Opening "Books.xml": 3.2 MB of 15 MB", or for a
// report "Printing "Books - Account Report, 2026": page 3".
QString CarryProgressText(const Transit &transit);
