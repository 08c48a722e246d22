#include "app/RecoveredBooks.h"

#include "platform/FileToRead.h"
#include "platform/SystemError.h"
#include "recovery/RecoveryJournal.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> RecoveredBooks(const QString &path, QString *why, QString *damage)
{
    if (damage)
        damage->clear();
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
    JournalReplay replay = ReplayJournal(*copy, *entries);
    if (damage) {
        if (replay.end == JournalEnd::Damaged)
            *damage = QStringLiteral("the record of the changes after it is damaged");
        else if (replay.end == JournalEnd::NotItsOwn)
            *damage = QStringLiteral("the record of changes beside it belongs to other books");
    }
    return std::move(replay.books);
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
