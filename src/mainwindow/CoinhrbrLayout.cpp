// The main window's vertical layout (splitter, resize) and its wide and
// narrow horizontal layout.

#include "mainwindow/Coinhrbr.h"

#include "appstate/App.h"
#include "controls/Fonts.h"
#include "controls/Placement.h"
#include "document/EntryRows.h"
#include "mainwindow/FrameGeometry.h"
#include "platform/DebugLog.h"

#include <numeric>

namespace {
QString H(const Coinhrbr *w)
{
    return QString::number(w->Handle());
}

}   // namespace

void Coinhrbr::Event_Open()
{
    App &app = TheApp();
    if (!app.OpenWindow) {
        AppDebug(QStringLiteral("Event:Coinharbor(") + H(this) + QStringLiteral(").Open called by system."));
        return;
    }
    AppDebug(QStringLiteral("Event:Coinharbor(") + H(this) + QStringLiteral(").Open called deliberately."));
    app.OpenWindow = false;

    // Measured on the part of the screen windows may take: a desktop panel
    // would otherwise cover the window's lower edge.
    // The window keeps its place in the cascade and is made shorter where
    // it would not fit below it.
    const QRect screen = RoomOf(this).available;
    const int top = FrameGeometry::OpensTooHigh(y()) ? FrameGeometry::CascadePlace(windowNumber()).y() : y();
    const QMargins frame = FrameAround(this);
    const int room = screen.bottom() + 1 - top - frame.top() - frame.bottom() - contentHeightOffset();
    const FrameGeometry::OpenPlacement place = FrameGeometry::PlaceOnOpen(
        screen.width(), screen.height(), app.Winsize, app.WinCentre, app.Debugging(), room);
    app.Winsize = place.height;
    app.WinCentre = place.centre;
    setContentHeight(app.Winsize);
    move(screen.left() + place.left, y());
    WinLeft = x();

    RedrawWindow();
    WindowWidth();
    ClearAllMenus = true;
    TransMenuIndex = 0;
    AppDebug(QStringLiteral("Event:Coinharbor(") + H(this) + QStringLiteral(").Open finished."));
}

bool Coinhrbr::CascadeIfHigh()
{
    if (!FrameGeometry::OpensTooHigh(y()))
        return false;
    PlaceWindow(this, FrameGeometry::CascadePlace(windowNumber()));
    return true;
}

int Coinhrbr::windowNumber() const
{
    return std::max(0, TheApp().GetWindowNo(Handle()));
}

void Coinhrbr::RedrawWindow()
{
    App &app = TheApp();
    AppDebug(QStringLiteral("Method:RedrawWindow called."));
    if (CascadeIfHigh())
        AppDebug(QStringLiteral("Method:RedrawWindow moving window."));
    // The accounts list (C - 134 high) shows at least three rows: on a
    // short screen the register below gives up the room.
    const int lowest = std::max(FrameGeometry::kLowestSplitter, 134 + AccountListBox->heightForRows(3));
    app.WinCentre = FrameGeometry::LimitSplitter(app.WinCentre, app.Winsize, lowest);
    const int C = app.WinCentre;
    const int Hh = app.Winsize;

    setWinTop(TranText, C - 10);
    setWinTop(ScreenTriangle, C - 6);
    setLineY(TLine2, C + 1);
    setLineY(TLine4, C + 1);
    setLineY(HLine2, C - 1);
    setLineY(HLine4, C + 1);
    setLineY(HLine6, C + 3);
    setWinHeight(AccountListBox, C - 134);
    setWinHeight(CatListBox, C - 134);
    for (QWidget *b : {static_cast<QWidget *>(NewAcButton), static_cast<QWidget *>(EditAcButton),
                       static_cast<QWidget *>(DelAcButton), static_cast<QWidget *>(PrintSumA),
                       static_cast<QWidget *>(NewCatButton), static_cast<QWidget *>(EditCatButton),
                       static_cast<QWidget *>(DelCatButton), static_cast<QWidget *>(PrintSumB)})
        setWinTop(b, C - 52);
    setWinHeight(MainTabPanel, C - 44);
    // The panel carries its pages; the one control of them that the layout
    // does not place (the hidden average field) keeps its place in the window.
    const int avTop = winRect(YAvField).top();
    setWinHeight(ViewTabPanel, Hh - C - 22);
    setWinTop(ViewTabPanel, C + 15);
    setWinTop(YAvField, avTop);
    for (QWidget *row : {static_cast<QWidget *>(AccntText), static_cast<QWidget *>(CMCatText),
                         static_cast<QWidget *>(MSLabel), static_cast<QWidget *>(CSCatLabel)})
        setWinTop(row, C + 55);
    for (QWidget *p : {static_cast<QWidget *>(AccountMenu), static_cast<QWidget *>(CatTMenu),
                       static_cast<QWidget *>(MonthMenu), static_cast<QWidget *>(CategoryMenu)})
        setWinTop(p, C + 52);
    for (QWidget *t :
         {static_cast<QWidget *>(AVYearLabel), static_cast<QWidget *>(AVYear),
          static_cast<QWidget *>(CMYLabel), static_cast<QWidget *>(CMYear), static_cast<QWidget *>(MSYLabel),
          static_cast<QWidget *>(MSYear), static_cast<QWidget *>(CSYLabel), static_cast<QWidget *>(CSYear)})
        setWinTop(t, C + 55);
    for (QWidget *t : {static_cast<QWidget *>(NameText), static_cast<QWidget *>(DescrField),
                       static_cast<QWidget *>(InitialText), static_cast<QWidget *>(InitialField),
                       static_cast<QWidget *>(CMMText)})
        setWinTop(t, C + 85);
    setWinTop(CatMMenu, C + 82);
    setWinTop(BudgetLabel, C + 85);
    setWinTop(BudgetText, C + 85);
    setWinTop(BackText, C + 85);
    setWinTop(BackButton, C + 80);
    // The category panel moves first: it carries its pages, and the controls
    // on them are then put where the layout wants them.
    setWinTop(CatTabPanel, C + 105);
    setWinHeight(CatTabPanel, Hh - C - 160);
    for (ListBox *lb : {TransListBox, CatTListBox, MonthLB}) {
        setWinTop(lb, C + 115);
        setWinHeight(lb, Hh - C - 170);
    }
    setWinTop(CategoryLB, C + 145);
    setWinHeight(CategoryLB, Hh - C - 200);
    setWinTop(CatCanvas, C + 145);
    setWinHeight(CatCanvas, Hh - C - 202);
    // The scroll bar stands beside the graph: same top, as tall as the design has it.
    setWinTop(CatScrollBar, C + 145);
    setWinHeight(CatScrollBar, Hh - C - 201);
    for (QWidget *b : bottomRow())
        setWinTop(b, Hh - 42);
    CatCanvas->refresh();
    if (Loaded)
        app.DirtyPrefs = true;
}

