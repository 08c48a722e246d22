#pragma once

#include "datafile/XmlNames.h"

#include <QDomElement>

namespace DataFileXml {

// A child of the root that holds one accounting year (Global and anything
// else kept as text are not).
inline bool isYear(const QDomElement &e)
{
    return e.tagName() == QLatin1String(kYearTag);
}

}   // namespace DataFileXml
