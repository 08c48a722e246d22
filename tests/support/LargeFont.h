#pragma once
// A desktop set to large type: the application's font at 16 points in the
// sans face every machine has, for as long as the scope lasts.

#include <QApplication>
#include <QFont>

class LargeDesktopFont {
public:
    static constexpr int kPoints = 16;

    LargeDesktopFont() : m_before(QApplication::font())
    {
        QFont large(QStringLiteral("DejaVu Sans"));
        large.setPointSize(kPoints);
        QApplication::setFont(large);
    }
    ~LargeDesktopFont() { QApplication::setFont(m_before); }
    LargeDesktopFont(const LargeDesktopFont &) = delete;
    LargeDesktopFont &operator=(const LargeDesktopFont &) = delete;

private:
    QFont m_before;
};
