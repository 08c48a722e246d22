// The main window's controls: their names, and building them section by
// section (the environment's tab panel, the four transaction views, the
// section titles and the splitter), then fonts, keys and keyboard order.

#include "mainwindow/Coinhrbr.h"

#include "controls/FixedControls.h"
#include "controls/Fonts.h"
#include "core/CCNumberFormat.h"
#include "document/CategoryMonthRows.h"
#include "document/RegisterRows.h"
#include "document/SummaryRows.h"
#include "mainwindow/FrameGeometry.h"
#include "screenreader/AccessibleNames.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QShortcut>

const QStringList &Coinhrbr::ControlNames()
{
    static const QStringList names = {
        "VersionT",     "DataT",        "MainTabPanel",  "CatListBox",   "AccountListBox", "NewAcButton",
        "EditAcButton", "NewCatButton", "EditCatButton", "DelAcButton",  "DelCatButton",   "PrintSumA",
        "PrintSumB",    "ViewTabPanel", "TransListBox",  "DeleteTrans",  "EditTrans",      "AccntText",
        "InitialText",  "FinalText",    "AVYearLabel",   "AVYear",       "AccountMenu",    "NameText",
        "MonthMenu",    "PrintMV",      "MonthLB",       "MSLabel",      "MSYLabel",       "MSYear",
        "CategoryMenu", "PrintCV",      "CSCatLabel",    "CSYLabel",     "CSYear",         "BudgetLabel",
        "BudgetText",   "NewTrans",     "DescrField",    "InitialField", "FinalField",     "PrintTrans",
        "CMCatText",    "CatTMenu",     "CMYLabel",      "CMYear",       "CMMText",        "CatMMenu",
        "CatTListBox",  "EditCM",       "PrintCM",       "BackText",     "YTotalField",    "MTotalField",
        "BTotalField",  "GTText",       "BackButton",    "CatTabPanel",  "CategoryLB",     "CatCanvas",
        "CatScrollBar", "YAvField",     "TotTitle",      "AveTitle",     "YTDField",       "AveField",
        "YTDTitle",     "TotField",     "EnvText",       "ELine",        "TranText",       "TLine2",
        "HLine2",       "TLine4",       "HLine4",        "HLine6",       "ScreenTriangle"};
    return names;
}

QWidget *Coinhrbr::control(const QString &name) const
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

QPixmap Coinhrbr::ForwardArrow()
{
    // Read once from the resources folder beside the program; null where
    // the picture is missing (the Back button then draws its arrow).
    static const QPixmap picture = [] {
        const QString dir = QCoreApplication::applicationDirPath();
        for (const QString &candidate :
             {dir + QStringLiteral("/Resources/ForwardArrow.tiff"),
              dir + QStringLiteral("/../Resources/ForwardArrow.tiff"),
              dir + QStringLiteral("/resources/ForwardArrow.tiff"), QStringLiteral(":/ForwardArrow.tiff")}) {
            QPixmap pm(candidate);
            if (!pm.isNull())
                return pm;
        }
        return QPixmap();
    }();
    return picture;
}

// ---------------------------------------------------------------------------
// Building, section by section
// ---------------------------------------------------------------------------

void Coinhrbr::CreateControls()
{
    // Each section creates its controls in the design's order, so the
    // controls of one parent stack as the design has them.
    createEnvironmentSection();
    createTransactionsSection();
    createTitlesAndSplitter();
    applyControlFonts();

    // The frame's texts sit beside the panel's captions; keep them above it.
    VersionT->raise();
    DataT->raise();

    bindDefaultButtonKeys();
    applyDecimalSymbol();
    setKeyboardOrder();
    nameControls();
}

void Coinhrbr::createEnvironmentSection()
{
    QWidget *win = m_content;
    VersionT = makeLabel(win, "VersionT", 73, 24, 100, 16, QStringLiteral("Version"));
    DataT = makeLabel(win, "DataT", 525, 24, 100, 16, QStringLiteral("No data loaded"));
    MainTabPanel = new TabPanel({QStringLiteral("Accounts"), QStringLiteral("Categories")}, win);
    registerControl(MainTabPanel, "MainTabPanel");
    setWinRect(MainTabPanel, {73, 25, 550, 238});
    createAccountsPage(MainTabPanel->page(0));
    createCategoriesPage(MainTabPanel->page(1));
}

