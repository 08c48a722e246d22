/*
 * Keeps the registered document windows in a slot array that grows by five, with the count of used
 * slots and one Window-menu item per window. It also keeps a most-recent-first activation history,
 * fed by an application-wide event filter that is installed lazily. Handles are stored as a widget
 * property, so a window keeps the same handle for its whole life. DeleteWindow shifts the later
 * slots down and asks to quit when none remain. QuitApplication runs the close pass from the event
 * loop and clears its marks when a window refuses to close.
 */
#include "appstate/App.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace {

const char *const HandleProperty = "coinharborHandle";

// Every top-level window counts except popups, tooltips and the desktop widget.
bool isListedWindowType(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

}   // namespace

// The QPointer is null once the window is deleted, so choosing an item for a destroyed window does
// nothing; the result is false in every case.
bool WindowMenuItem::Event_Action() const
{
    if (QWidget *w = myWindow.data()) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return false;
}

App::App()
{
    WindowArray.resize(m_arrayLength);   // positions 0..4, all empty
    // With these defaults every QMainWindow is a document and no window is ever empty, so
    // AddWindow deletes nothing until a real test is installed.
    IsDocumentWindow = [](QWidget *w) { return w && w->inherits("QMainWindow"); };
    IsEmptyDocument = [](QWidget *) { return false; };
    QuitRequest = [this] { QuitApplication(); };
}

App::~App() = default;

App &TheApp()
{
    static App *app = new App;   // lives until the program ends
    return *app;
}

QString App::ShortVersion()
{
    return QStringLiteral("%1.%2").arg(MajorVersion).arg(MinorVersion);
}

QString App::LongVersion()
{
    return QStringLiteral("Coinharbor ") + ShortVersion();
}

// A null widget gives 0. Other widgets get numbers from 1001 upward from one shared counter on
// first use; each later call reads back the stored property.
qint32 App::Handle(const QWidget *w)
{
    if (!w)
        return 0;
    static qint32 next = 1000;
    const QVariant v = w->property(HandleProperty);
    if (v.isValid())
        return v.toInt();
    const qint32 h = ++next;
    const_cast<QWidget *>(w)->setProperty(HandleProperty, h);
    return h;
}

void App::ensureWatching() const
{
    // Nothing is installed before qApp exists, so activations before the first AddWindow or
    // OpenWindows call go unrecorded.
    if (m_watching || !qApp)
        return;
    qApp->installEventFilter(const_cast<App *>(this));
    m_watching = true;
}

bool App::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow())
            noteActivated(w);
    }
    // The event is passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

void App::noteActivated(QWidget *w)
{
    // Drops w and any entries whose windows were deleted, then puts w first; for example [A,B,C]
    // with C activated becomes [C,A,B].
    m_activation.removeAll(QPointer<QWidget>(w));
    m_activation.removeAll(QPointer<QWidget>());
    m_activation.prepend(w);
}

void App::AddWindow(QWidget *w, const QString &title)
{
    ensureWatching();
    // The filter is installed even when w is null.
    if (!w)
        return;
    WindowArray[WindowCounter] = w;
    AppDebug(QStringLiteral("Adding Window (") + QString::number(Handle(w)) + QStringLiteral(")"));

    QString text = title;
    if (text.endsWith(QLatin1String(".xml")))
        text.chop(4);
    WindowMenu.append(WindowMenuItem(w, text));
    noteActivated(w);   // a new window comes to the front

    // When the count reaches the length, the length grows by 5 and the array becomes one slot
    // longer than that. For example, the fifth window makes the count 5, the length 10 and the
    // size 11.
    ++WindowCounter;
    if (WindowCounter == m_arrayLength) {
        m_arrayLength += 5;
        WindowArray.resize(m_arrayLength + 1);
    }
    emit windowMenuChanged();

    // This runs only at the second registration. Deleting an empty first document takes the count
    // back to 1 and shifts the new window into slot 0.
    if (WindowCounter == 2) {
        QWidget *first = WindowArray[0];
        if (first && IsDocumentWindow && IsDocumentWindow(first) && IsEmptyDocument
            && IsEmptyDocument(first)) {
            AppDebug(QStringLiteral("Deleting Empty Window (") + QString::number(Handle(first))
                     + QStringLiteral(")"));
            DeleteWindow(Handle(first));
        }
    }
}

void App::DeleteWindow(qint32 handle)
{
    AppDebug(QStringLiteral("Deleting window with handle =") + QString::number(handle));
    QWidget *found = nullptr;
    bool isFound = false;
    // The loop shifts every slot from the found one down by one, up to and including slot
    // WindowCounter. For example, deleting B from [A,B,C] with count 3 gives [C, empty] in slots 1
    // and 2. Calling Handle here gives a handle to any slot widget that had none.
    for (int i = 0; i <= WindowCounter && i < WindowArray.size(); ++i) {
        QWidget *w = WindowArray[i];
        if (!isFound && w && Handle(w) == handle) {
            found = w;
            isFound = true;
            AppDebug(QStringLiteral("Found at index =") + QString::number(i));
        }
        if (isFound && i < WindowCounter)
            WindowArray[i] = (i + 1 < WindowArray.size()) ? WindowArray[i + 1] : QPointer<QWidget>();
    }
    if (isFound) {
        --WindowCounter;
        // Closing goes through the menu item, so a registered window without an item is removed
        // from the list but not closed.
        CloseThisWindow(found);
    }
    if (WindowCounter > 0 && Debugging()) {
        AppDebug(QStringLiteral("Coinharbo window Count = ") + QString::number(WindowCounter));
        AppDebug(QStringLiteral("App window Count = ") + QString::number(GetWindowCount()));
    }
    // At zero the quit is requested once; m_quitting stays set until a refused quit or
    // ResetWindowList clears it.
    if (WindowCounter == 0 && !m_quitting && QuitRequest) {
        m_quitting = true;   // a further request while quitting has no effect
        QuitRequest();
    }
}

