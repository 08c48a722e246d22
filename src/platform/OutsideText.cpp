#include "platform/OutsideText.h"

#include <QChar>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// The characters of the bytes 0x80 to 0xFF. Written out here rather than
// asked of the system's codecs, which do not all know both encodings (and
// one reads Windows-1252's undefined bytes as C1 control characters).
constexpr std::array<char16_t, 128> kWindows1252 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,   // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,   // 88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,   // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,   // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,   // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,   // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,   // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,   // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,   // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,   // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,   // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,   // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,   // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,   // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,   // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,   // F8
};

// Mac OS Roman as of Mac OS 8.5, where 0xDB became the euro sign.
constexpr std::array<char16_t, 128> kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,   // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,   // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,   // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,   // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,   // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,   // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,   // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,   // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,   // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,   // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,   // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,   // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,   // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,   // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,   // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,   // F8
};

const std::array<char16_t, 128> &tableOf(TextEncoding eightBit)
{
    return eightBit == TextEncoding::MacRoman ? kMacRoman : kWindows1252;
}

// What a character is to the scorer.
enum class Kind { Small, Capital, Mark, Rare, Undefined, Other };

// Symbols seldom written in the text of accounts: where a byte reads as one
// of these, the other encoding likely fits better.
bool rare(char16_t c)
{
    static constexpr char16_t kRare[] = {
        0x00A4, 0x00A6, 0x00A8, 0x00AC, 0x00AD, 0x00AF, 0x00B4, 0x00B6, 0x00B8, 0x0131, 0x0192,
        0x02C6, 0x02C7, 0x02D8, 0x02D9, 0x02DA, 0x02DB, 0x02DC, 0x02DD, 0x03A9, 0x03C0, 0x2020,
        0x2021, 0x2030, 0x2039, 0x203A, 0x2044, 0x2202, 0x2206, 0x220F, 0x2211, 0x221A, 0x221E,
        0x222B, 0x2248, 0x2260, 0x2264, 0x2265, 0x25CA, 0xF8FF, 0xFB01, 0xFB02,
    };
    return std::find(std::begin(kRare), std::end(kRare), c) != std::end(kRare);
}

Kind kindOf(char16_t c)
{
    if (c == 0xFFFD)
        return Kind::Undefined;
    if (rare(c))
        return Kind::Rare;
    const QChar q(c);
    if (q.isUpper())
        return Kind::Capital;
    if (q.isLetter())
        return Kind::Small;
    return Kind::Mark;
}

struct KindTable {
    std::array<Kind, 128> kinds {};
    explicit KindTable(const std::array<char16_t, 128> &table)
    {
        for (size_t i = 0; i < table.size(); ++i)
            kinds[i] = kindOf(table[i]);
    }
};

// The kind of the byte at i of `bytes` in an encoding; Other outside the bytes.
Kind byteKind(QByteArrayView bytes, qsizetype i, const KindTable &t)
{
    if (i < 0 || i >= bytes.size())
        return Kind::Other;
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80)
        return t.kinds[b - 0x80];
    if (b >= 'a' && b <= 'z')
        return Kind::Small;
    if (b >= 'A' && b <= 'Z')
        return Kind::Capital;
    return Kind::Other;
}

bool letter(Kind k)
{
    return k == Kind::Small || k == Kind::Capital;
}

// How well the byte at i fits an encoding, by what it stands between.
int fit(QByteArrayView bytes, qsizetype i, const KindTable &t)
{
    const Kind before = byteKind(bytes, i - 1, t);
    const Kind after = byteKind(bytes, i + 1, t);
    switch (byteKind(bytes, i, t)) {
    case Kind::Undefined:
        return -4;
    case Kind::Rare:
        return -1;
    case Kind::Mark:   // punctuation stands between words, not inside one
        return letter(before) && letter(after) ? -2 : 1;
    case Kind::Small:   // an accented letter stands inside a word
        return int(letter(before)) + int(letter(after));
    case Kind::Capital:   // a capital does not follow a small letter in a word
        if (letter(before) && (before == Kind::Small || after == Kind::Small))
            return -2;
        return letter(before) || letter(after) ? 1 : 0;
    case Kind::Other:
        break;
    }
    return 0;
}

}   // namespace

