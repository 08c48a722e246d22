/*
 * Holds a table of test rows, each pairing a language with a user's locale, a code page name and
 * four everyday names, and turns those names into the bytes a file in that code page would carry.
 * NamesInCodePages builds the table once: most rows are written out, while the Western rows are
 * derived from a shorter list, one row for each letter case and code page. InCodePage encodes one
 * name. Where the page cannot hold a letter whole, it writes the base letter and then its tone
 * mark. WrittenNames applies InCodePage to a row's names in order, and LocaleForTest sets the
 * default locale for a scope so a test can read those bytes as that row's user would.
 */
#pragma once
// The same kind of names (shops, towns, rent, pay) in the languages of banks
// and spreadsheets that still write a code page of their own, each in that
// code page, for the tests of what the program reads from files written
// elsewhere. Western European names come in capitals and in small letters,
// each in Windows-1252 and in Mac Roman.

#include "platform/OutsideText.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

// One row of the table. The names are kept as Unicode text, and the bytes a test feeds the reader
// come from encoding them with codePage, so both sides of a comparison start from the same
// strings.
struct NamesInCodePage {
    QString language;     // "Polish", "German in capitals, Mac Roman"
    QLocale locale;       // of a user who gets such files
    // Handed by name to QStringEncoder, so it holds either one of the CodePages constants or a
    // plain encoding name such as the ISO ones in the table.
    QByteArray codePage;  // CodePages
    QStringList names;
};

