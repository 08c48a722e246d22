// A stored text at the limit of what a record keeps opens, loads and saves
// whole; one character more refuses the file with a message naming the
// field and its record, however the file writes it.

#include "controls/Interaction.h"
#include "core/TextLimit.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"

#include <gtest/gtest.h>

namespace {

// A year 2006 with one account, one category and one entry whose
// description is `desc` as the file writes it (escaped, or references).
QByteArray FileWithDescription(const QString &desc, const QString &doctype = {})
{
    // The text is built as a QString and then turned into UTF-8, so desc goes in unchanged and the
    // caller must escape it; a doctype goes between the XML declaration and the root. The
    // description lands on the second of the two transactions, which is why each refusal names
    // transaction 2.
    return (QStringLiteral("<?xml version=\"1.0\"?>") + doctype
            + QStringLiteral(
                "<Coinharbor><Global Minor=\"0\" Major=\"5\" First=\"2006\" Final=\"2006\" Start=\"1\"/>\n"
                "<Year Date=\"2006\" Accounts=\"1\" Categories=\"1\" Automatics=\"0\" Fastcodes=\"0\" "
                "Transactions=\"2\">\n<Accounts><Account Desc=\"Cash\" Numb=\"1\" Init=\"0.00\" "
                "Final=\"-5.00\" Bank=\"1\"/>\n</Accounts>\n<Categories><Category Desc=\"Food\" Numb=\"1\" "
                "Amnt=\"-1.00\" ToAcnt=\"0\" CatNum=\"1\" Exp=\"True\" Trans=\"False\"/>\n</Categories>\n"
                "<Automatics/>\n<Fastcodes/>\n<Transactions><Transaction Desc=\"Bread\" Acnt=\"1\" "
                "ToAcnt=\"0\" Amnt=\"2.00\" Day=\"1\" Mnth=\"2\" Kind=\"0\" Exp=\"True\" Trans=\"False\" "
                "Tick=\"False\" Omit=\"False\"/>\n<Transaction Desc=\"")
            + desc
            + QStringLiteral(
                "\" Acnt=\"1\" ToAcnt=\"0\" Amnt=\"3.00\" Day=\"2\" Mnth=\"2\" Kind=\"0\" Exp=\"True\" "
                "Trans=\"False\" Tick=\"False\" Omit=\"False\"/>\n</Transactions>\n</Year>\n</Coinharbor>\n"))
        .toUtf8();
}

// Only the length varies; the record, the year and the limit in the text follow from
// FileWithDescription and from the limit checked at the start of the first test.
QString Refusal(qsizetype length)
{
    return QStringLiteral("The file cannot be opened: the description of transaction 2 of the year 2006 is "
                          "%1 characters long; a text may be at most 65536 characters long.")
        .arg(length);
}

}   // namespace

TEST(TextLimit, ADescriptionAtTheLimitOpensAndOneMoreIsRefused)
{
    // Refusal and the 65537 in the second test write this limit out as figures, so they hold only
    // while it is 65536.
    ASSERT_EQ(kMaxTextLength, 65536);
    const QString e = QString::fromUtf8("\xc3\xa9");              // two bytes a character
    // Lengths count UTF-16 units, as QString::size does: 65536 copies of e are 131072 bytes yet
    // fit, and kMaxTextLength / 2 copies of clef, 32768 characters, already reach 65536 units.
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");   // four bytes, two UTF-16 units
    struct Case {
        const char *name;
        QString written;    // as the file holds it
        qsizetype length;   // as read
        QString doctype = {};
    };
    // Each &k; reads as 1024 characters, so 64 references make exactly 65536, and one added letter
    // makes 65537.
    const QString entity =
        QStringLiteral("<!DOCTYPE Coinharbor [<!ENTITY k \"%1\">]>").arg(QString(1024, QLatin1Char('k')));
    // Each escape reads as one character, &amp; and &#x26; both as an ampersand, and each CR LF in
    // an attribute reads as a single blank, so 65536 of them read as 65536 characters.
    const QList<Case> cases = {
        {"plain", QString(kMaxTextLength, QLatin1Char('a')), kMaxTextLength},
        {"plain, one more", QString(kMaxTextLength + 1, QLatin1Char('a')), kMaxTextLength + 1},
        {"two bytes a character", e.repeated(kMaxTextLength), kMaxTextLength},
        {"two bytes a character, one more", e.repeated(kMaxTextLength + 1), kMaxTextLength + 1},
        {"beyond the plane", clef.repeated(kMaxTextLength / 2), kMaxTextLength},
        {"beyond the plane, one more", clef.repeated(kMaxTextLength / 2) + QLatin1Char('a'),
         kMaxTextLength + 1},
        {"escapes", QStringLiteral("&amp;").repeated(kMaxTextLength), kMaxTextLength},
        {"escapes, one more", QStringLiteral("&#x26;").repeated(kMaxTextLength + 1), kMaxTextLength + 1},
        {"line ends read as blanks", QStringLiteral("\r\n").repeated(kMaxTextLength), kMaxTextLength},
        {"entities", QStringLiteral("&k;").repeated(64), kMaxTextLength, entity},
        {"entities, one more", QStringLiteral("&k;").repeated(64) + QLatin1Char('a'), kMaxTextLength + 1,
         entity},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Collects the messages the opening shows; it is made afresh for each case so that one
        // case's messages do not reach the next.
        ScriptedInteraction ui;
        CoinhrbrData doc;
        xmlDataDocument xml(&doc);
        const bool opened = xml.openXMLText(FileWithDescription(c.written, c.doctype));
        // TextFits decides which outcome a case expects, so the case at the limit and the case one
        // past it take different branches.
        if (TextFits(c.length)) {
            ASSERT_TRUE(opened) << ui.messages.join(QLatin1Char('/')).toStdString();
            EXPECT_TRUE(ui.messages.isEmpty());
            // The start month is copied from the opened file into the document before its year is
            // read.
            doc.StartMonth = xml.getStartMonth();
            xml.getYear(doc, 2006);
            ASSERT_EQ(doc.EntryCount, 2);
            // The ledger counts from 1, so index 2 is the entry that carries the description.
            EXPECT_EQ(doc.Ledger[2].Description.size(), c.length);
        } else {
            EXPECT_FALSE(opened);
            // A refused file gives this one message and nothing else.
            EXPECT_EQ(ui.messages, QStringList {Refusal(c.length)});
        }
    }
}

