// Every road by which the program reads a file, over a name that is no file:
// a named pipe (which blocks an open until somebody writes to it), /dev/zero
// (which never ends) and a link to /dev/zero. Each road ends at once with its
// message and reads nothing; at start-up such a candidate is passed over and
// the program starts.
//
// And over a file one byte larger than the road's bound (ReadBounds), which
// is refused with its size and the bound before a byte of it is read, and
// one byte smaller, which is read (the bytes the process read say so). Both
// are sparse: they take no room on the disk.
//
// Each road runs in a process of its own that this test starts and waits for
// a while (support/ChildProcess.h): a road that blocks, or reads without end,
// fails the test (killed, or out of the memory it may have) instead of
// hanging it or taking the machine's memory.

#include "app/EndOnSignal.h"
#include "app/Openers.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "help/VersionCheck.h"
#include "legacy/LegacyConversion.h"
#include "legacy/LegacyHost.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileToRead.h"
#include "qifwindow/QifImport.h"
#include "support/AppShellFixture.h"
#include "support/ChildProcess.h"
#include "support/Waits.h"
#include "years/TextExchange.h"
#include "years/YearCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr const char *kRoadVariable = "COINHARBOR_TEST_ROAD";
constexpr const char *kKindVariable = "COINHARBOR_TEST_KIND";

// What stands where a file is expected.
const QStringList kKinds = {QStringLiteral("fifo"), QStringLiteral("zero"), QStringLiteral("zero-link")};
// A file just above the road's bound, and one just below it.
const QStringList kSizes = {QStringLiteral("above"), QStringLiteral("below")};

bool isSize(const QString &kind)
{
    return kSizes.contains(kind);
}

// The bound of the file a road reads.
ReadBound boundOf(const QString &road)
{
    if (road.startsWith(QLatin1String("import-")))
        return ReadBounds::ExchangeFile;
    if (road == QLatin1String("qif"))
        return ReadBounds::QifStatement;
    if (road.startsWith(QLatin1String("legacy-")))
        return ReadBounds::LegacyYear;
    if (road == QLatin1String("preferences"))
        return ReadBounds::Preferences;
    return ReadBounds::DataFile;
}

qint64 sizeFor(const QString &road, const QString &kind)
{
    return boundOf(road).bytes + (kind == QLatin1String("above") ? 1 : -1);
}

QString reasonFor(const QString &road, const QString &kind)
{
    if (isSize(kind))
        return TooLargeReason(sizeFor(road, kind), boundOf(road));
    return kind == QLatin1String("fifo") ? QStringLiteral("it is a named pipe, not a file")
                                         : QStringLiteral("it is a device, not a file");
}

// A data file's roads are given one that begins as a data file does: it is
// taken for one and read whole before the rest is found to be no XML.
bool isDataRoad(const QString &road)
{
    // By the kind of file: an exchange file's bound is as large as a data file's.
    return qstrcmp(boundOf(road).kind, ReadBounds::DataFile.kind) == 0;
}

// A sparse file of `size` bytes that begins with `start`.
bool makeSparse(const QString &path, const QByteArray &start, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(start) == start.size() && file.resize(size);
}

