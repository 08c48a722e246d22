#include "mainwindow/Coinhrbr.h"

#include "appstate/App.h"
#include "core/CCNumberFormat.h"
#include "mainwindow/FrameGeometry.h"
#include "mainwindow/Menu.h"
#include "mainwindow/MenuBarView.h"
#include "platform/DebugLog.h"
#include "platform/Fonts.h"
#include "platform/Title.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QTimer>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>

namespace {

std::function<void(Coinhrbr &)> &binderSlot()
{
    static std::function<void(Coinhrbr &)> binder;
    return binder;
}

QString logHandle(const Coinhrbr *w)
{
    return QString::number(w->Handle());
}

}   // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

Coinhrbr::Coinhrbr(QWidget *parent) : QMainWindow(parent)
{
    Layout();
    CreateControls();
    bindControlEvents();
    if (binderSlot())
        binderSlot()(*this);
    Event_Open();
}

Coinhrbr::~Coinhrbr() = default;

void Coinhrbr::SetBinder(std::function<void(Coinhrbr &)> binder)
{
    binderSlot() = std::move(binder);
}

qint32 Coinhrbr::Handle() const
{
    return App::Handle(this);
}

QPixmap Coinhrbr::ForwardArrow()
{
    // Read once from the resources folder beside the program; a missing
    // picture leaves the Back button without an icon.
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
        return FrameGeometry::DrawnForwardArrow();
    }();
    return picture;
}

