#pragma once
// The one reader of text from files written elsewhere (bank statements,
// exchange files, old year files): bytes in, text out, and what it guessed.
// The readers above it see only text.
//
// - A byte order mark of UTF-8, UTF-16LE or UTF-16BE is honoured and dropped.
//   UTF-16 is read whole; a surrogate without its pair, or an odd last byte,
//   becomes U+FFFD.
// - Otherwise each line that is valid UTF-8 is read as UTF-8, and every other
//   line in one code page for the whole file, guessed from those lines
//   (CodePageEvidence, platform/CodePageGuess.h) and decoded by
//   DecodeCodePage (platform/CodePages.h). Lines end at LF, CR LF or a lone
//   CR, as every reader above counts them.
// - Text read in a code page never holds a C1 control character
//   (U+0080-U+009F): a byte the code page leaves undefined (Windows-1252's
//   0x81, 0x8D, 0x8F, 0x90, 0x9D) or a broken multi-byte sequence reads as
//   U+FFFD, which shows the user that a byte had no letter.

#include "platform/CodePageGuess.h"
#include "platform/CodePages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// What a byte order mark declares.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

// "UTF-8", "UTF-16LE", "UTF-16BE".
QString EncodingName(TextEncoding encoding);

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
