// The one reader of text from files written elsewhere: the same words in
// every encoding a bank, a spreadsheet or an older program writes them in.

#include "platform/OutsideText.h"

#include "support/EncodedText.h"
#include "support/NamesInCodePages.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The words, as they must read.
const QStringList kWords = {
    QStringLiteral("Café Müller"),    QStringLiteral("Déjeuner à deux"), QStringLiteral("Łódź"),
    QStringLiteral("€ – “quoted” Œ"), QStringLiteral("-1\u00A0234,56"),
};
const qsizetype kNoLetter = 3;   // "€ – “quoted” Œ"

// The words in one encoding, written out byte by byte (an empty entry: the
// encoding cannot hold the word), and how the reader is to name the guess.
struct Written {
    const char *encoding;
    QList<QByteArray> words;
    bool guessed;
    const char *codePage;
};

const QList<Written> &writtenWords()
{
    static const QList<Written> table = {
        {"UTF-8",
         {Bytes("Caf\xC3\xA9 M\xC3\xBCller"), Bytes("D\xC3\xA9jeuner \xC3\xA0 deux"),
          Bytes("\xC5\x81\xC3\xB3"
                "d\xC5\xBA"),
          Bytes("\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D \xC5\x92"),
          Bytes("-1\xC2\xA0"
                "234,56")},
         false,
         ""},
        {"Windows-1252",
         {Bytes("Caf\xE9 M\xFCller"),
          Bytes("D\xE9jeuner \xE0 deux"),
          {},
          Bytes("\x80 \x96 \x93quoted\x94 \x8C"),
          Bytes("-1\xA0"
                "234,56")},
         true,
         CodePages::Windows1252},
        {"Mac Roman",
         {Bytes("Caf\x8E M\x9Fller"),
          Bytes("D\x8Ejeuner \x88 deux"),
          {},
          Bytes("\xDB \xD0 \xD2quoted\xD3 \xCE"),
          Bytes("-1\xCA"
                "234,56")},
         true,
         CodePages::MacRoman},
        // ISO-8859-1 and ISO-8859-15 write these words in the same bytes
        // as Windows-1252; the other two they cannot hold.
        {"ISO-8859-1 and -15",
         {Bytes("Caf\xE9 M\xFCller"),
          Bytes("D\xE9jeuner \xE0 deux"),
          {},
          {},
          Bytes("-1\xA0"
                "234,56")},
         true,
         CodePages::Windows1252},
    };
    return table;
}

QString c1In(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QString();
}

}   // namespace

// Each word alone, and all of them as the lines of one file, read as
// written in every encoding that can hold them. A line of punctuation and
// symbols alone ("€ – “quoted” Œ") has no letter to tell Windows-1252 from
// Mac Roman by; among the others it reads as they do.
TEST(OutsideText, TheSameWordsReadAsWrittenInEveryEncoding)
{
    const LocaleForTest elsewhere(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Written &w : writtenWords()) {
        QByteArray file;
        QStringList expected;
        for (qsizetype i = 0; i < kWords.size(); ++i) {
            if (w.words[i].isEmpty())
                continue;
            SCOPED_TRACE(std::string(w.encoding) + ": " + kWords[i].toStdString());
            const OutsideText alone = ReadOutsideText(w.words[i]);
            if (i != kNoLetter) {
                EXPECT_EQ(alone.text, kWords[i]);
            }
            EXPECT_EQ(alone.guess.guessed(), w.guessed);
            file += w.words[i] + "\r\n";
            expected << kWords[i];
        }
        SCOPED_TRACE(w.encoding);
        const OutsideText read = ReadOutsideText(file);
        EXPECT_EQ(read.text, expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        EXPECT_TRUE(c1In(read.text).isEmpty());
        if (w.guessed) {
            EXPECT_EQ(read.guess.firstLine, 1);
            EXPECT_EQ(read.guess.moreLines, expected.size() - 1);
            EXPECT_EQ(read.guess.codePage, w.codePage);
            EXPECT_EQ(read.guess.line, expected.first());
            EXPECT_EQ(read.guess.column, 3);   // the "é" of "Café"
        } else {
            EXPECT_FALSE(read.guess.guessed());
        }
    }
}

// A byte order mark says the encoding: UTF-8's is dropped, and UTF-16 of
// either order is read, every word with it (Polish too).
TEST(OutsideText, AByteOrderMarkIsHonoured)
{
    const QString all = kWords.join(u'\n') + u'\n';
    const OutsideText withMark = ReadOutsideText(Bytes("\xEF\xBB\xBF") + all.toUtf8());
    EXPECT_EQ(withMark.text, all);
    EXPECT_FALSE(withMark.guess.guessed());
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "UTF-16LE" : "UTF-16BE");
        const OutsideText read = ReadOutsideText(Utf16WithMark(all, little));
        EXPECT_EQ(read.text, all);
        EXPECT_EQ(read.guess.declared, little ? TextEncoding::Utf16LE : TextEncoding::Utf16BE);
        EXPECT_FALSE(read.guess.guessed());
    }
}

