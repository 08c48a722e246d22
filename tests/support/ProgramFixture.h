#pragma once
// The running program of the end-to-end tests: temporary preferences and
// documents folders, scripted answers, the US number format, an empty window
// list and every subsystem bound to each new main window. Afterwards every
// document window goes without its close query, and the lock flags of the
// files it leaves are taken off.

#include "app/Composition.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/Menu.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "support/NumberFormatScope.h"
#include "support/Settle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

// Every document window goes, without its close query; the window list is
// emptied and new windows are no longer bound.
inline void CloseEveryDocumentWindow()
{
    App &app = TheApp();
    for (QWidget *w : app.Windows()) {
        if (auto *c = qobject_cast<Coinhrbr *>(w)) {
            c->handlers.Event_CancelClose = nullptr;
            c->handlers.Event_Close = nullptr;
            delete c;
        }
    }
    app.ResetWindowList();
    Settle();
    Coinhrbr::SetBinder(nullptr);
}

// The menu command as the user reaches it: the enabling pass has run and
// the item is offered. Fails the test when it is not.
inline bool ChooseMenuItem(Coinhrbr *w, const QString &name)
{
    w->Event_EnableMenuItems();
    MenuItem *item = w->MenuItemNamed(name);
    EXPECT_TRUE(item && item->Enabled) << name.toStdString() << " is not offered";
    if (!item || !item->Enabled)
        return false;
    return w->DispatchMenu(name);
}

// Takes the lock flag off every file in `folder`, so the temporary folder can go.
inline void UnlockFilesIn(const QString &folder)
{
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
        SetLocked(f.absoluteFilePath(), false);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App &app = TheApp();
        app.ResetWindowList();
        savedQuit = app.QuitRequest;
        app.QuitRequest = [] {};
        InstallBindings();
    }

    void TearDown() override
    {
        EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
        CloseEveryDocumentWindow();
        TheApp().QuitRequest = savedQuit;
        UnlockFilesIn(folders.preferences());
    }

    // Starts the program as it starts at login on a user's data file: `dataFile`
    // is copied in as the preferences folder's "Coinharbor Data.xml" and the
    // one document window the program opens on it is `opened`.
    void startOnDataFile(const QString &dataFile, Coinhrbr *&opened)
    {
        const QString data = QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml"));
        ASSERT_TRUE(QFile::copy(dataFile, data)) << dataFile.toStdString();
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
        App_Event_NewDocument();
        Settle();
        ASSERT_EQ(TheApp().GetWindowCounter(), 1);
        opened = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        ASSERT_TRUE(opened);
    }

    UsFormat format;
    ScopedTestFolders folders;
    ScriptedInteraction ui;
    std::function<void()> savedQuit;
};
