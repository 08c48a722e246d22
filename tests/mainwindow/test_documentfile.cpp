// Opening a data file into a main window and writing it back: the XML path,
// titles, the newer-data-level warning, rejected and legacy files, every
// write target, and writes that fail without touching the file on disk.

#include "support/FrameFixture.h"

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "core/TextLimit.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/DataWarnW.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/XmlCheck.h"
#include "mainwindow/XmlFile.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/StandardFolders.h"
#include "support/FileBytes.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QString fixture()
{
    return DataFileFixture(QStringLiteral("three_years.xml"));
}

QFile::Permissions perms(const QString &path)
{
    return QFileInfo(path).permissions();
}

class DocumentFileTest : public FrameTest {
protected:
    QTemporaryDir dir;
    ScriptedInteraction ui;

    QString copyFixture(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixture(), path));
        QFile::setPermissions(path,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return path;
    }
};

}   // namespace

TEST_F(DocumentFileTest, OpensTheFinalYearOfAnXmlFile)
{
    const QString path = copyFixture(QStringLiteral("Accounts.xml"));
    auto w = openDataFile(path);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(w->xmlData);
    EXPECT_EQ(w->Year, 2007);
    EXPECT_EQ(w->FirstYear, 2005);
    EXPECT_EQ(w->FinalYear, 2007);
    EXPECT_EQ(w->NumYears, 3);
    EXPECT_TRUE(w->MultiYear);
    EXPECT_EQ(w->StartMonth, 7);
    EXPECT_EQ(w->AccountCount, 2);
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(w->MyTitle, QStringLiteral("Accounts"));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Accounts"));
    EXPECT_EQ(w->DataT->text(), QStringLiteral("Data Level 5.0"));
    EXPECT_EQ(w->VersionNo, App::ShortVersion());
    EXPECT_EQ(w->VersionT->text(), App::LongVersion());
    EXPECT_TRUE(w->Loaded);
    EXPECT_FALSE(w->NoData);
    // Opened: the lock flag marks the file.
    EXPECT_TRUE(w->DataFileLocked);
    EXPECT_TRUE(IsLocked(path));
    EXPECT_TRUE(ui.dialogs.isEmpty());
}

// A data file without a start month (Start missing or 0, as an accounts
// import into an empty document leaves it) opens with every figure of a
// January year: no entry moves into the next calendar year, and the year
// label is the bare year. A start month past December is still refused.
TEST_F(DocumentFileTest, AFileWithoutAStartMonthOpensAsAJanuaryYear)
{
    // The fixture's first year alone: entries in August, November, January
    // and March, two accounts, a transfer.
    QByteArray year2005 = ReadAll(fixture());
    const qsizetype cut = year2005.indexOf("<Year Date=\"2006\"");
    ASSERT_GT(cut, 0);
    year2005 = year2005.left(cut) + "</Coinharbor>\n";
    year2005.replace("Final=\"2007\"", "Final=\"2005\"");
    auto withStart = [&](const QByteArray &start) {
        QByteArray text = year2005;
        text.replace(" Start=\"7\"", start);
        return text;
    };
    struct Opened {
        QList<Money> finals;
        QList<Transaction> ledger;
        int startMonth = 0, months = 0;
        QString label;
    };
    auto openWith = [&](const QByteArray &start, const QString &name, Opened &out) {
        const QString path = dir.filePath(name);
        WriteBytes(path, withStart(start));
        auto w = openWindow(false);
        w->FileMode = DocumentMode::XMLDocument;
        if (!OpenXMLFile(*w, path))
            return false;
        ReadData(*w, path, true);
        w->CalculateBalances();
        for (int i = 1; i <= w->AccountCount; ++i)
            out.finals << w->Accounts[i].Final;
        for (int i = 1; i <= w->EntryCount; ++i)
            out.ledger << w->Ledger[i];
        out.startMonth = w->StartMonth;
        out.months = w->Months;
        out.label = w->AVYear->text();
        // Saved, the file says January.
        w->WindowModified(Changed::Data, true);
        w->DataFileHeld->setLocked(false);   // as File Save does before writing, through the file held
        EXPECT_TRUE(writeXML(*w));
        EXPECT_TRUE(ReadAll(path).contains(" Start=\"1\"")) << name.toStdString();
        return true;
    };

    Opened january;
    ASSERT_TRUE(openWith(" Start=\"1\"", QStringLiteral("January.xml"), january));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(january.ledger.size(), 4);
    for (const Transaction &t : january.ledger)
        EXPECT_EQ(t.Year, 2005) << t.Description.toStdString();
    EXPECT_EQ(january.months, 3);   // March, the last entry
    EXPECT_EQ(january.label, QStringLiteral("2005"));
    // Checking: 1000.00 - 120.50 + 2000.00 - 300.00 - 80.25; Savings: 500.00 + 300.00.
    EXPECT_EQ(january.finals, (QList<Money> {Money::fromText(QStringLiteral("2499.25")),
                                             Money::fromText(QStringLiteral("800.00"))}));

    for (const auto &[start, name] : {std::pair {QByteArray(), "NoStart.xml"},
                                      std::pair {QByteArray(" Start=\"0\""), "StartZero.xml"}}) {
        SCOPED_TRACE(name);
        ui.messages.clear();
        Opened o;
        ASSERT_TRUE(openWith(start, QString::fromLatin1(name), o));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(o.startMonth, 1);
        EXPECT_EQ(o.finals, january.finals);
        EXPECT_EQ(o.ledger, january.ledger);
        EXPECT_EQ(o.months, january.months);
        EXPECT_EQ(o.label, january.label);
    }

    ui.messages.clear();
    Opened refused;
    EXPECT_FALSE(openWith(" Start=\"13\"", QStringLiteral("Thirteen.xml"), refused));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(
        ui.messages[0].startsWith(QStringLiteral("The start month of this data file is 13, which is not a "
                                                 "month from 1 to 12. The file cannot be opened.\n\"")));
    EXPECT_TRUE(
        ui.messages[0].endsWith(QStringLiteral("Thirteen.xml\" was not opened and is unchanged on disk; "
                                               "open a backup copy, or mend the file and open it again.")));
}

