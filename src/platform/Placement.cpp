#include "platform/Placement.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>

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
    if (window->isVisible()) {
        const QRect frame = window->frameGeometry();
        const QRect inside = window->geometry();
        if (frame != inside)
            return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom()};
    }
    const QStyle *style = window->style();
    const int border = std::max(1, style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window));
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title + border, border, border};
}

QRect FrameRect(const QWidget *window)
{
    return QRect(window->pos(), window->size().grownBy(FrameAround(window)));
}

QRect ScreenRect(const QWidget *control)
{
    const QWidget *window = control->window();
    const QMargins frame = FrameAround(window);
    return QRect(window->pos() + QPoint(frame.left(), frame.top()) + control->mapTo(window, QPoint(0, 0)),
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
    if (fitted.topLeft() != window->pos())
        window->move(fitted.topLeft());
}

void FitToScreen(QWidget *window)
{
    PlaceWindow(window, window->pos());
}

void InstallWindowPlacement()
{
    static PlacementFilter *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new PlacementFilter(qApp);
    qApp->installEventFilter(filter);
}