void Coinhrbr::createAccountsPage(QWidget *page)
{
    AccountListBox = makeList(page, "AccountListBox", 110, 70, 474, 139, 3, QStringLiteral("170,170,119"), true,
                              true, Qt::ScrollBarAlwaysOn);
    NewAcButton = makeButton(page, "NewAcButton", 272, 225, QStringLiteral("New"), true);
    EditAcButton = makeButton(page, "EditAcButton", 366, 225, QStringLiteral("Edit"), false);
    DelAcButton = makeButton(page, "DelAcButton", 460, 225, QStringLiteral("Delete"), false);
    PrintSumA = makeButton(page, "PrintSumA", 178, 225, QStringLiteral("Print"), false);
}

void Coinhrbr::createCategoriesPage(QWidget *page)
{
    CatListBox = makeList(page, "CatListBox", 148, 70, 399, 139, 5, QStringLiteral("53,200,130,40,20"), true,
                          true, Qt::ScrollBarAlwaysOn);
    NewCatButton = makeButton(page, "NewCatButton", 272, 225, QStringLiteral("New"), false);
    EditCatButton = makeButton(page, "EditCatButton", 366, 225, QStringLiteral("Edit"), false);
    DelCatButton = makeButton(page, "DelCatButton", 460, 225, QStringLiteral("Delete"), false);
    PrintSumB = makeButton(page, "PrintSumB", 178, 225, QStringLiteral("Print"), false);
    PrintSumB->setToolTip(QStringLiteral("Prints accounts and categories"));
    CatListBox->setColumnWords(0, KindMarkWords());
}

void Coinhrbr::createTransactionsSection()
{
    ViewTabPanel = new TabPanel({QStringLiteral("Account View"), QStringLiteral("Category/Month View"),
                                 QStringLiteral("Month Summary"), QStringLiteral("Category Summary")},
                                m_content);
    registerControl(ViewTabPanel, "ViewTabPanel");
    setWinRect(ViewTabPanel, {9, 316, 686, 370});
    createAccountViewPage(ViewTabPanel->page(0));
    createCategoryMonthPage(ViewTabPanel->page(1));
    createMonthSummaryPage(ViewTabPanel->page(2));
    createCategorySummaryPage(ViewTabPanel->page(3));
}

void Coinhrbr::createAccountViewPage(QWidget *av)
{
    TransListBox =
        makeList(av, "TransListBox", 14, 416, 647, 215, ListColumnCount(kRegisterColumns),
                 EntryLayoutWidthsText(kRegisterColumns), true, true, Qt::ScrollBarAlwaysOn);
    TransRows = std::make_unique<RegisterSource>(*this);
    TransListBox->setSource(TransRows.get());
    DeleteTrans = makeButton(av, "DeleteTrans", 337, 646, QStringLiteral("Delete"), false);
    EditTrans = makeButton(av, "EditTrans", 247, 646, QStringLiteral("Edit"), false);
    AccntText = makeLabel(av, "AccntText", 84, 359, 145, 16, QStringLiteral("Bank Account Number:"));
    InitialText = makeLabel(av, "InitialText", 434, 386, 102, 20, QStringLiteral("Initial Balance:"));
    FinalText = makeLabel(av, "FinalText", 437, 646, 90, 20, QStringLiteral("Final balance:"));
    AVYearLabel = makeLabel(av, "AVYearLabel", 509, 359, 35, 16, QStringLiteral("Year"));
    AVYear = makeLabel(av, "AVYear", 556, 359, 60, 16, QStringLiteral("0000"));
    AccountMenu = makePopup(av, "AccountMenu", 356);
    AccountMenu->addRow(QStringLiteral("All Accounts"));
    AccountMenu->blockSignals(true);
    AccountMenu->setListIndex(0);
    AccountMenu->blockSignals(false);
    NameText = makeLabel(av, "NameText", 84, 386, 82, 16, QStringLiteral("Description:"));
    NewTrans = makeButton(av, "NewTrans", 157, 646, QStringLiteral("New"), false);
    NewTrans->setDefault(true);
    DescrField = makeLabel(av, "DescrField", 174, 386, 250, 16, QString());
    InitialField = makeField(av, "InitialField", 527, 386, 120, 20, Qt::ScrollBarAlwaysOff);
    FinalField = makeField(av, "FinalField", 527, 646, 120, 20, Qt::ScrollBarAlwaysOff);
    PrintTrans = makeButton(av, "PrintTrans", 67, 648, QStringLiteral("Print"), false);
}