TEST_F(DocumentFileTest, NumericTitlesBecomeCoinharborData)
{
    for (auto [name, title] :
         {std::pair {"2006.xml", "Coinharbor Data"}, {"2006a.xml", "2006a"}, {"02006.xml", "02006"}}) {
        auto w = openDataFile(copyFixture(QString::fromUtf8(name)));
        EXPECT_EQ(w->MyTitle, QString::fromUtf8(title)) << name;
    }
}

TEST_F(DocumentFileTest, NoFileGivesTheEmptyDocument)
{
    auto w = openWindow(false);
    w->DataFileInfo = QFileInfo(dir.filePath(QStringLiteral("old.xml")));
    ReadData(*w, QFileInfo(), true);
    EXPECT_FALSE(w->HasDataFile());
    EXPECT_TRUE(w->NoData);
    EXPECT_TRUE(w->Loaded);
    EXPECT_FALSE(w->xmlData);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(DocumentFileTest, RejectedFileLeavesNoTrace)
{
    const QString bad = dir.filePath(QStringLiteral("bad.xml"));
    WriteBytes(bad, "<?xml version=\"1.0\"?><Coinharbor><Global Start=\"1\"/></Coinharbor>");
    auto w = openWindow(false);
    EXPECT_FALSE(OpenXMLFile(*w, bad));
    EXPECT_FALSE(w->xmlData);
    EXPECT_EQ(ui.messages,
              QStringList {QStringLiteral("No year data included\n\"") + QDir::toNativeSeparators(bad)
                           + QStringLiteral("\" was not opened and is unchanged on disk; open a backup "
                                            "copy, or mend the file and open it again.")});
    EXPECT_FALSE(IsLocked(bad));
    EXPECT_FALSE(OpenXMLFile(*w, dir.filePath(QStringLiteral("none.xml"))));

    // A window that holds a data file keeps it when another file is rejected.
    auto good = openDataFile(copyFixture(QStringLiteral("Good.xml")));
    const auto held = good->xmlData;
    EXPECT_FALSE(OpenXMLFile(*good, bad));
    EXPECT_EQ(good->xmlData, held);
}

TEST_F(DocumentFileTest, NewerDataLevelWarnsAndLoadsEitherWay)
{
    QByteArray text = ReadAll(fixture());
    text.replace("<Global Minor=\"0\" Major=\"5\"", "<Global Minor=\"1\" Major=\"5\"");
    const QString path = dir.filePath(QStringLiteral("Newer.xml"));
    WriteBytes(path, text);

    // OK, then the close box: the file loads the same way.
    ui.dialogScripts.push_back([](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        return d->result();
    });
    ui.dialogScripts.push_back([](QDialog *d) {
        d->close();
        return d->result();
    });
    for (int round = 0; round < 2; ++round) {
        SetLocked(path, false);
        auto w = openDataFile(path);
        EXPECT_EQ(w->Year, 2007);
        EXPECT_EQ(w->AccountCount, 2);
        EXPECT_EQ(w->DataT->text(), QStringLiteral("Data Level 5.1"));
    }
    EXPECT_EQ(ui.dialogs, (QStringList {QStringLiteral("Warning"), QStringLiteral("Warning")}));
    EXPECT_TRUE(ui.unexpected.isEmpty());

    // A higher minor version under a lower major version is no newer file.
    text.replace("Minor=\"1\" Major=\"5\"", "Minor=\"9\" Major=\"4\"");
    const QString older = dir.filePath(QStringLiteral("Older.xml"));
    WriteBytes(older, text);
    ui.dialogs.clear();
    auto w = openDataFile(older);
    EXPECT_TRUE(ui.dialogs.isEmpty());
}

TEST_F(DocumentFileTest, LegacyAndInvalidFilesChangeNothingOnDisk)
{
    // A legacy binary data file: its first string is "<Coinharbor>" after an empty one.
    QByteArray legacy;
    legacy.append(char(0));
    legacy.append(char(12));
    legacy.append("<Coinharbor>");
    legacy.append(QByteArray(40, '\x01'));
    const QString path = dir.filePath(QStringLiteral("Coinharbor Data"));
    WriteBytes(path, legacy);
    const auto before = perms(path);

    // Not converted: the question is answered "No".
    auto w = openWindow(false);
    w->FileMode = DocumentMode::OpenDocument;
    ui.dialogScripts.push_back([](QDialog *d) {
        qobject_cast<XmlCheck *>(d)->NoButton->click();
        return d->result();
    });
    ReadData(*w, path, true);
    EXPECT_EQ(ui.dialogs, QStringList {QStringLiteral("Coinharbor")});
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(ReadAll(path), legacy);
    EXPECT_EQ(perms(path), before);
    EXPECT_FALSE(w->DataFileLocked);
    EXPECT_TRUE(w->ReadOnly);
    EXPECT_TRUE(w->NoData);
    EXPECT_EQ(w->FileMode, DocumentMode::NewDocument);
    EXPECT_TRUE(w->Loaded);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("Coinharbor Data")});

    // Neither XML that opened nor a legacy header: "Invalid Data File", no finish.
    for (const QByteArray &bytes : {QByteArray("\x02\x00\x00"), ReadAll(fixture())}) {
        ui.messages.clear();
        const QString other = dir.filePath(QStringLiteral("Other"));
        WriteBytes(other, bytes);
        auto v = openWindow(false);
        ReadData(*v, other, true);
        EXPECT_EQ(ui.messages, QStringList {QStringLiteral("Invalid Data File")});
        EXPECT_FALSE(v->Loaded);
        EXPECT_EQ(ReadAll(other), bytes);
        EXPECT_FALSE(IsLocked(other));
    }
}

