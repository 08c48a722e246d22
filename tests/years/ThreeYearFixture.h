#pragma once
// The three-year data file the year tests start from (2005 to 2007, start
// month July), and reading a file back whole.

#include "support/FileBytes.h"
#include "support/SourceFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QString Fixture()
{
    return DataFileFixture(QStringLiteral("three_years.xml"));
}
