#pragma once
// A main window bound as the program binds it, made as an open path makes it
// on the stand-in screen of the main window tests, holding an accounting
// year that starts in July and reaches September, loaded as opening a file
// does.

#include "app/Composition.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "core/CCNumberFormat.h"
#include "mainwindow/Coinhrbr.h"
#include "support/FrameFixture.h"
#include "support/NumberFormatScope.h"
#include "support/RecordBuilders.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

class SummaryWindowTest : public FrameTest {
protected:
    // The window mode the window is made in.
    virtual bool Wide() const { return false; }

    void SetUp() override
    {
        FrameTest::SetUp();
        m_offset = app.Offset;
        app.Offset = -30;
        const UsFormat format;
        InstallBindings();
        w = openWindow(Wide());
        Coinhrbr::SetBinder({});
        w->MyTitle = QStringLiteral("Coinharbor Data");
        w->SetDateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        w.reset();
        app.Offset = m_offset;
        FrameTest::TearDown();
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
    int m_offset = 0;
};
