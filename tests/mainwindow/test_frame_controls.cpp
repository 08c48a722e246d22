// A newly built main window: its controls, their states, the modified mark,
// the view popups and the default button.

#include "controls/Title.h"
#include "mainwindow/FrameGeometry.h"
#include "support/Accessible.h"
#include "support/FrameFixture.h"
#include "support/Heard.h"
#include "support/Printers.h"

#include <QClipboard>
#include <QTest>

// Checks a freshly built window against its layout. Every listed name must resolve to a control,
// an unknown name must give null, and the window must start hidden with all three tab panels on
// page 0.
TEST_F(FrameTest, NewWindowMatchesItsDesign)
{
    auto w = openWindow(true);
    // The size check guards the name list itself: adding or removing a control means changing this
    // count, because the loop below would pass for any subset of the controls.
    ASSERT_EQ(Coinhrbr::ControlNames().size(), 77);
    for (const QString &name : Coinhrbr::ControlNames())
        ASSERT_NE(w->control(name), nullptr) << name.toStdString();
    EXPECT_EQ(w->control("NoSuchControl"), nullptr);
    EXPECT_FALSE(w->isVisible());
    // The "[*]" is Qt's placeholder for the modified mark; the stored title keeps it literally,
    // and the mark appears in its place only while the window is modified.
    EXPECT_EQ(w->windowTitle(), "Coinharbor[*]");
    EXPECT_EQ(w->MainTabPanel->value(), 0);
    EXPECT_EQ(w->ViewTabPanel->value(), 0);
    EXPECT_EQ(w->CatTabPanel->value(), 0);
    // NewAcButton is the only push button enabled.
    QStringList enabled;
    // Walks every named control and keeps the enabled push buttons; qobject_cast gives null for
    // any other kind of control, so those are skipped.
    for (const QString &name : Coinhrbr::ControlNames())
        if (auto *b = qobject_cast<QPushButton *>(w->control(name)); b && b->isEnabled())
            enabled << name;
    EXPECT_EQ(enabled, QStringList {"NewAcButton"});
    // BackButton is enabled but is not in the push-button list above, so its enabled state needs
    // its own check.
    EXPECT_TRUE(w->BackButton->isEnabled());
    EXPECT_TRUE(w->CatMMenu->isHidden());
    EXPECT_TRUE(w->BudgetText->isHidden());
    EXPECT_TRUE(w->YAvField->isHidden());
    // The month summary's three net fields stand in one row in one face and size.
    for (ListBox *net : {w->BTotalField, w->YTotalField})
        EXPECT_EQ(net->font().toString(), w->MTotalField->font().toString()) << net->objectName().toStdString();
    // The account popup is not empty at build: it holds the one "All Accounts" row before any
    // account is loaded.
    EXPECT_EQ(w->AccountMenu->rowCount(), 1);
    EXPECT_EQ(w->AccountMenu->text(), "All Accounts");
    EXPECT_EQ(w->DataT->text(), "No data loaded");
    for (QLabel *y : {w->AVYear, w->CMYear, w->MSYear, w->CSYear})
        EXPECT_EQ(y->text(), "0000");
    // This also covers the balance and summary fields, which are ListBoxes, so every figure box
    // starts with no rows.
    for (const QString &name : Coinhrbr::ControlNames())
        if (auto *lb = qobject_cast<ListBox *>(w->control(name))) {
            EXPECT_EQ(lb->rowCount(), 0) << name.toStdString();
        }
    // A list index of -1 means no row is selected, which is the only possible state for a popup
    // with no rows.
    for (PopupMenu *p : {w->CatTMenu, w->CatMMenu, w->MonthMenu, w->CategoryMenu}) {
        EXPECT_EQ(p->rowCount(), 0);
        EXPECT_EQ(p->listIndex(), -1);
    }
    EXPECT_EQ(w->TransListBox->columnCount(), 12);
    EXPECT_EQ(w->MonthLB->columnCount(), 7);
    // MonthLB has seven columns, but the sixth (index 5) is built hidden and must stay hidden.
    EXPECT_TRUE(w->MonthLB->isColumnHidden(5));
    EXPECT_EQ(w->BackButton->iconVerticalOffset(), 8);
    EXPECT_FALSE(w->BackButton->iconPicture().isNull());
    // The page step equals the maximum, so one page step moves the graph from its top (0) to its
    // bottom (100).
    EXPECT_EQ(w->CatScrollBar->maximum(), 100);
    EXPECT_EQ(w->CatScrollBar->value(), 0);   // the graph's top
    EXPECT_EQ(w->CatScrollBar->pageStep(), 100);
}

