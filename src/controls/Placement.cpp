#include "controls/Placement.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

ScreenRoom &standIn()
{
    static ScreenRoom room;
    return room;
}

// A list keeps at least this much of its height: a few rows still show.
constexpr int kShortestList = 60;

// The tallest list standing right in the window, for a window of fixed
// size to give up height.
QAbstractScrollArea *tallestList(QWidget *window)
{
    QAbstractScrollArea *tallest = nullptr;
    for (auto *list : window->findChildren<QAbstractScrollArea *>(Qt::FindDirectChildrenOnly))
        if (!list->isHidden() && (!tallest || list->height() > tallest->height()))
            tallest = list;
    return tallest;
}

// Makes a window of fixed size up to `less` pixels shorter: its tallest
// list gives them up and everything below the list moves up with the
// window's lower edge. Returns how much shorter it became.
int shortenFixedWindow(QWidget *window, int less)
{
    QAbstractScrollArea *list = tallestList(window);
    if (!list)
        return 0;
    const int by = std::clamp(list->height() - kShortestList, 0, less);
    if (by == 0)
        return 0;
    const int below = list->geometry().bottom();
    for (auto *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != list && child->y() > below)
            child->move(child->x(), child->y() - by);
    list->resize(list->width(), list->height() - by);
    window->setFixedSize(window->width(), window->height() - by);
    return by;
}

// Makes the window's content no larger than `most`, as far as it can go.
void shrinkTo(QWidget *window, const QSize &most)
{
    if (window->width() <= most.width() && window->height() <= most.height())
        return;
    if (window->minimumSize() == window->maximumSize()) {
        if (window->height() > most.height())
            shortenFixedWindow(window, window->height() - most.height());
        return;
    }
    // A window that may be resized lays its controls out itself.
    window->resize(most.boundedTo(window->size()).expandedTo(window->minimumSize()));
}

bool isPlacedWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

// The frame's margins as the window system gives them, once it has framed
// the window.
std::optional<QMargins> framedMargins(const QWidget *window)
{
    if (!window->isVisible())
        return std::nullopt;
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    if (frame == inside)
        return std::nullopt;
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

// Set on a window placed before the window system framed it: where its
// content was put (the frame's place is that less the frame counted then),
// and that it is fitted again once its real frame is known.
constexpr const char *kPlacedContent = "coinharborPlacedContent";
constexpr const char *kFrameCounted = "coinharborFrameCounted";

// Where the window's frame stands. Qt gives it as the window's pos() once
// the frame is known and, before the window exists, for a place set by
// move(); for content this rule put in place before the frame was known,
// the frame stands above and left of it.
QPoint frameTopLeft(const QWidget *window)
{
    if (!framedMargins(window)) {
        const QVariant content = window->property(kPlacedContent);
        if (content.isValid() && content.toPoint() == window->geometry().topLeft()) {
            const QMargins counted = window->property(kFrameCounted).value<QMargins>();
            return content.toPoint() - QPoint(counted.left(), counted.top());
        }
    }
    return window->pos();
}


class PlacementFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && isPlacedWindow(w)) {
            FitToScreen(w);
        } else if (w->isWindow() && w->property(kFrameCounted).isValid() && framedMargins(w)
                   && (event->type() == QEvent::Move || event->type() == QEvent::Resize
                       || event->type() == QEvent::Paint)) {
            // Placed before the window system framed it, with a frame
            // counted then: fitted again with the frame it was given.
            w->setProperty(kFrameCounted, QVariant());
            w->setProperty(kPlacedContent, QVariant());
            QTimer::singleShot(0, w, [w] { FitToScreen(w); });
        } else if (event->type() == QEvent::Resize && w->isVisible() && isPlacedWindow(w)) {
            // A shown window that grows (a sheet opening its split part)
            // is fitted again once the resize is done, not inside it.
            QTimer::singleShot(0, w, [w] { FitToScreen(w); });
        }
        return false;
    }
};

}   // namespace

ScreenRoom RoomOf(const QWidget *window)
{
    if (standIn().screen.isValid())
        return standIn();
    QScreen *s = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)};
    return {s->geometry(), s->availableGeometry()};
}

void StandInScreen(const ScreenRoom &room)
{
    standIn() = room;
}

QMargins FrameAround(const QWidget *window)
{
    if (const auto own = framedMargins(window))
        return *own;
    // Not framed yet: the window system frames this program's windows
    // alike, so a framed one lends its frame.
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && isPlacedWindow(other))
            if (const auto lent = framedMargins(other))
                return *lent;
    const QStyle *style = window->style();
    const int border = std::max(1, style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window));
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title + border, border, border};
}

QRect FrameRect(const QWidget *window)
{
    return QRect(frameTopLeft(window), window->size().grownBy(FrameAround(window)));
}

QRect ScreenRect(const QWidget *control)
{
    const QWidget *window = control->window();
    const QMargins frame = FrameAround(window);
    return QRect(frameTopLeft(window) + QPoint(frame.left(), frame.top()) + control->mapTo(window, QPoint(0, 0)),
                 control->size());
}

QRect FitWithin(const QRect &frame, const QRect &area)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    return fitted;
}

void PlaceWindow(QWidget *window, const QPoint &topLeft)
{
    const QRect area = RoomOf(window).available;
    const QMargins frame = FrameAround(window);
    const QSize outer = window->size().grownBy(frame);
    const QRect wanted(topLeft, outer);
    QRect fitted = FitWithin(wanted, area);
    if (fitted.size() != outer) {
        shrinkTo(window, fitted.size().shrunkBy(frame));
        // What could not give way stands from the area's top left.
        fitted = FitWithin(QRect(fitted.topLeft(), window->size().grownBy(frame)), area);
    }
    if (framedMargins(window) || !window->testAttribute(Qt::WA_WState_Created)) {
        // Framed, or not made yet: Qt takes a move for the frame's place.
        if (fitted.topLeft() != window->pos())
            window->move(fitted.topLeft());
    } else if (fitted.topLeft() != frameTopLeft(window)) {
        // Made but not framed yet (as it is being shown): Qt would take a
        // move for the place of the content, and the title bar would stand
        // above it, off the screen. The content goes below and right of
        // the frame counted.
        const QPoint content = fitted.topLeft() + QPoint(frame.left(), frame.top());
        window->setGeometry(QRect(content, window->size()));
        window->setProperty(kPlacedContent, content);
    }
    if (!framedMargins(window))
        window->setProperty(kFrameCounted, QVariant::fromValue(frame));
}

void FitToScreen(QWidget *window)
{
    PlaceWindow(window, frameTopLeft(window));
}

void InstallWindowPlacement()
{
    static PlacementFilter *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new PlacementFilter(qApp);
    qApp->installEventFilter(filter);
}