// One line written in Windows-1252 among UTF-8 lines: only that line is
// read as 8-bit text, and the guess names it.
TEST(OutsideText, OnlyTheLinesThatAreNotUtf8AreReadAs8BitText)
{
    const QByteArray file = QStringLiteral("!Type:Bank\nPCafé Müller\nT-1\u00A0234,56\n^\n").toUtf8()
        + Bytes("PD\xE9jeuner \xE0 deux\r\n") + QStringLiteral("MŁódź\n").toUtf8();
    const OutsideText read = ReadOutsideText(file);
    EXPECT_EQ(read.text,
              QStringLiteral("!Type:Bank\nPCafé Müller\nT-1\u00A0234,56\n^\nPDéjeuner à deux\r\nMŁódź\n"));
    EXPECT_EQ(read.guess.firstLine, 5);
    EXPECT_EQ(read.guess.moreLines, 0);
    EXPECT_EQ(read.guess.codePage, CodePages::Windows1252);
    EXPECT_EQ(read.guess.line, QStringLiteral("PDéjeuner à deux"));
    EXPECT_EQ(read.guess.column, 2);
}

// Lines are counted as the readers count them: LF, CR LF, a lone CR.
TEST(OutsideText, TheFirstLineNotUtf8IsCountedAsTheReadersCountLines)
{
    const OutsideText read = ReadOutsideText(Bytes("a\r\nb\rc\n\nd\xE9\ne\xFC"));
    EXPECT_EQ(read.guess.firstLine, 5);
    EXPECT_EQ(read.guess.moreLines, 1);
    EXPECT_EQ(read.text, QStringLiteral("a\r\nb\rc\n\ndé\neü"));
    // Only the file's first byte order mark is a mark; one at the start of
    // a later line is that line's text.
    EXPECT_EQ(ReadOutsideText(Bytes("\xEF\xBB\xBF"
                                    "a\n\xEF\xBB\xBF\n\xEF\xBB\xBF"
                                    "b"))
                  .text,
              QStringLiteral("a\n\uFEFF\n\uFEFFb"));
}

// Whichever code page is chosen, no byte becomes a C1 control character:
// Windows-1252's five undefined bytes are read as U+FFFD, and so is a byte
// a multi-byte code page has no character for.
TEST(OutsideText, No8BitByteBecomesAC1ControlCharacter)
{
    for (const char *page : {CodePages::Windows1250, CodePages::Windows1251, CodePages::Windows1252,
                             CodePages::Windows1253, CodePages::Windows1254, CodePages::MacRoman}) {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString c = DecodeCodePage(QByteArray(1, char(b)), page);
            ASSERT_EQ(c.size(), 1);
            EXPECT_TRUE(c1In(c).isEmpty()) << page << " byte " << b;
        }
    }
    for (const char *page : {CodePages::ShiftJis, CodePages::Gb18030, CodePages::Big5, CodePages::EucKr}) {
        QByteArray all;
        for (int b = 0x80; b <= 0xFF; ++b)
            all += char(b) + QByteArray(" ");
        const QString read = DecodeCodePage(all, page);
        EXPECT_TRUE(c1In(read).isEmpty()) << page;
        EXPECT_FALSE(read.contains(QChar(0x1A))) << page;
    }
    EXPECT_EQ(DecodeCodePage(Bytes("\x81\x8D\x8F\x90\x9D"), CodePages::Windows1252), QString(5, QChar(0xFFFD)));
    // Those bytes are Mac Roman's common letters: a file that holds them is
    // read as Mac Roman.
    EXPECT_EQ(ReadOutsideText(Bytes("Cr\x8Dme br\x9Bl\x8E"
                                    "e, \x81"
                                    "sa"))
                  .text,
              QStringLiteral("Crçme brõlée, Åsa"));
}

