/*
 * Holds one file-wide set of function pointers, replaced whole by InstallScreenReaderTellers, and
 * forwards each call to its pointer only when that pointer is set; an unset table pointer gives
 * -1.
 */
#include "controls/ScreenReaderTellers.h"

namespace {
ScreenReaderTellers g_tellers;
}   // namespace

void InstallScreenReaderTellers(const ScreenReaderTellers &tellers)
{
    // A later install overwrites every pointer, including any that the new set leaves null.
    g_tellers = tellers;
}

void TellHeardWhole(QLineEdit *field)
{
    if (g_tellers.heardWhole)
        g_tellers.heardWhole(field);
}

void TellPrintWindowShown(QWidget &window)
{
    if (g_tellers.printWindowShown)
        g_tellers.printWindowShown(window);
}

void TellPopupChosenRow(QComboBox *popup)
{
    if (g_tellers.popupChosenRow)
        g_tellers.popupChosenRow(popup);
}

int TableChildNumber(const ListBox &list, const QModelIndex &index)
{
    return g_tellers.tableChild ? g_tellers.tableChild(list, index) : -1;
}

void TellFigureChanged(ListBox &box)
{
    if (g_tellers.figureChanged)
        g_tellers.figureChanged(box);
}
