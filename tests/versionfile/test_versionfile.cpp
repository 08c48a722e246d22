/*
 * Tests version comparison and the reading of a version file. compareVersion says whether its
 * first version is newer than its second, and splitVersion and getCharType break a version into
 * runs and sort them into kinds. ReadVersionPage takes an HTTP status, a property-list body and
 * the running version, and returns a VersionPage with a code, a message and the entries it found.
 * The plist helper builds a well-formed body, so each case changes only the version or the extra
 * keys.
 */
#include "versionfile/VersionFile.h"

#include <gtest/gtest.h>

namespace {

// Puts the version in a productVersion key and string pair, and puts extra after it inside the
// dict. For example, plist("4.0") ends "<string>4.0</string>\n</dict></plist>\n".
QByteArray plist(const QByteArray &version, const QByteArray &extra = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>productVersion</key><string>"
        + version + "</string>\n" + extra + "</dict></plist>\n";
}

// aNewer is the result expected from compareVersion(a, b), so a version against itself expects
// false.
struct Order {
    const char *a, *b;
    bool aNewer;
};

}   // namespace

TEST(VersionCompare, OrdersVersionsAsReleasesAreNumbered)
{
    // Number runs compare by value, so "1.10" beats "1.9" because 10 > 9. A release such as "2.0"
    // beats its "2.0b1". "1.007" and "1.7" are false both ways, so leading zeros give equal parts.
    const Order cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"2.0.1", "2.0", true},
        {"2.0", "2.0.1", false},
        {"2.0", "2.0b1", true},
        {"2.0b1", "2.0", false},
        {"2.0b2", "2.0b1", true},
        {"2.0b10", "2.0b", true},
        {"1.0b", "1.0a", true},
        {"2.0b2", "2.0b2", false},
        {"", "1.0", false},
        {"1.0", "", true},
        {"3", "2.99", true},
        {"2.1", "2.", true},
        {"2.", "2.1", false},
        {"1a", "1.0", false},
        {"1.0", "1a", true},
        {"10", "9", true},
        // Numbers beyond 32 bits still compare by their value.
        {"1.99999999999999999999", "1.99999999999999999998", true},
        {"1.007", "1.7", false},
        {"1.7", "1.007", false},
    };
    // On a failure, the message names the pair that failed.
    for (const Order &c : cases)
        EXPECT_EQ(compareVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.aNewer)
            << c.a << " vs " << c.b;
}

TEST(VersionCompare, SplitsIntoRunsAndKinds)
{
    // Each dot stands alone. Digit runs and other runs split where the kind changes, so "rc-"
    // stays one run in "rc-1".
    EXPECT_EQ(splitVersion(QStringLiteral("10.4b12")), (QStringList {"10", ".", "4", "b", "12"}));
    EXPECT_EQ(splitVersion(QStringLiteral("1..2")), (QStringList {"1", ".", ".", "2"}));
    // An empty version splits into one empty part, not into an empty list.
    EXPECT_EQ(splitVersion(QString()), QStringList {QString()});
    EXPECT_EQ(splitVersion(QStringLiteral("rc-1")), (QStringList {"rc-", "1"}));

    const std::pair<const char *, int> kinds[] = {
        {".", 3}, {"0", 1}, {"7", 1}, {"007", 1}, {"00", 2}, {"b", 2}, {"", 2}, {"-", 2},
    };
    // The text is printed beside each kind that fails.
    for (const auto &[text, kind] : kinds)
        EXPECT_EQ(getCharType(QString::fromLatin1(text)), kind) << text;
}

TEST(VersionFileReader, EntitiesAreTranslatedOnceInOrder)
{
    EXPECT_EQ(translateEntities(QStringLiteral("a &lt;b&gt; &quot;c&quot; &amp; d")),
              QStringLiteral("a <b> \"c\" & d"));
    // The result is not scanned again. "&amp;lt;" becomes the text "&lt;", not "<".
    EXPECT_EQ(translateEntities(QStringLiteral("&amp;lt;")), QStringLiteral("&lt;"));
    // Only the four named entities are translated. Numeric references and &apos; pass through
    // unchanged.
    EXPECT_EQ(translateEntities(QStringLiteral("&#60;&apos;")), QStringLiteral("&#60;&apos;"));
}

