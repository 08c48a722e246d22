#include "mainwindow/FigureBoxes.h"

#include "core/Money.h"
#include "platform/ListBox.h"

void ShowFigure(ListBox *box, const QString &text, const Money &figure)
{
    box->showFigure(text, figure.Held() ? std::optional<qint64>(figure.totalCents()) : std::nullopt);
}