// Returns a reference to one table built on the first call. The static local is initialized only
// once, so every later call sees the same rows in the same order.
inline const QList<NamesInCodePage> &NamesInCodePages()
{
    static const QList<NamesInCodePage> table = [] {
        // The rows written out one by one, 28 of them: the Windows and East Asian pages first,
        // then four ISO pages.
        QList<NamesInCodePage> t = {
            {QStringLiteral("Polish"), QLocale(QStringLiteral("pl_PL")), CodePages::Windows1250,
             {QStringLiteral("Łódź Biedronka Żabka"), QStringLiteral("Opłata za kartę"),
              QStringLiteral("Wynagrodzenie za październik"), QStringLiteral("Przelew od Małgorzaty Wójcik")}},
            {QStringLiteral("Czech"), QLocale(QStringLiteral("cs_CZ")), CodePages::Windows1250,
             {QStringLiteral("Potraviny Žižkov Praha"), QStringLiteral("Platba kartou České dráhy"),
              QStringLiteral("Nájemné za byt"), QStringLiteral("Výplata za říjen")}},
            {QStringLiteral("Russian"), QLocale(QStringLiteral("ru_RU")), CodePages::Windows1251,
             {QStringLiteral("Пятёрочка Москва"), QStringLiteral("Оплата за квартиру"),
              QStringLiteral("Зарплата за октябрь"), QStringLiteral("Перевод от Ивановой")}},
            {QStringLiteral("Ukrainian"), QLocale(QStringLiteral("uk_UA")), CodePages::Windows1251,
             {QStringLiteral("Сільпо Київ"), QStringLiteral("Оплата комунальних послуг"),
              QStringLiteral("Заробітна плата за жовтень"), QStringLiteral("Переказ від Олени Шевченко")}},
            {QStringLiteral("Greek"), QLocale(QStringLiteral("el_GR")), CodePages::Windows1253,
             {QStringLiteral("Σκλαβενίτης Αθήνα"), QStringLiteral("Πληρωμή ενοικίου"),
              QStringLiteral("Μισθός Οκτωβρίου"), QStringLiteral("Μεταφορά από Γιώργο")}},
            {QStringLiteral("Turkish"), QLocale(QStringLiteral("tr_TR")), CodePages::Windows1254,
             {QStringLiteral("Migros İstanbul"), QStringLiteral("Maaş ödemesi"), QStringLiteral("Kira ödemesi Şişli"),
              QStringLiteral("Elektrik faturası Çankaya")}},
            {QStringLiteral("Japanese"), QLocale(QStringLiteral("ja_JP")), CodePages::ShiftJis,
             {QStringLiteral("セブンイレブン 東京"), QStringLiteral("家賃"), QStringLiteral("給与 振込"),
              QStringLiteral("電気料金 東京電力")}},
            {QStringLiteral("Simplified Chinese"), QLocale(QStringLiteral("zh_CN")), CodePages::Gb18030,
             {QStringLiteral("北京 超市"), QStringLiteral("工资"), QStringLiteral("房租 支付"),
              QStringLiteral("电费 缴纳")}},
            {QStringLiteral("Traditional Chinese"), QLocale(QStringLiteral("zh_TW")), CodePages::Big5,
             {QStringLiteral("台北 超市"), QStringLiteral("薪資"), QStringLiteral("房租 支付"),
              QStringLiteral("電費 繳納")}},
            {QStringLiteral("Korean"), QLocale(QStringLiteral("ko_KR")), CodePages::EucKr,
             {QStringLiteral("이마트 서울"), QStringLiteral("월급"), QStringLiteral("월세 납부"),
              QStringLiteral("전기 요금")}},
            {QStringLiteral("Hungarian"), QLocale(QStringLiteral("hu_HU")), CodePages::Windows1250,
             {QStringLiteral("Győr Tőzsde"), QStringLiteral("Lakbér fizetése"), QStringLiteral("Munkabér október"),
              QStringLiteral("Átutalás Szűcs Évának")}},
            {QStringLiteral("Slovak"), QLocale(QStringLiteral("sk_SK")), CodePages::Windows1250,
             {QStringLiteral("Kaufland Žilina"), QStringLiteral("Nájomné za byt"), QStringLiteral("Výplata za október"),
              QStringLiteral("Prevod od Ľubice Kováčovej")}},
            {QStringLiteral("Croatian"), QLocale(QStringLiteral("hr_HR")), CodePages::Windows1250,
             {QStringLiteral("Konzum Đakovo"), QStringLiteral("Najam stana Čakovec"), QStringLiteral("Plaća za listopad"),
              QStringLiteral("Uplata od Željka Šarića")}},
            // Windows-1250 writes the s and t of Romanian with a cedilla,
            // not the comma below.
            {QStringLiteral("Romanian"), QLocale(QStringLiteral("ro_RO")), CodePages::Windows1250,
             {QStringLiteral("Mega Image Bucureşti"), QStringLiteral("Chirie apartament Iaşi"),
              QStringLiteral("Salariu lunar încasat"), QStringLiteral("Transfer de la Ştefan Ţărână")}},
            {QStringLiteral("Lithuanian"), QLocale(QStringLiteral("lt_LT")), CodePages::Windows1257,
             {QStringLiteral("Maxima Šiauliai"), QStringLiteral("Mokestis už butą"),
              QStringLiteral("Atlyginimas už spalį"), QStringLiteral("Pervedimas iš Jūratės Žukauskienės")}},
            {QStringLiteral("Latvian"), QLocale(QStringLiteral("lv_LV")), CodePages::Windows1257,
             {QStringLiteral("Rimi Rīga"), QStringLiteral("Īre par dzīvokli"), QStringLiteral("Alga par mēnesi"),
              QStringLiteral("Pārskaitījums no Jāņa Bērziņa")}},
            {QStringLiteral("Estonian"), QLocale(QStringLiteral("et_EE")), CodePages::Windows1257,
             {QStringLiteral("Selver Pärnu"), QStringLiteral("Üür korteri eest"),
              QStringLiteral("Töötasu oktoobri eest"), QStringLiteral("Kalevi Šokolaadipood")}},
            {QStringLiteral("Bulgarian"), QLocale(QStringLiteral("bg_BG")), CodePages::Windows1251,
             {QStringLiteral("Била София"), QStringLiteral("Наем за апартамент"), QStringLiteral("Заплата за октомври"),
              QStringLiteral("Превод от Петър Иванов")}},
            {QStringLiteral("Serbian"), QLocale(QStringLiteral("sr_RS")), CodePages::Windows1251,
             {QStringLiteral("Макси Београд"), QStringLiteral("Кирија за стан"), QStringLiteral("Плата за октобар"),
              QStringLiteral("Уплата од Ђорђа Јовановића")}},
            {QStringLiteral("Hebrew"), QLocale(QStringLiteral("he_IL")), CodePages::Windows1255,
             {QStringLiteral("שופרסל תל אביב"), QStringLiteral("שכר דירה"), QStringLiteral("משכורת אוקטובר"),
              QStringLiteral("העברה מדוד כהן")}},
            {QStringLiteral("Arabic"), QLocale(QStringLiteral("ar_EG")), CodePages::Windows1256,
             {QStringLiteral("كارفور القاهرة"), QStringLiteral("إيجار الشقة"), QStringLiteral("راتب أكتوبر"),
              QStringLiteral("تحويل من أحمد")}},
            // Windows-1256 writes the Persian ye as the Arabic one.
            {QStringLiteral("Persian"), QLocale(QStringLiteral("fa_IR")), CodePages::Windows1256,
             {QStringLiteral("فروشگاه رفاه تهران"), QStringLiteral("اجاره خانه"), QStringLiteral("حقوق مهر ماه"),
              QStringLiteral("انتقال از پژمان")}},
            {QStringLiteral("Thai"), QLocale(QStringLiteral("th_TH")), CodePages::Windows874,
             {QStringLiteral("เซเว่น อีเลฟเว่น กรุงเทพ"), QStringLiteral("ค่าเช่าห้อง"),
              QStringLiteral("เงินเดือน ตุลาคม"), QStringLiteral("โอนเงินจาก สมชาย")}},
            {QStringLiteral("Vietnamese"), QLocale(QStringLiteral("vi_VN")), CodePages::Windows1258,
             {QStringLiteral("Co.opmart Hà Nội"), QStringLiteral("Tiền thuê nhà"), QStringLiteral("Lương tháng mười"),
              QStringLiteral("Chuyển khoản từ Nguyễn Văn An")}},
            // The ISO pages of the same scripts, which differ from the
            // Windows pages in their letters.
            {QStringLiteral("Polish, ISO-8859-2"), QLocale(QStringLiteral("pl_PL")), "ISO-8859-2",
             {QStringLiteral("Łódź Biedronka Żabka"), QStringLiteral("Opłata za prąd"),
              QStringLiteral("Wynagrodzenie za październik"), QStringLiteral("Sklep Świętokrzyska")}},
            {QStringLiteral("Russian, ISO-8859-5"), QLocale(QStringLiteral("ru_RU")), "ISO-8859-5",
             {QStringLiteral("Пятёрочка Москва"), QStringLiteral("Оплата за квартиру"),
              QStringLiteral("Зарплата за октябрь"), QStringLiteral("Перевод от Ивановой")}},
            {QStringLiteral("Greek, ISO-8859-7"), QLocale(QStringLiteral("el_GR")), "ISO-8859-7",
             {QStringLiteral("Άδεια στάθμευσης Αθήνα"), QStringLiteral("Πληρωμή ενοικίου"),
              QStringLiteral("Μισθός Οκτωβρίου"), QStringLiteral("Μεταφορά από Γιώργο")}},
            // Lithuanian's letters stand where Windows-1257 has them; its
            // quotation marks do not.
            {QStringLiteral("Lithuanian, ISO-8859-13"), QLocale(QStringLiteral("lt_LT")), "ISO-8859-13",
             {QStringLiteral("UAB „Maxima“ Šiauliai"), QStringLiteral("Mokestis už butą"),
              QStringLiteral("Atlyginimas už spalį"), QStringLiteral("Pervedimas iš Jūratės Žukauskienės")}},
        };
        // Western European languages are written once here and expanded below, since each needs
        // the same four variants. The locale stays a plain string until it becomes a QLocale as
        // the rows are appended.
        const struct {
            const char *language;
            const char *locale;
            QStringList names;
        } western[] = {
            {"German", "de_DE",
             {QStringLiteral("Müller Bäckerei Köln"), QStringLiteral("Miete für die Wohnung"),
              QStringLiteral("Gehalt Überweisung"), QStringLiteral("Österreich Straßenbahn")}},
            {"French", "fr_FR",
             {QStringLiteral("Café de la Gare"), QStringLiteral("Crème brûlée à deux"),
              QStringLiteral("Déjeuner à Paris"), QStringLiteral("Loyer reçu")}},
            {"Spanish", "es_ES",
             {QStringLiteral("Jesús González"), QStringLiteral("Pago del alquiler en Málaga"),
              QStringLiteral("Nómina de octubre"), QStringLiteral("Cafetería La Coruña")}},
            {"Portuguese", "pt_PT",
             {QStringLiteral("Pão de Açúcar São Paulo"), QStringLiteral("Salário de março"),
              QStringLiteral("Aluguel em Niterói"), QStringLiteral("Conta de luz Jundiaí")}},
            {"Danish", "da_DK",
             {QStringLiteral("Sørensen & Møller"), QStringLiteral("Husleje for måneden"),
              QStringLiteral("Løn for oktober"), QStringLiteral("Kiosk på Østerbro")}},
            {"Norwegian", "nb_NO",
             {QStringLiteral("Rema 1000 Tromsø"), QStringLiteral("Strøm fra Hafslund"),
              QStringLiteral("Lønn for mars"), QStringLiteral("Bensin på Ålesund")}},
            {"Swedish", "sv_SE",
             {QStringLiteral("Åhléns Göteborg"), QStringLiteral("Hyra för lägenheten"),
              QStringLiteral("Lön från företaget"), QStringLiteral("Mataffär i Malmö")}},
        };
        // Each language becomes four rows, appended in this order: small letters in Windows-1252,
        // capitals in Windows-1252, small letters in Mac Roman, capitals in Mac Roman. The seven
        // languages add 28 rows after the 28 above, 56 in all.
        for (const auto &w : western) {
            // Upper-cased once per language and reused for both code pages.
            QStringList capitals;
            for (const QString &n : w.names)
                capitals << n.toUpper();
            for (const char *page : {CodePages::Windows1252, CodePages::MacRoman}) {
                // Compared by content with qstrcmp, so the suffix follows the code page's name,
                // not the pointer. Anything but Mac Roman is labelled Windows-1252, which holds
                // because only these two pages are looped over.
                const QString in = QLatin1String(qstrcmp(page, CodePages::MacRoman) == 0 ? ", Mac Roman" : ", Windows-1252");
                t.append({QLatin1String(w.language) + in, QLocale(QLatin1String(w.locale)), page, w.names});
                t.append({QLatin1String(w.language) + QLatin1String(" in capitals") + in,
                          QLocale(QLatin1String(w.locale)), page, capitals});
            }
        }
        return t;
    }();
    return table;
}