void Coinhrbr::createCategoryMonthPage(QWidget *cm)
{
    CMCatText = makeLabel(cm, "CMCatText", 114, 359, 120, 16, QStringLiteral("Select category ->"));
    CatTMenu = makePopup(cm, "CatTMenu", 356);
    CMYLabel = makeLabel(cm, "CMYLabel", 509, 359, 39, 16, QStringLiteral("Year"));
    CMYear = makeLabel(cm, "CMYear", 556, 359, 60, 16, QStringLiteral("0000"));
    CMMText = makeLabel(cm, "CMMText", 126, 386, 103, 16, QStringLiteral("Select month ->"));
    CatMMenu = makePopup(cm, "CatMMenu", 383);
    CatMMenu->hide();
    CatTListBox =
        makeList(cm, "CatTListBox", 28, 416, 649, 215, ListColumnCount(kCategoryMonthColumns),
                 EntryLayoutWidthsText(kCategoryMonthColumns), true, false, Qt::ScrollBarAlwaysOn);
    CatTRows = std::make_unique<CategoryMonthSource>(*this);
    EditCM = makeButton(cm, "EditCM", 247, 646, QStringLiteral("Edit"), false);
    PrintCM = makeButton(cm, "PrintCM", 67, 646, QStringLiteral("Print"), false);
    BackText = makeLabel(cm, "BackText", 509, 386, 30, 20, QStringLiteral("Back"));
    BackText->setToolTip(QStringLiteral("Activated by double clicking item in month or category panels"));
    BackButton = new BevelButton(cm);
    registerControl(BackButton, "BackButton");
    setWinRect(BackButton, {554, 381, 35, 25});
    // A drawn arrow takes the button's text colour, on a light desktop as
    // on a dark one.
    if (ForwardArrow().isNull())
        BackButton->setIconShape(FrameGeometry::DrawnForwardArrow());
    else
        BackButton->setIconPicture(ForwardArrow());
    BackButton->setTextSize(12);
    BackButton_Open();
}

void Coinhrbr::createMonthSummaryPage(QWidget *ms)
{
    MonthMenu = makePopup(ms, "MonthMenu", 356);
    PrintMV = makeButton(ms, "PrintMV", 67, 646, QStringLiteral("Print"), false);
    MonthLB = makeList(ms, "MonthLB", 58, 416, 590, 215, 7, QStringLiteral("150,50,125,125,125,0,0"), true, false,
                       Qt::ScrollBarAlwaysOn);
    MonthLB->setColumnWords(MonthSummaryRow::ColKind, KindMarkWords());
    MSLabel = makeLabel(ms, "MSLabel", 127, 359, 103, 16, QStringLiteral("Select month ->"));
    MSYLabel = makeLabel(ms, "MSYLabel", 509, 359, 41, 16, QStringLiteral("Year"));
    MSYear = makeLabel(ms, "MSYear", 556, 359, 60, 16, QStringLiteral("0000"));
    YTotalField = makeField(ms, "YTotalField", 513, 646, 119, 20, Qt::ScrollBarAlwaysOff);
    MTotalField = makeField(ms, "MTotalField", 388, 646, 119, 20, Qt::ScrollBarAlwaysOff);
    MTotalField->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    BTotalField = makeField(ms, "BTotalField", 263, 646, 119, 20, Qt::ScrollBarAlwaysOff);
    GTText = makeLabel(ms, "GTText", 164, 646, 90, 20, QStringLiteral("Net increase:"));
    YAvField = makeField(ms, "YAvField", 508, 656, 120, 20, Qt::ScrollBarAlwaysOff);
    YAvField->hide();
}