void App::CloseThisWindow(QWidget *w)
{
    for (int i = 0; i < WindowMenu.size(); ++i) {
        // The item is removed and the menu refreshed before close() runs, so nothing the close
        // sets off still sees it listed.
        if (WindowMenu[i].IsWindow(w)) {
            WindowMenu.removeAt(i);
            emit windowMenuChanged();
            if (w)
                w->close();
            return;
        }
    }
}

QVector<QWidget *> App::OpenWindows() const
{
    ensureWatching();
    QVector<QWidget *> result;
    auto listed = [this](QWidget *w) {
        // A window counts when it is visible, or when it is hidden but sits among the registered
        // slots.
        if (!w || !isListedWindowType(w))
            return false;
        if (w->isVisible())
            return true;
        for (int i = 0; i < WindowCounter; ++i)
            if (WindowArray[i] == w)
                return true;
        return false;
    };
    auto add = [&](QWidget *w) {
        if (listed(w) && !result.contains(w))
            result.append(w);
    };
    // The active window comes first, then the activation history, then the remaining top-level
    // widgets; the contains check lists each window once.
    if (qApp)
        add(QApplication::activeWindow());
    for (const QPointer<QWidget> &p : m_activation)
        add(p.data());
    if (qApp) {
        const QWidgetList all = QApplication::topLevelWidgets();
        for (QWidget *w : all)
            add(w);
    }
    return result;
}

QWidget *App::FrontWindow() const
{
    const QVector<QWidget *> open = OpenWindows();
    return open.isEmpty() ? nullptr : open.first();
}

// The index follows front-to-back order, not registration order.
int App::GetWindowNo(qint32 handle) const
{
    AppDebug(QStringLiteral("Finding window number #") + QString::number(handle));
    const QVector<QWidget *> open = OpenWindows();
    for (int i = 0; i < open.size(); ++i)
        if (open[i] && Handle(open[i]) == handle)
            return i;
    AppDebug(QStringLiteral("Window #") + QString::number(handle) + QStringLiteral(" not found"));
    return -1;
}

int App::GetWindowCount() const
{
    return OpenWindows().size();
}

QVector<QWidget *> App::Windows() const
{
    QVector<QWidget *> result;
    for (int i = 0; i < WindowCounter; ++i)
        result.append(WindowArray[i].data());
    return result;
}

QWidget *App::WindowAt(int i) const
{
    return (i >= 0 && i < WindowArray.size()) ? WindowArray[i].data() : nullptr;
}

int App::ProgramWindowCount() const
{
    int count = WindowCounter;
    if (DebugWindow && DebugWindow->isVisible())
        ++count;
    return count;
}

void App::FillWindowMenu(QMenu *menu) const
{
    if (!menu)
        return;
    menu->clear();
    for (const WindowMenuItem &item : WindowMenu) {
        QAction *action = menu->addAction(item.Text);
        action->setEnabled(true);
        // Each action holds its own QPointer, so an action for a window deleted after the menu was
        // filled does nothing.
        QPointer<QWidget> w = item.myWindow;
        QObject::connect(action, &QAction::triggered, menu,
                         [w] { WindowMenuItem(w.data(), {}).Event_Action(); });
    }
}

bool App::CloseAllForQuit()
{
    // Every document window gets its close query; one that keeps itself open
    // (Cancel, or a save that failed) stops the quit with the rest still open.
    for (QWidget *w : Windows()) {
        // close() returns false when the window's close event was ignored; the windows are asked
        // in registration order.
        if (w && w->isVisible() && !w->close())
            return false;
    }
    // A hidden registered window has no one to ask; it goes with the program.
    return true;
}

void App::QuitApplication()
{
    // A second call while a pass is scheduled does nothing.
    if (m_quitScheduled)
        return;
    m_quitScheduled = true;
    // Windows that close during the pass may call DeleteWindow. With this mark set, reaching zero
    // there does not call QuitRequest again.
    m_quitting = true;
    // Leave the current event first: a window may be in the middle of closing.
    QTimer::singleShot(0, qApp, [this] {
        if (!CloseAllForQuit()) {
            // Both marks are cleared so that a later quit, or DeleteWindow reaching zero, can try
            // again.
            m_quitting = false;
            m_quitScheduled = false;
            return;
        }
        // This also closes the windows that are not registered.
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
}

void App::Event_Close()
{
    AppDebug(QStringLiteral("Event:App.Close called."));
    if (DirtyPrefs)
        Prefs.savePrefs();
}

void App::ResetWindowList()
{
    // The array returns to its first state of five empty slots, and the quit marks are cleared;
    // the event filter stays installed.
    WindowArray.clear();
    m_arrayLength = 5;
    WindowArray.resize(m_arrayLength);
    WindowCounter = 0;
    WindowMenu.clear();
    m_activation.clear();
    m_quitting = false;
    m_quitScheduled = false;
    emit windowMenuChanged();
}