TEST_F(DocumentFileTest, SaveStoresTheYearOnScreenAndKeepsTheFlagsForTheCaller)
{
    const QString path = copyFixture(QStringLiteral("Accounts.xml"));
    auto w = openDataFile(path);
    w->Accounts[1].Description = QStringLiteral("Current account");
    w->WindowModified(Changed::Data, true);
    w->DataFileHeld->setLocked(false);   // as File Save does before writing, through the file held

    ASSERT_TRUE(writeXML(*w));
    EXPECT_TRUE(w->DirtyData);   // the caller clears both flags
    EXPECT_TRUE(w->DirtyXml);
    EXPECT_FALSE(IsLocked(path));
    const QByteArray written = ReadAll(path);
    EXPECT_TRUE(written.contains("Desc=\"Current account\""));
    EXPECT_TRUE(written.startsWith("<?xml"));

    // The file reopens with the change and the other years as they were.
    auto again = openDataFile(path);
    EXPECT_EQ(again->Accounts[1].Description, QStringLiteral("Current account"));
    EXPECT_EQ(again->FirstYear, 2005);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("Accounts.xml")});
}

TEST_F(DocumentFileTest, FailedWriteLeavesTheFileAndTheChanges)
{
    const QString path = copyFixture(QStringLiteral("Accounts.xml"));
    auto w = openDataFile(path);
    w->DataFileHeld->setLocked(false);   // as File Save does, through the file held
    const QByteArray before = ReadAll(path);
    w->Accounts[1].Description = QStringLiteral("Changed");
    w->WindowModified(Changed::Data, true);

    {
        ScopedWriteFault disk(ScopedWriteFault::Step::Write, 1000);
        EXPECT_FALSE(writeXML(*w));
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(w->isWindowModified());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], QStringLiteral("Sorry, an IO Error has occurred.\nNo space left on device. The file on "
                                             "disk is as it was, and the changes are still in this window: to keep "
                                             "them, save them in another place with File > Save As."));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList {QStringLiteral("Accounts.xml")});

    // The next write succeeds with the same changes.
    ASSERT_TRUE(writeXML(*w));
    EXPECT_TRUE(ReadAll(path).contains("Desc=\"Changed\""));
}

