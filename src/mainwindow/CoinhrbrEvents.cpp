// The main window's control events, bound section by section: each event
// calls its handler in `handlers` (unset: nothing happens) or the window's own.

#include "mainwindow/Coinhrbr.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

namespace {

using Handlers = Coinhrbr::Handlers;

// Keeps a button disabled while its handler is unset.
class UnboundButtonGuard : public QObject {
public:
    // Parented to the button, so the guard is destroyed with it. It does not install itself:
    // guardUnbound does that.
    UnboundButtonGuard(QPushButton *button, std::function<bool()> bound)
        : QObject(button), m_button(button), m_bound(std::move(bound))
    { }

protected:
    // Acts only when the button has just become enabled while its handler is still unset, and then
    // disables it again. That second change arrives with isEnabled() false, so it passes through
    // without looping. Returning false lets the button see every event as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::EnabledChange && m_button->isEnabled()
            && !m_bound())
            m_button->setEnabled(false);
        return false;
    }

private:
    QPushButton *m_button;
    // Asked again at each enabling, so a handler bound after the guard is installed is seen
    // without reinstalling anything.
    std::function<bool()> m_bound;
};

// The wheel over the graph turns its scroll bar, as it would over the bar.
class WheelToScrollBar : public QObject {
public:
    // Parented to the watched widget, so the filter lives exactly as long as the widget it
    // watches.
    WheelToScrollBar(QWidget *over, QScrollBar *bar) : QObject(over), m_bar(bar)
    {
        over->installEventFilter(this);
    }

protected:
    // Forwards wheel events only while the bar is enabled, and returns true so the graph itself
    // never sees them. With the bar disabled, the wheel reaches the graph as it normally would.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !m_bar->isEnabled())
            return false;
        QCoreApplication::sendEvent(m_bar, event);
        return true;
    }

private:
    QScrollBar *m_bar;
};

// The handler is read through the member pointer at click time, not at bind time, so a handler
// assigned after binding is still called. The button is the connection's context, so the
// connection ends with the button.
void clickTo(QPushButton *b, std::function<void()> Handlers::*slot, Handlers *hs)
{
    QObject::connect(b, &QPushButton::clicked, b, [hs, slot] {
        if (hs->*slot)
            (hs->*slot)();
    });
}

// Printing and the summary views' Edit have no handler until their
// subsystems bind one (in the window's binder, before any list is filled):
// until then these buttons never offer themselves, whatever the rules that
// enable them say.
void guardUnbound(QPushButton *b, std::function<void()> Handlers::*slot, Handlers *hs)
{
    // The filter goes in first. The setEnabled(false) below then raises a change that the filter
    // ignores, since the button is no longer enabled.
    b->installEventFilter(new UnboundButtonGuard(b, [hs, slot] { return bool(hs->*slot); }));
    if (!(hs->*slot))
        b->setEnabled(false);
}

// Like clickTo: the slot is looked up at each double click, and an unset slot makes the double
// click do nothing.
void dblTo(ListBox *lb, std::function<void()> Handlers::*slot, Handlers *hs)
{
    QObject::connect(lb, &ListBox::doubleClick, lb, [hs, slot] {
        if (hs->*slot)
            (hs->*slot)();
    });
}

