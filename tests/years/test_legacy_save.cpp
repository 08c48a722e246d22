// File Save of a document converted from a legacy data file: its XML file,
// made by that first save, is written, locked and adopted.

#include "../legacy/LegacyWriter.h"

#include "controls/Interaction.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/XmlCheck.h"
#include "platform/FileLock.h"
#include "support/FileBytes.h"
#include "years/FileCommands.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A window that has converted the legacy file "Budget" (answering "Yes" to
// the conversion question); its XML file is "Budget.xml" beside it.
class LegacySave : public ::testing::Test {
protected:
    void Convert()
    {
        ASSERT_TRUE(LegacyTest::Writer {LegacyTest::TaggedFile(LegacyTest::SmallYear())}.save(legacy));
        w.FileMode = DocumentMode::OpenDocument;
        ui.dialogScripts.push_back([](QDialog *d) {
            qobject_cast<XmlCheck *>(d)->YesButton->click();
            return d->result();
        });
        ReadData(w, legacy, true);
    }
    void TearDown() override { SetLocked(xml, false); }

    ScriptedInteraction ui;
    QTemporaryDir dir;
    const QString legacy = dir.filePath(QStringLiteral("Budget"));
    const QString xml = legacy + QStringLiteral(".xml");
    Coinhrbr w;
};

}   // namespace

TEST_F(LegacySave, FirstSaveOfAConvertedFileMakesItsXmlFile)
{
    Convert();
    ASSERT_FALSE(QFile::exists(xml));

    ASSERT_TRUE(MenuFileSave_Action(w)) << ui.messages.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(IsLocked(xml));
    EXPECT_TRUE(w.DataFileLocked);
    EXPECT_FALSE(w.DirtyData);
    EXPECT_FALSE(w.DirtyXml);
    Coinhrbr again;
    ASSERT_TRUE(OpenXMLFile(again, xml));
}

// A file already where the converted data goes (here a data file that does
// not open) is replaced only when the user says so.
TEST_F(LegacySave, AFileAlreadyWhereTheConversionGoesIsReplacedOnlyOnRequest)
{
    const QByteArray damaged("<?xml version=\"1.0\"?>\n<Coinharbor><Global Minor=\"0\"");
    WriteBytes(xml, damaged);
    Convert();

    ui.answers.push_back(QStringLiteral("Cancel"));
    EXPECT_FALSE(MenuFileSave_Action(w));
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions[0],
              QStringLiteral("\"Budget.xml\" is already there. Saving the converted data "
                             "replaces it, and what it holds now is lost."));
    EXPECT_EQ(ReadAll(xml), damaged);
    EXPECT_TRUE(w.isWindowModified());

    ui.answers.push_back(QStringLiteral("Replace"));
    ASSERT_TRUE(MenuFileSave_Action(w)) << ui.messages.join(QLatin1Char('/')).toStdString();
    Coinhrbr again;
    EXPECT_TRUE(OpenXMLFile(again, xml));
    // Saved once, the file is the document's own: no more question.
    w.WindowModified(Changed::Data, true);
    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// A year the data file cannot keep (here a converted year moved to 1021, as
// a damaged file once gave it) is never saved away without a word: Save, Save
// As and Backup each report the failure, write nothing, and leave a file
// already there byte for byte.
TEST_F(LegacySave, NoSavePathWritesTheFileWithTheYearLeftOut)
{
    Convert();
    w.Year = 1021;
    w.WindowModified(Changed::Data, true);
    const QString refused = QStringLiteral("Nothing was saved: the year 1021 would be left out of the file, "
                                           "which keeps only the years 1900 to 9999.");

    EXPECT_FALSE(MenuFileSave_Action(w));
    EXPECT_FALSE(QFile::exists(xml));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0] == refused) << ui.messages[0].toStdString();
    EXPECT_TRUE(w.isWindowModified());

    const QByteArray good("a file that must stay as it is");
    const QString copy = dir.filePath(QStringLiteral("Copy.xml"));
    const QString backup = dir.filePath(QStringLiteral("Backup.xml"));
    WriteBytes(copy, good);
    WriteBytes(backup, good);
    ui.dialogScripts.push_back([](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("YesButton"))->click();
        return d->result();
    });
    ui.files.push_back(copy);
    EXPECT_FALSE(MenuFileSaveAs_Action(w));
    ui.files.push_back(backup);
    EXPECT_FALSE(MenuFileBackupTo_Action(w));
    EXPECT_EQ(ReadAll(copy), good);
    EXPECT_EQ(ReadAll(backup), good);
    ASSERT_EQ(ui.messages.size(), 3);
    EXPECT_TRUE(ui.messages[1] == refused) << ui.messages[1].toStdString();
    EXPECT_TRUE(ui.messages[2] == refused) << ui.messages[2].toStdString();
    EXPECT_EQ(w.DataFileInfo.absoluteFilePath(), QFileInfo(xml).absoluteFilePath());
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_TRUE(ui.unexpected.isEmpty());

    // Back in a year the file keeps, the same window saves.
    w.Year = 2006;
    ASSERT_TRUE(MenuFileSave_Action(w)) << ui.messages.join(QLatin1Char('/')).toStdString();
    Coinhrbr again;
    EXPECT_TRUE(OpenXMLFile(again, xml));
}
