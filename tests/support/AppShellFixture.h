#pragma once
// The application shell on its own: an empty window list, temporary
// preferences and documents folders, scripted answers, quit requests counted,
// and new main windows bound to the shell alone. Afterwards every document
// window goes without its close query.

#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/StandardFolders.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>

class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App &app = TheApp();
        app.ResetWindowList();
        app.CloseReply.reset();
        savedQuit = app.QuitRequest;
        app.QuitRequest = [this] { ++quits; };
        InstallAppShell();
        Coinhrbr::SetBinder([](Coinhrbr &w) { BindAppShell(w); });
        prefs = QDir(folders.preferences());
    }

    void TearDown() override
    {
        CloseEveryDocumentWindow();
        TheApp().QuitRequest = savedQuit;
    }

    ScopedTestFolders folders;
    ScriptedInteraction ui;
    QDir prefs;
    int quits = 0;
    std::function<void()> savedQuit;
};
