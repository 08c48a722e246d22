#pragma once
// The document window the entry, automatics and QIF window tests drive: the
// accounting year July 2006 to June 2007 held as "Home.xml", dates read the
// British way, amounts in the US format, message boxes and dialogs answered
// by script. A test's SetUp adds its accounts and categories, then opens the
// window with the handlers it needs.

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "entry/DueAutomatics.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "support/NumberFormatScope.h"
#include "support/Settle.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class JulyYearWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = std::make_unique<Coinhrbr>();
        w->SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        w->Year = 2006;
        w->StartMonth = 7;
        w->FinalYear = 2006;
        w->MyTitle = QStringLiteral("Home.xml");
        SetTitle(w.get(), w->MyTitle);
    }

    // Loads the records added so far, lets `bind` bind the window's handlers,
    // shows it and starts an empty debug log.
    void openWindow(const std::function<void(Coinhrbr &)> &bind)
    {
        w->LoadAccounts();
        w->LoadCategories();
        w->LoadTransactions();
        bind(*w);
        w->show();
        settle();
        DebugLog::instance().setDebugging(true);
        DebugLog::instance().clear();
    }

    void TearDown() override
    {
        SetDueAutomaticsOpener({});
        DebugLog::instance().setDebugging(false);
        w.reset();
        settle();
    }

    static void settle() { Settle(3); }

    int logCount(const QString &line) const { return DebugLog::instance().lines().count(line); }

    UsFormat format;
    ScriptedInteraction script;
    std::unique_ptr<Coinhrbr> w;
};
