// An old year file's strings are read by the one reader of outside text, the
// file as a whole: its names as they were written on Windows or on a Mac.

#include "LegacyWriter.h"

#include "document/CoinhrbrData.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"

#include "support/NamesInCodePages.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using namespace LegacyTest;

namespace {

// A string's bytes as the writer writes them: one byte a character.
QString asBytes(const char *bytes)
{
    return QString::fromLatin1(bytes);
}

struct Written {
    const char *encoding;
    const char *account, *category, *entry;
};

}   // namespace

TEST(LegacyText, AYearsNamesReadAsWrittenOnWindowsAndOnAMac)
{
    const Written cases[] = {
        {"Windows-1252", "Caf\xE9 M\xFCller", "D\xE9jeuner \xE0 deux", "\x80 \x96 \x93quoted\x94 \x8C"},
        {"Mac Roman", "Caf\x8E M\x9Fller", "D\x8Ejeuner \x88 deux", "\xDB \xD0 \xD2quoted\xD3 \xCE"},
        {"UTF-8", "Caf\xC3\xA9 M\xC3\xBCller", "D\xC3\xA9jeuner \xC3\xA0 deux",
         "\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D \xC5\x92"},
    };
    for (const Written &w : cases) {
        Year y = SmallYear();
        y.accounts[0].Description = asBytes(w.account);
        y.categories[0].Description = asBytes(w.category);
        y.ledger[0].Description = asBytes(w.entry);
        const std::function<QByteArray(const Year &)> formats[] = {
            [](const Year &year) { return TaggedFile(year); },
            [](const Year &year) { return PositionalFile(year, 3); },
            [](const Year &year) { return PositionalFile(year, 1); },
        };
        for (const auto &format : formats) {
            SCOPED_TRACE(w.encoding);
            CoinhrbrData doc;
            HeadlessLegacyHost host;
            ASSERT_TRUE(Legacy::ReadYear(format(y), doc, host));
            EXPECT_EQ(doc.Accounts[1].Description, QStringLiteral("Café Müller"));
            QStringList categories;
            for (int i = 1; i <= doc.CategoryCount; ++i)
                categories << doc.Categories[i].Description;
            EXPECT_TRUE(categories.contains(QStringLiteral("Déjeuner à deux")))
                << categories.join(u'/').toStdString();
            QStringList entries;
            for (int i = 1; i <= doc.EntryCount; ++i)
                entries << doc.Ledger[i].Description;
            EXPECT_TRUE(entries.contains(QStringLiteral("€ – “quoted” Œ")))
                << entries.join(u'/').toStdString();
            // The reading that finds the encoding tells nothing: the year's
            // messages are told once.
            EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(u'/').toStdString();
        }
    }
}

// A year written on a Mac, its strings in Mac Roman in every record (the
// accounts, categories, automatics, favourites and transactions): every
// string reads as written, in the tagged format and the positional ones.
TEST(LegacyText, EveryStringOfAMacYearReadsAsWritten)
{
    Year y = SmallYear();
    // Each record's string as written on the Mac and as it must read.
    const QList<std::pair<QString *, QString>> strings = {
        {&y.accounts[0].Description, QStringLiteral("Compte chèque")},
        {&y.accounts[1].Description, QStringLiteral("Épargne Crédit Agricole")},
        {&y.categories[0].Description, QStringLiteral("Café & Restaurants")},
        {&y.categories[1].Description, QStringLiteral("Salaire reçu")},
        {&y.automatics[0].Name, QStringLiteral("Loyer à Genève")},
        {&y.fastCodes[0].Name, QStringLiteral("Épicerie")},
        {&y.ledger[0].Description, QStringLiteral("Café Müller")},
        {&y.ledger[1].Description, QStringLiteral("Crème brûlée à deux")},
        {&y.ledger[2].Description, QStringLiteral("Déjeuner – “Spécial”")},
        {&y.ledger[3].Description, QStringLiteral("Österreich Straßenbahn")},
    };
    for (const auto &[field, text] : strings)
        *field = QString::fromLatin1(InCodePage(text, CodePages::MacRoman));
    const std::function<QByteArray(const Year &)> formats[] = {
        [](const Year &year) { return TaggedFile(year); },
        [](const Year &year) { return PositionalFile(year, 4); },
        [](const Year &year) { return PositionalFile(year, 3); },
        [](const Year &year) { return PositionalFile(year, 1); },
    };
    const LocaleForTest elsewhere(QLocale(QLocale::English, QLocale::UnitedStates));
    for (size_t k = 0; k < std::size(formats); ++k) {
        SCOPED_TRACE(k);
        CoinhrbrData doc;
        HeadlessLegacyHost host;
        ASSERT_TRUE(Legacy::ReadYear(formats[k](y), doc, host));
        QStringList read;
        for (int i = 1; i <= doc.AccountCount; ++i)
            read << doc.Accounts[i].Description;
        for (int i = 1; i <= doc.CategoryCount; ++i)
            read << doc.Categories[i].Description;
        for (int i = 1; i <= doc.AutomaticCount; ++i)
            read << doc.Automatics[i].Name;
        for (int i = 1; i <= doc.FastCodeCount; ++i)
            read << doc.FastCodes[i].Name;
        for (int i = 1; i <= doc.EntryCount; ++i)
            read << doc.Ledger[i].Description;
        // Every string a format keeps reads as written: none garbled, and
        // the accounts', categories' and transactions' all there.
        QStringList written;
        for (const auto &[field, text] : strings) {
            Q_UNUSED(field);
            written << text;
        }
        for (const QString &r : read)
            EXPECT_TRUE(written.contains(r) || r == QLatin1String("To savings")) << r.toStdString();
        for (const QString &text : written.first(4) + written.sliced(6))
            EXPECT_TRUE(read.contains(text)) << text.toStdString() << " in " << read.join(u'/').toStdString();
    }
}
