#pragma once
// What the controls tell a screen reader beyond Qt's own events: a text
// field marked to be heard whole, one of Qt's print windows shown, a popup's
// chosen row, a list's cell under
// the number of its accessible table, a figure box's new figure. The
// screen-reader objects that say them (screenreader/) sit above the controls,
// as each reads the control it is made for; they install these with the
// program's one factory (accessible::InstallFactories), which every start
// that shows windows runs before its first control is made. Until then each
// tells nothing.

class ListBox;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QWidget;

struct ScreenReaderTellers {
    void (*heardWhole)(QLineEdit *field) = nullptr;             // accessible::HeardWhole
    void (*printWindowShown)(QWidget &window) = nullptr;         // accessible::HeardAsTheProgramsOwn
    void (*popupChosenRow)(QComboBox *popup) = nullptr;         // accessible::Popup::tellChosenRow
    int (*tableChild)(const ListBox &list, const QModelIndex &index) = nullptr;   // accessible::Table::childNumber
    void (*figureChanged)(ListBox &box) = nullptr;              // accessible::FigureBox::tellChanged
};

void InstallScreenReaderTellers(const ScreenReaderTellers &tellers);

// Each calls the one installed; without it, nothing is told (and a cell has
// no number, -1).
void TellHeardWhole(QLineEdit *field);
void TellPrintWindowShown(QWidget &window);
void TellPopupChosenRow(QComboBox *popup);
int TableChildNumber(const ListBox &list, const QModelIndex &index);
void TellFigureChanged(ListBox &box);