void Coinhrbr::Layout()
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    setCentralWidget(m_content);
    auto *bar = new QMenuBar(this);
    setMenuBar(bar);
    m_menuView = new MenuBarView(
        bar, [this](const QString &name) { DispatchMenu(name); }, [this] { Event_EnableMenuItems(); });

    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    SetTitle(this, QStringLiteral("Coinharbor"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setAcceptDrops(true);
    applyFonts();
    resize(715, 694 + (menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height()));
}

void Coinhrbr::applyFonts()
{
    // The system font of the design is a humanist sans at 13 pixels; take the
    // nearest the machine has, a little smaller so every caption fits its box.
    QFont f(SansFamily());
    f.setPixelSize(12);
    m_content->setFont(f);
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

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

void Coinhrbr::CreateControls()
{
    auto reg = [this](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        m_byName[QString::fromLatin1(name)] = w;
    };
    auto label = [&](QWidget *parent, const char *name, int l, int t, int w, int h, const QString &text) {
        auto *lab = new QLabel(text, parent);
        reg(lab, name);
        lab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lab->setWordWrap(false);
        lab->setTextFormat(Qt::PlainText);
        setWinRect(lab, {l, t, w, h});
        return lab;
    };
    auto button = [&](QWidget *parent, const char *name, int l, int t, const QString &text, bool enabled) {
        auto *b = new QPushButton(text, parent);
        reg(b, name);
        b->setAutoDefault(false);
        b->setEnabled(enabled);
        setWinRect(b, {l, t, 60, 20});
        return b;
    };
    auto list = [&](QWidget *parent, const char *name, int l, int t, int w, int h, int columns,
                    const QString &widths, bool heading, bool drag, Qt::ScrollBarPolicy scroll) {
        auto *lb = new ListBox(parent);
        reg(lb, name);
        lb->setColumnCount(columns);
        if (!widths.isEmpty())
            lb->setColumnWidths(widths);
        lb->setHasHeading(heading);
        lb->setDragReorderRows(drag);
        lb->setVerticalScrollBarShown(scroll);
        setWinRect(lb, {l, t, w, h});
        return lb;
    };
    auto field = [&](QWidget *parent, const char *name, int l, int t, int w, int h,
                     Qt::ScrollBarPolicy scroll) {
        ListBox *lb = list(parent, name, l, t, w, h, 1, QString(), false, false, scroll);
        lb->horizontalHeader()->setStretchLastSection(true);
        lb->verticalHeader()->setDefaultSectionSize(std::max(12, h - 4));
        return lb;
    };
    auto popup = [&](QWidget *parent, const char *name, int t) {
        auto *p = new PopupMenu(parent);
        reg(p, name);
        setWinRect(p, {234, t, 240, 22});
        return p;
    };
    auto line = [&](const char *name, int x1, int y1, int x2, int y2, QRgb colour) {
        auto *ln = new GripLine(m_content);
        reg(ln, name);
        ln->setLineWidth(2);
        ln->setColor(QColor(colour));
        ln->setPoints(x1, y1, x2, y2);
        return ln;
    };
    QWidget *win = m_content;

    VersionT = label(win, "VersionT", 73, 24, 100, 16, QStringLiteral("Version"));
    DataT = label(win, "DataT", 525, 24, 100, 16, QStringLiteral("No data loaded"));
    MainTabPanel = new TabPanel({QStringLiteral("Accounts"), QStringLiteral("Categories")}, win);
    reg(MainTabPanel, "MainTabPanel");
    setWinRect(MainTabPanel, {73, 25, 550, 238});
    QWidget *acPage = MainTabPanel->page(0);
    QWidget *catPage = MainTabPanel->page(1);
    CatListBox = list(catPage, "CatListBox", 148, 70, 399, 139, 5, QStringLiteral("53,200,130,40,20"), true,
                      true, Qt::ScrollBarAlwaysOn);
    AccountListBox = list(acPage, "AccountListBox", 110, 70, 474, 139, 3, QStringLiteral("170,170,119"), true,
                          true, Qt::ScrollBarAlwaysOn);
    NewAcButton = button(acPage, "NewAcButton", 272, 225, QStringLiteral("New"), true);
    EditAcButton = button(acPage, "EditAcButton", 366, 225, QStringLiteral("Edit"), false);
    NewCatButton = button(catPage, "NewCatButton", 272, 225, QStringLiteral("New"), false);
    EditCatButton = button(catPage, "EditCatButton", 366, 225, QStringLiteral("Edit"), false);
    DelAcButton = button(acPage, "DelAcButton", 460, 225, QStringLiteral("Delete"), false);
    DelCatButton = button(catPage, "DelCatButton", 460, 225, QStringLiteral("Delete"), false);
    PrintSumA = button(acPage, "PrintSumA", 178, 225, QStringLiteral("Print"), false);
    PrintSumB = button(catPage, "PrintSumB", 178, 225, QStringLiteral("Print"), false);
    PrintSumB->setToolTip(QStringLiteral("Prints accounts and categories"));

    ViewTabPanel = new TabPanel({QStringLiteral("Account View"), QStringLiteral("Category/Month View"),
                                 QStringLiteral("Month Summary"), QStringLiteral("Category Summary")},
                                win);
    reg(ViewTabPanel, "ViewTabPanel");
    setWinRect(ViewTabPanel, {9, 316, 686, 370});
    QWidget *av = ViewTabPanel->page(0);
    QWidget *cm = ViewTabPanel->page(1);
    QWidget *ms = ViewTabPanel->page(2);
    QWidget *cs = ViewTabPanel->page(3);
    TransListBox =
        list(av, "TransListBox", 14, 416, 647, 215, 12, QStringLiteral("28,75,150,100,50,120,118,16,0,0,0,0"),
             true, true, Qt::ScrollBarAlwaysOn);
    DeleteTrans = button(av, "DeleteTrans", 337, 646, QStringLiteral("Delete"), false);
    EditTrans = button(av, "EditTrans", 247, 646, QStringLiteral("Edit"), false);
    AccntText = label(av, "AccntText", 84, 359, 145, 16, QStringLiteral("Bank Account Number:"));
    InitialText = label(av, "InitialText", 434, 386, 102, 20, QStringLiteral("Initial Balance:"));
    FinalText = label(av, "FinalText", 437, 646, 90, 20, QStringLiteral("Final balance:"));
    AVYearLabel = label(av, "AVYearLabel", 509, 359, 35, 16, QStringLiteral("Year"));
    AVYear = label(av, "AVYear", 556, 359, 60, 16, QStringLiteral("0000"));
    AccountMenu = popup(av, "AccountMenu", 356);
    AccountMenu->addRow(QStringLiteral("All Accounts"));
    AccountMenu->blockSignals(true);
    AccountMenu->setListIndex(0);
    AccountMenu->blockSignals(false);
    NameText = label(av, "NameText", 84, 386, 82, 16, QStringLiteral("Description:"));
    MonthMenu = popup(ms, "MonthMenu", 356);
    PrintMV = button(ms, "PrintMV", 67, 646, QStringLiteral("Print"), false);
    MonthLB = list(ms, "MonthLB", 58, 416, 590, 215, 7, QStringLiteral("150,50,125,125,125,0,0"), true, false,
                   Qt::ScrollBarAlwaysOn);
    MSLabel = label(ms, "MSLabel", 127, 359, 103, 16, QStringLiteral("Select month ->"));
    MSYLabel = label(ms, "MSYLabel", 509, 359, 41, 16, QStringLiteral("Year"));
    MSYear = label(ms, "MSYear", 556, 359, 60, 16, QStringLiteral("0000"));
    CategoryMenu = popup(cs, "CategoryMenu", 356);
    PrintCV = button(cs, "PrintCV", 67, 646, QStringLiteral("Print"), false);
    CSCatLabel = label(cs, "CSCatLabel", 114, 359, 115, 16, QStringLiteral("Select category ->"));
    CSYLabel = label(cs, "CSYLabel", 509, 359, 39, 16, QStringLiteral("Year"));
    CSYear = label(cs, "CSYear", 556, 359, 60, 16, QStringLiteral("0000"));
    BudgetLabel = label(cs, "BudgetLabel", 174, 386, 53, 16, QStringLiteral("Budget"));
    BudgetText = label(cs, "BudgetText", 234, 386, 247, 16, QStringLiteral("$00.00"));
    BudgetText->hide();
    NewTrans = button(av, "NewTrans", 157, 646, QStringLiteral("New"), false);
    NewTrans->setDefault(true);
    DescrField = label(av, "DescrField", 174, 386, 250, 16, QString());
    InitialField = field(av, "InitialField", 527, 386, 120, 20, Qt::ScrollBarAlwaysOff);
    FinalField = field(av, "FinalField", 527, 646, 120, 20, Qt::ScrollBarAlwaysOff);
    PrintTrans = button(av, "PrintTrans", 67, 648, QStringLiteral("Print"), false);
    CMCatText = label(cm, "CMCatText", 114, 359, 120, 16, QStringLiteral("Select category ->"));
    CatTMenu = popup(cm, "CatTMenu", 356);
    CMYLabel = label(cm, "CMYLabel", 509, 359, 39, 16, QStringLiteral("Year"));
    CMYear = label(cm, "CMYear", 556, 359, 60, 16, QStringLiteral("0000"));
    CMMText = label(cm, "CMMText", 126, 386, 103, 16, QStringLiteral("Select month ->"));
    CatMMenu = popup(cm, "CatMMenu", 383);
    CatMMenu->hide();
    CatTListBox =
        list(cm, "CatTListBox", 28, 416, 649, 215, 11, QStringLiteral("73,50,150,120,120,120,40,40,60,40,40"),
             true, false, Qt::ScrollBarAlwaysOn);
    EditCM = button(cm, "EditCM", 247, 646, QStringLiteral("Edit"), false);
    PrintCM = button(cm, "PrintCM", 67, 646, QStringLiteral("Print"), false);
    BackText = label(cm, "BackText", 509, 386, 30, 20, QStringLiteral("Back"));
    BackText->setToolTip(QStringLiteral("Activated by double clicking item in month or category panels"));
    YTotalField = field(ms, "YTotalField", 513, 646, 119, 20, Qt::ScrollBarAlwaysOff);
    MTotalField = field(ms, "MTotalField", 388, 646, 119, 20, Qt::ScrollBarAlwaysOff);
    MTotalField->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    BTotalField = field(ms, "BTotalField", 263, 646, 119, 20, Qt::ScrollBarAlwaysOff);
    GTText = label(ms, "GTText", 164, 646, 90, 20, QStringLiteral("Net increase:"));
    BackButton = new BevelButton(cm);
    reg(BackButton, "BackButton");
    setWinRect(BackButton, {554, 381, 35, 25});
    BackButton->setIconPicture(ForwardArrow());
    BackButton->setTextSize(12);
    BackButton_Open();
    CatTabPanel = new TabPanel({QStringLiteral("Table"), QStringLiteral("Graph")}, cs);
    reg(CatTabPanel, "CatTabPanel");
    setWinRect(CatTabPanel, {97, 406, 512, 225});
    CatTabPanel->setTextSize(12);
    CategoryLB = list(CatTabPanel->page(0), "CategoryLB", 98, 446, 510, 185, 5,
                      QStringLiteral("50,150,150,145"), true, false, Qt::ScrollBarAlwaysOn);
    CatCanvas = new Canvas(CatTabPanel->page(1));
    reg(CatCanvas, "CatCanvas");
    setWinRect(CatCanvas, {98, 446, 494, 185});
    CatScrollBar = new QScrollBar(Qt::Vertical, CatTabPanel->page(1));
    reg(CatScrollBar, "CatScrollBar");
    setWinRect(CatScrollBar, {593, 446, 16, 155});
    CatScrollBar->setRange(0, 100);
    CatScrollBar->setValue(100);
    CatScrollBar->setSingleStep(1);
    CatScrollBar->setPageStep(100);
    CatScrollBar->setTracking(false);
    YAvField = field(ms, "YAvField", 508, 656, 120, 20, Qt::ScrollBarAlwaysOff);
    YAvField->hide();
    TotTitle = label(cs, "TotTitle", 168, 646, 40, 20, QStringLiteral("Total"));
    AveTitle = label(cs, "AveTitle", 324, 646, 30, 20, QStringLiteral("Ave"));
    YTDField = field(cs, "YTDField", 495, 646, 99, 20, Qt::ScrollBarAsNeeded);
    AveField = field(cs, "AveField", 353, 646, 99, 20, Qt::ScrollBarAsNeeded);
    YTDTitle = label(cs, "YTDTitle", 460, 646, 35, 20, QStringLiteral("YTD"));
    TotField = field(cs, "TotField", 213, 646, 99, 20, Qt::ScrollBarAsNeeded);

    EnvText = label(win, "EnvText", 15, 5, 95, 16, QStringLiteral("Environment"));
    ELine = line("ELine", 102, 12, 622, 12, 0x7C7C7C);
    TranText = label(win, "TranText", 15, 290, 86, 16, QStringLiteral("Transactions"));
    TLine2 = line("TLine2", 100, 299, 330, 299, 0x7F7F7F);
    HLine2 = line("HLine2", 330, 297, 360, 297, 0x7C7C7C);
    TLine4 = line("TLine4", 362, 299, 676, 299, 0x7F7F7F);
    HLine4 = line("HLine4", 330, 299, 360, 299, 0xFFFFFF);
    HLine6 = line("HLine6", 330, 301, 360, 301, 0x7F7F7F);
    ScreenTriangle = new DisclosureTriangle(win);
    reg(ScreenTriangle, "ScreenTriangle");
    setWinRect(ScreenTriangle, {683, 292, 12, 12});
    ScreenTriangle->setToolTip(QStringLiteral("Selects  narrow  or wide  screen mode"));
    ScreenTriangle->setFacing(0);
    ScreenTriangle->setValue(false);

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

    // The frame's texts sit beside the panel's captions; keep them above it.
    VersionT->raise();
    DataT->raise();

    // The window's default button: Return presses New while it is enabled.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *sc = new QShortcut(QKeySequence(key), this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, [this] {
            if (NewTrans->isEnabled())
                NewTrans->click();
        });
    }
    applyDecimalSymbol();

    // Keyboard focus runs panel by panel in the order of the design's tables.
    const QList<QWidget *> focusOrder = {MainTabPanel->tabBar(),
                                         CatListBox,
                                         AccountListBox,
                                         NewAcButton,
                                         EditAcButton,
                                         NewCatButton,
                                         EditCatButton,
                                         DelAcButton,
                                         DelCatButton,
                                         PrintSumA,
                                         PrintSumB,
                                         ViewTabPanel->tabBar(),
                                         TransListBox,
                                         DeleteTrans,
                                         EditTrans,
                                         AccountMenu,
                                         NewTrans,
                                         InitialField,
                                         FinalField,
                                         PrintTrans,
                                         CatTMenu,
                                         CatMMenu,
                                         CatTListBox,
                                         EditCM,
                                         PrintCM,
                                         MonthMenu,
                                         PrintMV,
                                         MonthLB,
                                         YTotalField,
                                         MTotalField,
                                         BTotalField,
                                         YAvField,
                                         CategoryMenu,
                                         PrintCV,
                                         CatTabPanel->tabBar(),
                                         YTDField,
                                         AveField,
                                         TotField,
                                         CategoryLB,
                                         CatScrollBar};
    for (int i = 0; i + 1 < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i], focusOrder[i + 1]);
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

