#pragma once
// Colours taken from the palette, so what a control draws of its own shows
// in a light and a dark desktop alike.

#include <QColor>

// The colour `share` of the way from `from` to `to` (0: from, 1: to).
inline QColor Between(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}