// A save that would make a data file larger than the program opens is
// refused before a byte is written, Save and Backup alike, with the size,
// the bound and the way on: the file on disk and the changes stay, and once
// the books fit again the save writes a file that opens.
TEST_F(DocumentFileTest, ASaveThatWouldNotOpenAgainIsRefusedBeforeAnythingIsWritten)
{
    const QString path = copyFixture(QStringLiteral("Accounts.xml"));
    auto w = openDataFile(path);
    w->DataFileHeld->setLocked(false);   // as File Save does, through the file held
    const QByteArray before = ReadAll(path);
    const int entriesBefore = w->EntryCount;
    // Entries of the longest description a record keeps, all sharing one
    // text: 1,030 of them pass 64 MB.
    const QString longest(kMaxTextLength, QLatin1Char('x'));
    ASSERT_GE(w->CategoryCount, 1);
    const Transaction t = EntryIn(w->Categories[1], 15, 8, 2007, longest, "1.00");
    for (int i = 0; i < 1030; ++i)
        w->AddTransaction(t);
    w->WindowModified(Changed::Data, true);

    EXPECT_FALSE(writeXML(*w));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(w->isWindowModified());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(
        QStringLiteral("Nothing was saved: the data file would be larger than this program opens.\n"
                       "It would be 64.5 MB; a data file of this program is at most 64 MB. The file on disk is "
                       "as it was, and the changes are still in this window: to keep them, export each changed "
                       "year")))
        << ui.messages[0].toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Accounts.xml")});

    ui.messages.clear();
    const QString backup = dir.filePath(QStringLiteral("Backup.xml"));
    EXPECT_FALSE(writeFile(*w, backup));
    EXPECT_FALSE(QFile::exists(backup));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Nothing was saved:")));

    // Within the bound again: written, and it opens with every entry.
    for (int i = 0; i < 60; ++i)
        w->RemoveLedgerEntry(w->EntryCount);
    w->WindowModified(Changed::Data, true);
    ui.messages.clear();
    ASSERT_TRUE(writeXML(*w)) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_LE(QFileInfo(path).size(), ReadBounds::DataFile.bytes);
    EXPECT_GT(QFileInfo(path).size(), ReadBounds::DataFile.bytes - (qint64(4) << 20));
    auto again = openDataFile(path);
    EXPECT_EQ(again->EntryCount, entriesBefore + 970);
}

TEST(WithReason, TheSystemsReasonFollowsOnALineOfItsOwn)
{
    const QString io = QStringLiteral("Sorry, an IO Error has occurred.");
    EXPECT_EQ(WithReason(io, QString()), io);
    EXPECT_EQ(WithReason(io, QStringLiteral("  ")), io);
    EXPECT_EQ(WithReason(io, QStringLiteral("No space left on device")), io + "\nNo space left on device.");
    EXPECT_EQ(WithReason(io, QStringLiteral("only 5 of 10 bytes were written")),
              io + "\nOnly 5 of 10 bytes were written.");
    EXPECT_EQ(WithReason(QStringLiteral("File Create Error"), QStringLiteral("Permission denied.")),
              "File Create Error\nPermission denied.");
    // A line that begins with a name keeps its letters: "data/x.qif" is not "Data/x.qif".
    for (const char *name : {"data/over.qif", "my books.xml", "notes"})
        EXPECT_EQ(WithReason(io, QString::fromUtf8(name) + ": it is a folder", ReasonStart::Name),
                  io + "\n" + name + ": it is a folder.");
}