void Coinhrbr::ViewTabPanel_Change()
{
    // Every change of the view page makes the month popup available; it shows
    // only while its own page is in front.
    CatMMenu->setVisible(true);
}

namespace {

// Keeps a button disabled while its handler is unset.
class UnboundButtonGuard : public QObject {
public:
    UnboundButtonGuard(QPushButton *button, std::function<bool()> bound)
        : QObject(button), m_button(button), m_bound(std::move(bound))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::EnabledChange && m_button->isEnabled()
            && !m_bound())
            m_button->setEnabled(false);
        return false;
    }

private:
    QPushButton *m_button;
    std::function<bool()> m_bound;
};

}   // namespace

void Coinhrbr::bindControlEvents()
{
    Handlers &h = handlers;
    auto clickTo = [](QPushButton *b, std::function<void()> Handlers::*slot, Handlers *hs) {
        QObject::connect(b, &QPushButton::clicked, b, [hs, slot] {
            if (hs->*slot)
                (hs->*slot)();
        });
    };
    // Printing and the summary views' Edit have no handler until their
    // subsystems bind one (in the window's binder, before any list is
    // filled): until then these buttons never offer themselves, whatever the
    // rules that enable them say.
    auto guardUnbound = [](QPushButton *b, std::function<void()> Handlers::*slot, Handlers *hs) {
        b->installEventFilter(new UnboundButtonGuard(b, [hs, slot] { return bool(hs->*slot); }));
        if (!(hs->*slot))
            b->setEnabled(false);
    };
    auto dblTo = [](ListBox *lb, std::function<void()> Handlers::*slot, Handlers *hs) {
        QObject::connect(lb, &ListBox::doubleClick, lb, [hs, slot] {
            if (hs->*slot)
                (hs->*slot)();
        });
    };
    auto cellClickTo = [](ListBox *lb, std::function<bool(int, int, int, int)> Handlers::*slot,
                          Handlers *hs) {
        QObject::connect(lb, &ListBox::cellClick, lb, [hs, slot](int r, int c, int x, int y) {
            if (hs->*slot)
                (hs->*slot)(r, c, x, y);
        });
    };
    auto dragTo = [](ListBox *lb, std::function<bool(int, int)> Handlers::*slot, Handlers *hs) {
        lb->onDragReorderRows = [hs, slot](int from, int to) {
            return (hs->*slot) ? (hs->*slot)(from, to) : false;
        };
    };
    auto changeTo = [](PopupMenu *p, std::function<void()> Handlers::*slot, Handlers *hs) {
        QObject::connect(p, &PopupMenu::change, p, [hs, slot](int) {
            if (hs->*slot)
                (hs->*slot)();
        });
    };

    dragTo(AccountListBox, &Handlers::AccountListBox_DragReorderRows, &h);
    cellClickTo(AccountListBox, &Handlers::AccountListBox_CellClick, &h);
    dblTo(AccountListBox, &Handlers::AccountListBox_DoubleClick, &h);
    dragTo(CatListBox, &Handlers::CatListBox_DragReorderRows, &h);
    cellClickTo(CatListBox, &Handlers::CatListBox_CellClick, &h);
    dblTo(CatListBox, &Handlers::CatListBox_DoubleClick, &h);
    clickTo(NewAcButton, &Handlers::NewAcButton_Action, &h);
    clickTo(EditAcButton, &Handlers::EditAcButton_Action, &h);
    clickTo(DelAcButton, &Handlers::DelAcButton_Action, &h);
    clickTo(NewCatButton, &Handlers::NewCatButton_Action, &h);
    clickTo(EditCatButton, &Handlers::EditCatButton_Action, &h);
    clickTo(DelCatButton, &Handlers::DelCatButton_Action, &h);
    clickTo(PrintSumA, &Handlers::PrintSumA_Action, &h);
    clickTo(PrintSumB, &Handlers::PrintSumB_Action, &h);
    connect(ViewTabPanel, &TabPanel::change, this, &Coinhrbr::ViewTabPanel_Change);
    dragTo(TransListBox, &Handlers::TransListBox_DragReorderRows, &h);
    connect(TransListBox, &ListBox::cellAction, this, [this](int r, int c) {
        if (handlers.TransListBox_CellAction)
            handlers.TransListBox_CellAction(r, c);
    });
    cellClickTo(TransListBox, &Handlers::TransListBox_CellClick, &h);
    dblTo(TransListBox, &Handlers::TransListBox_DoubleClick, &h);
    clickTo(NewTrans, &Handlers::NewTrans_Action, &h);
    clickTo(EditTrans, &Handlers::EditTrans_Action, &h);
    clickTo(DeleteTrans, &Handlers::DeleteTrans_Action, &h);
    connect(AccountMenu, &PopupMenu::change, this, [this](int) { AccountMenu_Change(); });
    connect(InitialField, &ListBox::doubleClick, this, &Coinhrbr::InitialField_DoubleClick);
    connect(FinalField, &ListBox::doubleClick, this, &Coinhrbr::FinalField_DoubleClick);
    clickTo(PrintTrans, &Handlers::PrintTrans_Action, &h);
    changeTo(CatTMenu, &Handlers::CatTMenu_Change, &h);
    changeTo(CatMMenu, &Handlers::CatMMenu_Change, &h);
    cellClickTo(CatTListBox, &Handlers::CatTListBox_CellClick, &h);
    dblTo(CatTListBox, &Handlers::CatTListBox_DoubleClick, &h);
    clickTo(EditCM, &Handlers::EditCM_Action, &h);
    clickTo(PrintCM, &Handlers::PrintCM_Action, &h);
    connect(BackButton, &BevelButton::action, this, [this] {
        if (handlers.BackButton_Action)
            handlers.BackButton_Action();
    });
    changeTo(MonthMenu, &Handlers::MonthMenu_Change, &h);
    dblTo(MonthLB, &Handlers::MonthLB_DoubleClick, &h);
    clickTo(PrintMV, &Handlers::PrintMV_Action, &h);
    dblTo(YTotalField, &Handlers::YTotalField_DoubleClick, &h);
    dblTo(MTotalField, &Handlers::MTotalField_DoubleClick, &h);
    dblTo(BTotalField, &Handlers::BTotalField_DoubleClick, &h);
    dblTo(YTDField, &Handlers::YTDField_DoubleClick, &h);
    dblTo(AveField, &Handlers::AveField_DoubleClick, &h);
    dblTo(TotField, &Handlers::TotField_DoubleClick, &h);
    changeTo(CategoryMenu, &Handlers::CategoryMenu_Change, &h);
    guardUnbound(PrintSumA, &Handlers::PrintSumA_Action, &h);
    guardUnbound(PrintSumB, &Handlers::PrintSumB_Action, &h);
    guardUnbound(PrintTrans, &Handlers::PrintTrans_Action, &h);
    guardUnbound(PrintCM, &Handlers::PrintCM_Action, &h);
    guardUnbound(PrintMV, &Handlers::PrintMV_Action, &h);
    guardUnbound(PrintCV, &Handlers::PrintCV_Action, &h);
    guardUnbound(EditCM, &Handlers::EditCM_Action, &h);
    dblTo(CategoryLB, &Handlers::CategoryLB_DoubleClick, &h);
    CatCanvas->onPaint = [this](QPainter &p) {
        if (handlers.CatCanvas_Paint)
            handlers.CatCanvas_Paint(p);
    };
    connect(CatScrollBar, &QScrollBar::valueChanged, this, [this] {
        if (handlers.CatScrollBar_ValueChanged)
            handlers.CatScrollBar_ValueChanged();
    });
    clickTo(PrintCV, &Handlers::PrintCV_Action, &h);
    HLine2->onMouseDown = [this](int x, int y) { return HLine2_MouseDown(x, y); };
    HLine4->onMouseDown = [this](int x, int y) { return HLine4_MouseDown(x, y); };
    HLine6->onMouseDown = [this](int x, int y) { return HLine6_MouseDown(x, y); };
    HLine2->onMouseDrag = [this](int x, int y) { HLine2_MouseDrag(x, y); };
    HLine4->onMouseDrag = [this](int x, int y) { HLine4_MouseDrag(x, y); };
    HLine6->onMouseDrag = [this](int x, int y) { HLine6_MouseDrag(x, y); };
    connect(ScreenTriangle, &DisclosureTriangle::action, this, &Coinhrbr::ScreenTriangle_Action);
}

