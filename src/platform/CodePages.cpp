#include "platform/CodePages.h"

#include <QChar>
#include <QLocale>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <memory>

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
    bool marks = false;
    for (QChar &ch : text) {
        if (ch.unicode() >= 0x80 && ch.unicode() <= 0x9F)
            ch = QChar(0xFFFD);
        else if (ch.unicode() >= 0x300)
            marks = marks || ch.isMark();
    }
    // A code page that writes a letter and its accent apart (Windows-1258's
    // Vietnamese tones, Hebrew's points) gives the letter as every other
    // reader and the user's own typing have it: composed where Unicode
    // composes it.
    if (marks)
        text = text.normalized(QString::NormalizationForm_C);
    return text;
}

}   // namespace

QString CodePageName(QByteArrayView codePage)
{
    // One spelling whatever spelling the name came in: the detector's
    // "WINDOWS-1255" is the README's "Windows-1255".
    const QString name = QString::fromLatin1(codePage);
    const auto is = [&](const char *known) { return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0; };
    if (is(CodePages::MacRoman))
        return QStringLiteral("Mac Roman");
    if (is(CodePages::EucKr) || is("UHC"))
        return QStringLiteral("EUC-KR");
    if (is("MAC-CYRILLIC"))
        return QStringLiteral("Mac Cyrillic");
    if (is("MAC-CENTRALEUROPE"))
        return QStringLiteral("Mac Central European");
    if (name.startsWith(QLatin1String("windows-"), Qt::CaseInsensitive))
        return QLatin1String("Windows-") + name.mid(8);
    if (name.startsWith(QLatin1String("iso-"), Qt::CaseInsensitive))
        return name.toUpper();
    return name;
}

QByteArray LocaleCodePage(const QLocale &locale)
{
    // The code page Windows writes each language's text in (its "ANSI" code
    // page); a language Windows writes in Unicode alone, and every language
    // of Western Europe, has Windows-1252. Where a language is written in two
    // scripts, the locale's script decides.
    const bool cyrillic = locale.script() == QLocale::CyrillicScript;
    switch (locale.language()) {
    case QLocale::Albanian:
    case QLocale::Croatian:
    case QLocale::Czech:
    case QLocale::Hungarian:
    case QLocale::Polish:
    case QLocale::Romanian:
    case QLocale::Slovak:
    case QLocale::Slovenian:
    case QLocale::Turkmen:
        return CodePages::Windows1250;
    case QLocale::Bosnian:
    case QLocale::Serbian:
        return cyrillic ? CodePages::Windows1251 : CodePages::Windows1250;
    case QLocale::Bashkir:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Macedonian:
    case QLocale::Mongolian:
    case QLocale::Russian:
    case QLocale::Sakha:
    case QLocale::Tajik:
    case QLocale::Tatar:
    case QLocale::Ukrainian:
        return CodePages::Windows1251;
    case QLocale::Greek:
        return CodePages::Windows1253;
    case QLocale::Turkish:
        return CodePages::Windows1254;
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return cyrillic ? CodePages::Windows1251 : CodePages::Windows1254;
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return CodePages::Windows1255;
    case QLocale::Arabic:
    case QLocale::CentralKurdish:
    case QLocale::Pashto:
    case QLocale::Persian:
    case QLocale::Sindhi:
    case QLocale::Urdu:
    case QLocale::Uyghur:
        return CodePages::Windows1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return CodePages::Windows1257;
    case QLocale::Vietnamese:
        return CodePages::Windows1258;
    case QLocale::Thai:
        return CodePages::Windows874;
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

bool IsCodePage(QByteArrayView codePage)
{
    return openConverter(codePage) != nullptr;
}