// Visibility only becomes meaningful after show() and an event pass; on a hidden window, isVisible
// is false for every control.
TEST_F(FrameTest, ControlsOfAPageShowOnlyWithIt)
{
    auto w = openWindow(true);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->TransListBox->isVisible());
    EXPECT_FALSE(w->CatTListBox->isVisible());
    EXPECT_FALSE(w->CatListBox->isVisible());
    // Any page change, even to page 0, makes the month popup available; it
    // shows only on its own page.
    w->ViewTabPanel->setValue(0);
    // isHidden is false because nothing hides the popup any more, yet isVisible stays false
    // because page 0 is not the popup's page.
    EXPECT_FALSE(w->CatMMenu->isHidden());
    EXPECT_FALSE(w->CatMMenu->isVisible());
    w->ViewTabPanel->setValue(1);
    EXPECT_TRUE(w->CatMMenu->isVisible());
    EXPECT_FALSE(w->TransListBox->isVisible());
    // Page 3 holds its own tab panel, and the canvas shows only on that inner panel's page 1,
    // while CategoryLB on the other inner page is hidden.
    w->ViewTabPanel->setValue(3);
    w->CatTabPanel->setValue(1);
    EXPECT_TRUE(w->CatCanvas->isVisible());
    EXPECT_FALSE(w->CategoryLB->isVisible());
}

// Each step feeds WindowModified and checks both flags and the title mark. Data and XML change
// only their own flag, All sets or clears both, and the mark is on while either flag is set. For
// example, step 2 clears XML but leaves Data true, so the mark stays on.
TEST_F(FrameTest, WindowModifiedSetsFlagsAndMark)
{
    auto w = openWindow(true);
    struct Step {
        Changed kind;
        bool flag;
        bool data, xml;
    } steps[] = {
        {Changed::Data, true, true, false}, {Changed::XML, false, true, false}, {Changed::All, false, false, false},
        {Changed::XML, true, false, true},  {Changed::Data, true, true, true},  {Changed::Data, false, false, true},
        {Changed::All, true, true, true},   {Changed::All, false, false, false},
    };
    int step = 0;
    for (const Step &s : steps) {
        ++step;
        w->WindowModified(s.kind, s.flag);
        EXPECT_EQ(w->DirtyData, s.data) << "step " << step;
        EXPECT_EQ(w->DirtyXml, s.xml) << "step " << step;
        EXPECT_EQ(w->isWindowModified(), s.data || s.xml) << "step " << step;
    }
    // A flag set directly shows at the next call, even one that changes nothing.
    w->DirtyData = true;
    // Writing DirtyData directly does not touch the mark; the mark is updated only when
    // WindowModified next runs.
    EXPECT_FALSE(w->isWindowModified());
    w->WindowModified(Changed::XML, false);
    EXPECT_TRUE(w->isWindowModified());
}

// A new title that carries its own "[*]" keeps the modified mark, and TitleText returns that title
// with the placeholder intact.
TEST_F(FrameTest, ModifiedMarkSurvivesTitleChanges)
{
    auto w = openWindow(true);
    w->WindowModified(Changed::Data, true);
    w->show();
    SetTitle(w.get(), "My Data [*] file");
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_EQ(TitleText(w.get()), "My Data [*] file");
}