// A name in the bytes of a code page. A letter the code page holds only
// in parts (Windows-1258's Vietnamese: a letter and its tone mark) is
// written as its writers write it, the letter without the tone, then the
// tone.
inline QByteArray InCodePage(const QString &text, const QByteArray &codePage)
{
    // Built one character at a time, so a letter the page cannot hold is handled alone and the
    // rest of the name is encoded as usual.
    QByteArray bytes;
    for (const QChar c : text) {
        // A fresh encoder for each character, because an encoder's error flag stays set once any
        // input has failed. Reusing one encoder would mark every later character as failed too.
        QStringEncoder encoder(codePage.constData());
        QByteArray one = encoder.encode(QString(c));
        if (encoder.hasError()) {
            // Decomposition form D splits a precomposed letter into its base and its combining
            // marks. For example, ệ becomes e, the circumflex and the dot below.
            const QString parts = QString(c).normalized(QString::NormalizationForm_D);
            // The five marks are grave, acute, tilde, hook above and dot below, tried in this
            // order, and only the first one found is split off. For ệ, the dot below is removed
            // and the rest recomposes to ê, giving the bytes of ê followed by those of the dot
            // below. If no listed mark is present, one keeps the first encoder's output.
            for (const char16_t tone : {u'\u0300', u'\u0301', u'\u0303', u'\u0309', u'\u0323'}) {
                if (!parts.contains(QChar(tone)))
                    continue;
                QString letter = parts;
                letter.remove(QChar(tone));
                QStringEncoder again(codePage.constData());
                // Recomposing to form C joins the remaining base and marks back into a single
                // letter the page can hold, before the tone is appended after it.
                one = again.encode(letter.normalized(QString::NormalizationForm_C) + QChar(tone));
                break;
            }
        }
        bytes += one;
    }
    return bytes;
}

// The names of one row as its files hold them.
inline QList<QByteArray> WrittenNames(const NamesInCodePage &n)
{
    // The bytes come back in the order of the row's names, so written[i] is names[i] as a file in
    // that code page would hold it.
    QList<QByteArray> written;
    for (const QString &name : n.names)
        written << InCodePage(name, n.codePage);
    return written;
}

// The default locale for the time the object lives, as a user's.
class LocaleForTest {
public:
    // m_old is default-constructed before this body runs, so it captures the default locale in
    // force before the new one is set.
    explicit LocaleForTest(const QLocale &locale) { QLocale::setDefault(locale); }
    // Putting the earlier default back when the scope ends keeps the locale from carrying into the
    // next test. Copying is deleted so that only one object restores it.
    ~LocaleForTest() { QLocale::setDefault(m_old); }
    LocaleForTest(const LocaleForTest &) = delete;
    LocaleForTest &operator=(const LocaleForTest &) = delete;

private:
    QLocale m_old;
};
