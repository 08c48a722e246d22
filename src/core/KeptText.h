#pragma once
// The characters a record's text can keep: every character XML 1.0 carries,
// which is all but the control characters other than TAB, LF and CR, U+FFFE,
// U+FFFF and unpaired surrogates. The data file cannot hold the others at
// all, so they are dropped where text comes in (a field as it is typed or
// pasted into, each line an import reads) and again as the file is written:
// what a window shows is what the file keeps.

#include <QString>
#include <QStringView>
#include <QtGlobal>

inline bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the text holds only characters a record keeps.
bool IsXmlSafe(QStringView text);

// The text without the characters it cannot keep; *dropped (may be null)
// gets how many were left out, a surrogate counting one. Every other
// character, markup characters and line breaks included, stays.
QString xmlSafe(const QString &text, qsizetype *dropped = nullptr);

// What an import says of the characters it left out, `holder` naming what
// held them ("The statement"): "The statement held 3 characters that a data
// file cannot keep (control characters); they were left out." Empty when
// none were.
QString DroppedCharactersSentence(qsizetype dropped, const QString &holder);
