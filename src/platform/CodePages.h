#pragma once
// Code pages by name: decoding bytes in one (ICU's converters), the name a
// user knows it by, and the code page a locale's language is written in.
// The reader of outside text and the guess of a file's code page both come
// here for every byte they turn into text.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QLocale;

// Code pages by the names ICU's converters know them by.
namespace CodePages {
inline constexpr char Windows1250[] = "windows-1250";
inline constexpr char Windows1251[] = "windows-1251";
inline constexpr char Windows1252[] = "windows-1252";
inline constexpr char Windows1253[] = "windows-1253";
inline constexpr char Windows1254[] = "windows-1254";
inline constexpr char Windows1255[] = "windows-1255";
inline constexpr char Windows1256[] = "windows-1256";
inline constexpr char Windows1257[] = "windows-1257";
inline constexpr char Windows1258[] = "windows-1258";
inline constexpr char Windows874[] = "windows-874";
inline constexpr char ShiftJis[] = "Shift_JIS";
inline constexpr char Gb18030[] = "GB18030";
inline constexpr char Big5[] = "Big5";
inline constexpr char EucKr[] = "windows-949";   // Unified Hangul Code, EUC-KR's superset
inline constexpr char MacRoman[] = "macintosh";
}   // namespace CodePages

// The name a user knows a code page by, one spelling for each whatever
// spelling it is given in: "Windows-1250", "ISO-8859-2", "Shift_JIS",
// "EUC-KR", "Mac Roman".
QString CodePageName(QByteArrayView codePage);

// The code page text of the locale's language is written in where nothing
// says otherwise: the Windows code page of the language (Windows-1250 for
// Central Europe, 1251 for Cyrillic, 1253 Greek, 1254 Turkish, 1255 Hebrew,
// 1256 Arabic script, 1257 Baltic, 1258 Vietnamese, 874 Thai; Shift_JIS for
// Japanese, GB18030 for Chinese, Big5 for Chinese of Taiwan, Hong Kong and
// Macao, EUC-KR for Korean), Windows-1252 for every other.
QByteArray LocaleCodePage(const QLocale &locale);

// Bytes in a code page (CodePages or any name ICU knows); nothing C1, and
// U+FFFD for a byte with no character; a letter written apart from its
// accent composed (Unicode's NFC). Empty for a code page ICU lacks.
QString DecodeCodePage(QByteArrayView bytes, QByteArrayView codePage);

// Whether ICU has a converter of that name.
bool IsCodePage(QByteArrayView codePage);