void Coinhrbr::createCategorySummaryPage(QWidget *cs)
{
    CategoryMenu = makePopup(cs, "CategoryMenu", 356);
    PrintCV = makeButton(cs, "PrintCV", 67, 646, QStringLiteral("Print"), false);
    CSCatLabel = makeLabel(cs, "CSCatLabel", 114, 359, 115, 16, QStringLiteral("Select category ->"));
    CSYLabel = makeLabel(cs, "CSYLabel", 509, 359, 39, 16, QStringLiteral("Year"));
    CSYear = makeLabel(cs, "CSYear", 556, 359, 60, 16, QStringLiteral("0000"));
    BudgetLabel = makeLabel(cs, "BudgetLabel", 174, 386, 53, 16, QStringLiteral("Budget"));
    BudgetText = makeLabel(cs, "BudgetText", 234, 386, 247, 16, QStringLiteral("$00.00"));
    BudgetText->hide();

    // The table and the graph of the category, on a tab panel of their own.
    CatTabPanel = new TabPanel({QStringLiteral("Table"), QStringLiteral("Graph")}, cs);
    registerControl(CatTabPanel, "CatTabPanel");
    setWinRect(CatTabPanel, {97, 406, 512, 225});
    CatTabPanel->setTextSize(12);
    CategoryLB = makeList(CatTabPanel->page(0), "CategoryLB", 98, 446, 510, 185, 5,
                          QStringLiteral("50,150,150,145"), true, false, Qt::ScrollBarAlwaysOn);
    CatCanvas = new Canvas(CatTabPanel->page(1));
    registerControl(CatCanvas, "CatCanvas");
    setWinRect(CatCanvas, {98, 446, 494, 185});
    // Tab reaches the graph, which a screen reader reads as its words.
    CatCanvas->setFocusPolicy(Qt::TabFocus);
    CatScrollBar = new QScrollBar(Qt::Vertical, CatTabPanel->page(1));
    registerControl(CatScrollBar, "CatScrollBar");
    setWinRect(CatScrollBar, {593, 446, 16, 155});
    CatScrollBar->setRange(0, 100);
    // A graph taller than its canvas opens showing its top, where the
    // budget line, the highest bars and the average's name stand.
    CatScrollBar->setValue(0);
    CatScrollBar->setSingleStep(1);
    CatScrollBar->setPageStep(100);
    CatScrollBar->setTracking(false);
    // The arrow keys scroll the graph once Tab has reached it.
    CatScrollBar->setFocusPolicy(Qt::TabFocus);

    TotTitle = makeLabel(cs, "TotTitle", 168, 646, 40, 20, QStringLiteral("Total"));
    AveTitle = makeLabel(cs, "AveTitle", 324, 646, 30, 20, QStringLiteral("Ave"));
    YTDField = makeField(cs, "YTDField", 495, 646, 99, 20, Qt::ScrollBarAsNeeded);
    AveField = makeField(cs, "AveField", 353, 646, 99, 20, Qt::ScrollBarAsNeeded);
    YTDTitle = makeLabel(cs, "YTDTitle", 460, 646, 35, 20, QStringLiteral("YTD"));
    TotField = makeField(cs, "TotField", 213, 646, 99, 20, Qt::ScrollBarAsNeeded);
}

void Coinhrbr::createTitlesAndSplitter()
{
    QWidget *win = m_content;
    EnvText = makeLabel(win, "EnvText", 15, 5, 95, 16, QStringLiteral("Environment"));
    ELine = makeLine("ELine", 102, 12, 622, 12, 0x7C7C7C);
    TranText = makeLabel(win, "TranText", 15, 290, 86, 16, QStringLiteral("Transactions"));
    // The splitter between the two sections: the rule of the Transactions
    // title with its grip in the middle, three lines that take the drag.
    TLine2 = makeLine("TLine2", 100, 299, 330, 299, 0x7F7F7F);
    HLine2 = makeLine("HLine2", 330, 297, 360, 297, 0x7C7C7C);
    TLine4 = makeLine("TLine4", 362, 299, 676, 299, 0x7F7F7F);
    HLine4 = makeLine("HLine4", 330, 299, 360, 299, 0xFFFFFF);
    HLine6 = makeLine("HLine6", 330, 301, 360, 301, 0x7F7F7F);
    ScreenTriangle = new DisclosureTriangle(win);
    registerControl(ScreenTriangle, "ScreenTriangle");
    setWinRect(ScreenTriangle, {683, 292, 12, 12});
    ScreenTriangle->setToolTip(QStringLiteral("Selects  narrow  or wide  screen mode"));
    ScreenTriangle->setFacing(0);
    ScreenTriangle->setValue(false);
    nameScreenTriangle();
}

void Coinhrbr::applyControlFonts()
{
    // Section titles: a serif face at 14, bold and underlined.
    QFont title(SerifFamily());
    title.setPixelSize(14);
    title.setBold(true);
    title.setUnderline(true);
    EnvText->setFont(title);
    TranText->setFont(title);
    // Smaller text where the design asks for size 12. The three net fields
    // of the month summary stand in one row and keep one face and size: the
    // year-to-date figure is no smaller than the budget and month figures.
    QFont small = m_content->font();
    small.setPixelSize(11);
    YAvField->setFont(small);
}

