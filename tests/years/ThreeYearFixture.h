#pragma once
// The three-year data file the year tests start from (2005 to 2007, start
// month July), and reading a file back whole.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QString Fixture()
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath()
        + QStringLiteral("/../datafile/fixtures/three_years.xml");
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