// UTF-16 with a broken pair: U+FFFD where a half stands alone, never a
// lone surrogate; a pair whole is kept, and so is an odd last byte's place.
TEST(OutsideText, Utf16NeverGivesALoneSurrogate)
{
    const QByteArray le = Bytes("\xFF\xFE"
                                "a\x00"
                                "\x3D\xD8"
                                "\x00\xDE"
                                "\x3D\xD8"
                                "b\x00"
                                "\x00\xDE"
                                "c\x00"
                                "\x3D\xD8");
    EXPECT_EQ(ReadOutsideText(le).text, QStringLiteral("a\U0001F600\uFFFDb\uFFFDc\uFFFD"));
    EXPECT_EQ(ReadOutsideText(Bytes("\xFE\xFF\x00"
                                    "a\x00"))
                  .text,
              QStringLiteral("a\uFFFD"));
}

// A file read in pieces, however small, reads as it does whole: a line, a
// CR LF or a byte order mark across two pieces included.
TEST(OutsideText, APieceAtATimeReadsAsTheWhole)
{
    const QList<QByteArray> files = {
        Bytes("\xEF\xBB\xBFPCaf\xC3\xA9\r\nPD\x8Ejeuner \x88 deux\r\nPM\x9Fller\r"),
        Utf16WithMark(QStringLiteral("Łódź\r\n€ \U0001F600"), true),
        Bytes("ab"),
        Bytes("\xFF"),
    };
    for (const QByteArray &file : files) {
        const OutsideText whole = ReadOutsideText(file);
        for (const qsizetype size : {1, 2, 3, 7}) {
            OutsideTextReader reader;
            for (qsizetype i = 0; i < file.size(); i += size)
                reader.look(QByteArrayView(file).sliced(i, std::min(size, file.size() - i)));
            reader.lookedAll();
            QString text;
            for (qsizetype i = 0; i < file.size(); i += size)
                text += reader.read(QByteArrayView(file).sliced(i, std::min(size, file.size() - i)));
            text += reader.readRest();
            EXPECT_EQ(text, whole.text) << size;
            EXPECT_EQ(reader.guess().firstLine, whole.guess.firstLine);
            EXPECT_EQ(reader.guess().codePage, whole.guess.codePage);
        }
    }
}

// Only UTF-8 as the standard allows it is UTF-8: an overlong form, a
// surrogate, a code point above U+10FFFF or a sequence cut short is not.
TEST(OutsideText, OnlyValidUtf8IsUtf8)
{
    EXPECT_TRUE(IsUtf8(Bytes("plain")));
    EXPECT_TRUE(IsUtf8(Bytes("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF")));
    for (const QByteArray &bad :
         {Bytes("\xC0\xAF"), Bytes("\xE0\x80\xAF"), Bytes("\xED\xA0\x80"), Bytes("\xF4\x90\x80\x80"),
          Bytes("\xF5\x80\x80\x80"), Bytes("\xC3"), Bytes("\xE2\x82"), Bytes("\x80"), Bytes("\xC3\x28")})
        EXPECT_FALSE(IsUtf8(bad)) << bad.toHex().toStdString();
}

// The sentence that says the guess, for one line and for several.
TEST(OutsideText, TheGuessIsSaidWithASample)
{
    const OutsideText one = ReadOutsideText(Bytes("a\nb\nCaf\xE9 M\xFCller\n"));
    EXPECT_EQ(GuessSentence(one.guess, 0, one.guess.line.size()),
              QStringLiteral("Line 3 is not UTF-8; it was read as Windows-1252: \"Café Müller\"."));
    const OutsideText four = ReadOutsideText(Bytes("D\x8Ejeuner\nCaf\x8E\nM\x9Fller\n\x88 deux\n"));
    EXPECT_EQ(GuessSentence(four.guess, 0, four.guess.line.size()),
              QStringLiteral("Line 1 and 3 more are not UTF-8; they were read as Mac Roman: \"Déjeuner\"."));
    EXPECT_EQ(GuessSentence(ReadOutsideText(Bytes("Caf\xC3\xA9")).guess, 0, 1), QString());
    // The sample is cut to 40 characters that hold the first one not ASCII.
    const OutsideText long1 = ReadOutsideText(QByteArray(50, 'x') + Bytes("\xE9") + QByteArray(50, 'x'));
    EXPECT_EQ(GuessSentence(long1.guess, 0, long1.guess.line.size()),
              QStringLiteral("Line 1 is not UTF-8; it was read as Windows-1252: \"\u2026%1\u00E9%2\u2026\".")
                  .arg(QString(12, u'x'), QString(27, u'x')));
}

