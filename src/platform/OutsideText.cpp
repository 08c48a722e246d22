/*
 * Turns bytes from files written elsewhere into text in two passes over the same bytes. The look
 * pass finds any byte order mark in the first bytes (bom), splits the rest into lines (lines) and
 * gives each line that is not valid UTF-8 to the code-page evidence, keeping the first such line
 * for a sample. lookedAll settles the code page and resets the mark and line state. The read pass
 * gives UTF-8 lines as UTF-8, the other lines in that code page, and UTF-16 through utf16, with
 * every line end kept as it was. GuessSentence turns the guess into a message.
 */
#include "platform/OutsideText.h"

#include <QChar>
#include <QStringDecoder>

#include <algorithm>

QString EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    }
    // Empty for a value outside the three enumerators.
    return QString();
}

bool IsUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // A lead byte sets how many continuation bytes follow and the range the first of them may
        // take; any other lead byte fails at once, continuation bytes 0x80-0xBF and 0xC0, 0xC1 and
        // 0xF5-0xFF included.
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;   // the second byte's range
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                low = 0xA0;   // no overlong form
            else if (b == 0xED)
                high = 0x9F;   // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;   // nothing above U+10FFFF
        } else {
            return false;
        }
        // Fewer than more + 1 bytes are left, so the sequence is cut off: with n = 5, i = 3 and a
        // lead of 0xE2 (more = 2), n - i = 2 fails.
        if (n - i <= more)
            return false;
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += more + 1;
    }
    return true;
}

namespace {

// Valid UTF-8 as it stands: a U+FEFF at the start of a line is text of the
// line, not a mark Qt's plain conversion would drop.
QString fromUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

}   // namespace

// ---------------------------------------------------------------- strings

void OutsideStrings::look(QByteArrayView bytes)
{
    // Only strings that are not UTF-8 count as evidence, because a UTF-8 string is read as UTF-8
    // whatever code page is chosen.
    if (!IsUtf8(bytes))
        m_evidence.add(bytes);
}

QByteArray OutsideStrings::codePage()
{
    // A string the look missed is read as the rest are, or as the locale
    // gives when none was looked at.
    return m_evidence.codePage();
}

QString OutsideStrings::read(QByteArrayView bytes)
{
    return IsUtf8(bytes) ? fromUtf8(bytes) : DecodeCodePage(bytes, codePage());
}

// ---------------------------------------------------------------- a file

bool OutsideTextReader::bom(QByteArrayView &piece, bool atEnd)
{
    // Once the mark is told, every later piece passes through unchanged.
    if (m_headDone)
        return true;
    m_head += piece;
    // With fewer than three bytes so far and more to come, the bytes wait in m_head and this piece
    // yields nothing. At the end, the mark is judged on whatever arrived, even a single byte.
    if (m_head.size() < 3 && !atEnd)
        return false;
    qsizetype mark = 0;
    if (m_head.startsWith("\xEF\xBB\xBF")) {
        m_guess.declared = TextEncoding::Utf8;
        mark = 3;
    } else if (m_head.startsWith("\xFF\xFE")) {
        m_guess.declared = TextEncoding::Utf16LE;
        mark = 2;
    } else if (m_head.startsWith("\xFE\xFF")) {
        m_guess.declared = TextEncoding::Utf16BE;
        mark = 2;
    }
    m_headDone = true;
    // The piece becomes all the gathered head bytes after the mark, so bytes held back from
    // earlier pieces are handed on with this one: pieces "\xEF" and then "\xBB\xBFab" give "ab" on
    // the second call.
    piece = QByteArrayView(m_head).sliced(mark);
    return true;
}

