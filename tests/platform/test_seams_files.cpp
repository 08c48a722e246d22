/*
 * Checks the platform's file code against real files in temporary folders. It covers the
 * owner-write lock flag and the permission bits around it, and the whole-file write that builds a
 * new file beside the target and then takes its place. It also covers the length-prefixed binary
 * reader and writer, the probe that tells an XML data file from a legacy one, and the standard
 * folders with the file dialog that opens in them. The whole-file write tests steer the write
 * through hooks set before the call and cleared with an empty value after it: a writer factory, a
 * close call, a moment hook, or a scoped write fault.
 */
#include "controls/Interaction.h"
#include "platform/BinaryStream.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"
#include "platform/SystemError.h"
#include "support/FileBytes.h"
#include "support/ForwardingWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes the bytes under the name in the folder and returns the path even when the write failed.
// ADD_FAILURE is used because gtest's ASSERT macros can only return from a void function.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Runs the fill on a BinaryWriter over an in-memory buffer in the given byte order and returns the
// bytes it produced. The test fails if the writer ended in error.
QByteArray written(ByteOrder order, const std::function<void(BinaryWriter &)> &fill)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BinaryWriter writer(&buffer, order);
    fill(writer);
    EXPECT_TRUE(writer.ok());
    return buffer.data();
}

}   // namespace

// ---------------------------------------------------------------- lock flag

class FileLockTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    // Each test starts with an unlocked file holding a short text. TearDown clears the flag again,
    // whatever the test left.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = writeFile(dir, "Coinharbor Data.xml", "<?xml?>");
    }
    void TearDown() override { SetLocked(path, false); }
};

// The file's bits, without the owner's write bit the lock flag is. Qt's
// "User" bits say what this process may do, not a bit of the file: for
// anyone but root they follow the flag, so they are left out too.
static QFileDevice::Permissions bitsBesideTheFlag(const QString &path)
{
    return QFile::permissions(path)
           & ~QFileDevice::Permissions(QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                                       | QFileDevice::ExeUser);
}

TEST_F(FileLockTest, RoundTripKeepsTheOtherPermissionBits)
{
    // The bits recorded before locking must come back unchanged after both the lock and the
    // unlock: only the owner's write bit moves.
    const auto others = bitsBesideTheFlag(path);
    EXPECT_FALSE(IsLocked(path));
    EXPECT_TRUE(IsWritable(path));

    ASSERT_TRUE(SetLocked(path, true));
    EXPECT_TRUE(IsLocked(path));
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::WriteOwner);
    // Root could still write it; the program must not.
    EXPECT_FALSE(IsWritable(path));
    EXPECT_EQ(bitsBesideTheFlag(path), others);

    ASSERT_TRUE(SetLocked(path, false));
    EXPECT_FALSE(IsLocked(path));
    EXPECT_TRUE(IsWritable(path));
    EXPECT_EQ(bitsBesideTheFlag(path), others);
}

TEST_F(FileLockTest, MissingFilesAndFolders)
{
    const QString missing = dir.filePath("none.xml");
    EXPECT_FALSE(IsLocked(missing));
    // Locking a missing file fails, and it must not create the file, as the next line checks.
    EXPECT_FALSE(SetLocked(missing, true));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(IsWritable(missing));                        // can be created
    EXPECT_FALSE(IsWritable(dir.filePath("no/such.xml")));   // folder missing
    EXPECT_FALSE(IsWritable(dir.path()));                    // a folder is no file
    EXPECT_FALSE(IsWritable({}));
}

TEST_F(FileLockTest, TypeAndCreatorCodesChangeNothing)
{
    // The call succeeds on an existing file yet leaves every permission bit as it was, and it
    // fails for a missing name.
    const auto before = QFile::permissions(path);
    EXPECT_TRUE(SetFileTypeAndCreator(path, "text", "Acnt"));
    EXPECT_EQ(QFile::permissions(path), before);
    EXPECT_FALSE(SetFileTypeAndCreator(dir.filePath("none"), "text", "Acnt"));
}

