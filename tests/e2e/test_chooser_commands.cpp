// Every file chooser of the program, reached by its menu command or by the
// save question of a closing window, is the framework's own chooser built
// with that command's title, folder, name filters, proposed name and prompt; in none of them can the user delete or
// rename the folder beside the open data file, or the data file itself.

#include "../app/ConfirmScript.h"
#include "controls/ChooserGuard.h"
#include "controls/Interaction.h"
#include "mainwindow/Coinhrbr.h"
#include "support/ChooserTrial.h"
#include "support/ProgramFixture.h"
#include "support/SourceFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers every file chooser of the program by showing the chooser the
// program would show, trying to change the entries beside the data file in
// it, and cancelling it.
class ChooserProbe : public ScriptedInteraction {
public:
    QString folder;        // where the entries lie
    QStringList entries;   // what is tried in each chooser
    QList<ChooserTrial> trials;

    QString openFile(const QString &title, const QString &where, const QStringList &nameFilters,
                     QWidget *parent) override
    {
        fileRequests.append(title);
        tryEach([&] {
            // Under the filter that shows every file, which the user can
            // choose: a chooser that offers its own kind first (statements)
            // lists the data file there.
            auto chooser = QtInteraction::makeOpenChooser(title, where, nameFilters, parent);
            if (!nameFilters.isEmpty())
                chooser->selectNameFilter(nameFilters.last());
            return chooser;
        });
        return {};
    }
    QString saveFile(const QString &title, const QString &where, const QString &proposedName,
                     const QStringList &nameFilters, QWidget *parent, const QString &prompt) override
    {
        fileRequests.append(title.isEmpty() ? prompt : title);
        tryEach([&] {
            return QtInteraction::makeSaveChooser(title, where, proposedName, nameFilters, parent, prompt);
        });
        return {};
    }
    QString chooseFolder(const QString &title, const QString &where, QWidget *parent) override
    {
        fileRequests.append(title);
        tryEach([&] { return QtInteraction::makeFolderChooser(title, where, parent); });
        return {};
    }

private:
    template<class Make> void tryEach(Make make)
    {
        for (const QString &entry : entries) {
            std::unique_ptr<QFileDialog> chooser = make();
            trials << TryToChange(*chooser, folder, entry);
        }
    }
};

struct Command {
    const char *name;           // the menu item
    const char *confirmation;   // the button pressed in the question before the chooser, if one comes
};

const Command kCommands[] = {
    {"FileOpen", nullptr},        {"FileSaveAs", nullptr},      {"FileBackupTo", nullptr},
    {"FileRestorefrom", "Yes"},   {"FileImportAcnts", nullptr}, {"FileImportCats", nullptr},
    {"FileImportTrans", nullptr}, {"FileExportAcnts", nullptr}, {"FileExportCats", nullptr},
    {"FileExportTrans", nullptr}, {"FileImportQIF", nullptr},
};

// The program, with the chooser guard main() installs.
class ChooserCommands : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        InstallChooserGuard();
    }
};

}   // namespace

TEST_F(ChooserCommands, NoChooserDeletesOrRenamesTheFolderBesideTheDataFileOrTheDataFile)
{
    Coinhrbr *w = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w));
    const QString folder = w->DataFileInfo.absolutePath();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Savings")));
    WriteBytes(QDir(folder).filePath(QStringLiteral("Savings/May.qif")), "!Type:Bank\n^\n");
    ASSERT_TRUE(IsLocked(w->DataFileInfo.filePath()));
    const auto before = FolderSnapshot(folder);

    for (const Command &c : kCommands) {
        SCOPED_TRACE(c.name);
        ChooserProbe probe;
        probe.folder = folder;
        probe.entries = {QDir(folder).filePath(QStringLiteral("Savings")), w->DataFileInfo.filePath()};
        if (c.confirmation)
            probe.dialogScripts.push_back(press(QString::fromLatin1(c.confirmation)));
        // Each command as the user reaches it where this window offers it;
        // the others (an import for lists the year already holds, Save As
        // of a file already saved) build their chooser all the same.
        const QString name = QString::fromLatin1(c.name);
        w->Event_EnableMenuItems();
        const MenuItem *item = w->MenuItemNamed(name);
        ASSERT_TRUE(item);
        if (item->Enabled)
            ChooseMenuItem(w, name);
        else
            w->DispatchMenu(name);
        Settle();

        EXPECT_EQ(probe.fileRequests.size(), 1) << probe.fileRequests.join(u'|').toStdString();
        EXPECT_EQ(probe.trials.size(), probe.entries.size());
        for (const ChooserTrial &trial : probe.trials) {
            EXPECT_EQ(trial.boxes.join(u'|').toStdString(), "");
            EXPECT_FALSE(trial.nameFieldOpened);
            EXPECT_EQ(trial.menuOffers.join(u'|').toStdString(), "");
        }
        EXPECT_TRUE(probe.unexpected.isEmpty()) << probe.unexpected.join(u'|').toStdString();
        EXPECT_EQ(FolderSnapshot(folder), before);
        ASSERT_TRUE(QFileInfo::exists(w->DataFileInfo.filePath()));
    }
}

// The choosers of a close's save question: a read-only document saved as a
// new file, and a new document saved for the first time.
TEST_F(ChooserCommands, TheSaveQuestionsChoosersDeleteOrRenameNothing)
{
    Coinhrbr *held = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), held));
    const QString folder = held->DataFileInfo.absolutePath();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Savings")));
    WriteBytes(QDir(folder).filePath(QStringLiteral("Savings/May.qif")), "!Type:Bank\n^\n");
    // Other books in a second window, read-only as books held by another
    // program open at start-up.
    const QString other = QDir(folder).filePath(QStringLiteral("Other Books.xml"));
    ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    const auto before = FolderSnapshot(folder);
    const QStringList entries {QDir(folder).filePath(QStringLiteral("Savings")),
                               held->DataFileInfo.filePath()};

    App_Event_OpenDocument(other);
    Settle();
    Coinhrbr *readOnly = nullptr;
    for (QWidget *w : TheApp().Windows())
        if (auto *c = qobject_cast<Coinhrbr *>(w); c && c != held)
            readOnly = c;
    App_MenuFileNew_Action();
    Settle();
    Coinhrbr *fresh = nullptr;
    for (QWidget *w : TheApp().Windows())
        if (auto *c = qobject_cast<Coinhrbr *>(w); c && c != held && c != readOnly)
            fresh = c;
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(readOnly);
    readOnly->ReadOnly = true;

    const struct {
        const char *what;
        Coinhrbr *window;
        const char *chooser;
    } closes[] = {{"read-only", readOnly, "Save As"}, {"new", fresh, "Save"}};
    for (const auto &c : closes) {
        SCOPED_TRACE(c.what);
        c.window->WindowModified(Changed::Data, true);
        ChooserProbe probe;
        probe.folder = folder;
        probe.entries = entries;
        probe.dialogScripts.push_back(press(QStringLiteral("Yes")));
        c.window->activateWindow();
        c.window->close();
        Settle();
        EXPECT_EQ(probe.fileRequests, QStringList {QString::fromLatin1(c.chooser)});
        EXPECT_EQ(probe.trials.size(), entries.size());
        for (const ChooserTrial &trial : probe.trials) {
            EXPECT_EQ(trial.boxes.join(u'|').toStdString(), "");
            EXPECT_FALSE(trial.nameFieldOpened);
        }
        EXPECT_EQ(FolderSnapshot(folder), before);
    }
}