// Calls fn(line, end, counted) for each line ended in the piece (end: the
// '\r' or '\n' that ends it; 0 for the text after the last line end, at the
// end). The LF of a CR LF comes as an empty line that is not counted.
template<typename Fn> void OutsideTextReader::lines(QByteArrayView piece, bool atEnd, Fn &&fn)
{
    // Each line end hands on the bytes since the previous end, joined to any line carried from
    // earlier pieces. m_afterCr carries a CR across pieces: "a\r" then "\nb" gives "a" at '\r',
    // then an uncounted empty line at '\n', then "b" at the end.
    qsizetype start = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c != '\n' && c != '\r')
            continue;
        QByteArrayView line = piece.sliced(start, i - start);
        if (!m_carry.isEmpty()) {
            m_carry += line;
            line = m_carry;
        }
        fn(line, c, !(c == '\n' && m_afterCr && line.isEmpty()));
        m_carry.clear();
        m_afterCr = c == '\r';
        start = i + 1;
    }
    // Bytes after the last line end wait in m_carry for the next piece; only at the end do they
    // become a line of their own, with end 0.
    m_carry += piece.sliced(start);
    if (atEnd && !m_carry.isEmpty()) {
        fn(QByteArrayView(m_carry), char(0), true);
        m_carry.clear();
    }
}

void OutsideTextReader::lookAtLine(QByteArrayView line)
{
    if (IsUtf8(line))
        return;
    // m_line already counts this line, so firstLine starts from 1; only the first such line's
    // bytes are kept, for the sample.
    if (m_guess.firstLine == 0) {
        m_guess.firstLine = m_line;
        m_firstLine = line.toByteArray();
    } else {
        ++m_guess.moreLines;
    }
    m_evidence.add(line);
}

void OutsideTextReader::look(QByteArrayView piece)
{
    // Nothing is looked at while the mark is undecided, and a UTF-16 file gives no evidence and so
    // no guess.
    if (!bom(piece, false))
        return;
    if (m_guess.declared != TextEncoding::Utf8)
        return;
    // bom() may point piece into m_head, which lines() leaves alone.
    lines(piece, false, [this](QByteArrayView line, char, bool counted) {
        if (counted)
            ++m_line;
        lookAtLine(line);
    });
}

void OutsideTextReader::lookedAll()
{
    QByteArrayView rest;
    // An empty rest still lets bom decide a file shorter than three bytes and hand on the bytes it
    // held; lines then gives the last line that has no end.
    if (bom(rest, true) && m_guess.declared == TextEncoding::Utf8) {
        lines(rest, true, [this](QByteArrayView line, char, bool counted) {
            if (counted)
                ++m_line;
            lookAtLine(line);
        });
    }
    // The column is the index of the first decoded character at or above 0x80, or the line's
    // length when there is none.
    if (m_guess.guessed()) {
        m_guess.codePage = m_evidence.codePage();
        m_guess.line = DecodeCodePage(m_firstLine, m_guess.codePage);
        const auto high = std::find_if(m_guess.line.cbegin(), m_guess.line.cend(),
                                       [](QChar c) { return c.unicode() >= 0x80; });
        m_guess.column = high - m_guess.line.cbegin();
    }
    m_firstLine.clear();
    // The second pass starts again from the first byte.
    m_head.clear();
    m_headDone = false;
    m_carry.clear();
    m_afterCr = false;
}

void OutsideTextReader::readLine(QByteArrayView line, QString &out) const
{
    out += IsUtf8(line) ? fromUtf8(line) : DecodeCodePage(line, m_guess.codePage);
}

QString OutsideTextReader::utf16(QByteArrayView piece, bool atEnd)
{
    QString out;
    // Two bytes give one code unit. A leftover byte stays in m_carry and opens the next piece, and
    // a high surrogate waits in m_highSurrogate, so a pair split between pieces still joins.
    out.reserve((m_carry.size() + piece.size()) / 2 + 1);
    QByteArrayView bytes = piece;
    if (!m_carry.isEmpty()) {
        m_carry += piece;
        bytes = m_carry;
    }
    const bool little = m_guess.declared == TextEncoding::Utf16LE;
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const char16_t unit = little ? char16_t(b0 | (b1 << 8)) : char16_t((b0 << 8) | b1);
        // A high surrogate not followed by a low one becomes U+FFFD, and the unit after it is then
        // read on its own; a lone low surrogate also becomes U+FFFD.
        if (m_highSurrogate) {
            if (QChar::isLowSurrogate(unit)) {
                out += QChar(m_highSurrogate);
                out += QChar(unit);
                m_highSurrogate = 0;
                continue;
            }
            out += QChar(0xFFFD);
            m_highSurrogate = 0;
        }
        if (QChar::isHighSurrogate(unit))
            m_highSurrogate = unit;
        else
            out += QChar(QChar::isLowSurrogate(unit) ? char16_t(0xFFFD) : unit);
    }
    const QByteArray odd = bytes.sliced(i).toByteArray();
    m_carry = odd;
    // At the end, a waiting high surrogate and an odd last byte each add one U+FFFD.
    if (atEnd) {
        if (m_highSurrogate)
            out += QChar(0xFFFD);
        if (!m_carry.isEmpty())
            out += QChar(0xFFFD);
        m_highSurrogate = 0;
        m_carry.clear();
    }
    return out;
}

