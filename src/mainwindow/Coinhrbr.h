#pragma once
// The main window of one open data file, which is also its document. The
// document half (records, year settings, file state, flags) is CoinhrbrData;
// this class adds the 77 controls, their layout in wide and narrow mode, the
// splitter, the menu bar built from the one menu model, the modified mark and
// the window side of the register and the lists.
//
// Controls are public members named as the rest of the program names them
// (TransListBox, AccountMenu, NewTrans ...); control(name) finds one by name.
// Geometry is in window coordinates: pixels from the top-left corner of the
// content area (below the menu bar), also for controls on tab pages; use
// winRect()/setWinRect() and friends, never the widgets' own geometry.
//
// Binding the handlers of other subsystems
// -----------------------------------------
// The window does not know the entry sheets, the account windows, the
// summaries or the file commands. The composition layer binds them:
//  - control events: assign the std::function members of `handlers`
//    (handlers.NewTrans_Action = [w]{ ... }). An event whose handler is unset
//    does nothing.
//  - menu commands: AddMenuHandler("FileSave", fn). A command without a
//    handler (window or application level) stays disabled whatever the
//    enabling pass says.
//  - window events: handlers.Event_CancelClose (true keeps the window open),
//    handlers.Event_Close (after the window closed), handlers.FilesDropped.
//  - Coinhrbr::SetBinder(fn): fn runs for every new window, after its controls
//    exist and before its Open event, so every window gets the same bindings
//    whoever creates it.

#include "controls/BevelButton.h"
#include "controls/Canvas.h"
#include "controls/DisclosureTriangle.h"
#include "controls/GripLine.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/TabPanel.h"
#include "document/CoinhrbrData.h"
#include "platform/FileLock.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <functional>
#include <map>

class MenuBarView;
class MenuItem;
class RegisterSource;
class CategoryMonthSource;
class QPainter;

class Coinhrbr : public QMainWindow, public CoinhrbrData {
    Q_OBJECT
public:
    explicit Coinhrbr(QWidget *parent = nullptr);
    ~Coinhrbr() override;

    // ---- Window frame ------------------------------------------------------
    QLabel *VersionT = nullptr;
    QLabel *DataT = nullptr;
    TabPanel *MainTabPanel = nullptr;   // "Environment": 0 Accounts, 1 Categories
    TabPanel *ViewTabPanel = nullptr;   // "Transactions": 0 Account View,
                                        // 1 Category/Month View, 2 Month Summary, 3 Category Summary
    QLabel *EnvText = nullptr;
    QLabel *TranText = nullptr;
    DisclosureTriangle *ScreenTriangle = nullptr;
    GripLine *ELine = nullptr;
    GripLine *TLine2 = nullptr;
    GripLine *HLine2 = nullptr;
    GripLine *TLine4 = nullptr;
    GripLine *HLine4 = nullptr;
    GripLine *HLine6 = nullptr;

    // ---- MainTabPanel ------------------------------------------------------
    ListBox *CatListBox = nullptr;       // page 1
    ListBox *AccountListBox = nullptr;   // page 0
    QPushButton *NewAcButton = nullptr;
    QPushButton *EditAcButton = nullptr;
    QPushButton *NewCatButton = nullptr;
    QPushButton *EditCatButton = nullptr;
    QPushButton *DelAcButton = nullptr;
    QPushButton *DelCatButton = nullptr;
    QPushButton *PrintSumA = nullptr;
    QPushButton *PrintSumB = nullptr;

    // ---- ViewTabPanel page 0, the account register ------------------------------
    ListBox *TransListBox = nullptr;   // the columns of kRegisterColumns, read from TransRows
    // TransListBox's rows: the register's places, their texts made as shown.
    std::unique_ptr<RegisterSource> TransRows;
    QPushButton *DeleteTrans = nullptr;
    QPushButton *EditTrans = nullptr;
    QLabel *AccntText = nullptr;
    QLabel *InitialText = nullptr;
    QLabel *FinalText = nullptr;
    QLabel *AVYearLabel = nullptr;
    QLabel *AVYear = nullptr;
    PopupMenu *AccountMenu = nullptr;
    QLabel *NameText = nullptr;
    QPushButton *NewTrans = nullptr;   // the default button
    QLabel *DescrField = nullptr;
    ListBox *InitialField = nullptr;   // one-cell value fields
    ListBox *FinalField = nullptr;
    QPushButton *PrintTrans = nullptr;

