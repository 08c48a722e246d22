/*
 * Trims the reason and returns the message alone when nothing remains; otherwise joins them with a
 * newline after raising the first letter and adding the full stop as asked.
 */
#include "platform/WithReason.h"

QString WithReason(const QString &message, const QString &reason, ReasonStart start)
{
    QString said = reason.trimmed();
    if (said.isEmpty())
        return message;
    if (start == ReasonStart::Sentence)
        said[0] = said[0].toUpper();
    if (!said.endsWith(QLatin1Char('.')) && !said.endsWith(QLatin1Char('?'))
        && !said.endsWith(QLatin1Char('!')))
        said += QLatin1Char('.');
    return message + QLatin1Char('\n') + said;
}
