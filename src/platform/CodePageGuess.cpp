#include "platform/CodePageGuess.h"

#include "platform/CodePages.h"

#include <QChar>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/uset.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <mutex>

namespace {

// Whether the bytes hold one from 0x80 to 0x9F, where no ISO-8859 page
// puts a letter and every Windows page does.
bool hasC1Bytes(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char b) {
        const auto u = static_cast<unsigned char>(b);
        return u >= 0x80 && u <= 0x9F;
    });
}

// The ISO-8859 pages whose letters stand elsewhere in the Windows page of
// the same script (ISO-8859-2's "ś" is Windows-1250's "ą"), and that
// Windows page.
struct ScriptPages {
    const char *iso;
    const char *windows;
};
constexpr ScriptPages kScripts[] = {
    {"ISO-8859-2", CodePages::Windows1250},  {"ISO-8859-16", CodePages::Windows1250},
    {"ISO-8859-5", CodePages::Windows1251},  {"ISO-8859-7", CodePages::Windows1253},
    {"ISO-8859-8", CodePages::Windows1255},  {"ISO-8859-6", CodePages::Windows1256},
    {"ISO-8859-13", CodePages::Windows1257}, {"ISO-8859-4", CodePages::Windows1257},
    {"ISO-8859-15", CodePages::Windows1252},
};