    // ---- ViewTabPanel page 1, Category/Month View ------------------------------
    QLabel *CMCatText = nullptr;
    PopupMenu *CatTMenu = nullptr;
    QLabel *CMYLabel = nullptr;
    QLabel *CMYear = nullptr;
    QLabel *CMMText = nullptr;
    PopupMenu *CatMMenu = nullptr;   // hidden until the view page first changes
    ListBox *CatTListBox = nullptr;
    // CatTListBox's rows as the last rebuild found them, their texts made as shown.
    std::unique_ptr<CategoryMonthSource> CatTRows;
    QPushButton *EditCM = nullptr;
    QPushButton *PrintCM = nullptr;
    QLabel *BackText = nullptr;
    BevelButton *BackButton = nullptr;

    // ---- ViewTabPanel page 2, Month Summary ---------------------------------------
    PopupMenu *MonthMenu = nullptr;
    QPushButton *PrintMV = nullptr;
    ListBox *MonthLB = nullptr;   // 7 columns; every row keeps cells 0..7
    QLabel *MSLabel = nullptr;
    QLabel *MSYLabel = nullptr;
    QLabel *MSYear = nullptr;
    ListBox *YTotalField = nullptr;
    ListBox *MTotalField = nullptr;
    ListBox *BTotalField = nullptr;
    QLabel *GTText = nullptr;
    ListBox *YAvField = nullptr;   // always hidden

    // ---- ViewTabPanel page 3, Category Summary ------------------------------------
    PopupMenu *CategoryMenu = nullptr;
    QPushButton *PrintCV = nullptr;
    QLabel *CSCatLabel = nullptr;
    QLabel *CSYLabel = nullptr;
    QLabel *CSYear = nullptr;
    QLabel *BudgetLabel = nullptr;
    QLabel *BudgetText = nullptr;
    TabPanel *CatTabPanel = nullptr;   // 0 Table, 1 Graph
    QLabel *TotTitle = nullptr;
    QLabel *AveTitle = nullptr;
    ListBox *YTDField = nullptr;
    ListBox *AveField = nullptr;
    QLabel *YTDTitle = nullptr;
    ListBox *TotField = nullptr;
    ListBox *CategoryLB = nullptr;        // CatTabPanel page 0
    Canvas *CatCanvas = nullptr;          // CatTabPanel page 1
    QScrollBar *CatScrollBar = nullptr;   // CatTabPanel page 1

    // Every control by its name; nullptr for an unknown name.
    QWidget *control(const QString &name) const;
    // The 77 names in the order of the design's control table (each page's
    // controls are created in this order too).
    static const QStringList &ControlNames();

    // ---- Geometry in window coordinates -------------------------------------------
    QRect winRect(const QWidget *control) const;
    void setWinRect(QWidget *control, const QRect &r);
    void setWinTop(QWidget *control, int top);
    void setWinLeft(QWidget *control, int left);
    void setWinHeight(QWidget *control, int height);   // below 0 counts as 0
    void setWinWidth(QWidget *control, int width);
    // Lines: y of both ends, and the x of either end, in window coordinates.
    void setLineY(GripLine *line, int y);
    void setLineX(GripLine *line, int x1, int x2);
    // The content area's height (what the layout rules call the window height) and width.
    int contentHeight() const;
    int contentWidth() const;
    // Sets the content height; the window grows by the menu bar's height.
    void setContentHeight(int h);
    void setContentWidth(int w);

    // ---- Building, layout, modes (this window's own handlers) ---------------------
    void Layout();
    void CreateControls();
    void Event_Open();
    void Event_Resized();
    void RedrawWindow();
    void WindowWidth();
    void ScreenTriangle_Action();
    bool HLine2_MouseDown(int x, int y);
    bool HLine4_MouseDown(int x, int y);
    bool HLine6_MouseDown(int x, int y);
    void HLine2_MouseDrag(int x, int y);
    void HLine4_MouseDrag(int x, int y);
    void HLine6_MouseDrag(int x, int y);
    void BackButton_Open();
    void ViewTabPanel_Change();

    // The rows of the bottom of the lower section (they follow the height).
    QList<QWidget *> bottomRow() const;
    // A window whose top is above 45 moves to its place in the cascade of
    // windows (each further down and to the right), within the screen.
    bool CascadeIfHigh();
    // The window's place in the window list, from 0.
    int windowNumber() const;

