#pragma once
// The document window the automatics and QIF window tests start from: the
// accounting year July 2006 to June 2007 held as "Home.xml", dates read the
// British way, and one account "111" opening at 1000.00 (returned, so a test
// can base a second account on it).

#include "core/Money.h"
#include "core/Records.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/Title.h"

#include <QLocale>

inline Bank SetUpJulyYearWindow(Coinhrbr &w)
{
    w.SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    w.Year = 2006;
    w.StartMonth = 7;
    w.FinalYear = 2006;
    w.MyTitle = QStringLiteral("Home.xml");
    SetTitle(&w, w.MyTitle);
    Bank b;
    b.BankNo = 1;
    b.Number = QStringLiteral("111");
    b.Initial = Money::fromText(QStringLiteral("1000.00"));
    w.AppendAccount(b);
    return b;
}
