// One program per user: a later start hands its files to the running program
// and ends. Real processes of the program for the hand-over itself, and the
// application shell for what the running program does with a request.
#include "app/FileNames.h"
#include "app/SingleInstance.h"
#include "appstate/App.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "support/AppShellFixture.h"
#include "support/FileBytes.h"
#include "support/PipeWatchdog.h"
#include "support/ProgramSession.h"
#include "support/RecordBuilders.h"
#include "support/ScopedEnv.h"
#include "support/Settle.h"
#include "support/SourceFiles.h"
#include "support/StartChild.h"
#include "support/Waits.h"
#include "years/FileCommands.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray threeYears()
{
    return ReadAll(DataFileFixture(QStringLiteral("three_years.xml")));
}

bool waitFor(const std::function<bool()> &condition, int ms = kStepMs)
{
    return WaitUntil(condition, ms);
}

QList<QByteArray> NamesOf(const QStringList &files)
{
    QList<QByteArray> names;
    for (const QString &f : files)
        names << QFile::encodeName(f);
    return names;
}

// A real start of the program in a user's session of its own. The names go
// to it as bytes, whatever they are, as a file manager passes a name that is
// not UTF-8. QProcess hands its arguments over as text, which cannot carry
// such a name: the process it starts replaces itself with the program and
// these bytes before QProcess would, with no shell between.
std::unique_ptr<QProcess> StartProgram(const QString &home, const QString &runtime, const QString &socket,
                                       const QList<QByteArray> &names)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = ProgramSessionEnvironment(home, runtime);
    env.insert(QStringLiteral("COINHARBOR_INSTANCE_SOCKET"), socket);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(home);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);

    // Everything the new process needs is laid out here: between its start
    // and the program's it only calls execve.
    struct Exec {
        QList<QByteArray> args, vars;
        std::vector<char *> argv, envp;
    };
    auto exec = std::make_shared<Exec>();
    exec->args << QByteArray(COINHARBOR_PROGRAM) << names;
    for (const QString &var : env.toStringList())
        exec->vars << QFile::encodeName(var);
    for (QByteArray &arg : exec->args)
        exec->argv.push_back(arg.data());
    exec->argv.push_back(nullptr);
    for (QByteArray &var : exec->vars)
        exec->envp.push_back(var.data());
    exec->envp.push_back(nullptr);
    p->setChildProcessModifier([exec] {
        ::execve(exec->argv[0], exec->argv.data(), exec->envp.data());
        ::_exit(127);
    });
    StartChild(*p, QStringLiteral(COINHARBOR_PROGRAM), {});
    EXPECT_TRUE(p->waitForStarted(kStepMs));
    return p;
}

// A later start that must hand over and end by itself, soon and without error.
void HandOver(const QString &home, const QString &runtime, const QString &socket, const QList<QByteArray> &names)
{
    std::unique_ptr<QProcess> later = StartProgram(home, runtime, socket, names);
    // Its start, and a request for every few hundred names.
    const int steps = 1 + int(names.size() / SingleInstance::kMostNames) + 1;
    EXPECT_TRUE(later->waitForFinished(StepsMs(steps))) << "the later start kept running as a program of its own";
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0);
    if (later->state() != QProcess::NotRunning) {
        later->kill();
        later->waitForFinished();
    }
}

// A user's session for real starts of the program: a home of its own (no
// data file, so a start without files shows an empty document), a private
// runtime folder and a socket name no other test run shares.
class Session {
public:
    Session()
    {
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        ::chmod(QFile::encodeName(runtime()).constData(), 0700);
        socket = QDir(home.path()).filePath(QStringLiteral("handover.socket"));
    }

    QString runtime() const { return QDir(home.path()).filePath(QStringLiteral("runtime")); }

    // A data file of its own in the session's documents.
    QString dataFile(const QString &name) const
    {
        const QString path = QDir(home.path()).filePath(name);
        WriteBytes(path, threeYears());
        return path;
    }

    std::unique_ptr<QProcess> start(const QStringList &files) const
    {
        return StartProgram(home.path(), runtime(), socket, NamesOf(files));
    }

    // A start that must hand over and end by itself, soon and without error.
    void handOver(const QStringList &files) const { HandOver(home.path(), runtime(), socket, NamesOf(files)); }
    void handOverNames(const QList<QByteArray> &names) const { HandOver(home.path(), runtime(), socket, names); }

    bool listening() const
    {
        return waitFor([this] { return QFileInfo(socket).exists(); });
    }

    QTemporaryDir home;
    QString socket;
};

void end(QProcess &p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(kStepMs);
    }
}

}   // namespace

TEST(SingleInstanceProcesses, ALaterStartHandsItsFileToTheRunningProgramAndEnds)
{
    Session session;
    std::unique_ptr<QProcess> first = session.start({});
    ASSERT_TRUE(session.listening()) << "the first start does not listen";
    // Only its user can reach the socket.
    EXPECT_EQ(QFileInfo(session.socket).permissions()
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                     | QFile::ExeOther),
              QFile::Permissions());

    // A file given by a relative path reaches the running program whole.
    const QString data = session.dataFile(QStringLiteral("Household.xml"));
    session.handOver({QStringLiteral("Household.xml")});
    // The running program opened it: its window holds the file's lock flag.
    EXPECT_TRUE(waitFor([&] { return IsLocked(data); })) << "the running program did not open the file";
    EXPECT_EQ(first->state(), QProcess::Running);

    // A start without files only brings the running program to the front.
    session.handOver({});
    EXPECT_EQ(first->state(), QProcess::Running);

    // Two files: each gets a window of its own in the running program.
    const QString a = session.dataFile(QStringLiteral("A.xml"));
    const QString b = session.dataFile(QStringLiteral("B.xml"));
    session.handOver({a, b});
    EXPECT_TRUE(waitFor([&] { return IsLocked(a) && IsLocked(b); }));
    EXPECT_EQ(first->state(), QProcess::Running);

    // A name in Latin-1 is refused, never taken for the file its text names;
    // the file after it opens. (Last: its message stays up.)
    const QString decoy = session.dataFile(QString::fromUtf8("\xef\xbf\xbdt\xef\xbf\xbd.xml"));
    const QString c = session.dataFile(QStringLiteral("C.xml"));
    session.handOverNames({QByteArray("\xe9t\xe9.xml"), QFile::encodeName(c)});
    EXPECT_TRUE(waitFor([&] { return IsLocked(c); }));
    EXPECT_FALSE(IsLocked(decoy));
    EXPECT_EQ(ReadAll(decoy), threeYears());
    EXPECT_EQ(first->state(), QProcess::Running);
    end(*first);
    for (const QString &f : {data, a, b, c, decoy})
        SetLocked(f, false);
}