// Makes `kind` at `path`: a named pipe, the zero device (a node of its own
// where a name is given, /dev/zero itself otherwise), a link to it, or a
// file just above or below the bound of `road`. False when the system does
// not let this process make it.
bool make(const QString &kind, const QString &path, const QString &road)
{
    const QByteArray name = QFile::encodeName(path);
    if (isSize(kind))
        return makeSparse(path,
                          isDataRoad(road) ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Coinharbor>\n")
                                           : QByteArray(),
                          sizeFor(road, kind));
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == QLatin1String("zero"))
        return ::mknod(name.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0;
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// The bytes this process has read so far, from any file.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The road's own process: the shell with its scripted answers and temporary
// folders.
class ReadingRoadChild : public AppShellTest {
protected:
    // A name to hand to a road: the kind made in a folder of its own, or
    // /dev/zero itself.
    QString given()
    {
        if (kind == QLatin1String("zero"))
            return QStringLiteral("/dev/zero");
        const QString path = QDir(work.path()).filePath(QStringLiteral("Statement"));
        EXPECT_TRUE(make(kind, path, road));
        return path;
    }
    // The kind made at a name the program looks for.
    bool at(const QString &path)
    {
        if (!make(kind, path, road)) {
            std::printf("could not make %s at %s\n", qPrintable(kind), qPrintable(path));
            return false;
        }
        return true;
    }
    QString inPrefs(const QString &name) const { return prefs.filePath(name); }
    Coinhrbr &window()
    {
        if (!w)
            w.reset(new Coinhrbr);
        return *w;
    }
    void expectMessage(const QString &text) const { expectAmong(ui.messages, text); }
    // The road's refusal among `messages`; for a file below the bound, no
    // refusal for its size, and the file read.
    void expectAmong(const QStringList &messages, const QString &text) const
    {
        if (kind != QLatin1String("below")) {
            EXPECT_TRUE(messages.contains(text)) << "wanted: " << text.toStdString() << "\ngot: "
                                                 << messages.join("\n----\n").toStdString();
            if (kind == QLatin1String("above")) {
                EXPECT_LT(bytesRead() - readBefore, boundOf(road).bytes / 2) << "the file was read";
            }
            return;
        }
        EXPECT_FALSE(messages.join('\n').contains(QLatin1String(" is at most "))) << messages.join('|').toStdString();
        EXPECT_GE(bytesRead() - readBefore, sizeFor(road, kind)) << "the file was not read";
    }
    // Started whatever its candidate: one document window, shown.
    void expectStarted() const
    {
        EXPECT_EQ(TheApp().GetWindowCounter(), 1);
        EXPECT_EQ(quits, 0);
    }

    const QString kind = qEnvironmentVariable(kKindVariable);
    const QString road = qEnvironmentVariable(kRoadVariable);
    const qint64 readBefore = bytesRead();
    QTemporaryDir work;
    std::unique_ptr<Coinhrbr> w;
};

}   // namespace

