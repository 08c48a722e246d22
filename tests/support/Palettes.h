#pragma once
// Palettes as desktops give them, and how far a picture's ink stands from
// its ground, for the tests that every text and mark reads in a dark
// palette as in a light one.

#include <QColor>
#include <QImage>
#include <QPalette>

#include <algorithm>
#include <cmath>

inline QPalette DesktopPalette(const QColor &window, const QColor &base, const QColor &text)
{
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, base);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        p.setColor(g, QPalette::HighlightedText, text);
    }
    return p;
}

// Light text on dark grey, as the dark themes of the desktops give it.
inline QPalette DarkPalette()
{
    return DesktopPalette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a), QColor(0xe8, 0xe8, 0xe8));
}

inline QPalette LightPalette()
{
    return DesktopPalette(QColor(0xef, 0xef, 0xef), Qt::white, Qt::black);
}

inline double Lightness(QRgb c)
{
    return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255.0;
}

// How far the ink of a picture stands from the colour behind it at the
// most (0: nothing drawn that differs; 1: white on black).
inline double Contrast(const QImage &image, const QColor &behind)
{
    double most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, std::abs(Lightness(image.pixel(x, y)) - Lightness(behind.rgb())));
    return most;
}