// ---------------------------------------------------------------------------
// Geometry helpers
// ---------------------------------------------------------------------------

QRect Coinhrbr::winRect(const QWidget *c) const
{
    if (!c)
        return {};
    if (auto *ln = qobject_cast<const GripLine *>(c))
        return QRect(QPoint(ln->x1(), ln->y1()), QPoint(ln->x2(), ln->y2()));
    const QPoint origin = c->parentWidget()->mapTo(m_content, QPoint(0, 0));
    return c->geometry().translated(origin);
}

void Coinhrbr::setWinRect(QWidget *c, const QRect &r)
{
    const QPoint origin = c->parentWidget()->mapTo(m_content, QPoint(0, 0));
    c->setGeometry(QRect(r.topLeft() - origin, QSize(std::max(0, r.width()), std::max(0, r.height()))));
}

void Coinhrbr::setWinTop(QWidget *c, int top)
{
    QRect r = winRect(c);
    r.moveTop(top);
    setWinRect(c, r);
}

void Coinhrbr::setWinLeft(QWidget *c, int left)
{
    QRect r = winRect(c);
    r.moveLeft(left);
    setWinRect(c, r);
}

void Coinhrbr::setWinHeight(QWidget *c, int height)
{
    QRect r = winRect(c);
    r.setHeight(std::max(0, height));
    setWinRect(c, r);
}