// ---------------------------------------------------------------- streams

// ---------------------------------------------------------------- whole-file write

// Passes every step to the system writer, and notes the permissions of the
// new files in the target's folder while the bytes go in.
class WatchingWriter : public ForwardingWriter {
public:
    // The list is held by reference. It belongs to the test and must outlive this writer, which
    // the factory hands to WriteFileWhole.
    WatchingWriter(QString folder, QList<QFileDevice::Permissions> &seen)
        : m_folder(std::move(folder)), m_seen(seen)
    { }
    // Before each piece is forwarded, this lists the hidden and visible *.tmp files of the folder.
    // The permissions seen are therefore those of the new file while it still takes bytes, not
    // after it gets its final bits.
    qint64 write(const char *data, qint64 size) override
    {
        for (const QFileInfo &f : QDir(m_folder).entryInfoList({"*.tmp"}, QDir::Files | QDir::Hidden))
            m_seen.append(QFile::permissions(f.absoluteFilePath()));
        return ForwardingWriter::write(data, size);
    }

private:
    QString m_folder;
    QList<QFileDevice::Permissions> &m_seen;
};

// A file only its owner may read is never readable by others on the way,
// and every file ends with the permissions it had.
TEST(WholeFileWrite, TheNewFileIsTheOwnersAloneUntilItTakesTheTargetsPermissions)
{
    QTemporaryDir dir;
    // The *User flags say what this process may do: only the real bits count.
    auto bits = [](QFileDevice::Permissions p) {
        return p & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto shared = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The test runs with a private mode and a shared one. In each, every look during the write
    // must show owner-only bits, and the file at the name must end with the mode it had before.
    for (const QFileDevice::Permissions mode : {ownerOnly, shared}) {
        const QString path = writeFile(dir, "Coinharbor Data.xml", "old");
        ASSERT_TRUE(QFile::setPermissions(path, mode));
        QList<QFileDevice::Permissions> seen;
        SetFileWriterFactory([&] { return std::make_unique<WatchingWriter>(dir.path(), seen); });
        // A thousand bytes make sure at least one write reaches the watcher. The check that
        // something was seen keeps the test from passing with no look at all.
        const WriteResult r = WriteFileWhole(path, QByteArray(1000, 'x'));
        SetFileWriterFactory({});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ASSERT_FALSE(seen.isEmpty());
        for (const QFileDevice::Permissions p : std::as_const(seen))
            EXPECT_EQ(bits(p), ownerOnly);
        EXPECT_EQ(bits(QFile::permissions(path)), mode);
    }
}

TEST(WholeFileWrite, AGroupThatCannotBeGivenGetsNoMoreThanEveryone)
{
    // Bits of the file, group bits after: the group keeps only what others have.
    const struct {
        int mode, narrowed;
    } cases[] = {{0640, 0600}, {0660, 0600}, {0644, 0644}, {0664, 0644}, {0600, 0600}, {0775, 0755}, {0754, 0744},
                 {0400, 0400}};
    for (const auto &c : cases)
        EXPECT_EQ(NarrowedGroupBits(c.mode), c.narrowed) << std::oct << c.mode;
}

// A user outside the file's group replaces it: the new file cannot be given
// that group, so the group it gets instead is not handed the old group's
// rights. Run by a child process as "nobody", since root may give any group.
TEST(WholeFileWrite, AReplacementTheUserCannotGiveTheGroupIsNarrowed)
{
    // Only root can create a file owned by another user and then become that user in the child.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir dir;
    const uid_t nobody = 65534;
    // The folder is opened to everyone so the child, running as nobody, can create its new file
    // beside the target.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = writeFile(dir, "Shared.xml", "old");
    const QByteArray name = QFile::encodeName(path);
    // nobody's own file, in a group nobody is not a member of.
    ASSERT_EQ(::chown(name.constData(), nobody, 0), 0);
    // Mode 0660 lets the group write. The replacement cannot be given group 0, so narrowing cuts
    // the group bits to the others' none, and 0600 is expected at the end.
    ASSERT_EQ(::chmod(name.constData(), 0660), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Supplementary groups and the group are dropped before the user, since after setuid to
        // nobody the process can no longer change them. _exit ends the forked copy without running
        // the parent's exit handlers, and its status carries the result.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        _exit(dropped && WriteFileWhole(path, QByteArray("new")).ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st;
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(ReadAll(path), QByteArray("new"));
    EXPECT_NE(st.st_gid, gid_t(0));
    EXPECT_EQ(st.st_mode & 07777, 0600u) << std::oct << (st.st_mode & 07777);
}

TEST(BinaryStream, IntegersFollowTheChosenByteOrder)
{
    const auto big = written(ByteOrder::BigEndian, [](BinaryWriter &w) { w.writeInt32(0x01020304); });
    EXPECT_EQ(big, QByteArray("\x01\x02\x03\x04", 4));
    const auto little = written(ByteOrder::LittleEndian, [](BinaryWriter &w) { w.writeInt32(0x01020304); });
    EXPECT_EQ(little, QByteArray("\x04\x03\x02\x01", 4));

    // Without an order the reader reads big-endian: 0xfffffffe, read as a signed 32-bit integer,
    // is -2.
    BinaryReader defaultOrder(QByteArray("\xff\xff\xff\xfe", 4));
    EXPECT_EQ(defaultOrder.readInt32(), -2);
    BinaryReader littleReader(QByteArray("\xfe\xff\xff\xff", 4), ByteOrder::LittleEndian);
    EXPECT_EQ(littleReader.readInt32(), -2);
}

TEST(BinaryStream, ReadsBackWhatWasWritten)
{
    // 255 characters is the longest string one length byte can carry. The accented text checks
    // that a character outside ASCII survives the round trip in both orders.
    const QString longest(255, QChar('x'));
    const QString accented = QString::fromLatin1("Caf\xe9");
    for (ByteOrder order : {ByteOrder::BigEndian, ByteOrder::LittleEndian}) {
        const auto data = written(order, [&](BinaryWriter &w) {
            w.writeString("");
            w.writeString("<Coinharbor>");
            w.writeInt32(250);
            w.writeInt32(std::numeric_limits<qint32>::min());
            w.writeString(longest);
            w.writeString(accented);
            w.writeInt32(-1);
        });
        BinaryReader r(data, order);
        EXPECT_EQ(r.readString(), "");
        EXPECT_EQ(r.readString(), "<Coinharbor>");
        EXPECT_EQ(r.readInt32(), 250);
        EXPECT_EQ(r.readInt32(), std::numeric_limits<qint32>::min());
        EXPECT_EQ(r.readString(), longest);
        EXPECT_EQ(r.readString(), accented);
        EXPECT_EQ(r.readInt32(), -1);
        EXPECT_TRUE(r.ok());
        // Being at the end after the last read shows the writer added nothing beyond the values.
        EXPECT_TRUE(r.atEnd());
    }
}

TEST(BinaryStream, WriterRefusesAStringTooLongForItsLengthByte)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BinaryWriter w(&buffer);
    // 256 characters is one more than the length byte holds. The writer refuses, marks itself
    // failed and writes nothing at all, not even a length.
    EXPECT_FALSE(w.writeString(QString(256, QChar('x'))));
    EXPECT_FALSE(w.ok());
    EXPECT_TRUE(buffer.data().isEmpty());
}

struct ShortCase {
    const char *name;
    QByteArray data;
    bool readsString;   // else an integer
};

class BinaryShortRead : public ::testing::TestWithParam<ShortCase> { };

TEST_P(BinaryShortRead, GivesNothingAndSaysSo)
{
    const ShortCase &c = GetParam();
    // The try call uses a separate fresh reader, so the status checked below comes only from the
    // plain read on r. That read answers an empty string or 0 and records ShortRead.
    BinaryReader r(c.data);
    if (c.readsString) {
        EXPECT_FALSE(BinaryReader(c.data).tryReadString().has_value());
        EXPECT_EQ(r.readString(), "");
    } else {
        EXPECT_FALSE(BinaryReader(c.data).tryReadInt32().has_value());
        EXPECT_EQ(r.readInt32(), 0);
    }
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status(), BinaryReader::Status::ShortRead);
}

