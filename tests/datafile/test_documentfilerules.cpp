// The window-free rules of opening and writing a data file: titles, the
// data-level test, the write target, the check before writing, and the
// atomic write that leaves the old file whole when it fails.

#include "controls/Interaction.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "platform/Transit.h"
#include "support/FileBytes.h"
#include "support/RecordBuilders.h"
#include "support/StartChild.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QProcess>
#include <QStorageInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace DocumentFileRules;

namespace {

// A data-file object holding one year with one account and `entries` entries.
void fill(CoinhrbrData &doc, xmlDataDocument &xml, int entries)
{
    // Builds the document's only account, number 1, with an opening balance of zero, before any
    // entries are added, so that every entry has an account to refer to.
    doc.AppendAccount(MakeAccount(1, QString(), "0.00", QStringLiteral("Cash")));
    for (int i = 0; i < entries; ++i)
        doc.AppendLedgerEntry(MakeEntry(1, 1, 0, QStringLiteral("Entry %1").arg(i)));
    // Puts the document's year 2006 into the data-file object. The write tests below compare the
    // file on disk with getOutputBytes(), so whatever this saves is exactly what a successful
    // write must leave behind.
    xml.saveYear(doc, 2006, 1, false);
}

}   // namespace

// A title is the file name with one trailing ".xml" removed. A name merely ending in "xml" keeps
// it, and ".xml" alone gives an empty title. A title counts as numeric only when it is plain
// digits, so a leading zero ("02006"), a sign ("+5") or a letter ("2006a") makes it non-numeric.
TEST(DocumentFileRules, Titles)
{
    const struct {
        const char *file, *title;
        bool numeric;
    } cases[] = {
        {"/d/Accounts.xml", "Accounts", false},
        {"/d/2006", "2006", true},
        {"/d/2006.xml", "2006", true},
        {"/d/2006a", "2006a", false},
        {"/d/02006", "02006", false},
        {"/d/Budgetxml", "Budgetxml", false},
        {"/d/Coinharbor Data.xml", "Coinharbor Data", false},
        {"/d/.xml", "", false},
        {"/d/+5", "+5", false},
    };
    for (const auto &c : cases) {
        const QString title = TitleForFile(QFileInfo(QString::fromUtf8(c.file)));
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.file;
        EXPECT_EQ(IsNumericTitle(title), c.numeric) << c.file;
    }
}

