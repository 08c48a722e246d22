// File Save of a document converted from a legacy data file: its XML file,
// made by that first save, is written, locked and adopted.

#include "../legacy/LegacyWriter.h"

#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/XmlCheck.h"
#include "platform/FileLock.h"
#include "platform/Interaction.h"
#include "years/FileCommands.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LegacySave, FirstSaveOfAConvertedFileMakesItsXmlFile)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const QString legacy = dir.filePath(QStringLiteral("Budget"));
    ASSERT_TRUE(LegacyTest::Writer {LegacyTest::TaggedFile(LegacyTest::SmallYear())}.save(legacy));
    Coinhrbr w;
    w.FileMode = QStringLiteral("OpenDocument");
    ui.dialogScripts.push_back([](QDialog *d) {
        qobject_cast<XmlCheck *>(d)->YesButton->click();
        return d->result();
    });
    ReadData(w, legacy, true);
    const QString xml = legacy + QStringLiteral(".xml");
    ASSERT_FALSE(QFile::exists(xml));

    ASSERT_TRUE(_FileSave_Action(w)) << ui.messages.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(IsLocked(xml));
    EXPECT_TRUE(w.DataFileLocked);
    EXPECT_FALSE(w.DirtyData);
    EXPECT_FALSE(w.DirtyXml);
    Coinhrbr again;
    ASSERT_TRUE(OpenXMLFile(again, xml));
    SetLocked(xml, false);
}

// A file already where the converted data goes (here a data file that does
// not open) is replaced only when the user says so.
TEST(LegacySave, AFileAlreadyWhereTheConversionGoesIsReplacedOnlyOnRequest)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const QString legacy = dir.filePath(QStringLiteral("Budget"));
    ASSERT_TRUE(LegacyTest::Writer {LegacyTest::TaggedFile(LegacyTest::SmallYear())}.save(legacy));
    const QString xml = legacy + QStringLiteral(".xml");
    const QByteArray damaged("<?xml version=\"1.0\"?>\n<Coinharbor><Global Minor=\"0\"");
    {
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    Coinhrbr w;
    w.FileMode = QStringLiteral("OpenDocument");
    ui.dialogScripts.push_back([](QDialog *d) {
        qobject_cast<XmlCheck *>(d)->YesButton->click();
        return d->result();
    });
    ReadData(w, legacy, true);
    auto onDisk = [&xml] {
        QFile f(xml);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    ui.answers.push_back(QStringLiteral("Cancel"));
    EXPECT_FALSE(_FileSave_Action(w));
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions[0],
              QStringLiteral("\"Budget.xml\" is already there. Saving the converted data "
                             "replaces it, and what it holds now is lost."));
    EXPECT_EQ(onDisk(), damaged);
    EXPECT_TRUE(w.isWindowModified());

    ui.answers.push_back(QStringLiteral("Replace"));
    ASSERT_TRUE(_FileSave_Action(w)) << ui.messages.join(QLatin1Char('/')).toStdString();
    Coinhrbr again;
    EXPECT_TRUE(OpenXMLFile(again, xml));
    // Saved once, the file is the document's own: no more question.
    w.WindowModified(QStringLiteral("Data"), true);
    EXPECT_TRUE(_FileSave_Action(w));
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_TRUE(ui.unexpected.isEmpty());
    SetLocked(xml, false);
}