TEST_F(DocumentFileTest, NewDocumentAsksForAFileAndAdoptsItOnlyWhenWritten)
{
    ScopedTestFolders folders;
    auto w = openWindow(false);
    ReadData(*w, QFileInfo(), false);
    w->AppendAccount(MakeAccount(1, QString(), "10.00", QStringLiteral("Cash")));
    w->Year = 2024;
    w->StartMonth = 1;
    w->WindowModified(Changed::Data, true);

    // Cancelled: nothing written, no message, still no data file.
    ui.files.push_back(QString());
    EXPECT_FALSE(writeXML(*w));
    EXPECT_FALSE(w->HasDataFile());
    EXPECT_TRUE(ui.messages.isEmpty());

    // A failing write: still no data file, and no file created.
    const QString target = dir.filePath(QStringLiteral("Coinharbor Data.xml"));
    ui.files.push_back(target);
    {
        ScopedWriteFault disk(ScopedWriteFault::Step::Write, 5);
        EXPECT_FALSE(writeXML(*w));
    }
    EXPECT_FALSE(QFile::exists(target));
    // The failed first write leaves no data file in memory behind, so the
    // next save asks again.
    EXPECT_EQ(w->xmlData, nullptr);
    EXPECT_TRUE(w->DirtyData);

    // A file another window holds is refused with a message and left alone.
    const QString held = dir.filePath(QStringLiteral("Held.xml"));
    {
        QFile h(held);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        h.write("held");
    }
    ASSERT_TRUE(SetLocked(held, true));
    ui.files.push_back(held);
    EXPECT_FALSE(writeXML(*w));
    EXPECT_TRUE(ui.messages.contains(QStringLiteral(
        "Sorry, file is read-only. It could be already open.\n\"Held.xml\" is locked: it is open as a data file, "
        "perhaps in another copy of Coinharbor. The file on disk is as it was, and the changes are still in this "
        "window: to keep them, save them in another place with File > Save As.")))
        << ui.messages.join(u'|').toStdString();
    EXPECT_FALSE(w->HasDataFile());
    QFile h(held);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_EQ(h.readAll(), QByteArray("held"));

    ui.files.push_back(target);
    ASSERT_TRUE(writeXML(*w));
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    auto again = openDataFile(target);
    EXPECT_EQ(again->Year, 2024);
    ASSERT_EQ(again->AccountCount, 1);
    EXPECT_EQ(again->Accounts[1].Final, Money::fromParts(10, 0));   // balances computed before storing
}

TEST_F(DocumentFileTest, LegacyDocumentIsSavedBesideItsFileWhichKeepsAnOldName)
{
    const QString legacy = dir.filePath(QStringLiteral("Budget"));
    WriteBytes(legacy,
               QByteArray("\x0a"
                          "Coinharbor")
                   + QByteArray(20, '\0'));
    auto w = openWindow(false);
    ui.dialogScripts.push_back([](QDialog *d) {   // not converted when opened
        qobject_cast<XmlCheck *>(d)->NoButton->click();
        return d->result();
    });
    ReadData(*w, legacy, true);
    ui.messages.clear();

    // Nothing in it: no empty data file is written, the legacy file stays.
    EXPECT_FALSE(writeXML(*w));
    EXPECT_TRUE(QFile::exists(legacy));
    EXPECT_FALSE(QFile::exists(legacy + QStringLiteral(".xml")));
    w->xmlData.reset();

    w->AppendAccount(MakeAccount(1, QString(), "0.00", QStringLiteral("Cash")));
    w->Year = 2006;
    w->StartMonth = 1;
    w->WindowModified(Changed::Data, true);
    ASSERT_TRUE(writeXML(*w));
    EXPECT_EQ(w->DataFileInfo.fileName(), QStringLiteral("Budget.xml"));
    EXPECT_FALSE(QFile::exists(legacy));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Old Budget"))));
    EXPECT_TRUE(ReadAll(dir.filePath(QStringLiteral("Budget.xml"))).contains("Desc=\"Cash\""));
}

