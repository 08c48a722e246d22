// The characters a record's text keeps: the one rule the data file's writer,
// the text fields and the imports leave out the others by.

#include "core/KeptText.h"

#include <gtest/gtest.h>

// Each row gives the input, the text xmlSafe keeps and how many code units it drops. Controls
// below space other than tab, LF and CR go, as do U+FFFE, U+FFFF and unpaired surrogates. DEL, C1,
// U+FFFD and private use stay.
TEST(KeptText, LeavesOutWhatXmlCannotCarryAndCountsIt)
{
    // The two halves of one surrogate pair; apart, each is unpaired.
    const QChar high(0xD83D), low(0xDE00);
    const struct {
        const char *name;
        QString text, kept;
        qsizetype dropped;
    } cases[] = {
        {"plain", QStringLiteral("Café Müller"), QStringLiteral("Café Müller"), 0},
        {"TAB, LF and CR stay", QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\tb\nc\rd"), 0},
        {"NUL and the controls below space", QStringLiteral("a") + QChar(0) + QStringLiteral("\u0001\u0008\u000B\u000C\u000E\u001Fb"),
         QStringLiteral("ab"), 7},
        {"DEL and C1 are characters XML carries", QStringLiteral("\u007F\u0085"), QStringLiteral("\u007F\u0085"), 0},
        {"U+FFFE and U+FFFF", QStringLiteral("x\uFFFEy\uFFFF"), QStringLiteral("xy"), 2},
        {"U+FFFD and private use stay", QStringLiteral("\uFFFD\uE000"), QStringLiteral("\uFFFD\uE000"), 0},
        {"a pair of surrogates is one character kept", QString(high) + low, QString(high) + low, 0},
        {"a lone high surrogate", QString(high) + QStringLiteral("a"), QStringLiteral("a"), 1},
        {"a lone low surrogate", QString(low) + QString(high) + low, QString(high) + low, 1},
        {"a high surrogate last", QStringLiteral("a") + high, QStringLiteral("a"), 1},
        {"empty", QString(), QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1, so the check shows xmlSafe writes the count even when it is zero.
        qsizetype dropped = -1;
        EXPECT_EQ(xmlSafe(c.text, &dropped), c.kept);
        EXPECT_EQ(dropped, c.dropped);
        // IsXmlSafe holds exactly when nothing would be dropped, and the form without a counter
        // keeps the same text.
        EXPECT_EQ(IsXmlSafe(c.text), c.dropped == 0);
        EXPECT_EQ(xmlSafe(c.text), c.kept);
    }
}

// Zero gives an empty sentence; otherwise the given subject leads, and the wording switches
// between one character and several.
TEST(KeptText, TheSentenceAnImportSays)
{
    EXPECT_EQ(DroppedCharactersSentence(0, QStringLiteral("The file")), QString());
    EXPECT_EQ(DroppedCharactersSentence(1, QStringLiteral("The file")),
              QStringLiteral("The file held 1 character that a data file cannot keep (a control character); it was "
                             "left out."));
    EXPECT_EQ(DroppedCharactersSentence(12, QStringLiteral("The statement")),
              QStringLiteral("The statement held 12 characters that a data file cannot keep (control characters); "
                             "they were left out."));
}