QString OutsideTextReader::read(QByteArrayView piece)
{
    // Returns empty while the mark is undecided; those bytes come out with the next piece.
    if (!bom(piece, false))
        return QString();
    if (m_guess.declared != TextEncoding::Utf8)
        return utf16(piece, false);
    QString out;
    out.reserve(piece.size() + m_carry.size());
    // Each line's end character is appended as it was, so CR LF, LF and a lone CR pass through
    // unchanged; the empty line between CR and LF adds only its LF.
    lines(piece, false, [&](QByteArrayView line, char end, bool) {
        readLine(line, out);
        out += QLatin1Char(end);
    });
    return out;
}

QString OutsideTextReader::readRest()
{
    QByteArrayView rest;
    if (!bom(rest, true))
        return QString();
    if (m_guess.declared != TextEncoding::Utf8)
        return utf16(rest, true);
    QString out;
    // The last line comes with end 0 and gets no end character.
    lines(rest, true, [&](QByteArrayView line, char end, bool) {
        readLine(line, out);
        if (end)
            out += QLatin1Char(end);
    });
    return out;
}

OutsideText ReadOutsideText(QByteArrayView bytes)
{
    // One reader serves both passes over the one whole buffer, in the order the class needs: look,
    // lookedAll, read, readRest.
    OutsideTextReader reader;
    reader.look(bytes);
    reader.lookedAll();
    OutsideText result;
    result.text = reader.read(bytes);
    result.text += reader.readRest();
    result.guess = reader.guess();
    return result;
}

QString GuessSentence(const TextGuess &guess, qsizetype begin, qsizetype end)
{
    if (!guess.guessed())
        return QString();
    constexpr qsizetype kSample = 40;
    // A little of what stands before the first character not ASCII, so the
    // sample holds that character however far into the line it stands.
    constexpr qsizetype kBefore = 12;
    const QStringView line(guess.line);
    begin = std::clamp<qsizetype>(begin, 0, line.size());
    end = std::clamp<qsizetype>(end, begin, line.size());
    QStringView part = line.sliced(begin, end - begin);
    // The column is made relative to the part; a first non-ASCII character outside the part is
    // clamped to the part's nearer edge.
    const qsizetype column = std::clamp<qsizetype>(guess.column - begin, 0, part.size());
    // Trimmed as a whole: the character stays inside what is shown.
    const qsizetype lead = std::find_if(part.begin(), part.end(), [](QChar c) { return !c.isSpace(); }) - part.begin();
    part = part.trimmed();
    const qsizetype at = std::clamp<qsizetype>(column - lead, 0, part.size());
    QString shown;
    if (part.size() <= kSample) {
        shown = part.toString();
    } else {
        // For a line of 100 characters with begin 0, end 100, column 70, two leading spaces and
        // none trailing, the trimmed part has 98 characters and at = 68. Then from = clamp(56, 0,
        // 58) = 56, and the sample is an ellipsis, characters 56 to 95, and a closing ellipsis.
        const qsizetype from = std::clamp<qsizetype>(at - kBefore, 0, part.size() - kSample);
        shown = (from > 0 ? QString(QChar(0x2026)) : QString()) + part.sliced(from, kSample).toString()
            + (from + kSample < part.size() ? QString(QChar(0x2026)) : QString());
    }
    const QString lineNumber = QString::number(guess.firstLine);
    const QString encoding = CodePageName(guess.codePage);
    if (guess.moreLines == 0)
        return QStringLiteral("Line %1 is not UTF-8; it was read as %2: \"%3\".").arg(lineNumber, encoding, shown);
    return QStringLiteral("Line %1 and %2 more are not UTF-8; they were read as %3: \"%4\".")
        .arg(lineNumber, QString::number(guess.moreLines), encoding, shown);
}
