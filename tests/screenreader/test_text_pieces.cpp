// The one search for the pieces of a text a screen reader asks for: every
// question ends with a piece of the text or none, at every offset, the end
// of the text and past it included, where Qt's own search never ends at the
// end of a text or at the start of a negative figure.

#include "screenreader/AccessibleTextPieces.h"

#include <gtest/gtest.h>

namespace {

using accessible::PieceOfText;
using accessible::PieceSide;

constexpr QAccessible::TextBoundaryType kChar = QAccessible::CharBoundary;
constexpr QAccessible::TextBoundaryType kWord = QAccessible::WordBoundary;
constexpr QAccessible::TextBoundaryType kSentence = QAccessible::SentenceBoundary;
constexpr QAccessible::TextBoundaryType kLine = QAccessible::LineBoundary;
constexpr QAccessible::TextBoundaryType kParagraph = QAccessible::ParagraphBoundary;
constexpr QAccessible::TextBoundaryType kWhole = QAccessible::NoBoundary;

// A piece as "start-end text", or "none".
std::string Said(const accessible::TextPiece &p)
{
    if (p.start == -1 && p.end == -1 && p.text.isEmpty())
        return "none";
    return QStringLiteral("%1-%2 %3").arg(p.start).arg(p.end).arg(p.text).toStdString();
}

struct Case {
    const char *text;
    int offset;
    QAccessible::TextBoundaryType boundary;
    PieceSide side;
    const char *said;
};

}   // namespace

TEST(TextPieces, EachQuestionIsAnsweredWithAPieceOfTheTextOrNone)
{
    constexpr PieceSide B = PieceSide::Before, A = PieceSide::At, F = PieceSide::After;
    const Case cases[] = {
        // The Final balance box: Qt's search never ends at its start or end.
        {"-$18,000.00", 0, kWord, A, "0-2 -$"},
        {"-$18,000.00", 1, kWord, A, "0-2 -$"},
        {"-$18,000.00", 2, kWord, A, "2-11 18,000.00"},
        {"-$18,000.00", 11, kWord, A, "2-11 18,000.00"},
        {"-$18,000.00", 11, kWord, B, "2-11 18,000.00"},
        {"-$18,000.00", 2, kWord, B, "0-2 -$"},
        {"-$18,000.00", 0, kWord, F, "2-11 18,000.00"},
        {"-$18,000.00", 2, kWord, F, "none"},
        {"-$18,000.00", 0, kWord, B, "none"},
        {"-$18,000.00", 11, kSentence, A, "0-11 -$18,000.00"},
        // The account popup and a category, at their end.
        {"All Accounts", 12, kWord, A, "4-12 Accounts"},
        {"All Accounts", 12, kSentence, A, "0-12 All Accounts"},
        {"All Accounts", 12, kWord, B, "4-12 Accounts"},
        {"All Accounts", 3, kWord, A, "3-4  "},
        {"All Accounts", 3, kWord, B, "0-3 All"},
        {"All Accounts", 0, kWord, F, "3-4  "},
        {"All Accounts", 12, kWord, F, "none"},
        {"Checking", 8, kWord, A, "0-8 Checking"},
        {"Checking", 7, kWord, A, "0-8 Checking"},
        {"1,500.00", 8, kWord, A, "0-8 1,500.00"},
        {"1,500.00", 8, kSentence, A, "0-8 1,500.00"},
        {"1,500.00", 8, kSentence, B, "0-8 1,500.00"},
        {"1,500.00", 7, kSentence, B, "none"},
        // -1 stands for the end.
        {"1,500.00", -1, kWord, A, "0-8 1,500.00"},
        // No character stands at the end; the last one stands before it. At
        // the end, the word, sentence or line at it and before it is the
        // last one.
        {"10", 2, kChar, A, "none"},
        {"10", 2, kChar, B, "1-2 0"},
        {"10", 1, kChar, A, "1-2 0"},
        {"10", 0, kChar, F, "1-2 0"},
        {"10", 1, kChar, F, "none"},
        {"10", 0, kChar, B, "none"},
        {"10", 2, kWord, A, "0-2 10"},
        // Between two words, the spaces and signs between them.
        {"Pak & Save", 4, kWord, A, "3-6  & "},
        {"Pak & Save", 4, kWord, B, "0-3 Pak"},
        {"Pak & Save", 4, kWord, F, "6-10 Save"},
        {"Pak & Save ", 11, kWord, A, "10-11  "},
        {"Wages. Paid.", 1, kSentence, A, "0-7 Wages. "},
        {"Wages. Paid.", 7, kSentence, A, "7-12 Paid."},
        {"Wages. Paid.", 12, kSentence, A, "7-12 Paid."},
        {"Wages. Paid.", 9, kSentence, B, "0-7 Wages. "},
        {"Wages. Paid.", 0, kSentence, F, "7-12 Paid."},
        // A line holds its line break; a paragraph is a line.
        {"Rent\nFood\nCar", 2, kLine, A, "0-5 Rent\n"},
        {"Rent\nFood\nCar", 5, kLine, A, "5-10 Food\n"},
        {"Rent\nFood\nCar", 13, kLine, A, "10-13 Car"},
        {"Rent\nFood\nCar", 7, kParagraph, B, "0-5 Rent\n"},
        {"Rent\nFood\nCar", 7, kParagraph, F, "10-13 Car"},
        {"Rent\nFood\nCar", 13, kLine, F, "none"},
        {"Rent\n", 5, kLine, A, "0-5 Rent\n"},
        {"Rent", 0, kLine, A, "0-4 Rent"},
        // The whole text, wherever asked; nothing before or after it.
        {"Rent", 2, kWhole, A, "0-4 Rent"},
        {"Rent", 4, kWhole, A, "0-4 Rent"},
        {"Rent", 2, kWhole, B, "none"},
        {"Rent", 2, kWhole, F, "none"},
        // Outside the text, or no text: nothing.
        {"Rent", 5, kWord, A, "none"},
        {"Rent", -3, kWord, A, "none"},
        {"Rent", 5, kChar, B, "none"},
        {"", 0, kWord, A, "none"},
        {"", -1, kLine, A, "none"},
        {"", 0, kWhole, A, "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("\"%1\" at %2, boundary %3, side %4")
                         .arg(QString::fromUtf8(c.text))
                         .arg(c.offset)
                         .arg(int(c.boundary))
                         .arg(int(c.side))
                         .toStdString());
        EXPECT_EQ(Said(PieceOfText(QString::fromUtf8(c.text), c.offset, c.boundary, c.side)), c.said);
    }
}