    // The 32-bit number by which the window list and log lines name the window.
    qint32 Handle() const;

    // ---- Change flags and modified mark --------------------------------------------------
    void WindowModified(Changed kind, bool flag) override;

    // ---- Lists, register and view popups -------------------------------------------
    void ClearAllEntries() override;
    void LoadAccounts() override;
    void LoadCategories() override;
    void LoadTransactions() override;
    void DisplayAllTransactions(bool skip, const QString &caller) override;
    // Empties the account and category lists, then the document's part (see
    // CoinhrbrData), then handlers.SummariesReset, then the enabling pass.
    void ShowLoadedYear() override;
    void SetMenus();
    // The year label of the four views (AVYear, CMYear, MSYear, CSYear).
    void writeYearLabels(const QString &text);
    // The change handler of AccountMenu: fills the register for the chosen
    // account (row 0 "All Accounts", or no selection: every account).
    void AccountMenu_Change();
    void InitialField_DoubleClick();
    void FinalField_DoubleClick();

    // ---- Menus ----------------------------------------------------------------------
    // The menu item of that name in the one menu model (any depth); the
    // accessors below are the names the enabling pass uses.
    MenuItem *MenuItemNamed(const QString &name) const;
#define COINHRBR_MENU_ACCESSOR(n)                                                                            \
    MenuItem *n() const                                                                                      \
    {                                                                                                        \
        return MenuItemNamed(QStringLiteral(#n));                                                            \
    }
    COINHRBR_MENU_ACCESSOR(Help)
    COINHRBR_MENU_ACCESSOR(AppleAboutCoin)
    COINHRBR_MENU_ACCESSOR(HelpPreferences)
    COINHRBR_MENU_ACCESSOR(HelpCheckVersion)
    COINHRBR_MENU_ACCESSOR(HelpGetS)
    COINHRBR_MENU_ACCESSOR(HelpIntroduction)
    COINHRBR_MENU_ACCESSOR(WindowMenu)
    COINHRBR_MENU_ACCESSOR(UntitledMenu0)
    COINHRBR_MENU_ACCESSOR(ConsistencyCheck)
    COINHRBR_MENU_ACCESSOR(DefinesClear)
    COINHRBR_MENU_ACCESSOR(TransactionsClear)
    COINHRBR_MENU_ACCESSOR(TransactionsAutomatic)
    COINHRBR_MENU_ACCESSOR(FileMenu)
    COINHRBR_MENU_ACCESSOR(FileQuit)
    COINHRBR_MENU_ACCESSOR(UntitledSeparator3)
    COINHRBR_MENU_ACCESSOR(FileExport)
    COINHRBR_MENU_ACCESSOR(FileExportTrans)
    COINHRBR_MENU_ACCESSOR(FileExportCats)
    COINHRBR_MENU_ACCESSOR(FileExportAcnts)
    COINHRBR_MENU_ACCESSOR(FileImportQIF)
    COINHRBR_MENU_ACCESSOR(FileImport)
    COINHRBR_MENU_ACCESSOR(FileImportTrans)
    COINHRBR_MENU_ACCESSOR(FileImportCats)
    COINHRBR_MENU_ACCESSOR(FileImportAcnts)
    COINHRBR_MENU_ACCESSOR(UntitledSeparator0)
    COINHRBR_MENU_ACCESSOR(FileSelect)
    COINHRBR_MENU_ACCESSOR(FileCreateNewYear)
    COINHRBR_MENU_ACCESSOR(FileClearYear)
    COINHRBR_MENU_ACCESSOR(UntitledSeparator1)
    COINHRBR_MENU_ACCESSOR(FilePrinterSettings)
    COINHRBR_MENU_ACCESSOR(UntitledSeparator2)
    COINHRBR_MENU_ACCESSOR(FileRestorefrom)
    COINHRBR_MENU_ACCESSOR(FileBackupTo)
    COINHRBR_MENU_ACCESSOR(UntitledSeparator)
    COINHRBR_MENU_ACCESSOR(FileSaveAs)
    COINHRBR_MENU_ACCESSOR(FileSave)
    COINHRBR_MENU_ACCESSOR(FileClose)
    COINHRBR_MENU_ACCESSOR(FileOpen)
    COINHRBR_MENU_ACCESSOR(FileNew)
#undef COINHRBR_MENU_ACCESSOR

    // Binds a window-level menu handler to an item name (once per name; a
    // second binding replaces the first). The handler returns whether it
    // handled the command.
    void AddMenuHandler(const QString &name, std::function<bool()> handler);
    bool HasMenuHandler(const QString &name) const;
    // Whether a command of that name can reach any handler: the item's own
    // action, this window's binding or the application's, or the platform's
    // quit.
    bool CommandBound(const QString &name) const;
    // Runs a command as choosing its item does: the item's own action, else
    // this window's handler, else (none, or it returned false) the
    // application's. Returns the handler's result; false when none ran.
    bool DispatchMenu(const QString &name);

    // The enabling pass of this window (run before a menu shows, on
    // activation and after each change of the document): switches off every
    // item that is not auto-enabled, lets handlers.EnableMenuItems (the
    // rules, bound from outside) switch on what the document allows and
    // rebuild the Select Year submenu, and keeps every command without a
    // handler off.
    virtual void Event_EnableMenuItems();
    // Asks for the enabling pass to run again (after years were read, a year
    // was created or cleared ...).
    void RefreshMenus();
    // The keys go to `control`: at once while this window has them, else
    // once the window of its own now up (a sheet, a dialog, a message) has
    // closed, in place of the control that had them when it opened: the list
    // that grew by a save, the list a message asks a row of.
    void GiveKeysTo(QWidget *control);

    // This window's menu bar view (tests).
    MenuBarView *menuBarView() const
    {
        return m_menuView;
    }

    // ---- Handlers bound from outside ----------------------------------------------
    struct Handlers {
        // Accounts and categories
        std::function<bool(int from, int to)> AccountListBox_DragReorderRows;
        std::function<bool(int row, int column, int x, int y)> AccountListBox_CellClick;
        std::function<void()> AccountListBox_DoubleClick;
        std::function<bool(int from, int to)> CatListBox_DragReorderRows;
        std::function<bool(int row, int column, int x, int y)> CatListBox_CellClick;
        std::function<void()> CatListBox_DoubleClick;
        std::function<void()> NewAcButton_Action, EditAcButton_Action, DelAcButton_Action;
        std::function<void()> NewCatButton_Action, EditCatButton_Action, DelCatButton_Action;
        // Printing
        std::function<void()> PrintSumA_Action, PrintSumB_Action, PrintTrans_Action;
        std::function<void()> PrintCM_Action, PrintMV_Action, PrintCV_Action;
        // Entry and ledger editing. DragReorderRows gets the row dragged and the
        // row it lands on (indexes after the move) before the list moves it;
        // returning true means the handler rebuilt the rows itself and the list
        // moves nothing; false lets the list move the row.
        std::function<bool(int from, int to)> TransListBox_DragReorderRows;
        std::function<void(int row, int column)> TransListBox_CellAction;
        std::function<bool(int row, int column, int x, int y)> TransListBox_CellClick;
        std::function<void()> TransListBox_DoubleClick;
        std::function<void()> NewTrans_Action, EditTrans_Action, DeleteTrans_Action;
        // Summary views
        std::function<void()> CatTMenu_Change, CatMMenu_Change;
        std::function<bool(int row, int column, int x, int y)> CatTListBox_CellClick;
        std::function<void()> CatTListBox_DoubleClick, EditCM_Action, BackButton_Action;
        std::function<void()> MonthMenu_Change, MonthLB_DoubleClick;
        std::function<void()> YTotalField_DoubleClick, MTotalField_DoubleClick, BTotalField_DoubleClick,
            YTDField_DoubleClick, AveField_DoubleClick, TotField_DoubleClick;
        std::function<void()> CategoryMenu_Change, CategoryLB_DoubleClick;
        std::function<void(QPainter &)> CatCanvas_Paint;
        std::function<void()> CatScrollBar_ValueChanged;
        // Runs after every redisplay and, once per turn of the event loop,
        // after the records changed (WindowModified): lists that keep ledger
        // positions rebuild or empty themselves.
        std::function<void()> LedgerChanged;
        // Runs at every marking of the change flags (WindowModified), set or
        // cleared, once the window shows its mark.
        std::function<void()> ChangesMarked;
        // Runs when the window shows a year afresh (ShowLoadedYear), after
        // the redisplay: both summaries show what they show while nothing is
        // built, and the graph its background only.
        std::function<void()> SummariesReset;
        // Runs when SetMenus has emptied the Category Summary's popup and
        // rows: its totals go with the category no longer chosen.
        std::function<void()> CategorySummaryEmptied;
        // Window events. Event_CancelClose returns true to keep the window open.
        std::function<bool()> Event_CancelClose;
        std::function<void()> Event_Close;
        std::function<void(const QStringList &paths)> FilesDropped;
        // Replaces the enabling rules (the pass calls it after switching off
        // every item that is not auto-enabled); unset: only auto-enabled items.
        std::function<void(Coinhrbr &)> EnableMenuItems;
    } handlers;

    // Runs for every window built from now on (see the top of this file).
    static void SetBinder(std::function<void(Coinhrbr &)> binder);

    // The picture the Back button shows, read once from the application's
    // resources; a null picture when it is missing.
    static QPixmap ForwardArrow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Building the controls (CoinhrbrControls.cpp), one section of the window each.
    void createEnvironmentSection();
    void createAccountsPage(QWidget *page);
    void createCategoriesPage(QWidget *page);
    void createTransactionsSection();
    void createAccountViewPage(QWidget *page);
    void createCategoryMonthPage(QWidget *page);
    void createMonthSummaryPage(QWidget *page);
    void createCategorySummaryPage(QWidget *page);
    void createTitlesAndSplitter();
    void applyControlFonts();
    void bindDefaultButtonKeys();
    void setKeyboardOrder();
    // What screen readers call the lists, fields, popups and the Back button.
    void nameControls();
    // The triangle is named by the mode it switches to.
    void nameScreenTriangle();
    // The builders the sections use: each control is registered under its name
    // and placed in window coordinates.
    void registerControl(QWidget *w, const char *name);
    QLabel *makeLabel(QWidget *parent, const char *name, int l, int t, int w, int h, const QString &text);
    QPushButton *makeButton(QWidget *parent, const char *name, int l, int t, const QString &text, bool enabled);
    ListBox *makeList(QWidget *parent, const char *name, int l, int t, int w, int h, int columns,
                      const QString &widths, bool heading, bool drag, Qt::ScrollBarPolicy scroll);
    ListBox *makeField(QWidget *parent, const char *name, int l, int t, int w, int h, Qt::ScrollBarPolicy scroll);
    PopupMenu *makePopup(QWidget *parent, const char *name, int t);
    GripLine *makeLine(const char *name, int x1, int y1, int x2, int y2, QRgb colour);

    // Binding the control events (CoinhrbrEvents.cpp), one section of the window each.
    void bindControlEvents();
    void bindEnvironmentEvents();
    void bindAccountViewEvents();
    void bindCategoryMonthEvents();
    void bindMonthSummaryEvents();
    void bindCategorySummaryEvents();
    void guardUnboundButtons();
    void bindSplitterEvents();

    void applyFonts();
    void applyDecimalSymbol();
    void resetCategoryViews(bool all);
    void splitterDrag(int y);
    void applyWidthLimits();
    int contentHeightOffset() const;   // the menu bar's height above the content

    QWidget *m_content = nullptr;
    MenuBarView *m_menuView = nullptr;
    std::map<QString, std::function<bool()>> m_menuHandlers;
    std::map<QString, QWidget *> m_byName;
    bool m_inResize = false;
    bool m_filling = false;     // a register fill is running
    bool m_fillAgain = false;   // another fill was asked for meanwhile
    bool m_inEnabling = false;
    bool m_limitsSet = false;   // the resize limits are in force
    bool m_ledgerChangeQueued = false;
    // The window of this one (a sheet, a dialog, a message) that took the
    // keyboard last: once it has closed, the control that had the keys when
    // it opened gets them back.
    QPointer<QWidget> m_ownWindowActive;
    bool m_ownWindowWasActive = false;
    // The window's name for a screen reader: its title and the year it
    // shows, heard each time the window becomes active.
    void nameWindow();
    // The year the window shows, as it is heard ("Year 2007-8"); empty
    // while it shows none.
    QString yearWords() const;
    // The year ("Year 2007-8") the window last showed, so a screen reader is
    // told a year only when another takes its place.
    QString m_yearShown;
    QPointer<QWidget> m_keysBeforeWindow;
    // Where the keys go instead, once that window has closed (GiveKeysTo).
    QPointer<QWidget> m_keysAfterWindow;
};