TEST_F(DocumentFileTest, WriteFileChecksTheTargetFirst)
{
    const QString path = copyFixture(QStringLiteral("Accounts.xml"));
    auto w = openDataFile(path);

    EXPECT_FALSE(writeFile(*w, QFileInfo()));
    EXPECT_TRUE(ui.messages.isEmpty());

    // The window's own file is locked while it is open: refused, unchanged.
    const QByteArray before = ReadAll(path);
    EXPECT_FALSE(writeFile(*w, path));
    EXPECT_EQ(ui.messages,
              QStringList {QStringLiteral("Sorry, file is read-only. It could be already open.\n\"Accounts.xml\" "
                                          "is locked: it is open as a data file, perhaps in another copy of "
                                          "Coinharbor. The file on disk is as it was.")});
    EXPECT_EQ(ReadAll(path), before);

    // A folder that does not exist.
    ui.messages.clear();
    EXPECT_FALSE(writeFile(*w, dir.filePath(QStringLiteral("nowhere/Backup.xml"))));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("File CreateBinary Error =")));

    // A new file: written whole; the document keeps its own data file.
    ui.messages.clear();
    const QString backup = dir.filePath(QStringLiteral("Backup.xml"));
    ASSERT_TRUE(writeFile(*w, backup));
    EXPECT_EQ(ReadAll(backup), before);
    EXPECT_EQ(w->DataFileInfo.fileName(), QStringLiteral("Accounts.xml"));

    // A failing write is reported as such and creates nothing.
    const QString second = dir.filePath(QStringLiteral("Second.xml"));
    {
        ScopedWriteFault disk(ScopedWriteFault::Step::Write, 10);
        EXPECT_FALSE(writeFile(*w, second));
    }
    EXPECT_FALSE(QFile::exists(second));
}

TEST_F(DocumentFileTest, XmlFileQuestionAnswers)
{
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *q = qobject_cast<XmlFile *>(d);
        EXPECT_TRUE(q);
        EXPECT_TRUE(q->CancelButton->isDefault());
        EXPECT_EQ(q->windowModality(), Qt::ApplicationModal);
        q->YesButton->click();
        return d->result();
    });
    EXPECT_EQ(AskXmlFile(), Reply::Yes);
    ui.dialogScripts.push_back([](QDialog *d) {
        qobject_cast<XmlFile *>(d)->CancelButton->click();
        return d->result();
    });
    EXPECT_EQ(AskXmlFile(), Reply::Cancel);
    // Escape gives no answer; an unanswered window counts as Cancel.
    ui.dialogScripts.push_back([](QDialog *d) {
        d->reject();
        EXPECT_FALSE(qobject_cast<XmlFile *>(d)->Button.has_value());
        return d->result();
    });
    EXPECT_EQ(AskXmlFile(), Reply::Cancel);
}

TEST_F(DocumentFileTest, OpeningWindowsAnswerOnlyThroughTheirButtons)
{
    auto w = openWindow(false);
    XmlCheck check(w.get());
    check.Parent = w.get();
    w->MultiYear = false;
    check.Initialise();
    EXPECT_EQ(
        check.SingleFileExplanation(),
        QStringLiteral(
            "This will happen immediately if you proceed. If you select No, a blank file will be opened."));
    EXPECT_TRUE(
        check.SaveExplanation->text().startsWith(QStringLiteral("If you select Yes and you save this file")));
    EXPECT_EQ(check.windowTitle(), QStringLiteral("Coinharbor"));
    EXPECT_TRUE(check.YesButton->isDefault());
    EXPECT_FALSE(check.windowFlags() & Qt::WindowCloseButtonHint);
    check.reject();   // Escape: no answer, the window stays
    EXPECT_FALSE(check.Button.has_value());
    check.NoButton->click();
    EXPECT_EQ(check.Button, Reply::No);
    check.YesButton->click();
    EXPECT_EQ(check.Button, Reply::Yes);

    DataWarnW warning(w.get());
    EXPECT_EQ(warning.windowTitle(), QStringLiteral("Warning"));
    EXPECT_TRUE(warning.OKButton->isDefault());
    EXPECT_TRUE(warning.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(warning.SaveText->text(), QStringLiteral("Data version is higher than program version"));
}

TEST_F(DocumentFileTest, OpeningWindowTextsFitTheirBoxes)
{
    auto w = openWindow(false);
    XmlCheck check(w.get());
    XmlFile file;
    DataWarnW warning(w.get());
    for (QDialog *d : std::initializer_list<QDialog *> {&check, &file, &warning}) {
        SCOPED_TRACE(d->objectName().toStdString());
        for (QLabel *l : d->findChildren<QLabel *>()) {
            if (!l->pixmap().isNull())
                continue;
            EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->objectName().toStdString();
            EXPECT_TRUE(d->rect().contains(l->geometry())) << l->objectName().toStdString();
        }
    }
}
