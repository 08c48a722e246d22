// The enabling pass on a real main window: what the menus offer and the
// Select Year entries.
#include "controls/Interaction.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/CommandEnablingPass.h"
#include "mainwindow/Menu.h"
#include "mainwindow/MenuBarView.h"
#include "support/SourceFiles.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray threeYears()
{
    QFile f(DataFileFixture(QStringLiteral("three_years.xml")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(EnablingPass, SaveOnlyAfterAChangeAndEveryYearOfTheFile)
{
    ScriptedInteraction ui;
    Coinhrbr w;
    BindCommandEnabling(w);
    w.AddMenuHandler(QStringLiteral("FileSave"), [] { return true; });
    w.xmlData = std::make_shared<xmlDataDocument>(&w);
    ASSERT_TRUE(w.xmlData->openXMLText(threeYears()));
    w.StartMonth = w.xmlData->getStartMonth();
    w.FirstYear = 2005;
    w.FinalYear = 2007;
    w.NumYears = 3;
    w.MultiYear = true;
    w.Source = DocumentSource::Files;
    w.Year = 2007;
    w.xmlData->getYear(w, 2007);

    w.Event_EnableMenuItems();
    EXPECT_FALSE(w.FileSave()->Enabled);
    EXPECT_TRUE(w.FileSelect()->Enabled);
    ASSERT_EQ(w.FileSelect()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.FileSelect()->Item(i)->Text, QString::number(2005 + i));
        EXPECT_TRUE(w.FileSelect()->Item(i)->Enabled);
    }
    // A second pass never doubles the entries.
    w.Event_EnableMenuItems();
    EXPECT_EQ(w.FileSelect()->Count(), 3);

    w.WindowModified(Changed::Data, true);
    w.Event_EnableMenuItems();
    EXPECT_TRUE(w.FileSave()->Enabled);

    // Choosing a year runs the entry's own action and shows that year.
    EXPECT_TRUE(w.DispatchMenu(QStringLiteral("SelectYear2005")));
    EXPECT_EQ(w.Year, 2005);
    EXPECT_EQ(w.EntryCount, 4);
}

TEST(EnablingPass, CommandsWithoutAHandlerStayOff)
{
    ScriptedInteraction ui;
    Coinhrbr w;
    BindCommandEnabling(w);
    ASSERT_EQ(w.AccountCount, 0);
    w.Event_EnableMenuItems();
    // The rules allow importing accounts, but nothing handles it yet.
    const QStringList years = w.menuBarView()->yearTexts();
    EXPECT_TRUE(years.isEmpty());
    EXPECT_FALSE(w.CommandBound(QStringLiteral("FileImportAcnts")));
    EXPECT_FALSE(w.FileSelect()->Enabled);
}

}   // namespace
