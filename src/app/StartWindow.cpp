/*
 * Builds the splash window and runs it modally. A 100 ms timer adds 10 to the count on each tick,
 * and the bar shows the count capped at 100. ShowModal places and shows the window, starts the
 * timer and runs a local event loop. That loop ends when closeEvent emits closed, which happens
 * after close() on the eleventh tick.
 */
#include "app/StartWindow.h"

#include "controls/Placement.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

StartWindow::StartWindow() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Starting Coinharbor"));
    setFixedSize(240, 64);

    StartProgressBar = new QProgressBar(this);
    StartProgressBar->setGeometry(20, 20, 200, 20);
    StartProgressBar->setRange(0, 100);
    StartProgressBar->setValue(0);
    StartProgressBar->setTextVisible(false);

    StartTimer = new QTimer(this);
    StartTimer->setInterval(100);
    connect(StartTimer, &QTimer::timeout, this, &StartWindow::StartTimer_Action);
}

void StartWindow::Event_Open()
{
    PlaceWindow(this, QPoint(500, 200));
}

void StartWindow::StartTimer_Action()
{
    m_count += 10;
    StartProgressBar->setValue(qMin(m_count, 100));
    // The count only ever holds multiples of 10, so this equality is reached exactly once: the bar
    // is full from the tenth tick and the window closes on the eleventh.
    if (m_count == 110) {
        StartTimer->stop();
        close();
    }
}

void StartWindow::ShowModal()
{
    Event_Open();
    QEventLoop loop;
    connect(this, &StartWindow::closed, &loop, &QEventLoop::quit);
    show();
    StartTimer->start();
    if (isVisible())
        loop.exec();
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    StartTimer->stop();
    emit closed();
}
