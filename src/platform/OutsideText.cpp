#include "platform/OutsideText.h"

#include <QChar>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>

#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uset.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <mutex>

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

namespace {

// Valid UTF-8 as it stands: a U+FEFF at the start of a line is text of the
// line, not a mark Qt's plain conversion would drop.
QString fromUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

}   // namespace

// ---------------------------------------------------------------- code pages

namespace {

struct ConverterClose {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// ICU's own substitute for a byte without a character is U+001A in some
// code pages, a control character the user cannot see: every such byte is
// U+FFFD here.
void toReplacement(const void *, UConverterToUnicodeArgs *args, const char *, int32_t, UConverterCallbackReason reason,
                   UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

Converter openConverter(QByteArrayView codePage)
{
    // ICU takes no name for its default converter, which is no code page.
    if (codePage.isEmpty())
        return nullptr;
    UErrorCode err = U_ZERO_ERROR;
    Converter c(ucnv_open(codePage.toByteArray().constData(), &err));
    if (U_FAILURE(err))
        return nullptr;
    ucnv_setToUCallBack(c.get(), toReplacement, nullptr, nullptr, nullptr, &err);
    return c;
}

QString decodeWith(UConverter *c, QByteArrayView bytes)
{
    ucnv_resetToUnicode(c);
    // Most code pages give at most a character a byte; a few give two (a
    // letter and its accent), and then the text grows until all is read.
    QString text;
    qsizetype written = 0;
    const char *in = bytes.data();
    const char *end = in + bytes.size();
    UErrorCode err = U_BUFFER_OVERFLOW_ERROR;
    while (err == U_BUFFER_OVERFLOW_ERROR) {
        text.resize(written + (end - in) + 16);
        UChar *start = reinterpret_cast<UChar *>(text.data());
        UChar *out = start + written;
        err = U_ZERO_ERROR;
        ucnv_toUnicode(c, &out, start + text.size(), &in, end, nullptr, true, &err);
        written = out - start;
    }
    text.truncate(written);
    // A code page that maps a byte to a C1 control character (Windows-1252's
    // undefined five, say) leaves it without a letter.
    for (QChar &ch : text)
        if (ch.unicode() >= 0x80 && ch.unicode() <= 0x9F)
            ch = QChar(0xFFFD);
    return text;
}

// The Windows code page of the script an ISO-8859 page or a narrower
// multi-byte code is named for: the one writers of that script use, as a
// browser reads ISO-8859-1 as Windows-1252.
QByteArray windowsSuperset(QByteArray name)
{
    name = name.toUpper();
    static const QHash<QByteArray, QByteArray> superset = {
        {"ISO-8859-1", CodePages::Windows1252},  {"ISO-8859-15", CodePages::Windows1252},
        {"WINDOWS-1252", CodePages::Windows1252}, {"ISO-8859-2", CodePages::Windows1250},
        {"WINDOWS-1250", CodePages::Windows1250}, {"WINDOWS-1251", CodePages::Windows1251},
        {"ISO-8859-7", CodePages::Windows1253},  {"WINDOWS-1253", CodePages::Windows1253},
        {"ISO-8859-9", CodePages::Windows1254},  {"WINDOWS-1254", CodePages::Windows1254},
        {"ISO-8859-13", "windows-1257"},         {"ISO-8859-8", "windows-1255"},
        {"TIS-620", "windows-874"},              {"ISO-8859-11", "windows-874"},
        {"SHIFT_JIS", CodePages::ShiftJis},      {"GB2312", CodePages::Gb18030},
        {"GBK", CodePages::Gb18030},             {"GB18030", CodePages::Gb18030},
        {"BIG5", CodePages::Big5},               {"EUC-KR", CodePages::EucKr},
        {"UHC", CodePages::EucKr},
    };
    return superset.value(name, name);
}

// ------------------------------------------------ what a reading is worth

bool isLetter(QChar c)
{
    return c.isLetter() && c.category() != QChar::Letter_Modifier;
}

// The letters and punctuation of the languages a text in Windows-1252 or
// Mac Roman is written in, each with the number of languages that write it:
// every language of the locale data whose letters both code pages hold (so
// Icelandic and Estonian, which Mac Roman cannot write, do not count), by
// the characters the locale data lists for it.
struct WesternLetters {
    QHash<char16_t, int> languages;
};

// The characters the bytes 0x80-0xFF are in a code page.
QString highHalf(const char *codePage)
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes += char(b);
    return DecodeCodePage(bytes, codePage);
}

// The characters from U+0080 of one of a language's exemplar sets (its
// letters, its punctuation) in the locale data; strings ("ch") left out.
QString exemplar(const char *language, ULocaleDataExemplarSetType type)
{
    UErrorCode err = U_ZERO_ERROR;
    ULocaleData *data = ulocdata_open(language, &err);
    if (U_FAILURE(err))
        return QString();
    USet *set = ulocdata_getExemplarSet(data, nullptr, 0, type, &err);
    ulocdata_close(data);
    if (U_FAILURE(err))
        return QString();
    QString chars;
    const int32_t items = uset_getItemCount(set);
    for (int32_t i = 0; i < items; ++i) {
        UChar32 from = 0, to = 0;
        UErrorCode itemErr = U_ZERO_ERROR;
        if (uset_getItem(set, i, &from, &to, nullptr, 0, &itemErr) != 0)
            continue;
        for (UChar32 c = std::max<UChar32>(from, 0x80); c <= std::min<UChar32>(to, 0xFFFF); ++c)
            chars += QChar(char16_t(c));
    }
    uset_close(set);
    return chars;
}

// The characters from U+0080 that both Windows-1252 and Mac Roman hold.
const QString &heldByBoth()
{
    static const QString held = [] {
        const QString windows = highHalf(CodePages::Windows1252);
        const QString mac = highHalf(CodePages::MacRoman);
        QString both;
        for (const QChar c : windows)
            if (mac.contains(c))
                both += c;
        return both;
    }();
    return held;
}

// The letters of a language when both code pages hold them all.
QString westernLettersOf(const char *language)
{
    const QString letters = exemplar(language, ULOCDATA_ES_STANDARD);
    const QString &held = heldByBoth();
    for (const QChar c : letters)
        if (!held.contains(c))
            return QString();
    return letters;
}

const WesternLetters &westernLetters()
{
    static WesternLetters letters;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString &held = heldByBoth();
        QHash<char16_t, int> marks;
        // Languages by their own two letters: the regional variants add no
        // letter of their own.
        for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
            const char *language = uloc_getAvailable(i);
            if (qstrlen(language) != 2)
                continue;
            const QString standard = exemplar(language, ULOCDATA_ES_STANDARD);
            if (std::any_of(standard.begin(), standard.end(), [&](QChar c) { return !held.contains(c); }))
                continue;
            for (const QChar c : standard)
                ++letters.languages[c.unicode()];
            for (const QChar c : exemplar(language, ULOCDATA_ES_PUNCTUATION))
                if (held.contains(c))
                    ++marks[c.unicode()];
        }
        // Nearly every language writes the same marks, so a mark in its
        // place tells less than a letter: a quarter.
        constexpr int kMarkShare = 4;
        for (auto m = marks.cbegin(); m != marks.cend(); ++m)
            if (!letters.languages.contains(m.key()))
                letters.languages.insert(m.key(), std::max(1, m.value() / kMarkShare));
    });
    return letters;
}