TEST(VersionFileReader, OutcomesOfDamagedFiles)
{
    struct Case {
        int status;
        QByteArray body;
        int code;
        const char *message;
    } const cases[] = {
        {404, plist("9.0"), 3, "404 error returned from server"},
        {200, "<plist><key>productVersion</key><string>9</string></plist>", 3, "File was not valid XML"},
        {500, "Internal error", 3, "File was not valid XML"},
        {200, "<?xml version=\"1.0\"?><dict><key>other</key></dict>", 4, "productVersion tag was not found"},
        {200, "<?xml?><key>productVersion</key><integer>3</integer>", 4,
         "string key after productVersion tag was not found"},
        {200, "<?xml?><key>productVersion</key><string>3.0", 4,
         "The closing tag for the version string was not found"},
        // A key whose text only contains the name is another key.
        {200, "<?xml?><key>productVersionX</key><string>9</string>", 4, "productVersion tag was not found"},
    };
    for (const Case &c : cases) {
        // Each failure leaves pastVersion false and newVersion empty.
        const VersionPage p = ReadVersionPage(c.status, c.body, QStringLiteral("5.0"));
        EXPECT_EQ(p.code, c.code) << c.body.constData();
        EXPECT_EQ(p.message, QString::fromLatin1(c.message)) << c.body.constData();
        EXPECT_FALSE(p.pastVersion);
        EXPECT_TRUE(p.newVersion.isEmpty());
    }
}

TEST(VersionFileReader, ReadsEveryEntryOfAFullFile)
{
    // Whitespace before the declaration is accepted. Entities in the notes and the addresses are
    // translated.
    const QByteArray body = "\n\n  "
        + plist("5.1B2",
                "<key>productReleaseNotes</key><string>Faster &amp; safer: &lt;b&gt;no&lt;/b&gt; "
                "markup</string>\n"
                "<key>productPageURL</key><string>http://example.org/?a=1&amp;b=2</string>\n"
                "<key>productDownloadURL</key><array>\n"
                "<string>http://one.example/c.dmg</string>\n"
                "<string>http://two.example/c.zip</string>\n"
                "<string>http://three.example/c&amp;d.tgz</string>\n"
                "</array>\n");
    const VersionPage p = ReadVersionPage(200, body, QStringLiteral("5.0"));
    EXPECT_EQ(p.code, 5);
    EXPECT_EQ(p.message, QStringLiteral("New version found"));
    // "5.1B2" comes back lowercased. This is why the check against "5.1b2" below finds no newer
    // version.
    EXPECT_EQ(p.newVersion, QStringLiteral("5.1b2"));
    EXPECT_EQ(p.releaseNotes, QStringLiteral("Faster & safer: <b>no</b> markup"));
    EXPECT_EQ(p.productPageURL, QStringLiteral("http://example.org/?a=1&b=2"));
    EXPECT_EQ(p.downloadURLs,
              (QStringList {"http://one.example/c.dmg", "http://two.example/c.zip",
                            "http://three.example/c&d.tgz"}));

    // The same file against the running version in another case is no news.
    EXPECT_EQ(ReadVersionPage(200, body, QStringLiteral("5.1b2")).code, 0);
}

TEST(VersionFileReader, MissingOptionalEntriesLeaveThemEmpty)
{
    struct Case {
        QByteArray extra;
        int urls;
    } const cases[] = {
        {"", 0},
        // No "</array>": no addresses, but the check goes on.
        {"<key>productDownloadURL</key><array><string>http://a/</string>", 0},
        {"<key>productDownloadURL</key><string>http://a/</string>", 0},
        {"<key>productDownloadURL</key><array></array>", 0},
        {"<key>productDownloadURL</key><array><string>a</string><string>b</string></array>", 2},
    };
    for (const Case &c : cases) {
        // "4.0" is older than the running "5.0": code 0 with pastVersion set. Addresses count only
        // when they are strings inside an array that ends with "</array>".
        const VersionPage p = ReadVersionPage(200, plist("4.0", c.extra), QStringLiteral("5.0"));
        EXPECT_EQ(p.code, 0) << c.extra.constData();
        EXPECT_TRUE(p.pastVersion);
        EXPECT_TRUE(p.releaseNotes.isEmpty());
        EXPECT_TRUE(p.productPageURL.isEmpty());
        EXPECT_EQ(p.downloadURLs.size(), c.urls) << c.extra.constData();
    }
    // An empty version is one empty part: never newer than a numbered one.
    const VersionPage empty = ReadVersionPage(200, plist(""), QStringLiteral("5.0"));
    EXPECT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.newVersion.isEmpty());
}
