#pragma once
// What a sync client (Syncthing, Nextcloud, Dropbox) does to a data file
// that another computer changed: it writes the other version to a new file
// beside it and renames that over the data file, at any moment. Tests make
// it happen at the exact moment they name (FileMoment, platform/HeldFile.h).

#include "platform/HeldFile.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

// Puts `bytes` at `path` as a sync client does: a new file renamed over it.
inline void RenameOver(const QString &path, const QByteArray &bytes)
{
    const QString fetched = QFileInfo(path).absolutePath() + QStringLiteral("/.syncthing.fetched.tmp");
    WriteBytes(fetched, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(fetched).constData(), QFile::encodeName(path).constData()), 0)
        << std::strerror(errno);
}

// Runs `act` once, at the first `moment` of the program's file handling
// while it lives.
class AtMoment {
public:
    AtMoment(FileMoment moment, std::function<void()> act)
    {
        SetFileMomentHook([moment, act = std::move(act)](FileMoment at, const QString &) mutable {
            if (at == moment && act)
                std::exchange(act, nullptr)();
        });
    }
    ~AtMoment() { SetFileMomentHook({}); }
    AtMoment(const AtMoment &) = delete;
    AtMoment &operator=(const AtMoment &) = delete;
};
