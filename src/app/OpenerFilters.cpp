// Kept apart from the openers: the file-type header and the file-lock header
// both declare the type-and-creator helper.
#include "app/Openers.h"
#include "core/FileTypes.h"

QStringList DataFileNameFilters()
{
    return FileTypes::NameFilters(FileTypes::AccountBinary);
}

QStringList XmlFileNameFilters()
{
    return FileTypes::NameFilters(FileTypes::Xml);
}