void Coinhrbr::bindDefaultButtonKeys()
{
    // The window's default button: Return presses New while it is enabled.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *sc = new QShortcut(QKeySequence(key), this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, [this] {
            if (NewTrans->isEnabled())
                NewTrans->click();
        });
    }
}

void Coinhrbr::setKeyboardOrder()
{
    // Keyboard focus runs panel by panel; within a page it follows the
    // screen, top to bottom and each row left to right: the popup and year
    // above the list, the list, then the row under it (Print, New, Edit,
    // Delete, the figures).
    controls::keyboardOrder({MainTabPanel->tabBar(), CatListBox, AccountListBox, PrintSumA, PrintSumB, NewAcButton,
                             EditAcButton, NewCatButton, EditCatButton, DelAcButton, DelCatButton,
                             ViewTabPanel->tabBar(),
                             // Account View
                             AccountMenu, AVYear, InitialField, TransListBox, PrintTrans, NewTrans, EditTrans,
                             DeleteTrans, FinalField,
                             // Category/Month View
                             CatTMenu, CMYear, CatMMenu, CatTListBox, PrintCM, EditCM,
                             // Month Summary
                             MonthMenu, MSYear, MonthLB, PrintMV, BTotalField, MTotalField, YTotalField, YAvField,
                             // Category Summary
                             CategoryMenu, CSYear, BudgetText, CatTabPanel->tabBar(), CategoryLB, CatCanvas,
                             CatScrollBar, PrintCV, TotField, AveField, YTDField});
}

void Coinhrbr::nameControls()
{
    using accessible::LabelFor;
    using accessible::NameFor;
    // A list is named by the tab of its page, a field, popup or button by the
    // label beside it.
    NameFor(AccountListBox, MainTabPanel->caption(0));
    NameFor(CatListBox, MainTabPanel->caption(1));
    NameFor(TransListBox, ViewTabPanel->caption(0));
    NameFor(CatTListBox, ViewTabPanel->caption(1));
    NameFor(MonthLB, ViewTabPanel->caption(2));
    NameFor(CategoryLB, ViewTabPanel->caption(3));
    LabelFor(AccntText, AccountMenu);
    LabelFor(InitialText, InitialField);
    LabelFor(FinalText, FinalField);
    LabelFor(BackText, BackButton);
    // The year each view shows is read beside its popup, so a file of several
    // years tells which one is on screen.
    accessible::ValueFor(AVYearLabel, AVYear);
    accessible::ValueFor(CMYLabel, CMYear);
    accessible::ValueFor(MSYLabel, MSYear);
    accessible::ValueFor(CSYLabel, CSYear);
    connect(this, &QWidget::windowTitleChanged, this, &Coinhrbr::nameWindow);
    // A popup whose label points to it ("Select month ->") is named by what
    // it chooses, as is a box whose label is cut short ("Ave").
    for (PopupMenu *p : {CatMMenu, MonthMenu})
        NameFor(p, QStringLiteral("Month"));
    for (PopupMenu *p : {CatTMenu, CategoryMenu})
        NameFor(p, QStringLiteral("Category"));
    accessible::ValueFor(BudgetLabel, BudgetText);
    NameFor(CatCanvas, CatTabPanel->caption(1));
    LabelFor(TotTitle, TotField);
    NameFor(AveField, QStringLiteral("Average"));
    LabelFor(YTDTitle, YTDField);
    // A button is named by what it acts on; the screen keeps its short
    // caption, which its page makes plain to the eye.
    const QList<std::pair<QPushButton *, const char *>> buttons = {
        {NewAcButton, "New Account"},
        {EditAcButton, "Edit Account"},
        {DelAcButton, "Delete Account"},
        {PrintSumA, "Print Accounts and Categories"},
        {NewCatButton, "New Category"},
        {EditCatButton, "Edit Category"},
        {DelCatButton, "Delete Category"},
        {PrintSumB, "Print Accounts and Categories"},
        {NewTrans, "New Transaction"},
        {EditTrans, "Edit Transaction"},
        {DeleteTrans, "Delete Transaction"},
        {PrintTrans, "Print Transactions"},
        {EditCM, "Edit Transaction"},
        {PrintCM, "Print Category/Month View"},
        {PrintMV, "Print Month Summary"},
        {PrintCV, "Print Category Summary"},
    };
    for (const auto &[button, name] : buttons)
        NameFor(button, QString::fromLatin1(name));
    // The month summary's three net figures share one label and stand under
    // its budget, month and year-to-date columns: each is named by both.
    const QStringList columns = ViewText::MonthLBHeadings();
    const QList<std::pair<ListBox *, int>> nets = {{BTotalField, 2}, {MTotalField, 3}, {YTotalField, 4}};
    for (const auto &[field, column] : nets)
        NameFor(field, GTText->text() + QLatin1Char(' ') + columns.value(column).trimmed());
    // The fourth, never shown, holds the net average the printed summary
    // gives under "Average - Month".
    NameFor(YAvField, GTText->text() + QStringLiteral(" Average - Month"));
}

