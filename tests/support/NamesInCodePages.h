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

struct NamesInCodePage {
    QString language;     // "Polish", "German in capitals, Mac Roman"
    QLocale locale;       // of a user who gets such files
    QByteArray codePage;  // CodePages
    QStringList names;
};

inline const QList<NamesInCodePage> &NamesInCodePages()
{
    static const QList<NamesInCodePage> table = [] {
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
        };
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
        for (const auto &w : western) {
            QStringList capitals;
            for (const QString &n : w.names)
                capitals << n.toUpper();
            for (const char *page : {CodePages::Windows1252, CodePages::MacRoman}) {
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

// A name in the bytes of a code page.
inline QByteArray InCodePage(const QString &text, const QByteArray &codePage)
{
    QStringEncoder encoder(codePage.constData());
    const QByteArray bytes = encoder.encode(text);
    return bytes;
}

// The names of one row as its files hold them.
inline QList<QByteArray> WrittenNames(const NamesInCodePage &n)
{
    QList<QByteArray> written;
    for (const QString &name : n.names)
        written << InCodePage(name, n.codePage);
    return written;
}

// The default locale for the time the object lives, as a user's.
class LocaleForTest {
public:
    explicit LocaleForTest(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleForTest() { QLocale::setDefault(m_old); }
    LocaleForTest(const LocaleForTest &) = delete;
    LocaleForTest &operator=(const LocaleForTest &) = delete;

private:
    QLocale m_old;
};
