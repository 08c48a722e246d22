#pragma once
// The one reader of text from files written elsewhere (bank statements,
// exchange files, old year files): bytes in, text out, and what it guessed.
// The readers above it see only text.
//
// - A byte order mark of UTF-8, UTF-16LE or UTF-16BE is honoured and dropped.
//   UTF-16 is read whole; a surrogate without its pair, or an odd last byte,
//   becomes U+FFFD.
// - Otherwise each line that is valid UTF-8 is read as UTF-8, and every other
//   line in one code page for the whole file (CodePageEvidence): the one a
//   charset detector with language models (uchardet) names for those lines,
//   the Windows code page where it names the ISO-8859 page of the same
//   script; where it is unsure, the code page of the user's locale
//   (LocaleCodePage). Where the choice is Windows-1252, Mac Roman, which the
//   detector does not know, is weighed against it by the letters of the
//   languages both write. Lines end at LF, CR LF or a lone CR, as every
//   reader above counts them.
// - Text read in a code page never holds a C1 control character
//   (U+0080-U+009F): a byte the code page leaves undefined (Windows-1252's
//   0x81, 0x8D, 0x8F, 0x90, 0x9D) or a broken multi-byte sequence reads as
//   U+FFFD, which shows the user that a byte had no letter.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

class QLocale;

// What a byte order mark declares.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

// "UTF-8", "UTF-16LE", "UTF-16BE".
QString EncodingName(TextEncoding encoding);

// Code pages by the names ICU's converters know them by.
namespace CodePages {
inline constexpr char Windows1250[] = "windows-1250";
inline constexpr char Windows1251[] = "windows-1251";
inline constexpr char Windows1252[] = "windows-1252";
inline constexpr char Windows1253[] = "windows-1253";
inline constexpr char Windows1254[] = "windows-1254";
inline constexpr char ShiftJis[] = "Shift_JIS";
inline constexpr char Gb18030[] = "GB18030";
inline constexpr char Big5[] = "Big5";
inline constexpr char EucKr[] = "windows-949";   // Unified Hangul Code, EUC-KR's superset
inline constexpr char MacRoman[] = "macintosh";
}   // namespace CodePages

// The name a user knows a code page by: "Windows-1250", "Shift_JIS",
// "EUC-KR", "Mac Roman".
QString CodePageName(QByteArrayView codePage);

// The code page text of the locale's language is written in where nothing
// says otherwise: Windows-1250 for Polish and Czech, Windows-1251 for
// Russian and Ukrainian, Windows-1253 for Greek, Windows-1254 for Turkish,
// Shift_JIS for Japanese, GB18030 for Chinese, Big5 for Chinese of Taiwan,
// Hong Kong and Macao, EUC-KR for Korean, Windows-1252 for every other.
QByteArray LocaleCodePage(const QLocale &locale);

// Bytes in a code page (CodePages or any name ICU knows); nothing C1, and
// U+FFFD for a byte with no character. Empty for a code page ICU lacks.
QString DecodeCodePage(QByteArrayView bytes, QByteArrayView codePage);

// The evidence of a file's text that is not UTF-8, piece after piece, and
// the code page it was written in: what the detector names, weighed against
// the code page of the default locale (QLocale()).
class CodePageEvidence {
public:
    CodePageEvidence();
    ~CodePageEvidence();
    CodePageEvidence(const CodePageEvidence &) = delete;
    CodePageEvidence &operator=(const CodePageEvidence &) = delete;

    // One line's (or string's) bytes.
    void add(QByteArrayView bytes);
    // The code page; once decided it stays.
    QByteArray codePage();

private:
    struct Detector;
    std::unique_ptr<Detector> m_detector;
    QByteArray m_sample;   // the first lines given, for weighing the candidates
    QByteArray m_codePage;
};

// What the reader guessed of a file: which lines were not UTF-8 and how they
// were read. Nothing was guessed of a file whose every line is UTF-8, or of
// one in UTF-16 (its byte order mark says so).
struct TextGuess {
    // The encoding a byte order mark declared; UTF-8 without one.
    TextEncoding declared = TextEncoding::Utf8;
    // The first line that is not UTF-8, from 1 (0: none), and how many more.
    qsizetype firstLine = 0;
    qsizetype moreLines = 0;
    // The code page those lines were read in (CodePages).
    QByteArray codePage;
    // The first such line as read, and where in it its first character
    // not ASCII stands, for a sample of the text.
    QString line;
    qsizetype column = 0;

    bool guessed() const { return firstLine > 0; }
};

// The text of a file's bytes, and what was guessed.
struct OutsideText {
    QString text;
    TextGuess guess;
};
OutsideText ReadOutsideText(QByteArrayView bytes);

// The sentence that says a guess, with a sample of the text the user can
// judge it by: "Line 12 and 3 more are not UTF-8; they were read as
// Windows-1250: "Łódź Biedronka"." ("Line 12 is not UTF-8; it was read as
// ..." for one line). Empty when nothing was guessed. The sample is the part
// of the guess's line from `begin` to `end` (the field that holds the first
// character not ASCII, say), cut to 40 characters around that character so
// the sample always shows it.
QString GuessSentence(const TextGuess &guess, qsizetype begin, qsizetype end);

// The same file read in pieces, so a large file is never held whole: every
// piece once through look(), then lookedAll(), then every piece again, in the
// same order, through read() and last readRest().
class OutsideTextReader {
public:
    void look(QByteArrayView piece);
    void lookedAll();
    const TextGuess &guess() const { return m_guess; }
    // The text of a piece. A line's text is given once its line end is read
    // (or by readRest), so at most one line is held between pieces.
    QString read(QByteArrayView piece);
    QString readRest();

private:
    // The first bytes, until a byte order mark can be told.
    bool bom(QByteArrayView &piece, bool atEnd);
    template<typename Fn> void lines(QByteArrayView piece, bool atEnd, Fn &&fn);
    void lookAtLine(QByteArrayView line);
    void readLine(QByteArrayView line, QString &out) const;
    QString utf16(QByteArrayView piece, bool atEnd);

    TextGuess m_guess;
    CodePageEvidence m_evidence;
    QByteArray m_head;   // the first bytes, up to three, before the mark is told
    bool m_headDone = false;
    QByteArray m_carry;   // a line not yet ended
    bool m_afterCr = false;
    qsizetype m_line = 0;   // lines ended so far
    QByteArray m_firstLine;
    char16_t m_highSurrogate = 0;
};

// Whether the bytes are wholly valid UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF).
bool IsUtf8(QByteArrayView bytes);

// Strings of a file without lines (an old year file's): every string's bytes
// once through look(), then each one read by the rule of a line, in the one
// code page the strings that are not UTF-8 give the file.
class OutsideStrings {
public:
    void look(QByteArrayView bytes);
    QByteArray codePage();
    QString read(QByteArrayView bytes);

private:
    CodePageEvidence m_evidence;
};
