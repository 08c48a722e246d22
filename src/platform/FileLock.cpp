/*
 * Lock flag, writability and file stamps, all from permission bits and stat times; SetLocked
 * rewrites only the owner-write bit and confirms it through IsLocked.
 */
#include "platform/FileLock.h"

#include "platform/HeldFile.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool IsLocked(const QString &path)
{
    LookedAtByName(path);
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // Only the owner-write bit counts, so a root process still sees a locked file as locked.
    return !(info.permissions() & QFileDevice::WriteOwner);
}

bool SetLocked(const QString &path, bool locked)
{
    LookedAtByName(path);
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // The *User flags say what this process may do, and Qt maps them onto the
    // owner bits when setting: keep only the real owner, group and other bits.
    QFileDevice::Permissions perms = QFile::permissions(path)
        & ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    if (locked)
        perms &= ~QFileDevice::Permissions(QFileDevice::WriteOwner);
    else
        perms |= QFileDevice::WriteOwner;
    if (!QFile::setPermissions(path, perms))
        return false;
    // Read back, so true means the bit now says what was asked.
    return IsLocked(path) == locked;
}

bool IsWritable(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A locked file counts as not writable even where this process could write it.
    if (info.exists())
        return info.isFile() && !IsLocked(path) && info.isWritable();
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

// Type and creator are ignored; the answer is only whether the file exists.
bool SetFileTypeAndCreator(const QString &path, const QString &, const QString &)
{
    return QFileInfo::exists(path);
}

FileStamp StampOf(const QString &path)
{
    LookedAtByName(path);
    struct stat st;
    // An empty path or a failed stat gives the default stamp, whose exists is false.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileStamp();
    return StampOfStat(st);
}

FileStamp StampOfStat(const struct stat &st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = qint64(st.st_size);
    // Seconds and nanoseconds as one count: 1.5 s is 1500000000.
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + qint64(st.st_ctim.tv_nsec);
    return stamp;
}
