#pragma once
// A file's bytes read back whole, or written whole, in one call.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// Written in place by a program that pays no heed to the window's lock flag
// (a restore tool the owner runs, another computer over a share): the owner's
// write bit is lent for the write and put back, so the case reads the same
// for root, who writes whatever the bits say, and for an ordinary user.
inline void WriteBytesInPlace(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    ASSERT_EQ(::stat(name.constData(), &st), 0) << path.toStdString();
    ASSERT_EQ(::chmod(name.constData(), (st.st_mode & 07777) | S_IWUSR), 0) << path.toStdString();
    WriteBytes(path, bytes);
    ASSERT_EQ(::chmod(name.constData(), st.st_mode & 07777), 0) << path.toStdString();
}
