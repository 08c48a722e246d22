// On a 1024 x 600 screen with a panel, every window the user opens stands
// within the part of the screen windows may take, with every button on it.

#include "appstate/App.h"
#include "controls/Placement.h"
#include "mainwindow/Coinhrbr.h"
#include "support/ProgramFixture.h"
#include "support/Settle.h"
#include "support/SourceFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>

namespace {

// 1024 x 600, a panel of 24 pixels across the top.
const ScreenRoom kNetbook {QRect(0, 0, 1024, 600), QRect(0, 24, 1024, 576)};

class SmallScreen : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StandInScreen(kNetbook);
        InstallWindowPlacement();
        startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        StandInScreen({});
    }

    // What is wrong with `window` as it is shown: its frame or a button
    // beyond the free area.
    static QStringList outside(QWidget *window)
    {
        QStringList wrong;
        const QRect area = kNetbook.available;
        if (!area.contains(FrameRect(window)))
            wrong << QStringLiteral("the window");
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(window) && b->window() == window && !area.contains(ScreenRect(b)))
                wrong << b->objectName() + u' ' + b->text();
        return wrong;
    }

    // Checks the next window that opens, modally (shown here, as the
    // scripted run does not show it) or not, then closes it.
    void checkNextWindow(const char *what, const std::function<void()> &open)
    {
        bool seen = false;
        ui.dialogScripts.push_back([&seen, what](QDialog *d) {
            seen = true;
            d->show();
            Settle();
            EXPECT_EQ(outside(d), QStringList {}) << what << ": " << d->objectName().toStdString();
            d->reject();
            return int(QDialog::Rejected);
        });
        QList<QWidget *> before;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible())
                before << t;
        open();
        Settle();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && !before.contains(t) && t->isWindow() && t->windowType() != Qt::Popup
                && t->windowType() != Qt::ToolTip) {
                seen = true;
                EXPECT_EQ(outside(t), QStringList {}) << what << ": " << t->objectName().toStdString();
                t->close();
            }
        Settle();
        EXPECT_TRUE(seen) << what << " opened no window";
        ui.dialogScripts.clear();
    }

    Coinhrbr *w = nullptr;
};

}   // namespace

TEST_F(SmallScreen, TheMainWindowInBothModesAndEveryWindowItOpensFit)
{
    for (bool wideMode : {false, true}) {
        SCOPED_TRACE(wideMode ? "wide" : "narrow");
        if (TheApp().WideScreen != wideMode)
            w->ScreenTriangle_Action();
        Settle();
        EXPECT_EQ(outside(w), QStringList {});
    }
    checkNextWindow("Consistency Check", [this] { w->DispatchMenu(QStringLiteral("ConsistencyCheck")); });
    checkNextWindow("Preferences", [this] { w->DispatchMenu(QStringLiteral("HelpPreferences")); });
    checkNextWindow("New Transaction", [this] { w->NewTrans->click(); });
    checkNextWindow("New Account", [this] { w->NewAcButton->click(); });
    checkNextWindow("New Category", [this] { w->NewCatButton->click(); });
    checkNextWindow("Automatic Transactions", [this] { w->DispatchMenu(QStringLiteral("TransactionsAutomatic")); });
    checkNextWindow("Introduction", [this] { w->DispatchMenu(QStringLiteral("HelpIntroduction")); });
    checkNextWindow("About", [this] { w->DispatchMenu(QStringLiteral("AppleAboutCoin")); });
}