// A name whose bytes are not UTF-8 on the first start: the file its text
// would name is never opened; the others are.
TEST(SingleInstanceProcesses, AStartNeverOpensAnotherFileForANameThatIsNotText)
{
    Session session;
    const QString decoy = session.dataFile(QString::fromUtf8("\xef\xbf\xbdt\xef\xbf\xbd.xml"));
    const QString good = session.dataFile(QStringLiteral("Good.xml"));
    std::unique_ptr<QProcess> first = StartProgram(session.home.path(), session.runtime(), session.socket,
                                                   {QByteArray("\xe9t\xe9.xml"), QByteArray("Good.xml")});
    EXPECT_TRUE(waitFor([&] { return IsLocked(good); }));
    EXPECT_FALSE(IsLocked(decoy));
    EXPECT_EQ(ReadAll(decoy), threeYears());
    end(*first);
    SetLocked(good, false);
}

// While a handed-over file's message is up, the program stays, and later
// starts still hand over to it.
TEST(SingleInstanceProcesses, TheRunningProgramStaysUpWhileAHandedOverFileShowsItsMessage)
{
    Session session;
    const QString work = session.dataFile(QStringLiteral("Work.xml"));
    std::unique_ptr<QProcess> first = session.start({work});
    ASSERT_TRUE(session.listening());
    ASSERT_TRUE(waitFor([&] { return IsLocked(work); }));
    const QString notXml = QDir(session.home.path()).filePath(QStringLiteral("notes.txt"));
    WriteBytes(notXml, "just some text\n");
    session.handOver({QStringLiteral("nothere.xml")});
    EXPECT_EQ(first->state(), QProcess::Running);
    session.handOver({work});
    session.handOver({notXml});
    session.handOver({session.dataFile(QStringLiteral("Third.xml"))});
    EXPECT_FALSE(first->waitForFinished(300)) << "the running program ended";
    EXPECT_EQ(first->state(), QProcess::Running);
    end(*first);
    SetLocked(work, false);
}

TEST(SingleInstanceProcesses, TheSocketOfAProgramThatCrashedIsTakenOver)
{
    Session session;
    std::unique_ptr<QProcess> crashed = session.start({});
    ASSERT_TRUE(session.listening());
    ::kill(pid_t(crashed->processId()), SIGKILL);
    crashed->waitForFinished(kStepMs);
    ASSERT_TRUE(QFileInfo::exists(session.socket)) << "the killed program left no socket to take over";

    // The next start finds nobody behind the socket: it is the program now,
    // and opens its own file.
    const QString own = session.dataFile(QStringLiteral("Own.xml"));
    std::unique_ptr<QProcess> next = session.start({own});
    EXPECT_TRUE(waitFor([&] { return IsLocked(own); }));
    EXPECT_FALSE(next->waitForFinished(1000)) << "the start after a crash ended instead of taking over";

    // And later starts hand over to it.
    const QString later = session.dataFile(QStringLiteral("Later.xml"));
    session.handOver({later});
    EXPECT_TRUE(waitFor([&] { return IsLocked(later); }));
    EXPECT_EQ(next->state(), QProcess::Running);
    end(*next);
    for (const QString &f : {own, later})
        SetLocked(f, false);
}

// ---- What the running program does with a request -----------------------------------