TEST(DocumentFileRules, NewerDataLevel)
{
    // Each case is compared against level 5.0. A higher major is newer whatever the minor, and a
    // lower major never is, so 4.9 is not newer. With an equal major only a greater minor counts,
    // so 5.0 and 5.-1 are not newer.
    const struct {
        int major, minor;
        bool newer;
    } cases[] = {{5, 0, false}, {5, 1, true}, {6, 0, true}, {4, 9, false}, {4, 0, false}, {5, -1, false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsNewerDataLevel(c.major, c.minor, 5, 0), c.newer) << c.major << "." << c.minor;
    EXPECT_EQ(DataLevelText(5, 2), QStringLiteral("Data Level 5.2"));
}

// Checked in order: a given name always wins, whether or not the data is XML. XML data then goes
// to its own file, or reports that there is no file name. Legacy data that is a folder goes to
// Folder, an existing file is converted, and with neither the user is asked.
TEST(DocumentFileRules, WriteTargetInItsOrder)
{
    QTemporaryDir dir;
    const QFileInfo file(dir.filePath(QStringLiteral("Accounts")));
    WriteBytes(file.filePath(), "x");
    const QFileInfo folder(dir.path());
    const QFileInfo none;
    const struct {
        bool given, xml;
        QFileInfo data;
        WriteTarget target;
    } cases[] = {
        {true, false, none, WriteTarget::Given},     {true, true, file, WriteTarget::Given},
        {false, true, file, WriteTarget::OwnFile},   {false, true, none, WriteTarget::NoFileName},
        {false, false, folder, WriteTarget::Folder}, {false, false, file, WriteTarget::ConvertLegacy},
        {false, false, none, WriteTarget::AskUser},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChooseWriteTarget(c.given, c.xml, c.data), c.target);
    // The XML file sits beside the legacy one with ".xml" added, and the old name puts "Old "
    // before the file name in the same folder.
    EXPECT_EQ(XmlFileBeside(file).fileName(), QStringLiteral("Accounts.xml"));
    EXPECT_EQ(OldNameFor(file).filePath(), dir.filePath(QStringLiteral("Old Accounts")));
}

// Whether legacy books are a folder is asked at Save off the window's
// thread, where a carrier runs the looks: their share may hang.
TEST(DocumentFileRules, WhetherTheBooksAreAFolderIsAskedOffTheWindowsThread)
{
    QTemporaryDir dir;
    const QFileInfo file(dir.filePath(QStringLiteral("Accounts")));
    WriteBytes(file.filePath(), "x");
    // Both legacy shapes are tried: an existing file, which expects ConvertLegacy, and the folder
    // itself, which expects Folder.
    for (const QFileInfo &data : {file, QFileInfo(dir.path())}) {
        int carried = 0;
        // The carrier counts each job it is handed and runs it on a job thread, waiting on get()
        // so the job has finished before ChooseWriteTarget returns.
        SetCarrier([&carried](Transit &transit, const TransitJob &job) {
            ++carried;
            StartJobThread(transit, job).get();
        });
        QStringList onWindowsThread, offIt;
        // Records every path that is looked at, sorted by whether the look ran on the
        // application's main thread.
        SetNameLookHook([&](const QString &path, bool) {
            (QThread::currentThread() == QCoreApplication::instance()->thread() ? onWindowsThread : offIt) << path;
        });
        const WriteTarget target = ChooseWriteTarget(false, false, data);
        // Both hooks capture locals of this loop pass by reference, so they are cleared before
        // those locals go out of scope and before any later code can call them.
        SetNameLookHook({});
        SetCarrier({});
        EXPECT_EQ(target, data.isDir() ? WriteTarget::Folder : WriteTarget::ConvertLegacy);
        // Exactly one carried job is expected, and the one look it makes, at the data path, must
        // have run off the main thread.
        EXPECT_EQ(carried, 1);
        EXPECT_TRUE(onWindowsThread.isEmpty()) << onWindowsThread.join(u' ').toStdString();
        EXPECT_EQ(offIt, QStringList {data.filePath()});
    }
}

// The check must leave no trace on disk. An existing file keeps its bytes and a missing one is not
// created. A locked file and a folder both read as ReadOnly, and a path whose folder does not
// exist gives CannotCreate.
TEST(DocumentFileRules, CheckBeforeWritingCreatesAndEmptiesNothing)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("data.xml"));
    WriteBytes(existing, "keep me");
    const QString missing = dir.filePath(QStringLiteral("new.xml"));
    const QString locked = dir.filePath(QStringLiteral("locked.xml"));
    WriteBytes(locked, "locked");
    // Asserted because the ReadOnly expectation below means something only if the lock was really
    // set.
    ASSERT_TRUE(SetLocked(locked, true));

    EXPECT_EQ(CheckWritable(existing), WriteCheck::Ok);
    EXPECT_EQ(ReadAll(existing), QByteArray("keep me"));
    EXPECT_EQ(CheckWritable(missing), WriteCheck::Ok);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(CheckWritable(locked), WriteCheck::ReadOnly);
    EXPECT_EQ(CheckWritable(dir.path()), WriteCheck::ReadOnly);
    EXPECT_EQ(CheckWritable(dir.filePath(QStringLiteral("no folder/x.xml"))), WriteCheck::CannotCreate);
}

TEST(DocumentFileRules, WriteReplacesTheFileWhole)
{
    ScriptedInteraction ui;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    fill(doc, xml, 200);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Data.xml"));
    WriteBytes(path, "old contents");

    // The old contents are replaced by the full output. Listing the folder afterwards shows that
    // no second file, such as a temporary, is left next to it.
    const WriteResult r = WriteDataFile(xml, path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(ReadAll(path), xml.getOutputBytes());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("Coinharbor Data.xml")});
}

// A data file kept as a link to a file elsewhere (a synced folder): the
// write goes to that file, and the link stays a link.
TEST(DocumentFileRules, WriteThroughALinkReplacesTheFileItNames)
{
    ScriptedInteraction ui;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    fill(doc, xml, 20);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("synced")));
    const QString real = dir.filePath(QStringLiteral("synced/Coinharbor Data.xml"));
    const QString link = dir.filePath(QStringLiteral("Coinharbor Data.xml"));
    WriteBytes(real, "old contents");
    // The data path is a symbolic link to the real file inside "synced".
    ASSERT_TRUE(QFile::link(real, link));

    const WriteResult r = WriteDataFile(xml, link);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(real), xml.getOutputBytes());
    // Hidden files are listed too, so a leftover dot-named temporary inside the linked folder
    // would make this fail.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("synced"))).entryList(QDir::Files | QDir::Hidden),
              QStringList {QStringLiteral("Coinharbor Data.xml")});
}