// The letters of the default locale's language, when it is one the two
// code pages both write.
QString ownLetters()
{
    return westernLettersOf(
        QLocale::languageToCode(QLocale().language(), QLocale::ISO639Part1).toLatin1().constData());
}

enum class Case { Small, Capital, None };

Case caseOf(QChar c)
{
    if (!isLetter(c))
        return Case::None;
    if (c.isUpper())
        return Case::Capital;
    return c.isLower() ? Case::Small : Case::None;
}

// How well the characters not ASCII of a reading stand where they stand: a
// letter that keeps the case of the word around it counts for (by
// `weight`); a letter out of case or inside a number, punctuation inside a
// word, a symbol against a letter and a byte without a character count
// against. A letter standing alone, a word of its own, tells little.
// `weight` gives 0 for a letter that counts as out of place.
template<typename Weight> qint64 fitOf(QStringView text, Weight &&weight)
{
    constexpr qint64 kOutOfPlace = 3;
    constexpr qint64 kNoCharacter = 8;
    qint64 fit = 0;
    const auto at = [&](qsizetype i) { return i >= 0 && i < text.size() ? text[i] : QChar(u' '); };
    qsizetype lastClosing = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].category() == QChar::Punctuation_FinalQuote || text[i].category() == QChar::Punctuation_Close)
            lastClosing = i;
    bool opened = false;   // a quotation mark opened and not yet closed
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80)
            continue;
        if (c.unicode() == 0xFFFD) {
            fit -= kNoCharacter;
            continue;
        }
        const QChar before = at(i - 1), after = at(i + 1);
        if (!isLetter(c)) {
            if (c.isPunct()) {
                // A quotation mark counts where it opens a quotation
                // before a word and closes it after one (or, as an
                // apostrophe, inside one).
                const QChar::Category k = c.category();
                const bool opening = k == QChar::Punctuation_InitialQuote || k == QChar::Punctuation_Open;
                const bool closing = k == QChar::Punctuation_FinalQuote || k == QChar::Punctuation_Close;
                bool inPlace = false;
                if (opening)
                    inPlace = isLetter(after) && !isLetter(before) && lastClosing > i;
                else if (closing)
                    inPlace = isLetter(before) && (isLetter(after) ? k == QChar::Punctuation_FinalQuote : opened);
                opened = opening || (opened && !closing);
                const qint64 w = inPlace ? weight(c) : 0;
                if (w > 0)
                    fit += w;
                else if (isLetter(before) && isLetter(after))
                    fit -= kOutOfPlace;
            } else if (c.isSymbol() && (isLetter(before) || isLetter(after))) {
                fit -= kOutOfPlace;
            }
            continue;
        }
        if (before.isDigit() && after.isDigit()) {
            fit -= kOutOfPlace;
            continue;
        }
        bool outOfCase = false;
        switch (caseOf(c)) {
        case Case::Capital:
            // A capital starts a word or stands among capitals.
            outOfCase = caseOf(before) == Case::Small || (isLetter(before) && caseOf(after) == Case::Small);
            break;
        case Case::Small:
            // A small letter stands among small letters, or after the
            // capital a word starts with.
            outOfCase = caseOf(after) == Case::Capital
                || (caseOf(before) == Case::Capital && caseOf(at(i - 2)) == Case::Capital);
            break;
        case Case::None:
            break;
        }
        const qint64 w = outOfCase ? 0 : weight(c);
        if (w <= 0)
            fit -= kOutOfPlace;
        else if (isLetter(before) || isLetter(after))
            fit += w;
    }
    return fit;
}