namespace {

class HandOverTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        env.emplace("COINHARBOR_INSTANCE_SOCKET", QFile::encodeName(QDir(dir.path()).filePath("s")));
    }
    void TearDown() override
    {
        AppShellTest::TearDown();
        UnlockFilesIn(dir.path());
        env.reset();
    }

    // Sends a request as a later start does, answers the program's answer
    // with its go, and lets the program carry it out.
    void send(const QStringList &files)
    {
        QLocalSocket client;
        client.connectToServer(SingleInstance::SocketPath());
        ASSERT_TRUE(client.waitForConnected(kStepMs));
        client.write(SingleInstance::RequestBytes(NamesOf(files)));
        client.flush();
        ASSERT_TRUE(waitForEvents([&] { return client.bytesAvailable() > 0 || client.waitForReadyRead(10); }));
        EXPECT_EQ(client.readAll(), QByteArray("K"));
        client.write("G");
        client.flush();
        client.waitForBytesWritten(kStepMs);
        EXPECT_TRUE(waitForEvents([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << "the program kept the connection after the go";
        Settle();
    }

    static bool waitForEvents(const std::function<bool()> &condition, int ms = kStepMs)
    {
        return WaitUntil(condition, ms);
    }

    QString file(const QString &name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        WriteBytes(path, threeYears());
        return path;
    }

    QTemporaryDir dir;
    std::optional<ScopedEnv> env;
};

}   // namespace

TEST_F(HandOverTest, EachFileOpensInAWindowOfItsOwnAndTheLastComesToTheFront)
{
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    const QString a = file(QStringLiteral("A.xml"));
    const QString b = file(QStringLiteral("B.xml"));

    // A request that comes while the program is still starting waits.
    send({a, b});
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    instance.Accept([](const QString &path) { App_Event_OpenDocument(path); });
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 2);
    auto *first = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    auto *second = qobject_cast<Coinhrbr *>(TheApp().WindowAt(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->DataFileInfo.absoluteFilePath(), a);
    EXPECT_EQ(second->DataFileInfo.absoluteFilePath(), b);
    EXPECT_TRUE(IsLocked(a) && IsLocked(b));
    EXPECT_EQ(TheApp().FrontWindow(), second);

    // A file the program holds already: the lock rule refuses a second
    // window on it, with its message, and the window holding it comes first.
    send({a});
    EXPECT_EQ(TheApp().GetWindowCounter(), 2);
    EXPECT_EQ(ui.messages
                  .filter(QStringLiteral("File is locked, please close application and open ONLY this file. "
                                         "Thanks.\n\"%1\" is open in the window ")
                              .arg(QDir::toNativeSeparators(a)))
                  .size(),
              1)
        << ui.messages.join("|").toStdString();

    // No file: the front document window comes to the front.
    first->activateWindow();
    send({});
    EXPECT_EQ(TheApp().GetWindowCounter(), 2);
    EXPECT_TRUE(TheApp().FrontWindow() == first || TheApp().FrontWindow() == second);
}

TEST_F(HandOverTest, TheSameNamedXmlFileIsAskedAboutAsForAnyFileTheSystemHandsOver)
{
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    instance.Accept([](const QString &path) { App_Event_OpenDocument(path); });
    const QString legacy = QDir(dir.path()).filePath(QStringLiteral("Coinharbor Data"));
    WriteBytes(legacy, QByteArray("\x0A" "Coinharbor", 11));
    file(QStringLiteral("Coinharbor Data.xml"));
    const DocumentFileOps saved = DocumentFile();
    int asked = 0;
    DocumentFile().AskXmlFile = [&asked] {
        ++asked;
        return Reply::Cancel;
    };
    send({legacy});
    DocumentFile() = saved;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
}

TEST_F(HandOverTest, AnythingButARequestIsDroppedUnread)
{
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    int opened = 0;
    instance.Accept([&opened](const QString &) { ++opened; });
    QLocalSocket client;
    client.connectToServer(SingleInstance::SocketPath());
    ASSERT_TRUE(client.waitForConnected(kStepMs));
    client.write("GET / HTTP/1.0\r\n\r\n");
    client.flush();
    EXPECT_TRUE(waitForEvents([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(opened, 0);
}

// A later start, a real process, hands over a named pipe: the running program
// says why it is no file without ever waiting on it, and the data file a
// later start hands over next opens.
TEST_F(HandOverTest, APipeALaterStartHandsOverIsRefusedAndTheFileAfterItOpens)
{
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    instance.Accept([](const QString &path) { App_Event_OpenDocument(path); });
    const QString pipe = QDir(dir.path()).filePath(QStringLiteral("Pipe.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    PipeWatchdog watchdog(pipe);

    std::unique_ptr<QProcess> later =
        StartProgram(dir.path(), dir.path(), SingleInstance::SocketPath(), {QFile::encodeName(pipe)});
    EXPECT_TRUE(waitForEvents([&] { return later->state() == QProcess::NotRunning && !ui.messages.isEmpty(); }));
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(ui.messages, QStringList{FileOpenError(pipe, QStringLiteral("it is a named pipe, not a file"))});

    const QString good = file(QStringLiteral("Good.xml"));
    later = StartProgram(dir.path(), dir.path(), SingleInstance::SocketPath(), {QFile::encodeName(good)});
    EXPECT_TRUE(waitForEvents([&] { return later->state() == QProcess::NotRunning && IsLocked(good); }));
    EXPECT_EQ(later->exitCode(), 0);
    auto *opened = qobject_cast<Coinhrbr *>(TheApp().FrontWindow());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->DataFileInfo.absoluteFilePath(), good);
    EXPECT_FALSE(watchdog.fired()) << "the running program waited on the pipe";
}

// A later start with more names than one request carries sends them in
// several requests, each taken whole; the running program refuses each
// request's names that are not text in one message that names a few and
// counts the rest.
TEST_F(HandOverTest, ALaterStartWithMoreNamesThanARequestCarriesSendsSeveral)
{
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    int opened = 0;
    instance.Accept([&opened](const QString &) { ++opened; });
    const int count = int(SingleInstance::kMostNames) + 44;
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i)
        names << QFile::encodeName(dir.path()) + "/\xe9" + QByteArray::number(i);
    std::unique_ptr<QProcess> later = StartProgram(dir.path(), dir.path(), SingleInstance::SocketPath(), names);
    // Its start, and each of its two requests refused.
    EXPECT_TRUE(waitForEvents([&] { return later->state() == QProcess::NotRunning && ui.messages.size() == 2; },
                              StepsMs(3)))
        << ui.messages.size();
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[0].endsWith(QStringLiteral("and %1 more names that cannot be used.")
                                            .arg(SingleInstance::kMostNames - kRefusedNamesShown)))
        << ui.messages[0].toStdString();
    EXPECT_TRUE(ui.messages[1].endsWith(QStringLiteral("and %1 more names that cannot be used.")
                                            .arg(count - SingleInstance::kMostNames - kRefusedNamesShown)))
        << ui.messages[1].toStdString();
}

TEST(SingleInstancePath, TheUsersRuntimeFolderUnlessTheEnvironmentNamesOne)
{
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    ScopedEnv xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    {
        ScopedEnv none("COINHARBOR_INSTANCE_SOCKET", QByteArray());
        ScopedEnv noWayland("WAYLAND_DISPLAY", QByteArray());
        // The display's name goes into the file name escaped, whatever
        // display the suite itself runs on (a desktop terminal's ":0", a
        // virtual one's ":99", none).
        const struct {
            QByteArray display;
            const char *platform;
            const char *name;
        } cases[] = {
            {":99", "xcb", "%3A99"},
            {":0.0", "xcb", "%3A0"},
            {"localhost:10.0", "xcb", "localhost%3A10"},
            {"", "offscreen", "offscreen"},
            {"", "wayland", "wayland-0"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.display.toStdString() + " " + c.platform);
            ScopedEnv x("DISPLAY", c.display);
            const QFileInfo path(SingleInstance::SocketPath(QString::fromLatin1(c.platform)));
            EXPECT_EQ(path.absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
            EXPECT_EQ(path.fileName(), QStringLiteral("coinharbor-%1-%2.socket").arg(::getuid()).arg(c.name));
        }
        // The program's own: on the platform it draws with.
        for (const QByteArray &display : {QByteArray(":99"), QByteArray()}) {
            ScopedEnv x("DISPLAY", display);
            EXPECT_EQ(SingleInstance::SocketPath(), SingleInstance::SocketPath(QGuiApplication::platformName()));
        }
    }
    ScopedEnv given("COINHARBOR_INSTANCE_SOCKET", "/somewhere/else.socket");
    EXPECT_EQ(SingleInstance::SocketPath(), QStringLiteral("/somewhere/else.socket"));
}

// Two displays of one user (a remote session beside the local one) each run
// a program of their own; the screens of one display share one, and so do
// the copies on one desktop session whatever platform each draws with: an X
// program on a Wayland desktop meets the one running natively there.
TEST(SingleInstancePath, OneProgramPerDisplay)
{
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    ScopedEnv xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ScopedEnv none("COINHARBOR_INSTANCE_SOCKET", QByteArray());
    struct Display {
        const char *platform;
        QByteArray wayland;   // WAYLAND_DISPLAY
        QByteArray x;         // DISPLAY
    };
    auto socketOn = [](const Display &d) {
        ScopedEnv w("WAYLAND_DISPLAY", d.wayland);
        ScopedEnv x("DISPLAY", d.x);
        return SingleInstance::SocketPath(QString::fromLatin1(d.platform));
    };
    struct Case {
        Display first, second;
        bool same;
    } const cases[] = {
        {{"xcb", "", ":0"}, {"xcb", "", ":1"}, false},
        {{"xcb", "", ":0"}, {"xcb", "", "localhost:10.0"}, false},
        {{"xcb", "", ":0"}, {"xcb", "", ":0.0"}, true},
        {{"xcb", "", ":0.0"}, {"xcb", "", ":0.1"}, true},
        {{"wayland", "wayland-0", ""}, {"wayland", "wayland-1", ""}, false},
        {{"wayland", "wayland-0", ""}, {"wayland", "", ""}, true},
        {{"wayland", "/run/user/1000/wayland-0", ""}, {"wayland", "wayland-0", ""}, false},
        // One Wayland desktop with its X server: native and X copies alike.
        {{"wayland", "wayland-0", ":0"}, {"xcb", "wayland-0", ":0"}, true},
        {{"wayland", "wayland-0", ":1"}, {"xcb", "wayland-0", ":1.0"}, true},
        {{"xcb", "wayland-1", ":0"}, {"wayland", "wayland-1", ""}, true},
        // Two Wayland desktops, each with its own X server.
        {{"xcb", "wayland-0", ":0"}, {"xcb", "wayland-1", ":1"}, false},
        {{"wayland", "wayland-0", ":0"}, {"xcb", "wayland-1", ":1"}, false},
        // An X desktop, and a copy started there as a Wayland program with
        // no Wayland display set, meet on the X display.
        {{"xcb", "", ":0"}, {"wayland", "", ":0"}, true},
    };
    for (const Case &c : cases) {
        const QString first = socketOn(c.first);
        const QString second = socketOn(c.second);
        auto named = [](const Display &d) {
            return std::string(d.platform) + " " + d.wayland.toStdString() + " " + d.x.toStdString();
        };
        SCOPED_TRACE(named(c.first) + " / " + named(c.second));
        EXPECT_EQ(first == second, c.same) << first.toStdString() << " / " << second.toStdString();
        for (const QString &path : {first, second}) {
            // Every display's socket lies in the runtime folder itself,
            // whatever its name holds.
            EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
            EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("coinharbor-%1-").arg(::getuid())));
        }
    }
}

// ---- A later start that cannot be trusted, or a program that does not answer ----------

TEST(SingleInstanceRequest, CountsAndLengthsAreReadAgainstWhatCanStillFollow)
{
    const QList<QByteArray> names{"/home/a/Household.xml", QByteArray("/home/a/\xe9t\xe9.xml"), QByteArray()};
    const QByteArray whole = SingleInstance::RequestBytes(names);
    QList<QByteArray> files;
    qsizetype used = 0;
    ASSERT_EQ(SingleInstance::ParseRequest(whole, &files, &used), SingleInstance::Parse::Whole);
    EXPECT_EQ(files, names);
    EXPECT_EQ(used, whole.size());
    // Every part of a request waits for the rest.
    for (qsizetype n = 0; n < whole.size(); ++n)
        EXPECT_EQ(SingleInstance::ParseRequest(whole.left(n), &files, &used), SingleInstance::Parse::Partial) << n;

    auto number = [](quint32 n) {
        QByteArray b(4, '\0');
        qToBigEndian(n, b.data());
        return b;
    };
    const QByteArray mark = whole.left(4);
    const qint64 most = SingleInstance::kLargestRequest;
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case refused[] = {
        {"another mark", number(0x47455420) + number(1)},
        {"a count no request can hold", mark + number(0xFFFFFFFFu)},
        {"a count just past what can follow", mark + number(quint32((most - 8) / 4 + 1))},
        {"a name longer than a request", mark + number(1) + number(0xFFFFFFFFu)},
        {"a name just past what can follow", mark + number(1) + number(quint32(most - 12 + 1))},
        {"a name that leaves no room for the next one's length", mark + number(2) + number(quint32(most - 16 + 1))},
        {"more bytes than a request", mark + number(1) + number(quint32(most)) + QByteArray(most, 'x')},
    };
    for (const Case &c : refused) {
        EXPECT_EQ(SingleInstance::ParseRequest(c.bytes, &files, &used), SingleInstance::Parse::Refused) << c.what;
        EXPECT_TRUE(files.isEmpty()) << c.what;
    }
    // The largest request there can be, the most names each as long as a
    // name can be, is read whole.
    const QList<QByteArray> longest(SingleInstance::kMostNames, QByteArray(PATH_MAX, 'n'));
    const QByteArray largest = SingleInstance::RequestBytes(longest);
    EXPECT_EQ(largest.size(), most);
    ASSERT_EQ(SingleInstance::ParseRequest(largest, &files, &used), SingleInstance::Parse::Whole);
    EXPECT_EQ(files, longest);
}

TEST(SingleInstanceRequest, ARequestCarriesAtMostItsBoundOfNamesEachNoLongerThanAPath)
{
    QList<QByteArray> files;
    qsizetype used = 0;
    auto names = [](qsizetype count, qsizetype length) { return QList<QByteArray>(count, QByteArray(length, 'a')); };
    struct Case {
        const char *what;
        QList<QByteArray> names;
        bool whole;
    };
    const Case cases[] = {
        {"the most names", names(SingleInstance::kMostNames, 20), true},
        {"one name more", names(SingleInstance::kMostNames + 1, 20), false},
        {"a name as long as a path can be", names(1, PATH_MAX), true},
        {"a name one byte longer", names(1, PATH_MAX + 1), false},
    };
    for (const Case &c : cases) {
        const QByteArray request = SingleInstance::RequestBytes(c.names);
        EXPECT_EQ(SingleInstance::ParseRequest(request, &files, &used),
                  c.whole ? SingleInstance::Parse::Whole : SingleInstance::Parse::Refused)
            << c.what;
        EXPECT_EQ(files.size(), c.whole ? c.names.size() : 0) << c.what;
        // Refused from its head alone: what follows is never waited for.
        if (!c.whole) {
            EXPECT_EQ(SingleInstance::ParseRequest(request.left(12 + 4), &files, &used),
                      SingleInstance::Parse::Refused)
                << c.what;
        }
    }
}

TEST(SingleInstanceFileNames, ANameIsUsedOnlyWhenItsBytesComeBackFromItsText)
{
    struct Case {
        QByteArray name;
        bool usable;
        QString shown;
    };
    const Case cases[] = {
        {"/home/a/Household.xml", true, "/home/a/Household.xml"},
        {"/home/a/\xc3\xa9t\xc3\xa9.xml", true, QString::fromUtf8("/home/a/\xc3\xa9t\xc3\xa9.xml")},
        {"/home/a/\xe9t\xe9.xml", false, "/home/a/\\xE9t\\xE9.xml"},
        {"/home/a/caf\xc3\xa9-\xe9.xml", false, QString::fromUtf8("/home/a/caf\xc3\xa9-\\xE9.xml")},
        {"/home/a/\xc0\xaf.xml", false, "/home/a/\\xC0\\xAF.xml"},                 // an overlong "/"
        {"/home/a/\xed\xa0\x80.xml", false, "/home/a/\\xED\\xA0\\x80.xml"},        // a lone surrogate
        {"/home/a/x\xc3", false, "/home/a/x\\xC3"},                               // cut short
    };
    QList<QByteArray> all;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        all << c.name;
        EXPECT_EQ(DecodedFileName(c.name).has_value(), c.usable);
        EXPECT_EQ(ShownFileName(c.name), c.shown);
    }
    const SortedFileNames sorted = SortFileNames(all);
    EXPECT_EQ(sorted.usable,
              QStringList({"/home/a/Household.xml", QString::fromUtf8("/home/a/\xc3\xa9t\xc3\xa9.xml")}));
    ASSERT_EQ(sorted.refused.size(), 5);
    // The message keeps its first line and names each refused file on a line
    // of its own.
    const QStringList lines = RefusedNamesMessage(sorted.refused).split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "File Open Error");
    EXPECT_TRUE(lines[1].startsWith("/home/a/\\xE9t\\xE9.xml: the name is not UTF-8 text")) << lines[1].toStdString();

    // Made absolute against the current folder byte for byte.
    const QByteArray here = QFile::encodeName(QDir::currentPath());
    EXPECT_EQ(AbsoluteFileName("a/../b.xml"), here + "/b.xml");
    EXPECT_EQ(AbsoluteFileName("\xe9.xml"), here + "/\xe9.xml");
    EXPECT_EQ(AbsoluteFileName("/x/\xe9/../y.xml"), QByteArray("/x/\xe9/../y.xml"));
}

