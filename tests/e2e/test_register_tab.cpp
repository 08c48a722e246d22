// Tab on the register's page follows the screen, top to bottom and each row
// left to right: the account popup and year above the list, the list, then
// Print, New, Edit, Delete and the final balance under it.

#include "controls/TabPanel.h"
#include "support/BooksByKeys.h"

#include <QTabBar>

namespace {

using RegisterTab = OnBooks;

TEST_F(RegisterTab, FollowsTheScreenUnderTheRegister)
{
    chooseFirstRow(w->TransListBox);   // Edit and Delete take the keys
    ASSERT_TRUE(w->EditTrans->isEnabled() && w->DeleteTrans->isEnabled());
    QWidget *page = w->ViewTabPanel->page(0);
    const std::map<const QWidget *, QString> names = {
        {w->AccountMenu, "AccountMenu"}, {w->AVYear, "AVYear"},         {w->InitialField, "InitialField"},
        {w->TransListBox, "TransListBox"}, {w->PrintTrans, "Print"},     {w->NewTrans, "New"},
        {w->EditTrans, "Edit"},          {w->DeleteTrans, "Delete"},    {w->FinalField, "FinalField"}};
    // From the first control of the page round it and off it.
    w->AccountMenu->setFocus(Qt::TabFocusReason);
    Settle();
    QStringList order {"AccountMenu"};
    QList<QWidget *> stops {w->AccountMenu};
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Tab);
        QWidget *at = QApplication::focusWidget();
        if (!at || !page->isAncestorOf(at))
            break;
        const auto it = names.find(at);
        order << (it == names.end() ? at->objectName() : it->second);
        stops << at;
    }
    EXPECT_EQ(order.join(u' ').toStdString(),
              "AccountMenu AVYear InitialField TransListBox Print New Edit Delete FinalField");
    // Each stop stands after the one before on screen: lower, or on the same
    // row further right.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QPoint a = stops[i - 1]->mapTo(w, QPoint()), b = stops[i]->mapTo(w, QPoint());
        EXPECT_TRUE(b.y() > a.y() + 4 || (std::abs(b.y() - a.y()) <= 4 && b.x() > a.x()))
            << order[i - 1].toStdString() << " then " << order[i].toStdString();
    }
    // Shift+Tab runs the same way back, and from the popup to the page's tab.
    QStringList back;
    for (int i = 0; i < 9; ++i) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        const auto it = names.find(QApplication::focusWidget());
        back.prepend(it == names.end() ? QStringLiteral("?") : it->second);
    }
    EXPECT_EQ(back.join(u' ').toStdString(),
              "AccountMenu AVYear InitialField TransListBox Print New Edit Delete FinalField");
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->ViewTabPanel->tabBar());
}

}   // namespace
