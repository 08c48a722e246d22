#include "core/FileTypes.h"

namespace FileTypes {

namespace {
const QString kAllFiles = QStringLiteral("All files (*)");
}

const FileType &pText()
{
    static const FileType t {Text, QStringLiteral("TEXT"), QStringLiteral("????")};
    return t;
}

const FileType &pAccountBinary()
{
    // The data files carry the lower-case type code "text".
    static const FileType t {AccountBinary, QStringLiteral("text"), QStringLiteral("Acnt")};
    return t;
}

const FileType &pSpecialAny()
{
    static const FileType t {SpecialAny, QStringLiteral("????"), QStringLiteral("????")};
    return t;
}

const FileType &pAccountText()
{
    static const FileType t {AccountText, QStringLiteral("TEXT"), QStringLiteral("Acnt")};
    return t;
}

QStringList NameFilters(const QString &typeName)
{
    if (typeName == AccountBinary)
        return {QStringLiteral("Coinharbor data files (*.xml)"), kAllFiles};
    if (typeName == Xml)
        return {QStringLiteral("XML data file (*.xml)"), kAllFiles};
    if (typeName == Text)
        return {QStringLiteral("Text files (*.txt)"), kAllFiles};
    // A bank's statement ends in ".qif" in either letter case, which the
    // chooser matches alike.
    if (typeName == Qif)
        return {QStringLiteral("QIF files (*.qif)"), kAllFiles};
    if (typeName == AccountText)
        return {QStringLiteral("Coinharbor preferences (Coinharbor Prefs)"), kAllFiles};
    // "special/any": any file at all, whatever made it.
    return {kAllFiles};
}

}   // namespace FileTypes