TEST(DocumentFileRules, FailedWriteLeavesTheOldFileByteForByte)
{
    ScriptedInteraction ui;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    // 500 entries make the output larger than 8192 bytes, checked below, so the faults at byte 10,
    // at 4096 and at the last byte fall at different points within a single write.
    fill(doc, xml, 500);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Data.xml"));
    const QByteArray old = "<?xml version=\"1.0\"?>\n<Coinharbor>the old file</Coinharbor>";
    WriteBytes(path, old);

    const qint64 size = xml.getOutputBytes().size();
    ASSERT_GT(size, 8192);
    using Step = ScopedWriteFault::Step;
    const struct {
        Step step;
        qint64 atByte;
        // Only a fault at Create is reported as Failure::Create. Every later step, from writing
        // through to the final Replace, is reported as Failure::Write.
        WriteResult::Failure failure;
    } faults[] = {
        {Step::Create, 0, WriteResult::Failure::Create},
        {Step::Write, 0, WriteResult::Failure::Write},
        {Step::Write, 10, WriteResult::Failure::Write},
        {Step::Write, 4096, WriteResult::Failure::Write},
        {Step::Write, size - 1, WriteResult::Failure::Write},
        {Step::Flush, 0, WriteResult::Failure::Write},
        {Step::Sync, 0, WriteResult::Failure::Write},
        {Step::Close, 0, WriteResult::Failure::Write},
        {Step::Replace, 0, WriteResult::Failure::Write},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(testing::Message() << int(f.step) << " at " << f.atByte);
        // The fault lasts for this whole loop pass, so the write of new.xml below fails as well.
        // Nothing carries into the next case.
        ScopedWriteFault disk(f.step, f.atByte);
        const WriteResult r = WriteDataFile(xml, path);
        EXPECT_EQ(r.failure, f.failure);
        EXPECT_FALSE(r.error.isEmpty());
        // Whatever step failed, the old file still holds exactly its old bytes.
        EXPECT_EQ(ReadAll(path), old);
        // No temporary file is left behind either.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList {QStringLiteral("Coinharbor Data.xml")});
        // A new file that fails to be written is not created at all.
        EXPECT_FALSE(WriteDataFile(xml, dir.filePath(QStringLiteral("new.xml"))).ok());
        // A failed write to a name that did not exist leaves no file under that name, not even a
        // partial one.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.xml"))));
    }
    // A folder that does not exist cannot take the file.
    EXPECT_EQ(WriteDataFile(xml, dir.filePath(QStringLiteral("missing/x.xml"))).failure,
              WriteResult::Failure::Create);
    // The permissions of the file replaced carry over.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(WriteDataFile(xml, path).ok());
    // After the file is replaced, the owner and group bits set on the old file are expected on the
    // new one.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// A real full disk: a small tmpfs (mounting needs root; elsewhere the test
// says why it does not run).
TEST(DocumentFileRules, FullDiskKeepsTheOldFile)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    QProcess mount;
    StartChild(mount, QStringLiteral("mount"),
               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mountPoint});
    // Mounting needs root. If mount fails or does not finish within kStepMs, the test is skipped
    // and mount's error output is shown as the reason.
    if (!mount.waitForFinished(kStepMs) || mount.exitCode() != 0)
        GTEST_SKIP() << "a 64 KB tmpfs cannot be mounted here: "
                     << mount.readAllStandardError().toStdString();
    // Declared only after a successful mount, so umount runs on every exit from here on, including
    // an ASSERT that returns early, and never when nothing was mounted.
    struct Unmount {
        QString at;
        ~Unmount() { RunToEnd(QStringLiteral("umount"), {at}); }
    } unmount {mountPoint};

    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    fill(doc, xml, 10);
    const QString path = QDir(mountPoint).filePath(QStringLiteral("Coinharbor Data.xml"));
    // A first good write on the small disk gives the old file that the failed write must keep.
    ASSERT_TRUE(WriteDataFile(xml, path).ok());
    const QByteArray old = ReadAll(path);
    // One page left: less than the new text, which is small enough for a
    // writer to keep wholly in its buffer until the end.
    WriteBytes(QDir(mountPoint).filePath(QStringLiteral("filler")),
               QByteArray(QStorageInfo(mountPoint).bytesAvailable() - 4096, 'f'));
    CoinhrbrData bigger;
    xmlDataDocument biggerXml(&bigger);
    fill(bigger, biggerXml, 80);
    ASSERT_LT(biggerXml.getOutputBytes().size(), 16 * 1024);
    ASSERT_GT(biggerXml.getOutputBytes().size(), 4096);
    const WriteResult r = WriteDataFile(biggerXml, path);
    EXPECT_EQ(r.failure, WriteResult::Failure::Write);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(ReadAll(path), old);
    // Only the data file and the filler remain, so the temporary of the failed write was removed.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
              (QStringList {QStringLiteral("Coinharbor Data.xml"), QStringLiteral("filler")}));
}

