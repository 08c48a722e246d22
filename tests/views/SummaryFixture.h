#pragma once
// A main window bound as the program binds it, holding an accounting year
// that starts in July and reaches September, loaded as opening a file does.

#include "app/Composition.h"
#include "appstate/App.h"
#include "core/CCNumberFormat.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/Interaction.h"
#include "support/NumberFormatScope.h"
#include "support/RecordBuilders.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

class SummaryWindowTest : public ::testing::Test {
protected:
    App &app = TheApp();

    // The window mode the window is made in.
    virtual bool Wide() const { return false; }

    void SetUp() override
    {
        m_offset = app.Offset;
        m_wide = app.WideScreen;
        m_winsize = app.Winsize;
        m_centre = app.WinCentre;
        m_open = app.OpenWindow;
        // A window as an open path makes it, laid out for the screen.
        app.Winsize = 0;
        app.WinCentre = 0;
        app.OpenWindow = true;
        app.Offset = -30;
        app.WideScreen = Wide();
        const UsFormat format;
        Coinhrbr::SetScreenSizeForLayout({1024, 768});
        InstallBindings();
        w = std::make_unique<Coinhrbr>();
        Coinhrbr::SetBinder({});
        w->MyTitle = QStringLiteral("Coinharbor Data");
        w->SetDateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        w.reset();
        Coinhrbr::SetScreenSizeForLayout({});
        app.Offset = m_offset;
        app.WideScreen = m_wide;
        app.Winsize = m_winsize;
        app.WinCentre = m_centre;
        app.OpenWindow = m_open;
    }

    // On account 1; a transfer goes to account 2.
    void category(int catNo, const char *name, bool expense, bool transfer, const char *budget)
    {
        w->AppendCategory(
            FlaggedCategory(catNo, QString::fromUtf8(name), expense, transfer, 1, transfer ? 2 : 0, budget));
    }
    void entry(int month, int day, int catNo, const char *amount, const char *description = "entry")
    {
        AddLoaded(*w, EntryOf(*w, catNo, month, day, QString::fromUtf8(description), amount));
    }

    // Food (budget 100.00), Salary (500.00), Gifts (none), Move (a transfer),
    // Spare (50.00, never used).
    void load()
    {
        w->Year = 2006;
        w->StartMonth = 7;
        w->ClearAllEntries();
        for (int bank = 1; bank <= 2; ++bank)
            w->AppendAccount(Uncomputed(
                MakeAccount(bank, QString::number(bank * 111), "1000.00", QStringLiteral("Account"))));
        category(1, "Food", true, false, "100.00");
        category(2, "Salary", false, false, "500.00");
        category(3, "Gifts", true, false, "-1.00");
        category(4, "Move", false, true, "-1.00");
        category(5, "Spare", true, false, "50.00");
        entry(7, 1, 2, "450.00");
        entry(7, 3, 1, "80.00");
        entry(8, 2, 1, "120.00");
        entry(8, 2, 1, "30.00");
        entry(8, 9, 4, "200.00");
        entry(9, 12, 3, "12.00");
        finishLoad();
    }

    void finishLoad()
    {
        w->LoadAccounts();
        w->LoadCategories();
        w->LoadTransactions();
        w->Loaded = true;
    }

    static QStringList rowOf(const ListBox *lb, int r, int lastColumn)
    {
        QStringList cells;
        for (int c = 0; c <= lastColumn; ++c)
            cells << lb->cell(r, c);
        return cells;
    }

    std::unique_ptr<Coinhrbr> w;
    ScriptedInteraction ui;

private:
    int m_offset = 0, m_winsize = 0, m_centre = 0;
    bool m_wide = false, m_open = false;
};
