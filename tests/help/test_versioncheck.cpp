/*
 * Tests `MacPADVersionCheckSocket` against a `LocalHttpServer` on the loopback address, and the
 * `VersionCheck` window built on it. `plist` builds a version file; `runCheck` starts one check,
 * waits for `Finished`, and then waits briefly to catch any extra signal. The cases tie each
 * server behaviour to a result code: 5 when the server's version is newer, 0 when it is not, 3 for
 * a bad status or file, 2 when the connection fails, 1 when input is missing. The window fixture
 * writes the server's address into the settings file in scoped test folders, so
 * `VersionFileAddress` points the window's checks at that server.
 */
#include "LocalHttpServer.h"

#include "appstate/App.h"
#include "controls/Fonts.h"
#include "controls/Placement.h"
#include "controls/ProgressWheel.h"
#include "controls/Title.h"
#include "help/HelpHandlers.h"
#include "help/MacPADVersionCheckSocket.h"
#include "help/VersionCheck.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/StandardFolders.h"
#include "support/Accessible.h"
#include "support/Heard.h"
#include "support/Waits.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The version is written twice, so each file's notes read "Notes of" and the version. `extra` goes
// just before the closing dict.
QByteArray plist(const QByteArray &version, const QByteArray &extra = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>productVersion</key><string>"
        + version
        + "</string>\n"
          "<key>productReleaseNotes</key><string>Notes of "
        + version
        + "</string>\n"
          "<key>productPageURL</key><string>http://coinharbor.example/</string>\n"
        + extra + "</dict></plist>\n";
}

// The third address carries an escaped ampersand; the socket reports it unescaped, as "x=1&y=2".
const QByteArray threeDownloads = "<key>productDownloadURL</key><array>\n"
                                  "<string>http://a.example/1.dmg</string>\n"
                                  "<string>http://b.example/2.zip</string>\n"
                                  "<string>http://c.example/3.tgz?x=1&amp;y=2</string>\n"
                                  "</array>\n";

// Runs one check against the server and waits for its one Finished.
struct Check {
    // -1 stays when no `Finished` arrived; `finishedCount` shows whether more than one did.
    int code = -1;
    int finishedCount = 0;
};

Check runCheck(MacPADVersionCheckSocket &socket, const QString &url, const QString &current)
{
    QSignalSpy spy(&socket, &MacPADVersionCheckSocket::Finished);
    socket.CheckVersion(url, current);
    // A check with missing input finishes inside `CheckVersion`, so the wait runs only when
    // nothing has arrived yet.
    if (spy.isEmpty())
        spy.wait(StepsMs(2));   // the answer, or the socket's own time (at most a step)
    QTest::qWait(20);   // nothing else may follow
    Check c;
    c.finishedCount = int(spy.size());
    if (!spy.isEmpty())
        c.code = spy.first().first().toInt();
    return c;
}

}   // namespace