TEST(SingleInstanceFileNames, ANameWithANulByteOrLongerThanAPathIsRefusedWithItsReason)
{
    const QByteArray withNul("/home/a/x\0y.xml", 15);
    const QByteArray tooLong = "/" + QByteArray(PATH_MAX, 'a');
    const QByteArray longest = "/" + QByteArray(PATH_MAX - 1, 'a');
    EXPECT_FALSE(DecodedFileName(withNul));
    EXPECT_FALSE(DecodedFileName(tooLong));
    EXPECT_TRUE(DecodedFileName(longest));
    EXPECT_EQ(ShownFileName(withNul), "/home/a/x\\x00y.xml");
    const SortedFileNames sorted = SortFileNames({withNul, "/home/a/x", tooLong, longest});
    EXPECT_EQ(sorted.usable, QStringList({"/home/a/x", QString::fromLatin1(longest)}));
    EXPECT_EQ(sorted.refused, QList<QByteArray>({withNul, tooLong}));
    const QStringList lines = RefusedNamesMessage(sorted.refused).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "/home/a/x\\x00y.xml: the name holds a NUL byte, which no file name can hold, so the file "
                        "cannot be opened by it.")
        << lines[1].toStdString();
    // A long name is shown cut, and says why.
    EXPECT_LT(lines[2].size(), 400);
    EXPECT_TRUE(lines[2].startsWith("/aaaa")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("...: the name is %1 bytes long, longer than the %2 bytes")
                                      .arg(PATH_MAX + 1)
                                      .arg(PATH_MAX)))
        << lines[2].toStdString();
}

