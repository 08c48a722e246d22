// Export all and Import all in the real program: a data file opened at
// start-up exports its three lists through the File menu, a new document
// imports them back through the same menu, skipping each header line in the
// import error window, and ends up with the same accounts, categories and
// register. The error window is pictured (COINHARBOR_SHOTS, as the other
// pictures) so it can be looked at.

#include "app/Composition.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/Title.h"
#include "core/CCNumberFormat.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/Menu.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "support/ProgramFixture.h"
#include "support/ShotsFolder.h"
#include "support/SourceFiles.h"
#include "textio/ExchangeFiles.h"
#include "years/ImportEW.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList column(const ListBox *list, int column)
{
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->cell(r, column);
    return out;
}

class ExchangeRoad : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Coinhrbr *opened = nullptr;
        ASSERT_NO_FATAL_FAILURE(startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")),
                                                opened));
        source = opened;
    }

    void TearDown() override
    {
        EXPECT_TRUE(ui.dialogScripts.empty());
        EXPECT_TRUE(ui.files.empty());
        ProgramTest::TearDown();
    }

    QString inDocuments(textio::ExchangeList list) const
    {
        return QDir(folders.documents()).filePath(textio::ExchangeFileName(list));
    }

    ShotsFolder shots;
    QPointer<Coinhrbr> source;
};

}   // namespace

TEST_F(ExchangeRoad, ANewDocumentBuiltFromTheExportedFiles)
{
    using textio::ExchangeList;
    const ExchangeList lists[] = {ExchangeList::Accounts, ExchangeList::Categories,
                                  ExchangeList::Transactions};
    const char *exports[] = {"FileExportAcnts", "FileExportCats", "FileExportTrans"};
    const char *imports[] = {"FileImportAcnts", "FileImportCats", "FileImportTrans"};
    // The first year of the file: the one with the most entries.
    ChooseMenuItem(source, QStringLiteral("SelectYear2005"));
    Settle();
    ASSERT_EQ(source->Year, 2005);
    ASSERT_GT(source->EntryCount, 0);
    for (int i = 0; i < 3; ++i) {
        ui.files.push_back(inDocuments(lists[i]));
        EXPECT_TRUE(ChooseMenuItem(source, QString::fromLatin1(exports[i])));
        EXPECT_TRUE(QFileInfo::exists(inDocuments(lists[i])));
    }

    ChooseMenuItem(source, QStringLiteral("FileNew"));
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 2);
    Coinhrbr *fresh = nullptr;
    for (QWidget *win : TheApp().Windows())
        if (win != source.data())
            fresh = qobject_cast<Coinhrbr *>(win);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->AccountCount, 0);

    // Every header line is shown and skipped: accounts report their year
    // (the new document has no start month yet, so any passes), categories
    // their account number and type, transactions their day.
    QStringList shown;
    QStringList titles;
    bool pictured = false;
    for (int n = 0; n < 4; ++n) {
        ui.dialogScripts.push_back([&, fresh](QDialog *d) {
            auto *ew = qobject_cast<ImportEW *>(d);
            EXPECT_NE(ew, nullptr) << d->metaObject()->className();
            if (!ew)
                return int(QDialog::Rejected);
            shown << ew->ErrorText->text();
            titles << TitleText(fresh);
            if (!pictured) {
                ew->show();
                Settle();
                EXPECT_TRUE(ew->grab().save(shots.filePath(QStringLiteral("import-error.png"))));
                pictured = true;
            }
            ew->SkipPB->click();
            return ew->result();
        });
    }
    for (int i = 0; i < 3; ++i) {
        ui.files.push_back(inDocuments(lists[i]));
        EXPECT_FALSE(ChooseMenuItem(fresh, QString::fromLatin1(imports[i])));
        Settle();
    }
    EXPECT_EQ(
        shown,
        QStringList({"Error: Invalid year", "Error: Invalid account number", "Error: Invalid category type",
                     "Error: Invalid day"}));
    EXPECT_EQ(titles, QStringList(4, QStringLiteral("Coinharbor - Import Error")));
    EXPECT_EQ(TitleText(fresh), fresh->MyTitle);

    EXPECT_EQ(fresh->Year, source->Year);
    EXPECT_EQ(fresh->StartMonth, source->StartMonth);
    EXPECT_EQ(fresh->AVYear->text(), source->AVYear->text());
    for (ExchangeList list : lists)
        EXPECT_EQ(textio::ExchangeText(*fresh, list), textio::ExchangeText(*source, list));
    // The windows show the same lists and register.
    EXPECT_EQ(column(fresh->AccountListBox, 0), column(source->AccountListBox, 0));
    EXPECT_EQ(column(fresh->CatListBox, 0), column(source->CatListBox, 0));
    // Dates, amounts and running balances.
    for (int c : {1, 4, 5, 6})
        EXPECT_EQ(column(fresh->TransListBox, c), column(source->TransListBox, c)) << c;
    EXPECT_EQ(fresh->FinalField->cell(0, 0), source->FinalField->cell(0, 0));
    EXPECT_TRUE(fresh->DirtyData);
    // Each list is now full: its import is no longer offered, its export is.
    fresh->Event_EnableMenuItems();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(fresh->MenuItemNamed(QString::fromLatin1(imports[i]))->Enabled) << imports[i];
        EXPECT_TRUE(fresh->MenuItemNamed(QString::fromLatin1(exports[i]))->Enabled) << exports[i];
    }
}
