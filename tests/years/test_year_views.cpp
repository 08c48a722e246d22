// Every command that changes the loaded year or its records, each run from a
// window whose views show figures of what was loaded before (a month summary,
// a category summary with its graph, a Category/Month View), through its menu
// item and the scripted questions. Afterwards every view shows the year now
// loaded: the lists, the year labels and the register are the rows built for
// it, both summaries and the Category/Month View start empty with no choice
// and no figure or graph bar of before, and choosing again shows exactly the
// rows built for the loaded year.
#include "../app/ConfirmScript.h"
#include "../legacy/LegacyWriter.h"
#include "app/Composition.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "document/CategoryMonthRows.h"
#include "document/RegisterRows.h"
#include "document/SummaryRows.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/XmlCheck.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "qifwindow/ImportQIFTransaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "ThreeYearFixture.h"
#include "support/Accessible.h"
#include "support/FrameFixture.h"
#include "support/Heard.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"
#include "support/Settle.h"
#include "support/Waits.h"

#include <functional>
#include <memory>

namespace {

const QString kNoTotal = QStringLiteral("$0.00");

QStringList cellsOf(const ListBox *lb, int row, int lastColumn)
{
    QStringList cells;
    for (int c = 0; c <= lastColumn; ++c)
        cells << lb->cell(row, c);
    return cells;
}

template<class Row> QStringList cellsOf(const Row &row, int lastColumn)
{
    QStringList cells;
    for (int c = 0; c <= lastColumn; ++c)
        cells << row.Cells[size_t(c)];
    return cells;
}

class YearViewsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        InstallBindings();
        dataPath = QDir(folders.documents()).filePath(QStringLiteral("Household.xml"));
        ASSERT_TRUE(QFile::copy(Fixture(), dataPath));
        QFile::setPermissions(dataPath, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
        w.reset();
        Coinhrbr::SetBinder({});
        for (const QFileInfo &f : QDir(folders.documents()).entryInfoList(QDir::Files))
            SetLocked(f.absoluteFilePath(), false);
        FrameTest::TearDown();
    }

    // The data file's final year, 2007 (start month July), given entries in
    // its first three months, with every view built: the month summary of
    // its third month, the category summary of Groceries (budget 300.00)
    // and the Category/Month View of Groceries over the whole year.
    void openWithEveryViewBuilt()
    {
        w = openWindow(false);
        w->FileMode = DocumentMode::XMLDocument;
        w->Source = DocumentSource::Files;
        ASSERT_TRUE(OpenXMLFile(*w, QFileInfo(dataPath)));
        ReadData(*w, QFileInfo(dataPath), true);
        ASSERT_EQ(w->Year, 2007);
        ASSERT_EQ(w->EntryCount, 0);
        AddLoaded(*w, EntryOf(*w, 1, 7, 2, QStringLiteral("Market"), "254.52"));
        AddLoaded(*w, EntryOf(*w, 1, 8, 9, QStringLiteral("Baker"), "2300.00"));
        AddLoaded(*w, EntryOf(*w, 2, 9, 25, QStringLiteral("Pay"), "1999.99"));
        w->Months = 3;
        w->WindowModified(Changed::Data, true);
        w->DisplayAllTransactions(false, QStringLiteral("test"));

        w->MonthMenu->setListIndex(2);
        w->CategoryMenu->setListIndex(0);
        w->CatMMenu->setListIndex(0);
        w->CatTMenu->setListIndex(0);
        // The figures of before, which no view may show afterwards.
        ASSERT_EQ(w->TotField->cell(0, 0), "$2,554.52");
        ASSERT_EQ(w->MTotalField->cell(0, 0), "$1,999.99");
        ASSERT_TRUE(w->GraphValid);
        ASSERT_EQ(w->GraphColumns, 3);
        ASSERT_EQ(w->CatTListBox->rowCount(), 2);
        ASSERT_FALSE(w->BudgetText->isHidden());
    }

