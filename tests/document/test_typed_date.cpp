/*
 * Checks how typed day and month text is read into a TypedDayMonth by ReadTypedDayMonth, and how
 * EntryDateMessage and EditDateMessage word the result. A table of cases gives each pair of
 * strings with a year and its start month, plus the message each sheet must show. ok() must agree
 * with an empty entry message. The second test reads single whole numbers, including Arabic-Indic
 * digits and blank text, and checks which calendar year a month falls in.
 */
#include "document/TypedDate.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedDate, EntryAndEditSheetMessagesInTheirOrder)
{
    // Each case holds the typed day and month text, a year with its start month, and the message
    // each sheet must give; an empty message means the date is accepted.
    struct Case {
        const char *day, *month;
        int year, startMonth;
        const char *entry, *edit;
    };
    // Entry names a missing field before a bad one, while edit names the day before the month:
    // "40" with an empty month gives "Please fill all date fields" on entry but "Invalid day" on
    // edit.
    const Case cases[] = {
        {"5", "3", 2007, 1, "", ""},
        {" 05 ", "03", 2007, 1, "", ""},
        {"", "13", 2007, 1, "Please fill all date fields", "Invalid day"},
        {"40", "", 2007, 1, "Please fill all date fields", "Invalid day"},
        {"5", "", 2007, 1, "Please fill all date fields", "Invalid month"},
        {"40", "13", 2007, 1, "Invalid date field", "Invalid day"},
        {"0", "5", 2007, 1, "Invalid date field", "Invalid day"},
        {"5", "0", 2007, 1, "Invalid date field", "Invalid month"},
        {"32", "1", 2007, 1, "Invalid date field", "Invalid day"},
        {"abc", "5", 2007, 1, "Invalid date field", "Invalid day"},
        // A fraction or trailing letters are no whole number, before any
        // month-length check could let them through.
        {"31", "4.5", 2007, 1, "Invalid date field", "Invalid month"},
        {"30", "2.9", 2007, 1, "Invalid date field", "Invalid month"},
        {"29.5", "1", 2007, 1, "Invalid date field", "Invalid day"},
        {"3rd", "5", 2007, 1, "Invalid date field", "Invalid day"},
        {"-3", "5", 2007, 1, "Invalid date field", "Invalid day"},
        {"+3", "5", 2007, 1, "Invalid date field", "Invalid day"},
        {"99999999999", "5", 2007, 1, "Invalid date field", "Invalid day"},
        // Month lengths.
        {"31", "4", 2007, 1, "Invalid day for April", "Invalid day for April"},
        {"31", "6", 2007, 1, "Invalid day for June", "Invalid day for June"},
        {"31", "9", 2007, 1, "Invalid day for September", "Invalid day for September"},
        {"31", "11", 2007, 1, "Invalid day for November", "Invalid day for November"},
        {"31", "5", 2007, 1, "", ""},
        {"29", "2", 2007, 1, "Invalid day for non-Leap February", "Invalid day for non-Leap February"},
        {"29", "2", 2008, 1, "", ""},
        {"30", "2", 2008, 1, "Invalid day for Leap February", "Invalid day for Leap February"},
        // February of a year starting in July lies in the next calendar year.
        {"29", "2", 2007, 7, "", ""},
        {"29", "2", 2008, 7, "Invalid day for non-Leap February", "Invalid day for non-Leap February"},
        // Gregorian: 2100 is no leap year, 2000 is.
        {"29", "2", 2100, 1, "Invalid day for non-Leap February", "Invalid day for non-Leap February"},
        {"29", "2", 2000, 1, "", ""},
    };
    for (const Case &c : cases) {
        // Names the failing pair in the report, since every case runs from this one loop.
        SCOPED_TRACE(std::string(c.day) + " / " + c.month);
        const TypedDayMonth d =
            ReadTypedDayMonth(QString::fromLatin1(c.day), QString::fromLatin1(c.month), c.year, c.startMonth);
        EXPECT_EQ(EntryDateMessage(d), QString::fromLatin1(c.entry));
        EXPECT_EQ(EditDateMessage(d), QString::fromLatin1(c.edit));
        // Acceptance must match an empty entry message exactly, so ok() and the entry sheet never
        // disagree on these cases.
        EXPECT_EQ(d.ok(), QString::fromLatin1(c.entry).isEmpty());
    }
}

TEST(TypedDate, AWholeNumberIsReadWithItsValue)
{
    const TypedWholeNumber arabic = ReadTypedWholeNumber(u"\u0661\u0662");
    EXPECT_EQ(arabic.status, TypedFieldStatus::Whole);
    EXPECT_EQ(arabic.value, 12);
    // Spaces around the digits are dropped; with start month 7, the year 2006 runs into 2007, so
    // March lies in calendar year 2007.
    const TypedDayMonth d = ReadTypedDayMonth(" 9", "3 ", 2006, 7);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.day.value, 9);
    EXPECT_EQ(d.month.value, 3);
    EXPECT_EQ(d.calendarYear, 2007);
    // Blank text counts as empty rather than as a bad number, while the inner space makes "1 2" no
    // number at all.
    EXPECT_EQ(ReadTypedWholeNumber(u" ").status, TypedFieldStatus::Empty);
    EXPECT_EQ(ReadTypedWholeNumber(u"1 2").status, TypedFieldStatus::NotANumber);
}

}   // namespace
