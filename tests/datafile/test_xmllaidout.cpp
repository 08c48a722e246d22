// Opening a file in the program's own layout without the parser: the quick
// scan must take the files the program writes, and whatever it takes it must
// describe exactly as the parser does (same children, attributes, list sizes,
// and the file's own bytes as each child's laid-out text). Reading a year's
// records straight from its text must give the records the elements give.

#include "controls/Interaction.h"
#include "datafile/XmlFormat.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "support/Printers.h"
#include "support/SourceFiles.h"

#include <QDomDocument>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace DataFileXml;

namespace {

QByteArray fixtureBytes(const QString &name)
{
    QFile f(DataFileFixture(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A small file written by the program: awkward texts, a year with records and
// the following year without entries.
QByteArray writtenFile()
{
    CoinhrbrData doc;
    Bank b;
    b.BankNo = 1;
    b.Number = QStringLiteral("<\"&>");
    b.Description = QStringLiteral("Grüße \"x\" a/>b\tc\nd 😀");
    b.Initial = Money::fromParts(10, 5);
    doc.AppendAccount(b);
    Category c;
    c.CatNo = 1;
    c.Description = QStringLiteral("Food & drink");
    c.Expense = true;
    doc.AppendCategory(c);
    Automatic a;
    a.Name = QStringLiteral("Rent 'flat'");
    a.Frequency = QStringLiteral("M");
    a.Day = 1;
    doc.AppendAutomatic(a);
    FastCode f;
    f.Name = QStringLiteral("Fav");
    f.Amount = QStringLiteral("1,5");
    doc.AppendFastCode(f);
    Transaction t;
    t.Description = QStringLiteral("Shop <%1>\r\n");
    t.Day = 12;
    t.Month = 3;
    t.Amount = Money::fromParts(-2, 50);
    doc.AppendLedgerEntry(t);
    doc.CalculateBalances();
    ScriptedInteraction ui;
    xmlDataDocument xml(&doc);
    xml.saveYear(2006, 1, true);
    return xml.getOutputBytes();
}

// When the quick reader takes bytes, the parser must take them too and see
// the same file. Returns what the quick reader made of them.
ReadOutcome expectSameAsParser(const QByteArray &bytes, FileText *kept = nullptr)
{
    FileText quick;
    QString refusal;
    const ReadOutcome outcome = quickRead(bytes, quick, &refusal);
    if (kept)
        *kept = quick;
    if (outcome != ReadOutcome::Read)
        return outcome;
    ScannedFile parsed;
    EXPECT_EQ(scanFile(bytes, parsed), ReadOutcome::Read)
        << "taken but not well-formed: " << bytes.toStdString();
    EXPECT_EQ(quick.rootName, parsed.rootName);
    EXPECT_EQ(quick.rootAttributes, parsed.rootAttributes);
    EXPECT_EQ(quick.children.size(), parsed.children.size()) << bytes.toStdString();
    for (qsizetype i = 0; i < std::min(quick.children.size(), parsed.children.size()); ++i) {
        const ChildText &q = quick.children[i];
        const ScannedChild &p = parsed.children[i];
        EXPECT_EQ(q.name, p.name);
        EXPECT_EQ(q.attributes, p.attributes);
        EXPECT_EQ(q.hasContent, p.hasContent);
        EXPECT_EQ(q.laidOut(quick.source), p.laidOut.toUtf8()) << bytes.toStdString();
        EXPECT_EQ(q.listCounts, p.listCounts);
    }
    return outcome;
}

// A year's records as getYear reads them from its element.
YearRecords recordsFromElements(const QByteArray &yearText, bool *parsed)
{
    YearRecords out;
    QDomDocument d;
    *parsed = bool(d.setContent(yearText));
    for (QDomElement list = d.documentElement().firstChildElement(); !list.isNull();
         list = list.nextSiblingElement()) {
        const QString n = list.tagName();
        auto each = [&](const char *tag, auto &&read) {
            for (QDomElement r = list.firstChildElement(QLatin1String(tag)); !r.isNull();
                 r = r.nextSiblingElement(QLatin1String(tag)))
                read(r);
        };
        if (n == QLatin1String("Accounts"))
            each("Account", [&](const QDomElement &r) { out.append(0, r); });
        else if (n == QLatin1String("Categories"))
            each("Category", [&](const QDomElement &r) { out.append(1, r); });
        else if (n == QLatin1String("Automatics"))
            each("Automatic", [&](const QDomElement &r) { out.append(2, r); });
        else if (n == QLatin1String("Fastcodes"))
            each("Fastcode", [&](const QDomElement &r) { out.append(3, r); });
        else if (n == QLatin1String("Transactions"))
            each("Transaction", [&](const QDomElement &r) { out.append(4, r); });
    }
    return out;
}

void expectSameRecords(const YearRecords &a, const YearRecords &b, const QByteArray &text)
{
    const std::string where = text.toStdString();
    ASSERT_EQ(a.accounts.size(), b.accounts.size()) << where;
    ASSERT_EQ(a.categories.size(), b.categories.size()) << where;
    ASSERT_EQ(a.automatics.size(), b.automatics.size()) << where;
    ASSERT_EQ(a.fastcodes.size(), b.fastcodes.size()) << where;
    ASSERT_EQ(a.transactions.size(), b.transactions.size()) << where;
    // Whole records: both readers agree on every field.
    for (qsizetype i = 0; i < a.accounts.size(); ++i)
        EXPECT_EQ(a.accounts[i], b.accounts[i]) << where;
    for (qsizetype i = 0; i < a.categories.size(); ++i)
        EXPECT_EQ(a.categories[i], b.categories[i]) << where;
    for (qsizetype i = 0; i < a.automatics.size(); ++i)
        EXPECT_EQ(a.automatics[i], b.automatics[i]) << where;
    for (qsizetype i = 0; i < a.fastcodes.size(); ++i)
        EXPECT_EQ(a.fastcodes[i], b.fastcodes[i]) << where;
    for (qsizetype i = 0; i < a.transactions.size(); ++i)
        EXPECT_EQ(a.transactions[i], b.transactions[i]) << where;
    // And on which values did not read whole.
    ASSERT_EQ(a.unread.size(), b.unread.size()) << where;
    for (qsizetype i = 0; i < a.unread.size(); ++i) {
        EXPECT_EQ(a.unread[i].list, b.unread[i].list) << where;
        EXPECT_EQ(a.unread[i].index, b.unread[i].index) << where;
        EXPECT_EQ(a.unread[i].record, b.unread[i].record) << where;
        EXPECT_EQ(a.unread[i].value, b.unread[i].value) << where;
    }
}

const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kGlobal = "<Global Minor=\"0\" Major=\"5\" First=\"2005\" Final=\"2005\" Start=\"1\"/>\n";

QByteArray file(const QByteArray &year, const QByteArray &global = kGlobal)
{
    return kDecl + "<Coinharbor>" + global + year + "</Coinharbor>";
}

QByteArray year(const QByteArray &transactions, const QByteArray &attrs = " Date=\"2005\" Transactions=\"1\"")
{
    return "\n<Year" + attrs
        + ">\n<Accounts/>\n\n<Categories/>\n\n<Automatics/>\n\n<Fastcodes/>\n\n<Transactions>" + transactions
        + "</Transactions></Year>\n";
}

}   // namespace

TEST(XmlLaidOut, TakesAnyLayoutAndLeavesOnlyDocumentTypesToTheParser)
{
    const QByteArray good = "<Transaction Desc=\"a &amp; b\" Mnth=\"2\"/>\n";
    constexpr auto Read = ReadOutcome::Read;
    constexpr auto Malformed = ReadOutcome::Malformed;
    struct Case {
        const char *name;
        QByteArray bytes;
        ReadOutcome outcome;
        bool asItStands = false;   // every child's laid-out text is the file's own bytes
    };
    const QList<Case> cases = {
        {"the fixture", fixtureBytes(QStringLiteral("three_years.xml")), Read, true},
        {"written by the program", writtenFile(), Read, true},
        {"short declaration", "<?xml version=\"1.0\"?>" + file(year(good)).mid(kDecl.size()), Read, true},
        {"other elements in the layout",
         file(year(good + "<Note a=\"1\" b=\"2\"/>\n<Other>\n<Year/>\n</Other>") + "<Extra z=\"&#x9;\"/>\n"),
         Read, true},
        {"other root", kDecl + "<Other>" + kGlobal + year(good) + "</Other>\n", Read, true},
        {"root without children", kDecl + "<Coinharbor></Coinharbor>", Read, true},
        {"white space between the root's children",
         kDecl + "<Coinharbor>\n  " + kGlobal + "\t" + year(good) + " </Coinharbor>", Read, true},
        {"no declaration", file(year(good)).mid(kDecl.size()), Read, true},
        // Well-formed, laid out otherwise: read, their text written anew.
        {"no line break after Global", file(year(good), kGlobal.chopped(1)), Read},
        {"indented inside a year", file(year("\n  " + good)), Read},
        {"empty element written long", file(year(good).replace("<Fastcodes/>\n", "<Fastcodes></Fastcodes>")),
         Read},
        {"attributes out of order", file(year("<Transaction Mnth=\"2\" Desc=\"x\"/>\n")), Read},
        {"other attributes unsorted", file(year(good + "<Note b=\"1\" a=\"2\"/>\n")), Read},
        {"unknown attribute of a record", file(year("<Transaction Desc=\"x\" Zzz=\"2\"/>\n")), Read, true},
        {"apostrophe entity", file(year("<Transaction Desc=\"&apos;\"/>\n")), Read},
        {"character references", file(year("<Transaction Desc=\"&#65;&#x42;&#x1F600;\"/>\n")), Read},
        {"unescaped >", file(year("<Transaction Desc=\"a>b\"/>\n")), Read},
        // Written anew at four times its size, past the room kept for texts
        // written anew.
        {"a long run of unescaped >", file(year("<Transaction Desc=\"" + QByteArray(20000, '>') + "\"/>\n")),
         Read},
        {"literal tab and line breaks", file(year("<Transaction Desc=\"a\tb\r\nc\rd\"/>\n")), Read},
        {"single quotes", file(year("<Transaction Desc='x \"y\"'/>\n")), Read},
        {"white space around =", file(year("<Transaction\n  Desc = \"x\"\tMnth=\"1\" />\n")), Read},
        {"comment", file(year(good + "<!-- note <Year/> -->")), Read, true},
        {"character data", file(year(good + "text &amp; more > less\r\n")), Read},
        {"CDATA", file(year(good + " <![CDATA[x<y]]>  ")), Read},
        {"processing instruction", file(year(good + "<?note x?>")), Read},
        {"root attribute", kDecl + "<Coinharbor v=\"1\">" + kGlobal + year(good) + "</Coinharbor>", Read,
         true},
        {"byte order mark", "\xEF\xBB\xBF" + file(year(good)), Read, true},
        {"comment after the root", file(year(good)) + "<!-- end -->", Read, true},
        // A document type, or names beyond ASCII (the parser's name rules
        // differ from XML's present ones): the full parse reads them.
        {"non-ASCII names", file(year("<Notiz Bemerkung\xC3\xBC=\"1\"/>\n")), ReadOutcome::FullParseNeeded},
        {"namespace prefix", file(year("<x:Transaction Desc=\"x\"/>\n")), ReadOutcome::FullParseNeeded},
        {"document type",
         kDecl + "<!DOCTYPE Coinharbor [<!ENTITY e \"x\">]>" + file(year(good)).mid(kDecl.size()),
         ReadOutcome::FullParseNeeded},
        // Not well-formed at all.
        {"Latin-1 declaration not turned into UTF-8",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + file(year(good)).mid(kDecl.size()), Malformed},
        {"invalid UTF-8", file(year("<Transaction Desc=\"\xC3\x28\"/>\n")), Malformed},
        {"U+FFFF", file(year("<Transaction Desc=\"\xEF\xBF\xBF\"/>\n")), Malformed},
        {"control character", file(year("<Transaction Desc=\"\x01\"/>\n")), Malformed},
        {"reference to a control character", file(year("<Transaction Desc=\"&#1;\"/>\n")), Malformed},
        {"name starting with a digit", file(year("<1Transaction/>\n")), Malformed},
        {"mismatched end tag", file(year(good)).replace("</Year>", "</Yeat>"), Malformed},
        {"end tag longer", file(year(good)).replace("</Year>", "</Years>"), Malformed},
        {"truncated", file(year(good)).chopped(5), Malformed},
        {"duplicate attribute", file(year("<Transaction Desc=\"x\" Desc=\"y\"/>\n")), Malformed},
        {"duplicate other attribute", file(year("<Note b=\"x\" a=\"\" b=\"y\"/>\n")), Malformed},
        {"unclosed value", file(year("<Transaction Desc=\"x/>\n")), Malformed},
        {"no space between attributes", file(year("<Transaction Desc=\"x\"Mnth=\"1\"/>\n")), Malformed},
        {"text after the root", file(year(good)) + "x", Malformed},
        {"raw ampersand", file(year("<Transaction Desc=\"a & b\"/>\n")), Malformed},
        {"undeclared entity", file(year("<Transaction Desc=\"&nbsp;\"/>\n")), Malformed},
        {"]]> in text", file(year(good + "a ]]> b")), Malformed},
        {"-- in a comment", file(year(good + "<!-- a -- b -->")), Malformed},
        {"xml processing instruction inside", file(year(good + "<?xml x?>")), Malformed},
        {"version 1.1", "<?xml version=\"1.1\"?>" + file(year(good)).mid(kDecl.size()), Malformed},
        {"two roots", file(year(good)) + "<Coinharbor/>", Malformed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileText quick;
        EXPECT_EQ(expectSameAsParser(c.bytes, &quick), c.outcome);
        if (c.outcome == Read) {
            bool asItStands = true;
            for (const ChildText &child : std::as_const(quick.children))
                asItStands = asItStands && !child.ownText;
            EXPECT_EQ(asItStands, c.asItStands);
        }
    }
}

// Every small damage to a written file: what the quick scan still takes, the
// parser takes and reads the same; and a damaged year's records read from the
// text are the elements' records.
TEST(XmlLaidOut, DamagedFilesNeverReadDifferentlyFromTheParser)
{
    const QByteArray original = writtenFile();
    ASSERT_EQ(expectSameAsParser(original), ReadOutcome::Read);
    const QList<QByteArray> inserts = {"<", ">", "\"", "&", " ", "\n", "/", "\xC3", "a", "&lt;", "&#xA;"};
    int taken = 0, tried = 0;
    for (qsizetype i = 0; i < original.size(); ++i) {
        QList<QByteArray> variants;
        variants.append(QByteArray(original).remove(i, 1));
        for (const QByteArray &ins : inserts) {
            variants.append(QByteArray(original).insert(i, ins));
            variants.append(QByteArray(original).replace(i, 1, ins));
        }
        for (const QByteArray &v : std::as_const(variants)) {
            ++tried;
            const ReadOutcome quick = expectSameAsParser(v);
            if (quick == ReadOutcome::Read)
                ++taken;
            // What the reading refuses as malformed, the parser refuses too.
            FileText whole;
            ScannedFile parsed;
            if (readFileText(v, whole, nullptr) == ReadOutcome::Malformed) {
                EXPECT_EQ(scanFile(v, parsed), ReadOutcome::Malformed) << v.toStdString();
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // The sweep really exercises both ways.
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, tried);

    // A year's text, damaged: where the quick reader takes it, it reads what
    // the elements hold.
    FileText laid;
    ASSERT_EQ(quickRead(original, laid, nullptr), ReadOutcome::Read);
    const QByteArray yearText = laid.children[1].laidOut(original);
    int read = 0;
    for (qsizetype i = 0; i < yearText.size(); ++i) {
        for (const QByteArray &ins : inserts) {
            for (const QByteArray &v :
                 {QByteArray(yearText).insert(i, ins), QByteArray(yearText).replace(i, 1, ins)}) {
                YearRecords quick;
                if (!readLaidOutYear(v, quick))
                    continue;
                bool parsed = false;
                const YearRecords elements = recordsFromElements(v, &parsed);
                if (!parsed)
                    continue;   // getYear reads only texts of well-formed files
                ++read;
                expectSameRecords(quick, elements, v);
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(read, 0);
}

TEST(XmlLaidOut, YearRecordsFromTheTextAreTheElementsRecords)
{
    const QByteArray original = writtenFile();
    FileText laid;
    ASSERT_EQ(quickRead(original, laid, nullptr), ReadOutcome::Read);
    ASSERT_EQ(laid.children.size(), 3);
    for (int i : {1, 2}) {
        const QByteArray text = laid.children[i].laidOut(original);
        YearRecords quick;
        ASSERT_TRUE(readLaidOutYear(text, quick));
        bool parsed = false;
        const YearRecords elements = recordsFromElements(text, &parsed);
        ASSERT_TRUE(parsed);
        expectSameRecords(quick, elements, text);
    }
    YearRecords r;
    ASSERT_TRUE(readLaidOutYear(laid.children[1].laidOut(original), r));
    ASSERT_EQ(r.accounts.size(), 1);
    EXPECT_EQ(r.accounts[0].Description, QStringLiteral("Grüße \"x\" a/>b\tc\nd 😀"));
    EXPECT_EQ(r.accounts[0].Number, QStringLiteral("<\"&>"));
    ASSERT_EQ(r.transactions.size(), 1);
    EXPECT_EQ(r.transactions[0].Description, QStringLiteral("Shop <%1>\r\n"));
    EXPECT_EQ(r.transactions[0].Amount, Money::fromParts(-2, 50));

    // Comments and text in the writer's layout are read past.
    for (const QByteArray &text :
         {QByteArray("<Year><Accounts><!-- <Account/> --><Account/></Accounts></Year>"),
          QByteArray("<Year><Accounts>x &gt; y<Account/></Accounts></Year>")}) {
        YearRecords records;
        EXPECT_TRUE(readLaidOutYear(text, records)) << text.toStdString();
        EXPECT_EQ(records.accounts.size(), 1);
    }
    // Texts not in the writer's layout are left to the parser.
    for (const QByteArray &text :
         {QByteArray("<Year><Accounts><Account Desc=\"&apos;\"/></Accounts></Year>"),
          QByteArray("<Year><Accounts><Account Desc=\"a\tb\"/></Accounts></Year>")}) {
        YearRecords records;
        EXPECT_FALSE(readLaidOutYear(text, records)) << text.toStdString();
    }
}

// A hand-edited file with a comment and indentation inside a year has that
// year laid out anew on opening, and loads as the program's own layout of it.
TEST(XmlLaidOut, HandEditedYearLoadsAsItsLaidOutTwin)
{
    const QByteArray written = writtenFile();
    QByteArray edited = written;
    edited.replace("<Transactions>", "<Transactions>\n   <!-- checked -->\n   ");
    ASSERT_NE(edited, written);
    FileText laid;
    ASSERT_EQ(quickRead(edited, laid, nullptr), ReadOutcome::Read);
    EXPECT_FALSE(laid.children[0].ownText);
    EXPECT_TRUE(laid.children[1].ownText);

    ScriptedInteraction ui;
    CoinhrbrData a, b;
    xmlDataDocument xa(&a), xb(&b);
    ASSERT_TRUE(xa.openXMLText(written));
    ASSERT_TRUE(xb.openXMLText(edited));
    a.StartMonth = b.StartMonth = 1;
    xa.getYear(2006);
    xb.getYear(2006);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(a.EntryCount, 1);
    ASSERT_EQ(b.EntryCount, 1);
    EXPECT_EQ(a.Ledger[1].Description, b.Ledger[1].Description);
    EXPECT_EQ(a.Ledger[1].Amount, b.Ledger[1].Amount);
    EXPECT_EQ(a.Accounts[1].Description, b.Accounts[1].Description);
    EXPECT_EQ(a.Months, b.Months);
    // The written file is given back byte for byte, the edited one laid out
    // with its comment kept.
    EXPECT_EQ(xa.getOutputBytes(), written);
    EXPECT_TRUE(xb.getOutputBytes().contains("<!-- checked -->"));

    // Saving the year back into the opened written file changes nothing.
    xa.saveYear(2006, 1, false);
    EXPECT_EQ(xa.getOutputBytes(), written);
}

// The object keeps the opened bytes however the caller's array fares, and a
// file that cannot be parsed leaves the file held before as it was.
TEST(XmlLaidOut, HeldTextOutlivesTheCallersBytesAndABadOpen)
{
    const QByteArray written = writtenFile();
    ScriptedInteraction ui;

    std::string buffer(written.constData(), size_t(written.size()));
    xmlDataDocument lentTo;
    ASSERT_TRUE(lentTo.openXMLText(QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size()))));
    std::fill(buffer.begin(), buffer.end(), 'x');
    EXPECT_EQ(lentTo.getOutputBytes(), written);

    QByteArray mine = written;
    xmlDataDocument sharedWith;
    ASSERT_TRUE(sharedWith.openXMLText(mine));
    mine.fill('x');
    EXPECT_EQ(sharedWith.getOutputBytes(), written);

    EXPECT_FALSE(sharedWith.openXMLText("<Coinharbor><Global/>"));
    EXPECT_EQ(ui.messages,
              QStringList {QStringLiteral("Unable to parse input file\nLine 1, column 21: Premature end of document.")});
    EXPECT_EQ(sharedWith.getOutputBytes(), written);
    EXPECT_EQ(sharedWith.YearsHeld(), (QList<int> {2006, 2007}));
}

// A file in another encoding reads as its UTF-8 twin, by either reader.
TEST(XmlLaidOut, OtherEncodingsReadAsTheirUtf8Twin)
{
    const QByteArray original = fixtureBytes(QStringLiteral("three_years.xml"));
    const QString text = QString::fromUtf8(original).section(QStringLiteral("?>"), 1);
    FileText twin;
    ASSERT_EQ(readFileText(original, twin, nullptr), ReadOutcome::Read);
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"Latin-1", (QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + text).toLatin1()},
        {"UTF-16 with a byte order mark",
         [&] {
             QStringEncoder e(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
             return QByteArray(e(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + text));
         }()},
        {"UTF-16 big-endian without one",
         [&] {
             QStringEncoder e(QStringConverter::Utf16BE);
             return QByteArray(e(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>") + text));
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray utf8;
        bool transcoded = false;
        ASSERT_TRUE(toUtf8(c.bytes, utf8, transcoded));
        EXPECT_TRUE(transcoded);
        FileText quick;
        ASSERT_EQ(quickRead(utf8, quick, nullptr, true), ReadOutcome::Read);
        ScannedFile full;
        ASSERT_EQ(scanFile(QString::fromUtf8(utf8), full), ReadOutcome::Read);
        ASSERT_EQ(quick.children.size(), twin.children.size());
        ASSERT_EQ(full.children.size(), twin.children.size());
        for (qsizetype i = 0; i < twin.children.size(); ++i) {
            EXPECT_EQ(quick.children[i].laidOut(quick.source), twin.children[i].laidOut(twin.source));
            EXPECT_EQ(full.children[i].laidOut.toUtf8(), twin.children[i].laidOut(twin.source));
        }
    }
    // Bytes that are not in the encoding named are refused.
    QByteArray utf8;
    bool transcoded = false;
    EXPECT_FALSE(toUtf8("<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>", utf8, transcoded));
    EXPECT_FALSE(toUtf8(QByteArray("\xFF\xFE<\x00\x00\xD8\x41\x00", 8), utf8, transcoded));
}

// Names beyond ASCII or with a colon are read only where the parser takes
// them too, so a file saved with them opens again.
TEST(XmlLaidOut, OtherNamesOnlyWhereBothRulesAllowThem)
{
    const QByteArray good = "<Transaction Desc=\"a\" Mnth=\"2\"/>\n";
    FileText read;
    EXPECT_EQ(readFileText(file(year(good + "<Notiz Bemerkung\xC3\xBC=\"1\"/>\n")), read, nullptr),
              ReadOutcome::Read);
    EXPECT_TRUE(read.fullParse);
    EXPECT_EQ(readFileText(file(year(good + "<x:Notiz a=\"1\"/>\n")), read, nullptr), ReadOutcome::Read);
    // U+0375 is a name character today, and a name may end in a colon; the
    // parser refuses both.
    EXPECT_EQ(readFileText(file(year(good + "<A\xCD\xB5tomatic/>\n")), read, nullptr),
              ReadOutcome::Malformed);
    EXPECT_EQ(readFileText(file(year("<Transaction: Desc=\"x\"/>\n")), read, nullptr),
              ReadOutcome::Malformed);
    EXPECT_EQ(readFileText(file(year("<Automatic Amnt:=\"1.00\"/>\n")), read, nullptr),
              ReadOutcome::Malformed);
}

// What the fuzz target found: each file either reads the same by both
// readers or is refused by both.
TEST(XmlLaidOut, FuzzFindingsReadAlikeByBothReaders)
{
    const QDir dir(DataFileFixture(QStringLiteral("fuzz")));
    const QStringList names = dir.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = fixtureBytes(QStringLiteral("fuzz/") + name);
        QByteArray utf8;
        bool transcoded = false;
        FileText quick;
        ReadOutcome outcome = ReadOutcome::Malformed;
        if (toUtf8(bytes, utf8, transcoded))
            outcome = quickRead(utf8, quick, nullptr, transcoded);
        if (outcome != ReadOutcome::Read)
            continue;
        ScannedFile full;
        ASSERT_EQ(transcoded ? scanFile(QString::fromUtf8(utf8), full) : scanFile(bytes, full),
                  ReadOutcome::Read);
        ASSERT_EQ(quick.children.size(), full.children.size());
        for (qsizetype i = 0; i < quick.children.size(); ++i) {
            EXPECT_EQ(quick.children[i].attributes, full.children[i].attributes);
            EXPECT_EQ(quick.children[i].laidOut(quick.source), full.children[i].laidOut.toUtf8());
        }
    }
}

// Every stored field of every record, each with a value other than a new
// record's, comes back from the text and from the elements the writer makes:
// a field written and not read (or read under another name) shows here.
TEST(XmlLaidOut, EveryStoredFieldReadsBackFromTheTextAndFromTheElements)
{
    Bank b;
    b.Description = QStringLiteral("Current & co");
    b.Number = QStringLiteral("12-34");
    b.Initial = Money::fromParts(100, 1);
    b.Final = Money::fromParts(-7, 2);
    b.BankNo = 3;
    Category c;
    c.Description = QStringLiteral("Food");
    c.AccountNo = 2;
    c.Budget = Money::fromParts(55, 3);
    c.ToAccount = 4;
    c.CatNo = 9;
    c.Expense = true;
    c.Transfer = true;
    Automatic a;
    a.Name = QStringLiteral("Rent");
    a.Amount = Money::fromParts(-600, 4);
    a.Kind = 5;
    a.StartMonth = 7;
    a.Day = 28;
    a.Frequency = QStringLiteral("Q");
    FastCode f;
    f.Name = QStringLiteral("Fav");
    f.Amount = QStringLiteral("1,5");
    f.Category = 6;
    Transaction t;
    t.Description = QStringLiteral("Shop");
    t.AccountNo = 2;
    t.ToAccount = 3;
    t.Amount = Money::fromParts(-2, 50);
    t.Day = 17;
    t.Month = 11;
    t.Kind = 8;
    t.Expense = true;
    t.Transfer = true;
    t.OKTick = true;
    t.Omit = true;

    QString text = QStringLiteral("<Year Date=\"2006\">\n<Accounts>\n");
    QDomDocument dom;
    QDomElement year = dom.createElement(QStringLiteral("Year"));
    dom.appendChild(year);
    auto list = [&](const char *name) {
        QDomElement e = dom.createElement(QLatin1String(name));
        year.appendChild(e);
        return e;
    };
    QDomElement accounts = list("Accounts");
    accounts.appendChild(accountElement(dom, b, false, &text));
    text += QStringLiteral("</Accounts>\n<Categories>\n");
    list("Categories").appendChild(categoryElement(dom, c, &text));
    text += QStringLiteral("</Categories>\n<Automatics>\n");
    list("Automatics").appendChild(automaticElement(dom, a, &text));
    text += QStringLiteral("</Automatics>\n<Fastcodes>\n");
    list("Fastcodes").appendChild(fastcodeElement(dom, f, &text));
    text += QStringLiteral("</Fastcodes>\n<Transactions>\n");
    list("Transactions").appendChild(transactionElement(dom, t, &text));
    text += QStringLiteral("</Transactions>\n</Year>\n");

    YearRecords quick;
    ASSERT_TRUE(readLaidOutYear(text.toUtf8(), quick)) << text.toStdString();
    bool parsed = false;
    const YearRecords elements = recordsFromElements(text.toUtf8(), &parsed);
    ASSERT_TRUE(parsed);
    for (const YearRecords *r : std::initializer_list<const YearRecords *> {&quick, &elements}) {
        ASSERT_EQ(r->accounts.size(), 1);
        EXPECT_EQ(r->accounts[0], b);
        ASSERT_EQ(r->categories.size(), 1);
        EXPECT_EQ(r->categories[0], c);
        ASSERT_EQ(r->automatics.size(), 1);
        EXPECT_EQ(r->automatics[0], a);
        ASSERT_EQ(r->fastcodes.size(), 1);
        EXPECT_EQ(r->fastcodes[0], f);
        ASSERT_EQ(r->transactions.size(), 1);
        EXPECT_EQ(r->transactions[0], t);
        EXPECT_TRUE(r->unread.isEmpty());
    }
    // The elements the writer made hold the same.
    EXPECT_EQ(readAccount(accounts.firstChildElement()), b);
    // The following year's account opens with the saved year's final balance.
    QString next;
    appendAccountLine(next, b, true);
    EXPECT_TRUE(next.contains(QStringLiteral(" Init=\"-7.02\" Final=\"-7.02\""))) << next.toStdString();
}

// Values are read straight from their bytes where the writer's forms allow,
// and a text already made is shared with the next record of the same bytes:
// every value, of the forms the writer writes and of any other, reads as the
// parser reads it, and no record takes another's text.
TEST(XmlLaidOut, ValuesReadFromTheirBytesReadAsTheParserReadsThem)
{
    const QList<QByteArray> integers = {"0", "7", "-0", "007", "42", "123456789", "-123456789", "1234567890",
                                        "2147483647", "-2147483648", "2147483648", "-2147483649", "+5", " 5",
                                        "5 ", "", "-", "4x", "1.0", "٣"};
    const QList<QByteArray> amounts = {"79.65", "0.00", "-0.50", "-0.5", ".5", "5.", "5.5", "12", "1.234",
                                       "1-2", "-", "", " 12.30 ", "+3.10", "5.50-", "1.2.3", "x",
                                       "92233720368547758.07", "92233720368547758.08",
                                       "99999999999999999999.99", "100000000.00", "-99999999.99", "١٢.٣٠"};
    const QList<QByteArray> flags = {"True", "False", "true", "", "TRUE", " True", "False ", "Yes",
                                     "1",    "0",     "tRuE", "maybe", " 0 ", "2",     "-1"};
    QByteArray lines;
    qsizetype count = 0;
    auto line = [&](const QByteArray &desc, const QByteArray &number, const QByteArray &amount,
                    const QByteArray &flag) {
        lines += "<Transaction Desc=\"" + desc + "\" Acnt=\"" + number + "\" ToAcnt=\"0\" Amnt=\"" + amount
            + "\" Day=\"" + number + "\" Mnth=\"3\" Kind=\"" + number + "\" Exp=\"" + flag
            + "\" Trans=\"False\" Tick=\"" + flag + "\" Omit=\"False\"/>\n";
        ++count;
    };
    for (const QByteArray &n : integers)
        line("Int", n, "1.00", "True");
    for (const QByteArray &a : amounts)
        line("Amount", "1", a, "False");
    for (const QByteArray &f : flags)
        line("Flag", "1", "1.00", f);
    // More payees than the texts kept, each written twice in a scattered
    // order, beside payees with references and beyond ASCII.
    for (int i = 0; i < 10000; ++i) {
        const int payee = (i * 7919) % 5000;
        line("Payee " + QByteArray::number(payee) + (payee % 3 == 0 ? " &amp; Co" : payee % 3 == 1 ? " Café" : ""),
             QByteArray::number(payee % 4), QByteArray::number(payee) + ".25", payee % 2 ? "True" : "False");
    }
    const QByteArray text =
        "<Year Date=\"2005\" Transactions=\"" + QByteArray::number(count) + "\">\n<Transactions>\n" + lines
        + "</Transactions>\n</Year>\n";

    YearRecords quick;
    ASSERT_TRUE(readLaidOutYear(text, quick));
    bool parsed = false;
    const YearRecords elements = recordsFromElements(text, &parsed);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(quick.transactions.size(), count);
    expectSameRecords(quick, elements, QByteArray("(the year of odd values)"));
    // What did not read whole was noted: the table holds such values.
    EXPECT_FALSE(quick.unread.isEmpty());
    for (int i = 0; i < 10000; ++i) {
        const int payee = (i * 7919) % 5000;
        const QString expected = QStringLiteral("Payee %1").arg(payee)
            + (payee % 3 == 0 ? QStringLiteral(" & Co") : payee % 3 == 1 ? QStringLiteral(" Café") : QString());
        ASSERT_EQ(quick.transactions[count - 10000 + i].Description, expected) << i;
    }
}
