#pragma once
// The one place where a save that opened a new month of the accounting year
// offers the automatic transactions due in it. The automatics layer installs
// the opener; until it does, no window opens and the caller redisplays the
// register as after any other save.

#include <functional>

class Coinhrbr;

// Shows the due-automatics window modally on the document window (doc.AutoAll
// is already False and doc.Months names the new month). Returns true when the
// window was shown and ended through its own buttons, which redisplay the
// register and restore the title; false when nothing was shown (nothing due),
// in which case the caller redisplays.
using DueAutomaticsOpener = std::function<bool(Coinhrbr &doc)>;

void SetDueAutomaticsOpener(DueAutomaticsOpener opener);
bool HasDueAutomaticsOpener();
bool OpenDueAutomatics(Coinhrbr &doc);
