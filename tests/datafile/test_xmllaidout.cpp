// Opening a file in the program's own layout without the parser: the quick
// scan must take the files the program writes, and whatever it takes it must
// describe exactly as the parser does (same children, attributes, list sizes,
// and the file's own bytes as each child's laid-out text). Reading a year's
// records straight from its text must give the records the elements give.

#include "datafile/XmlFormat.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/Interaction.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace DataFileXml;

namespace {

QByteArray fixtureBytes(const QString &name)
{
    QFile f(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/") + name);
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
    doc.AppendAutomatic(a);
    FastCode f;
    f.Name = QStringLiteral("Fav");
    f.Amount = QStringLiteral("1,5");
    doc.AppendFastCode(f);
    Transaction t;
    t.Description = QStringLiteral("Shop <%1>\r\n");
    t.Month = 3;
    t.Amount = Money::fromParts(-2, 50);
    doc.AppendLedgerEntry(t);
    doc.CalculateBalances();
    ScriptedInteraction ui;
    xmlDataDocument xml(&doc);
    xml.saveYear(2006, 1, true);
    return xml.getOutputBytes();
}

// When the quick scan takes bytes, the parser must take them too and see the
// same file. Returns whether the quick scan took them.
bool expectSameAsParser(const QByteArray &bytes)
{
    LaidOutFile quick;
    if (!scanLaidOutFile(bytes, quick))
        return false;
    ScannedFile parsed;
    EXPECT_TRUE(scanFile(bytes, parsed)) << "taken but not well-formed: " << bytes.toStdString();
    EXPECT_EQ(quick.rootName, parsed.rootName);
    EXPECT_TRUE(parsed.rootAttributes.isEmpty());
    EXPECT_EQ(quick.children.size(), parsed.children.size()) << bytes.toStdString();
    for (qsizetype i = 0; i < std::min(quick.children.size(), parsed.children.size()); ++i) {
        const LaidOutChild &q = quick.children[i];
        const ScannedChild &p = parsed.children[i];
        EXPECT_EQ(q.name, p.name);
        EXPECT_EQ(q.attributes, p.attributes);
        EXPECT_EQ(q.hasContent, p.hasContent);
        EXPECT_EQ(bytes.mid(q.begin, q.end - q.begin), p.laidOut.toUtf8()) << bytes.toStdString();
        EXPECT_EQ(std::vector<int>(q.listCounts, q.listCounts + 5), std::vector<int>(p.listCounts, p.listCounts + 5));
    }
    return true;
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
            each("Account", [&](const QDomElement &r) { out.accounts.append(readAccount(r)); });
        else if (n == QLatin1String("Categories"))
            each("Category", [&](const QDomElement &r) { out.categories.append(readCategory(r)); });
        else if (n == QLatin1String("Automatics"))
            each("Automatic", [&](const QDomElement &r) { out.automatics.append(readAutomatic(r)); });
        else if (n == QLatin1String("Fastcodes"))
            each("Fastcode", [&](const QDomElement &r) { out.fastcodes.append(readFastcode(r)); });
        else if (n == QLatin1String("Transactions"))
            each("Transaction", [&](const QDomElement &r) { out.transactions.append(readTransaction(r)); });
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
    for (qsizetype i = 0; i < a.accounts.size(); ++i) {
        EXPECT_EQ(a.accounts[i].Description, b.accounts[i].Description) << where;
        EXPECT_EQ(a.accounts[i].Number, b.accounts[i].Number) << where;
        EXPECT_EQ(a.accounts[i].Initial, b.accounts[i].Initial) << where;
        EXPECT_EQ(a.accounts[i].Final, b.accounts[i].Final) << where;
        EXPECT_EQ(a.accounts[i].BankNo, b.accounts[i].BankNo) << where;
    }
    for (qsizetype i = 0; i < a.categories.size(); ++i) {
        EXPECT_EQ(a.categories[i].Description, b.categories[i].Description) << where;
        EXPECT_EQ(a.categories[i].CatNo, b.categories[i].CatNo) << where;
        EXPECT_EQ(a.categories[i].Expense, b.categories[i].Expense) << where;
        EXPECT_EQ(a.categories[i].Budget, b.categories[i].Budget) << where;
    }
    for (qsizetype i = 0; i < a.automatics.size(); ++i) {
        EXPECT_EQ(a.automatics[i].Name, b.automatics[i].Name) << where;
        EXPECT_EQ(a.automatics[i].Frequency, b.automatics[i].Frequency) << where;
    }
    for (qsizetype i = 0; i < a.fastcodes.size(); ++i) {
        EXPECT_EQ(a.fastcodes[i].Name, b.fastcodes[i].Name) << where;
        EXPECT_EQ(a.fastcodes[i].Amount, b.fastcodes[i].Amount) << where;
    }
    for (qsizetype i = 0; i < a.transactions.size(); ++i) {
        const Transaction &x = a.transactions[i], &y = b.transactions[i];
        EXPECT_EQ(x.Description, y.Description) << where;
        EXPECT_EQ(x.Amount, y.Amount) << where;
        EXPECT_EQ(x.Month, y.Month) << where;
        EXPECT_EQ(x.Day, y.Day) << where;
        EXPECT_EQ(x.Kind, y.Kind) << where;
        EXPECT_EQ(x.AccountNo, y.AccountNo) << where;
        EXPECT_EQ(x.Expense, y.Expense) << where;
        EXPECT_EQ(x.OKTick, y.OKTick) << where;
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
    return "\n<Year" + attrs + ">\n<Accounts/>\n\n<Categories/>\n\n<Automatics/>\n\n<Fastcodes/>\n\n<Transactions>"
           + transactions + "</Transactions></Year>\n";
}

}  // namespace

TEST(XmlLaidOut, TakesWhatTheProgramWritesAndLeavesTheRestToTheParser)
{
    const QByteArray good = "<Transaction Desc=\"a &amp; b\" Mnth=\"2\"/>\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        bool taken;
    };
    const QList<Case> cases = {
        {"the fixture", fixtureBytes(QStringLiteral("three_years.xml")), true},
        {"written by the program", writtenFile(), true},
        {"short declaration", "<?xml version=\"1.0\"?>" + file(year(good)).mid(kDecl.size()), true},
        {"other elements in the layout",
         file(year(good + "<Note a=\"1\" b=\"2\"/>\n<Other>\n<Year/>\n</Other>") + "<Extra z=\"&#x9;\"/>\n"), true},
        {"other root", kDecl + "<Other>" + kGlobal + year(good) + "</Other>\n", true},
        {"root without children", kDecl + "<Coinharbor></Coinharbor>", true},
        {"white space between the root's children", kDecl + "<Coinharbor>\n  " + kGlobal + "\t" + year(good) + " </Coinharbor>",
         true},
        // Well-formed, but not as the writer lays it out.
        {"no line break after Global", file(year(good), kGlobal.chopped(1)), false},
        {"indented inside a year", file(year("\n  " + good)), false},
        {"empty element written long", file(year(good).replace("<Fastcodes/>\n", "<Fastcodes></Fastcodes>")), false},
        {"attributes out of order", file(year("<Transaction Mnth=\"2\" Desc=\"x\"/>\n")), false},
        {"other attributes unsorted", file(year(good + "<Note b=\"1\" a=\"2\"/>\n")), false},
        {"unknown attribute of a record", file(year("<Transaction Desc=\"x\" Zzz=\"2\"/>\n")), false},
        {"apostrophe entity", file(year("<Transaction Desc=\"&apos;\"/>\n")), false},
        {"decimal reference", file(year("<Transaction Desc=\"&#65;\"/>\n")), false},
        {"unescaped >", file(year("<Transaction Desc=\"a>b\"/>\n")), false},
        {"literal tab", file(year("<Transaction Desc=\"a\tb\"/>\n")), false},
        {"single quotes", file(year("<Transaction Desc='x'/>\n")), false},
        {"comment", file(year(good + "<!-- note -->")), false},
        {"character data", file(year(good + "text")), false},
        {"CDATA", file(year(good + "<![CDATA[x]]>")), false},
        {"root attribute", kDecl + "<Coinharbor v=\"1\">" + kGlobal + year(good) + "</Coinharbor>", false},
        {"Latin-1 declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + file(year(good)).mid(kDecl.size()),
         false},
        {"byte order mark", "\xEF\xBB\xBF" + file(year(good)), false},
        {"invalid UTF-8", file(year("<Transaction Desc=\"\xC3\x28\"/>\n")), false},
        {"U+FFFF", file(year("<Transaction Desc=\"\xEF\xBF\xBF\"/>\n")), false},
        {"namespace prefix", file(year("<x:Transaction Desc=\"x\"/>\n")), false},
        {"comment after the root", file(year(good)) + "<!-- end -->", false},
        // Not well-formed at all.
        {"mismatched end tag", file(year(good)).replace("</Year>", "</Yeat>"), false},
        {"truncated", file(year(good)).chopped(5), false},
        {"duplicate attribute", file(year("<Transaction Desc=\"x\" Desc=\"y\"/>\n")), false},
        {"unclosed value", file(year("<Transaction Desc=\"x/>\n")), false},
        {"text after the root", file(year(good)) + "x", false},
        {"raw ampersand", file(year("<Transaction Desc=\"a & b\"/>\n")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectSameAsParser(c.bytes), c.taken);
    }
}

// Every small damage to a written file: what the quick scan still takes, the
// parser takes and reads the same; and a damaged year's records read from the
// text are the elements' records.
TEST(XmlLaidOut, DamagedFilesNeverReadDifferentlyFromTheParser)
{
    const QByteArray original = writtenFile();
    ASSERT_TRUE(expectSameAsParser(original));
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
            if (expectSameAsParser(v))
                ++taken;
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // The sweep really exercises both ways.
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, tried);

    // A year's text, damaged: where the quick reader takes it, it reads what
    // the elements hold.
    LaidOutFile laid;
    ASSERT_TRUE(scanLaidOutFile(original, laid));
    const LaidOutChild &first = laid.children[1];
    const QByteArray yearText = original.mid(first.begin, first.end - first.begin);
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
    LaidOutFile laid;
    ASSERT_TRUE(scanLaidOutFile(original, laid));
    ASSERT_EQ(laid.children.size(), 3);
    for (int i : {1, 2}) {
        const QByteArray text = original.mid(laid.children[i].begin, laid.children[i].end - laid.children[i].begin);
        YearRecords quick;
        ASSERT_TRUE(readLaidOutYear(text, quick));
        bool parsed = false;
        const YearRecords elements = recordsFromElements(text, &parsed);
        ASSERT_TRUE(parsed);
        expectSameRecords(quick, elements, text);
    }
    YearRecords r;
    ASSERT_TRUE(readLaidOutYear(original.mid(laid.children[1].begin, laid.children[1].end - laid.children[1].begin),
                                r));
    ASSERT_EQ(r.accounts.size(), 1);
    EXPECT_EQ(r.accounts[0].Description, QStringLiteral("Grüße \"x\" a/>b\tc\nd 😀"));
    EXPECT_EQ(r.accounts[0].Number, QStringLiteral("<\"&>"));
    ASSERT_EQ(r.transactions.size(), 1);
    EXPECT_EQ(r.transactions[0].Description, QStringLiteral("Shop <%1>\r\n"));
    EXPECT_EQ(r.transactions[0].Amount, Money::fromParts(-2, 50));

    // Texts the quick reader leaves to the parser.
    for (const QByteArray &text : {QByteArray("<Year><Accounts><!-- c --><Account/></Accounts></Year>"),
                                   QByteArray("<Year><Accounts>x<Account/></Accounts></Year>"),
                                   QByteArray("<Year><Accounts><Account Desc=\"&apos;\"/></Accounts></Year>"),
                                   QByteArray("<Year><Accounts><Account Desc=\"a\tb\"/></Accounts></Year>")}) {
        YearRecords records;
        EXPECT_FALSE(readLaidOutYear(text, records)) << text.toStdString();
    }
}

// A hand-edited file with a comment and indentation inside a year goes the
// parser's way on opening and on loading, and gives what the program's own
// layout of it gives.
TEST(XmlLaidOut, HandEditedYearLoadsAsItsLaidOutTwin)
{
    const QByteArray written = writtenFile();
    QByteArray edited = written;
    edited.replace("<Transactions>", "<Transactions>\n   <!-- checked -->\n   ");
    ASSERT_NE(edited, written);
    LaidOutFile laid;
    EXPECT_FALSE(scanLaidOutFile(edited, laid));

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
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Unable to parse input file")});
    EXPECT_EQ(sharedWith.getOutputBytes(), written);
    EXPECT_EQ(sharedWith.YearsHeld(), (QList<int>{2006, 2007}));
}
