#pragma once
// Shared set-up of the main window tests: keeps the application's layout
// values, stands in a 1024 x 768 screen, and builds windows as the open paths do.

#include "appstate/App.h"
#include "controls/Placement.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/DebugLog.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

class FrameTest : public ::testing::Test {
protected:
    App &app = TheApp();
    int winsize = 0, centre = 0;
    bool wide = false, open = false, dirty = false, debugging = false;

    void SetUp() override
    {
        winsize = app.Winsize;
        centre = app.WinCentre;
        wide = app.WideScreen;
        open = app.OpenWindow;
        dirty = app.DirtyPrefs;
        debugging = app.Debugging();
        StandInScreen({QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)});
        app.Winsize = 0;
        app.WinCentre = 0;
        app.DirtyPrefs = false;
    }
    void TearDown() override
    {
        app.Winsize = winsize;
        app.WinCentre = centre;
        app.WideScreen = wide;
        app.OpenWindow = open;
        app.DirtyPrefs = dirty;
        app.SetDebugging(debugging);
        StandInScreen({});
        DebugLog::instance().clear();
    }

    // A window as an open path makes it: OpenWindow set just before.
    std::unique_ptr<Coinhrbr> openWindow(bool wideMode)
    {
        app.WideScreen = wideMode;
        app.OpenWindow = true;
        return std::make_unique<Coinhrbr>();
    }

    // A window with the XML data file at `path` open, as the openers open
    // one: read, held and watched.
    std::unique_ptr<Coinhrbr> openDataFile(const QString &path)
    {
        auto w = openWindow(false);
        w->FileMode = DocumentMode::XMLDocument;
        w->Source = DocumentSource::Files;
        EXPECT_TRUE(OpenXMLFile(*w, path));
        ReadData(*w, path, true);
        return w;
    }
};