void Coinhrbr::setWinWidth(QWidget *c, int width)
{
    QRect r = winRect(c);
    r.setWidth(std::max(0, width));
    setWinRect(c, r);
}

void Coinhrbr::setLineY(GripLine *line, int y)
{
    line->setY(y);
}

void Coinhrbr::setLineX(GripLine *line, int x1, int x2)
{
    line->setPoints(x1, line->y1(), x2, line->y2());
}

int Coinhrbr::contentHeightOffset() const
{
    return menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
}

int Coinhrbr::contentHeight() const
{
    return height() - contentHeightOffset();
}

int Coinhrbr::contentWidth() const
{
    return width();
}

void Coinhrbr::setContentHeight(int h)
{
    resize(width(), h + contentHeightOffset());
}

void Coinhrbr::setContentWidth(int w)
{
    resize(w, height());
}

// ---------------------------------------------------------------------------
// Window events
// ---------------------------------------------------------------------------

void Coinhrbr::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!m_inResize) {
        m_inResize = true;
        Event_Resized();
        m_inResize = false;
    }
}

void Coinhrbr::closeEvent(QCloseEvent *event)
{
    if (handlers.Event_CancelClose && handlers.Event_CancelClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (handlers.Event_Close)
        handlers.Event_Close();
}

void Coinhrbr::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_EnableMenuItems();
}