    // Every view against the rows built for the year the window holds now.
    void expectEveryViewShowsTheLoadedYear(const std::string &command)
    {
        SCOPED_TRACE(command);
        Coinhrbr &d = *w;
        const bool wide = TheApp().WideScreen;
        for (QLabel *label : {d.AVYear, d.CMYear, d.MSYear, d.CSYear})
            EXPECT_EQ(label->text(), d.YearLabel());
        EXPECT_EQ(d.AccountListBox->rowCount(), int(d.AccountCount));
        EXPECT_EQ(d.CatListBox->rowCount(), int(d.CategoryCount));

        // The register: the rows built for the account chosen, and its balances.
        const AccountRegister reg = BuildRegister(d, d.AccountMenu->listIndex(), wide);
        ASSERT_EQ(d.TransListBox->rowCount(), int(reg.Rows.size()));
        for (int r = 0; r < d.TransListBox->rowCount(); ++r)
            EXPECT_EQ(cellsOf(d.TransListBox, r, 12), cellsOf(reg.Rows[r], 12)) << "register row " << r;
        EXPECT_EQ(d.InitialField->cell(0, 0), reg.InitialText);
        EXPECT_EQ(d.FinalField->cell(0, 0), reg.FinalText);

        // The popups offer the loaded year's months and categories, none chosen.
        EXPECT_EQ(d.MonthMenu->rowCount(), d.Months);
        // Clearing the transactions leaves no month to choose, not even all of them.
        EXPECT_EQ(d.CatMMenu->rowCount(), command == "ClearTransactions" ? 0 : d.Months + 1);
        EXPECT_EQ(d.CategoryMenu->rowCount(), int(d.CategoryCount));
        EXPECT_EQ(d.CatTMenu->rowCount(), int(d.CategoryCount));
        for (PopupMenu *p : {d.MonthMenu, d.CategoryMenu, d.CatTMenu, d.CatMMenu})
            EXPECT_EQ(p->listIndex(), -1) << p->objectName().toStdString();

        // Nothing of before: both summaries and the Category/Month View as
        // while nothing is built, the graph without bars.
        EXPECT_EQ(d.MonthLB->rowCount(), 0);
        for (ListBox *f : {d.BTotalField, d.MTotalField, d.YTotalField, d.YAvField, d.TotField, d.AveField,
                           d.YTDField})
            EXPECT_EQ(f->cell(0, 0), kNoTotal) << f->objectName().toStdString();
        EXPECT_EQ(d.CategoryLB->rowCount(), 0);
        EXPECT_TRUE(d.BudgetText->isHidden());
        EXPECT_FALSE(d.GraphValid);
        EXPECT_EQ(d.GraphColumns, 0);
        EXPECT_EQ(d.CatTListBox->rowCount(), 0);
        EXPECT_EQ(d.SelectDisplay, 0);
        for (QPushButton *b : {d.PrintMV, d.PrintCV, d.PrintCM, d.EditCM})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(d.BackButton->isEnabled());

        // Chosen again, each view shows the rows built for the loaded year.
        for (int month = 0; month < d.Months; ++month) {
            d.MonthMenu->setListIndex(month);
            const MonthSummary built = BuildMonthSummary(d, month);
            ASSERT_EQ(d.MonthLB->rowCount(), int(built.Rows.size()));
            for (int r = 0; r < d.MonthLB->rowCount(); ++r)
                EXPECT_EQ(cellsOf(d.MonthLB, r, 7), cellsOf(built.Rows[r], 7)) << "month " << month;
            const auto totals = built.TotalTexts();
            EXPECT_EQ(d.BTotalField->cell(0, 0), totals[0]);
            EXPECT_EQ(d.MTotalField->cell(0, 0), totals[1]);
            EXPECT_EQ(d.YTotalField->cell(0, 0), totals[2]);
            EXPECT_EQ(d.YAvField->cell(0, 0), totals[3]);
        }
        for (int category = 0; category < d.CategoryCount; ++category) {
            d.CategoryMenu->setListIndex(category);
            const CategorySummary built = BuildCategorySummary(d, category);
            if (!built.Built) {   // a year without entries: nothing to build
                EXPECT_EQ(d.CategoryLB->rowCount(), 0);
                EXPECT_EQ(d.TotField->cell(0, 0), kNoTotal);
                EXPECT_FALSE(d.GraphValid);
                continue;
            }
            ASSERT_EQ(d.CategoryLB->rowCount(), int(built.Rows.size()));
            for (int r = 0; r < d.CategoryLB->rowCount(); ++r)
                EXPECT_EQ(cellsOf(d.CategoryLB, r, 3), cellsOf(built.Rows[r], 3)) << "category " << category;
            EXPECT_EQ(d.TotField->cell(0, 0), built.TotText);
            EXPECT_EQ(d.AveField->cell(0, 0), built.AveText);
            EXPECT_EQ(d.YTDField->cell(0, 0), built.YTDText);
            EXPECT_TRUE(d.GraphValid);
            ASSERT_EQ(d.GraphColumns, int(built.Rows.size()));
            for (int r = 0; r < d.GraphColumns; ++r)
                EXPECT_EQ(d.GraphData[r + 1], built.Rows[r].Total.SaveValue());
        }
        for (int category = 0; category < d.CategoryCount; ++category) {
            d.CatMMenu->setListIndex(0);
            d.CatTMenu->setListIndex(category);
            const CategoryMonthList built = BuildCategoryMonthList(d, category, 0, wide);
            ASSERT_EQ(d.CatTListBox->rowCount(), int(built.Rows.size()));
            for (int r = 0; r < d.CatTListBox->rowCount(); ++r)
                EXPECT_EQ(cellsOf(d.CatTListBox, r, 10), cellsOf(built.Rows[r], 10)) << "category " << category;
        }
    }

public:
    // What the table's commands use.
    void answer(const QString &button) { ui.dialogScripts.push_back(press(button)); }
    QString inDocuments(const QString &name) const { return QDir(folders.documents()).filePath(name); }