TEST(TextLimit, EveryTextOfARecordIsBoundedAndNamed)
{
    // One character past the limit, so every expected message says 65537.
    const QString tooLong(kMaxTextLength + 1, QLatin1Char('x'));
    struct Case {
        QString from, to, named;
    };
    // Each from is found in the file: Numb followed by Init is the account's, Desc Food followed
    // by Numb is the category's, and Omit followed by the next Transaction is on the first entry,
    // which is why that case names transaction 1.
    const QList<Case> cases = {
        {QStringLiteral("Desc=\"Cash\""), QStringLiteral("Desc=\"%1\"").arg(tooLong),
         QStringLiteral("the description of account 1 of the year 2006")},
        {QStringLiteral("Numb=\"1\" Init"), QStringLiteral("Numb=\"%1\" Init").arg(tooLong),
         QStringLiteral("the account number of account 1 of the year 2006")},
        {QStringLiteral("Desc=\"Food\""), QStringLiteral("Desc=\"%1\"").arg(tooLong),
         QStringLiteral("the description of category 1 of the year 2006")},
        // A category's Numb is the key of its account, no account number.
        {QStringLiteral("Desc=\"Food\" Numb=\"1\""), QStringLiteral("Desc=\"Food\" Numb=\"%1\"").arg(tooLong),
         QStringLiteral("the account key (Numb) of category 1 of the year 2006")},
        {QStringLiteral("<Automatics/>"),
         QStringLiteral("<Automatics><Automatic Name=\"%1\"/></Automatics>").arg(tooLong),
         QStringLiteral("the name of automatic transaction 1 of the year 2006")},
        {QStringLiteral("<Fastcodes/>"),
         QStringLiteral("<Fastcodes><Fastcode Name=\"%1\"/></Fastcodes>").arg(tooLong),
         QStringLiteral("the name of favourite 1 of the year 2006")},
        {QStringLiteral("Omit=\"False\"/>\n<Transaction"),
         QStringLiteral("Omit=\"False\" Note=\"%1\"/>\n<Transaction").arg(tooLong),
         QStringLiteral("the attribute Note of transaction 1 of the year 2006")},
        {QStringLiteral("Start=\"1\""), QStringLiteral("Start=\"1\" Note=\"%1\"").arg(tooLong),
         QStringLiteral("the attribute Note of the element Global")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        QString text = QString::fromUtf8(FileWithDescription(QStringLiteral("Milk")));
        ASSERT_TRUE(text.contains(c.from));
        // Replaces only the first match; the assertion above makes sure there is one.
        text.replace(text.indexOf(c.from), c.from.size(), c.to);
        ScriptedInteraction ui;
        // No document is attached, because the refusal comes while opening, before any year is
        // read into records.
        xmlDataDocument xml;
        EXPECT_FALSE(xml.openXMLText(text.toUtf8()));
        EXPECT_EQ(ui.messages,
                  QStringList {QStringLiteral("The file cannot be opened: ") + c.named
                               + QStringLiteral(" is 65537 characters long; a text may be at "
                                                "most 65536 characters long.")});
    }
}

TEST(TextLimit, AFourThousandCharacterDescriptionSavesWhole)
{
    QString desc;
    // Pieces are appended until 4000 characters are reached and the text is then cut, so it may
    // end inside a piece.
    for (int i = 0; desc.size() < 4000; ++i)
        desc += QStringLiteral("%1 & <%2> \"quoted\" \u20ac; ").arg(i).arg(i * 7);
    desc.truncate(4000);
    QString escaped = desc;
    // The ampersand is replaced first; done later, it would also escape the & of the &lt;, &gt;
    // and &quot; just written.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    ScriptedInteraction ui;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    ASSERT_TRUE(xml.openXMLText(FileWithDescription(escaped)));
    doc.StartMonth = xml.getStartMonth();
    xml.getYear(doc, 2006);
    ASSERT_EQ(doc.Ledger[2].Description, desc);

    // Saved and opened again, it is the same text.
    doc.Ledger[1].Description = QStringLiteral("Bread and butter");
    // Start month 1, and false adds no following year; the year is written from both entries as
    // the document now holds them, the edited first one included.
    xml.saveYear(doc, 2006, 1, false);
    const QByteArray saved = xml.getOutputBytes();
    CoinhrbrData again;
    // A second document and a second data-file object read the saved bytes, so nothing of the
    // first object's state is reused.
    xmlDataDocument reopened(&again);
    ASSERT_TRUE(reopened.openXMLText(saved));
    again.StartMonth = reopened.getStartMonth();
    reopened.getYear(again, 2006);
    ASSERT_EQ(again.EntryCount, 2);
    EXPECT_EQ(again.Ledger[1].Description, QStringLiteral("Bread and butter"));
    EXPECT_EQ(again.Ledger[2].Description, desc);
    // The one ScriptedInteraction spans both opens and the save, so a message from any of them
    // fails here.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('/')).toStdString();
}