QString EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case TextEncoding::MacRoman:
        return QStringLiteral("Mac Roman");
    }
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

qint64 EightBitScore(QByteArrayView bytes)
{
    static const KindTable windows(kWindows1252);
    static const KindTable mac(kMacRoman);
    qint64 score = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            score += fit(bytes, i, mac) - fit(bytes, i, windows);
    return score;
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

QString ReadEightBit(QByteArrayView bytes, TextEncoding eightBit)
{
    const std::array<char16_t, 128> &table = tableOf(eightBit);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : table[b - 0x80]);
    }
    return text;
}

void OutsideStrings::look(QByteArrayView bytes)
{
    if (!IsUtf8(bytes))
        m_score += EightBitScore(bytes);
}

QString OutsideStrings::read(QByteArrayView bytes) const
{
    return IsUtf8(bytes) ? fromUtf8(bytes) : ReadEightBit(bytes, eightBit());
}

// ---------------------------------------------------------------- a file

bool OutsideTextReader::bom(QByteArrayView &piece, bool atEnd)
{
    if (m_headDone)
        return true;
    m_head += piece;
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
    piece = QByteArrayView(m_head).sliced(mark);
    return true;
}

// Calls fn(line, end, counted) for each line ended in the piece (end: the
// '\r' or '\n' that ends it; 0 for the text after the last line end, at the
// end). The LF of a CR LF comes as an empty line that is not counted.
template<typename Fn> void OutsideTextReader::lines(QByteArrayView piece, bool atEnd, Fn &&fn)
{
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
    if (m_guess.firstLine == 0) {
        m_guess.firstLine = m_line;
        m_firstLine = line.toByteArray();
    } else {
        ++m_guess.moreLines;
    }
    m_score += EightBitScore(line);
}

void OutsideTextReader::look(QByteArrayView piece)
{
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
    if (bom(rest, true) && m_guess.declared == TextEncoding::Utf8) {
        lines(rest, true, [this](QByteArrayView line, char, bool counted) {
            if (counted)
                ++m_line;
            lookAtLine(line);
        });
    }
    m_guess.eightBit = m_score > 0 ? TextEncoding::MacRoman : TextEncoding::Windows1252;
    if (m_guess.guessed()) {
        m_guess.line = ReadEightBit(m_firstLine, m_guess.eightBit);
        const auto high = std::find_if(m_firstLine.cbegin(), m_firstLine.cend(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        m_guess.column = high - m_firstLine.cbegin();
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
    out += IsUtf8(line) ? fromUtf8(line) : ReadEightBit(line, m_guess.eightBit);
}

QString OutsideTextReader::utf16(QByteArrayView piece, bool atEnd)
{
    QString out;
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
    if (!bom(piece, false))
        return QString();
    if (m_guess.declared != TextEncoding::Utf8)
        return utf16(piece, false);
    QString out;
    out.reserve(piece.size() + m_carry.size());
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
    lines(rest, true, [&](QByteArrayView line, char end, bool) {
        readLine(line, out);
        if (end)
            out += QLatin1Char(end);
    });
    return out;
}

OutsideText ReadOutsideText(QByteArrayView bytes)
{
    OutsideTextReader reader;
    reader.look(bytes);
    reader.lookedAll();
    OutsideText result;
    result.text = reader.read(bytes);
    result.text += reader.readRest();
    result.guess = reader.guess();
    return result;
}

QString GuessSentence(const TextGuess &guess, QStringView sample)
{
    if (!guess.guessed())
        return QString();
    constexpr qsizetype kSample = 40;
    QString shown = sample.trimmed().toString();
    if (shown.size() > kSample)
        shown = shown.left(kSample) + QChar(0x2026);
    const QString line = QString::number(guess.firstLine);
    const QString encoding = EncodingName(guess.eightBit);
    if (guess.moreLines == 0)
        return QStringLiteral("Line %1 is not UTF-8; it was read as %2: \"%3\".").arg(line, encoding, shown);
    return QStringLiteral("Line %1 and %2 more are not UTF-8; they were read as %3: \"%4\".")
        .arg(line, QString::number(guess.moreLines), encoding, shown);
}
