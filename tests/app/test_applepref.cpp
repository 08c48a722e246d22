#include "app/ApplePref.h"
#include "appstate/App.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "support/Accessible.h"
#include "support/Heard.h"
#include "support/LargeFont.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

TEST(PreferencesSheet, ShowsItsTextAndGivesTheTitleBackWhenClosed)
{
    App &app = TheApp();
    const bool wide = app.WideScreen;
    const bool dirty = app.DirtyPrefs;
    Coinhrbr w;
    w.MyTitle = "Coinharbor Data";
    SetTitle(&w, w.MyTitle);
    w.WinLeft = 200;
    w.show();

    int lefts[2] = {0, 0};
    for (int wideMode = 0; wideMode < 2; ++wideMode) {
        app.WideScreen = wideMode == 1;
        MenuHelpPreferences_Action(w);
        auto sheets = w.findChildren<ApplePref *>();
        ASSERT_EQ(sheets.size(), 1);
        QPointer<ApplePref> sheet = sheets[0];
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(TitleText(&w), "Coinharbor Data - Preferences");
        EXPECT_EQ(sheet->y(), 75);
        lefts[wideMode] = sheet->x();
        EXPECT_TRUE(
            sheet->PrefText->text().startsWith("There are no directly setable user preferences.\n\n"));
        EXPECT_TRUE(sheet->PrefText->text().contains("between \"Environment\" and \"Transactions\""));
        EXPECT_TRUE(sheet->ClosePB->isDefault());
        sheet->ClosePB->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isNull());
        EXPECT_EQ(TitleText(&w), "Coinharbor Data");
    }
    EXPECT_EQ(lefts[0], 290);
    EXPECT_EQ(lefts[1], 340);
    EXPECT_EQ(app.DirtyPrefs, dirty);
    app.WideScreen = wide;
}

// Every stop of the keys tells something: the text is reached itself and
// read whole, never a box that has only the window's name to tell; the
// keys start on Close, as the window reads its text when it opens.
TEST(PreferencesSheet, TheKeysReachTheTextAndAScreenReaderReadsItWhole)
{
    Coinhrbr w;
    w.MyTitle = "Coinharbor Data";
    w.show();
    MenuHelpPreferences_Action(w);
    QPointer<ApplePref> sheet = w.findChild<ApplePref *>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(TabStops(sheet), (QList<QWidget *> {sheet->PrefText, sheet->ClosePB}));
    EXPECT_EQ(AccessibleName(sheet->PrefText), ApplePref::Text());
    EXPECT_EQ(sheet->focusWidget(), sheet->ClosePB);
    sheet->ClosePB->click();
}

// Under a desktop's large type the whole text can still be read: it wraps at
// its box's width, what the box has no room for scrolls into view, and a
// taller sheet shows more of it.
TEST(PreferencesSheet, ALargeDesktopFontLeavesTheWholeTextToRead)
{
    LargeDesktopFont large;
    Coinhrbr w;
    w.show();
    MenuHelpPreferences_Action(w);
    auto *sheet = w.findChild<ApplePref *>();
    ASSERT_NE(sheet, nullptr);
    QCoreApplication::processEvents();
    QLabel *text = sheet->PrefText;
    // Laid out whole at its width.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    auto *scroll = qobject_cast<QScrollArea *>(text->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr) << "the text is cut at its box";
    const int hidden = text->height() - scroll->viewport()->height();
    ASSERT_GT(hidden, 0) << "the text fits at this size: nothing to show";
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), hidden);
    // The text stays within the sheet, above its Close button.
    EXPECT_LE(scroll->geometry().bottom(), sheet->ClosePB->y());
    const int shown = scroll->viewport()->height();
    sheet->resize(sheet->width(), sheet->height() + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->viewport()->height(), shown + 100);
    sheet->ClosePB->click();
}
