// Statements from banks in every script, in the code page each writes: every
// payee booked as written, and the note names the code page with a sample
// that holds the first character not ASCII.

#include "qif/QifReader.h"
#include "qif/StatementMessages.h"

#include "support/NamesInCodePages.h"

#include <gtest/gtest.h>

using namespace qif;

namespace {

QByteArray statement(const QList<QByteArray> &payees)
{
    QByteArray s = "!Type:Bank\r\n";
    int day = 1;
    for (const QByteArray &p : payees)
        s += "D" + QByteArray::number(day++) + "/12/2025\r\nT-5.00\r\nP" + p + "\r\n^\r\n";
    return s;
}

QStringList payeesOf(const QifFile &f)
{
    QStringList payees;
    for (int i = 0; i < f.count(); ++i)
        payees << f.record(i).Description;
    return payees;
}

}   // namespace

// A statement of a few records is read by what its text holds, whatever the
// user's locale; a statement of one line may need the locale's code page,
// and has it.
TEST(QifCodePages, EveryPayeeIsBookedAsWrittenInEachLanguageAndCodePage)
{
    for (const NamesInCodePage &n : NamesInCodePages()) {
        SCOPED_TRACE(n.language.toStdString());
        const QList<QByteArray> written = WrittenNames(n);
        {
            SCOPED_TRACE("a statement of four records, read in the United States");
            const LocaleForTest elsewhere(QLocale(QLocale::English, QLocale::UnitedStates));
            const QifFile f = ReadQif(statement(written), DateOrder::DayFirst, u'.');
            ASSERT_FALSE(f.refused());
            EXPECT_EQ(payeesOf(f), n.names);
            EXPECT_TRUE(EncodingMessage(f).startsWith(
                QStringLiteral("Line 4 and 3 more are not UTF-8; they were read as %1: \"")
                    .arg(CodePageName(n.codePage))))
                << EncodingMessage(f).toStdString();
        }
        {
            SCOPED_TRACE("a statement of one payee, read where such statements come from");
            const LocaleForTest home(n.locale);
            const QifFile f = ReadQif(statement({written.first()}), DateOrder::DayFirst, u'.');
            ASSERT_FALSE(f.refused());
            EXPECT_EQ(payeesOf(f), n.names.first(1));
            EXPECT_EQ(EncodingMessage(f), QStringLiteral("Line 4 is not UTF-8; it was read as %1: \"%2\".")
                                              .arg(CodePageName(n.codePage), n.names.first()));
        }
    }
}

// A memo whose first character not ASCII stands far into its line: the
// note's sample holds it, and nothing a record cannot keep (a NUL byte).
TEST(QifCodePages, TheNoteSamplesAroundTheFirstCharacterNotAscii)
{
    const QByteArray memo = QByteArray("Payment of invoice 2006-0715 for the delivery of the goods to") + '\0'
        + " K\x9Aln, as agreed";
    const QifFile f = ReadQif("!Type:Bank\r\nD1/12/2025\r\nT-5.00\r\nPShop\r\nM" + memo + "\r\n^\r\n",
                              DateOrder::DayFirst, u'.');
    ASSERT_FALSE(f.refused());
    const QString note = EncodingMessage(f);
    EXPECT_TRUE(note.contains(QStringLiteral("Köln"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("Mac Roman"))) << note.toStdString();
    EXPECT_FALSE(note.contains(QChar(0))) << note.toStdString();
}