TEST(SingleInstanceFileNames, AMessageNamesAFewRefusedNamesAndCountsTheRest)
{
    QList<QByteArray> refused;
    for (int i = 0; i < SingleInstance::kMostNames + 1; ++i)
        refused << QByteArray("/home/a/\xe9") + QByteArray::number(i);
    const QStringList lines = RefusedNamesMessage(refused).split('\n');
    ASSERT_EQ(lines.size(), 1 + kRefusedNamesShown + 1);
    EXPECT_EQ(lines[0], "File Open Error");
    EXPECT_TRUE(lines[kRefusedNamesShown].startsWith("/home/a/\\xE94: ")) << lines[kRefusedNamesShown].toStdString();
    EXPECT_EQ(lines.last(),
              QStringLiteral("and %1 more names that cannot be used.").arg(SingleInstance::kMostNames + 1 - kRefusedNamesShown));
    EXPECT_TRUE(RefusedNamesMessage(refused.first(kRefusedNamesShown + 1)).endsWith("and 1 more name that cannot be used."));
}

namespace {

// The socket's folder as a test makes it, and a listener at a path that
// takes connections but never answers (a program stuck in long work).
struct SilentListener {
    explicit SilentListener(const QString &path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        ::memcpy(address.sun_path, p.constData(), size_t(p.size()));
        ok = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(fd, 16) == 0;
    }
    ~SilentListener() { ::close(fd); }
    int fd = -1;
    bool ok = false;
};

}   // namespace