// Whatever the text, each piece at an offset holds it (at the end: ends
// there), the piece before ends where the one at it starts and the piece
// after starts where it ends, and the pieces at the offsets of the text lay
// it end to end.
TEST(TextPieces, ThePiecesLayTheTextEndToEnd)
{
    const QStringList texts = {QStringLiteral("-$18,000.00"), QStringLiteral("($1,272.51)"),
                               QStringLiteral("All Accounts"), QStringLiteral("Pak & Save "),
                               QStringLiteral("  two  spaces  "), QStringLiteral("Wages. Paid on the 1st! Yes?"),
                               QStringLiteral("Line one\nLine two\n\nfour"), QStringLiteral("Café  naïve"),
                               QStringLiteral("x")};
    for (const QString &text : texts)
        for (QAccessible::TextBoundaryType b : {kChar, kWord, kSentence, kLine, kParagraph}) {
            SCOPED_TRACE(QStringLiteral("\"%1\", boundary %2").arg(text).arg(int(b)).toStdString());
            const int length = int(text.size());
            QString laid;
            for (int offset = 0; offset <= length; ++offset) {
                SCOPED_TRACE(offset);
                const auto at = PieceOfText(text, offset, b, PieceSide::At);
                const auto before = PieceOfText(text, offset, b, PieceSide::Before);
                const auto after = PieceOfText(text, offset, b, PieceSide::After);
                for (const auto &p : {at, before, after}) {
                    if (p.start != -1) {
                        EXPECT_EQ(p.text, text.mid(p.start, p.end - p.start));
                    }
                }
                if (offset == length) {
                    EXPECT_EQ(before.end, length);
                    EXPECT_EQ(after.start, -1);
                    EXPECT_EQ(b == kChar ? at.start : at.end, b == kChar ? -1 : length);
                    continue;
                }
                ASSERT_LE(at.start, offset);
                ASSERT_LT(offset, at.end);
                EXPECT_EQ(at.start == 0 ? before.start : before.end, at.start == 0 ? -1 : at.start);
                EXPECT_EQ(after.start, at.end == length ? -1 : at.end);
                if (at.start == offset)
                    laid += at.text;
            }
            EXPECT_EQ(laid, text);
        }
}