TEST(VersionSocket, OutcomesAgainstALocalServer)
{
    struct Case {
        const char *what;
        LocalHttpServer::Mode mode;
        int status;
        QByteArray body;
        int code;
        const char *message;
        const char *newVersion;
    };
    // Same version, differing only in letter case: "2.0B2" against a running "2.0b2" is no newer,
    // and the new version is reported as "2.0b2". The over-cap body adds `BodyCap` spaces to a
    // full file, so it must exceed the cap. The endless body never ends and is stopped at the same
    // cap. A hang-up is checked only by its "Socket error " prefix.
    const Case cases[] = {
        {"newer", LocalHttpServer::Mode::Answer, 200, plist("5.1"), 5, "New version found", "5.1"},
        {"equal", LocalHttpServer::Mode::Answer, 200, plist("5.0"), 0, "No new version", "5.0"},
        {"case only", LocalHttpServer::Mode::Answer, 200, plist("2.0B2"), 0, "No new version", "2.0b2"},
        {"older", LocalHttpServer::Mode::Answer, 200, plist("4.9"), 0, "No new version", "4.9"},
        {"404", LocalHttpServer::Mode::Answer, 404, plist("9.0"), 3, "404 error returned from server", ""},
        {"no declaration", LocalHttpServer::Mode::Answer, 200, "<plist><key>productVersion</key></plist>", 3,
         "File was not valid XML", ""},
        {"over the cap", LocalHttpServer::Mode::Answer, 200,
         plist("9.0", QByteArray(MacPADVersionCheckSocket::BodyCap, ' ')), 3,
         "The version file is larger than 64 KB", ""},
        {"never ends", LocalHttpServer::Mode::Endless, 200, plist("9.0").left(60), 3,
         "The version file is larger than 64 KB", ""},
        {"hang-up", LocalHttpServer::Mode::HangUp, 200, {}, 2, nullptr, ""},
        {"redirect loop", LocalHttpServer::Mode::RedirectLoop, 302, {}, 2,
         "Socket error 10: the server redirects in a loop", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server and socket for each case, so no state carries between cases.
        LocalHttpServer server;
        ASSERT_TRUE(server.listening());
        server.mode = c.mode;
        server.status = c.status;
        server.body = c.body;
        MacPADVersionCheckSocket socket;
        // "2.0b2" is the running version only for the letter-case case; every other case checks
        // against "5.0".
        const QString current = QString::fromLatin1(c.what) == QLatin1String("case only")
            ? QStringLiteral("2.0b2")
            : QStringLiteral("5.0");
        const Check r = runCheck(socket, server.url(), current);
        EXPECT_EQ(r.finishedCount, 1);
        EXPECT_EQ(r.code, c.code);
        if (c.message)
            EXPECT_EQ(socket.ErrorMessage(), QString::fromLatin1(c.message));
        else
            EXPECT_TRUE(socket.ErrorMessage().startsWith(QStringLiteral("Socket error ")))
                << socket.ErrorMessage().toStdString();
        // Every failing case expects an empty new version.
        EXPECT_EQ(socket.NewVersion(), QString::fromLatin1(c.newVersion));
        EXPECT_FALSE(socket.Running());
        // Every case, failing or not, must have sent the same GET for the file's path.
        EXPECT_TRUE(server.lastRequest.startsWith("GET /Coinharbor.plist HTTP/1.1\r\n"));
    }
}

// Nothing listens at the address: the message says the server could not be
// reached, after the number the connection failed with.
TEST(VersionSocket, NothingListeningCouldNotReachTheServer)
{
    QString url;
    {
        // The server is destroyed at the end of this block, so its port no longer accepts
        // connections when the check runs.
        LocalHttpServer gone;
        ASSERT_TRUE(gone.listening());
        url = gone.url();
    }
    MacPADVersionCheckSocket socket;
    const Check r = runCheck(socket, url, QStringLiteral("5.0"));
    EXPECT_EQ(r.finishedCount, 1);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(socket.ErrorMessage(), QStringLiteral("Socket error 1: could not reach the server"));
}

TEST(VersionSocket, SocketErrorsNameTheirReason)
{
    // Codes 1, 3 and 99 share "could not reach the server"; 5 and 302 give only the number.
    const std::pair<int, const char *> texts[] = {
        {1, "Socket error 1: could not reach the server"},
        {2, "Socket error 2: the server closed the connection"},
        {3, "Socket error 3: could not reach the server"},
        {10, "Socket error 10: the server redirects in a loop"},
        {11, "Socket error 11: redirected from https to http, not followed"},
        {99, "Socket error 99: could not reach the server"},
        {5, "Socket error 5"},   // cancelled: no reason to give
        {302, "Socket error 302"},
    };
    for (const auto &[code, text] : texts)
        EXPECT_EQ(MacPADVersionCheckSocket::SocketErrorText(code), QString::fromLatin1(text)) << code;
}

TEST(VersionSocket, ServerThatNeverAnswersTimesOut)
{
    LocalHttpServer server;
    server.mode = LocalHttpServer::Mode::NeverAnswer;
    MacPADVersionCheckSocket socket;
    // A short timeout, so the silent server ends the check within `runCheck`'s wait.
    socket.SetTimeout(300);
    const Check r = runCheck(socket, server.url(), QStringLiteral("5.0"));
    EXPECT_EQ(r.finishedCount, 1);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(socket.ErrorMessage(), QStringLiteral("The server did not answer in time"));
    // One connection only: the timeout does not retry.
    EXPECT_EQ(server.requests, 1);
}

TEST(VersionSocket, NothingToCheckEndsBeforeCheckVersionReturns)
{
    MacPADVersionCheckSocket socket;
    QSignalSpy spy(&socket, &MacPADVersionCheckSocket::Finished);
    // With both inputs empty, the message names the URL, so the URL is checked before the version.
    // Both checks finish before `CheckVersion` returns, with code 1.
    socket.CheckVersion(QString(), QString());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().first().toInt(), 1);
    EXPECT_EQ(socket.ErrorMessage(), QStringLiteral("URL was not given"));
    // Port 1 is never contacted: the missing version ends the check first.
    socket.CheckVersion(QStringLiteral("http://127.0.0.1:1/Coinharbor.plist"), QString());
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.last().first().toInt(), 1);
    EXPECT_EQ(socket.ErrorMessage(), QStringLiteral("Current version was not given"));
}

