/*
 * Hands the box its text, plus the total in cents when Held() is true and no amount otherwise.
 */
#include "mainwindow/FigureBoxes.h"

#include "controls/ListBox.h"
#include "core/Money.h"

void ShowFigure(ListBox *box, const QString &text, const Money &figure)
{
    box->showFigure(text, figure.Held() ? std::optional<qint64>(figure.totalCents()) : std::nullopt);
}