TEST(SingleInstanceAnswer, ALaterStartThatGetsNoAnswerSaysSoAndDoesNotEndAsHandedOver)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("s"));
    ScopedEnv socket("COINHARBOR_INSTANCE_SOCKET", QFile::encodeName(path));
    ScopedEnv timeout("COINHARBOR_INSTANCE_TIMEOUT_MS", "300");
    SilentListener stuck(path);
    ASSERT_TRUE(stuck.ok);

    QElapsedTimer clock;
    clock.start();
    SingleInstance later;
    EXPECT_EQ(later.Start({"/home/a/Household.xml"}), SingleInstance::Role::NoAnswer);
    // Its own time, not the time a start waits unless told.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), SingleInstance::kAnswerMs);
    // The socket is the running program's still: nobody took it over.
    EXPECT_EQ(later.Callers(), 0);
    EXPECT_TRUE(QFileInfo::exists(path));

    ScriptedInteraction ui;
    EXPECT_NE(SayNotHandedOver({"/home/a/Household.xml"}), 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains("did not answer")) << ui.messages[0].toStdString();
}

TEST(SingleInstanceOwner, TheSocketsFolderMustBeTheUsersOwnAndWritableByNobodyElse)
{
    QTemporaryDir dir;
    auto folder = [&](const char *name, mode_t mode) {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    struct Case {
        QString folder;
        bool safe;
    };
    const Case cases[] = {
        {folder("private", 0700), true},
        {folder("readable", 0755), true},
        {folder("shared", 0777), false},
        {folder("shared-sticky", 01777), false},
        {folder("group", 0770), false},
        {QDir(dir.path()).filePath("missing"), false},
    };
    for (const Case &c : cases) {
        QString why;
        EXPECT_EQ(SingleInstance::IsPrivateFolder(c.folder, &why), c.safe) << c.folder.toStdString();
        EXPECT_EQ(why.isEmpty(), c.safe) << why.toStdString();
    }
    if (::geteuid() == 0) {
        const QString others = folder("others", 0700);
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
        EXPECT_FALSE(SingleInstance::IsPrivateFolder(others));
    }

    // A start told to use a shared folder neither hands its files to what
    // sits there nor listens there: it runs on its own.
    const QString shared = folder("planted", 0777);
    const QString path = QDir(shared).filePath(QStringLiteral("s"));
    SilentListener planted(path);
    ASSERT_TRUE(planted.ok);
    ScopedEnv socket("COINHARBOR_INSTANCE_SOCKET", QFile::encodeName(path));
    SingleInstance start;
    EXPECT_EQ(start.Start({"/home/a/Household.xml"}), SingleInstance::Role::Alone);
    ::fcntl(planted.fd, F_SETFL, O_NONBLOCK);
    EXPECT_LT(::accept(planted.fd, nullptr, nullptr), 0) << "the start connected to the planted socket";
    EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
}

namespace {

// Runs `child` in a process of its own under another user (nobody), with a
// pipe to report one number back. Tests run as root; elsewhere they skip.
struct OtherUser {
    template <class Fn>
    explicit OtherUser(Fn child)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // The program may drop the caller before its request is written:
            // the write must then fail, not kill the child before it reports.
            ::signal(SIGPIPE, SIG_IGN);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int n = child();
            (void)!::write(fds[1], &n, sizeof n);
            ::_exit(0);
        }
        ::close(fds[1]);
        report = fds[0];
    }
    // The child's number; -1 when it reported none.
    int result()
    {
        int n = -1;
        if (::read(report, &n, sizeof n) != sizeof n)
            n = -1;
        ::close(report);
        ::waitpid(pid, nullptr, 0);
        return n;
    }
    bool finished()
    {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid)
            return false;
        reaped = true;
        return true;
    }
    pid_t pid = -1;
    int report = -1;
    bool reaped = false;
};

int connectTo(const QByteArray &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}   // namespace

// A socket another user planted where the program looks receives no file
// name: the later start asks the system who listens before it sends.
TEST(SingleInstanceOwner, ALaterStartSendsNothingToASocketOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0711);
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("run"));
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("s")));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    OtherUser planter([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ::umask(0);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
            return -2;
        (void)!::write(ready[1], "r", 1);
        const int caller = ::accept(fd, nullptr, nullptr);
        int got = 0;
        char buffer[256];
        for (ssize_t n; (n = ::read(caller, buffer, sizeof buffer)) > 0;)
            got += int(n);
        return got;
    });
    ::close(ready[1]);
    char r = 0;
    ASSERT_EQ(::read(ready[0], &r, 1), 1) << "the other user's socket was not made";
    ::close(ready[0]);
    // The folder passes as private now: only the socket in it is foreign.
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    ScopedEnv socket("COINHARBOR_INSTANCE_SOCKET", path);
    SingleInstance start;
    EXPECT_EQ(start.Start({"/home/a/Household.xml"}), SingleInstance::Role::Alone);
    EXPECT_EQ(planter.result(), 0) << "bytes reached the other user's socket";
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0) << "the other user's socket was removed";
    EXPECT_EQ(st.st_uid, 65534u);
}

