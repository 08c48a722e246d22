/*
 * Checks text against the XML 1.0 character set of isXmlChar, strips what falls outside it while
 * counting the removals, and words a sentence about that count. IsXmlSafe is a quick scan that
 * lets xmlSafe return its input untouched, and only failing text is rebuilt character by
 * character.
 */
#include "core/KeptText.h"

bool IsXmlSafe(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // Everything from U+0020 below the surrogate range is allowed, so it needs no further
        // test.
        if (u >= 0x20 && u < 0xD800)
            continue;   // nearly every character
        // A well-formed pair encodes U+10000 to U+10FFFF, which is always allowed, so its low half
        // is skipped.
        if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u) || !isXmlChar(u))
            return false;
    }
    return true;
}

QString xmlSafe(const QString &text, qsizetype *dropped)
{
    if (dropped)
        *dropped = 0;
    if (IsXmlSafe(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(i + 1);
            ++i;
            continue;
        }
        // A lone surrogate is dropped and counted as one: "a", U+D800, "b" gives "ab" with
        // *dropped 1.
        if (!c.isSurrogate() && isXmlChar(c.unicode()))
            out += c;
        else if (dropped)
            ++*dropped;
    }
    return out;
}

QString DroppedCharactersSentence(qsizetype dropped, const QString &holder)
{
    if (dropped <= 0)
        return QString();
    return dropped == 1
        ? QStringLiteral("%1 held 1 character that a data file cannot keep (a control character); it was left out.")
              .arg(holder)
        : QStringLiteral("%1 held %2 characters that a data file cannot keep (control characters); they were left "
                         "out.")
              .arg(holder)
              .arg(dropped);
}
