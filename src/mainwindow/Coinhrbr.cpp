#include "mainwindow/Coinhrbr.h"

#include "appstate/App.h"
#include "controls/Fonts.h"
#include "controls/Title.h"
#include "document/CategoryMonthRows.h"
#include "document/RegisterRows.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/Menu.h"
#include "mainwindow/MenuBarView.h"
#include "platform/DebugLog.h"
#include "platform/Transit.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QTimer>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <optional>

namespace {

std::function<void(Coinhrbr &)> &binderSlot()
{
    static std::function<void(Coinhrbr &)> binder;
    return binder;
}

}   // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

Coinhrbr::Coinhrbr(QWidget *parent) : QMainWindow(parent)
{
    DataFileFollowed = [this] { WatchDataFile(*this); };
    Layout();
    CreateControls();
    bindControlEvents();
    if (binderSlot())
        binderSlot()(*this);
    Event_Open();
}

Coinhrbr::~Coinhrbr()
{
    // The list goes with the window's widgets, after this: it must not read
    // its source meanwhile.
    if (TransListBox)
        TransListBox->setSource(nullptr);
    if (CatTListBox)
        CatTListBox->setSource(nullptr);
}

void Coinhrbr::SetBinder(std::function<void(Coinhrbr &)> binder)
{
    binderSlot() = std::move(binder);
}

qint32 Coinhrbr::Handle() const
{
    return App::Handle(this);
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

void Coinhrbr::ViewTabPanel_Change()
{
    // Every change of the view page makes the month popup available; it shows
    // only while its own page is in front.
    CatMMenu->setVisible(true);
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
    // A figure box is laid out in the box the design gives it, whatever
    // height its style and face add about that box's middle.
    if (auto *box = qobject_cast<const ListBox *>(c); box && box->designedBox())
        return box->designedBox()->translated(origin);
    return c->geometry().translated(origin);
}

void Coinhrbr::setWinRect(QWidget *c, const QRect &r)
{
    const QPoint origin = c->parentWidget()->mapTo(m_content, QPoint(0, 0));
    const QRect inParent(r.topLeft() - origin, QSize(std::max(0, r.width()), std::max(0, r.height())));
    if (auto *box = qobject_cast<ListBox *>(c); box && box->isFigureBox())
        box->placeFigureBox(inParent);
    else
        c->setGeometry(inParent);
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
    // The window's close box: the save its question may start is the user's.
    std::optional<UserWaits> waits;
    if (event->spontaneous())
        waits.emplace();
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
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        // Which window took over: one of this window's own, or another's.
        QWidget *now = QApplication::activeWindow();
        QWidget *owner = now ? now->parentWidget() : nullptr;
        while (owner && owner != this)
            owner = owner->parentWidget();
        // Where the keys stood as the window of its own opened (the button
        // that opened it, the list a row was opened from).
        if (owner && !m_ownWindowWasActive)
            m_keysBeforeWindow = focusWidget();
        m_ownWindowActive = owner ? now : nullptr;
        m_ownWindowWasActive = owner != nullptr;
        return;
    }
    // Back from a window of its own that has closed: the keys go where that
    // window sent them, else back where they stood when it opened, else to
    // the register (never to the control the framework finds next, such as
    // the account popup, nor to none).
    const bool closed = m_ownWindowWasActive && (!m_ownWindowActive || !m_ownWindowActive->isVisible());
    if (closed) {
        const auto takes = [](const QWidget *c) { return c && c->isVisible() && c->isEnabled(); };
        QWidget *to = m_keysAfterWindow;
        if (!takes(to))
            to = m_keysBeforeWindow;
        if (!takes(to))
            to = TransListBox;
        if (takes(to))
            to->setFocus(Qt::ActiveWindowFocusReason);
    }
    m_keysAfterWindow = nullptr;
    m_keysBeforeWindow = nullptr;
    m_ownWindowActive = nullptr;
    m_ownWindowWasActive = false;
    Event_EnableMenuItems();
}

void Coinhrbr::GiveKeysTo(QWidget *control)
{
    if (!control)
        return;
    // Set now either way: an inactive window keeps it as the control its
    // keys go back to.
    control->setFocus(Qt::OtherFocusReason);
    m_keysAfterWindow = isActiveWindow() ? nullptr : control;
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
    if (handlers.ChangesMarked)
        handlers.ChangesMarked();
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