TEST_F(HandOverTest, TheRunningProgramTakesNoRequestFromAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // A folder others may pass through, and a socket whose mode lets them in
    // (a file system that keeps no modes): only the peer check stands.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0711);
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    int opened = 0;
    instance.Accept([&opened](const QString &) { ++opened; });
    const QByteArray path = QFile::encodeName(SingleInstance::SocketPath());
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    const QString data = file(QStringLiteral("A.xml"));
    const QByteArray request = SingleInstance::RequestBytes({QFile::encodeName(data)});

    OtherUser caller([&] {
        const int fd = connectTo(path);
        if (fd < 0)
            return -2;
        (void)!::write(fd, request.constData(), size_t(request.size()));
        int got = 0;
        char buffer[16];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            got += int(n);
        if (got > 0)
            (void)!::write(fd, "G", 1);
        return got;
    });
    EXPECT_TRUE(waitForEvents([&] { return caller.finished(); }));
    Settle();
    EXPECT_EQ(caller.result(), 0) << "the program answered another user";
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(instance.Callers(), 0);
}

// ---- The running program outlives what later starts bring ------------------------------

namespace {

// A person at the running program: each message stays up, its event loop
// running, until `pressOk` says the moment has come (the later start that
// brought it has ended, say), as a person reads it and presses OK.
class PersonAtTheProgram : public ScriptedInteraction {
public:
    void message(const QString &text, QWidget *parent, MessageIcon icon) override
    {
        ScriptedInteraction::message(text, parent, icon);
        if (!pressOk)
            return;
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (pressOk())
                loop.quit();
        });
        look.start(10);
        QTimer::singleShot(kStepMs, &loop, &QEventLoop::quit);
        loop.exec();
        // What the event loop had left to do before the box went.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    std::function<bool()> pressOk;
};

}   // namespace

// Each later start below ends while the message its file brought is still up;
// the program, its window and the change not yet saved all outlive it, and
// hostile callers alike, and the change is saved at the end.
TEST_F(HandOverTest, TheProgramOutlivesEveryHandOverWithItsWindowsAndUnsavedChanges)
{
    // The program's own time for a caller (no shorter one): the later starts
    // below must get through it on a busy machine as they do for a user.
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    instance.Accept([](const QString &path) { App_Event_OpenDocument(path); });

    const QString work = file(QStringLiteral("Work.xml"));
    App_Event_OpenDocument(work);
    ASSERT_EQ(TheApp().GetWindowCounter(), 1);
    QPointer<Coinhrbr> w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(w);
    // An entry typed into the register, not yet saved.
    w->AddTransaction(EntryOf(*w, 1, 8, 15, QStringLiteral("Typed before the hand-overs"), "12.34"));
    w->WindowModified(Changed::Data, true);
    ASSERT_EQ(w->EntryCount, 1);

    const QString notXml = QDir(dir.path()).filePath(QStringLiteral("notes.txt"));
    WriteBytes(notXml, "just some text\n");
    // A file whose name is what a name in Latin-1 decodes to: never opened
    // for that name.
    const QString decoy = QDir(dir.path()).filePath(QString::fromUtf8("\xef\xbf\xbdt\xef\xbf\xbd.xml"));
    WriteBytes(decoy, threeYears());
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/\xe9t\xe9.xml";

    PersonAtTheProgram person;
    struct Case {
        const char *what;
        QList<QByteArray> names;
        QString message;
    };
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("nothere.xml"));
    const Case cases[] = {
        {"a missing file", {QFile::encodeName(missing)},
         "File Open Error\n" + missing + ": No such file or directory."},
        {"the file the program holds", {QFile::encodeName(work)},
         "File is locked, please close application and open ONLY this file. Thanks."},
        {"a file that is not XML", {QFile::encodeName(notXml)}, "Invalid Data or Preference File"},
        {"a name that is not UTF-8", {latin1}, "File Open Error\n" + ShownFileName(latin1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        person.messages.clear();
        std::unique_ptr<QProcess> later = StartProgram(dir.path(), dir.path(), SingleInstance::SocketPath(), c.names);
        // OK is pressed once the later start has gone.
        person.pressOk = [&] { return later->state() == QProcess::NotRunning; };
        EXPECT_TRUE(waitForEvents([&] { return !person.messages.isEmpty(); })) << "no message came";
        person.pressOk = nullptr;
        later->waitForFinished(kStepMs);
        EXPECT_EQ(later->exitCode(), 0);
        Settle();
        ASSERT_FALSE(person.messages.isEmpty());
        EXPECT_TRUE(person.messages.last().startsWith(c.message)) << person.messages.join("|").toStdString();
        ASSERT_TRUE(w) << "the document window went";
    }
    EXPECT_FALSE(IsLocked(decoy));
    EXPECT_EQ(ReadAll(decoy), threeYears());

    // Hostile callers of this user: each is dropped, none is held long and
    // none makes the program ask for more than a request can hold.
    auto number = [](quint32 n) {
        QByteArray b(4, '\0');
        qToBigEndian(n, b.data());
        return b;
    };
    const QByteArray mark = SingleInstance::RequestBytes({}).left(4);
    QByteArray noise(64 * 1024, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) & 0xFF);
    const QByteArray hostile[] = {
        mark + number(0xFFFFFFFFu),
        mark + number(1) + number(0x7FFFFFFFu) + "abc",
        mark + noise,
        SingleInstance::RequestBytes({QFile::encodeName(file(QStringLiteral("NoGo.xml")))}),   // never says go
    };
    for (const QByteArray &bytes : hostile) {
        QLocalSocket client;
        client.connectToServer(SingleInstance::SocketPath());
        ASSERT_TRUE(client.waitForConnected(kStepMs));
        client.write(bytes);
        client.flush();
        EXPECT_TRUE(waitForEvents([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << "a hostile caller was held";
    }
    EXPECT_FALSE(IsLocked(QDir(dir.path()).filePath(QStringLiteral("NoGo.xml"))))
        << "a request whose start never said go was opened";

    // Many idle callers: no more than a few are held at once, and those go
    // when their time is up.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 60; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(SingleInstance::SocketPath());
        idle.back()->waitForConnected(1000);
        QCoreApplication::processEvents();
        EXPECT_LE(instance.Callers(), SingleInstance::kMostCallers);
    }
    Settle();
    EXPECT_GT(instance.Callers(), 0);
    EXPECT_LE(instance.Callers(), SingleInstance::kMostCallers);
    EXPECT_TRUE(waitForEvents([&] { return instance.Callers() == 0; })) << "idle callers were held forever";
    idle.clear();

    // A later start still hands over, and its file opens.
    const QString good = file(QStringLiteral("Good.xml"));
    std::unique_ptr<QProcess> later = StartProgram(dir.path(), dir.path(), SingleInstance::SocketPath(),
                                                   {QFile::encodeName(good)});
    EXPECT_TRUE(waitForEvents([&] { return later->state() == QProcess::NotRunning && IsLocked(good); }));
    EXPECT_EQ(later->exitCode(), 0);

    // The change made first is there still, and saves.
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DirtyData);
    ASSERT_EQ(w->EntryCount, 1);
    EXPECT_EQ(w->Ledger[1].Description, QStringLiteral("Typed before the hand-overs"));
    EXPECT_TRUE(MenuFileSave_Action(*w));
    EXPECT_TRUE(ReadAll(work).contains("Typed before the hand-overs"));
}

// One request at a time: a file handed over while the message of the file
// before it is up opens only once that message has been answered, never from
// inside it.
TEST_F(HandOverTest, AFileHandedOverWhileAnotherFilesMessageIsUpOpensAfterItsOk)
{
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    instance.Accept([](const QString &path) { App_Event_OpenDocument(path); });
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("nothere.xml"));
    const QString second = file(QStringLiteral("Second.xml"));

    // While the first file's message is up, its event loop running, the
    // second request comes in whole and is confirmed; then OK is pressed.
    // (The first file's own window stands while its message is up.)
    auto secondsWindows = [&] {
        int n = 0;
        for (QWidget *w : TheApp().Windows())
            if (auto *c = qobject_cast<Coinhrbr *>(w); c && c->DataFileInfo.absoluteFilePath() == second)
                ++n;
        return n;
    };
    PersonAtTheProgram person;
    bool handedOver = false;
    int windowsBeforeOk = -1;
    bool lockedBeforeOk = true;
    person.pressOk = [&] {
        if (!handedOver) {
            handedOver = true;
            send({second});
            windowsBeforeOk = secondsWindows();
            lockedBeforeOk = IsLocked(second);
        }
        return true;
    };
    send({missing});
    ASSERT_TRUE(handedOver) << "the first file brought no message";
    ASSERT_FALSE(person.messages.isEmpty());
    EXPECT_TRUE(person.messages.first().startsWith("File Open Error\n" + missing))
        << person.messages.join("|").toStdString();
    EXPECT_EQ(windowsBeforeOk, 0) << "the second file opened while the first one's message was up";
    EXPECT_FALSE(lockedBeforeOk);

    person.pressOk = nullptr;
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 1) << "the second file did not open after the OK";
    auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), second);
    EXPECT_TRUE(IsLocked(second));
    EXPECT_EQ(TheApp().FrontWindow(), w);
    EXPECT_EQ(person.messages.size(), 1) << person.messages.join("|").toStdString();
}

