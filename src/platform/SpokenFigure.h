#pragma once

#include <QString>

namespace accessible {

// A figure as a screen reader is to say it. The screen shows a negative
// figure in parentheses ("($18,000.00)"), which a screen reader that reads
// little punctuation drops, and a debt would be heard as money held: the
// parentheses become a leading minus ("-$18,000.00"). Any other text is
// returned as it stands.
QString SpokenFigure(const QString &shown);

}   // namespace accessible
