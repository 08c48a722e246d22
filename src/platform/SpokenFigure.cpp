/*
 * Rewrites a figure in parentheses as the same figure after a leading minus; other text comes back
 * unchanged.
 */
#include "platform/SpokenFigure.h"

#include <algorithm>

namespace accessible {

QString SpokenFigure(const QString &shown)
{
    const QString figure = shown.trimmed();
    if (figure.size() < 3 || !figure.startsWith(QLatin1Char('(')) || !figure.endsWith(QLatin1Char(')')))
        return shown;
    const QString inside = figure.mid(1, figure.size() - 2).trimmed();
    // "(none)" has no digit, so it is returned as shown rather than as "-none".
    if (!std::any_of(inside.begin(), inside.end(), [](QChar c) { return c.isDigit(); }))
        return shown;
    return QLatin1Char('-') + inside;
}

}   // namespace accessible
