// One program per user: a later start hands its files to the running program
// and ends. Real processes of the program for the hand-over itself, and the
// application shell for what the running program does with a request.
#include "app/SingleInstance.h"
#include "appstate/App.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/FileLock.h"
#include "platform/Title.h"
#include "support/AppShellFixture.h"
#include "support/FileBytes.h"
#include "support/Settle.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

QByteArray threeYears()
{
    return ReadAll(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../datafile/fixtures/three_years.xml"));
}

// Sets an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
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
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("COINHARBOR_INSTANCE_SOCKET"), socket);
        // A number format the program can read, or it stops at its message.
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(home.path());
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(COINHARBOR_PROGRAM), files);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // A start that must hand over and end by itself, soon and without error.
    void handOver(const QStringList &files) const
    {
        std::unique_ptr<QProcess> later = start(files);
        EXPECT_TRUE(later->waitForFinished(20000)) << "the later start kept running as a program of its own";
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 0);
        if (later->state() != QProcess::NotRunning) {
            later->kill();
            later->waitForFinished();
        }
    }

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
        p.waitForFinished(10000);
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
    end(*first);
    for (const QString &f : {data, a, b})
        SetLocked(f, false);
}

TEST(SingleInstanceProcesses, TheSocketOfAProgramThatCrashedIsTakenOver)
{
    Session session;
    std::unique_ptr<QProcess> crashed = session.start({});
    ASSERT_TRUE(session.listening());
    ::kill(pid_t(crashed->processId()), SIGKILL);
    crashed->waitForFinished(10000);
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

    // Sends a request as a later start does and lets the program read it.
    void send(const QStringList &files)
    {
        QLocalSocket client;
        client.connectToServer(SingleInstance::SocketPath());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(SingleInstance::RequestBytes(files));
        client.flush();
        ASSERT_TRUE(waitForEvents([&] { return client.bytesAvailable() > 0 || client.waitForReadyRead(10); }));
        EXPECT_EQ(client.readAll(), QByteArray("K"));
        client.disconnectFromServer();
        Settle();
    }

    static bool waitForEvents(const std::function<bool()> &condition)
    {
        QDeadlineTimer deadline(10000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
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
    EXPECT_TRUE(ui.messages.contains(
        QStringLiteral("File is locked, please close application and open ONLY this file. Thanks.")))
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
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("GET / HTTP/1.0\r\n\r\n");
    client.flush();
    EXPECT_TRUE(waitForEvents([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(opened, 0);
}

TEST(SingleInstancePath, TheUsersRuntimeFolderUnlessTheEnvironmentNamesOne)
{
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    ScopedEnv xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    {
        ScopedEnv none("COINHARBOR_INSTANCE_SOCKET", QByteArray());
        const QFileInfo path(SingleInstance::SocketPath());
        EXPECT_EQ(path.absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
        EXPECT_EQ(path.fileName(), QStringLiteral("coinharbor-%1.socket").arg(::getuid()));
    }
    ScopedEnv given("COINHARBOR_INSTANCE_SOCKET", "/somewhere/else.socket");
    EXPECT_EQ(SingleInstance::SocketPath(), QStringLiteral("/somewhere/else.socket"));
}