TEST_F(FrameTest, SetMenusListsCategoriesAndTheMonthsReached)
{
    auto w = openWindow(true);
    // Appends three categories numbered 1, 2 and 3, each taking the count so far plus one.
    for (const char *name : {"Food", "Rent", "Salary"}) {
        Category c;
        c.Description = name;
        c.CatNo = w->CategoryCount + 1;
        w->AppendCategory(c);
    }
    // Each case gives a start month and a month count. The expected names start at that month,
    // wrap past December back to January, and stop after the given count. For example, start 4
    // with 3 months gives April, May and June, and a count of 0 gives no months at all.
    struct Case {
        int start, months;
        QStringList full;
    } cases[] = {
        {1,
         12,
         {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"}},
        {7,
         12,
         {"July", "August", "September", "October", "November", "December", "January", "February", "March",
          "April", "May", "June"}},
        {12,
         12,
         {"December", "January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November"}},
        {4, 3, {"April", "May", "June"}},
        {1, 0, {}},
    };
    for (const Case &c : cases) {
        w->StartMonth = c.start;
        w->Months = c.months;
        // A selection is made before each SetMenus call, so that the check at the end of the loop
        // shows SetMenus resets the selection to -1 in every popup.
        w->CatTMenu->setListIndex(1);
        w->SetMenus();
        // CatMMenu always has one extra leading row, "All months". With 0 months it holds only
        // that row.
        ASSERT_EQ(w->CatMMenu->rowCount(), c.full.size() + 1);
        EXPECT_EQ(w->CatMMenu->list(0), "   All months");
        ASSERT_EQ(w->MonthMenu->rowCount(), c.full.size());
        ASSERT_EQ(w->CategoryLB->rowCount(), c.full.size());
        for (int k = 0; k < c.full.size(); ++k) {
            EXPECT_EQ(w->MonthMenu->list(k), "   " + c.full[k]);
            EXPECT_EQ(w->CatMMenu->list(k + 1), "   " + c.full[k]);
            // Each summary row is labelled with the first three letters of its month, indented by
            // three spaces like the popup entries.
            EXPECT_EQ(w->CategoryLB->cell(k, 0), "   " + c.full[k].left(3));
        }
        // The category popups are filled in the order the categories were appended, so index 2 is
        // the third category, Salary.
        EXPECT_EQ(w->CatTMenu->rowCount(), 3);
        EXPECT_EQ(w->CategoryMenu->list(2), "Salary");
        for (PopupMenu *p : {w->CatTMenu, w->CatMMenu, w->MonthMenu, w->CategoryMenu})
            EXPECT_EQ(p->listIndex(), -1);
    }
    // "May" is already three letters long, so the short form is just the three-space indent
    // followed by the whole name.
    EXPECT_EQ(FrameGeometry::ShortMonthName(5), "   May");
    EXPECT_EQ(FrameGeometry::CounterMonth(24), 0);
}

// The handlers are attached after a first SetMenus, and the list is cleared after the setup
// selections, so only what the second SetMenus triggers is recorded.
TEST_F(FrameTest, SetMenusRunsThePopupsChangeHandlersOnTheWay)
{
    auto w = openWindow(true);
    Category c;
    c.Description = "Food";
    c.CatNo = 1;
    w->AppendCategory(c);
    w->StartMonth = 1;
    w->Months = 2;
    w->SetMenus();
    QStringList ran;
    w->handlers.CatTMenu_Change = [&] { ran << QString("CatT:%1").arg(w->CatTMenu->listIndex()); };
    w->handlers.CategoryMenu_Change = [&] { ran << QString("Cat:%1").arg(w->CategoryMenu->listIndex()); };
    w->handlers.MonthMenu_Change = [&] { ran << QString("Month:%1").arg(w->MonthMenu->listIndex()); };
    w->CatTMenu->setListIndex(-1);
    w->CategoryMenu->setListIndex(0);
    w->MonthMenu->setListIndex(1);
    ran.clear();
    w->SetMenus();
    // Each popup's change handler runs once, in the order CatTMenu, CategoryMenu, MonthMenu. Each
    // entry records the index its popup holds when its handler runs: 0 for CatTMenu, and -1 for
    // the other two after their selections of 0 and 1 are cleared.
    EXPECT_EQ(ran, (QStringList {"CatT:0", "Cat:-1", "Month:-1"}));
}

TEST_F(FrameTest, ReturnPressesNewWhileItIsEnabled)
{
    auto w = openWindow(true);
    w->show();
    // The key click goes to the active window, so the window has to be shown and activated before
    // Return can reach a default button.
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    int presses = 0;
    w->handlers.NewTrans_Action = [&] { ++presses; };
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_EQ(presses, 0);   // disabled at build
    w->NewTrans->setEnabled(true);
    // Once NewTrans is enabled, the same Return key fires its action exactly once.
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_EQ(presses, 1);
}

// Every handler appends to one shared list, so the final comparison checks both that each event
// reached its handler and the order in which they fired.
TEST_F(FrameTest, ControlEventsReachTheirBoundHandlers)
{
    auto w = openWindow(true);
    QStringList ran;
    w->handlers.NewAcButton_Action = [&] { ran << "NewAc"; };
    w->handlers.BackButton_Action = [&] { ran << "Back"; };
    w->handlers.TransListBox_DragReorderRows = [&](int f, int t) {
        ran << QString("Drag %1 %2").arg(f).arg(t);
        return true;
    };
    w->handlers.TransListBox_CellAction = [&](int r, int c) { ran << QString("Tick %1 %2").arg(r).arg(c); };
    w->handlers.CatScrollBar_ValueChanged = [&] { ran << "Scroll"; };
    w->NewAcButton->click();
    w->BackButton->click();
    w->EditAcButton->setEnabled(true);
    w->EditAcButton->click();   // no handler: nothing happens
    for (int i = 0; i < 3; ++i)
        w->TransListBox->addRow(" ");
    // Column 0 is made a checkbox column before its check state is set, and the cell handler then
    // reports the row and column, here 1 and 0.
    w->TransListBox->setColumnType(0, ListBox::ColumnType::CheckBox);
    // Moving row 0 to position 2 reaches the drag handler with those same two numbers.
    w->TransListBox->reorderRow(0, 2);
    w->TransListBox->model()->setData(w->TransListBox->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    w->CatScrollBar->setValue(40);
    EXPECT_EQ(ran, (QStringList {"NewAc", "Back", "Drag 0 2", "Tick 1 0", "Scroll"}));
}

TEST_F(FrameTest, BalanceFieldsCopyTheirTextOnDoubleClick)
{
    auto w = openWindow(true);
    // The texts are copied exactly as shown, including the currency sign, the thousands comma and
    // the parentheses.
    w->InitialField->addRow("$1,234.56");
    w->FinalField->addRow("($7.00)");
    w->show();
    QApplication::processEvents();
    // The cell's rectangle only exists once the window is shown and laid out, which is why the
    // event pass comes first.
    const QRect cell = w->InitialField->visualRect(w->InitialField->model()->index(0, 0));
    QTest::mouseDClick(w->InitialField->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "$1,234.56");
    // Calling the handler directly copies the selected row, so a row has to be selected first; the
    // mouse path above selects it with its click instead.
    w->FinalField->setListIndex(0);
    w->FinalField_DoubleClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "($7.00)");
}

// Focus goes from control to control as the window reads, panel by panel;
// the lines, the triangle and the Back button never take it. Tab reaches
// the graph's canvas, which a screen reader reads as its words.
TEST_F(FrameTest, KeyboardFocusOrder)
{
    auto w = openWindow(true);
    // The focus chain also includes widgets that never take focus; this helper skips them to find
    // the next real Tab stop.
    auto next = [](QWidget *from) {
        QWidget *n = from->nextInFocusChain();
        while (n && n->focusPolicy() == Qt::NoFocus)
            n = n->nextInFocusChain();
        return n;
    };
    EXPECT_EQ(next(w->CatListBox), w->AccountListBox);
    // Print stands left of New under the accounts and the categories.
    EXPECT_EQ(next(w->AccountListBox), w->PrintSumA);
    EXPECT_EQ(next(w->PrintSumB), w->NewAcButton);
    // After the last category button, focus moves to the tab bar of the view panel rather than to
    // the panel itself.
    EXPECT_EQ(next(w->DelCatButton), w->ViewTabPanel->tabBar());
    EXPECT_EQ(next(w->AccountMenu), w->AVYear);
    EXPECT_EQ(next(w->AVYear), w->InitialField);
    EXPECT_EQ(next(w->InitialField), w->TransListBox);
    EXPECT_EQ(next(w->TransListBox), w->PrintTrans);
    EXPECT_EQ(next(w->DeleteTrans), w->FinalField);
    EXPECT_EQ(next(w->CatTabPanel->tabBar()), w->CategoryLB);
    EXPECT_EQ(next(w->PrintCV), w->TotField);
    EXPECT_EQ(next(w->CatCanvas), w->CatScrollBar);
    // Qt::TabFocus means the canvas takes focus by Tab but not by a mouse click.
    EXPECT_EQ(w->CatCanvas->focusPolicy(), Qt::TabFocus);
    for (QWidget *c : {static_cast<QWidget *>(w->HLine4), static_cast<QWidget *>(w->ScreenTriangle),
                       static_cast<QWidget *>(w->BackButton)})
        EXPECT_EQ(c->focusPolicy(), Qt::NoFocus) << c->objectName().toStdString();
}

// A screen reader names every list, field, popup and button of the window by
// what the screen shows for it: a list by its page's tab, the balance fields
// and the summary totals by the label beside them, a popup by its label (as
// the desktop's bridge names a popup), Back by its label and the triangle by
// the mode it switches to.
TEST_F(FrameTest, ScreenReadersNameEveryListFieldPopupAndButton)
{
    auto w = openWindow(true);
    struct Named {
        QWidget *control;
        const char *name;
    };
    const Named named[] = {
        {w->AccountListBox, "Accounts"},
        {w->CatListBox, "Categories"},
        {w->TransListBox, "Account View"},
        {w->CatTListBox, "Category/Month View"},
        {w->MonthLB, "Month Summary"},
        {w->CategoryLB, "Category Summary"},
        {w->InitialField, "Initial Balance:"},
        {w->FinalField, "Final balance:"},
        {w->TotField, "Total"},
        {w->AveField, "Average"},
        {w->YTDField, "YTD"},
        {w->BTotalField, "Net increase: Budget"},
        {w->MTotalField, "Net increase: Total - Month"},
        {w->YTotalField, "Net increase: Total - YTD"},
        {w->YAvField, "Net increase: Average - Month"},
        {w->BackButton, "Back"},
        {w->NewAcButton, "New Account"},
        {w->EditAcButton, "Edit Account"},
        {w->DelAcButton, "Delete Account"},
        {w->PrintSumA, "Print Accounts and Categories"},
        {w->NewCatButton, "New Category"},
        {w->EditCatButton, "Edit Category"},
        {w->DelCatButton, "Delete Category"},
        {w->PrintSumB, "Print Accounts and Categories"},
        {w->NewTrans, "New Transaction"},
        {w->EditTrans, "Edit Transaction"},
        {w->DeleteTrans, "Delete Transaction"},
        {w->PrintTrans, "Print Transactions"},
        {w->EditCM, "Edit Transaction"},
        {w->PrintCM, "Print Category/Month View"},
        {w->PrintMV, "Print Month Summary"},
        {w->PrintCV, "Print Category Summary"},
    };
    // Each control's accessible name must equal the full phrase in the table, even where the
    // button on screen shows a shorter caption.
    for (const Named &n : named)
        EXPECT_EQ(AccessibleName(n.control), QString::fromLatin1(n.name)) << n.control->objectName().toStdString();
    // The screen keeps its short captions.
    for (QPushButton *b : {w->NewAcButton, w->NewCatButton, w->NewTrans})
        EXPECT_EQ(b->text(), "New");
    for (QPushButton *b : {w->PrintSumA, w->PrintSumB, w->PrintTrans, w->PrintCM, w->PrintMV, w->PrintCV})
        EXPECT_EQ(b->text(), "Print");
    EXPECT_EQ(w->AveTitle->text(), "Ave");
    EXPECT_EQ(w->MSLabel->text(), "Select month ->");
    // Popups are not named directly; each is checked through the label tied to it. Both month
    // popups share "Month", and both category popups share "Category".
    const Named labelled[] = {
        {w->AccountMenu, "Bank Account Number:"},
        {w->CatTMenu, "Category"},
        {w->CatMMenu, "Month"},
        {w->MonthMenu, "Month"},
        {w->CategoryMenu, "Category"},
    };
    for (const Named &n : labelled)
        EXPECT_EQ(AccessibleLabel(n.control), QString::fromLatin1(n.name)) << n.control->objectName().toStdString();

    // The window opened in wide mode.
    EXPECT_EQ(AccessibleName(w->ScreenTriangle), QStringLiteral("Narrow screen"));
    // Each action flips the mode, so the triangle's name alternates, and two calls bring it back
    // to "Narrow screen".
    w->ScreenTriangle_Action();
    EXPECT_EQ(AccessibleName(w->ScreenTriangle), QStringLiteral("Wide screen"));
    w->ScreenTriangle_Action();
    EXPECT_EQ(AccessibleName(w->ScreenTriangle), QStringLiteral("Narrow screen"));
}

// Tab crosses a row of figure boxes as one reads it, left to right: the
// Month Summary's net budget, month and year-to-date, the Category Summary's
// total, average and year-to-date.
TEST_F(FrameTest, TabCrossesTheSummaryBoxesLeftToRight)
{
    auto w = openWindow(true);
    w->show();
    // Pages 2 and 3 are the two summary pages, and each shows exactly three of the six figure
    // boxes.
    for (int page : {2, 3}) {
        w->ViewTabPanel->setValue(page);
        const QList<QWidget *> stops = TabStops(w.get());
        QList<ListBox *> boxes;
        // The boxes are collected in Tab-stop order, not in the order of the inner list, so
        // comparing their x positions tests the Tab order.
        for (QWidget *stop : stops)
            for (ListBox *box : {w->BTotalField, w->MTotalField, w->YTotalField, w->TotField, w->AveField, w->YTDField})
                if (stop == box)
                    boxes << box;
        ASSERT_EQ(boxes.size(), 3) << page;
        EXPECT_LT(boxes[0]->x(), boxes[1]->x()) << page;
        EXPECT_LT(boxes[1]->x(), boxes[2]->x()) << page;
    }
}

// The year each view shows beside its popup is a value Tab reaches, read
// under its caption, so in a file of several years the user can tell which
// one is on screen; the screen shows it as before.
TEST_F(FrameTest, TheYearOfEachViewIsReadUnderItsCaptionByTab)
{
    auto w = openWindow(true);
    // ShowLoadedYear copies the year into the label on every view page, and the loop checks all
    // four of them.
    w->Year = 2026;
    w->StartMonth = 1;
    w->ShowLoadedYear();
    w->show();
    const QLabel *captions[] = {w->AVYearLabel, w->CMYLabel, w->MSYLabel, w->CSYLabel};
    const QLabel *years[] = {w->AVYear, w->CMYear, w->MSYear, w->CSYear};
    // The captions and years arrays follow the view panel's pages 0 to 3, so index page picks the
    // pair shown on that page.
    for (int page = 0; page < 4; ++page) {
        w->ViewTabPanel->setValue(page);
        // The cast is there because TabStops returns non-const widget pointers, and contains
        // cannot take a const label.
        QLabel *year = const_cast<QLabel *>(years[page]);
        EXPECT_EQ(year->text(), "2026") << page;
        EXPECT_EQ(captions[page]->text(), "Year") << page;
        EXPECT_TRUE(TabStops(w.get()).contains(year)) << page;
        EXPECT_EQ(AccessibleLabel(year), "Year") << page;
        EXPECT_EQ(AccessibleName(year), "2026") << page;
    }
}