QList<QWidget *> Coinhrbr::bottomRow() const
{
    return {NewTrans, EditTrans, DeleteTrans, PrintTrans,  FinalText,   FinalField,  EditCM,
            PrintCM,  PrintMV,   GTText,      BTotalField, MTotalField, YTotalField, PrintCV,
            AveTitle, AveField,  TotTitle,    TotField,    YTDTitle,    YTDField};
}

void Coinhrbr::applyWidthLimits()
{
    if (!m_limitsSet)
        return;
    const bool wide = TheApp().WideScreen;
    setMinimumWidth(wide ? 795 : 675);
    setMaximumWidth(wide ? 797 : 677);
}

void Coinhrbr::Event_Resized()
{
    App &app = TheApp();
    AppDebug(QStringLiteral("Event:Coinharbor (") + H(this) + QStringLiteral(").Resized called."));
    const int bar = contentHeightOffset();
    setMinimumHeight(FrameGeometry::kMinHeight + bar);
    m_limitsSet = true;
    applyWidthLimits();
    const int h = contentHeight();
    if (h == app.Winsize) {
        AppDebug(QStringLiteral("Event:Resized ignored."));
        return;
    }
    app.Winsize = h;
    const int before = app.WinCentre;
    const int after = FrameGeometry::SplitterAfterResize(h, before, Loaded);
    if (after != before) {
        app.WinCentre = after;
        RedrawWindow();
    }
    const int C = app.WinCentre;
    setWinHeight(ViewTabPanel, h - C - 22);
    for (ListBox *lb : {TransListBox, CatTListBox, MonthLB})
        setWinHeight(lb, h - C - 170);
    setWinHeight(CatTabPanel, h - C - 160);
    setWinHeight(CategoryLB, h - C - 201);
    setWinHeight(CatCanvas, h - C - 202);
    for (QWidget *b : bottomRow())
        setWinTop(b, h - 42);
    if (Loaded)
        app.DirtyPrefs = true;
}

void Coinhrbr::splitterDrag(int y)
{
    TheApp().WinCentre += y;
    RedrawWindow();
}

bool Coinhrbr::HLine2_MouseDown(int, int)
{
    return true;
}
bool Coinhrbr::HLine4_MouseDown(int, int)
{
    return true;
}
bool Coinhrbr::HLine6_MouseDown(int, int)
{
    return true;
}
void Coinhrbr::HLine2_MouseDrag(int, int y)
{
    splitterDrag(y);
}
void Coinhrbr::HLine4_MouseDrag(int, int y)
{
    splitterDrag(y);
}
void Coinhrbr::HLine6_MouseDrag(int, int y)
{
    splitterDrag(y);
}