    UsFormat format;
    ScopedTestFolders folders;
    ScriptedInteraction ui;
    std::unique_ptr<Coinhrbr> w;
    QString dataPath;
};

struct YearCommand {
    const char *name;
    // Scripts the answers and runs the command on the window.
    std::function<void(YearViewsTest &, Coinhrbr &)> run;
    int year;      // the year loaded afterwards
    int entries;   // its entries
};

class YearViewsTable : public YearViewsTest, public ::testing::WithParamInterface<YearCommand> { };

TEST_P(YearViewsTable, EveryViewShowsTheYearNowLoaded)
{
    const YearCommand &c = GetParam();
    openWithEveryViewBuilt();
    c.run(*this, *w);
    ASSERT_EQ(w->Year, c.year);
    ASSERT_EQ(w->EntryCount, c.entries);
    expectEveryViewShowsTheLoadedYear(c.name);
}

// Runs a menu command as choosing its item does.
void Choose(Coinhrbr &w, const char *item)
{
    w.Event_EnableMenuItems();
    w.DispatchMenu(QString::fromLatin1(item));
}

// A screen reader in the window is told the year only when the command
// shows another than before; the same year shown afresh (an import, a
// clear, a restore) is heard as no year at all.
TEST_P(YearViewsTable, AScreenReaderIsToldTheYearOnlyWhereAnotherIsShown)
{
    const YearCommand &c = GetParam();
    openWithEveryViewBuilt();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_EQ(w->AVYear->text(), "2007-8");
    ToldToReader told;
    c.run(*this, *w);
    ASSERT_EQ(w->Year, c.year);
    // The year is told a moment after the change: once a later moment has
    // come, everything told has been.
    bool later = false;
    QTimer::singleShot(1000, [&later] { later = true; });
    ASSERT_TRUE(WaitUntil([&later] { return later; }));
    QStringList years;
    for (const QString &said : Announced())
        if (said.startsWith(QLatin1String("Year ")))
            years << said;
    EXPECT_EQ(years, c.year == 2007 ? QStringList() : QStringList {QStringLiteral("Year ") + w->AVYear->text()});
}