// A later start waits for the answer before it says more: a request with
// bytes after it (its go sent unasked, a second request, noise) gets no
// answer, is dropped, and its files are never opened.
TEST_F(HandOverTest, ARequestWithBytesAfterItIsRefused)
{
    SingleInstance instance;
    ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
    int opened = 0;
    instance.Accept([&opened](const QString &) { ++opened; });
    const QByteArray request = SingleInstance::RequestBytes({QFile::encodeName(file(QStringLiteral("A.xml")))});
    struct Case {
        const char *what;
        QByteArray after;
    };
    const Case cases[] = {
        {"its go before the answer", "G"},
        {"a second request", SingleInstance::RequestBytes({"/home/a/Other.xml"})},
        {"one byte of noise", QByteArray(1, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QLocalSocket client;
        client.connectToServer(SingleInstance::SocketPath());
        ASSERT_TRUE(client.waitForConnected(kStepMs));
        // In one write, so the program finds them together.
        client.write(request + c.after);
        client.flush();
        EXPECT_TRUE(waitForEvents([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << "the program kept the connection";
        EXPECT_EQ(client.readAll(), QByteArray()) << "the program answered";
        Settle();
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(instance.Callers(), 0);
    }
}

// A later start waits for the running program's answer; ended meanwhile (a
// logout), it has nothing of its own to keep and ends by the signal at once,
// not when its wait runs out.
TEST(SingleInstanceAnswer, ALaterStartWaitingForAnAnswerEndsByTheSignalAtOnce)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("s"));
    SilentListener stuck(path);
    ASSERT_TRUE(stuck.ok);
    std::unique_ptr<QProcess> later =
        StartProgram(dir.path(), dir.path(), path, {QFile::encodeName(dir.filePath(QStringLiteral("Books.xml")))});
    // It has asked the program that does not answer.
    pollfd asked {stuck.fd, POLLIN, 0};
    ASSERT_EQ(::poll(&asked, 1, StepsMs(1)), 1) << "the later start never asked";
    const int caller = ::accept(stuck.fd, nullptr, nullptr);
    ASSERT_GE(caller, 0);
    ASSERT_EQ(::kill(pid_t(later->processId()), SIGTERM), 0);
    const bool ended = later->waitForFinished(StepsMs(1));
    ::close(caller);
    if (!ended) {
        later->kill();
        later->waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(later->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(later->exitCode(), SIGTERM);
}