// A locked file is held by a window: the atomic replace must not go through
// the flag.
TEST(WriteDataFileLock, ALockedFileIsNeverReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.xml"));
    {
        // The QFile closes at the end of this block, so the content is on disk before the lock is
        // set.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("held by another window");
    }
    ASSERT_TRUE(SetLocked(path, true));
    xmlDataDocument xml;
    ASSERT_TRUE(xml.openXMLText(QByteArrayLiteral(
        "<?xml version=\"1.0\"?><Coinharbor><Global Minor=\"0\" Major=\"5\" First=\"2006\" Final=\"2006\" "
        "Start=\"1\"/><Year Date=\"2006\" Accounts=\"0\" Categories=\"0\" Automatics=\"0\" Fastcodes=\"0\" "
        "Transactions=\"0\"><Accounts/><Categories/><Automatics/><Fastcodes/><Transactions/></Year></"
        "Coinharbor>")));
    // Writing a valid one-year document to the locked file must fail and leave its contents
    // unchanged.
    EXPECT_FALSE(DocumentFileRules::WriteDataFile(xml, path).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("held by another window"));
    SetLocked(path, false);
    // The same write succeeds once the lock is cleared, which shows the earlier failure came from
    // the lock alone.
    EXPECT_TRUE(DocumentFileRules::WriteDataFile(xml, path).ok());
}

// The writer never puts out a text that leaves out a year its document
// holds, nor an empty one: every save path goes through it, so none of them
// can leave a short file in place of a good one.
TEST(DocumentFileRules, ATextWithoutItsDocumentsYearIsNeverWritten)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Data.xml"));
    const QByteArray good("a good data file");
    WriteBytes(path, good);

    struct Case {
        const char *name;
        int year;          // the document's year
        int savedYear;     // the year put into the data-file object; 0: none
        QString leftOut;   // empty: written
    };
    // YearLeftOut gives an empty text when the write may go ahead, and otherwise the reason
    // nothing is written. A document year of 0 with a saved year still writes. Years outside 1900
    // to 9999, including the largest int, are refused, and so is a document year other than the
    // one saved.
    const Case cases[] = {
        {"the year saved", 2006, 2006, QString()},
        {"no year loaded", 0, 2006, QString()},
        {"nothing saved", 0, 0, QStringLiteral("there is no data to save in this document yet")},
        {"a year the file cannot keep", 1021, 1021,
         QStringLiteral("the year 1021 would be left out of the file, which keeps only the years 1900 to 9999")},
        {"the largest integer", 2147483647, 2147483647,
         QStringLiteral("the year 2147483647 would be left out of the file, which keeps only the years 1900 "
                        "to 9999")},
        {"another year than the one saved", 2007, 2006,
         QStringLiteral("the year 2007 would be left out of the file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CoinhrbrData doc;
        xmlDataDocument xml(&doc);
        doc.AppendAccount(MakeAccount(1, QString(), "0.00", QStringLiteral("Cash")));
        // A savedYear of 0 skips saving, so the data-file object holds no year at all.
        if (c.savedYear != 0)
            xml.saveYear(doc, c.savedYear, 1, false);
        // Set after saving, so the document's year can differ from the year the data-file object
        // holds.
        doc.Year = c.year;
        EXPECT_EQ(YearLeftOut(xml), c.leftOut);
        const WriteResult r = WriteDataFile(xml, path);
        EXPECT_EQ(r.ok(), c.leftOut.isEmpty());
        if (c.leftOut.isEmpty()) {
            EXPECT_EQ(ReadAll(path), xml.getOutputBytes());
            // Restores the good file so that the next case again starts from the same contents.
            WriteBytes(path, good);
            continue;
        }
        EXPECT_EQ(r.failure, WriteResult::Failure::Create);
        // A refused write reports Failure::Create with the reason after a fixed prefix, and leaves
        // the good file and the folder untouched.
        EXPECT_EQ(r.error, QStringLiteral("nothing was written: ") + c.leftOut);
        EXPECT_EQ(ReadAll(path), good);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList {QStringLiteral("Coinharbor Data.xml")});
    }
}

