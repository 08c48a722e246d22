/*
 * Tests App's window list, which registers document windows under handles, names them in the
 * window menu and asks for a quit when it empties. FakeDocument stands in for a document window.
 * Its emptiness is what the fixture's IsEmptyDocument hook reports, and its close event calls
 * DeleteWindow. So removing a window closes it, and the close re-enters DeleteWindow. The fixture
 * counts quit requests instead of quitting and restores the saved handler afterwards.
 */
#include "appstate/App.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A document window as far as the window list cares: empty or not, and its
// close notice removes it from the list as the real main window's does.
class FakeDocument : public QMainWindow {
public:
    explicit FakeDocument(bool noData = false) : NoData(noData) { }
    bool NoData;
    // Counts close events, showing whether the close and its re-entry into DeleteWindow happen
    // once.
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++closeEvents;
        e->accept();
        // Re-enters the list. When DeleteWindow is what closed this window, the window is already
        // gone, so this call removes nothing.
        TheApp().DeleteWindow(App::Handle(this));
    }
};

class WindowList : public ::testing::Test {
protected:
    void SetUp() override
    {
        App &app = TheApp();
        app.ResetWindowList();
        saved = app.QuitRequest;
        // The handler is replaced for the test, and the saved one is put back in TearDown.
        app.QuitRequest = [this] { ++quits; };
        app.IsEmptyDocument = [](QWidget *w) {
            auto *d = dynamic_cast<FakeDocument *>(w);
            return d && d->NoData;
        };
    }
    void TearDown() override
    {
        App &app = TheApp();
        app.QuitRequest = saved;
        for (auto &w : windows)
            w->hide();
        // The windows are hidden first. The unique_ptrs destroy them after TearDown, when the
        // fixture's members go.
        app.ResetWindowList();
    }
    FakeDocument *open(bool noData = false, const QString &title = QStringLiteral("Doc"))
    {
        windows.push_back(std::make_unique<FakeDocument>(noData));
        FakeDocument *w = windows.back().get();
        // The window is registered before it is shown, and AddWindow is where the two-window
        // emptiness check below happens.
        TheApp().AddWindow(w, title);
        w->show();
        return w;
    }
    QStringList menuTexts() const
    {
        QStringList texts;
        for (const WindowMenuItem &item : TheApp().WindowMenuItems())
            texts << item.Text;
        return texts;
    }

    std::vector<std::unique_ptr<FakeDocument>> windows;
    std::function<void()> saved;
    int quits = 0;
};

}   // namespace

TEST_F(WindowList, GrowsByFiveKeepingAFreeSlot)
{
    App &app = TheApp();
    EXPECT_EQ(app.WindowArrayLength(), 5);
    EXPECT_EQ(app.WindowArraySize(), 5);
    for (int i = 1; i <= 10; ++i) {
        open();
        EXPECT_EQ(app.GetWindowCounter(), i);
        EXPECT_GT(app.WindowArraySize(), i) << "no free slot after " << i;
        if (i == 4) {
            EXPECT_EQ(app.WindowArrayLength(), 5);
        }
        if (i == 5) {
            EXPECT_EQ(app.WindowArrayLength(), 10);
            EXPECT_EQ(app.WindowArraySize(), 11);
        }
    }
    EXPECT_EQ(app.WindowArrayLength(), 15);
    EXPECT_EQ(app.WindowArraySize(), 16);
    // Removing never shrinks it.
    app.DeleteWindow(App::Handle(windows[0].get()));
    EXPECT_EQ(app.WindowArrayLength(), 15);
    EXPECT_EQ(app.GetWindowCounter(), 9);
}

TEST_F(WindowList, RemovingAMiddleWindowClosesItAndMovesTheRestUp)
{
    App &app = TheApp();
    FakeDocument *a = open(false, "A");
    FakeDocument *b = open(false, "B");
    FakeDocument *c = open(false, "C");
    FakeDocument *d = open(false, "D");
    // Removing B shifts C and D up one place, leaving slot 3 empty and the menu in the same order.
    app.DeleteWindow(App::Handle(b));
    EXPECT_EQ(app.GetWindowCounter(), 3);
    EXPECT_EQ(app.Windows(), (QVector<QWidget *> {a, c, d}));
    EXPECT_EQ(app.WindowAt(3), nullptr);
    EXPECT_EQ(menuTexts(), (QStringList {"A", "C", "D"}));
    EXPECT_FALSE(b->isVisible());
    // Its close notice came back through DeleteWindow and found nothing more.
    EXPECT_EQ(b->closeEvents, 1);
    EXPECT_EQ(app.GetWindowCounter(), 3);
    EXPECT_EQ(quits, 0);
}

TEST_F(WindowList, ClosingByTheCloseBoxLeavesTheListOnce)
{
    App &app = TheApp();
    FakeDocument *a = open(false, "A");
    FakeDocument *b = open(false, "B");
    // Through the close box, closeEvent calling DeleteWindow is what removes the window.
    b->close();
    EXPECT_EQ(b->closeEvents, 1);
    EXPECT_EQ(app.Windows(), (QVector<QWidget *> {a}));
    EXPECT_EQ(menuTexts(), QStringList {"A"});
    EXPECT_EQ(quits, 0);
    // Closing the last window empties the list, and reaching zero asks for the quit once.
    a->close();
    EXPECT_EQ(app.GetWindowCounter(), 0);
    EXPECT_TRUE(menuTexts().isEmpty());
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowList, EmptyFirstWindowGivesWayToTheSecond)
{
    App &app = TheApp();
    // Start-up's empty window, then a real document.
    FakeDocument *empty = open(true, "Coinharbor Data");
    FakeDocument *doc = open(false, "Home.xml");
    EXPECT_EQ(app.Windows(), (QVector<QWidget *> {doc}));
    EXPECT_EQ(menuTexts(), QStringList {"Home"});
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(empty->closeEvents, 1);
    EXPECT_EQ(quits, 0);
}

