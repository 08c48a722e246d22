/*
 * Turns the day and month texts typed into a date sheet into numbers and checks them in a fixed
 * order. Each field is first read as a whole number, then tested against 1..31 and 1..12, then
 * against the length of its month in the calendar year it falls in. ReadTypedDayMonth gathers
 * these results once into a TypedDayMonth. The entry and edit sheets turn that same record into
 * their own wording through EntryDateMessage, EntryDateFieldReason or EditDateMessage.
 */
#include "document/TypedDate.h"

#include "core/TypedAmount.h"
#include "document/CoinhrbrData.h"

TypedWholeNumber ReadTypedWholeNumber(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    // Blanks on both sides are dropped, so "  7 " reads as 7, and a field of blanks only stays
    // Empty.
    while (b < e && IsTypedBlank(text[b]))
        ++b;
    while (e > b && IsTypedBlank(text[e - 1]))
        --e;
    TypedWholeNumber r;
    if (b == e)
        return r;
    int value = 0;
    for (qsizetype i = b; i < e; ++i) {
        const int d = TypedDigitValue(text[i]);
        if (d < 0) {
            r.status = TypedFieldStatus::NotANumber;
            return r;
        }
        // Once the value reaches 9999, any further digit sets 99999, which keeps the int small:
        // "12345" reads 12345 and "123456" reads 99999, and either fails the day and month ranges.
        value = value >= 9999 ? 99999 : value * 10 + d;
    }
    r.status = TypedFieldStatus::Whole;
    r.value = value;
    return r;
}

bool IsLeapYear(int year)
{
    // Example: 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int calendarYear)
{
    if (month == 2)
        return IsLeapYear(calendarYear) ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    return 31;
}

QString MonthLengthMessage(int day, int month, int calendarYear)
{
    // A 31-day month never yields a message, since the day is already at most 31. Day 30 of
    // February in 2024 gives the Leap February text.
    if (day <= DaysInMonth(month, calendarYear))
        return {};
    switch (month) {
    case 2:
        return IsLeapYear(calendarYear) ? QStringLiteral("Invalid day for Leap February")
                                        : QStringLiteral("Invalid day for non-Leap February");
    case 4:
        return QStringLiteral("Invalid day for April");
    case 6:
        return QStringLiteral("Invalid day for June");
    case 9:
        return QStringLiteral("Invalid day for September");
    case 11:
        return QStringLiteral("Invalid day for November");
    }
    return {};
}

TypedDayMonth ReadTypedDayMonth(const QString &dayText, const QString &monthText, int year, int startMonth)
{
    TypedDayMonth d;
    d.day = ReadTypedWholeNumber(dayText);
    d.month = ReadTypedWholeNumber(monthText);
    d.dayInRange = d.day.status == TypedFieldStatus::Whole && d.day.value >= 1 && d.day.value <= 31;
    d.monthInRange = d.month.status == TypedFieldStatus::Whole && d.month.value >= 1 && d.month.value <= 12;
    // The calendar year is worked out only for a readable month; otherwise it stays 0 and no
    // month-length check runs.
    if (d.monthInRange)
        d.calendarYear = CoinhrbrData::CalendarYearOf(d.month.value, year, startMonth);
    if (d.dayInRange && d.monthInRange)
        d.monthLength = MonthLengthMessage(d.day.value, d.month.value, d.calendarYear);
    return d;
}

QString EntryDateMessage(const TypedDayMonth &d)
{
    // Emptiness is tested before range because an empty field is also out of range and would
    // otherwise be reported as an invalid field.
    if (d.day.status == TypedFieldStatus::Empty || d.month.status == TypedFieldStatus::Empty)
        return QStringLiteral("Please fill all date fields");
    if (!d.dayInRange || !d.monthInRange)
        return QStringLiteral("Invalid date field");
    return d.monthLength;
}

QString EntryDateFieldReason(const TypedDayMonth &d)
{
    if (d.dayInRange && d.monthInRange)
        return {};
    const QString which = !d.dayInRange && !d.monthInRange ? QStringLiteral("the Day and Month fields hold")
                          : !d.dayInRange                 ? QStringLiteral("the Day field holds")
                                                          : QStringLiteral("the Month field holds");
    return which
        + QStringLiteral(" no date: the day and the month are whole numbers, typed without a point or any other "
                         "sign (the day from 1 to 31, the month from 1 to 12)");
}

QString EditDateMessage(const TypedDayMonth &d)
{
    if (!d.dayInRange)
        return QStringLiteral("Invalid day");
    if (!d.monthInRange)
        return QStringLiteral("Invalid month");
    return d.monthLength;
}