TEST_F(ReadingRoadChild, DISABLED_Run)
{
    ASSERT_FALSE(road.isEmpty());
    const QString reason = reasonFor(road, kind);

    if (road == QLatin1String("command-line")) {
        const QString path = given();
        StartupHooks hooks;
        hooks.OpenDocument = [](const QString &p) { App_Event_OpenDocument(p); };
        hooks.NewDocument = [] { App_Event_NewDocument(); };
        hooks.ScreenWidth = [] { return 1280; };
        hooks.Splash = [] {};
        App_Event_Open({path}, hooks);
        expectMessage(FileOpenError(path, reason));
        expectStarted();
    } else if (road == QLatin1String("hand-over")) {
        const QString path = given();
        qputenv("COINHARBOR_INSTANCE_SOCKET", QFile::encodeName(QDir(work.path()).filePath(QStringLiteral("s"))));
        SingleInstance instance;
        ASSERT_EQ(instance.Start({}), SingleInstance::Role::Listening);
        instance.Accept([](const QString &p) { App_Event_OpenDocument(p); });
        QLocalSocket client;
        client.connectToServer(SingleInstance::SocketPath());
        ASSERT_TRUE(client.waitForConnected(kStepMs));
        client.write(SingleInstance::RequestBytes({QFile::encodeName(path)}));
        client.flush();
        QDeadlineTimer deadline(StepsMs(2));   // the answer, then the message
        while (client.bytesAvailable() == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            client.waitForReadyRead(10);
        }
        ASSERT_EQ(client.readAll(), QByteArray("K"));
        client.write("G");
        client.flush();
        while (ui.messages.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        expectMessage(FileOpenError(path, reason));
    } else if (road == QLatin1String("file-open")) {
        const QString path = given();
        ui.files.push_back(path);
        EXPECT_TRUE(App_MenuFileOpen_Action());
        expectMessage(FileOpenError(path, reason));
    } else if (road == QLatin1String("data-file")) {
        const QString path = given();
        EXPECT_FALSE(OpenXMLFile(window(), path));
        expectMessage(FileOpenError(path, reason));
    } else if (road == QLatin1String("restore")) {
        const QString path = given();
        ui.files.push_back(path);
        EXPECT_FALSE(MenuFileRestorefrom_Action(window()));
        expectMessage(FileOpenError(path, reason));
    } else if (road.startsWith(QLatin1String("import-"))) {
        const QString path = given();
        ui.files.push_back(path);
        // A file below the bound is read: its first line, all NUL bytes, is
        // no record, and the import stops there.
        if (kind == QLatin1String("below"))
            ui.dialogScripts.push_back([](QDialog *) { return int(QDialog::Rejected); });
        if (road == QLatin1String("import-accounts"))
            MenuFileImportAcnts_Action(window());
        else if (road == QLatin1String("import-categories"))
            MenuFileImportCats_Action(window());
        else
            MenuFileImportTrans_Action(window());
        expectMessage(FileMessage(QStringLiteral("File Error"), path, reason));
        EXPECT_EQ(ui.dialogs, kind == QLatin1String("below") ? QStringList {QStringLiteral("Error in Import Record")}
                                                             : QStringList {});
        EXPECT_EQ(window().AccountCount + window().CategoryCount + window().EntryCount, 0);
    } else if (road == QLatin1String("qif")) {
        const QString path = given();
        ui.files.push_back(path);
        MenuFileImportQIF_Action(window());
        expectMessage(FileMessage(QStringLiteral("File Error"), path, reason));
    } else if (road == QLatin1String("legacy-file")) {
        const QString path = given();
        CoinhrbrData doc;
        HeadlessLegacyHost host;
        EXPECT_FALSE(Legacy::ConvertFile(path, doc, host));
        expectAmong(host.messages, FileOpenError(path, reason));
    } else if (road == QLatin1String("legacy-folder")) {
        const QString folder = QDir(work.path()).filePath(QStringLiteral("Years"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString year = QDir(folder).filePath(QStringLiteral("2005"));
        if (!at(year))
            GTEST_SKIP();
        CoinhrbrData doc;
        HeadlessLegacyHost host;
        EXPECT_FALSE(Legacy::ConvertFolder(folder, 2005, 2005, doc, host));
        expectAmong(host.messages, FileOpenError(year, reason));
    } else if (road == QLatin1String("preferences")) {
        const QString path = inPrefs(QStringLiteral("Coinharbor Prefs"));
        if (!at(path))
            GTEST_SKIP();
        TheApp().DirtyPrefs = false;
        TheApp().Prefs.getPrefs();
        // A file above the bound, which is never read, is replaced at quit.
        const bool above = kind == QLatin1String("above");
        expectMessage(QStringLiteral("The preferences file \"%1\" could not be read (%2). Default settings are used.%3")
                          .arg(path, reason,
                               above ? QStringLiteral(" When the program quits, the file is replaced with the "
                                                      "preferences then in use.")
                                     : QString()));
        EXPECT_EQ(TheApp().DirtyPrefs, above);
    } else if (road == QLatin1String("settings")) {
        if (!at(inPrefs(QStringLiteral("Coinharbor Settings.ini"))))
            GTEST_SKIP();
        EXPECT_EQ(VersionFileAddress(), QString::fromLatin1(DefaultVersionFileAddress));
    } else if (road == QLatin1String("unsaved-record")) {
        // The record an end from outside leaves for the next start.
        if (!at(KeptChangesRecordFile()))
            GTEST_SKIP();
        SayChangesKeptAtLastEnd();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        EXPECT_TRUE(QFileInfo::exists(KeptChangesRecordFile()) || QFileInfo(KeptChangesRecordFile()).isSymLink());
    } else if (road.startsWith(QLatin1String("startup-"))) {
        // The start-up search finds the candidate, passes over it and the
        // program starts.
        QString path = inPrefs(QStringLiteral("Coinharbor Data"));
        if (road == QLatin1String("startup-xml"))
            path = inPrefs(QStringLiteral("Coinharbor Data.xml"));
        if (road == QLatin1String("startup-year")) {
            ASSERT_TRUE(QDir().mkpath(path));
            path = QDir(path).filePath(QStringLiteral("2005"));
        }
        if (!at(path))
            GTEST_SKIP();
        App_Event_NewDocument();
        // A folder's listing leaves out a pipe or a device: such a year is
        // not counted, and nothing is said of it; one that is listed is
        // refused with its reason.
        if (road == QLatin1String("startup-year"))
            EXPECT_TRUE(ui.messages.isEmpty() || ui.messages == QStringList{FileOpenError(path, reason)})
                << ui.messages.join('|').toStdString();
        else
            expectMessage(FileOpenError(path, reason));
        expectStarted();
    } else {
        FAIL() << "no road " << road.toStdString();
    }
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join('|').toStdString();
}

namespace {

struct RoadCase {
    QString road;
    QString kind;
};

void PrintTo(const RoadCase &c, std::ostream *os)
{
    *os << c.road.toStdString() << " over " << c.kind.toStdString();
}

class ReadingRoads : public ::testing::TestWithParam<RoadCase> { };

}   // namespace

TEST_P(ReadingRoads, EndAtOnceWithTheirMessage)
{
    const RoadCase c = GetParam();
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kRoadVariable), c.road);
    env.insert(QString::fromLatin1(kKindVariable), c.kind);
    // Far longer than a road takes on a busy machine: only a road that
    // waits on the pipe or reads without end comes near it.
    const ChildRun run = RunChildTest(QStringLiteral("ReadingRoadChild.DISABLED_Run"), env, StepsMs(3));
    ASSERT_TRUE(run.ended) << "the road did not end:\n" << run.output.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    if (run.output.contains(QLatin1String("[  SKIPPED ]")))
        GTEST_SKIP() << run.output.toStdString();
}

namespace {

std::vector<RoadCase> everyRoad()
{
    const QStringList roads = {
        "command-line",    "hand-over",   "file-open",   "data-file",       "restore",     "import-accounts",
        "import-categories", "import-transactions", "qif", "legacy-file", "legacy-folder", "preferences",
        "settings",        "unsaved-record", "startup-xml", "startup-single", "startup-year",
    };
    std::vector<RoadCase> cases;
    for (const QString &road : roads)
        for (const QString &kind : kKinds)
            cases.push_back({road, kind});
    return cases;
}

// Every road that reads a file a person names or the program finds, over a
// file just above and just below its bound.
std::vector<RoadCase> everyBoundedRoad()
{
    const QStringList roads = {
        "command-line", "file-open", "data-file", "restore", "startup-xml", "import-accounts", "import-categories",
        "import-transactions", "qif", "legacy-file", "legacy-folder", "preferences",
    };
    std::vector<RoadCase> cases;
    for (const QString &road : roads)
        for (const QString &kind : kSizes)
            cases.push_back({road, kind});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<RoadCase> &info)
{
    QString name = info.param.road + QLatin1Char('_') + info.param.kind;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name.toStdString();
}

}   // namespace

INSTANTIATE_TEST_SUITE_P(OverNoFile, ReadingRoads, ::testing::ValuesIn(everyRoad()), caseName);
INSTANTIATE_TEST_SUITE_P(OverTheirBound, ReadingRoads, ::testing::ValuesIn(everyBoundedRoad()), caseName);
