#pragma once
// A figure box (ListBox::setFigureBox) filled by its owner: the text the
// box shows and the amount it stands for, which screen readers take as the
// box's value, never read back out of the text.

class ListBox;
class Money;
class QString;

void ShowFigure(ListBox *box, const QString &text, const Money &figure);