// Any letter in case: the measure by which the detector's code page and the
// locale's are weighed against each other.
qint64 letterFit(QStringView text)
{
    return fitOf(text, [](QChar c) { return isLetter(c) ? 1 : 0; });
}

// The letters of the languages Windows-1252 and Mac Roman both write, each
// by how many write it, and much more where the user's own language does.
qint64 westernFit(QStringView text, const QString &own)
{
    constexpr int kOwnLanguage = 10;
    const WesternLetters &letters = westernLetters();
    return fitOf(text, [&](QChar c) {
        const QChar lower = c.toLower();
        return letters.languages.value(lower.unicode()) + (own.contains(lower) ? kOwnLanguage : 0);
    });
}

// Windows-1252 or Mac Roman for text the one or the other would read.
QByteArray windowsOrMac(const QByteArray &sample)
{
    const QString own = ownLetters();
    return westernFit(DecodeCodePage(sample, CodePages::MacRoman), own)
            > westernFit(DecodeCodePage(sample, CodePages::Windows1252), own)
        ? QByteArray(CodePages::MacRoman)
        : QByteArray(CodePages::Windows1252);
}

// How many bytes from 0x80 the text has: below this, too few for the
// detector to be sure of the language.
qsizetype highBytes(QByteArrayView bytes)
{
    return std::count_if(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

}   // namespace

QString CodePageName(QByteArrayView codePage)
{
    if (codePage == CodePages::MacRoman)
        return QStringLiteral("Mac Roman");
    if (codePage == CodePages::EucKr)
        return QStringLiteral("EUC-KR");
    const QString name = QString::fromLatin1(codePage);
    if (name.startsWith(QLatin1String("windows-")))
        return QLatin1String("Windows-") + name.mid(8);
    return name;
}

QByteArray LocaleCodePage(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Polish:
    case QLocale::Czech:
        return CodePages::Windows1250;
    case QLocale::Russian:
    case QLocale::Ukrainian:
        return CodePages::Windows1251;
    case QLocale::Greek:
        return CodePages::Windows1253;
    case QLocale::Turkish:
        return CodePages::Windows1254;
    case QLocale::Japanese:
        return CodePages::ShiftJis;
    case QLocale::Chinese:
        switch (locale.territory()) {
        case QLocale::Taiwan:
        case QLocale::HongKong:
        case QLocale::Macao:
            return CodePages::Big5;
        default:
            return locale.script() == QLocale::TraditionalChineseScript ? CodePages::Big5 : CodePages::Gb18030;
        }
    case QLocale::Korean:
        return CodePages::EucKr;
    default:
        return CodePages::Windows1252;
    }
}