TEST_F(WindowList, OnlyTheFirstOfExactlyTwoIsTested)
{
    App &app = TheApp();
    // File New on top of an empty window: the new one is empty too, but only
    // position 0 is tested, so the older window goes.
    FakeDocument *first = open(true, "Coinharbor Data");
    FakeDocument *second = open(true, "Coinharbor1");
    EXPECT_EQ(app.Windows(), (QVector<QWidget *> {second}));
    EXPECT_EQ(first->closeEvents, 1);
    app.ResetWindowList();

    // A real document first: nothing goes.
    FakeDocument *real = open(false, "A");
    FakeDocument *blank = open(true, "B");
    EXPECT_EQ(app.Windows(), (QVector<QWidget *> {real, blank}));
    app.ResetWindowList();

    // Three windows: no test at all, even with an empty window first.
    FakeDocument *e1 = open(false, "X");
    FakeDocument *e2 = open(false, "Y");
    // e1 becomes empty only after the two-window check has passed, and the third AddWindow makes
    // no check.
    e1->NoData = true;
    FakeDocument *e3 = open(false, "Z");
    EXPECT_EQ(app.Windows(), (QVector<QWidget *> {e1, e2, e3}));
}

TEST_F(WindowList, MenuTextDropsAFinalDotXml)
{
    const struct {
        const char *title;
        const char *text;
    } cases[] = {{"Home.xml", "Home"}, {"Home.XML", "Home.XML"}, {"Coinharbor Data", "Coinharbor Data"},
                 {".xml", ""},         {"xml", "xml"},           {"a.xml.xml", "a.xml"}};
    for (const auto &c : cases)
        open(false, c.title);
    QStringList expected;
    for (const auto &c : cases)
        expected << c.text;
    EXPECT_EQ(menuTexts(), expected);
}

TEST_F(WindowList, UnknownHandleRemovesNothingButStillQuitsAtZero)
{
    App &app = TheApp();
    FakeDocument *a = open();
    // An unregistered handle removes nothing. With one window left the count is not zero, so there
    // is no quit.
    app.DeleteWindow(App::Handle(a) + 12345);
    EXPECT_EQ(app.GetWindowCounter(), 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(quits, 0);
    app.DeleteWindow(App::Handle(a));
    // The window's own close notice asks again; a quit already asked for is not repeated.
    EXPECT_EQ(quits, 1);
    // The count is zero again, but a quit was already requested, so none is added. ResetWindowList
    // clears that, and the next call at zero asks again.
    app.DeleteWindow(424242);
    EXPECT_EQ(quits, 1);
    app.ResetWindowList();
    app.DeleteWindow(424242);
    EXPECT_EQ(quits, 2);
}

TEST_F(WindowList, WindowWithoutMenuItemIsNotClosed)
{
    FakeDocument stranger;
    stranger.show();
    // CloseThisWindow leaves alone a window the list has no menu item for. The window is neither
    // closed nor sent a close event.
    TheApp().CloseThisWindow(&stranger);
    EXPECT_TRUE(stranger.isVisible());
    EXPECT_EQ(stranger.closeEvents, 0);
    stranger.hide();
}

TEST_F(WindowList, WindowNumbersAndCountsFollowTheOpenWindows)
{
    App &app = TheApp();
    FakeDocument *a = open(false, "A");
    FakeDocument *b = open(false, "B");
    EXPECT_GE(app.GetWindowNo(App::Handle(a)), 0);
    EXPECT_GE(app.GetWindowNo(App::Handle(b)), 0);
    EXPECT_NE(app.GetWindowNo(App::Handle(a)), app.GetWindowNo(App::Handle(b)));
    // -1 marks a handle that is not in the list.
    EXPECT_EQ(app.GetWindowNo(-7), -1);
    const int before = app.GetWindowCount();
    EXPECT_GE(before, 2);
    app.DeleteWindow(App::Handle(b));
    EXPECT_EQ(app.GetWindowCount(), before - 1);
    EXPECT_EQ(app.GetWindowNo(App::Handle(b)), -1);
    // Hidden registered windows still count.
    a->hide();
    EXPECT_GE(app.GetWindowNo(App::Handle(a)), 0);
    EXPECT_EQ(app.ProgramWindowCount(), 1);
}

TEST_F(WindowList, WindowMenuListsAndRaisesTheWindows)
{
    FakeDocument *a = open(false, "A.xml");
    open(false, "B");
    a->hide();
    QMenu menu;
    // There is one action per registered window, hidden ones included, with .xml dropped.
    // Triggering A's action shows A again.
    TheApp().FillWindowMenu(&menu);
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "A");
    EXPECT_EQ(actions[1]->text(), "B");
    EXPECT_TRUE(actions[0]->isEnabled());
    actions[0]->trigger();
    EXPECT_TRUE(a->isVisible());
}
