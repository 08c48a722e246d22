// An exchange file as spreadsheets and older programs write it, in each
// encoding: every name booked as written, and the note before the import
// that says which lines were read as a guess.

#include "ExchangeFixture.h"

#include "support/EncodedText.h"
#include "support/NamesInCodePages.h"

#include <gtest/gtest.h>

namespace {

struct Booked {
    textio::ImportResult result;
    QStringList notes, errors, descriptions, categories;
};

// Imports the transactions of `file` into the sample year with a category
// "Déjeuner à deux" (key 5), as File Import reads a file.
Booked book(const QByteArray &file, bool goOn = true)
{
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    doc.AppendCategory(
        MakeCategory(5, QStringLiteral("Déjeuner à deux"), DefinitionRules::CategoryKind::Expense, 1));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Transactions"));
    WriteBytes(path, file);
    ErrorLog log;
    bool read = false;
    Booked b;
    b.result = textio::ImportExchangeFile(doc, textio::ExchangeList::Transactions, path, log.handler(), &read,
                                          nullptr, [&](const QString &note) {
                                              b.notes << note;
                                              return goOn;
                                          });
    EXPECT_TRUE(read);
    b.errors = log.messages;
    for (int i = 1; i <= doc.EntryCount; ++i) {
        b.descriptions << doc.Ledger[i].Description;
        b.categories << doc.Ledger[i].KindofDesc;
    }
    return b;
}

const QStringList kDescriptions = {QStringLiteral("Café Müller"), QStringLiteral("€ – “quoted” Œ"),
                                   QStringLiteral("Łódź")};

}   // namespace

