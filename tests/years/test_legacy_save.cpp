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
