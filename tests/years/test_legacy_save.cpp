// File Save of a document converted from a legacy data file: its XML file,
// made by that first save, is written, locked and adopted.

#include "../legacy/LegacyWriter.h"

#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/XmlCheck.h"
#include "platform/FileLock.h"
#include "platform/Interaction.h"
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
        w.FileMode = QStringLiteral("OpenDocument");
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
    w.WindowModified(QStringLiteral("Data"), true);
    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_TRUE(ui.unexpected.isEmpty());
}
