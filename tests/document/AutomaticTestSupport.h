#pragma once
// An automatic transaction record in one line, for the tests of the rules and
// of the windows.

#include "core/Records.h"

inline Automatic Auto(const char *name, int day, const char *freq = "M", int start = 1,
                      const char *amount = "10.00", int kind = 0)
{
    Automatic a;
    a.Name = QString::fromLatin1(name);
    a.Day = day;
    a.Frequency = QString::fromLatin1(freq);
    a.StartMonth = start;
    a.Amount = Money::fromText(QString::fromLatin1(amount));
    a.Kind = kind;
    return a;
}