QString DecodeCodePage(QByteArrayView bytes, QByteArrayView codePage)
{
    const Converter c = openConverter(codePage);
    return c ? decodeWith(c.get(), bytes) : QString();
}

struct CodePageEvidence::Detector {
    uchardet_t detector = uchardet_new();
    ~Detector() { uchardet_delete(detector); }
};

CodePageEvidence::CodePageEvidence() : m_detector(std::make_unique<Detector>()) { }

CodePageEvidence::~CodePageEvidence() = default;

void CodePageEvidence::add(QByteArrayView bytes)
{
    // The first lines are enough to tell the code page by, for the
    // detector and for weighing its choice: a large file is not read
    // through it whole.
    constexpr qsizetype kSample = 64 * 1024;
    if (m_sample.size() >= kSample)
        return;
    m_sample += bytes.toByteArray() + '\n';
    uchardet_handle_data(m_detector->detector, bytes.data(), size_t(bytes.size()));
    uchardet_handle_data(m_detector->detector, "\n", 1);
}

QByteArray CodePageEvidence::codePage()
{
    if (!m_codePage.isEmpty())
        return m_codePage;
    uchardet_data_end(m_detector->detector);
    // Bytes of text that is not UTF-8 are not UTF-8 or ASCII, whatever the
    // detector makes of a few of them.
    QByteArray detected = windowsSuperset(uchardet_get_charset(m_detector->detector));
    if (detected.startsWith("UTF-") || detected == "ASCII" || !openConverter(detected))
        detected.clear();
    const auto western = [this](const QByteArray &page) {
        return page == CodePages::Windows1252 ? windowsOrMac(m_sample) : page;
    };
    const QByteArray own = western(LocaleCodePage(QLocale()));
    m_codePage = own;
    if (!detected.isEmpty()) {
        detected = western(detected);
        // The detector decides where the text gives it enough to go by and
        // its reading stands at least as well as the locale's; on a few
        // characters it must read them better.
        constexpr qsizetype kEnough = 8;
        const qint64 byDetector = letterFit(DecodeCodePage(m_sample, detected));
        const qint64 byLocale = letterFit(DecodeCodePage(m_sample, own));
        if (highBytes(m_sample) >= kEnough ? byDetector >= byLocale : byDetector > byLocale)
            m_codePage = detected;
    }
    return m_codePage;
}

void OutsideStrings::look(QByteArrayView bytes)
{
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
    m_evidence.add(line);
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
    const qsizetype column = std::clamp<qsizetype>(guess.column - begin, 0, part.size());
    // Trimmed as a whole: the character stays inside what is shown.
    const qsizetype lead = std::find_if(part.begin(), part.end(), [](QChar c) { return !c.isSpace(); }) - part.begin();
    part = part.trimmed();
    const qsizetype at = std::clamp<qsizetype>(column - lead, 0, part.size());
    QString shown;
    if (part.size() <= kSample) {
        shown = part.toString();
    } else {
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
