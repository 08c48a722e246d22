#include "app/RecoveredBooks.h"

#include "platform/FileToRead.h"
#include "platform/SystemError.h"
#include "recovery/RecoveryJournal.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> RecoveredBooks(const QString &path, QString *why)
{
    QString unread;
    const std::optional<QByteArray> copy = ReadOwnFileToRead(path, ReadBounds::RecoveryCopy, &unread);
    if (!copy) {
        if (why)
            *why = unread;
        return std::nullopt;
    }
    const QString journal = RecoveryJournalOf(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(journal).constData(), &st) != 0 && errno == ENOENT)
        return copy;
    // Changes that cannot be read are never left out without a word.
    const std::optional<QByteArray> entries = ReadOwnFileToRead(journal, ReadBounds::RecoveryJournal, &unread);
    if (!entries) {
        if (why)
            *why = QStringLiteral("the changes kept after it could not be read: ") + unread;
        return std::nullopt;
    }
    return ReplayedJournal(*copy, *entries);
}

bool RemoveRecoveryCopy(const QString &path, QString *why)
{
    // The copy first: a journal without its copy is nothing (the next
    // start's sweep takes it), where a copy left without its journal
    // would be offered as the books before its changes.
    bool removed = true;
    for (const QString &file : {path, RecoveryJournalOf(path)}) {
        if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) {
            removed = false;
            if (why)
                *why = SystemErrorText(errno);
        }
    }
    return removed;
}
