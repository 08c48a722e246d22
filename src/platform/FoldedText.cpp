/*
 * Folds case with ICU's full folding, keeping the dotted and dotless i apart for Turkish and
 * Azerbaijani, and falls back to Qt's own folding when ICU fails.
 */
#include "platform/FoldedText.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

QString FoldedText(QStringView text, const QLocale &locale)
{
    if (text.isEmpty())
        return QString();
    const QLocale::Language language = locale.language();
    const uint32_t options = language == QLocale::Turkish || language == QLocale::Azerbaijani
        ? U_FOLD_CASE_EXCLUDE_SPECIAL_I
        : U_FOLD_CASE_DEFAULT;
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = int32_t(text.size());
    // Full folding grows a text at most threefold ("ΐ" gives three units).
    QString out(text.size() * 3, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = u_strFoldCase(reinterpret_cast<UChar *>(out.data()), int32_t(out.size()), source,
                                          length, options, &status);
    // A failure of ICU, a buffer too small among them, gives Qt's folding, which takes no
    // language.
    if (U_FAILURE(status))
        return text.toString().toCaseFolded();
    out.truncate(written);
    return out;
}
