#pragma once
// Reading the version file and comparing version texts, without any network.
//
// The version file is an XML property list with the keys productVersion,
// productReleaseNotes, productPageURL and productDownloadURL. It is not parsed
// as XML: fixed markers are searched in its text, so a file another tool
// wrote with the same keys reads the same way. Everything here is a function
// of its arguments (no state, no event loop), so it can be fed any bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The most of a server's answer a version check reads: a larger body is no
// version file and is refused unread (the development tool reads files
// under the same cap).
inline constexpr qint64 VersionFileCap = 64 * 1024;

// The outcome codes a version check ends with.
enum VersionOutcome : int {
    VersionNotNewer = 0,      // read; not newer than the running version
    VersionNoCheck = 1,       // no address or no running version was given
    VersionSocketError = 2,   // the connection failed, was lost or timed out
    VersionBadFile = 3,       // 404, no XML declaration, or a body over the cap
    VersionNoEntry = 4,       // no usable productVersion entry
    VersionNewer = 5,         // read; newer than the running version
};

// What reading one answer of the server gives.
struct VersionPage {
    int code = VersionBadFile;
    QString message;
    QString newVersion;     // entities translated, lower case
    QString releaseNotes;   // entities translated; empty when the file has none
    // The product page and the download addresses are only meaningful when
    // the file was read past its version entry; otherwise a check keeps the
    // ones it held before.
    bool pastVersion = false;
    QString productPageURL;
    QStringList downloadURLs;
};

// Reads the server's answer: its HTTP status and its whole body. The running
// version is compared with the file's version as given (callers pass it in
// lower case).
VersionPage ReadVersionPage(int status, const QByteArray &body, const QString &currentVersion);

// "&lt;", "&gt;", "&quot;" and "&amp;" translated, in that order, each over
// the whole text (so "&amp;lt;" gives "&lt;"). Nothing else is translated.
QString translateEntities(const QString &text);

// The kind of a character or of a part of a version: 1 number, 2 other,
// 3 period. A run of digits is a number unless it is two or more zeros.
int getCharType(const QString &text);

// The parts of a version: runs of digits, runs of other characters and
// single periods ("10.4b12" gives 10 . 4 b 12). An empty version gives one
// empty part.
QStringList splitVersion(const QString &version);

// True when version a is newer than version b ("2.0" is newer than "2.0b1",
// "1.10" newer than "1.9"; a version is never newer than itself).
bool compareVersion(const QString &a, const QString &b);