// The Delete key of a list is its Delete button: the same command, with the
// same question, and only while the button offers itself.
void deleteKeyTo(ListBox *lb, QPushButton *button)
{
    // click() emits clicked, so the key runs through the same clickTo connection as a mouse click.
    // A disabled button, including one held off by the guard, ignores the key.
    QObject::connect(lb, &ListBox::deleteKey, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

// The handler's bool result is discarded here; only its side effects count.
void cellClickTo(ListBox *lb, std::function<bool(int, int, int, int)> Handlers::*slot, Handlers *hs)
{
    QObject::connect(lb, &ListBox::cellClick, lb, [hs, slot](int r, int c, int x, int y) {
        if (hs->*slot)
            (hs->*slot)(r, c, x, y);
    });
}

void dragTo(ListBox *lb, std::function<bool(int, int)> Handlers::*slot, Handlers *hs)
{
    // Assigns a callback rather than connecting a signal, so this replaces any earlier
    // onDragReorderRows. An unset handler answers false, which refuses the reorder.
    lb->onDragReorderRows = [hs, slot](int from, int to) { return (hs->*slot) ? (hs->*slot)(from, to) : false; };
}

void changeTo(PopupMenu *p, std::function<void()> Handlers::*slot, Handlers *hs)
{
    // The new index is dropped; the handler takes no argument.
    QObject::connect(p, &PopupMenu::change, p, [hs, slot](int) {
        if (hs->*slot)
            (hs->*slot)();
    });
}

}   // namespace

// Guarding comes after the binding calls, and the guard depends only on whether a handler is set.
// Calling this more than once would connect each control again, and one click would then run its
// handler twice.
void Coinhrbr::bindControlEvents()
{
    bindEnvironmentEvents();
    bindAccountViewEvents();
    bindCategoryMonthEvents();
    bindMonthSummaryEvents();
    bindCategorySummaryEvents();
    guardUnboundButtons();
    bindSplitterEvents();
}

void Coinhrbr::bindEnvironmentEvents()
{
    Handlers *h = &handlers;
    dragTo(AccountListBox, &Handlers::AccountListBox_DragReorderRows, h);
    cellClickTo(AccountListBox, &Handlers::AccountListBox_CellClick, h);
    dblTo(AccountListBox, &Handlers::AccountListBox_DoubleClick, h);
    dragTo(CatListBox, &Handlers::CatListBox_DragReorderRows, h);
    cellClickTo(CatListBox, &Handlers::CatListBox_CellClick, h);
    dblTo(CatListBox, &Handlers::CatListBox_DoubleClick, h);
    deleteKeyTo(AccountListBox, DelAcButton);
    deleteKeyTo(CatListBox, DelCatButton);
    clickTo(NewAcButton, &Handlers::NewAcButton_Action, h);
    clickTo(EditAcButton, &Handlers::EditAcButton_Action, h);
    clickTo(DelAcButton, &Handlers::DelAcButton_Action, h);
    clickTo(NewCatButton, &Handlers::NewCatButton_Action, h);
    clickTo(EditCatButton, &Handlers::EditCatButton_Action, h);
    clickTo(DelCatButton, &Handlers::DelCatButton_Action, h);
    clickTo(PrintSumA, &Handlers::PrintSumA_Action, h);
    clickTo(PrintSumB, &Handlers::PrintSumB_Action, h);
}

void Coinhrbr::bindAccountViewEvents()
{
    Handlers *h = &handlers;
    // Tab changes go to the window's own method, never through handlers.
    connect(ViewTabPanel, &TabPanel::change, this, &Coinhrbr::ViewTabPanel_Change);
    dragTo(TransListBox, &Handlers::TransListBox_DragReorderRows, h);
    // Bound inline because no helper takes the two-argument cellAction signal; it uses the same
    // unset check as the helpers.
    connect(TransListBox, &ListBox::cellAction, this, [this](int r, int c) {
        if (handlers.TransListBox_CellAction)
            handlers.TransListBox_CellAction(r, c);
    });
    cellClickTo(TransListBox, &Handlers::TransListBox_CellClick, h);
    dblTo(TransListBox, &Handlers::TransListBox_DoubleClick, h);
    deleteKeyTo(TransListBox, DeleteTrans);
    clickTo(NewTrans, &Handlers::NewTrans_Action, h);
    clickTo(EditTrans, &Handlers::EditTrans_Action, h);
    clickTo(DeleteTrans, &Handlers::DeleteTrans_Action, h);
    // The account popup always uses the window's own method, whatever handlers holds.
    connect(AccountMenu, &PopupMenu::change, this, [this](int) { AccountMenu_Change(); });
    connect(InitialField, &ListBox::doubleClick, this, &Coinhrbr::InitialField_DoubleClick);
    connect(FinalField, &ListBox::doubleClick, this, &Coinhrbr::FinalField_DoubleClick);
    clickTo(PrintTrans, &Handlers::PrintTrans_Action, h);
}

void Coinhrbr::bindCategoryMonthEvents()
{
    Handlers *h = &handlers;
    changeTo(CatTMenu, &Handlers::CatTMenu_Change, h);
    changeTo(CatMMenu, &Handlers::CatMMenu_Change, h);
    cellClickTo(CatTListBox, &Handlers::CatTListBox_CellClick, h);
    dblTo(CatTListBox, &Handlers::CatTListBox_DoubleClick, h);
    clickTo(EditCM, &Handlers::EditCM_Action, h);
    clickTo(PrintCM, &Handlers::PrintCM_Action, h);
    connect(BackButton, &BevelButton::action, this, [this] {
        if (handlers.BackButton_Action)
            handlers.BackButton_Action();
    });
}

void Coinhrbr::bindMonthSummaryEvents()
{
    Handlers *h = &handlers;
    changeTo(MonthMenu, &Handlers::MonthMenu_Change, h);
    dblTo(MonthLB, &Handlers::MonthLB_DoubleClick, h);
    clickTo(PrintMV, &Handlers::PrintMV_Action, h);
    dblTo(YTotalField, &Handlers::YTotalField_DoubleClick, h);
    dblTo(MTotalField, &Handlers::MTotalField_DoubleClick, h);
    dblTo(BTotalField, &Handlers::BTotalField_DoubleClick, h);
}

void Coinhrbr::bindCategorySummaryEvents()
{
    Handlers *h = &handlers;
    dblTo(YTDField, &Handlers::YTDField_DoubleClick, h);
    dblTo(AveField, &Handlers::AveField_DoubleClick, h);
    dblTo(TotField, &Handlers::TotField_DoubleClick, h);
    changeTo(CategoryMenu, &Handlers::CategoryMenu_Change, h);
    dblTo(CategoryLB, &Handlers::CategoryLB_DoubleClick, h);
    // Without a CatCanvas_Paint handler, the canvas paints nothing of its own through this
    // callback.
    CatCanvas->onPaint = [this](QPainter &p) {
        if (handlers.CatCanvas_Paint)
            handlers.CatCanvas_Paint(p);
    };
    // Owned by CatCanvas through its parent, so the bare new is released with the canvas.
    new WheelToScrollBar(CatCanvas, CatScrollBar);
    // Wheel turns forwarded from the graph change the value too, so they also reach this handler.
    connect(CatScrollBar, &QScrollBar::valueChanged, this, [this] {
        if (handlers.CatScrollBar_ValueChanged)
            handlers.CatScrollBar_ValueChanged();
    });
    clickTo(PrintCV, &Handlers::PrintCV_Action, h);
}

// Seven buttons are guarded: the six Print buttons and EditCM. The account and category New, Edit
// and Delete buttons are left to their own enabling rules.
void Coinhrbr::guardUnboundButtons()
{
    Handlers *h = &handlers;
    guardUnbound(PrintSumA, &Handlers::PrintSumA_Action, h);
    guardUnbound(PrintSumB, &Handlers::PrintSumB_Action, h);
    guardUnbound(PrintTrans, &Handlers::PrintTrans_Action, h);
    guardUnbound(PrintCM, &Handlers::PrintCM_Action, h);
    guardUnbound(PrintMV, &Handlers::PrintMV_Action, h);
    guardUnbound(PrintCV, &Handlers::PrintCV_Action, h);
    guardUnbound(EditCM, &Handlers::EditCM_Action, h);
}

void Coinhrbr::bindSplitterEvents()
{
    // Each MouseDown returns true, and each drag adds its y to WinCentre before redrawing, so the
    // three lines act as one splitter.
    HLine2->onMouseDown = [this](int x, int y) { return HLine2_MouseDown(x, y); };
    HLine4->onMouseDown = [this](int x, int y) { return HLine4_MouseDown(x, y); };
    HLine6->onMouseDown = [this](int x, int y) { return HLine6_MouseDown(x, y); };
    HLine2->onMouseDrag = [this](int x, int y) { HLine2_MouseDrag(x, y); };
    HLine4->onMouseDrag = [this](int x, int y) { HLine4_MouseDrag(x, y); };
    HLine6->onMouseDrag = [this](int x, int y) { HLine6_MouseDrag(x, y); };
    // The triangle switches between wide and narrow mode through the window's own method.
    connect(ScreenTriangle, &DisclosureTriangle::action, this, &Coinhrbr::ScreenTriangle_Action);
}