void Coinhrbr::WindowWidth()
{
    App &app = TheApp();
    AppDebug(QStringLiteral("Method:WindowWidth called."));
    // The lookup writes its log line; the layout is this window's own.
    app.GetWindowNo(Handle());
    const bool wide = app.WideScreen;
    applyWidthLimits();
    setContentWidth(wide ? FrameGeometry::kWideWidth : FrameGeometry::kNarrowWidth);

    for (const FrameGeometry::WidthRow &row : FrameGeometry::WidthTable()) {
        QWidget *c = control(row.control);
        if (!c)
            continue;
        const int v = wide ? row.wide : row.narrow;
        if (row.property == QLatin1String("facing")) {
            ScreenTriangle->setFacing(v);
        } else if (row.property == QLatin1String("left")) {
            setWinLeft(c, v);
        } else if (row.property == QLatin1String("width")) {
            setWinWidth(c, v);
        } else if (row.property == QLatin1String("x1")) {
            auto *ln = static_cast<GripLine *>(c);
            setLineX(ln, v, ln->x2());
        } else if (row.property == QLatin1String("x2")) {
            auto *ln = static_cast<GripLine *>(c);
            setLineX(ln, ln->x1(), v);
        } else if (row.property == QLatin1String("x1x2")) {
            setLineX(static_cast<GripLine *>(c), v, wide ? row.wide2 : row.narrow2);
        } else if (row.property == QLatin1String("columns")) {
            static_cast<ListBox *>(c)->setColumnWidths(wide ? row.wideText : row.narrowText);
        } else if (row.property == QLatin1String("headings")) {
            const QStringList h = (wide ? row.wideText : row.narrowText).split(QLatin1Char('|'));
            const QList<int> columns =
                EntryModeColumns(c == TransListBox ? EntryColumns(kRegisterColumns) : kCategoryMonthColumns);
            for (int i = 0; i < columns.size(); ++i)
                static_cast<ListBox *>(c)->setHeading(columns[i], h.value(i));
        }
    }
    nameScreenTriangle();
    // The register's column the window sizes itself has no width in either
    // text: it takes what the others leave of the list, less its frame, and
    // is hidden in the narrow mode.
    const int sized = ColumnSizedByWindow(kRegisterColumns);
    const QList<int> others = EntryWidths(kRegisterColumns, true);
    const int rest = winRect(TransListBox).width() - std::accumulate(others.begin(), others.end(), 0) - 2;
    TransListBox->setColumnHidden(sized, !wide || rest <= 0);
    if (wide && rest > 0)
        TransListBox->setColumnWidth(sized, rest);
    // The captions' rooms changed with the mode (a shown window is fitted
    // again here; a new one when it is shown).
    if (isVisible()) {
        FitCaptions(this);
        // Wide mode may take the window past the screen's edge.
        FitToScreen(this);
    }

    if (Loaded) {
        CatTListBox->deleteAllRows();
        // The register keeps the account filter the user sees, not one saved
        // before an earlier change of the popup.
        if (AccountMenu->listIndex() >= 0)
            TransMenuIndex = AccountMenu->listIndex();
        DisplayAllTransactions(SkipTransactionDisplay, QStringLiteral("WindowWidth"));
    }
}

void Coinhrbr::ScreenTriangle_Action()
{
    App &app = TheApp();
    if (ScreenBusy)
        return;
    ScreenBusy = true;
    if (ScreenTriangle->facing() == 0) {
        app.WideScreen = true;
        ScreenTriangle->setFacing(1);
    } else {
        app.WideScreen = false;
        ScreenTriangle->setFacing(0);
    }
    ScreenTriangle->setValue(false);
    ScreenBusy = false;
    WindowWidth();
    // Every other main window follows the new mode at once, so none shows
    // the headings of one mode over the amounts of the other.
    for (QWidget *w : app.Windows()) {
        auto *other = qobject_cast<Coinhrbr *>(w);
        if (other && other != this)
            other->WindowWidth();
    }
    app.DirtyPrefs = true;
}

void Coinhrbr::SetMenus()
{
    AppDebug(QStringLiteral("Method:Setmenus called."));
    CatTMenu->setListIndex(0);
    CatTMenu->deleteAllRows();
    for (int i = 1; i <= CategoryCount && i < Categories.size(); ++i)
        CatTMenu->addRow(Categories[i].Description);
    CategoryMenu->setListIndex(-1);
    CategoryMenu->deleteAllRows();
    for (int i = 1; i <= CategoryCount && i < Categories.size(); ++i)
        CategoryMenu->addRow(Categories[i].Description);
    CatMMenu->setListIndex(-1);
    CatMMenu->deleteAllRows();
    MonthMenu->setListIndex(-1);
    MonthMenu->deleteAllRows();
    CategoryLB->deleteAllRows();
    CatMMenu->addRow(QStringLiteral("   All months"));
    for (int i = StartMonth; i <= StartMonth + Months - 1; ++i) {
        const int m = FrameGeometry::CounterMonth(i);
        if (m == 0)
            continue;
        CatMMenu->addRow(FrameGeometry::FullMonthName(m));
        MonthMenu->addRow(FrameGeometry::FullMonthName(m));
        CategoryLB->addRow(FrameGeometry::ShortMonthName(m));
    }
    if (handlers.CategorySummaryEmptied)
        handlers.CategorySummaryEmptied();
    AppDebug(QStringLiteral("Method:Setmenus finished."));
}
