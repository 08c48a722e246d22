/*
 * Builds the message for a text past kMaxTextLength, naming its field and length.
 */
#include "core/TextLimit.h"

QString TextTooLongMessage(const QString &what, qsizetype length)
{
    // The field name is used unchanged, so the caller chooses its capital letter.
    return what
        + QStringLiteral(" is %1 characters long; a text may be at most %2 characters long.")
              .arg(length)
              .arg(kMaxTextLength);
}
