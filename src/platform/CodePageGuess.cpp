#include "platform/CodePageGuess.h"

#include "platform/CodePages.h"

#include <QChar>
#include <QHash>
#include <QLocale>

#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/uset.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <mutex>

namespace {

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
    if (detected.startsWith("UTF-") || detected == "ASCII" || !IsCodePage(detected))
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