// In the cut string, \x0a announces ten characters but only the five of "Coinh" follow. The
// three-byte integer is one byte short of the four it needs.
INSTANTIATE_TEST_SUITE_P(Cases, BinaryShortRead,
                         ::testing::Values(ShortCase {"StringAtEnd", QByteArray(), true},
                                           ShortCase {"StringCutInItsMiddle",
                                                      QByteArray("\x0a"
                                                                 "Coinh"),
                                                      true},
                                           ShortCase {"IntegerAtEnd", QByteArray(), false},
                                           ShortCase {"IntegerOfThreeBytes", QByteArray("\x00\x00\x01", 3),
                                                      false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BinaryStream, ShortReadStaysReportedUntilReset)
{
    // The data is five bytes: a string of length 2, then two of the four bytes an integer needs.
    // The integer read gives 0 and leaves the reader at its end. The failure stays set through a
    // later read until resetStatus.
    BinaryReader r(QByteArray("\x02"
                              "ab"
                              "\x00\x00",
                              5));
    EXPECT_EQ(r.readString(), "ab");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.readInt32(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.readString(), "");   // the end of data: empty, no garbage
    EXPECT_FALSE(r.ok());
    r.resetStatus();
    EXPECT_TRUE(r.ok());
}

TEST(BinaryStream, ReadsFromADevice)
{
    // \x04 announces the four characters of "data", and the last four bytes read big-endian as 7.
    QByteArray data("\x04"
                    "data"
                    "\x00\x00\x00\x07",
                    9);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BinaryReader r(&buffer);
    EXPECT_EQ(r.readString(), "data");
    EXPECT_EQ(r.readInt32(), 7);
    EXPECT_TRUE(r.ok());

    // A buffer never opened reports ReadError, which is distinct from ShortRead on data that ends
    // too soon.
    QBuffer closed;
    BinaryReader fromClosed(&closed);
    EXPECT_FALSE(fromClosed.tryReadInt32().has_value());
    EXPECT_EQ(fromClosed.status(), BinaryReader::Status::ReadError);
}

// ---------------------------------------------------------------- probe

struct ProbeCase {
    const char *name;
    QByteArray bytes;
    QString probe;
    bool xml;
    bool legacy;
};

class DataFileProbe : public ::testing::TestWithParam<ProbeCase> { };

TEST_P(DataFileProbe, TellsTheKindOfDataFile)
{
    const ProbeCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = writeFile(dir, "Coinharbor Data", c.bytes);
    bool ok = false;
    // ok is true in every case, the empty file included: it is false only for a name that cannot
    // be read.
    const QString probe = ReadProbe(path, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(probe, c.probe);
    EXPECT_EQ(IsXmlProbe(probe), c.xml);
    EXPECT_EQ(IsLegacyProbe(probe), c.legacy);
}

const QByteArray kXmlFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<Coinharbor version=\"5\">\n  <Year year=\"2026\"/>\n</Coinharbor>\n";

// The first byte gives the length of the probe that follows. A short XML file gives all of its
// rest, and \x0c announces the 12 characters of the bracketed word. A leading zero length gives an
// empty probe that is not legacy, the lower-case word is not taken for the legacy one, and an
// empty file gives an empty probe.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFileProbe,
    ::testing::Values(
        // "<" is 60: the next 60 bytes are the probe.
        ProbeCase {"Xml", kXmlFile, QString::fromLatin1(kXmlFile.mid(1, 60)), true, false},
        ProbeCase {"ShortXml", "<?xml version=\"1.0\"?><a/>", "?xml version=\"1.0\"?><a/>", true, false},
        ProbeCase {"Legacy",
                   QByteArray("\x0a"
                              "Coinharbor"
                              "\x01"
                              "x"),
                   "Coinharbor", false, true},
        ProbeCase {"LegacyInBrackets",
                   QByteArray("\x0c"
                              "<Coinharbor>"
                              "\x00",
                              14),
                   "<Coinharbor>", false, true},
        ProbeCase {"LegacyWithLeadingEmptyString",
                   QByteArray("\x00\x0a"
                              "Coinharbor",
                              12),
                   "", false, false},
        ProbeCase {"OtherText",
                   QByteArray("\x0a"
                              "coinharbor"),
                   "coinharbor", false, false},
        ProbeCase {"Empty", QByteArray(), "", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DataFileProbe, MissingFileOrFolderIsNotOk)
{
    QTemporaryDir dir;
    // ok starts true so each check proves ReadProbe set it false. A null ok pointer is accepted
    // too.
    bool ok = true;
    EXPECT_EQ(ReadProbe(dir.filePath("none"), &ok), "");
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(ReadProbe(dir.path(), &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadProbe(dir.filePath("none"), nullptr), "");

    // Why, in the system's words, for the message that names the file.
    QString why;
    ReadProbe(dir.filePath("none"), &ok, &why);
    EXPECT_EQ(why, QStringLiteral("No such file or directory"));
    ReadProbe(dir.path(), &ok, &why);
    EXPECT_EQ(why, QStringLiteral("it is a folder"));
}

// ---------------------------------------------------------------- folders

TEST(StandardFolders, TestFoldersReplaceTheSystemOnesAndGoBack)
{
    // The system folders are read first, so the test can show both are back once the overrides
    // end.
    const QString systemPrefs = PreferencesFolder();
    const QString systemDocs = DocumentsFolder();
    EXPECT_FALSE(systemPrefs.isEmpty());
    EXPECT_FALSE(systemDocs.isEmpty());
    {
        // ScopedTestFolders points both folders at fresh ones of its own. At the end of the scope
        // it puts the system ones back, including the documents override set inside it.
        ScopedTestFolders folders;
        EXPECT_EQ(PreferencesFolder(), folders.preferences());
        EXPECT_EQ(DocumentsFolder(), folders.documents());
        EXPECT_NE(folders.preferences(), folders.documents());
        EXPECT_TRUE(QDir(PreferencesFolder()).exists());

        SetDocumentsFolderForTests("/tmp/elsewhere");
        EXPECT_EQ(DocumentsFolder(), "/tmp/elsewhere");
        EXPECT_EQ(PreferencesFolder(), folders.preferences());
    }
    EXPECT_EQ(PreferencesFolder(), systemPrefs);
    EXPECT_EQ(DocumentsFolder(), systemDocs);

    SetPreferencesFolderForTests("/tmp/prefs");
    EXPECT_EQ(PreferencesFolder(), "/tmp/prefs");
    // An empty override goes back to the system folder.
    SetPreferencesFolderForTests({});
    EXPECT_EQ(PreferencesFolder(), systemPrefs);
}

// On a fresh account the documents folder does not exist yet: the file
// dialogs must still start in it, the open dialog with an empty name box.
TEST(StandardFolders, FileDialogsStartInAnExistingDocumentsFolder)
{
    QTemporaryDir home;
    // HOME points at an empty temporary home, and XDG_CONFIG_HOME is unset, so the documents
    // folder is worked out from that home. Both are restored right after the one call, and the
    // folder must then exist although nothing but DocumentsFolder touched it.
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    const QString docs = DocumentsFolder();
    qputenv("HOME", savedHome);
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    EXPECT_TRUE(docs.startsWith(home.path())) << docs.toStdString();
    EXPECT_TRUE(QFileInfo(docs).isDir());

    // The placeholders stay if no dialog is ever seen, which fails both checks below.
    QString folder = QStringLiteral("<no dialog>"), name = QStringLiteral("<no dialog>");
    // A zero timer fires once the dialog's own event loop runs. It records the folder and the name
    // box text of the visible file dialog, then rejects it so openFile returns an empty name.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                folder = d->directory().absolutePath();
                if (auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name = edit->text();
                d->reject();
            }
    });
    QtInteraction ui;
    EXPECT_TRUE(ui.openFile(QStringLiteral("Open"), docs,
                            QStringList {QStringLiteral("XML data file (*.xml)")}, nullptr)
                    .isEmpty());
    EXPECT_EQ(folder, QDir(docs).absolutePath());
    EXPECT_EQ(name, QString());
}

// A text in pieces is written as one: every piece in order, and a failure in
// any piece leaves the old file whole.
TEST(WholeFileWrite, PiecesAreWrittenAsOneText)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "Coinharbor Data.xml", "old");
    // The four pieces, one of them empty, make 5018 bytes in all. Faults at byte 3, byte 2000 and
    // the last byte fall in the first, the large and the last piece, and each must leave "old" in
    // place.
    const QList<QByteArray> pieces = {"<?xml", QByteArray(), QByteArray(5000, 'y'), "</Coinharbor>"};
    const QByteArray whole = pieces.join();
    for (const qint64 failAt : {qint64(3), qint64(2000), whole.size() - 1}) {
        // The fault lasts only for this iteration's write.
        ScopedWriteFault disk(ScopedWriteFault::Step::Write, failAt);
        EXPECT_FALSE(WriteFileWhole(path, pieces).ok()) << failAt;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old")) << failAt;
    }
    ASSERT_TRUE(WriteFileWhole(path, pieces).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), whole);
    // The write that goes through leaves only the target, with no new file under a temporary name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Coinharbor Data.xml"});
}