// The code page to read what the detector names in, as ICU names it. A page
// a Windows page holds whole (ISO-8859-1 in Windows-1252, GB2312 in
// GB18030, EUC-KR in Windows-949) is read in that one, which also reads the
// bytes its writers add; another ISO-8859 page as named, or in the Windows
// page of its script where ICU lacks it. An unknown name is nothing.
QByteArray detectedCodePage(QByteArrayView detected)
{
    const QByteArray name = detected.toByteArray().toUpper();
    static const QHash<QByteArray, QByteArray> contained = {
        {"ISO-8859-1", CodePages::Windows1252}, {"ISO-8859-9", CodePages::Windows1254},
        {"TIS-620", CodePages::Windows874},     {"ISO-8859-11", CodePages::Windows874},
        {"GB2312", CodePages::Gb18030},         {"GBK", CodePages::Gb18030},
        {"EUC-KR", CodePages::EucKr},           {"UHC", CodePages::EucKr},
        {"SHIFT_JIS", CodePages::ShiftJis},     {"BIG5", CodePages::Big5},
    };
    QByteArray page = contained.value(name);
    if (page.isEmpty() && name.startsWith("WINDOWS-"))
        page = "windows-" + name.mid(8);
    if (page.isEmpty() && !IsCodePage(name)) {
        for (const ScriptPages &script : kScripts)
            if (name == script.iso)
                page = script.windows;
    }
    if (page.isEmpty())
        page = name;
    return IsCodePage(page) ? page : QByteArray();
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
QString exemplar(const char *language, ULocaleDataExemplarSetType type, uint32_t options = 0)
{
    UErrorCode err = U_ZERO_ERROR;
    ULocaleData *data = ulocdata_open(language, &err);
    if (U_FAILURE(err))
        return QString();
    USet *set = ulocdata_getExemplarSet(data, nullptr, options, type, &err);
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
    // An ASCII letter alone at the start of a line before one that is not
    // ASCII is a field's code (a statement's "P" before its payee), not the
    // start of the word: it stands as a space.
    const auto at = [&](qsizetype i) {
        if (i < 0 || i >= text.size())
            return QChar(u' ');
        const bool code = text[i].unicode() < 0x80 && text[i].isLetter() && (i == 0 || text[i - 1] == u'\n')
            && i + 1 < text.size() && text[i + 1].unicode() >= 0x80;
        return code ? QChar(u' ') : text[i];
    };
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
// A letter with two accents counts twice: Windows-1258 writes Vietnamese's
// tone apart from the letter it sits on, so one letter read is two bytes
// that stand where they should.
qint64 letterFit(QStringView text)
{
    return fitOf(text, [](QChar c) {
        if (!isLetter(c))
            return 0;
        if (c.decompositionTag() != QChar::Canonical)
            return 1;
        const QString parts = QString(c).normalized(QString::NormalizationForm_D);
        return std::max(1, int(std::count_if(parts.begin(), parts.end(), [](QChar p) { return p.isMark(); })));
    });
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

// The characters from U+0080 of a text.
QString highOf(QStringView text)
{
    QString high;
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            high += c;
    return high;
}

// Whether every character from U+0080 of a text is a letter of the one
// language.
bool lettersOf(const QString &high, const QString &letters)
{
    return !letters.isEmpty() && std::all_of(high.begin(), high.end(), [&](QChar c) { return letters.contains(c); });
}

// A language's letters from U+0080, capitals and small, for telling which
// language a text is written in. Romanian's s and t with the comma below are
// written with a cedilla in the code pages of its script, and count so.
QString lettersOfLanguage(const char *language)
{
    QString letters = exemplar(language, ULOCDATA_ES_STANDARD, USET_CASE_INSENSITIVE);
    const char16_t cedilla[][2] = {{u'\u0218', u'\u015E'}, {u'\u0219', u'\u015F'}, {u'\u021A', u'\u0162'},
                                   {u'\u021B', u'\u0163'}};
    for (const auto &pair : cedilla)
        if (letters.contains(QChar(pair[0])) && !letters.contains(QChar(pair[1])))
            letters += QChar(pair[1]);
    return letters;
}

// The letters of the default locale's language.
QString userLanguageLetters()
{
    return lettersOfLanguage(
        QLocale::languageToCode(QLocale().language(), QLocale::ISO639Part1).toLatin1().constData());
}

// The Windows page a page's script is written in: the page itself, or the
// Windows page of its ISO page, or Windows-1252 for Mac Roman.
QByteArray windowsOfScript(const QByteArray &page)
{
    if (page == CodePages::MacRoman)
        return CodePages::Windows1252;
    for (const ScriptPages &script : kScripts)
        if (page == script.iso)
            return script.windows;
    return page;
}

// The letters (capitals and small, from U+0080) of each language whose text
// is written in a code page where nothing says otherwise (LocaleCodePage),
// by that page.
const QHash<QByteArray, QList<QString>> &languagesOfPages()
{
    static const QHash<QByteArray, QList<QString>> pages = [] {
        QHash<QByteArray, QList<QString>> byPage;
        QSet<QByteArray> seen;
        for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
            char language[16] = {};
            UErrorCode err = U_ZERO_ERROR;
            uloc_getLanguage(uloc_getAvailable(i), language, sizeof language, &err);
            if (U_FAILURE(err) || seen.contains(language))
                continue;
            seen.insert(language);
            const QLocale locale(QString::fromLatin1(language));
            if (locale.language() == QLocale::C)
                continue;
            const QString letters = lettersOfLanguage(language);
            if (!letters.isEmpty())
                byPage[LocaleCodePage(locale)].append(letters);
        }
        return byPage;
    }();
    return pages;
}

// Whether every character from U+0080 of a text is a letter of one language
// written in the code page.
bool lettersOfItsLanguage(QStringView text, const QByteArray &page)
{
    const QString high = highOf(text);
    const QList<QString> languages = languagesOfPages().value(windowsOfScript(page));
    return std::any_of(languages.begin(), languages.end(),
                       [&](const QString &letters) { return lettersOf(high, letters); });
}

// The page of a page's script the text reads best in. The detector tells a
// script by its letters' frequencies, but not an ISO page from the Windows
// page of the same script (it named ISO-8859-2 for Hungarian in
// Windows-1250, Windows-1253 for Greek in ISO-8859-7), nor does a locale:
// where the text has a byte from 0x80 to 0x9F (no ISO page puts a letter
// there) it is the Windows page; otherwise the other page is taken where it
// reads better, and on a tie the Windows page, which banks and spreadsheets
// write.
QByteArray ofItsScript(const QByteArray &page, const QByteArray &sample)
{
    for (const ScriptPages &script : kScripts) {
        const bool iso = page == script.iso;
        if (!iso && page != script.windows)
            continue;
        if (hasC1Bytes(sample))
            return script.windows;
        const QByteArray other = iso ? QByteArray(script.windows) : QByteArray(script.iso);
        const qint64 named = letterFit(DecodeCodePage(sample, page));
        const qint64 byOther = letterFit(DecodeCodePage(sample, other));
        if (byOther != named)
            return byOther > named ? other : page;
        return QByteArray(script.windows);
    }
    return page;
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
    // The cap is on bytes, not lines: a line of megabytes gives its first
    // bytes only.
    constexpr qsizetype kSample = 64 * 1024;
    const qsizetype room = kSample - m_sample.size();
    if (room <= 0)
        return;
    const QByteArrayView taken = bytes.first(std::min(bytes.size(), room - 1));
    m_sample += taken;
    m_sample += '\n';
    uchardet_handle_data(m_detector->detector, taken.data(), size_t(taken.size()));
    uchardet_handle_data(m_detector->detector, "\n", 1);
}

QByteArray CodePageEvidence::codePage()
{
    if (!m_codePage.isEmpty())
        return m_codePage;
    uchardet_data_end(m_detector->detector);
    // Bytes of text that is not UTF-8 are not UTF-8 or ASCII, whatever the
    // detector makes of a few of them.
    const QByteArrayView named(uchardet_get_charset(m_detector->detector));
    QByteArray detected;
    if (!named.startsWith("UTF-") && named != "ASCII")
        detected = detectedCodePage(named);
    const auto western = [this](const QByteArray &page) {
        return page == CodePages::Windows1252 ? windowsOrMac(m_sample) : page;
    };
    const QByteArray own = western(ofItsScript(LocaleCodePage(QLocale()), m_sample));
    m_codePage = own;
    if (detected.isEmpty())
        return m_codePage;
    detected = western(ofItsScript(detected, m_sample));
    // The detector's page is taken where its letters stand better than the
    // locale's. Where they stand as well, it is taken where every character
    // from 0x80 of its reading is a letter of one language written in that
    // page and the locale's reading is not wholly the user's own language:
    // Turkish "Maaş" in Windows-1254 beside "Maaþ" in Windows-1252 for a user
    // in the United States, both in case, as Icelandic would be.
    const QString byDetector = DecodeCodePage(m_sample, detected);
    const QString byLocale = DecodeCodePage(m_sample, own);
    const qint64 detectorFit = letterFit(byDetector);
    const qint64 localeFit = letterFit(byLocale);
    if (byDetector == byLocale)
        return m_codePage;
    if (detectorFit > localeFit
        || (detectorFit == localeFit && highOf(byLocale).size() > 1 && lettersOfItsLanguage(byDetector, detected)
            && !lettersOf(highOf(byLocale), userLanguageLetters())))
        m_codePage = detected;
    return m_codePage;
}