TEST(VersionSocket, DownloadAddressesAndTheirKeepingAcrossChecks)
{
    LocalHttpServer server;
    server.body = plist("6.0", threeDownloads);
    MacPADVersionCheckSocket socket;
    ASSERT_EQ(runCheck(socket, server.url(), QStringLiteral("5.0")).code, 5);
    EXPECT_EQ(socket.DownloadURLCount(), 3);
    EXPECT_EQ(socket.DownloadURL(0), QStringLiteral("http://a.example/1.dmg"));
    EXPECT_EQ(socket.DownloadURL(2), QStringLiteral("http://c.example/3.tgz?x=1&y=2"));
    // Indexes past the end, and negative ones, give an empty string.
    EXPECT_TRUE(socket.DownloadURL(3).isEmpty());
    EXPECT_TRUE(socket.DownloadURL(-1).isEmpty());
    EXPECT_EQ(socket.ReleaseNotes(), QStringLiteral("Notes of 6.0"));

    // A failed check clears version and notes and keeps the addresses read before.
    server.status = 404;
    // A 404 gives code 3, clears the version and notes, and keeps the product page and the three
    // download addresses.
    ASSERT_EQ(runCheck(socket, server.url(), QStringLiteral("5.0")).code, 3);
    EXPECT_TRUE(socket.NewVersion().isEmpty());
    EXPECT_TRUE(socket.ReleaseNotes().isEmpty());
    EXPECT_EQ(socket.ProductPageURL(), QStringLiteral("http://coinharbor.example/"));
    EXPECT_EQ(socket.DownloadURLCount(), 3);

    // A file read past its version replaces them.
    server.status = 200;
    server.body = plist("5.0");
    // A file that reads past its version but has no download addresses leaves the count at 0.
    ASSERT_EQ(runCheck(socket, server.url(), QStringLiteral("5.0")).code, 0);
    EXPECT_EQ(socket.DownloadURLCount(), 0);
}

// ---------------------------------------------------------------- the window

class VersionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A screen with room for the window at its designed place.
        StandInScreen({QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)});
        wide = TheApp().WideScreen;
        w = std::make_unique<Coinhrbr>();
        w->MyTitle = QStringLiteral("Household");
        // The running version, shown in the window's Current label and compared with the server's
        // version.
        w->VersionNo = QStringLiteral("5.0");
        w->WinLeft = 200;
        SetTitle(w.get(), w->MyTitle);
        // Written before any window opens, so `VersionFileAddress` gives the local server's
        // address.
        QSettings settings(QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Settings.ini")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("VersionFileAddress"), server.url());
    }
    void TearDown() override
    {
        TheApp().WideScreen = wide;
        StandInScreen({});
    }

    VersionCheck *open()
    {
        VersionCheck *v = MenuHelpCheckVersion_Action(*w);
        // The server here answers once this process gets to it: on a busy
        // machine that can be seconds, so the check gives it a whole step.
        v->VersionSocket->SetTimeout(kStepMs);
        return v;
    }
    // Presses Check and waits for the outcome.
    void check(VersionCheck *v)
    {
        // The spy is made before the click, so a `Finished` sent during the click is still caught.
        QSignalSpy spy(v->VersionSocket, &MacPADVersionCheckSocket::Finished);
        v->CheckPB->click();
        // While a check runs, the progress wheel shows and Close becomes the default button in
        // place of Check.
        EXPECT_TRUE(v->Progress->isVisible());
        EXPECT_TRUE(v->ClosePB->isDefault());
        EXPECT_FALSE(v->CheckPB->isDefault());
        ASSERT_TRUE(spy.wait(StepsMs(2)));
        EXPECT_FALSE(v->Progress->isVisible());
    }

    ScopedTestFolders folders;
    LocalHttpServer server;
    std::unique_ptr<Coinhrbr> w;
    bool wide = false;
};