// A share that reports a failed write only as the new file is closed (NFS
// and FUSE do): the save fails with the system's reason, the file stays as
// it was, and no new file is left beside it.
TEST(WholeFileWrite, AWriteErrorToldAtTheCloseFailsTheWrite)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "Books.xml", "old");
    // The hook really closes the descriptor, so nothing stays open, and then reports EIO as such a
    // share would at that point.
    SetWrittenCloseCall([](int fd) {
        ::close(fd);
        errno = EIO;
        return -1;
    });
    const WriteResult result = WriteFileWhole(path, QByteArray("new"));
    SetWrittenCloseCall({});
    // Both sides are cast to int so gtest can print the failure kind.
    EXPECT_EQ(int(result.failure), int(WriteResult::Failure::Write));
    EXPECT_EQ(result.error.toStdString(), SystemErrorText(EIO).toStdString());
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Books.xml"});
}

// A new file that cannot be removed after its write failed (here a folder
// took its name) is named in the reason, with its folder, so a file as
// large as the books is not left unsaid.
TEST(WholeFileWrite, ANewFileThatCannotBeRemovedIsNamed)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "Books.xml", "old");
    QString left;
    // At the swap, the one new file matching the hidden temporary pattern is replaced by a folder
    // of the same name. The write cannot go through, and its clean-up finds a folder where its
    // file was.
    SetFileMomentHook([&](FileMoment moment, const QString &) {
        if (moment != FileMoment::Swap)
            return;
        const QStringList made =
            QDir(dir.path()).entryList({QStringLiteral(".Books.xml.*.tmp")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(made.size(), 1);
        left = dir.filePath(made[0]);
        ASSERT_TRUE(QFile::remove(left));
        ASSERT_TRUE(QDir().mkdir(left));
    });
    const WriteResult result = WriteFileWhole(path, QByteArray("new"));
    SetFileMomentHook({});
    ASSERT_FALSE(left.isEmpty());
    EXPECT_FALSE(result.ok());
    // The reason must name both the file left and its folder.
    EXPECT_TRUE(result.error.contains(QStringLiteral("The unfinished new file \"%1\" could not be removed from \"%2\"")
                                          .arg(QFileInfo(left).fileName(), dir.path())))
        << result.error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    // The folder made in the hook is removed by hand.
    QDir().rmdir(left);
}
