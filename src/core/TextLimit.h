#pragma once
// The longest text a record keeps: a description, a name, an account number,
// a favourite's amount as typed. Far above any real one, it bounds what every
// reader of outside text takes (the data file, the exchange files, QIF
// statements) and what the entry windows accept, so that no file can make the
// program hold or show a text of any size, and a file the program writes
// always opens again.
//
// Counted as QString counts: UTF-16 code units, one for nearly every
// character and two for a character beyond the Basic Multilingual Plane.

#include <QString>
#include <QtGlobal>

inline constexpr int kMaxTextLength = 64 * 1024;

inline bool TextFits(qsizetype length)
{
    return length <= kMaxTextLength;
}

// What a reader says of a text past the limit, for its message to begin or
// end with: `what` names the field and its record ("the description of
// transaction 3 of the year 2006"), `length` is the text's length: "the
// description of transaction 3 of the year 2006 is 70000 characters long; a
// text may be at most 65536 characters long."
QString TextTooLongMessage(const QString &what, qsizetype length);
