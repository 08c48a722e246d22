#pragma once
// The names of the data file's own elements, each written once: the root,
// Global and Year, the lists of a year with the record each holds, and the
// attributes the writer writes for every element it knows, in the order it
// writes them. The writer, the
// byte readers, the full parser and the check of a file's counts all read
// them from here.

#include <array>
#include <span>

namespace DataFileXml {

// The root element, the element before the years, and a year with the
// attribute that holds its year.
inline constexpr const char *kRootTag = "Coinharbor";
inline constexpr const char *kGlobalTag = "Global";
inline constexpr const char *kYearTag = "Year";
inline constexpr const char *kYearDate = "Date";

// A Year's lists in the order the writer writes them, with their records'
// name. A Year element carries each list's size in the attribute of the
// list's name.
struct YearList {
    const char *list;
    const char *record;
};
inline constexpr int kListCount = 5;
inline constexpr YearList kYearLists[kListCount] = {{"Accounts", "Account"},
                                                    {"Categories", "Category"},
                                                    {"Automatics", "Automatic"},
                                                    {"Fastcodes", "Fastcode"},
                                                    {"Transactions", "Transaction"}};

// The element children of each list of a year, in kYearLists' order; -1 for
// a list the year lacks.
using ListCounts = std::array<int, kListCount>;
inline constexpr ListCounts kNoLists {-1, -1, -1, -1, -1};

// The attributes the writer writes for the program's elements, in order;
// records first, as they are by far the most frequent. Defined in
// XmlFormat.cpp, where each record's attributes come from its record's table
// (the one description of its attributes, members and encodings that the
// writer and both readers use).
struct KnownTag {
    const char *tag;
    std::span<const char *const> attributes;
};
inline constexpr int kKnownTagCount = 7;
extern const KnownTag kKnownTags[kKnownTagCount];

// The layout puts a line break before a start tag whose name begins with
// one of these: the Year and its lists.
template<class StartsWith> bool breaksBeforeTag(StartsWith &&startsWith)
{
    if (startsWith(kYearTag))
        return true;
    for (const YearList &l : kYearLists) {
        if (startsWith(l.list))
            return true;
    }
    return false;
}

// Whether the reading of a year may stop once an end signal has come
// (platform/EndSignals.h): only where the year read is thrown away with the
// program, never where it is stored again.
enum class YearReading { Whole, StopForEnd };

}   // namespace DataFileXml
