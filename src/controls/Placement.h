#pragma once
// Where windows stand: every window within the part of its screen that
// windows may take, the screen less its desktop panels. A window keeps the
// place its code chose where it fits there; otherwise it moves in as little
// as it must, and one larger than that part is made smaller (a window of
// fixed size gets its tallest list shorter, what stands below the list moved
// up with the window's edge).

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

struct ScreenRoom {
    QRect screen;      // the whole screen
    QRect available;   // what windows may take: panels excluded
};

// The room of the screen the window stands on (the primary screen for none,
// or before it has one), or the stand-in when one is set.
ScreenRoom RoomOf(const QWidget *window = nullptr);
// Tests stand in a screen of their own; an empty one gives the real screens
// back.
void StandInScreen(const ScreenRoom &room);

// What the window system's frame (title bar and borders) adds around the
// window's content: the frame's own once the window is framed, else an
// allowance the size of a title bar and its borders, so a window is placed
// with room for a frame it has not been given yet.
QMargins FrameAround(const QWidget *window);

// The window's frame on the screen as the rule counts it: where it stands,
// its size with FrameAround added.
QRect FrameRect(const QWidget *window);
// Where a control of a window stands on the screen.
QRect ScreenRect(const QWidget *control);

// The frame rectangle `frame` moved into `area` as little as it must; where
// it is wider or taller than the area, as wide or tall as the area.
QRect FitWithin(const QRect &frame, const QRect &area);

// Puts a top-level window with its frame's top left at `topLeft` (as
// QWidget::move does), within its screen's room, made smaller where it
// cannot fit.
void PlaceWindow(QWidget *window, const QPoint &topLeft);
// The same where the window stands now.
void FitToScreen(QWidget *window);

// Fits every window as it is shown (main() installs it): also those the
// window system or the framework places.
void InstallWindowPlacement();