void Coinhrbr::dragEnterEvent(QDragEnterEvent *event)
{
    if (handlers.FilesDropped && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Coinhrbr::dropEvent(QDropEvent *event)
{
    if (!handlers.FilesDropped || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl &u : event->mimeData()->urls())
        if (u.isLocalFile())
            paths << u.toLocalFile();
    event->acceptProposedAction();
    if (!paths.isEmpty())
        handlers.FilesDropped(paths);
}

// ---------------------------------------------------------------------------
// Change flags
// ---------------------------------------------------------------------------

void Coinhrbr::WindowModified(Changed kind, bool flag)
{
    // The window list is asked for this window as the other window events do
    // (its lookup writes the log line); the mark goes on this window itself.
    TheApp().GetWindowNo(Handle());
    const quint64 version = LedgerVersion;
    CoinhrbrData::WindowModified(kind, flag);
    setWindowModified(DirtyData || DirtyXml);
    RefreshMenus();
    // Callers mark the change before or after making it; the lists follow
    // once the handler that changed the records has finished.
    if (LedgerVersion != version && !m_ledgerChangeQueued) {
        m_ledgerChangeQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_ledgerChangeQueued = false;
            if (handlers.LedgerChanged)
                handlers.LedgerChanged();
        });
    }
}

// ---------------------------------------------------------------------------
// Clipboard copies of the two balance fields
// ---------------------------------------------------------------------------

void Coinhrbr::InitialField_DoubleClick()
{
    QGuiApplication::clipboard()->setText(InitialField->text());
}

void Coinhrbr::FinalField_DoubleClick()
{
    QGuiApplication::clipboard()->setText(FinalField->text());
}
