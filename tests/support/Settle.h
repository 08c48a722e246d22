#pragma once
// Lets the event loop run what is pending: redisplays the saves asked for and
// the deletion of closed sheets and windows.

#include <QApplication>

inline void Settle(int rounds = 4)
{
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
