// A statement as banks and older programs write it, in each encoding: every
// payee read as written, its amounts read, and the note before the review
// that says which lines were read as a guess.

#include "qif/QifReader.h"
#include "qif/StatementMessages.h"

#include "support/EncodedText.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace qif;

namespace {

// A statement of three records, the payees and an amount of `words`: each
// is what a record's P line holds, the last its T line.
QByteArray statement(const QList<QByteArray> &payees, const QByteArray &amount)
{
    QByteArray s = "!Type:Bank\r\n";
    for (const QByteArray &p : payees)
        s += "D01/12/2025\r\nT-5,00\r\nP" + p + "\r\n^\r\n";
    s += "D02/12/2025\r\nT" + amount + "\r\nPLast\r\n^\r\n";
    return s;
}

const QStringList kPayees = {QStringLiteral("Café Müller"), QStringLiteral("Déjeuner à deux"),
                             QStringLiteral("€ – “quoted” Œ"), QStringLiteral("Łódź")};

}   // namespace

TEST(QifEncodings, EveryPayeeAndAmountReadsAsWrittenInEachEncoding)
{
    const QString utf8Text =
        QString::fromUtf8(statement({"Café Müller", "Déjeuner à deux", "€ – “quoted” Œ", "Łódź"},
                                    "-1\xC2\xA0"
                                    "234,56"));
    const struct {
        const char *encoding;
        QByteArray file;
        int payees;   // how many of kPayees the encoding holds
        const char *note;
    } cases[] = {
        {"UTF-8", utf8Text.toUtf8(), 4, ""},
        {"UTF-8 with a byte order mark", Bytes("\xEF\xBB\xBF") + utf8Text.toUtf8(), 4, ""},
        {"UTF-16LE", Utf16WithMark(utf8Text, true), 4, ""},
        {"UTF-16BE", Utf16WithMark(utf8Text, false), 4, ""},
        {"Windows-1252",
         statement({Bytes("Caf\xE9 M\xFCller"), Bytes("D\xE9jeuner \xE0 deux"),
                    Bytes("\x80 \x96 \x93quoted\x94 \x8C")},
                   Bytes("-1\xA0"
                         "234,56")),
         3, "Line 4 and 3 more are not UTF-8; they were read as Windows-1252: \"Café Müller\"."},
        {"Mac Roman",
         statement({Bytes("Caf\x8E M\x9Fller"), Bytes("D\x8Ejeuner \x88 deux"),
                    Bytes("\xDB \xD0 \xD2quoted\xD3 \xCE")},
                   Bytes("-1\xCA"
                         "234,56")),
         3, "Line 4 and 3 more are not UTF-8; they were read as Mac Roman: \"Café Müller\"."},
        // One payee typed in a Windows editor into a UTF-8 statement: every
        // other line, the no-break space of the amount too, stays UTF-8.
        {"UTF-8 with one Windows-1252 line",
         statement({QStringLiteral("Café Müller").toUtf8(), Bytes("D\xE9jeuner \xE0 deux"),
                    QStringLiteral("€ – “quoted” Œ").toUtf8(), QStringLiteral("Łódź").toUtf8()},
                   QStringLiteral("-1\u00A0234,56").toUtf8()),
         4, "Line 8 is not UTF-8; it was read as Windows-1252: \"Déjeuner à deux\"."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        const QifFile f = ReadQif(c.file, DateOrder::DayFirst, u'.');
        ASSERT_FALSE(f.refused());
        ASSERT_EQ(f.count(), c.payees + 1);
        QStringList payees;
        for (int i = 0; i < c.payees; ++i)
            payees << f.record(i).Description;
        EXPECT_EQ(payees, kPayees.first(c.payees));
        const std::optional<Money> amount = f.amount(f.record(c.payees).Amount);
        ASSERT_TRUE(amount.has_value());
        EXPECT_EQ(amount->SaveValue(), QStringLiteral("-1234.56"));
        // The note is the first message before the review, and said once.
        const QVector<StatementMessage> messages = MessagesBeforeReview(f, std::nullopt);
        QStringList said;
        for (const StatementMessage &m : messages)
            said << m.text;
        if (*c.note) {
            EXPECT_EQ(EncodingMessage(f), QString::fromUtf8(c.note));
            ASSERT_FALSE(said.isEmpty());
            EXPECT_EQ(said.first(), QString::fromUtf8(c.note));
            EXPECT_FALSE(messages.first().caution);
            EXPECT_EQ(said.filter(QStringLiteral("not UTF-8")).size(), 1);
        } else {
            EXPECT_EQ(EncodingMessage(f), QString());
            EXPECT_TRUE(said.filter(QStringLiteral("UTF-8")).isEmpty());
        }
    }
}
