#pragma once
// A file's bytes read back whole, or written whole, in one call.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// "<missing>" for a file that cannot be read, so a comparison shows it.
inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}
