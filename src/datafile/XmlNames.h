#pragma once
// The names of the data file's own elements, each written once: the lists of
// a year with the record each holds, and the attributes the writer writes
// for every element it knows, in the order it writes them. The writer, the
// byte readers, the full parser and the check of a file's counts all read
// them from here.

#include <array>
#include <initializer_list>

namespace DataFileXml {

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
// records first, as they are by far the most frequent.
struct KnownTag {
    const char *tag;
    std::initializer_list<const char *> attributes;
};
inline const KnownTag kKnownTags[] = {
    {"Transaction",
     {"Desc", "Acnt", "ToAcnt", "Amnt", "Day", "Mnth", "Kind", "Exp", "Trans", "Tick", "Omit"}},
    {"Account", {"Desc", "Numb", "Init", "Final", "Bank"}},
    {"Category", {"Desc", "Numb", "Amnt", "ToAcnt", "CatNum", "Exp", "Trans"}},
    {"Automatic", {"Name", "Amnt", "Kind", "Start", "Day", "Freq"}},
    {"Fastcode", {"Name", "Amnt", "Cat"}},
    {"Year",
     {"Date", kYearLists[0].list, kYearLists[1].list, kYearLists[2].list, kYearLists[3].list,
      kYearLists[4].list}},
    {"Global", {"Minor", "Major", "First", "Final", "Start"}},
};

// The layout puts a line break before a start tag whose name begins with
// one of these: the Year and its lists.
template<class StartsWith> bool breaksBeforeTag(StartsWith &&startsWith)
{
    if (startsWith("Year"))
        return true;
    for (const YearList &l : kYearLists) {
        if (startsWith(l.list))
            return true;
    }
    return false;
}

}   // namespace DataFileXml
