#pragma once
// Qt's own print windows (Print, Page Setup, a printer's properties) heard
// as the program's own windows are: the chooser guard calls this, through
// its teller, as each is shown.

class QWidget;

namespace accessible {

// Every field and popup of `window` heard as the program's own are: a field
// whole (HeardWhole), a popup with the row it shows (HeardAsPopup), each
// popup named. A spin box's field is the spin box's own.
void HeardAsTheProgramsOwn(QWidget &window);

}   // namespace accessible