INSTANTIATE_TEST_SUITE_P(
    YearCommands, YearViewsTable,
    ::testing::Values(
        YearCommand {"SelectYear", [](YearViewsTest &, Coinhrbr &w) { Choose(w, "SelectYear2005"); }, 2005, 4},
        YearCommand {"CreateNewYear",
                     [](YearViewsTest &t, Coinhrbr &w) {
                         t.answer("Yes");
                         Choose(w, "FileCreateNewYear");
                     },
                     2008, 0},
        // The final year goes; its neighbour is shown.
        YearCommand {"ClearYear",
                     [](YearViewsTest &t, Coinhrbr &w) {
                         t.answer("Yes");
                         Choose(w, "FileClearYear");
                     },
                     2006, 1},
        // The backup holds the file as it was, without the entries added.
        YearCommand {"Restore",
                     [](YearViewsTest &t, Coinhrbr &w) {
                         const QString backup = t.inDocuments(QStringLiteral("Backup.xml"));
                         ASSERT_TRUE(QFile::copy(Fixture(), backup));
                         t.answer("Yes");
                         t.ui.files.push_back(backup);
                         Choose(w, "FileRestorefrom");
                     },
                     2007, 0},
        YearCommand {"ClearTransactions",
                     [](YearViewsTest &t, Coinhrbr &w) {
                         t.answer("Yes");
                         Choose(w, "TransactionsClear");
                     },
                     2007, 0},
        YearCommand {"ClearDefines",
                     [](YearViewsTest &t, Coinhrbr &w) {
                         t.answer("Yes");
                         Choose(w, "DefinesClear");
                     },
                     2007, 3},
        YearCommand {"ImportTransactions",
                     [](YearViewsTest &t, Coinhrbr &w) {
                         const QString path = t.inDocuments(QStringLiteral("Transactions"));
                         WriteBytes(path, "4\t7\t2007\tGroceries\tDeli\t10.00\n"
                                                 "5\t8\t2007\tSalary\tBonus\t500.00\n");
                         t.ui.files.push_back(path);
                         Choose(w, "FileImportTrans");
                     },
                     2007, 5},
        // One record of a statement reviewed and saved.
        YearCommand {"ImportQIF",
                     [](YearViewsTest &t, Coinhrbr &w) {
                         const QString path = t.inDocuments(QStringLiteral("statement.qif"));
                         // Of the account its header names: nothing asks which.
                         WriteBytes(path, "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD04/07/2007\nPDeli\n"
                                          "T-10.00\n^\n");
                         t.ui.files.push_back(path);
                         t.ui.dialogScripts.push_back([](QDialog *d) {
                             auto *review = qobject_cast<ImportQIFTransaction *>(d);
                             EXPECT_TRUE(review);
                             if (review) {
                                 review->NTCatMenu->setListIndex(0);
                                 review->SaveButton->click();
                             }
                             return d->result();
                         });
                         Choose(w, "FileImportQIF");
                         // The register's redisplay the save asked for adds nothing after it.
                         Settle();
                     },
                     2007, 4},
        // A legacy year file read into the window once the user agrees.
        YearCommand {"Conversion",
                     [](YearViewsTest &t, Coinhrbr &w) {
                         const QString legacy = t.inDocuments(QStringLiteral("Budget"));
                         ASSERT_TRUE(LegacyTest::Writer {LegacyTest::TaggedFile(LegacyTest::SmallYear(2006, 7))}
                                         .save(legacy));
                         t.ui.dialogScripts.push_back([](QDialog *d) {
                             auto *check = qobject_cast<XmlCheck *>(d);
                             EXPECT_TRUE(check);
                             if (check)
                                 check->YesButton->click();
                             return d->result();
                         });
                         // The window emptied as a fresh one is; the views keep what they showed.
                         w.ClearAllEntries();
                         w.Months = 0;
                         w.xmlData.reset();
                         w.MultiYear = false;
                         ReadData(w, QFileInfo(legacy), true);
                     },
                     2006, 4}),
    [](const auto &info) { return std::string(info.param.name); });

// Start-up shows the same as a year switch: the summaries as while nothing
// is built, the Category Summary without month rows.
TEST_F(YearViewsTest, StartUpShowsTheSummariesAsAYearSwitchLeavesThem)
{
    openWithEveryViewBuilt();
    Choose(*w, "SelectYear2005");
    const QStringList afterSwitch = {QString::number(w->CategoryLB->rowCount()), w->TotField->cell(0, 0),
                                     w->MTotalField->cell(0, 0), QString::number(w->MonthLB->rowCount())};

    auto fresh = openWindow(false);
    ASSERT_TRUE(OpenXMLFile(*fresh, QFileInfo(dataPath)));
    ReadData(*fresh, QFileInfo(dataPath), true);
    const QStringList atStart = {QString::number(fresh->CategoryLB->rowCount()), fresh->TotField->cell(0, 0),
                                 fresh->MTotalField->cell(0, 0), QString::number(fresh->MonthLB->rowCount())};
    EXPECT_EQ(atStart, afterSwitch);
    EXPECT_EQ(atStart, QStringList({"0", kNoTotal, kNoTotal, "0"}));
}

// The window's title names the file, never the year: a screen reader hears
// the year with the window's name whenever the window becomes active, and is
// told it when another year is chosen in the open window.
TEST_F(YearViewsTest, AScreenReaderHearsTheYearWithTheWindowAndIsToldWhenAnotherIsChosen)
{
    openWithEveryViewBuilt();
    SetTitle(w.get(), QStringLiteral("Household"));
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_EQ(AccessibleName(w.get()), "Household, Year 2007-8");
    EXPECT_EQ(TitleText(w.get()), "Household");

    ToldToReader told;
    Choose(*w, "SelectYear2005");
    EXPECT_TRUE(WaitUntil([] { return !Announced().isEmpty(); }));
    EXPECT_EQ(Announced(), QStringList {"Year 2005-6"});
    EXPECT_EQ(AccessibleName(w.get()), "Household, Year 2005-6");
    SetTitle(w.get(), QStringLiteral("Household - Edit Transaction"));
    EXPECT_EQ(AccessibleName(w.get()), "Household - Edit Transaction, Year 2005-6");
}

}   // namespace