void Coinhrbr::nameScreenTriangle()
{
    // Facing 1 is wide mode.
    accessible::NameFor(ScreenTriangle, ScreenTriangle->facing() == 1 ? QStringLiteral("Narrow screen")
                                                                      : QStringLiteral("Wide screen"));
}

void Coinhrbr::applyDecimalSymbol()
{
    const CCNumberFormat &nf = IntNumFormat();
    const QString dec = nf.IsValid() ? nf.DecimalSymbol() : QStringLiteral(".");
    for (const auto &[name, w] : m_byName)
        if (auto *lb = qobject_cast<ListBox *>(w))
            lb->setDecimalSymbol(dec);
}

void Coinhrbr::BackButton_Open()
{
    BackButton->setIconVerticalOffset(8);
}

// ---------------------------------------------------------------------------
// Builders: the shared fixed-control builders (controls/FixedControls.h) make
// the widget; these add the window's own two steps, the name it is found by
// and its place in window coordinates. Lists and grip lines are this
// window's alone.
// ---------------------------------------------------------------------------

void Coinhrbr::registerControl(QWidget *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    m_byName[QString::fromLatin1(name)] = w;
}

QLabel *Coinhrbr::makeLabel(QWidget *parent, const char *name, int l, int t, int w, int h, const QString &text)
{
    QLabel *lab = controls::label(parent, text, 0, 0, w, h);
    registerControl(lab, name);
    lab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lab->setWordWrap(false);
    lab->setTextFormat(Qt::PlainText);
    setWinRect(lab, {l, t, w, h});
    return lab;
}

QPushButton *Coinhrbr::makeButton(QWidget *parent, const char *name, int l, int t, const QString &text,
                                  bool enabled)
{
    QPushButton *b = controls::button(parent, text, 0, 0, 60, 20);
    registerControl(b, name);
    b->setEnabled(enabled);
    setWinRect(b, {l, t, 60, 20});
    return b;
}

ListBox *Coinhrbr::makeList(QWidget *parent, const char *name, int l, int t, int w, int h, int columns,
                            const QString &widths, bool heading, bool drag, Qt::ScrollBarPolicy scroll)
{
    auto *lb = new ListBox(parent);
    registerControl(lb, name);
    lb->setColumnCount(columns);
    if (!widths.isEmpty())
        lb->setColumnWidths(widths);
    lb->setHasHeading(heading);
    lb->setDragReorderRows(drag);
    lb->setVerticalScrollBarShown(scroll);
    setWinRect(lb, {l, t, w, h});
    return lb;
}

ListBox *Coinhrbr::makeField(QWidget *parent, const char *name, int l, int t, int w, int h,
                             Qt::ScrollBarPolicy scroll)
{
    // A one-cell list that shows a single figure.
    ListBox *lb = makeList(parent, name, l, t, w, h, 1, QString(), false, false, scroll);
    lb->setFigureBox(true);
    lb->horizontalHeader()->setStretchLastSection(true);
    setWinRect(lb, {l, t, w, h});
    return lb;
}

PopupMenu *Coinhrbr::makePopup(QWidget *parent, const char *name, int t)
{
    PopupMenu *p = controls::popup(parent, 0, 0, 240, 22);
    // The window's popups choose only what is shown: the wheel turns them
    // over at once.
    p->setWheelNeedsKeys(false);
    registerControl(p, name);
    setWinRect(p, {234, t, 240, 22});
    return p;
}

GripLine *Coinhrbr::makeLine(const char *name, int x1, int y1, int x2, int y2, QRgb colour)
{
    auto *ln = new GripLine(m_content);
    registerControl(ln, name);
    ln->setLineWidth(2);
    ln->setColor(QColor(colour));
    ln->setPoints(x1, y1, x2, y2);
    return ln;
}