TEST(ExchangeEncodings, EveryNameIsBookedAsWrittenInEachEncoding)
{
    const struct {
        const char *encoding;
        QByteArray file;
        int names;   // how many of kDescriptions the encoding holds
        const char *note;
    } cases[] = {
        {"Windows-1252",
         Bytes("15\t8\t2006\tD\xE9jeuner \xE0 deux\tCaf\xE9 M\xFCller\t12.50\r\n"
               "16\t8\t2006\tD\xE9jeuner \xE0 deux\t\x80 \x96 \x93quoted\x94 \x8C\t1.00\r\n"),
         2, "Line 1 and 1 more are not UTF-8; they were read as Windows-1252: \"Déjeuner à deux\"."},
        {"Mac Roman",
         Bytes("15\t8\t2006\tD\x8Ejeuner \x88 deux\tCaf\x8E M\x9Fller\t12.50\r"
               "16\t8\t2006\tD\x8Ejeuner \x88 deux\t\xDB \xD0 \xD2quoted\xD3 \xCE\t1.00\r"),
         2, "Line 1 and 1 more are not UTF-8; they were read as Mac Roman: \"Déjeuner à deux\"."},
        // A UTF-8 file with one line typed in a Windows editor: the others
        // stay UTF-8.
        {"UTF-8 with one Windows-1252 line",
         QStringLiteral("15\t8\t2006\tDéjeuner à deux\tCafé Müller\t12.50\n").toUtf8()
             + Bytes("16\t8\t2006\tFood\t\x80 \x96 \x93quoted\x94 \x8C\t1.00\n")
             + QStringLiteral("17\t8\t2006\tDéjeuner à deux\tŁódź\t2.00\n").toUtf8(),
         3, "Line 2 is not UTF-8; it was read as Windows-1252: \"€ – “quoted” Œ\"."},
        // A spreadsheet's "Unicode Text".
        {"UTF-16LE",
         Utf16WithMark(QStringLiteral("15\t8\t2006\tDéjeuner à deux\tCafé Müller\t12.50\r\n"
                                      "16\t8\t2006\tFood\t€ – “quoted” Œ\t1.00\r\n"
                                      "17\t8\t2006\tDéjeuner à deux\tŁódź\t2.00\r\n"),
                       true),
         3, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        const Booked b = book(c.file);
        EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(u'/').toStdString();
        EXPECT_EQ(b.descriptions, kDescriptions.first(c.names));
        EXPECT_TRUE(b.categories.contains(QStringLiteral("Déjeuner à deux")));
        EXPECT_EQ(b.notes, *c.note ? QStringList {QString::fromUtf8(c.note)} : QStringList());
    }
}

// The note comes before any line is imported: the user who stops there
// has nothing added.
TEST(ExchangeEncodings, StoppingAtTheNoteImportsNothing)
{
    const Booked b = book(Bytes("15\t8\t2006\tFood\tCaf\xE9\t12.50\n"), false);
    EXPECT_EQ(b.notes.size(), 1);
    EXPECT_TRUE(b.result.cancelled);
    EXPECT_EQ(b.result.lines, 0);
    EXPECT_TRUE(b.descriptions.isEmpty());
}

// The text of the bytes, held whole, reads as the file does.
TEST(ExchangeEncodings, BytesHeldWholeReadAsTheFile)
{
    EXPECT_EQ(textio::DecodeExchangeBytes(Bytes("Caf\x8E M\x9Fller\t1\r\nD\x8Ejeuner\t2")),
              QStringLiteral("Café Müller\t1\r\nDéjeuner\t2"));
    EXPECT_EQ(textio::DecodeExchangeBytes(Utf16WithMark(QStringLiteral("Łódź\t1"), true)),
              QStringLiteral("Łódź\t1"));
}

namespace {

// The names, one line each, as an exchange file of transactions.
QByteArray linesOf(const QList<QByteArray> &names)
{
    QByteArray file;
    int day = 15;
    for (const QByteArray &n : names)
        file += QByteArray::number(day++) + "\t8\t2006\tFood\t" + n + "\t12.50\r\n";
    return file;
}

}   // namespace

// A file of a few lines is read by what its text holds, whatever the user's
// locale; a file of one line may need the locale's code page, and has it.
TEST(ExchangeCodePages, EveryNameIsBookedAsWrittenInEachLanguageAndCodePage)
{
    for (const NamesInCodePage &n : NamesInCodePages()) {
        SCOPED_TRACE(n.language.toStdString());
        const QList<QByteArray> written = WrittenNames(n);
        {
            SCOPED_TRACE("a file of four lines, read in the United States");
            const LocaleForTest elsewhere(QLocale(QLocale::English, QLocale::UnitedStates));
            const Booked b = book(linesOf(written));
            EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(u'/').toStdString();
            EXPECT_EQ(b.descriptions, n.names);
            EXPECT_EQ(b.notes, QStringList {QStringLiteral("Line 1 and 3 more are not UTF-8; they were read as %1: \"%2\".")
                                                .arg(CodePageName(n.codePage), n.names.first())});
        }
        {
            SCOPED_TRACE("a file of one line, read where such files come from");
            const LocaleForTest home(n.locale);
            const Booked b = book(linesOf({written.first()}));
            EXPECT_EQ(b.descriptions, n.names.first(1));
            EXPECT_EQ(b.notes, QStringList {QStringLiteral("Line 1 is not UTF-8; it was read as %1: \"%2\".")
                                                .arg(CodePageName(n.codePage), n.names.first())});
        }
    }
}

// A line whose first character not ASCII stands far into a long field: the
// note's sample holds it, and nothing a record cannot keep (a NUL byte).
TEST(ExchangeCodePages, TheNoteSamplesAroundTheFirstCharacterNotAscii)
{
    const QByteArray description = QByteArray("Payment of invoice 2006-0715 for the delivery of the goods to") + '\0'
        + " K\x9Aln, as agreed";
    const Booked b = book("15\t8\t2006\tFood\t" + description + "\t12.50\r\n");
    ASSERT_EQ(b.notes.size(), 1);
    EXPECT_TRUE(b.notes.first().contains(QStringLiteral("Köln"))) << b.notes.first().toStdString();
    EXPECT_FALSE(b.notes.first().contains(QChar(0))) << b.notes.first().toStdString();
}
