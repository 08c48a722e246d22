#pragma once
// The one check of a day and a month typed by a person, for every window that
// takes a date in two fields (the entry and edit sheets, the QIF review).
// A day or month is a whole number: digits with blanks around them. A
// fraction ("4.5") or trailing letters ("3rd") are refused as not a number
// before any range or month-length check, so the date saved is always the
// one typed.

#include <QString>

// A day or month field as read.
enum class TypedFieldStatus {
    Whole,        // value holds the number
    Empty,        // nothing but blanks
    NotANumber,   // anything but digits
};

struct TypedWholeNumber {
    TypedFieldStatus status = TypedFieldStatus::Empty;
    int value = 0;   // 0 unless Whole; very long numbers stop at 99999
};
TypedWholeNumber ReadTypedWholeNumber(QStringView text);

// Gregorian leap year.
bool IsLeapYear(int year);

// The days of month 1..12 in that calendar year: 28 or 29 for February by
// the Gregorian rule, 30 or 31 for the others.
int DaysInMonth(int month, int calendarYear);

// The month-length rule: empty when the day fits the month of that calendar
// year, else the message ("Invalid day for April", "Invalid day for Leap
// February", ...). Day and month are already within 1..31 and 1..12.
QString MonthLengthMessage(int day, int month, int calendarYear);

struct TypedDayMonth {
    TypedWholeNumber day;
    TypedWholeNumber month;
    bool dayInRange = false;     // 1..31
    bool monthInRange = false;   // 1..12
    int calendarYear = 0;        // of the month in the accounting year; 0 while the month is not read
    QString monthLength;         // the month-length message, when day and month are in range
    bool ok() const { return dayInRange && monthInRange && monthLength.isEmpty(); }
};
// Reads both fields of a date of the accounting year `year` that starts in
// `startMonth`: a month before startMonth lies in the next calendar year.
TypedDayMonth ReadTypedDayMonth(const QString &dayText, const QString &monthText, int year, int startMonth);

// What each sheet says about a date it refuses (empty when the date passes):
// the entry sheet: "Please fill all date fields" for an empty field, then
// "Invalid date field" for a day or month that is no whole number in range,
// then the month-length message;
QString EntryDateMessage(const TypedDayMonth &date);
// What the entry sheet says under "Invalid date field": which field holds no
// day or month, and that both are whole numbers ("5." is no day). Empty when
// both are in range.
QString EntryDateFieldReason(const TypedDayMonth &date);
// the edit sheet: "Invalid day", then "Invalid month", then the month length.
QString EditDateMessage(const TypedDayMonth &date);