// The temporaries of the files that keep a data file's unsaved changes: the
// names given for any minute, cut to fit the folder only where they must be.
TEST(DocumentFileRules, TheTemporaryStemsOfAFilesKeptChanges)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(10, 31));
    const QString longBase = QString(240, u'b');
    // IsUnsavedChangesStem accepts the names that UnsavedChangesFileName gives for this base, at
    // any minute and any try number, and the TemporaryStem of such a name. It rejects a name made
    // from another base, one with no minute, one with an extra ending, and a long base cut shorter
    // than it had to be.
    const struct {
        const char *what;
        QString base, stem;
        bool kept;
    } cases[] = {
        {"its name", QStringLiteral("Books"), UnsavedChangesFileName(QStringLiteral("Books"), when, 1), true},
        {"a later try", QStringLiteral("Books"), UnsavedChangesFileName(QStringLiteral("Books"), when, 12), true},
        {"another minute", QStringLiteral("Books"),
         QStringLiteral("Books (unsaved 2019-01-02 23.59).xml"), true},
        {"the data file's own", QStringLiteral("Books"), QStringLiteral("Books.xml"), false},
        {"a shorter data file's", QStringLiteral("Books"),
         UnsavedChangesFileName(QStringLiteral("Book"), when, 1), false},
        {"a longer data file's", QStringLiteral("Book"),
         UnsavedChangesFileName(QStringLiteral("Books"), when, 1), false},
        {"not a minute", QStringLiteral("Books"), QStringLiteral("Books (unsaved soon).xml"), false},
        {"another ending", QStringLiteral("Books"),
         QStringLiteral("Books (unsaved 2026-12-14 10.31).xml.bak"), false},
        {"a long base cut to fit", longBase, UnsavedChangesFileName(longBase, when, 1), true},
        {"a later try of it", longBase, UnsavedChangesFileName(longBase, when, 42), true},
        {"a long base cut more than it needs", longBase,
         UnsavedChangesFileName(longBase.left(100), when, 1), false},
        {"a long base and a digest", longBase, TemporaryStem(UnsavedChangesFileName(longBase, when, 1)), true},
        // Not cut, but too long for a temporary name beside it.
        {"a base that fits, and a digest", QString(220, u'b'),
         TemporaryStem(UnsavedChangesFileName(QString(220, u'b'), when, 1)), true},
        {"a base that fits, and a digest past it", QString(210, u'b'),
         TemporaryStem(UnsavedChangesFileName(QString(210, u'b'), when, 1)), true},
        {"a short base's digest form", QStringLiteral("Books"), QStringLiteral("Books~0123abcd"), false},
        {"another long base's digest", longBase,
         TemporaryStem(UnsavedChangesFileName(QString(220, u'c'), when, 1)), false},
    };
    // Each case's stem is tested against its own base, so a name made for a different base must be
    // rejected even when it has the same form.
    for (const auto &c : cases)
        EXPECT_EQ(IsUnsavedChangesStem(c.base, c.stem), c.kept) << c.what << ": " << c.stem.toStdString();
}

// A file keeping unsaved changes is the user's alone, or as private as its
// data file where that is more so; its owner can always read it.
TEST(UnsavedChangesPermissions, TheUsersAloneOrStricter)
{
    struct Case {
        int dataFile;
        int kept;
    };
    // The kept file gets 0600 unless the data file is readable only by its owner, as with 0400 or
    // 0444, which gives 0400. An unknown mode (-1), a write-only 0200, which keeps the owner able
    // to read, and 04755, whose setuid bit is dropped, all give 0600.
    const Case cases[] = {{-1, 0600},    {0644, 0600}, {0664, 0600}, {0666, 0600}, {0640, 0600},
                          {0600, 0600}, {0400, 0400}, {0444, 0400}, {0200, 0600}, {04755, 0600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dataFile);
        const FilePermissions kept = UnsavedChangesPermissions({c.dataFile, 1000});
        EXPECT_EQ(kept.mode, c.kept);
        // In every case here the group is left as -1.
        EXPECT_EQ(kept.group, -1);
    }
}