// However far into its line the first character not ASCII stands, the
// sample holds it, with a little of what stands before it.
TEST(OutsideText, TheSampleHoldsTheFirstCharacterNotAscii)
{
    const QByteArray line = Bytes("Payment of invoice 2006-0715 for the delivery to Caf\xE9 M\xFCller, "
                                  "Lyon, of the 14th of June and the 3rd of July");
    const OutsideText read = ReadOutsideText(line);
    const QString said = GuessSentence(read.guess, 0, read.guess.line.size());
    EXPECT_TRUE(said.contains(QStringLiteral("Café Müller"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("\"\u2026"))) << said.toStdString();
    // A sample part of the line (a field) is cut around the character too.
    const qsizetype field = read.guess.line.indexOf(u"delivery");
    const QString ofField = GuessSentence(read.guess, field, read.guess.line.size());
    EXPECT_TRUE(ofField.contains(QStringLiteral("Café"))) << ofField.toStdString();
    EXPECT_FALSE(ofField.contains(QStringLiteral("invoice"))) << ofField.toStdString();
}

// A code page that gives more characters than bytes (ISCII: three for some
// pairs, a letter and its signs) is read whole, however many such pairs a
// line has.
TEST(OutsideText, ACodePageGivingMoreCharactersThanBytesIsReadWhole)
{
    const char *iscii = "ISCII,version=2";
    const QString one = DecodeCodePage(Bytes("\xC0\xE9"), iscii);
    ASSERT_EQ(one.size(), 3);
    QByteArray pairs;
    for (int i = 0; i < 100; ++i)
        pairs += Bytes("\xC0\xE9");
    EXPECT_EQ(DecodeCodePage(pairs, iscii), one.repeated(100));
}

// Bytes spelt out as the code pages give them, so the reader's decoding is
// checked against the code page itself, not against the converter alone.
TEST(OutsideText, TheCodePagesReadTheirBytes)
{
    EXPECT_EQ(DecodeCodePage(Bytes("\xA3\xF3\x64\x9F"), CodePages::Windows1250), QStringLiteral("Łódź"));
    EXPECT_EQ(DecodeCodePage(Bytes("\xCC\xEE\xF1\xEA\xE2\xE0"), CodePages::Windows1251), QStringLiteral("Москва"));
    EXPECT_EQ(DecodeCodePage(Bytes("\xC1\xE8\xDE\xED\xE1"), CodePages::Windows1253), QStringLiteral("Αθήνα"));
    EXPECT_EQ(DecodeCodePage(Bytes("\xDD\x73\x74\x61\x6E\x62\x75\x6C"), CodePages::Windows1254),
              QStringLiteral("İstanbul"));
    EXPECT_EQ(DecodeCodePage(Bytes("\x93\x8C\x8B\x9E"), CodePages::ShiftJis), QStringLiteral("東京"));
    EXPECT_EQ(DecodeCodePage(Bytes("\xB1\xB1\xBE\xA9"), CodePages::Gb18030), QStringLiteral("北京"));
    EXPECT_EQ(DecodeCodePage(Bytes("\xA5\x78\xA5\x5F"), CodePages::Big5), QStringLiteral("台北"));
    EXPECT_EQ(DecodeCodePage(Bytes("\xBC\xAD\xBF\xEF"), CodePages::EucKr), QStringLiteral("서울"));
    EXPECT_EQ(DecodeCodePage(Bytes("K\x9Aln \xDB"), CodePages::MacRoman), QStringLiteral("Köln €"));
    EXPECT_EQ(DecodeCodePage(Bytes("x"), "no such code page"), QString());
}

// Where nothing else tells, a user's locale gives the code page Windows
// writes the language in: every language whose page is not Windows-1252,
// and the script decides for a language written in two.
TEST(OutsideText, EachLanguageFallsBackToItsWindowsCodePage)
{
    const struct {
        const char *locale;
        const char *codePage;
    } rows[] = {
        {"pl_PL", CodePages::Windows1250},      {"cs_CZ", CodePages::Windows1250},
        {"hu_HU", CodePages::Windows1250},      {"sk_SK", CodePages::Windows1250},
        {"sl_SI", CodePages::Windows1250},      {"hr_HR", CodePages::Windows1250},
        {"ro_RO", CodePages::Windows1250},      {"sq_AL", CodePages::Windows1250},
        {"sr_Latn_RS", CodePages::Windows1250}, {"bs_BA", CodePages::Windows1250},
        {"sr_RS", CodePages::Windows1251},      {"ru_RU", CodePages::Windows1251},
        {"uk_UA", CodePages::Windows1251},      {"be_BY", CodePages::Windows1251},
        {"bg_BG", CodePages::Windows1251},      {"mk_MK", CodePages::Windows1251},
        {"kk_KZ", CodePages::Windows1251},      {"el_GR", CodePages::Windows1253},
        {"tr_TR", CodePages::Windows1254},      {"az_AZ", CodePages::Windows1254},
        {"he_IL", CodePages::Windows1255},      {"ar_EG", CodePages::Windows1256},
        {"ar_SA", CodePages::Windows1256},      {"fa_IR", CodePages::Windows1256},
        {"ur_PK", CodePages::Windows1256},      {"lt_LT", CodePages::Windows1257},
        {"lv_LV", CodePages::Windows1257},      {"et_EE", CodePages::Windows1257},
        {"vi_VN", CodePages::Windows1258},      {"th_TH", CodePages::Windows874},
        {"ja_JP", CodePages::ShiftJis},         {"zh_CN", CodePages::Gb18030},
        {"zh_TW", CodePages::Big5},             {"zh_HK", CodePages::Big5},
        {"ko_KR", CodePages::EucKr},            {"en_US", CodePages::Windows1252},
        {"de_DE", CodePages::Windows1252},      {"is_IS", CodePages::Windows1252},
        {"hi_IN", CodePages::Windows1252},
    };
    for (const auto &row : rows)
        EXPECT_EQ(LocaleCodePage(QLocale(QLatin1String(row.locale))), row.codePage) << row.locale;
}

// A code page is named one way whatever way it came: as the README names
// it, never as the detector spells it.
TEST(OutsideText, ACodePageHasOneName)
{
    EXPECT_EQ(CodePageName("WINDOWS-1255"), QStringLiteral("Windows-1255"));
    EXPECT_EQ(CodePageName(CodePages::Windows1257), QStringLiteral("Windows-1257"));
    EXPECT_EQ(CodePageName("iso-8859-2"), QStringLiteral("ISO-8859-2"));
    EXPECT_EQ(CodePageName("UHC"), QStringLiteral("EUC-KR"));
    EXPECT_EQ(CodePageName("MAC-CYRILLIC"), QStringLiteral("Mac Cyrillic"));
    // Hebrew, which the detector names in capitals, is said so in the note.
    const OutsideText read = ReadOutsideText(InCodePage(QStringLiteral("שכר דירה לחודש אוקטובר"), CodePages::Windows1255));
    EXPECT_EQ(read.guess.codePage, CodePages::Windows1255);
    EXPECT_TRUE(GuessSentence(read.guess, 0, read.guess.line.size()).contains(QStringLiteral("Windows-1255")));
}

// Files of one to five names, each in its code page, read in the writer's
// locale: every name as written, however short the file.
TEST(OutsideText, ShortFilesReadAsWrittenWhereTheyAreWritten)
{
    for (const NamesInCodePage &n : NamesInCodePages()) {
        SCOPED_TRACE(n.language.toStdString());
        const LocaleForTest home(n.locale);
        const QList<QByteArray> written = WrittenNames(n);
        for (qsizetype lines = 1; lines <= 5; ++lines) {
            for (qsizetype first = 0; first < written.size(); ++first) {
                QByteArray file;
                QStringList names;
                for (qsizetype i = 0; i < lines; ++i) {
                    file += written[(first + i) % written.size()] + "\r\n";
                    names << n.names[(first + i) % written.size()];
                }
                EXPECT_EQ(ReadOutsideText(file).text, names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
                    << lines << " lines from name " << first;
            }
        }
    }
}

// Three Turkish names are too few bytes for the detector to be sure of, and
// read in Windows-1252 they stand in case as Icelandic would ("Maaþ"); the
// detector's Turkish wins, as every character not ASCII is a Turkish
// letter. One character alone stays with the locale: "Köln" in Mac Roman
// is no Czech "Kšln".
TEST(OutsideText, AFewNamesInAnotherScriptReadAsWritten)
{
    const LocaleForTest elsewhere(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString turkish = QStringLiteral("Migros İstanbul\nMaaş ödemesi\nKira ödemesi Şişli\n");
    EXPECT_EQ(ReadOutsideText(InCodePage(turkish, CodePages::Windows1254)).text, turkish);
    EXPECT_EQ(ReadOutsideText(Bytes("Lieferung K\x9Aln")).text, QStringLiteral("Lieferung Köln"));
}
