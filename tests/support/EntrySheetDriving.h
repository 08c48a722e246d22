#pragma once
// Typing one entry into the entry sheet as a user would: day, month, amount,
// category row and description, then Save.

#include "controls/PopupMenu.h"
#include "entry/TransactionNew.h"

#include <QLineEdit>
#include <QPushButton>

inline void EnterEntry(TransactionNew *sheet, const char *day, const char *month, const char *description,
                       int categoryRow, const char *amount)
{
    sheet->DayField->setText(QString::fromUtf8(day));
    sheet->MonthField->setText(QString::fromUtf8(month));
    sheet->AmntField->setText(QString::fromUtf8(amount));
    sheet->NTCatMenu->setListIndex(categoryRow);
    sheet->DescField->setText(QString::fromUtf8(description));
    sheet->SaveButton->click();
}