TEST_F(VersionWindow, OpensWithTheRunningVersionAndTitle)
{
    // The address comes from the settings file written in `SetUp`.
    EXPECT_EQ(VersionFileAddress(), server.url());
    for (bool wideMode : {true, false}) {
        TheApp().WideScreen = wideMode;
        VersionCheck *v = open();
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household - Version Check"));
        EXPECT_EQ(v->Current->text(), QStringLiteral("5.0"));
        // With `WinLeft` at 200, the window sits at x 220 in wide mode and 170 in narrow.
        EXPECT_EQ(v->pos().x(), wideMode ? 220 : 170);
        EXPECT_TRUE(v->CheckPB->isDefault());
        EXPECT_FALSE(v->Progress->isVisible());
        EXPECT_TRUE(v->Version->text().isEmpty());
        v->ClosePB->click();
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    }
}

TEST_F(VersionWindow, ShowsEachOutcomeAndAnErrorGivesWayToSuccess)
{
    QPointer<VersionCheck> v = open();
    server.status = 404;
    server.body = plist("9.0");
    check(v);
    EXPECT_EQ(v->FeaturesText->text(), QStringLiteral("Error:"));
    EXPECT_EQ(v->Error->text(), QStringLiteral("404 error returned from server"));
    EXPECT_TRUE(v->Version->text().isEmpty());
    EXPECT_TRUE(v->FeaturesBox->toPlainText().isEmpty());

    // A message with its reason shows whole in the error's box.
    server.mode = LocalHttpServer::Mode::RedirectLoop;
    v->show();
    check(v);
    EXPECT_EQ(v->Error->text(), QStringLiteral("Socket error 10: the server redirects in a loop"));
    // The caption's needed width fits its room, so the whole message shows.
    EXPECT_LE(CaptionNeed(v->Error), CaptionRoom(v->Error));
    server.mode = LocalHttpServer::Mode::Answer;

    server.status = 200;
    server.body = plist("5.2", threeDownloads);
    // Success clears the error and fills the version, notes and the first download address.
    check(v);
    EXPECT_EQ(v->FeaturesText->text(), QStringLiteral("Features:"));
    EXPECT_TRUE(v->Error->text().isEmpty());
    EXPECT_EQ(v->Version->text(), QStringLiteral("5.2"));
    EXPECT_EQ(v->FeaturesBox->toPlainText(), QStringLiteral("Notes of 5.2"));
    EXPECT_EQ(v->ProductURL->text(), QStringLiteral("http://coinharbor.example/"));
    EXPECT_EQ(v->DownURL->text(), QStringLiteral("http://a.example/1.dmg"));
    // Values from the server are never links or markup.
    EXPECT_EQ(v->ProductURL->textFormat(), Qt::PlainText);
    EXPECT_FALSE(v->ProductURL->openExternalLinks());

    v->ClosePB->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
}

TEST_F(VersionWindow, EmptyRunningVersionAndCloseWhileChecking)
{
    // An empty running version ends the check before any connection is made.
    w->VersionNo.clear();
    VersionCheck *v = open();
    v->CheckPB->click();   // ends at once
    EXPECT_FALSE(v->Progress->isVisible());
    EXPECT_EQ(v->FeaturesText->text(), QStringLiteral("Error:"));
    EXPECT_EQ(v->Error->text(), QStringLiteral("Current version was not given"));
    v->ClosePB->click();

    // Close while the server keeps the check waiting: title back, nothing arrives later.
    w->VersionNo = QStringLiteral("5.0");
    server.mode = LocalHttpServer::Mode::NeverAnswer;
    QPointer<VersionCheck> waiting = open();
    waiting->CheckPB->click();
    // Waits until the server has the request, so Close comes while the check is still pending.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests, 1, kStepMs);
    EXPECT_TRUE(waiting->Progress->turning());
    waiting->ClosePB->click();
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is destroyed even though its check never finished.
    EXPECT_TRUE(waiting.isNull());
}

