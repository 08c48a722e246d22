#include "versionfile/VersionFile.h"

namespace {

// The text after the first "<string>" at or after the key, up to the next
// "<"; false when the key, the "<string>" or the "<" is missing. `failure`
// says which was missing (0 key, 1 string, 2 closing).
bool stringValue(const QString &text, const QString &key, QString &value, int *failure = nullptr)
{
    static const QString open = QStringLiteral("<string>");
    const qsizetype k = text.indexOf(key);
    if (k < 0) {
        if (failure)
            *failure = 0;
        return false;
    }
    const qsizetype s = text.indexOf(open, k);
    if (s < 0) {
        if (failure)
            *failure = 1;
        return false;
    }
    const qsizetype start = s + open.size();
    const qsizetype end = text.indexOf(u'<', start);
    if (end < 0) {
        if (failure)
            *failure = 2;
        return false;
    }
    value = text.mid(start, end - start);
    return true;
}

QStringList downloadAddresses(const QString &text)
{
    static const QString arrayOpen = QStringLiteral("<array>");
    static const QString arrayClose = QStringLiteral("</array>");
    static const QString open = QStringLiteral("<string>");
    static const QString close = QStringLiteral("</string>");
    QStringList urls;
    const qsizetype k = text.indexOf(QStringLiteral(">productDownloadURL<"));
    if (k < 0)
        return urls;
    const qsizetype a = text.indexOf(arrayOpen, k);
    if (a < 0)
        return urls;
    const qsizetype bodyStart = a + arrayOpen.size();
    const qsizetype e = text.indexOf(arrayClose, bodyStart);
    if (e < 0)
        return urls;
    const QString body = text.mid(bodyStart, e - bodyStart);
    qsizetype s = body.indexOf(open);
    qsizetype c = s < 0 ? -1 : body.indexOf(close, s + open.size());
    while (s >= 0 && c >= 0) {
        const qsizetype start = s + open.size();
        urls << translateEntities(body.mid(start, c - start));
        s = body.indexOf(open, c);
        c = s < 0 ? -1 : body.indexOf(close, s + open.size());
    }
    return urls;
}

// The value of the decimal number a text begins with, as its digits without
// leading zeros ("" for no number or zero), so numbers of any length compare.
QString leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    QString digits = text.mid(start, i - start);
    qsizetype z = 0;
    while (z < digits.size() && digits[z] == u'0')
        ++z;
    return digits.mid(z);
}

// -1, 0 or 1 as the number a is below, equal to or above the number b.
int compareNumbers(const QString &a, const QString &b)
{
    const QString x = leadingNumber(a), y = leadingNumber(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}   // namespace

QString translateEntities(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

int getCharType(const QString &text)
{
    if (text == QLatin1String("."))
        return 3;
    if (text == QLatin1String("0"))
        return 1;
    // A text whose leading number is not zero; "-5" counts too, as the value
    // of such a text is not zero either.
    return leadingNumber(text).isEmpty() ? 2 : 1;
}

QStringList splitVersion(const QString &version)
{
    QStringList parts;
    if (version.isEmpty())
        return {QString()};
    QString current(version[0]);
    int kind = getCharType(current);
    for (qsizetype i = 1; i < version.size(); ++i) {
        const QString ch(version[i]);
        const int k = getCharType(ch);
        if (k != kind || kind == 3) {
            parts << current;
            current = ch;
        } else {
            current += ch;
        }
        kind = k;
    }
    parts << current;
    return parts;
}

bool compareVersion(const QString &a, const QString &b)
{
    const QStringList B = splitVersion(b);
    const QStringList A = splitVersion(a);
    const qsizetype shared = qMin(A.size(), B.size());
    for (qsizetype i = 0; i < shared; ++i) {
        const int ka = getCharType(A[i]);
        const int kb = getCharType(B[i]);
        if (ka == 1 && kb == 1) {
            const int c = compareNumbers(A[i], B[i]);
            if (c != 0)
                return c > 0;
        } else if (ka == 3 && kb == 3) {
            continue;
        } else if (ka == 2 && kb == 2) {
            const int c = A[i].compare(B[i]);
            if (c != 0)
                return c > 0;
        } else if (ka == 2) {
            return false;   // B a number or a period
        } else if (kb == 2) {
            return true;   // A a number or a period
        } else {
            return kb == 3;   // one a number, the other a period: the period is older
        }
    }
    if (A.size() == B.size())
        return false;
    const bool aLonger = A.size() > B.size();
    const QString &first = aLonger ? A[shared] : B[shared];
    if (getCharType(first) != 2)
        return aLonger;   // more numbers: newer
    return !aLonger;      // a suffix such as "b1": older
}

VersionPage ReadVersionPage(int status, const QByteArray &body, const QString &currentVersion)
{
    VersionPage page;
    auto fail = [&page](int code, const char *message) {
        page.code = code;
        page.message = QString::fromLatin1(message);
        return page;
    };
    if (status == 404)
        return fail(VersionBadFile, "404 error returned from server");
    const qsizetype declaration = body.indexOf("<?xml");
    if (declaration < 0)
        return fail(VersionBadFile, "File was not valid XML");
    const QString text = QString::fromUtf8(body.mid(declaration));

    QString version;
    int missing = 0;
    if (!stringValue(text, QStringLiteral(">productVersion<"), version, &missing)) {
        static const char *const messages[] = {
            "productVersion tag was not found",
            "string key after productVersion tag was not found",
            "The closing tag for the version string was not found",
        };
        return fail(VersionNoEntry, messages[missing]);
    }
    page.newVersion = translateEntities(version).toLower();

    QString value;
    if (stringValue(text, QStringLiteral(">productReleaseNotes<"), value))
        page.releaseNotes = translateEntities(value);
    page.pastVersion = true;
    value.clear();
    if (stringValue(text, QStringLiteral(">productPageURL<"), value))
        page.productPageURL = translateEntities(value);
    page.downloadURLs = downloadAddresses(text);

    if (compareVersion(page.newVersion, currentVersion))
        return fail(VersionNewer, "New version found");
    return fail(VersionNotNewer, "No new version");
}
