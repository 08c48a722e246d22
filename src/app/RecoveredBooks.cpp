#include "app/RecoveredBooks.h"

#include "datafile/DocumentFileRules.h"
#include "platform/FileToRead.h"
#include "platform/RemoveName.h"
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

std::optional<StatementSides> RecoveredNotes(const QString &path, QString *why)
{
    return DocumentFileRules::ReadStatementSides(path, why, DocumentFileRules::NotesFolder::Own);
}

bool RemoveRecoveryCopy(const QString &path, QString *why)
{
    // The copy first, and nothing more while it stays whole: a journal
    // without its copy is nothing (the next start's sweep takes it), where
    // a copy left without its journal would be offered as the books before
    // its later changes. A copy whose name cannot be removed is emptied
    // instead: the changes it kept (saved by now, thrown away, or moved out)
    // are never offered, and the next start sweeps it.
    const QByteArray copy = QFile::encodeName(path);
    if (RemoveName(copy) != 0 && errno != ENOENT) {
        const QString reason = SystemErrorText(errno);
        if (EmptyFile(copy) != 0) {
            if (why)
                *why = reason;
            return false;
        }
        if (why)
            *why = QStringLiteral("the copy was emptied instead, and goes at the next start: ") + reason;
    }
    if (RemoveName(QFile::encodeName(RecoveryJournalOf(path))) != 0 && errno != ENOENT && why)
        *why = QStringLiteral("its journal stays until the next start: ") + SystemErrorText(errno);
    if (RemoveName(QFile::encodeName(DocumentFileRules::StatementSidesPath(path))) != 0 && errno != ENOENT && why)
        *why = QStringLiteral("its statement notes stay until the next start: ") + SystemErrorText(errno);
    return true;
}