// The outcome of a check is heard as it comes, wherever the keys stand: an
// error whole, or the newest version beside the running one. Tab reaches
// each value that holds one, as the window reads, each heard as its value
// under its caption.
TEST_F(VersionWindow, TheOutcomeIsHeardAsItComesAndTabReachesEachValue)
{
    ToldToReader told;
    QPointer<VersionCheck> v = open();
    v->show();
    using Stops = QList<QWidget *>;
    // Before any check, neither the error nor the version values are Tab stops.
    EXPECT_EQ(TabStops(v, v->Current), (Stops {v->Current, v->CheckPB, v->ClosePB, v->FeaturesBox}));
    EXPECT_EQ(AccessibleName(v->Current), QStringLiteral("5.0"));
    EXPECT_EQ(AccessibleLabel(v->Current), QStringLiteral("Current version:"));

    // An address that refuses the connection.
    QString refusing;
    {
        LocalHttpServer gone;
        ASSERT_TRUE(gone.listening());
        refusing = gone.url();
    }
    QSettings settings(QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Settings.ini")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("VersionFileAddress"), refusing);
    // Synced before the check, so the window's next check reads the new address.
    settings.sync();
    ToldToReader::clear();
    check(v);
    EXPECT_EQ(Announced(), QStringList {QStringLiteral("Error: Socket error 1: could not reach the server")});
    // Told from the window the check belongs to: from inside it, a reader
    // would say the window and the error again before it.
    EXPECT_EQ(AnnouncedInsideDialogs(), QStringList());
    // After a failure, the error joins the Tab order between Check and Close.
    EXPECT_EQ(TabStops(v, v->Current), (Stops {v->Current, v->CheckPB, v->Error, v->ClosePB, v->FeaturesBox}));
    // The error under its caption, the empty notes under their own name.
    EXPECT_EQ(AccessibleName(v->Error), QStringLiteral("Socket error 1: could not reach the server"));
    EXPECT_EQ(AccessibleLabel(v->Error), QStringLiteral("Error:"));
    EXPECT_EQ(AccessibleLabel(v->FeaturesBox), QString());
    EXPECT_EQ(AccessibleName(v->FeaturesBox), QStringLiteral("Features"));

    settings.setValue(QStringLiteral("VersionFileAddress"), server.url());
    settings.sync();
    server.body = plist("5.2", threeDownloads);
    ToldToReader::clear();
    check(v);
    EXPECT_EQ(Announced(), QStringList {QStringLiteral("Current version: 5.0, Latest version: 5.2")});
    EXPECT_EQ(AnnouncedInsideDialogs(), QStringList());
    EXPECT_EQ(AccessibleLabel(v->FeaturesBox), QStringLiteral("Features:"));
    // After success, the version and both addresses become stops and the error leaves the order.
    EXPECT_EQ(TabStops(v, v->Current), (Stops {v->Current, v->Version, v->CheckPB, v->ClosePB, v->FeaturesBox, v->ProductURL,
                                   v->DownURL}));
    const struct {
        QLabel *value;
        const char *name, *caption;
    } values[] = {
        {v->Version, "5.2", "Latest version:"},
        {v->ProductURL, "http://coinharbor.example/", "Product URL:"},
        {v->DownURL, "http://a.example/1.dmg", "Download URL:"},
    };
    for (const auto &c : values) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(AccessibleName(c.value), QLatin1String(c.name));
        EXPECT_EQ(AccessibleLabel(c.value), QLatin1String(c.caption));
    }
    v->ClosePB->click();
}

// Only an http address in the settings is used; any other, like this file address, falls back to
// the default.
TEST(VersionAddress, ASettingOtherThanHttpIsIgnored)
{
    // Fresh test folders hold no setting, so the default address is expected first.
    ScopedTestFolders folders;
    EXPECT_EQ(VersionFileAddress(), QString::fromLatin1(DefaultVersionFileAddress));
    EXPECT_TRUE(VersionFileAddress().startsWith(QStringLiteral("http://")));
    EXPECT_TRUE(VersionFileAddress().endsWith(QStringLiteral("/Coinharbor.plist")));
    QSettings settings(QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Settings.ini")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("VersionFileAddress"), QStringLiteral("file:///etc/passwd"));
    settings.sync();
    EXPECT_EQ(VersionFileAddress(), QString::fromLatin1(DefaultVersionFileAddress));
}
